// Soccer: the match state the dojo's party game shares, the pitch, the single-player match
// series against computer ninjas and the rules of a step (goals, fouls, free kicks, the match
// end). The HUD is in soccer_draw.h.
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
extern int32_t g_pitch_size;     // 0, 1 or 2: a pitch 6400, 12800 or 19200 long
extern int32_t g_soccer_foul1;   // 1: a foul of team 1 awaits its free kick
extern int32_t g_soccer_foul2;
extern int32_t g_free_kick_x;    // the free kick's spot; the kick-off's in SOCCER_PLAY
extern int32_t g_free_kick_y;

// The spectators' excitement, 0..1: every strike that lands adds to it.
extern float g_crowd_excitement;

constexpr int32_t SOCCER_FIRST_OPPONENT = 8;  // opponent i is fighter, controller and pointer 8 + i
constexpr int32_t SOCCER_MAX_OPPONENTS = 5;
constexpr int32_t SOCCER_HISCORE_TABLE = 2;
constexpr int32_t SOCCER_PENALTY_DISTANCE = 1500;  // a free kick this far from the goal is a penalty

// Whether a soccer match runs: single-player soccer or the dojo's soccer party game. The
// computer opponents and the strike's foul rule ask it.
bool soccer_running();
// The pitch's length factor of a pitch size: 1 gives 4, 2 gives 6, any other 2.
int32_t soccer_pitch_factor(int32_t pitch_size);
// The pitch size of match m: 0 for matches 1-2, 1 for 3-4, 2 from 5 on.
int32_t soccer_match_pitch(int32_t match);
// An opponent's stats in match m: word 2, and words 3 and 5.
float soccer_stat_aim_time(int32_t match);
int32_t soccer_stat_threshold(int32_t match);

// The single-player match series from the games menu: session start, the soccer flag alone,
// match 1 on the smallest pitch against one opponent, three goals to win, STATE_PLAYING.
void soccer_start_game();
// Both set-up forms: the reset form in fade phase 0, the build form (a kick-off or a free kick)
// in phase 1.
void soccer_setup_match();
void soccer_update();
// The match rules of one step (goals, fouls, free kicks), shared by the dojo.
void soccer_update_rules();
// The pitch (map 255): the shared stadium with the posts and both goals.
void soccer_build_pitch();
// A strike of `striker` that landed on a humanoid: far on the wrong side of the ball, it is a
// foul of its team (team 0 more than 800 right of the ball, team 1 more than 800 left).
void soccer_note_strike(int32_t striker_team, int32_t striker_x);

// The match's rule words back to a kick-off's nothing (phase, scores, timer, fouls, spot); the
// settings (ball, goals, pitch) stay. A world reset runs it.
void soccer_clear_rules();

// Every global of this module back to its start value (a fresh program's); tests call it.
void soccer_reset_state();
