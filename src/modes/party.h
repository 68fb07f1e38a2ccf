// Dojo party-game settings shared with the dojo pages and the body builder.
#pragma once
#include <cstdint>

extern float g_ball_gravity;  // gravity of a ball when it is built (0.2 to 1.0)
extern int32_t g_ball_slot;   // the fighter slot of the match ball

constexpr int32_t PARTY_SEATS = 16;  // 0-7 players, 8-15 computer opponents
extern int32_t g_rounds_to_win;      // round wins that take a death match
extern int32_t g_ai_count;           // computer opponents, seats 8 .. 7 + this
extern int32_t g_soccer_ai_team1;    // computer players of soccer team 1
extern int32_t g_soccer_ai_team2;
extern int32_t g_seat_characters[PARTY_SEATS];  // 0-15
extern int32_t g_seat_teams[PARTY_SEATS];       // -1 no team

// The start values of the party settings (the player's character included).
void party_reset_settings();
// Every seat without a team, playing character 0.
void party_reset_seats();
