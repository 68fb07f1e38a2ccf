// The high-score screens. Not built yet: the seams its screen fills.
#include "screens/hiscore.h"

void hiscore_update() {}
void hiscore_draw() {}
