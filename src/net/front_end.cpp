// The screens that lead into a dojo: the multiplayer menu (this machine alone, the local network
// or the internet) and the multiplayer front end, a small state machine of menus and text entries
// through which a player names and opens a dojo of their own, or picks one from the dojo list and
// joins it. Both draw the live scene behind their panels and use the seat-0 pointer as the cursor.
//
// Network play runs on default settings on every machine, so the front end resets the player's
// options. It keeps the player's own copy first and puts it back when network play ends, so that
// leaving (or quitting from) a dojo never saves the network defaults over the player's choices.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/app.h"
#include "app/save.h"
#include "audio/music.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "net/dojo.h"
#include "net/join.h"
#include "net/master.h"
#include "net/net.h"
#include "net/server_list.h"
#include "platform/input.h"
#include "platform/rawmouse.h"
#include "platform/socket.h"
#include "render/display.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/chared.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/view.h"

// Panels and steps of the dojo front end, driven by g_front_end_step. Step 0 offers creating or
// joining; creating runs through 1 (name), 2 (password) and 3 (open menu), joining through 4 (list
// and address) and, when a password may be needed, 6 (prompt). The panels fill g_session_info,
// which open_hosted_dojo and the delayed connect then read. A join does not start at once:
// dojo_begin_connect arms a countdown, and dojo_update_front_end calls dojo_join when it reaches
// zero. Both a successful opening and a successful join hand over to STATE_DOJO.
MenuPanel g_mp_title(SLIDE_PLAIN, nullptr);
MenuPanel g_mp_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_fe_choice_menu(SLIDE_PLAIN, nullptr);
TextEntryPanel g_fe_name_entry(SLIDE_PLAIN, nullptr);
TextEntryPanel g_fe_password_entry(SLIDE_PLAIN, nullptr);
MenuPanel g_fe_open_menu(SLIDE_PLAIN, nullptr);
TextEntryPanel g_fe_address_entry(SLIDE_PLAIN, nullptr);
TextEntryPanel g_fe_password_prompt(SLIDE_PLAIN, nullptr);

// Above zero, a join is pending and the step handlers do not run.
int32_t g_connect_countdown = 0;
int32_t g_info_box_timer = 0;

