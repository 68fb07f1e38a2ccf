// The dojo screen and its pages. Not built yet: the seams they fill.
#include "net/dojo.h"
#include "net/dojo_pages.h"

#include "modes/game.h"
#include "modes/party.h"
#include "net/join.h"
#include "net/server_list.h"
#include "world/game_state.h"
#include "world/session.h"
#include "world/settings.h"

int32_t g_dojo_page = 0;
int32_t g_front_end_step = 0;

// Not built yet: the pages themselves. Building them opens the death match page's game and
// starts its kill tally afresh.
void dojo_build_pages() {
  g_mode_dojo = 1;
  g_party_game = PARTY_DEATH_MATCH;
  party_clear_kill_tally();
}

// The dojo's own description (its name, password and counts) is cleared here too once the
// browser's records exist.
void dojo_reset_players() {
  session_reset_players();
  join_reset_session_info();
}

int32_t dojo_team_at(float sound_x, bool soccer) {
  const int32_t teams = soccer ? 2 : 8;
  if (!(sound_x >= 100.0f)) return 0;  // NaN stands with the left edge
  const float slice = 800.0f / static_cast<float>(teams);
  const float t = sound_x / slice;
  if (t >= static_cast<float>(teams - 1)) return teams - 1;
  return static_cast<int32_t>(t);
}

float dojo_next_game_speed(float current, float target) {
  if (current > target) return target;
  const float next = current + 0.01f;
  return next > target ? target : next;
}

int32_t dojo_next_help_ticker(int32_t x) {
  const int32_t next = x - 3;
  return next < -3000 ? 3000 : next;
}

uint32_t dojo_team_colour(int32_t team) {
  static const uint32_t kColours[DOJO_MAX_SEATS] = {
      0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40, 0xFF00FFF6, 0xFF00FF60, 0xFFBA00FF,
  };
  return team >= 0 && team < DOJO_MAX_SEATS ? kColours[team] : kColours[0];
}

int32_t dojo_next_local_seat(int32_t local_players) {
  return local_players >= 0 && local_players < DOJO_MAX_SEATS ? local_players : -1;
}

// Not built yet: the pages; the lobby's speed already follows the options.
void dojo_update() { g_game_speed = dojo_next_game_speed(g_game_speed, g_options.game_speed); }
void dojo_draw() {}

// Not built yet: the page switch, the settings pages' return and the continue click.
void dojo_set_page(int32_t page) { g_dojo_page = page; }
void dojo_open_settings_page(int32_t page, int32_t) { g_dojo_page = page; }
bool dojo_continue_click() { return party_is_continue_click(); }
