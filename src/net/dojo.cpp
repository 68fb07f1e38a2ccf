// The dojo screens. Not built yet: the seams they fill.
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

void dojo_enter_front_end() { g_game_state = STATE_DOJO_BROWSER; }
// Not built yet: the front end's address entry and its info box, which the dojo list fills.
void dojo_set_address_entry(const char*) {}
void dojo_start_info_box() {}
void dojo_finish_address_entry() {}
void dojo_update_front_end() {}
void dojo_draw_front_end() {}
void dojo_update() {}
void dojo_draw() {}
void dojo_enter_multiplayer_menu() {}
void dojo_update_multiplayer_menu() {}
void dojo_draw_multiplayer_menu() {}
