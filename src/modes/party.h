// Dojo party-game settings shared with the dojo pages and the body builder.
#pragma once
#include <cstdint>

extern float g_ball_gravity;  // gravity of a ball when it is built (0.2 to 1.0)
extern int32_t g_ball_slot;   // the fighter slot of the match ball
extern int32_t g_party_game;  // PartyGame: 0 the movie maker, 1 death match, 2 soccer, 3 athletics
// Each seat's team (0-7 players, 8-15 computer opponents); -1 until the dojo pages set one.
extern int32_t g_seat_teams[16];
