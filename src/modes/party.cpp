// Party-game settings. The rounds themselves are not built yet.
#include "modes/party.h"

#include "modes/game.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/session.h"

// Holds the party-game settings and the per-seat characters and teams as globals, with helpers
// that act on the fighters and spawn spectators. The settings reset and the full state reset give
// different values, so they are not interchangeable. A seat's team of -1 is its reset value, both
// here and in party_reset_seats.
float g_ball_gravity = 0.8f;
int32_t g_ball_slot = 0;
int32_t g_party_game = 0;
int32_t g_rounds_to_win = 0;
int32_t g_ai_count = 0;
int32_t g_soccer_ai_team1 = 0;
int32_t g_soccer_ai_team2 = 0;
int32_t g_seat_characters[PARTY_SEATS] = {};
int32_t g_seat_teams[PARTY_SEATS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Sets 3 rounds where party_reset_state sets 0, and leaves the ball, the chosen game and the seats
// untouched.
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

bool party_is_continue_click() {
  // Seat 0 is the host's input in a network game: every machine sees the click in one step.
  if (g_net_game && g_turn_step != 0) return false;
  return cursor_fresh_left_click(0);
}

// A humanoid with health above 0 gains 0.001 a call without using a random number. Any other slot
// draws one, and remainders 981 to 999, 19 in 1000, add 0.2. The number of draws thus depends on
// the fighters' state.
void party_regenerate_health() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& f = g_fighters[s];
    if (f.body_type == BODY_HUMANOID && f.health > 0.0f) {
      f.health = f.health + 0.001f;
    } else if (util_random() % 1000 > 980) {
      f.health = f.health + 0.2f;
    }
  }
}

void party_spawn_crowd(int32_t n) {
  static constexpr float kRowY[4] = {270.0f, 70.0f, -130.0f, -330.0f};
  // Whole rows only: 10 gives 2 per row, 8 spectators in all, and fewer than 4 gives none.
  const int32_t per_row = n / 4;
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t i = 0; i < per_row; ++i) {
      const int32_t x = util_random() % 6000 - 3000;
      ent_spawn(ENT_SPECTATOR, 0.0f, 0.0f, 3.0f + 0.5f * static_cast<float>(r), ent_word_i(x), ent_word_f(kRowY[r]),
                0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    }
  }
}

void party_reset_state() {
  g_ball_gravity = 0.8f;
  g_ball_slot = 0;
  g_party_game = 0;
  g_rounds_to_win = 0;
  g_ai_count = 0;
  g_soccer_ai_team1 = 0;
  g_soccer_ai_team2 = 0;
  party_reset_seats();
}
