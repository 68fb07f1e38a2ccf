// Soccer. The match state is here; the rules and the HUD are not built yet (seams that change
// nothing).
#include "modes/soccer.h"

#include "sim/fighter.h"

int32_t g_soccer_phase = SOCCER_PLAY;
int32_t g_soccer_score1 = 0;
int32_t g_soccer_score2 = 0;
int32_t g_soccer_timer = 0;
int32_t g_goals_to_win = 3;
int32_t g_ball_kind = BODY_SOCCER_BALL;
int32_t g_soccer_foul1 = 0;
int32_t g_soccer_foul2 = 0;
int32_t g_free_kick_x = 0;
int32_t g_free_kick_y = 0;
float g_crowd_excitement = 0.0f;

void soccer_start_game() {}
void soccer_update() {}
void soccer_draw_hud() {}
void soccer_update_rules() {}
void soccer_build_pitch() {}

void soccer_reset_state() {
  g_soccer_phase = SOCCER_PLAY;
  g_soccer_score1 = g_soccer_score2 = 0;
  g_soccer_timer = 0;
  g_goals_to_win = 3;
  g_ball_kind = BODY_SOCCER_BALL;
  g_soccer_foul1 = g_soccer_foul2 = 0;
  g_free_kick_x = g_free_kick_y = 0;
  g_crowd_excitement = 0.0f;
}
