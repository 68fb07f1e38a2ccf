// Soccer. Not built yet: seams that change nothing.
#include "modes/soccer.h"

float g_crowd_excitement = 0.0f;

void soccer_update() {}
void soccer_draw_hud() {}
