// Soccer. The match state the dojo's party game shares is here; the rules and the HUD are not
// built yet (seams the in-game frame and the party game call).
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

extern int32_t g_soccer_score1;  // goals of team 1 (fighter team 0)
extern int32_t g_soccer_score2;
extern int32_t g_soccer_timer;   // steps left of the phase
extern int32_t g_goals_to_win;   // 1-100
extern int32_t g_ball_kind;      // body type of the match ball: BODY_SOCCER_BALL or BODY_RUGBY_BALL
extern int32_t g_soccer_foul1;   // 1: a foul of team 1 awaits its free kick
extern int32_t g_soccer_foul2;
extern int32_t g_free_kick_x;    // the free kick's spot; the kick-off's in SOCCER_PLAY
extern int32_t g_free_kick_y;

// The spectators' excitement, 0..1: every strike that lands adds to it.
extern float g_crowd_excitement;

// The single-player match from the games menu: session start, the soccer flag alone, match 1,
// STATE_PLAYING. Not built yet.
void soccer_start_game();
void soccer_update();
void soccer_draw_hud();
// The match rules of one step (goals, fouls, free kicks), shared by the dojo. Not built yet.
void soccer_update_rules();
// The pitch (map 255): the shared stadium with goals. Not built yet.
void soccer_build_pitch();

// Every global of this module back to its start value (a fresh program's); tests call it.
void soccer_reset_state();
