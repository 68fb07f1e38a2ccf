// Party-game settings. The rounds themselves are not built yet.
#include "modes/party.h"

float g_ball_gravity = 0.8f;
int32_t g_ball_slot = 0;
int32_t g_party_game = 0;
int32_t g_seat_teams[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

void party_update() {}
void party_draw_hud() {}
bool party_is_continue_click() { return false; }
