// The dojo screen and its pages. Not built yet: the seams they fill.
#include "net/dojo.h"

#include "modes/game.h"
#include "modes/party.h"
#include "net/join.h"
#include "net/server_list.h"
#include "world/game_state.h"
#include "world/session.h"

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
void dojo_build_kick_list() {}
void dojo_open_unban_page() {}

void dojo_update() {}
void dojo_draw() {}
