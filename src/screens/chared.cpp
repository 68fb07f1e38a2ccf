// The character editor. What it edits is shared data: entry c of sprite sets 0 and 44-53 (the
// fighters draw their body parts from them) and character c's name, custom-skin flag, skin file
// name and voice in the roster. A step runs the blocks of the steps in the order import, name,
// save question, select, edit, so a block that moves to a later step hands over in the same
// update; a fresh click is taken by the first block that handles it (its previous-button state
// set to down), so no later block acts on it again.
#include "screens/chared.h"

#include <cstdio>
#include <cstring>

#include "app/save.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "net/dojo.h"
#include "platform/file.h"
#include "platform/film.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/list.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/voice.h"
#include "ui/msglog.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/scenery.h"
#include "world/session.h"

int32_t g_chared_state = CHARED_SELECT;
int32_t g_chared_return = 0;
uint8_t g_chared_unsaved = 0;
uint8_t g_chared_leave_after_save = 0;

MenuPanel g_chared_title_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_chared_character_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_chared_edit_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_chared_save_menu(SLIDE_PLAIN, nullptr);

namespace {

constexpr float PRESET_STEP = 0.06666667f;  // 1/15 as a 32-bit float
constexpr int32_t HAND_SLOT = 592;          // the third picture of sprite set 21
constexpr const char* NO_FILE = "NO FILE!";
constexpr int32_t MOD_SKIN_SLOT_OFFSET = 34;   // character c's mod-skin slot is c + 34
constexpr int32_t DEFAULT_SKIN_OFFSET = 26;    // its own default skin is c + 26

// The sets each body-part item writes, by item 3-10 (-1: none); the first is the one presets read.
constexpr int32_t PART_SETS[8][2] = {{44, -1}, {45, -1}, {46, 47}, {48, 49}, {50, -1}, {51, 52}, {53, -1}, {0, -1}};

const MenuItemSpec CHARACTER_ITEMS[] = {
    {MENU_ITEM_BUTTON, "user defined 1"}, {MENU_ITEM_BUTTON, "user defined 2"},
    {MENU_ITEM_BUTTON, "user defined 3"}, {MENU_ITEM_BUTTON, "user defined 4"},
    {MENU_ITEM_BUTTON, "user defined 5"}, {MENU_ITEM_BUTTON, "user defined 6"},
    {MENU_ITEM_BUTTON, "user defined 7"}, {MENU_ITEM_BUTTON, "user defined 8"},
    {MENU_ITEM_BUTTON, "EDIT CHARACTER"}, {MENU_ITEM_BUTTON, "SAVE CHARACTERS"},
    {MENU_ITEM_BUTTON, "BACK TO MAIN MENU"},
};
const MenuItemSpec EDIT_ITEMS[] = {
    {MENU_ITEM_BUTTON, "EDIT NAME"}, {MENU_ITEM_BUTTON, "SKIN MODE:"}, {MENU_ITEM_BUTTON, "IMPORT CUSTOM SKIN"},
    {MENU_ITEM_BUTTON, "HEAD"},      {MENU_ITEM_BUTTON, "NECK"},       {MENU_ITEM_BUTTON, "TORSO"},
    {MENU_ITEM_BUTTON, "ARMS"},      {MENU_ITEM_BUTTON, "HANDS"},      {MENU_ITEM_BUTTON, "LEGS"},
    {MENU_ITEM_BUTTON, "FEET"},      {MENU_ITEM_BUTTON, "MOUSE CURSOR"}, {MENU_ITEM_BUTTON, "VOICE"},
    {MENU_ITEM_BUTTON, "DONE"},
};
const char* const SKIN_PATTERNS[] = {"mod_skins\\*.tga", "mod_skins\\*.dds", "mod_skins\\*.png"};

int32_t current() { return g_player_character; }
int32_t user_index(int32_t c) { return c - ROSTER_USER_FIRST; }
bool is_user(int32_t c) { return c >= ROSTER_USER_FIRST && c < ROSTER_CHARACTERS; }

// Copies text into a 32-byte roster field: at most `keep` characters, always terminated.
void store_text(char (&field)[32], const char* text, size_t keep) {
  std::memset(field, 0, sizeof field);
  size_t n = 0;
  while (n < keep && n < sizeof field - 1 && text[n]) ++n;
  std::memcpy(field, text, n);
}

void set_item(MenuPanel* menu, int32_t item, const char* text) {
  std::snprintf(menu->item_text[item], MENU_KEY_SIZE, "%s", text);
}

// A fresh click of seat 0, taken: no later block sees it.
bool take_fresh_click() {
  if (!cursor_fresh_left_click(0)) return false;
  g_player_inputs[0].prev_left = 1;
  return true;
}

// The camera glides toward the step's framing: restarted every step.
void frame_camera(float zoom) {
  util_curve_move_to(&g_camera.zoom, zoom, 0.2f);
  util_curve_move_to(&g_camera.x, 550.0f, 0.2f);
  util_curve_move_to(&g_camera.y, 450.0f, 0.2f);
}

// A panel the step shows without letting it answer.
void hold_on_screen(MenuPanel* menu) {
  menu->shown = 1;
  menu->shown_by_link = 1;
  if (menu->linked) ui_show_panel_chain(menu->linked);
}

void leave_editor() {
  g_player_inputs[0].prev_left = 1;
  if (g_chared_return == 2) {
    g_net_game = 0;
    dojo_enter_front_end();
    g_game_state = STATE_DOJO_BROWSER;
  } else {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
  }
}

void preset_sliders(int32_t c) {
  MenuPanel& m = g_chared_edit_menu;
  for (int32_t i = 0; i < 8; ++i) {
    m.slider_value[CHARED_EDIT_FIRST_PART + i] = chared_slider_preset(g_sprite_sets[PART_SETS[i][0]][c], c);
  }
  m.slider_value[CHARED_EDIT_VOICE] = chared_voice_preset(g_character_roster.voices[c]);
}

void open_import() {
  ui_setup_text_entry(&g_shared_entry, 250, 500, 5, 0, "IMPORT USER SKIN", "filename");
  g_shared_entry.max_length = CHARED_NAME_MAX_LENGTH;
  g_list_top = 0;
  file_clear_names();
  for (const char* pattern : SKIN_PATTERNS) {
    g_list_count += file_list_dir(".", pattern, g_list_rows, LIST_MAX_ROWS, g_list_count);
  }
}

// The typed or picked skin name becomes the character's file name; only a plain file name is
// kept (it is reloaded from the saved roster at every start), and a name that loads no picture
// reads "NO FILE!" with the custom mode left on.
void import_skin(int32_t c) {
  const int32_t u = user_index(c);
  char name[32];
  store_text(name, g_shared_entry.text, 31);
  g_chared_unsaved = 1;
  if (!file_is_safe_name(name)) {
    store_text(g_character_roster.skin_names[u], NO_FILE, 31);
    msglog_post("not a plain file name: no skin loaded", 100, 0);
    return;
  }
  store_text(g_character_roster.skin_names[u], name, 31);
  if (!gfx_load_mod_skin(u)) {
    store_text(g_character_roster.skin_names[u], NO_FILE, 31);
    msglog_post("no picture of that name in mod_skins", 100, 0);
  }
}

void step_import(int32_t c) {
  frame_camera(0.1f);
  menu_scroll_list();
  g_ok_cancel_menu.update();
  bool confirmed = false;
  if (cursor_fresh_left_click(0)) {
    if (g_ok_cancel_menu.hovered == 0) {
      confirmed = true;
      g_player_inputs[0].prev_left = 1;
    } else if (g_ok_cancel_menu.hovered == 2) {
      g_player_inputs[0].prev_left = 1;
      g_chared_state = CHARED_EDIT;
    }
  }
  g_shared_entry.max_length = CHARED_NAME_MAX_LENGTH;
  g_shared_entry.update();
  if (g_chared_state == CHARED_IMPORT &&
      ((g_shared_entry.finished && !g_key_down[VK_RETURN]) || confirmed)) {
    import_skin(c);
    g_chared_state = CHARED_EDIT;
    g_player_inputs[0].prev_left = 1;
  }
  menu_pick_list_row();
}

void step_name(int32_t c) {
  frame_camera(0.1f);
  g_shared_entry.max_length = CHARED_NAME_MAX_LENGTH;
  g_shared_entry.update();
  hold_on_screen(&g_chared_character_menu);
  if (g_shared_entry.finished && !g_key_down[VK_RETURN]) {
    store_text(g_character_roster.names[c], g_shared_entry.text, 31);
    g_chared_state = CHARED_EDIT;
    g_chared_unsaved = 1;
  }
}

// False when the editor was left.
bool step_save_ask() {
  frame_camera(0.4f);
  g_chared_save_menu.update();
  hold_on_screen(&g_chared_character_menu);
  if (!take_fresh_click()) return true;
  const int32_t h = g_chared_save_menu.hovered;
  if (h != 1 && h != 2) return true;  // only an answer closes the question
  g_chared_state = CHARED_SELECT;
  if (h == 1) {
    if (save_write_characters()) {
      g_chared_unsaved = 0;
    } else {
      // The changes stay in memory and marked: leaving now would lose them.
      msglog_post("could not save the characters", 150, 0);
      g_chared_leave_after_save = 0;
      return true;
    }
  }
  if (g_chared_leave_after_save) {
    g_chared_leave_after_save = 0;
    leave_editor();
    return false;
  }
  return true;
}

// False when the editor was left.
bool step_select() {
  frame_camera(0.4f);
  MenuPanel& m = g_chared_character_menu;
  m.update();
  if (take_fresh_click()) {
    const int32_t h = m.hovered;
    if (h >= 0 && h < ROSTER_USER_COUNT) {
      g_player_character = h + ROSTER_USER_FIRST;
      fighter_set_character(&g_fighters[0], g_player_character);
    } else if (h == CHARED_ITEM_EDIT) {
      g_chared_state = CHARED_EDIT;
      preset_sliders(current());
    } else if (h == CHARED_ITEM_SAVE) {
      g_chared_state = CHARED_SAVE_ASK;
      g_chared_leave_after_save = 0;
    } else if (h == CHARED_ITEM_LEAVE) {
      if (g_chared_unsaved) {
        g_chared_state = CHARED_SAVE_ASK;
        g_chared_leave_after_save = 1;
      } else {
        leave_editor();
        return false;
      }
    }
  }
  for (int32_t i = 0; i < ROSTER_USER_COUNT; ++i) {
    char name[32];
    chared_name_text(ROSTER_USER_FIRST + i, name);
    set_item(&m, i, name);
  }
  return true;
}

void write_part(int32_t set, int32_t c, int32_t slot) {
  if (set < 0) return;
  if (g_sprite_sets[set][c] != slot) g_chared_unsaved = 1;
  g_sprite_sets[set][c] = slot;
}

void step_edit(int32_t c) {
  frame_camera(0.1f);
  MenuPanel& m = g_chared_edit_menu;
  const int32_t u = user_index(c);
  m.update();
  if (take_fresh_click()) {
    switch (m.hovered) {
      case CHARED_EDIT_NAME:
        ui_setup_text_entry(&g_shared_entry, 550, 200, 3, 0, "CHARACTERS NAME", g_character_roster.names[c]);
        g_chared_state = CHARED_NAME;
        break;
      case CHARED_EDIT_SKIN_MODE:
        g_chared_unsaved = 1;
        g_character_roster.custom_skin[u] = g_character_roster.custom_skin[u] ? 0 : 1;
        break;
      case CHARED_EDIT_IMPORT:
        if (m.locked[CHARED_EDIT_IMPORT]) break;
        g_character_roster.custom_skin[u] = 1;
        g_chared_state = CHARED_IMPORT;
        open_import();
        break;
      case CHARED_EDIT_DONE:
        g_chared_state = CHARED_SELECT;
        break;
      default:
        break;
    }
  }

  const bool custom = g_character_roster.custom_skin[u] != 0;
  set_item(&m, CHARED_EDIT_SKIN_MODE, custom ? "SKIN MODE : CUSTOM" : "SKIN MODE : DEFAULT");
  m.locked[CHARED_EDIT_IMPORT] = custom ? 0 : 1;
  for (int32_t i = 0; i < 8; ++i) m.locked[CHARED_EDIT_FIRST_PART + i] = custom ? 1 : 0;
  m.locked[CHARED_EDIT_VOICE] = 0;

  if (!custom) {
    for (int32_t i = 0; i < 8; ++i) {
      float& v = m.slider_value[CHARED_EDIT_FIRST_PART + i];
      if (v > 1.0f) v = 1.0f;
      const int32_t slot = chared_slider_slot(v);
      write_part(PART_SETS[i][0], c, slot);
      write_part(PART_SETS[i][1], c, slot);
    }
  } else {
    chared_bind_custom_skin(c);
  }

  const int32_t voice = chared_slider_voice(m.slider_value[CHARED_EDIT_VOICE]);
  if (voice != g_character_roster.voices[c]) {
    Fighter& f = g_fighters[0];
    std::snprintf(f.speech, sizeof f.speech, "%s", "hello!");
    f.speech_prev[0] = '\0';
    g_character_roster.voices[c] = voice;
    voice_start_loops();
    g_chared_unsaved = 1;
  }
}

}  // namespace

