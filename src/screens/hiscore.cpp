// The high-score screen. The shown table slides out on one side while the selected one slides
// in from the other: g_hiscore_table changes only when the slide has carried the old rows off
// (past 800 pixels), and the heading follows the selection at once.
#include "screens/hiscore.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "modes/game_draw.h"
#include "modes/game_over.h"
#include "modes/hud.h"
#include "net/net.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/menu.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/scenery.h"

int32_t g_hiscore_target = 0;
MotionCurve g_hiscore_slide = {};
int32_t g_hiscore_state = HISCORE_VIEWING;
int32_t g_hiscore_entry_table = HISCORE_NO_ENTRY;
int32_t g_hiscore_entry_row = HISCORE_NO_ENTRY;
float g_hiscore_auto_timer = 0.0f;
int32_t g_hiscore_arrow_hold = 0;
MenuPanel g_hiscore_title_menu;
MenuPanel g_hiscore_table_menu;
TextEntryPanel g_hiscore_name_entry;

void hiscore_reset_state() {
  g_hiscore_target = 0;
  util_curve_snap(&g_hiscore_slide, 0.0f);
  g_hiscore_state = HISCORE_VIEWING;
  g_hiscore_entry_table = g_hiscore_entry_row = HISCORE_NO_ENTRY;
  g_hiscore_auto_timer = 0.0f;
  g_hiscore_arrow_hold = 0;
  for (Panel* p : {static_cast<Panel*>(&g_hiscore_title_menu), static_cast<Panel*>(&g_hiscore_table_menu),
                   static_cast<Panel*>(&g_hiscore_name_entry)}) {
    util_curve_snap(&p->slide, 1.0f);
    p->shown = 0;
  }
}

namespace {

constexpr int32_t SPRITE_SET_ARROW = 21;
constexpr float SLIDE_OFF = 1600.0f;   // the slide's offset of a table wholly off screen
constexpr float SLIDE_SWAP = 800.0f;   // past this the old rows are off and the new ones take over
constexpr float AUTO_NEXT_STEPS = 600.0f;
constexpr float NEW_ENTRY_VIEW_STEPS = 600.0f;  // the auto timer starts this far below 0
constexpr int32_t ARROW_REPEAT_AFTER = 25;
constexpr int32_t ROWS_TOP = 230;
constexpr int32_t ROW_STEP = 23;

constexpr const char* TITLES[HISCORE_TABLES] = {
    "TRAINING",  "NINJA ONSLAUGHT", "SHAOLIN SOCCER",    "CHU CHU WING POO", "SPRINTING",
    "LONG JUMP", "HIGH JUMP",       "DISTANCE THROWING", "DISTANCE KICKING", "SHAOLIN ATHLETICS"};

bool table_valid(int32_t t) { return t >= 0 && t < HISCORE_TABLES; }
bool row_valid(int32_t r) { return r >= 0 && r < HISCORE_ROWS; }

// Copies a name from outside (the typed line, a seat's name from a peer) into a 32-byte field:
// at most 31 bytes, only those the fonts draw.
void copy_name(char (&field)[32], const char* text) {
  size_t n = 0;
  for (size_t i = 0; text && text[i] != '\0' && n + 1 < sizeof field; ++i) {
    if (ui_char_printable(static_cast<uint8_t>(text[i]))) field[n++] = text[i];
  }
  std::memset(field + n, 0, sizeof field - n);
}

// The row the last score went into; null when there is none.
HiScoreEntry* entry_row() {
  if (!table_valid(g_hiscore_entry_table) || !row_valid(g_hiscore_entry_row)) return nullptr;
  return &g_hiscores[g_hiscore_entry_table].rows[g_hiscore_entry_row];
}

void rest_curve_on(MotionCurve* c, float v, float duration) {
  util_curve_snap(c, v);
  util_curve_start(c, v, 0.0f, duration);
}

bool seat0_clicked() {
  const PlayerInput& in = g_player_inputs[0];
  return in.left && !in.prev_left;
}

bool over_left_arrow(float x, float y) { return 84.0f < x && x < 116.0f && 184.0f < y && y < 216.0f; }
bool over_right_arrow(float x, float y) { return 684.0f < x && x < 716.0f && 184.0f < y && y < 216.0f; }

// The nearest available table from the target in steps of dir (+1 or -1), wrapping; the
// target itself when no other is available.
int32_t nearest_table(int32_t dir) {
  const int32_t from = table_valid(g_hiscore_target) ? g_hiscore_target : HISCORE_TRAINING;
  for (int32_t k = 1; k <= HISCORE_TABLES; ++k) {
    const int32_t t = ((from + dir * k) % HISCORE_TABLES + HISCORE_TABLES) % HISCORE_TABLES;
    if (hiscore_table_available(t)) return t;
  }
  return from;
}

// A new selection slides the shown table off toward `off`. When the selection is the shown
// table again (nothing else unlocked, or back before the swap) the table slides back instead:
// no swap would ever bring it on screen from off it.
void select_table(int32_t target, float off) {
  g_hiscore_target = target;
  g_hiscore_auto_timer = 0.0f;
  util_curve_start(&g_hiscore_slide, target == g_hiscore_table ? 0.0f : off, 0.0f, 1.0f);
}

void go_back() {
  switch (g_hiscore_back_state) {
    case STATE_MAIN_MENU:
      menu_enter_main();
      g_game_state = STATE_MAIN_MENU;
      break;
    case STATE_SINGLE_PLAYER_MENU:
      menu_enter_single_player();
      g_game_state = STATE_SINGLE_PLAYER_MENU;
      break;
    case STATE_SCENE_SELECT:
      menu_enter_scene_select();
      g_game_state = STATE_SCENE_SELECT;
      break;
    default:
      break;  // a back state of no screen leaves the button without effect
  }
}

void update_viewing() {
  if (g_hiscore_target != g_hiscore_table) {
    const float v = util_curve_value(&g_hiscore_slide);
    if (v > SLIDE_SWAP || v < -SLIDE_SWAP) {
      g_hiscore_table = g_hiscore_target;
      util_curve_snap(&g_hiscore_slide, v > SLIDE_SWAP ? -SLIDE_OFF : SLIDE_OFF);
      util_curve_start(&g_hiscore_slide, 0.0f, 0.0f, 1.0f);
    }
  }
  // Leaving ends the step: the back button or the tables must not act on the screen entered.
  if (input_read_key(VK_ESCAPE) & 0x8000) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }
  g_hiscore_auto_timer += 1.0f;
  if (g_hiscore_auto_timer > AUTO_NEXT_STEPS) hiscore_select_next_table();
  hiscore_update_arrows();
  std::snprintf(g_hiscore_table_menu.item_text[0], MENU_KEY_SIZE, "%s", hiscore_table_title(g_hiscore_target));
  ui_update_menu(&g_hiscore_title_menu);
  ui_update_menu(&g_hiscore_table_menu);
  if (seat0_clicked() && g_hiscore_table_menu.hovered == HISCORE_ITEM_BACK) go_back();
}

