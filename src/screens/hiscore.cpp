// The high-score screens. Not built yet: the seams its screen fills.
#include "screens/hiscore.h"

int32_t g_hiscore_state = 0;

void hiscore_enter() {}
void hiscore_update() {}
void hiscore_draw() {}