namespace {

// Counted in front-end updates: a connect begun in one update joins in the tenth after it.
constexpr int32_t CONNECT_FRAMES = 10;
constexpr int32_t INFO_BOX_FRAMES = 200;
// Gives 0.4 x 6 + 2 = 4.4 in dojo_max_players_at, so the menu opens at 4 players.
constexpr float OPEN_SLIDER_START = 0.4f;
constexpr const char* NAME_DEFAULT = ". . . . . . . .";
constexpr const char* ADDRESS_DEFAULT = ". . . . . . . . ";

// Holds the password only between dojo_begin_connect and the join, which wipes it whether or not
// it succeeds.
char g_pending_password[ENTRY_TEXT_MAX + 1] = {};
uint8_t g_pending_has_password = 0;

// The copies mean something only while kept is true. Keeping sets it, restoring clears it, so a
// second restore changes nothing.
struct KeptSettings {
  bool kept = false;
  Options options{};
  PotMushroomSettings pot_mushroom{};
};
KeptSettings g_kept;

// True only in the update where the button goes down; holding it does not repeat the click.
bool left_click() {
  const PlayerInput& in = g_player_inputs[0];
  return in.left && !in.prev_left;
}

// The hovered item of a menu on a fresh left click, else -1.
int32_t clicked_item(const MenuPanel& m) {
  if (!left_click() || m.hovered < 0 || m.hovered >= m.item_count || m.locked[m.hovered]) return -1;
  return m.hovered;
}

void setup_title() { ui_setup_menu(&g_mp_title, 400, 100, 6, 0, {{MENU_ITEM_HEADING, "MULTI PLAYER"}}); }

// The out buffer must hold 32 bytes: 24 characters of the name, the 7 of "'s dojo" and the
// terminator fill it exactly. A character outside the roster falls back to entry 0.
void default_dojo_name(char out[32]) {
  const int32_t c = g_player_character >= 0 && g_player_character < ROSTER_CHARACTERS ? g_player_character : 0;
  std::snprintf(out, 32, "%.24s's dojo", g_character_roster.names[c]);
}

void open_name_entry() {
  char name[32];
  default_dojo_name(name);
  ui_setup_text_entry(&g_fe_name_entry, 400, 100, 5, 0, "ENTER DOJO NAME", name);
  g_front_end_step = 1;
}

// Unlike open_name_entry and open_password_prompt, this leaves g_front_end_step alone, so each
// caller sets step 4 itself.
void open_address_entry() {
  ui_setup_text_entry(&g_fe_address_entry, 400, 500, 5, 0, "SELECT DOJO AND PRESS RETURN", ADDRESS_DEFAULT);
}

void open_password_prompt(const char* title, const char* text) {
  ui_setup_text_entry(&g_fe_password_prompt, 400, 455, 5, 0, title, text);
  g_fe_password_prompt.masked = 1;
  g_front_end_step = 6;
}

// Network play starts from the defaults; the player's own settings are kept once per visit.
void reset_network_options() {
  // Must come before the reset, or the copy would hold the defaults instead of the player's
  // choices.
  dojo_keep_player_settings();
  save_reset_options();
}

// "LOCAL AREA NETWORK" and "WHOLE WIDE WORLD!": the character editor picks the fighter, then
// goes on into the front end.
void enter_network_play(bool lan) {
  g_screen_shape = 1.0f;  // every machine plays with the 4:3 shape
  reset_network_options();
  master_clear_server_list();
  g_lan_mode = lan ? 1 : 0;
  g_chared_return = 2;
  chared_enter();
  g_game_state = STATE_CHARACTER_EDITOR;
  // A LAN visit ends here and never asks for the master's address.
  if (lan) return;
  // Without a master server the list stays empty: the message says why, and LAN-style joins
  // by a typed address still work.
  master_publish_state();  // the lookup reads the published LAN flag
  master_clear_server_list();
  master_ensure_address();
}

// "LOCAL MACHINE": a dojo on this machine alone, every mouse free to join.
void enter_local_dojo() {
  g_net_game = 0;
  g_lan_mode = 0;
  dojo_state_reset_pages();  // page 0, the seats in mouse order 0-7
  g_local_players = 0;
  // The pointer test covers a null mouse array: the loop then does nothing and the dojo still
  // opens.
  for (int32_t m = 0; g_raw_mice && m < g_raw_mouse_count; ++m) {
    g_raw_mice[m].joined = 0;
    g_raw_mice[m].x = 0;
    g_raw_mice[m].y = 0;
  }
  dojo_build_pages();
  g_game_state = STATE_DOJO;
}

// Step 4's finish: what is known of the picked dojo decides whether to ask for a password.
void finish_address() {
  g_fe_address_entry.finished = 0;
  // A hand-typed address that is not the picked row is a dojo nothing is known about.
  char typed[ENTRY_TEXT_MAX + 1];
  std::snprintf(typed, sizeof typed, "%s", g_fe_address_entry.text);
  // The comparison catches an address edited after a row was picked. Clearing the password mark
  // and the player limit keeps the old row's facts from deciding for another host, and sends the
  // choice below to its last branch.
  if (std::strncmp(typed, g_session_info.host, sizeof g_session_info.host) != 0) {
    g_session_info.password[0] = 0;
    g_session_info.max_players = 0;
    std::snprintf(g_session_info.host, sizeof g_session_info.host, "%.31s", typed);
  }
  master_clear_server_list();
  // A password mark asks for the password; no mark but a known player limit means an open dojo,
  // joined straight away. With both zero nothing is known, so the player is asked anyway and may
  // leave the entry empty: an empty text and a null password send the same empty password in the
  // join.
  if (g_session_info.password[0] != 0) {
    open_password_prompt("PASSWORD REQUIRED TO ENTER!", NAME_DEFAULT);
  } else if (g_session_info.max_players != 0) {
    dojo_begin_connect(nullptr);
  } else {
    open_password_prompt("CANT GET INFO. MAY NEED PASSWORD", "");
  }
}

void open_hosted_dojo() {
  // Held from the opening to the last seat reset, so the server thread, which snapshots the
  // simulation under this lock, cannot catch a half-prepared dojo. dojo_open takes the lock again,
  // which works because the mutex is recursive.
  std::lock_guard<std::recursive_mutex> lock(g_game_lock);
  if (!dojo_open()) {
    net_end_session();
    g_front_end_step = 0;
    return;
  }
  dojo_state_reset_pages();
  dojo_build_pages();
  g_game_state = STATE_DOJO;
  dojo_reset_joined_seats();
}

void update_choice() {
  // Cleared on every update of this menu, so no session flag stays set, whichever path led back to
  // step 0.
  g_net_game = 0;
  g_turn_step = 0;
  g_session_running = 0;
  cursor_update(0, g_player_inputs);
  g_mp_title.update();
  g_fe_choice_menu.update();
  switch (clicked_item(g_fe_choice_menu)) {
    case 0:
      open_name_entry();
      break;
    case 1:
      g_front_end_step = 4;
      open_address_entry();
      g_first_row = 0;
      {
        // The inner block releases the list lock as soon as the sort is done.
        std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
        dojo_sort_server_list();
      }
      break;
    case 2:
      menu_enter_main();
      g_game_state = STATE_MAIN_MENU;
      break;
    default:
      break;
  }
}

void update_open_menu() {
  cursor_update(0, g_player_inputs);
  ui_show_panel_chain(&g_fe_name_entry);
  ui_show_panel_chain(&g_fe_password_entry);
  g_fe_open_menu.update();
  // Read after the menu's update and before the click is handled, so a dojo opened in this update
  // gets the limit the slider now shows; dojo_open passes it to the server's settings.
  g_session_info.max_players = static_cast<int8_t>(dojo_max_players_at(g_fe_open_menu.slider_value[0]));
  std::snprintf(g_fe_open_menu.item_text[0], MENU_KEY_SIZE, "MAX PLAYERS : %d", g_session_info.max_players);
  const int32_t item = clicked_item(g_fe_open_menu);
  // Item 0 is the slider row, so a click on it has no branch here.
  if (input_key_went_down(VK_RETURN) || item == 1) {
    open_hosted_dojo();
  } else if (item == 2) {
    net_end_session();
    g_front_end_step = 0;
  }
}

void update_list() {
  if (g_key_down[VK_ESCAPE]) {
    net_end_session();
    g_front_end_step = 0;
    return;
  }
  cursor_update(0, g_player_inputs);
  const ListPointer p = dojo_list_pointer();
  dojo_scroll_list(p);
  dojo_handle_list_click(p, ui_is_panel_settled(&g_fe_address_entry));
  if (g_front_end_step != 4) return;  // a double-click finished the entry
  g_fe_address_entry.update();
  if (g_fe_address_entry.finished) finish_address();
}

void update_password_prompt() {
  cursor_update(0, g_player_inputs);
  // Escape goes back one level, to the list with a fresh address entry, and not to the choice
  // menu.
  if (g_key_down[VK_ESCAPE]) {
    net_end_session();
    g_front_end_step = 4;
    open_address_entry();
    return;
  }
  g_fe_password_prompt.update();
  if (!g_fe_password_prompt.finished) return;
  g_fe_password_prompt.finished = 0;
  dojo_begin_connect(g_fe_password_prompt.text);
}

void draw_info_box() {
  if (g_info_box_timer <= 0) return;
  ui_draw_panel_frame(600, 200, 3, 4, PANEL_KNOB_NONE);
  // Centres a line on x = 600, with y counted from 72 (200 - 128). A text 80 wide at y = 20 starts
  // at x = 560, y = 92.
  const auto line = [](int32_t y, uint32_t colour, const char* text) {
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_small, text, &w, &h);
    gfx_draw_text(g_font_small, static_cast<float>(600 - w / 2), static_cast<float>(200 - 128 + y), colour, text);
  };
  const uint32_t white = gfx_pack_colour(255, 255, 255, 255);
  line(20, gfx_pack_colour(255, 0, 0, 255), text_lookup("DOJO"));
  char text[64];
  // The precision stops the read after 31 characters, even if the field has no terminator.
  std::snprintf(text, sizeof text, "%.31s", g_session_info.name);
  line(50, white, text);
  std::snprintf(text, sizeof text, "%.31s", g_session_info.host);
  line(90, white, text);
  // Missing name or limit wins over the password mark: a dojo with a password but no known limit
  // still reads "No Info".
  const char* state = !g_session_info.name[0] || g_session_info.max_players < 1 ? "No Info"
                      : g_session_info.password[0]                            ? "password required"
                                                                              : "anyone welcome";
  line(120, white, text_lookup(state));
  for (int32_t i = 0; i < 8; ++i) {
    // An empty name leaves its row blank, as the height comes from the index: names 0 and 2 are
    // drawn at 150 and 190.
    if (!g_session_info.player_names[i][0]) continue;
    std::snprintf(text, sizeof text, "%.31s", g_session_info.player_names[i]);
    line(150 + 20 * i, white, text);
  }
}

}  // namespace

