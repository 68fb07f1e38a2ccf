// Party-game settings. The rounds themselves are not built yet.
#include "modes/party.h"

#include "modes/game.h"

float g_ball_gravity = 0.8f;
int32_t g_ball_slot = 0;
int32_t g_party_game = 0;
int32_t g_rounds_to_win = 0;
int32_t g_ai_count = 0;
int32_t g_soccer_ai_team1 = 0;
int32_t g_soccer_ai_team2 = 0;
int32_t g_seat_characters[PARTY_SEATS] = {};
int32_t g_seat_teams[PARTY_SEATS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

void party_reset_settings() {
  g_player_character = 1;
  g_rounds_to_win = 3;
  g_ai_count = 0;
  g_soccer_ai_team1 = 0;
  g_soccer_ai_team2 = 0;
}

void party_reset_seats() {
  for (int32_t i = 0; i < PARTY_SEATS; ++i) {
    g_seat_teams[i] = -1;
    g_seat_characters[i] = 0;
  }
}

void party_update() {}
void party_draw_hud() {}
bool party_is_continue_click() { return false; }
