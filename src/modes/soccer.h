// Soccer. Not built yet: the step and the HUD the in-game frame calls.
#pragma once

// The spectators' excitement, 0..1: every strike that lands adds to it.
extern float g_crowd_excitement;

void soccer_update();
void soccer_draw_hud();