// Maps a slider of 0 to 1 onto 2 to 8 players, truncating: 0.5 gives 5, and only a full 1.0 gives
// 8. The negated test also sends a NaN to 2, which a plain "less than" would let through to the
// cast.
int32_t dojo_max_players_at(float slider) {
  const float v = slider * 6.0f + 2.0f;
  if (!(v >= 2.0f)) return 2;
  if (v >= 8.0f) return 8;
  return static_cast<int32_t>(v);
}

void dojo_keep_player_settings() {
  // The first call of a visit wins. enter_network_play keeps the settings and resets them, then
  // dojo_enter_front_end asks again; without this test the second call would overwrite the
  // player's copy with the defaults.
  if (g_kept.kept) return;
  g_kept.kept = true;
  g_kept.options = g_options;
  g_kept.pot_mushroom = g_pot_mushroom_settings;
}

void dojo_restore_player_settings() {
  if (!g_kept.kept) return;
  g_kept.kept = false;
  g_options = g_kept.options;
  g_pot_mushroom_settings = g_kept.pot_mushroom;
}

// Drops the kept settings without putting them back, so anything still to be restored must go
// through dojo_restore_player_settings first.
void dojo_front_end_reset_state() {
  g_connect_countdown = 0;
  g_info_box_timer = 0;
  g_pending_has_password = 0;
  std::memset(g_pending_password, 0, sizeof g_pending_password);
  g_kept = KeptSettings{};
}

