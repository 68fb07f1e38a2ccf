// Soccer. Not built yet: seams that change nothing.
#include "modes/soccer.h"

int32_t g_soccer_phase = SOCCER_PLAY;
float g_crowd_excitement = 0.0f;

void soccer_start_game() {}
void soccer_update() {}
void soccer_draw_hud() {}

void soccer_reset_state() {
  g_soccer_phase = SOCCER_PLAY;
  g_crowd_excitement = 0.0f;
}
