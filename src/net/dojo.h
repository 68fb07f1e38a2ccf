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

// Enters the multiplayer front end (STATE_DOJO_BROWSER) at step 0; also where a refused join
// returns. Network play runs on the default options: the player's own are kept first.
void dojo_enter_front_end();
// Unless a connect is already counting down: posts "Trying to connect...", keeps the password
// (null none) and joins g_session_info's host 10 frames later, so the message is drawn before
// the blocking connect.
void dojo_begin_connect(const char* password);
extern int32_t g_connect_countdown;  // frames to the join, 0 idle
extern int32_t g_info_box_timer;     // frames the dojo list's info box stays, 0 hidden
// The "MAX PLAYERS" slider: the integer part of slider x 6 + 2, 2 to 8.
int32_t dojo_max_players_at(float slider);
// The player's own options and pot and mushroom settings, kept once before network play resets
// them and put back when it ends (the main menu, the end of the program). Each is a no-op when
// there is nothing to keep or restore.
void dojo_keep_player_settings();
void dojo_restore_player_settings();
// The front end's countdowns, pending password and kept settings back to a fresh program's.
void dojo_front_end_reset_state();
void dojo_update_front_end();
void dojo_draw_front_end();
void dojo_update();
void dojo_draw();
// Enters the multiplayer menu (the caller sets the state).
void dojo_enter_multiplayer_menu();
void dojo_update_multiplayer_menu();
void dojo_draw_multiplayer_menu();

// ---- the dojo's rules of the lobby
constexpr int32_t DOJO_MAX_SEATS = 8;  // every seat table of the party games has eight rows
// The team a fighter stands on: 0 left of x 100, else its slice of the screen, 800 / teams wide
// (2 teams in soccer, 8 otherwise), at most teams - 1.
int32_t dojo_team_at(float sound_x, bool soccer);
// The lobby's game speed one step on: up by 0.01 toward the options' speed, never above it; a
// lowered setting takes effect at once.
float dojo_next_game_speed(float current, float target);
// The help ticker one step on: 3 px left, and back to 3000 once it has passed -3000.
int32_t dojo_next_help_ticker(int32_t x);
constexpr int32_t DOJO_HELP_TICKER_START = 1000;
// The team bar's segment colour of team 0-7 (0xAARRGGBB, opaque); other teams read white.
uint32_t dojo_team_colour(int32_t team);
// A local dojo's next seat for a mouse that shows a button press: g_local_players, or -1 when
// all eight seats are taken, so a ninth mouse stays a spectator.
int32_t dojo_next_local_seat(int32_t local_players);
