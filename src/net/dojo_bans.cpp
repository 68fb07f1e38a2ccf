// The dojo's kick, ban and unban pages. Like every dojo page they run in the fixed step and act
// only on the page driver's continue click, so every machine of a network dojo bans the same
// player at the same turn and keeps the same g_ban_list. The host's server then closes the
// kicked player's connection, so a kick holds even against a client that ignores it.
#include "net/dojo_bans.h"

#include <cstdio>
#include <cstring>

#include "net/dojo.h"
#include "net/dojo_pages.h"
#include "net/dojo_server.h"
#include "net/net.h"
#include "render/sprite.h"
#include "screens/list.h"
#include "screens/menu.h"
#include "sim/character.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "world/bans.h"
#include "world/entity.h"
#include "world/game_state.h"
#include "world/session.h"

MenuPanel g_dojo_kick_menu(SLIDE_PLAIN, nullptr);
uint8_t g_dojo_ignore_own_kick = 0;

namespace {

constexpr int32_t NETWORK_OPTIONS_PAGE = 14;
constexpr int32_t NOTICE_STEPS = 100;
constexpr int32_t HEADS_SPRITE_SET = 44;  // each character's head, the face at (0, 0)-(0.25, 0.25)

MenuPanel g_kick_title(SLIDE_PLAIN, nullptr);    // "Kick Player" or "Ban Player"
MenuPanel g_unban_title(SLIDE_PLAIN, nullptr);   // "Unban Player"
MenuPanel g_unban_menu(SLIDE_PLAIN, nullptr);    // "DONE"

bool seat_has_pointer(int32_t seat) { return seat >= 0 && seat < 8 && g_entities[seat].type == ENT_POINTER; }

// The hovered item of a menu, or -1 when the pointer is on none.
int32_t hovered_item(const MenuPanel& m) {
  return m.hovered >= 0 && m.hovered < m.item_count && m.hovered < MENU_MAX_ITEMS ? m.hovered : -1;
}

// The one title panel names the page it is shown on.
const char* kick_title() { return g_dojo_page == DOJO_PAGE_BAN ? "Ban Player" : "Kick Player"; }

// The seat is banned on every machine (for BAN_KICK_SECONDS on the kick page, for good on the
// ban page); the host's server closes its connection, and the seat's own machine leaves.
// Returns whether this machine left the dojo.
bool ban_seat(int32_t seat, bool for_good) {
  dojo_add_ban(dojo_seat_ban_entry(seat), for_good ? 0 : BAN_KICK_SECONDS);
  if (net_is_hosting()) net_server_request_drop(seat);
  if (seat != g_local_seat || !g_net_game || g_dojo_ignore_own_kick) return false;
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;
  msglog_post(for_good ? DOJO_BANNED_TEXT : DOJO_KICKED_TEXT, NOTICE_STEPS, 0);
  return true;
}

// The k-th active ban in table order (the unban list's row k), or -1.
int32_t active_ban_at(int32_t row) {
  for (int32_t i = 0; i < BAN_LIST_SIZE; ++i) {
    if (!dojo_ban_active(g_ban_list[i])) continue;
    if (row-- == 0) return i;
  }
  return -1;
}

}  // namespace

void dojo_build_kick_list() {
  MenuItemSpec items[KICK_LIST_ROWS];
  char texts[KICK_LIST_ROWS][128];
  int32_t rows = 0;
  int32_t pointers = seat_has_pointer(0) ? 1 : 0;
  for (int32_t& s : g_kick_list_seats) s = -1;
  for (int32_t seat = 1; seat < 8; ++seat) {
    if (!seat_has_pointer(seat)) continue;
    pointers += 1;
    dojo_format_ban(dojo_seat_ban_entry(seat), texts[rows]);
    items[rows] = {MENU_ITEM_BUTTON, texts[rows]};
    g_kick_list_seats[rows] = seat;
    rows += 1;
  }
  items[rows] = {MENU_ITEM_BUTTON, "BACK"};
  ui_setup_menu(&g_dojo_kick_menu, 400, 300, 7, pointers >= 5 ? 4 : 3, rows + 1, items);
  ui_setup_menu(&g_kick_title, 400, 80, 6, 0, {{MENU_ITEM_HEADING, kick_title()}});
}

