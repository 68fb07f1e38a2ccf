// The dojo front end, the dojo screen and the multiplayer menu.
#pragma once
#include "net/net.h"
#include "world/dojo_state.h"  // g_dojo_page, g_front_end_step and the page numbers

// Sets up the dojo and builds every page menu (on entering the dojo).
void dojo_build_pages();
// Every session record free (seat -1, no name, no skin) and g_session_info cleared, for a new dojo.
void dojo_reset_players();
// The menu of the kick and ban pages: one row per remote seat, then "BACK".
void dojo_build_kick_list();
// The unban page: its list cleared and its "DONE" menu set up.
void dojo_open_unban_page();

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
// STATE_DOJO: the lobby and its pages, once per fixed step and once per frame.
void dojo_update();
void dojo_draw();
// The help line topic 0-7 at the top of the screen, drawn as a ticker at g_dojo_help_ticker.
void dojo_draw_help_ticker(int32_t topic);
// The help topic of a page.
int32_t dojo_help_topic_of(int32_t page);
// The coloured bar at the bottom of the lobby: one segment per team.
void dojo_draw_team_bar(int32_t teams);
// Every seat's matches won back to 0 (a new dojo).
void dojo_reset_joined_seats();
// The snapshot's dojo page panels: installed with the simulation's hooks.
void dojo_install_panel_hooks();
// Enters the multiplayer menu (the caller sets the state).
void dojo_enter_multiplayer_menu();
void dojo_update_multiplayer_menu();
void dojo_draw_multiplayer_menu();

// ---- the page formulas: what a slider (0..1) sets
// Rounds to win a death match, and athletics rounds: slider x 16 + 1, 1-16.
int32_t dojo_rounds_at(float slider);
// Death-match computer opponents: slider x 7, at most 8 minus the dojo's players.
int32_t dojo_ai_players_at(float slider, int32_t players);
// The computer opponents' skill: slider x 6 + 1, 1-6.
int32_t dojo_skill_at(float slider);
// One soccer team's computer players: slider x 7, at most 7, and with the other team's and the
// dojo's players at most 8 in all.
int32_t dojo_soccer_ai_at(float slider, int32_t other_team, int32_t players);
// The match ball's gravity: slider x 0.8 + 0.2; and its words, LIGHT up to 0.3, MEDIUM above it,
// HEAVY above 0.7.
float dojo_ball_gravity_at(float slider);
const char* dojo_ball_gravity_text(float gravity);
// Goals to win a soccer match: slider x 99 + 1, 1-100.
int32_t dojo_goals_at(float slider);
// The pitch: slider x 3 truncated, at most 2.
int32_t dojo_pitch_at(float slider);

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
