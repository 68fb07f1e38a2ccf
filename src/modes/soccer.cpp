// Soccer. Not built yet: seams that change nothing.
#include "modes/soccer.h"

void soccer_update() {}
void soccer_draw_hud() {}
