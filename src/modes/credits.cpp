// The ending and credits screen. Not built yet: the seams its screen fills.
#include "modes/credits.h"

void credits_start(bool) {}
void credits_update() {}
void credits_draw() {}
