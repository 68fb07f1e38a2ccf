// The list widget. Rows past 99 can be picked: a mod_skins folder may hold 256 pictures, and a
// row the player sees but cannot pick would only puzzle them.
#include "screens/list.h"

#include <cstdio>
#include <cstring>

#include "render/font.h"
#include "render/sprite.h"
#include "sim/cursor.h"
#include "ui/panel.h"

namespace {

constexpr int32_t ARROW_SLOT = 590;  // the pointing hand, first picture of sprite set 21
constexpr float PI = 3.14159265f;

// The arrows' hit boxes, open intervals.
bool in_up_arrow(float x, float y) { return x > 384.0f && x < 416.0f && y > 54.0f && y < 86.0f; }
bool in_down_arrow(float x, float y) { return x > 384.0f && x < 416.0f && y > 406.0f && y < 438.0f; }

bool released() {
  const PlayerInput& in = g_player_inputs[0];
  return in.prev_left && !in.left;
}

void draw_arrow(float y, float angle, bool hot) {
  SpriteQuad q = gfx_sprite(400.0f, y, 64.0f, 64.0f);
  q.angle = angle;
  q.scale = hot ? 1.0f : 0.5f;
  q.alpha = hot ? 255 : 128;
  gfx_draw_lit_sprite(ARROW_SLOT, q);
}

}  // namespace

void menu_pick_list_row() {
  g_list_selected = LIST_NONE;
  const float y = ui_mouse_y();
  if (y > 100.0f && y < 400.0f) {
    int32_t row = static_cast<int32_t>((y - 100.0f) * 0.05f) + g_list_top;
    if (row < 0) row = 0;
    if (row > LIST_SHOWN_MAX - 1) row = LIST_SHOWN_MAX - 1;
    g_list_selected = row;
  }
  // Only a row in use is copied: a click beside the list must not blank what was typed.
  if (released() && g_list_selected != LIST_NONE && g_list_selected < g_list_count) {
    char text[ENTRY_TEXT_MAX + 1] = {};
    std::memcpy(text, g_list_rows[g_list_selected], LIST_ENTRY_COPY);
    text[LIST_ENTRY_COPY] = '\0';
    std::memcpy(g_shared_entry.text, text, sizeof g_shared_entry.text);
    g_shared_entry.replace_default = 0;
  }
}

void menu_scroll_list() {
  if (g_list_count > LIST_SHOWN_MAX) g_list_count = LIST_SHOWN_MAX;
  const PlayerInput& in = g_player_inputs[0];
  g_list_hold = in.left ? g_list_hold + 1 : 0;
  const bool by_holding = g_list_hold > LIST_HOLD_REPEAT;
  if (!by_holding && !released()) return;
  const float x = ui_mouse_x(), y = ui_mouse_y();
  if (in_up_arrow(x, y) && g_list_top > 0) g_list_top -= 1;
  if (in_down_arrow(x, y) && g_list_top < g_list_count - LIST_VISIBLE) g_list_top += 1;
  // Holding on repeats every third step.
  if (by_holding) g_list_hold = LIST_HOLD_REPEAT - 2;
}

void menu_draw_list_rows(int32_t copy_rows) {
  (void)copy_rows;  // rows are always drawn from a copy, so a row being refilled draws whole
  ui_draw_panel_frame(400, 250, 10, 4, PANEL_KNOB_NONE);
  const uint32_t white = gfx_pack_colour(255, 255, 255, 255);
  const uint32_t grey = gfx_pack_colour(200, 200, 200, 255);
  for (int32_t b = 0; b < LIST_VISIBLE; ++b) {
    const int32_t r = g_list_top + b;
    if (r < 0 || r >= LIST_MAX_ROWS) continue;
    char text[LIST_ROW_BYTES];
    std::memcpy(text, g_list_rows[r], sizeof text);
    text[LIST_ROW_BYTES - 1] = '\0';
    const float y = static_cast<float>(99 + 20 * b);
    if (r == g_list_selected) {
      gfx_draw_text_centred(g_font_small, 401.0f, y + 2.0f, white, text, false);
      gfx_draw_text_centred(g_font_small, 399.0f, y + 2.0f, white, text, false);
      gfx_draw_text_centred(g_font_small, 401.0f, y, white, text, false);
      gfx_draw_text_centred(g_font_small, 399.0f, y, white, text, false);
    }
    gfx_draw_text_centred(g_font_small, 400.0f, y + 1.0f, grey, text, false);
  }
}

void menu_draw_list_arrows() {
  const float x = ui_mouse_x(), y = ui_mouse_y();
  draw_arrow(70.0f, -PI / 2.0f, in_up_arrow(x, y));
  draw_arrow(422.0f, PI / 2.0f, in_down_arrow(x, y));
}

void list_reset_state() { list_rows_reset_state(); }