int32_t chared_slider_slot(float v) {
  const float s = v * 15.0f + static_cast<float>(CHARED_FIRST_PART_SLOT);
  // Within the sixteen skins whatever the slider holds (NaN included).
  if (!(s >= static_cast<float>(CHARED_FIRST_PART_SLOT))) return CHARED_FIRST_PART_SLOT;
  if (s >= static_cast<float>(CHARED_FIRST_PART_SLOT + 15)) return CHARED_FIRST_PART_SLOT + 15;
  return static_cast<int32_t>(s);
}

float chared_slider_preset(int32_t slot, int32_t character) {
  // A character in custom mode holds its mod-skin slot everywhere; its sliders start from its
  // own default skin, so that going back to default gives it that skin, not the last one.
  if (slot == character + MOD_SKIN_SLOT_OFFSET) slot = character + DEFAULT_SKIN_OFFSET;
  return (static_cast<float>(slot - CHARED_FIRST_PART_SLOT) + 0.5f) * PRESET_STEP;
}

int32_t chared_slider_voice(float v) {
  const float n = v * 15.0f;
  if (!(n >= 0.0f)) return 0;
  if (n >= static_cast<float>(ROSTER_VOICES - 1)) return ROSTER_VOICES - 1;
  return static_cast<int32_t>(n);
}