void update_name_entry() {
  // Dojo players are not asked: their rows took the competitor's name when they went in.
  if (g_mode_dojo) {
    g_hiscore_state = HISCORE_ENTERED;
    return;
  }
  HiScoreEntry* row = entry_row();
  ui_update_text_entry(&g_hiscore_name_entry);
  // Wait for the Enter that finished the line to be let go, or it would act on the next screen.
  if (!g_hiscore_name_entry.finished || g_key_down[VK_RETURN]) return;
  if (row) copy_name(row->name, g_hiscore_name_entry.text);
  copy_name(g_hiscore_name, g_hiscore_name_entry.text);
  if (g_hiscore_state == HISCORE_PENDING_ATHLETICS) {
    g_hiscore_state = HISCORE_ENTERED;
  } else {
    g_hiscore_state = HISCORE_VIEWING;
    g_hiscore_auto_timer = -NEW_ENTRY_VIEW_STEPS;  // the new row stays in view twice as long
  }
}

void draw_screen_sprite(int32_t set, float x, float y, float size, float scale, int32_t alpha, bool mirror) {
  SpriteQuad q = gfx_sprite(x, y, size, size);
  q.scale = scale;
  q.alpha = alpha;
  q.mirror_u = mirror ? 1 : 0;
  gfx_draw_lit_sprite(g_sprite_sets[set][0], q);
}

// A text in white over its shadow, 2 units right and down in black at half alpha.
void draw_shadowed(float x, float y, const char* text) {
  gfx_draw_text(g_font_small, x + 2.0f, y + 2.0f, gfx_pack_colour(0, 0, 0, 128), text);
  gfx_draw_text(g_font_small, x, y, gfx_pack_colour(255, 255, 255, 255), text);
}

