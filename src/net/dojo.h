// The dojo front end, the dojo screen and the multiplayer menu.
#pragma once
#include "net/net.h"

// The dojo's current page, 0-17.
extern int32_t g_dojo_page;
constexpr int32_t DOJO_PAGE_KICK = 15;
constexpr int32_t DOJO_PAGE_BAN = 16;
constexpr int32_t DOJO_PAGE_UNBAN = 17;

// Sets up the dojo and builds every page menu (on entering the dojo).
void dojo_build_pages();
// Every session record free (seat -1, no name, no skin) and g_session_info cleared, for a new dojo.
void dojo_reset_players();
// The menu of the kick and ban pages: one row per remote seat, then "BACK".
void dojo_build_kick_list();
// The unban page: its list cleared and its "DONE" menu set up.
void dojo_open_unban_page();

// The front end's step (0-6; 4 the dojo list, 5 joined, 6 the password prompt). The front end
// writes it; the browser thread reads the copy master_publish_state makes.
extern int32_t g_front_end_step;

// Enters the multiplayer front end at its dojo list. Not built yet: the dojo browser state.
void dojo_enter_front_end();
void dojo_update_front_end();
void dojo_draw_front_end();
void dojo_update();
void dojo_draw();
// Enters the multiplayer menu (the caller sets the state). Not built yet.
void dojo_enter_multiplayer_menu();
void dojo_update_multiplayer_menu();
void dojo_draw_multiplayer_menu();