float chared_voice_preset(int32_t voice) { return (static_cast<float>(voice) + 0.5f) * PRESET_STEP; }

bool chared_name_text(int32_t character, char out[32]) {
  out[0] = '\0';
  if (character < 0 || character >= ROSTER_CHARACTERS) return false;
  std::memcpy(out, g_character_roster.names[character], 31);
  out[31] = '\0';
  return true;
}

void chared_enter() {
  g_chared_unsaved = 0;
  g_chared_leave_after_save = 0;
  g_level_width = 800;

  ent_remove_all();
  fighter_reset_all();
  g_player_character = ROSTER_USER_FIRST;

  menu_spawn_pointer();
  const int32_t slot = fighter_spawn(BODY_HUMANOID, 300, 670, 0, 1.0f);
  if (slot >= 0 && slot < FIGHTER_SLOTS) {
    g_fighters[slot].health = 1.0f;
    fighter_set_character(&g_fighters[slot], g_player_character);
  }

  util_curve_snap(&g_camera.zoom, -1.5f);
  util_curve_start(&g_camera.zoom, -1.5f, 0.0f, 0.2f);
  g_cam_zoom.cur = -1.5f;
  g_cam_x.cur = 1000.0f;
  g_cam_y.cur = 450.0f;

  g_chared_state = CHARED_SELECT;

  ui_setup_menu(&g_chared_title_menu, 400, 80, 9, 0, {{MENU_ITEM_HEADING, "CHARACTER EDITOR"}});
  ui_setup_menu(&g_chared_character_menu, 600, 350, 3, 5, 11, CHARACTER_ITEMS);
  if (g_chared_return != 0) {
    set_item(&g_chared_character_menu, CHARED_ITEM_LEAVE, "CONTINUE");
    g_chared_character_menu.item_flash[CHARED_ITEM_LEAVE] = 1;
  }
  ui_setup_menu(&g_chared_edit_menu, 550, 300, 3, 6, 13, EDIT_ITEMS);
  for (int32_t i = CHARED_EDIT_FIRST_PART; i <= CHARED_EDIT_VOICE; ++i) g_chared_edit_menu.slider[i] = 1;
  ui_setup_menu(&g_chared_save_menu, 600, 450, 2, 1,
                {{MENU_ITEM_LABEL, "SAVE?"}, {MENU_ITEM_BUTTON, "YES"}, {MENU_ITEM_BUTTON, "NO"}});
  ui_setup_menu(&g_ok_cancel_menu, 670, 500, 1, 1,
                {{MENU_ITEM_BUTTON, "OKAY"}, {MENU_ITEM_BUTTON, ""}, {MENU_ITEM_BUTTON, "CANCEL"}});
  ui_setup_text_entry(&g_shared_entry, 550, 250, 5, 0, "ENTER NAME", "guest");

  g_local_fighter = 0;
  // The preview speaks with the character's voice from the start.
  voice_start_loops();
}