void draw_table(float x0) {
  if (!table_valid(g_hiscore_table)) return;
  const HiScoreTable& table = g_hiscores[g_hiscore_table];
  for (int32_t i = 0; i < HISCORE_ROWS; ++i) {
    // Names are drawn as text, never as a format: they are what players typed.
    draw_shadowed(x0 + 220.0f, static_cast<float>(ROWS_TOP + ROW_STEP * i), table.rows[i].name);
  }
  if (g_hiscore_table == g_hiscore_entry_table && row_valid(g_hiscore_entry_row)) {
    const int32_t f = g_hiscore_table_menu.flash_counter;
    const float side = static_cast<float>(f / 2);
    const float y = static_cast<float>(ROW_STEP * g_hiscore_entry_row + 238);
    draw_screen_sprite(SPRITE_SET_STAR, x0 + 210.0f, y, side, 1.0f, 255 - 2 * f, false);
    draw_screen_sprite(SPRITE_SET_STAR, x0 + 590.0f, y, side, 1.0f, 255 - 2 * f, false);
  }
  for (int32_t i = 0; i < HISCORE_ROWS; ++i) {
    char text[48];
    hiscore_format_value(g_hiscore_table, table.rows[i].value, text, sizeof text);
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_small, text, &w, &h);
    draw_shadowed(x0 + 580.0f - static_cast<float>(w), static_cast<float>(ROWS_TOP + ROW_STEP * i), text);
  }
}

}  // namespace

const char* hiscore_table_title(int32_t table) { return table_valid(table) ? TITLES[table] : ""; }

bool hiscore_table_available(int32_t table) {
  const uint8_t* u = g_secrets.unlocked;
  switch (table) {
    case HISCORE_TRAINING: return true;
    case HISCORE_NINJA_ONSLAUGHT: return u[SECRET_NINJA] != 0;
    case HISCORE_SOCCER: return u[SECRET_SOCCER] != 0;
    case HISCORE_CHUCHU: return u[SECRET_CHUCHU] != 0;
    default: return table_valid(table) && u[SECRET_ATHLETICS] != 0;
  }
}

void hiscore_format_value(int32_t table, int32_t value, char* out, int32_t size) {
  if (!out || size <= 0) return;
  const float v = static_cast<float>(value);
  switch (table) {
    case HISCORE_SPRINT:  // stored as (100 - seconds) x 100
      std::snprintf(out, static_cast<size_t>(size), "%0.2f", static_cast<double>(100.0f - v * 0.01f));
      break;
    case HISCORE_LONG_JUMP:
    case HISCORE_HIGH_JUMP:
    case HISCORE_THROWING:
    case HISCORE_KICKING:  // stored as metres x 200
      std::snprintf(out, static_cast<size_t>(size), "%0.2f m", static_cast<double>(v * 0.005f));
      break;
    default:
      std::snprintf(out, static_cast<size_t>(size), "%d", value);
      break;
  }
}

int32_t hiscore_insert(int32_t table, int32_t score) {
  if (!table_valid(table)) return -1;
  HiScoreEntry* rows = g_hiscores[table].rows;
  for (int32_t j = 0; j < HISCORE_ROWS; ++j) {
    if (rows[j].value >= score) continue;  // a tie goes below
    for (int32_t k = HISCORE_ROWS - 1; k > j; --k) rows[k] = rows[k - 1];
    rows[j].value = score;  // the name stays the moved one's until the new name is entered
    return j;
  }
  return -1;
}

// The score the game over screen showed: the curve's target, where its counting value may not
// have arrived when the fighters stopped.
void hiscore_enter() { hiscore_enter_entry(game_over_score(), nullptr); }