void dojo_begin_connect(const char* password) {
  // A repeated request during the countdown is ignored, and the password of the first one stands.
  if (g_connect_countdown > 0) return;
  msglog_post("Trying to connect...", 100, 0);
  // The flag keeps a null password apart from an empty one, which the buffer alone could not do.
  g_pending_has_password = password != nullptr;
  std::snprintf(g_pending_password, sizeof g_pending_password, "%s", password ? password : "");
  g_connect_countdown = CONNECT_FRAMES;
}

void dojo_enter_multiplayer_menu() {
  ent_remove_all();
  menu_spawn_pointer();
  setup_title();
  // The item order is tied to the switch in dojo_update_multiplayer_menu, which acts on the index:
  // moving a button here means moving its case there.
  ui_setup_menu(&g_mp_menu, 400, 300, 6, 3,
                {{MENU_ITEM_BUTTON, "LOCAL MACHINE"},
                 {MENU_ITEM_BUTTON, "LOCAL AREA NETWORK"},
                 {MENU_ITEM_BUTTON, "WHOLE WIDE WORLD!"},
                 {MENU_ITEM_BUTTON, "BACK TO MAIN MENU"}});
  snd_set_all_layers(0, 2.0f);
}

void dojo_update_multiplayer_menu() {
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  menu_loop_backdrop_film();
  // Returns before the panels update, so a click in the same update cannot start a game as well.
  if (g_key_down[VK_ESCAPE]) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }
  g_mp_title.update();
  g_mp_menu.update();
  switch (clicked_item(g_mp_menu)) {
    case 0:
      enter_local_dojo();
      break;
    case 1:
      enter_network_play(true);
      break;
    case 2:
      enter_network_play(false);
      break;
    case 3:
      menu_enter_main();
      g_game_state = STATE_MAIN_MENU;
      break;
    default:
      break;
  }
}

