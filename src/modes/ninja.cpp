// Ninja onslaught. Not built yet: seams that change nothing.
#include "modes/ninja.h"

void ninja_update() {}
void ninja_draw_hud() {}
