// Soccer. Not built yet: the step and the HUD the in-game frame calls.
#pragma once
#include <cstdint>

// The match's phase. Team 1 is fighter team 0 (it attacks toward x = level width), team 2
// fighter team 1.
enum SoccerPhase : int32_t {
  SOCCER_PLAY = 0,
  SOCCER_TEAM1_SCORED = 1,
  SOCCER_TEAM2_SCORED = 2,
  SOCCER_TEAM1_WINS = 3,
  SOCCER_TEAM2_WINS = 4,
  SOCCER_TEAM1_FOULED = 5,
  SOCCER_TEAM2_FOULED = 6,
  SOCCER_TEAM1_FREE_KICK = 7,
  SOCCER_TEAM2_FREE_KICK = 8,
};
extern int32_t g_soccer_phase;  // SoccerPhase

// The spectators' excitement, 0..1: every strike that lands adds to it.
extern float g_crowd_excitement;

// The single-player match from the games menu: session start, the soccer flag alone, match 1,
// STATE_PLAYING. Not built yet.
void soccer_start_game();
void soccer_update();
void soccer_draw_hud();

// Every global of this module back to its start value (a fresh program's); tests call it.
void soccer_reset_state();
