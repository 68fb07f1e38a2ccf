// The menu-panel widget kit. Panels are global objects constructed before main in many files;
// g_panels is constant-initialised and the constructors only write the panel itself, so the
// order in which those files initialise does not matter.
//
// hovered keeps its two out-of-range meanings (MENU_NO_ITEM, and item_count for a row below the
// last item) because other modules compare against them; the item arrays are only touched
// through an index below item_count.
#include "ui/panel.h"

#include <cmath>
#include <cstring>

#include "audio/sound.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/font.h"
#include "render/sprite.h"
#include "sim/cursor.h"
#include "ui/text.h"
#include "world/entity.h"

namespace {

// Runs menu panels from a per-step update, a per-step animation and a per-frame draw that share
// the flags in each panel. An update marks its panel and the linked ones as shown, then handles
// pointer or keys once the slide has come to rest. ui_animate_panel turns that mark into a slide
// in or out and clears it, so a panel stays open just as long as its update keeps being called
// before the animation. Drawing sets drawn, and ui_draw_leftover_panels then paints panels still
// sliding that nobody drew. The slide value runs from 1 (waiting on the entering side) through 0
// (at rest) to -1 (gone on the leaving side).
constexpr SampleId SAMPLE_MENU_SWIPE = 90;  // "sounds\\menu_swipe.wav"
constexpr SampleId SAMPLE_MENU_CLICK = 38;  // "sounds\\pick_mushroom.wav"
constexpr int32_t MENU_CLICK_VOLUME = 64;
constexpr float PANEL_STEP_SECONDS = 0.02f;
// Leftover drawing stops this close to either end of the slide, where |value| reaches 0.95.
constexpr float PANEL_LEFTOVER_LIMIT = 0.95f;
// ui_update_panel reloads this count and ui_animate_panel takes one off, so the knob outlives the
// last update by a few steps: 5 becomes 4 in that same step and 0 four steps later.
constexpr int32_t KNOB_FLASH_STEPS = 5;

// Pixel offsets from the resting centre at the two ends of a slide; ui_get_panel_offset scales
// them by the slide value.
struct SlideOffsets {
  float enter_x, enter_y, leave_x, leave_y;
};

// Indexed by the numeric value of PanelSlideStyle, so the rows must keep the enum's order.
// SLIDE_PLAIN has no entering offset: it appears in place and leaves downwards.
constexpr SlideOffsets SLIDE_TABLE[9] = {
    {0.0f, 0.0f, 0.0f, 600.0f},       // SLIDE_PLAIN
    {800.0f, 0.0f, -800.0f, 0.0f},    // SLIDE_RIGHT_TO_LEFT
    {-800.0f, 0.0f, 800.0f, 0.0f},    // SLIDE_LEFT_TO_RIGHT
    {0.0f, -600.0f, 0.0f, 600.0f},    // SLIDE_TOP_TO_BOTTOM
    {0.0f, 600.0f, 0.0f, -600.0f},    // SLIDE_BOTTOM_TO_TOP
    {0.0f, -500.0f, 0.0f, -500.0f},   // SLIDE_TOP_TO_TOP
    {0.0f, 500.0f, 0.0f, 500.0f},     // SLIDE_BOTTOM_TO_BOTTOM
    {800.0f, 0.0f, 800.0f, 0.0f},     // SLIDE_RIGHT_TO_RIGHT
    {-800.0f, 0.0f, -800.0f, 0.0f},   // SLIDE_LEFT_TO_LEFT
};

int32_t text_width(GfxFont* font, const char* text) {
  int32_t w = 0, h = 0;
  gfx_measure_text(font, text, &w, &h);
  return w;
}

// ---------------------------------------------------------------- small helpers

// Copies at most max_chars characters and always terminates.
void copy_bounded(char* dst, const char* src, size_t max_chars) {
  // A null source gives an empty string. The terminator comes on top of max_chars, so dst needs
  // max_chars + 1 bytes; callers pass their array size less one.
  size_t n = 0;
  if (src) {
    while (n < max_chars && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
  }
  dst[n] = '\0';
}

uint32_t black(int32_t alpha) { return gfx_pack_colour(0, 0, 0, alpha); }

// (202 + 53 p, 139 + 116 p, 93 + 162 p), each product truncated and the sum taken modulo 256.
uint32_t pulse_colour(int32_t pulse) {
  // The sine's sign is dropped, so p = 0 gives (202, 139, 93) and p = 1 gives 202 + 53, 139 + 116
  // and 93 + 162, which is white.
  const float p = std::fabs(g_pulse_sines[pulse % PULSE_COUNT]);
  const auto channel = [p](int32_t base, float span) {
    return static_cast<int32_t>((static_cast<uint32_t>(base) + static_cast<uint32_t>(util_float_to_int(span * p))) & 255u);
  };
  return gfx_pack_colour(channel(202, 53.0f), channel(139, 116.0f), channel(93, 162.0f), 255);
}

// A screen sprite from a texture slot, in grey or white.
void draw_slot_sprite(int32_t slot, float x, float y, float w, float h, int32_t grey, int32_t alpha, bool no_mip) {
  SpriteQuad q = gfx_sprite(x, y, w, h);
  q.red = q.green = q.blue = grey;
  q.alpha = alpha;
  q.no_mip = no_mip ? 1 : 0;
  gfx_draw_lit_sprite(slot, q);
}

// The panel's drawing centre: its centre moved by the current slide offset, truncated.
void panel_draw_centre(const Panel* p, int32_t* d, int32_t* q) {
  float ox = 0.0f, oy = 0.0f;
  // The frame and the texts of a panel are both placed from this one whole-pixel centre, so they
  // cannot drift a pixel apart during a slide.
  ui_get_panel_offset(p, &ox, &oy);
  *d = util_float_to_int(static_cast<float>(p->centre_x) + ox);
  *q = util_float_to_int(static_cast<float>(p->centre_y) + oy);
}

// The four black outline copies of a label, a heading or a title, as (dx, dy) in units of the
// outline's reach, in the order they are drawn.
constexpr int32_t OUTLINE_LABEL[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
constexpr int32_t OUTLINE_HEADING[4][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};

// A shadow at (x + shadow, y + shadow) in black at alpha 128, four opaque black copies reach
// units around (x, y), then the text at (x, y).
void draw_outlined(GfxFont* font, int32_t x, int32_t y, int32_t shadow, int32_t reach,
                   const int32_t (&outline)[4][2], uint32_t colour, const char* text) {
  const auto at = [](int32_t v) { return static_cast<float>(v); };
  gfx_draw_text(font, at(x + shadow), at(y + shadow), black(128), text);
  for (const auto& o : outline) gfx_draw_text(font, at(x + reach * o[0]), at(y + reach * o[1]), black(255), text);
  gfx_draw_text(font, at(x), at(y), colour, text);
}

// The stored item count, never past the arrays whoever wrote it.
int32_t item_count_of(const MenuPanel* m) {
  if (m->item_count < 0) return 0;
  return m->item_count < MENU_MAX_ITEMS ? m->item_count : MENU_MAX_ITEMS;
}

void init_panel(Panel* p, PanelSlideStyle style, Panel* linked) {
  // New panels go to the head, so the list runs from the latest constructed to the earliest.
  p->next = g_panels;
  g_panels = p;
  // Just the address is stored here; the linked panel may live in another file and not be
  // constructed yet, so it must not be read at this point.
  p->linked = linked;
  // Starts off at the entering side with a target other than 0, which is what makes the first
  // shown step begin a slide in.
  util_curve_snap(&p->slide, 1.0f);
  p->slide.angular = 0;
  p->drawn = p->shown = p->shown_by_link = 0;
  p->draw_frame = 1;
  p->clickable = 0;
  p->flash = 0;
  p->over_knob = 0;
  p->centre_x = 400;
  p->centre_y = 300;
  p->width = 1;
  p->height = 1;
  ui_set_slide_style(p, style);
}

}  // namespace

// ---------------------------------------------------------------- globals

constinit Panel* g_panels = nullptr;
constinit float g_panel_slide_time = 0.75f;
// Written by the update of a settled menu and kept after that menu stops updating, until another
// settled menu, ui_forget_active_menu or the menu's destructor replaces it.
constinit MenuPanel* g_active_menu = nullptr;

TextEntryPanel g_shared_entry(SLIDE_PLAIN, nullptr);
MenuPanel g_ok_cancel_menu(SLIDE_PLAIN, nullptr);

// ---------------------------------------------------------------- construction

Panel::Panel(PanelSlideStyle style, Panel* linked_panel) { init_panel(this, style, linked_panel); }

// Walks the links themselves rather than the panels, so removing the head needs no separate case:
// the link that pointed here is made to point at next.
Panel::~Panel() {
  for (Panel** link = &g_panels; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      break;
    }
  }
  next = nullptr;
}

// Runs before the base destructor unlinks the panel, and keeps g_active_menu from pointing at a
// menu that no longer exists.
MenuPanel::~MenuPanel() {
  if (g_active_menu == this) g_active_menu = nullptr;
}

MenuPanel::MenuPanel(PanelSlideStyle style, Panel* linked_panel) : Panel(style, linked_panel) {
  item_count = 0;
  std::memset(item_flash, 0, sizeof item_flash);
  flash_counter = 0;
  hovered = MENU_NO_ITEM;
  last_hovered = MENU_NO_ITEM;
}

TextEntryPanel::TextEntryPanel(PanelSlideStyle style, Panel* linked_panel) : Panel(style, linked_panel) {
  text[0] = '\0';
  finished = 0;
  max_length = ENTRY_TEXT_MAX;
  cursor_shown = 1;
  // A text entry is finished by its knob as well as by Enter, so it starts with the knob on,
  // unlike the base panel.
  clickable = 1;
}

void Panel::draw() { ui_draw_panel(this); }
void Panel::update() { ui_update_panel(this); }
void MenuPanel::draw() { ui_draw_menu(this); }
void MenuPanel::update() { ui_update_menu(this); }
void TextEntryPanel::draw() { ui_draw_text_entry(this); }
void TextEntryPanel::update() { ui_update_text_entry(this); }

// ---------------------------------------------------------------- set-up

void ui_setup_menu(MenuPanel* menu, int32_t cx, int32_t cy, int32_t width, int32_t height, int32_t count,
                   const MenuItemSpec* items) {
  if (!menu) return;
  // Characters still waiting from before are dropped, so that they do not act on the screen being
  // opened.
  input_clear_chars();
  menu->centre_x = cx;
  menu->centre_y = cy;
  menu->width = width;
  menu->height = height;
  // A longer list would make every loop over the items run past the arrays.
  if (!items || count < 0) count = 0;
  if (count > MENU_MAX_ITEMS) count = MENU_MAX_ITEMS;
  menu->item_count = count;
  menu->draw_frame = 1;
  // Keys are copied, so the caller's specs need not outlive the call. Locks, sliders and flashes
  // are reset, which means a caller has to set them after this, not before. The slide state and
  // the hovered rows are left as they were.
  for (int32_t i = 0; i < count; ++i) {
    copy_bounded(menu->item_text[i], items[i].key, MENU_KEY_SIZE - 1);
    menu->item_kind[i] = items[i].kind;
    menu->hover_level[i] = items[i].kind == MENU_ITEM_BUTTON ? 0.0f : 1.0f;
    menu->locked[i] = 0;
    menu->slider[i] = 0;
    menu->slider_value[i] = 0.5f;
  }
  std::memset(menu->item_flash, 0, sizeof menu->item_flash);
  menu->flash_counter = 0;
}

void ui_setup_menu(MenuPanel* menu, int32_t cx, int32_t cy, int32_t width, int32_t height,
                   std::initializer_list<MenuItemSpec> items) {
  ui_setup_menu(menu, cx, cy, width, height, static_cast<int32_t>(items.size()), items.begin());
}

void ui_setup_text_entry(TextEntryPanel* entry, int32_t cx, int32_t cy, int32_t width, int32_t height,
                         const char* title, const char* text) {
  if (!entry) return;
  input_clear_chars();
  entry->centre_x = cx;
  entry->centre_y = cy;
  entry->width = width;
  entry->height = height;
  copy_bounded(entry->title, title, ENTRY_TITLE_SIZE - 1);
  copy_bounded(entry->text, text, ENTRY_TEXT_MAX);
  entry->finished = 0;
  entry->max_length = ENTRY_TEXT_MAX;
  // The given text counts as a default: the first typed character replaces it, while Enter accepts
  // it as it stands.
  entry->replace_default = 1;
  entry->masked = 0;
  entry->cursor_shown = 1;
}

void ui_set_panel_slide(Panel* panel, float enter_x, float enter_y, float leave_x, float leave_y) {
  if (!panel) return;
  // A leaving offset of (0, 0) means the panel goes back the way it came, so ui_set_panel_slide(p,
  // 800, 0, 0, 0) both enters from and leaves to the right.
  if (leave_x == 0.0f && leave_y == 0.0f) {
    leave_x = enter_x;
    leave_y = enter_y;
  }
  panel->enter_x = enter_x;
  panel->enter_y = enter_y;
  panel->leave_x = leave_x;
  panel->leave_y = leave_y;
}

void ui_set_slide_style(Panel* panel, PanelSlideStyle style) {
  if (!panel) return;
  const int32_t s = static_cast<int32_t>(style);
  // A value outside 1 to 8 falls back to row 0, the plain style.
  const SlideOffsets& o = SLIDE_TABLE[s >= 1 && s <= 8 ? s : 0];
  panel->enter_x = o.enter_x;
  panel->enter_y = o.enter_y;
  panel->leave_x = o.leave_x;
  panel->leave_y = o.leave_y;
}

// ---------------------------------------------------------------- state

void ui_get_panel_offset(const Panel* panel, float* x, float* y) {
  // The sign picks the side and the size the distance. With leave_x = -800, a value of -0.25 gives
  // x = 0.25 * -800 = -200; with enter_x = 800, a value of 0.25 gives 200.
  const float v = util_curve_value(&panel->slide);
  if (v < 0.0f) {
    *x = -v * panel->leave_x;
    *y = -v * panel->leave_y;
  } else {
    *x = v * panel->enter_x;
    *y = v * panel->enter_y;
  }
}

// Exact comparison is intended: a panel a fraction of a pixel from rest still counts as moving and
// takes no input.
bool ui_is_panel_settled(const Panel* panel) { return util_curve_value(&panel->slide) == 0.0f; }

// Linked panels are marked without running their own update, so they stay on screen behind the
// front panel but do not react to the pointer. The walk ends at a null link or when the next link
// is the starting panel, as in A to B to A.
void ui_show_panel_chain(Panel* panel) {
  for (Panel* p = panel; p; p = p->linked) {
    p->shown = 1;
    p->shown_by_link = 1;
    if (p->linked == panel) break;
  }
}

void ui_forget_active_menu() { g_active_menu = nullptr; }

// The row below the last item counts as hovered too, because only MENU_NO_ITEM is excluded.
bool ui_active_menu_hovered() { return g_active_menu && g_active_menu->hovered != MENU_NO_ITEM; }

// ---------------------------------------------------------------- mouse

float ui_mouse_x() { return g_entities[0].screen_x.cur; }
// The pointer's position is read from entity 0 and its button from player input 0.
float ui_mouse_y() { return g_entities[0].screen_y.cur; }
bool ui_mouse_held() { return g_player_inputs[0].left != 0; }

// The range test has to come before the narrowing cast, which would otherwise turn 321 into 65 and
// accept it as 'A'.
bool ui_char_printable(int32_t c) {
  // The fonts draw every byte with a code point but DEL, which has no glyph.
  if (c < 0 || c > 255 || c == 127) return false;
  return gfx_cp1252_code_point(static_cast<uint8_t>(c)) != 0;
}

// ---------------------------------------------------------------- frame and knob

void ui_draw_panel_frame(int32_t cx, int32_t cy, int32_t width, int32_t height, int32_t knob) {
  // Sprites are placed by their centres, so left and top are the centres of the first column and
  // row. For cx = 400 and width = 4, left is 240 and the inner tiles stand at 304 to 496.
  const int32_t left = cx - 32 * (width + 1);
  const int32_t top = cy - 32 * (height + 1);
  const auto f = [](int32_t v) { return static_cast<float>(v); };
  // One row: its left tile, `width` inner tiles and the wide right tile; tall is 64 or 128.
  const auto row = [&](int32_t y, int32_t first_slot, float tall) {
    draw_slot_sprite(first_slot, f(left), f(y), 64.0f, tall, 102, 255, true);
    for (int32_t k = 0; k < width; ++k) {
      draw_slot_sprite(first_slot + 1, f(left + 64 + 64 * k), f(y), 64.0f, tall, 102, 255, true);
    }
    // The right tile is 128 wide, so its centre lies 32 + 64 = 96 past the centre of the last
    // inner tile. With left = 240 and width = 4 that is 592, and the tiles meet at 528.
    draw_slot_sprite(first_slot + 2, f(left + 64 * width + 96), f(y), 128.0f, tall, 102, 255, true);
  };
  row(top, PANEL_FRAME_FIRST_SLOT, 64.0f);
  // Three consecutive slots make a row (left, inner, right): the top row starts at the first slot,
  // the repeated middle rows at + 3 and the bottom row at + 6.
  for (int32_t j = 0; j < height; ++j) row(top + 64 + 64 * j, PANEL_FRAME_FIRST_SLOT + 3, 64.0f);
  row(top + 64 * height + 96, PANEL_FRAME_FIRST_SLOT + 6, 128.0f);
  if (knob != PANEL_KNOB_NONE) {
    draw_slot_sprite(PANEL_KNOB_SLOT, f(cx + 32 * width + 48), f(cy + 32 * height + 48), 40.0f, 40.0f,
                     knob == PANEL_KNOB_BRIGHT ? 255 : 102, 255, false);
  }
}

// Uses the same centre and the same 40-pixel size as the knob in ui_draw_panel_frame; change both
// together. For cx = 400 and width = 4 the centre is 576, so x from 556 up to but not including
// 596 hits. The slide offset is not considered, so it fits a settled panel.
bool ui_hit_panel_knob(int32_t cx, int32_t cy, int32_t width, int32_t height, float x, float y) {
  const float kx = static_cast<float>(cx + 32 * width + 48);
  const float ky = static_cast<float>(cy + 32 * height + 48);
  return kx - 20.0f <= x && x < kx + 20.0f && ky - 20.0f <= y && y < ky + 20.0f;
}

// ---------------------------------------------------------------- base panel

void ui_update_panel(Panel* panel) {
  panel->shown = 1;
  panel->flash = panel->clickable ? KNOB_FLASH_STEPS : 0;
  if (panel->linked) ui_show_panel_chain(panel->linked);
  // During a slide over_knob keeps its last value, since the knob is not at its resting place.
  if (ui_is_panel_settled(panel)) {
    panel->over_knob = ui_hit_panel_knob(panel->centre_x, panel->centre_y, panel->width, panel->height,
                                         ui_mouse_x(), ui_mouse_y()) ? 1 : 0;
  }
}

void ui_draw_panel(Panel* panel) {
  // The linked panel is drawn first so that this one covers it, and through the virtual call so
  // that a linked menu draws its items too.
  if (panel->linked) panel->linked->draw();
  if (panel->draw_frame) {
    int32_t d = 0, q = 0;
    panel_draw_centre(panel, &d, &q);
    const int32_t knob = panel->flash == 0 ? PANEL_KNOB_NONE : panel->over_knob ? PANEL_KNOB_BRIGHT : PANEL_KNOB_SHOWN;
    ui_draw_panel_frame(d, q, panel->width, panel->height, knob);
  }
  // Set even when the frame is switched off, otherwise the leftover pass would draw the panel a
  // second time.
  panel->drawn = 1;
}

// ---------------------------------------------------------------- menus

float ui_slider_value_at(int32_t cx, int32_t width, float x) {
  // The bar is 32 * (width + 1) pixels wide and centred on cx. For cx = 400 and width = 4 it is
  // 160 wide and starts at 320, so x = 360 gives 40 / 160 = 0.25.
  const int32_t bar = 32 * (width + 1);
  const int32_t n = util_float_to_int(x - static_cast<float>(cx - 16 * (width + 1)));
  const float v = static_cast<float>(n) / static_cast<float>(bar);
  if (!(v >= 0.0f)) return 0.0f;  // NaN too
  return v > 1.0f ? 1.0f : v;
}

void ui_update_menu(MenuPanel* menu) {
  ui_update_panel(menu);
  menu->hovered = MENU_NO_ITEM;
  // While sliding, the menu reports no hovered item and does not become the active menu.
  if (!ui_is_panel_settled(menu)) return;
  g_active_menu = menu;

  const float mx = ui_mouse_x(), my = ui_mouse_y();
  const int32_t count = item_count_of(menu);
  const int32_t half_w = 32 * (menu->width + 1), half_h = 32 * (menu->height + 1);
  const int32_t top = menu->centre_y - half_h;
  if (static_cast<float>(menu->centre_x - half_w) < mx && mx < static_cast<float>(menu->centre_x + half_w) &&
      static_cast<float>(top) < my && my < static_cast<float>(menu->centre_y + half_h)) {
    // Rows are 32 pixels high and start 18 below the top, in line with the text ui_draw_menu
    // places. With centre_y = 300 and height = 4, top is 140, and my = 200 gives 42 / 32, which is
    // row 1. The space above the first row belongs to row 0.
    int32_t row = util_float_to_int((my - static_cast<float>(top) - 18.0f) / 32.0f);
    if (row < 0) row = 0;
    if (row > count) row = count;
    // last_hovered survives the pointer leaving the panel, so coming back to the same row makes no
    // click.
    if (row != menu->last_hovered) {
      if (ui_mouse_held()) {
        // A drag keeps the item it started on.
        row = menu->last_hovered;
      } else {
        snd_play_sample(CH_UI, SAMPLE_MENU_CLICK);
        snd_set_volume(CH_UI, MENU_CLICK_VOLUME);
        menu->last_hovered = row;
      }
    }
    menu->hovered = row;
  }

  const int32_t h = menu->hovered;
  // A held drag can also bring back a row remembered from a longer list, so the arrays are indexed
  // only after this test.
  const bool on_item = h >= 0 && h < count;
  for (int32_t i = 0; i < count; ++i) {
    // Every item loses 0.05 per step and the hovered one then gains 0.1, a net rise of 0.05. A
    // button that was left fades from 1 to 0 in about 20 steps.
    float l = menu->hover_level[i] - 0.05f;
    if (l < 0.0f) l = 0.0f;
    if (l > 1.0f) l = 1.0f;
    menu->hover_level[i] = l;
  }
  if (on_item) {
    const float l = menu->hover_level[h] + 0.1f;
    menu->hover_level[h] = l > 1.0f ? 1.0f : l;
  }

  // The counter runs 0, 3, ... 99 and then starts over, a cycle of 34 steps shared by the flashing
  // items of this menu.
  menu->flash_counter += 3;
  if (menu->flash_counter > 100) menu->flash_counter = 0;

  // Since a drag keeps its row, the value goes on following the pointer when it strays over other
  // rows, but stops once it leaves the panel.
  if (on_item && menu->slider[h] && ui_mouse_held() && !menu->locked[h]) {
    menu->slider_value[h] = ui_slider_value_at(menu->centre_x, menu->width, mx);
  }
}

void ui_draw_menu(MenuPanel* menu) {
  int32_t d = 0, q = 0;
  panel_draw_centre(menu, &d, &q);
  ui_draw_panel(menu);
  const int32_t count = item_count_of(menu);
  for (int32_t i = 0; i < count; ++i) {
    const MenuItemKind kind = menu->item_kind[i];
    GfxFont* const font = kind == MENU_ITEM_HEADING ? g_font_large : g_font_small;
    const char* text = text_lookup(menu->item_text[i]);
    const int32_t tw = text_width(font, text);
    const int32_t x = d - tw / 2;
    // Item 0 sits 32 * height above the centre and each further item 32 lower; the row arithmetic
    // in ui_update_menu depends on this spacing.
    const int32_t y = q + 32 * (i - menu->height);
    const float level = menu->hover_level[i];

    switch (kind) {
      case MENU_ITEM_BUTTON: {
        // The shadow moves and the text stays: the distance grows from (1, 2) pixels at level 0 to
        // (5, 6) at level 1, so a hovered button seems to rise.
        const float shift = 4.0f * level;
        gfx_draw_text(font, static_cast<float>(x + 1) + shift, static_cast<float>(y - 14) + shift, black(128), text);
        // A locked item goes from dark grey (48, 48, 48) to red (248, 8, 8) as it is hovered, a
        // free one from (232, 169, 123) to white.
        const uint32_t colour =
            menu->locked[i]
                ? gfx_pack_colour(48 + util_float_to_int(200.0f * level), 48 - util_float_to_int(40.0f * level),
                                  48 - util_float_to_int(40.0f * level), 255)
                : gfx_pack_colour((232 + util_float_to_int(23.0f * level)) & 255, 169 + util_float_to_int(86.0f * level),
                                  123 + util_float_to_int(132.0f * level), 255);
        gfx_draw_text(font, static_cast<float>(x), static_cast<float>(y - 16), colour, text);
        break;
      }
      case MENU_ITEM_HEADING:
        // The item index serves as the pulse position, so neighbouring texts take different
        // entries of the sine table.
        draw_outlined(font, x, y - 22, 3, 2, OUTLINE_HEADING, pulse_colour(i), text);
        break;
      case MENU_ITEM_LABEL:
      default:
        draw_outlined(font, x, y - 16, 2, 1, OUTLINE_LABEL, pulse_colour(i), text);
        break;
    }

    if (i == menu->hovered && menu->slider[i] && !menu->locked[i]) {
      // The same width and centre as in ui_slider_value_at, so on a settled panel the star stands
      // under the pointer: 0.25 on a 160-pixel bar around 400 gives 320 + 40 = 360.
      const int32_t bar = 32 * (menu->width + 1);
      const float b = static_cast<float>(bar);
      const int32_t bar_slot = g_sprite_sets[SPRITE_SET_PLAIN_BAR][0];
      draw_slot_sprite(bar_slot, static_cast<float>(d + 4), static_cast<float>(y + 15), b, 12.0f, 0, 128, false);
      draw_slot_sprite(bar_slot, static_cast<float>(d), static_cast<float>(y + 11), b, 12.0f, 128, 255, false);
      draw_slot_sprite(bar_slot, static_cast<float>(d), static_cast<float>(y + 11), b - 6.0f, 6.0f, 32, 255, false);
      draw_slot_sprite(g_sprite_sets[SPRITE_SET_STAR][0],
                       static_cast<float>(d - bar / 2) + b * menu->slider_value[i], static_cast<float>(y + 9),
                       24.0f, 24.0f, 255, 255, false);
    }

    const int32_t f = menu->flash_counter;
    // The stars show in the second half of the cycle, growing from 25 to 49 pixels while their
    // alpha falls from 153 to 57. Below 51 nothing is drawn.
    if (menu->item_flash[i] && f > 50) {
      const float side = static_cast<float>(f / 2);
      const int32_t star = g_sprite_sets[SPRITE_SET_STAR][0];
      draw_slot_sprite(star, static_cast<float>(x - 16), static_cast<float>(y - 8), side, side, 255, 255 - 2 * f, false);
      draw_slot_sprite(star, static_cast<float>(d + tw / 2 + 16), static_cast<float>(y - 8), side, side, 255,
                       255 - 2 * f, false);
    }
  }
}

// ---------------------------------------------------------------- text entry

void ui_update_text_entry(TextEntryPanel* entry) {
  ui_update_panel(entry);
  if (!ui_is_panel_settled(entry)) return;
  // max_length can be changed after set-up, so it is brought back within the text array before it
  // is used.
  if (entry->max_length > ENTRY_TEXT_MAX) entry->max_length = ENTRY_TEXT_MAX;

  // One character at most is handled per step.
  if (input_has_char()) {
    const int32_t c = input_read_char();
    const bool printable = ui_char_printable(c);
    // With the default "abc", typing x leaves "x", and Backspace or Tab clears the whole default.
    // Enter is left out so that it accepts the default; the length must be taken after this
    // clearing.
    if (entry->replace_default && (printable || c == '\t' || c == '\b')) {
      entry->replace_default = 0;
      entry->text[0] = '\0';
    }
    const size_t len = std::strlen(entry->text);
    switch (c) {
      case '\b':
        if (len > 0) entry->text[len - 1] = '\0';
        break;
      case '\t':
        break;
      // finished is only raised here; it stays set until the next set-up.
      case '\r':
        entry->finished = 1;
        break;
      case 27:
        entry->text[0] = '\0';
        break;
      default:
        // Bytes the fonts do not draw are dropped.
        if (printable && static_cast<int32_t>(len) < entry->max_length - 2 && len < ENTRY_TEXT_MAX) {
          // The text stops growing at max_length - 2 characters: a limit of 20 takes 18.
          entry->text[len] = static_cast<char>(c);
          entry->text[len + 1] = '\0';
        }
        break;
    }
  }

  // over_knob was refreshed by ui_update_panel earlier in this same step. Holding the button is
  // enough, so one pressed elsewhere and moved onto the knob finishes the entry too.
  if (ui_mouse_held() && entry->over_knob && entry->clickable) entry->finished = 1;
}

// A masked entry still shows its default in clear until the first edit replaces it; after that
// each stored byte becomes one asterisk. The length is bounded, so out is filled with at most
// ENTRY_TEXT_MAX bytes and the terminator.
void ui_entry_shown_text(const TextEntryPanel& entry, char out[ENTRY_TEXT_MAX + 1]) {
  const size_t n = strnlen(entry.text, ENTRY_TEXT_MAX);
  if (entry.masked && !entry.replace_default) {
    std::memset(out, '*', n);
  } else {
    std::memcpy(out, entry.text, n);
  }
  out[n] = 0;
}

void ui_draw_text_entry(TextEntryPanel* entry) {
  int32_t d = 0, q = 0;
  panel_draw_centre(entry, &d, &q);
  ui_draw_panel(entry);
  const int32_t top = q - 32 * entry->height;

  const char* title = text_lookup(entry->title);
  const int32_t tw = text_width(g_font_small, title);
  draw_outlined(g_font_small, d - tw / 2, top - 24, 4, 2, OUTLINE_LABEL, pulse_colour(0), title);

  char shown[ENTRY_TEXT_MAX + 1];
  ui_entry_shown_text(*entry, shown);
  const int32_t xw = text_width(g_font_small, shown);
  gfx_draw_text(g_font_small, static_cast<float>(d - xw / 2 + 2), static_cast<float>(top + 6), black(128), shown);
  gfx_draw_text(g_font_small, static_cast<float>(d - xw / 2), static_cast<float>(top + 4),
                  gfx_pack_colour(255, 255, 255, 255), shown);
  // A new random alpha at each draw makes the star behind the text flicker.
  if (entry->cursor_shown) {
    draw_slot_sprite(g_sprite_sets[SPRITE_SET_STAR][0], static_cast<float>(d + xw / 2 + 8), static_cast<float>(q + 15),
                     25.0f, 25.0f, 255, util_random() % 255, false);
  }
}

// ---------------------------------------------------------------- per step and per frame

void ui_animate_panel(Panel* panel) {
  // The target tells which way the panel was last sent, so a slide starts only on a change. A
  // panel shown again while leaving has the target -1 and is turned back towards 0.
  const float t = util_curve_target(&panel->slide);
  if (panel->shown && t != 0.0f) {
    // A side with no offset makes no swipe, so a plain panel appears silently but is heard
    // leaving.
    if (panel->enter_x != 0.0f || panel->enter_y != 0.0f) snd_play_sample(CH_UI, SAMPLE_MENU_SWIPE);
    // Entering takes 0.6 of the leaving time: 0.45 against 0.75 with the initial
    // g_panel_slide_time.
    util_curve_start(&panel->slide, 0.0f, 0.0f, 0.6f * g_panel_slide_time);
  } else if (!panel->shown && t == 0.0f) {
    if (panel->leave_x != 0.0f || panel->leave_y != 0.0f) snd_play_sample(CH_UI, SAMPLE_MENU_SWIPE);
    util_curve_start(&panel->slide, -1.0f, 0.0f, g_panel_slide_time);
  }
  util_curve_advance(&panel->slide, PANEL_STEP_SECONDS);
  // Out on the leaving side: ready to enter again from the entering side.
  if (panel->slide.elapsed >= panel->slide.duration && util_curve_value(&panel->slide) < 0.0f) {
    // Without this jump from -1 to 1 the next opening would come in from the leaving side.
    util_curve_snap(&panel->slide, 1.0f);
  }
  // Cleared only after the decision above; the next update has to set it again or the panel starts
  // to leave.
  panel->shown = 0;
  panel->shown_by_link = 0;
  if (panel->flash > 0) panel->flash -= 1;
}

void ui_animate_panels() {
  for (Panel* p = g_panels; p; p = p->next) ui_animate_panel(p);
}

bool ui_is_panel_leftover(const Panel* panel) {
  // Written as a negated comparison so that a NaN value also counts as not leftover.
  if (!(std::fabs(util_curve_value(&panel->slide)) < PANEL_LEFTOVER_LIMIT)) return false;
  float ox = 0.0f, oy = 0.0f;
  ui_get_panel_offset(panel, &ox, &oy);
  // A zero offset means the panel is at rest or has no travel on this side. A plain panel at 0.5
  // gives (0, 0) and is skipped; at -0.5 it gives (0, 300) and is drawn.
  return ox != 0.0f || oy != 0.0f;
}

// Has to run after the frame's ordinary panel draws, because it relies on their drawn marks to
// tell which panels nobody drew.
void ui_draw_leftover_panels() {
  for (Panel* p = g_panels; p; p = p->next) {
    if (!p->drawn && ui_is_panel_leftover(p)) p->draw();
  }
  // Cleared in a pass of its own: a leftover's draw also marks its linked panel, which may
  // stand earlier in the list.
  for (Panel* p = g_panels; p; p = p->next) p->drawn = 0;
}
