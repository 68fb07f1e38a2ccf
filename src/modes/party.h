// Dojo party-game settings shared with the dojo pages and the body builder.
#pragma once
#include <cstdint>

enum PartyGame : int32_t {
  PARTY_MOVIE_MAKER = 0,
  PARTY_DEATH_MATCH = 1,
  PARTY_SOCCER = 2,
  PARTY_ATHLETICS = 3,
};

extern float g_ball_gravity;  // gravity of a ball when it is built (0.2 to 1.0)
extern int32_t g_ball_slot;   // the fighter slot of the match ball
extern int32_t g_party_game;  // PartyGame: 0 the movie maker, 1 death match, 2 soccer, 3 athletics

constexpr int32_t PARTY_SEATS = 16;  // 0-7 players, 8-15 computer opponents
extern int32_t g_rounds_to_win;      // round wins that take a death match
extern int32_t g_ai_count;           // computer opponents, seats 8 .. 7 + this
extern int32_t g_soccer_ai_team1;    // computer players of soccer team 1
extern int32_t g_soccer_ai_team2;
extern int32_t g_seat_characters[PARTY_SEATS];  // 0-15
// Each seat's team (0-7 players, 8-15 computer opponents); -1 until the dojo pages set one.
extern int32_t g_seat_teams[PARTY_SEATS];

// The start values of the party settings (the player's character included).
void party_reset_settings();
// Every seat without a team, playing character 0.
void party_reset_seats();

// The party-game step and HUD. Not built yet.
void party_update();
void party_draw_hud();
// A fresh left click of seat 0 (in a network game only on the first step of a turn).
bool party_is_continue_click();
// Every fighter slot 0-15: a living humanoid gains 0.001; any other slot, free ones included,
// gains 0.2 when a draw % 1000 is above 980. No upper bound.
void party_regenerate_health();
// The spectators: n / 4 a row in four rows (y 270, 70, -130, -330; depth 3 to 4.5).
void party_spawn_crowd(int32_t n);

// Every global of this module back to its start value (a fresh program's); tests call it.
void party_reset_state();