void dojo_draw_multiplayer_menu() {
  game_draw_scene();
  g_mp_title.draw();
  g_mp_menu.draw();
  hud_draw_film_grain(1);
  hud_draw_cursors();
}

void dojo_enter_front_end() {
  reset_network_options();
  // These resets follow reset_network_options because the copy taken there includes the pot and
  // mushroom settings.
  save_reset_mushroom_settings();
  save_reset_pot_settings();
  g_double_clicks = 0;
  g_net_input = PlayerInput{};
  net_end_session();
  master_reset_server_list();
  dojo_reset_players();
  g_mode_dojo = 0;
  g_connect_countdown = 0;
  g_pending_has_password = 0;
  std::memset(g_pending_password, 0, sizeof g_pending_password);
  // Clearing the entities has to come before the pointer is spawned, or it would remove the new
  // pointer too.
  ent_remove_all();
  fighter_reset_all();
  menu_spawn_pointer();
  g_front_end_step = 0;
  setup_title();
  ui_setup_menu(&g_fe_choice_menu, 400, 300, 6, 2,
                {{MENU_ITEM_BUTTON, "CREATE NEW DOJO"},
                 {MENU_ITEM_BUTTON, "JOIN EXSISTING DOJO"},
                 {MENU_ITEM_BUTTON, "BACK TO MAIN MENU"}});
  g_session_running = 0;
  g_info_box_timer = 0;
  // 255 stands for no seat; the server's slot message sets the real one after a join.
  g_local_seat = 255;
  g_game_state = STATE_DOJO_BROWSER;
}

// Null empties the entry. The cut at 31 characters matches the one finish_address applies to a
// typed host.
void dojo_set_address_entry(const char* text) {
  std::snprintf(g_fe_address_entry.text, sizeof g_fe_address_entry.text, "%.31s", text ? text : "");
  g_fe_address_entry.replace_default = 0;
}

void dojo_start_info_box() { g_info_box_timer = INFO_BOX_FRAMES; }

void dojo_finish_address_entry() {
  // The step test makes a late call harmless once the front end has moved on, for example to the
  // password prompt.
  if (g_front_end_step == 4) finish_address();
}