void hiscore_enter_entry(int32_t score, const char* name) {
  if (!table_valid(g_hiscore_table)) g_hiscore_table = HISCORE_TRAINING;
  if (g_hiscore_state == HISCORE_VIEWING || g_hiscore_state == HISCORE_PENDING) {
    g_hiscore_target = g_hiscore_table;
    rest_curve_on(&g_hiscore_slide, 0.0f, 0.1f);
    g_cinema_fade = 128;  // the backdrop film at half strength
    ent_remove_all();
    menu_leave_play();  // entered straight from a game's end too
    menu_spawn_pointer();
    rest_curve_on(&g_camera.zoom, 0.65f, 1.0f);
    rest_curve_on(&g_camera.x, static_cast<float>(g_level_width / 2), 1.0f);
    rest_curve_on(&g_camera.y, -500.0f, 1.0f);
  }

  ui_setup_menu(&g_hiscore_title_menu, 400, 80, 9, 0, {{MENU_ITEM_HEADING, "HIGH SCORES"}});
  MenuItemSpec items[12];
  items[0] = {MENU_ITEM_HEADING, "TRAINING"};
  for (int32_t i = 1; i <= HISCORE_ROWS; ++i) items[i] = {MENU_ITEM_LABEL, ""};
  items[HISCORE_ITEM_BACK] = {MENU_ITEM_BUTTON, "BACK TO MAIN MENU"};
  ui_setup_menu(&g_hiscore_table_menu, 400, 310, 5, 5, 12, items);
  g_hiscore_table_menu.draw_frame = 0;
  ui_setup_text_entry(&g_hiscore_name_entry, 400, 300, 6, 0, "ENTER NAME FOR HIGH SCORE TABLE!", "guest");
  const size_t len = strnlen(g_hiscore_name, sizeof g_hiscore_name - 1);
  std::memcpy(g_hiscore_name_entry.text, g_hiscore_name, len);
  g_hiscore_name_entry.text[len] = '\0';
  g_hiscore_name_entry.max_length = HISCORE_NAME_MAX;
  g_hiscore_auto_timer = 0.0f;

  if (g_hiscore_state == HISCORE_PENDING || g_hiscore_state == HISCORE_PENDING_ATHLETICS) {
    const int32_t pending = g_hiscore_state;
    g_hiscore_state = HISCORE_VIEWING;
    const int32_t row = hiscore_insert(g_hiscore_table, score);
    if (row >= 0) {
      g_hiscore_entry_row = row;
      g_hiscore_entry_table = g_hiscore_table;
      g_hiscore_state = pending;
      if (name) {
        // Names come from peers and the roster: read no further than the field holds.
        char bounded[32] = {};
        std::memcpy(bounded, name, strnlen(name, sizeof bounded - 1));
        copy_name(g_hiscores[g_hiscore_table].rows[row].name, bounded);
      }
    }
  }
}

bool hiscore_step_athletics_entry() {
  g_hiscore_state = HISCORE_PENDING_ATHLETICS;
  update_name_entry();
  return g_hiscore_state == HISCORE_ENTERED;
}

void hiscore_update() {
  util_curve_advance(&g_hiscore_slide, 0.02f);
  g_game_speed += 0.02f;
  if (g_game_speed > 1.0f) g_game_speed = 1.0f;

  if (g_hiscore_state == HISCORE_VIEWING || g_hiscore_state == HISCORE_PENDING) {
    cursor_update(0, g_player_inputs);
    const PlayerInput& in = g_player_inputs[0];
    ent_spawn(ENT_TWINKLE, in.x_copy, in.y_copy, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    ent_run_passes_one_at_a_time();
    menu_loop_backdrop_film();
    game_step_pulse_phases();
  }

  if (g_hiscore_state == HISCORE_VIEWING) {
    update_viewing();
  } else if (g_hiscore_state == HISCORE_PENDING || g_hiscore_state == HISCORE_PENDING_ATHLETICS) {
    update_name_entry();
  }

  g_cam_zoom.cur = 1.0f;  // the camera is not updated on this screen
}

void hiscore_update_arrows() {
  const PlayerInput& in = g_player_inputs[0];
  g_hiscore_arrow_hold = in.left ? g_hiscore_arrow_hold + 1 : 0;
  const bool released = in.prev_left && !in.left;
  if (!released && g_hiscore_arrow_hold <= ARROW_REPEAT_AFTER) return;
  const float x = g_entities[0].proj_x, y = g_entities[0].proj_y;
  if (over_left_arrow(x, y)) hiscore_select_previous_table();
  if (over_right_arrow(x, y)) hiscore_select_next_table();
}

void hiscore_select_next_table() { select_table(nearest_table(+1), -SLIDE_OFF); }
void hiscore_select_previous_table() { select_table(nearest_table(-1), SLIDE_OFF); }

void hiscore_draw_arrows() {
  const float x = g_entities[0].proj_x, y = g_entities[0].proj_y;
  const bool left = over_left_arrow(x, y), right = over_right_arrow(x, y);
  draw_screen_sprite(SPRITE_SET_ARROW, 100.0f, 200.0f, 64.0f, left ? 1.0f : 0.5f, left ? 255 : 128, true);
  draw_screen_sprite(SPRITE_SET_ARROW, 700.0f, 200.0f, 64.0f, right ? 1.0f : 0.5f, right ? 255 : 128, false);
}

void hiscore_draw() {
  game_draw_scene();
  ui_draw_menu(&g_hiscore_title_menu);
  if (g_hiscore_state == HISCORE_VIEWING) {
    ui_draw_menu(&g_hiscore_table_menu);
    draw_table(util_curve_value(&g_hiscore_slide));
    hiscore_draw_arrows();
  }
  if (g_hiscore_state == HISCORE_PENDING) ui_draw_text_entry(&g_hiscore_name_entry);
  hud_draw_film_grain(1);
  hud_draw_cursors();
}