void chared_update() {
  game_step_pulse_phases();
  g_key_presses[VK_ESCAPE] = 0;
  if (g_key_down[VK_ESCAPE]) {
    // Nothing is saved: the main menu reads the roster again.
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }
  set_item(&g_chared_title_menu, 0, g_chared_state == CHARED_SELECT ? "SELECT CHARACTER" : "EDIT CHARACTER");
  g_chared_title_menu.update();

  menu_loop_backdrop_film();
  if (g_cinema_fade > 32) g_cinema_fade -= 1;
  if (g_cinema_fade < 64) g_cinema_fade = 64;

  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type != BODY_NONE) fighter_update(&g_fighters[s]);
  }
  g_cam_tracking = 0;
  cam_update();

  const int32_t c = current();
  if (!is_user(c)) return;  // nothing else ever sets it while the editor runs
  if (g_chared_state == CHARED_IMPORT) step_import(c);
  if (g_chared_state == CHARED_NAME) step_name(c);
  if (g_chared_state == CHARED_SAVE_ASK && !step_save_ask()) return;
  if (g_chared_state == CHARED_SELECT && !step_select()) return;
  if (g_chared_state == CHARED_EDIT) step_edit(current());

  voice_update_loops();
}

void chared_draw() {
  int32_t film_w = 0, film_h = 0;
  if (film_active_size(&film_w, &film_h)) {
    SpriteQuad q = gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f);
    q.alpha = g_cinema_fade;
    q.u_right = static_cast<float>(film_w) / 512.0f;
    q.v_bottom = static_cast<float>(film_h) / 256.0f;
    gfx_draw_lit_sprite(FILM_TEXTURE_SLOT, q);
  }
  const int32_t c = current();
  switch (g_chared_state) {
    case CHARED_SELECT: {
      g_chared_title_menu.draw();
      g_chared_character_menu.draw();
      const float y = static_cast<float>(32 * c - 68);
      SpriteQuad shadow = gfx_sprite(494.0f, y + 4.0f, 32.0f, 32.0f);
      shadow.red = shadow.green = shadow.blue = 0;
      shadow.alpha = 128;
      gfx_draw_lit_sprite(HAND_SLOT, shadow);
      gfx_draw_lit_sprite(HAND_SLOT, gfx_sprite(490.0f, y, 32.0f, 32.0f));
      break;
    }
    case CHARED_EDIT:
      g_chared_title_menu.draw();
      g_chared_character_menu.draw();
      g_chared_edit_menu.draw();
      break;
    case CHARED_SAVE_ASK:
      g_chared_title_menu.draw();
      g_chared_character_menu.draw();
      g_chared_save_menu.draw();
      break;
    case CHARED_NAME:
      g_chared_title_menu.draw();
      g_chared_character_menu.draw();
      g_chared_edit_menu.draw();
      g_shared_entry.draw();
      break;
    default:
      break;
  }

  const int32_t fade = g_cinema_fade;
  g_cinema_fade = 0;  // the film is already behind the world
  game_draw_scene();
  g_cinema_fade = fade;

  char name[32];
  if (chared_name_text(c, name)) {
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_large, name, &w, &h);
    const int32_t x = util_float_to_int(g_fighters[0].sound_x);
    gfx_draw_text(g_font_large, static_cast<float>(x + 4 - w / 2), 544.0f, gfx_pack_colour(0, 0, 0, 128), name);
    gfx_draw_text(g_font_large, static_cast<float>(x - w / 2), 540.0f, gfx_pack_colour(255, 255, 255, 255), name);
  }

  if (g_chared_state == CHARED_IMPORT) {
    g_chared_title_menu.draw();
    menu_draw_list_rows(1);
    g_shared_entry.draw();
    menu_draw_list_arrows();
    g_ok_cancel_menu.draw();
  }
  hud_draw_film_grain(1);
  hud_draw_cursors();
}

void chared_bind_custom_skin(int32_t character) {
  if (character < 8 || character > 15) return;
  // The mod-skin slots 42-49 belong to characters 8-15.
  const int32_t slot = character + MOD_SKIN_SLOT_OFFSET;
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][character] = slot;
  g_sprite_sets[0][character] = slot;
}

void chared_reset_state() {
  g_chared_state = CHARED_SELECT;
  g_chared_return = 0;
  g_chared_unsaved = 0;
  g_chared_leave_after_save = 0;
}