void dojo_open_unban_page() {
  list_rows_reset_state();
  g_list_top = 0;
  g_list_selected = LIST_NONE;
  ui_setup_menu(&g_unban_menu, 670, 500, 2, 0, {{MENU_ITEM_BUTTON, "DONE"}});
  ui_setup_menu(&g_unban_title, 400, 60, 6, 0, {{MENU_ITEM_HEADING, "Unban Player"}});
}

void dojo_update_kick_list() {
  std::snprintf(g_kick_title.item_text[0], MENU_KEY_SIZE, "%s", kick_title());
  g_kick_title.update();
  g_dojo_kick_menu.update();
  if (!dojo_continue_click()) return;
  const int32_t item = hovered_item(g_dojo_kick_menu);
  if (item < 0) return;
  if (item < g_dojo_kick_menu.item_count - 1) {
    const int32_t seat = item < KICK_LIST_ROWS ? g_kick_list_seats[item] : -1;
    if (!seat_has_pointer(seat)) return;  // the player left since the list was built
    if (!dojo_has_user_id(g_session_players[seat].user_id)) {
      msglog_post(DOJO_CANNOT_KICK_TEXT, NOTICE_STEPS, 0);
      return;
    }
    if (ban_seat(seat, g_dojo_page == DOJO_PAGE_BAN)) return;
  }
  dojo_set_page(NETWORK_OPTIONS_PAGE);
}

void dojo_draw_kick_list() {
  g_kick_title.draw();
  g_dojo_kick_menu.draw();
  if (!ui_is_panel_settled(&g_dojo_kick_menu)) return;
  const int32_t rows = g_dojo_kick_menu.item_count - 1;
  for (int32_t i = 0; i < rows && i < KICK_LIST_ROWS; ++i) {
    const int32_t seat = g_kick_list_seats[i];
    if (seat < 0 || seat >= FIGHTER_SLOTS) continue;
    const int32_t character = g_fighters[seat].character;
    if (character < 0 || character >= SPRITE_SET_LENGTH) continue;
    const float y = static_cast<float>(g_dojo_kick_menu.centre_y + 32 * (i - g_dojo_kick_menu.height) - 4);
    SpriteQuad q = gfx_sprite(150.0f, y, 40.0f, 40.0f);
    q.u_right = q.v_bottom = 0.25f;
    SpriteQuad shadow = q;
    shadow.x += 4.0f;
    shadow.y += 4.0f;
    shadow.red = shadow.green = shadow.blue = 0;
    shadow.alpha = 127;
    gfx_draw_lit_sprite(g_sprite_sets[HEADS_SPRITE_SET][character], shadow);
    gfx_draw_lit_sprite(g_sprite_sets[HEADS_SPRITE_SET][character], q);
  }
}

void dojo_update_unban_list() {
  // The rows follow the table every step: a timed ban lapses, or a host lifts one.
  list_rows_reset_state();
  for (const BanEntry& e : g_ban_list) {
    if (!dojo_ban_active(e) || g_list_count >= LIST_MAX_ROWS) continue;
    char text[128];
    dojo_format_ban(e, text);
    std::memcpy(g_list_rows[g_list_count], text, LIST_ROW_BYTES - 1);
    g_list_count += 1;
  }
  menu_scroll_list();
  menu_pick_list_row();
  g_unban_title.update();
  g_unban_menu.update();
  if (!dojo_continue_click()) return;
  if (hovered_item(g_unban_menu) < 0) {
    if (g_list_selected < 0 || g_list_selected >= g_list_count) return;
    const int32_t at = active_ban_at(g_list_selected);
    if (at < 0) return;
    const BanEntry picked = g_ban_list[at];
    dojo_remove_ban(picked);
  }
  dojo_set_page(NETWORK_OPTIONS_PAGE);
}

void dojo_draw_unban_list() {
  menu_draw_list_rows(1);
  menu_draw_list_arrows();
  g_unban_title.draw();
  g_unban_menu.draw();
}

void dojo_bans_reset_state() { g_dojo_ignore_own_kick = 0; }