void dojo_update_front_end() {
  ent_run_passes_one_at_a_time();
  menu_loop_backdrop_film();
  if (g_connect_countdown > 0) {
    if (--g_connect_countdown == 0) {
      char host[32];
      // dojo_join writes to g_session_info itself, so it is given a copy of the host and not a
      // pointer into that record.
      std::snprintf(host, sizeof host, "%.31s", g_session_info.host);
      const bool joined = dojo_join(host, sock_dojo_port(), g_pending_has_password ? g_pending_password : nullptr);
      std::memset(g_pending_password, 0, sizeof g_pending_password);
      g_pending_has_password = 0;
      if (joined) {
        // Step 5 has no case in the update or draw switches, so no menu reacts or shows once the
        // join has gone out.
        g_front_end_step = 5;
        dojo_state_reset_pages();
        dojo_build_pages();
        g_game_state = STATE_DOJO;
      } else {
        g_front_end_step = 4;  // back to the list, the failure posted by the join
        open_address_entry();
      }
    }
    return;
  }
  switch (g_front_end_step) {
    case 0:
      update_choice();
      break;
    case 1:
      cursor_update(0, g_player_inputs);
      g_fe_name_entry.update();
      if (!g_fe_name_entry.finished) break;
      if (!g_fe_name_entry.text[0]) default_dojo_name(g_fe_name_entry.text);
      std::snprintf(g_session_info.name, sizeof g_session_info.name, "%.31s", g_fe_name_entry.text);
      ui_setup_text_entry(&g_fe_password_entry, 400, 250, 5, 0, "SET PASSWORD", "");
      g_fe_password_entry.masked = 1;
      g_front_end_step = 2;
      break;
    case 2: {
      cursor_update(0, g_player_inputs);
      ui_show_panel_chain(&g_fe_name_entry);  // on screen, but typing goes to the password
      g_fe_password_entry.update();
      if (!g_fe_password_entry.finished) break;
      // A password of spaces alone counts as none, while " a " is kept with its spaces.
      bool blank = true;
      for (const char* c = g_fe_password_entry.text; *c; ++c) {
        if (!std::isspace(static_cast<unsigned char>(*c))) blank = false;
      }
      // Zeroed first, so a blank entry leaves password[0] at 0, which dojo_open takes to mean an
      // open dojo.
      std::memset(g_session_info.password, 0, sizeof g_session_info.password);
      if (!blank) {
        std::snprintf(g_session_info.password, sizeof g_session_info.password, "%.31s", g_fe_password_entry.text);
      }
      ui_setup_menu(&g_fe_open_menu, 400, 430, 6, 2,
                    {{MENU_ITEM_BUTTON, "MAX PLAYERS :"}, {MENU_ITEM_BUTTON, "OPEN DOJO"}, {MENU_ITEM_BUTTON, "EXIT"}});
      // Turns item 0 into the slider; update_open_menu rewrites its label with the current limit
      // on each update.
      g_fe_open_menu.slider[0] = 1;
      g_fe_open_menu.slider_value[0] = OPEN_SLIDER_START;
      g_front_end_step = 3;
      break;
    }
    case 3:
      update_open_menu();
      break;
    case 4:
      update_list();
      break;
    case 6:
      update_password_prompt();
      break;
    default:
      break;
  }
}

void dojo_draw_front_end() {
  game_draw_scene();
  switch (g_front_end_step) {
    case 0:
      g_mp_title.draw();
      g_fe_choice_menu.draw();
      break;
    // The cases fall through so that earlier entries stay visible: step 3 draws the open menu,
    // password and name, step 2 the last two, step 1 the name alone.
    case 3:
      g_fe_open_menu.draw();
      [[fallthrough]];
    case 2:
      g_fe_password_entry.draw();
      [[fallthrough]];
    case 1:
      g_fe_name_entry.draw();
      break;
    case 4:
    case 6: {
      const ListPointer p = dojo_list_pointer();
      dojo_draw_server_list(p);
      g_fe_address_entry.draw();
      if (g_front_end_step == 6) {
        g_fe_password_prompt.draw();
      } else {
        draw_info_box();
        // The box times out in drawn frames, and only while the pointer is left of x = 500. With
        // the pointer at 620 it stays up; at 300 it goes after 200 frames. Step 6 neither draws
        // nor counts it.
        if (g_info_box_timer > 0 && p.x < 500.0f) g_info_box_timer -= 1;
      }
      break;
    }
    default:
      break;
  }
  hud_draw_film_grain(1);
  hud_draw_cursors();
}
