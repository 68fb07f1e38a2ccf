// Dojo party-game settings shared with the dojo pages and the body builder.
#pragma once
#include <cstdint>

extern float g_ball_gravity;  // gravity of a ball when it is built (0.2 to 1.0)
extern int32_t g_ball_slot;   // the fighter slot of the match ball
extern int32_t g_party_game;  // PartyGame: 0 the movie maker, 1 death match, 2 soccer, 3 athletics
// Each seat's team (0-7 players, 8-15 computer opponents); -1 until the dojo pages set one.
extern int32_t g_seat_teams[16];

// The party-game step and HUD. Not built yet.
void party_update();
void party_draw_hud();
// A fresh left click of seat 0 (in a network game only on the first step of a turn).
bool party_is_continue_click();
