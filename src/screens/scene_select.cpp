// The scene select (STATE_SCENE_SELECT) starts the story at one of its eleven entry states;
// scenes past the furthest one reached stay locked, scenes that still hide a secret flash, and
// the scene under the resting pointer previews its stretch of the story film behind the menu.
#include "screens/scene_select.h"

#include <cstdio>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "platform/input.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/motion.h"
#include "world/stage.h"
#include "world/story.h"

MenuPanel g_title_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_scene_menu(SLIDE_PLAIN, nullptr);

int32_t g_scene_choice = SCENE_NONE;
int32_t g_scene_preview = SCENE_BACK;

namespace {

struct SceneRow {
  const char* key;
  int32_t story_state;               // the entry state the scene starts the story in
  int32_t first_frame, last_frame;   // its preview's stretch of the film
};

constexpr SceneRow SCENES[SCENE_ITEMS] = {
    {"BASIC TRAINING", 0, 600, 964},
    {"VORI MONGS ABDUCTION", 9, 1950, 2276},
    {"DIRTY TROLL", 11, 3300, 3621},
    {"FILTHY NINJAS", 15, 6000, 6195},
    {"BATTLE WITH RO TAN VAD", 17, 9281, 9681},
    {"MEDITATION", 19, 11555, 11805},
    {"PATH THROUGH THE FOREST", 21, 12241, 12641},
    {"ENTRANCE TO THE SEVEN CHAKRAS", 23, 15505, 15705},
    {"DIRTY TROLLS REVENGE", 27, 17650, 18121},
    {"MEET ZAZ BUL ZUZ", 29, 18320, 18511},
    {"FINAL CONFRONTATION", 31, 21600, 21800},
    {"BACK TO MAIN MENU", -1, 32, 556},  // the menu backdrop loop
};

constexpr int32_t LAST_SCENE = 10;
constexpr int32_t PREVIEW_FADE_MAX = 96;
constexpr int32_t CHOSEN_FADE_STEP = 8;

// The unlock flags of Secrets, by their place in the record.
constexpr int32_t SECRET_NINJA = 0;
constexpr int32_t SECRET_SOCCER = 1;
constexpr int32_t SECRET_ATHLETICS = 5;
constexpr int32_t SECRET_CUT_SCENES = 6;
constexpr int32_t SECRET_MOVIE_MAKER = 7;

// The furthest scene reached, 0-11 (11: all), whatever the record holds.
int32_t furthest_scene() {
  const int32_t f = g_secrets.furthest_scene;
  if (f < 0) return 0;
  return f > SECRET_ALL_SCENES ? SECRET_ALL_SCENES : f;
}

bool locked(int32_t flag) { return g_secrets.unlocked[flag] == 0; }

// Whether scene item `item` still hides a secret, with F the furthest scene and T the mixer
// tracks found.
bool scene_flashes(int32_t item, int32_t f, int32_t t) {
  switch (item) {
    case 0: return t < 3 || locked(SECRET_MOVIE_MAKER);
    case 1: return f > 0 && locked(SECRET_NINJA);
    case 2: return f > 1 && t == 3;
    case 3: return f > 2 && locked(SECRET_SOCCER);
    case 4: return f > 3 && t == 4;
    case 5: return f > 4 && locked(SECRET_ATHLETICS);
    case 6: return f > 5 && t == 5;
    case 7: return f > 6 && (t == 6 || t == 7);
    case 8: return f > 7 && t == 8;
    case 9: return f > 8 && t == 9;
    case 10: return f > 9 && locked(SECRET_CUT_SCENES);
    default: return false;
  }
}

// The preview overlay: over the back item, nothing or a locked scene it shows the menu backdrop;
// over a scene it fades out, switches to that scene once the pointer rests, and fades back in.
void step_preview(int32_t furthest) {
  const int32_t h = g_scene_menu.hovered;
  if (h >= SCENE_BACK || h > furthest) {
    g_scene_menu.hovered = SCENE_BACK;
    g_scene_preview = SCENE_BACK;
    g_cinema_fade += 1;
  } else if (g_cinema_fade == 0) {
    if (g_scene_preview != h && ent_pointer_speed(0) == 0.0f) g_scene_preview = h;
    g_cinema_fade += 1;
  } else if (g_scene_preview != h) {
    g_cinema_fade -= 1;
  } else {
    g_cinema_fade += 1;
  }
  if (g_cinema_fade > PREVIEW_FADE_MAX) g_cinema_fade -= 2;
  if (g_cinema_fade < 0) g_cinema_fade = 0;
  if (g_scene_preview < 0 || g_scene_preview > SCENE_BACK) g_scene_preview = SCENE_BACK;
  const SceneRow& row = SCENES[g_scene_preview];
  if (g_film_frame < row.first_frame || g_film_frame > row.last_frame) g_film_frame = row.first_frame;
}

// The chosen scene fades the screen to white, then the story starts in its entry state.
void step_chosen() {
  g_fade_alpha += CHOSEN_FADE_STEP;
  if (g_fade_alpha <= 255) return;
  game_start_session();  // also leaves the story's entry action pending
  util_curve_snap(&g_fighters[0].score_curve, 0.0f);
  g_story_state = g_scene_choice;
  g_game_state = STATE_PLAYING;
  g_mode_ninja = g_mode_dojo = g_mode_soccer = g_mode_chuchu = g_mode_athletics = 0;
  g_fade_alpha = 255;
}

}  // namespace

void menu_enter_scene_select() {
  g_bonus_shown = 0;
  g_bonus_shown_ticks = 0;
  g_story_counter = 0;
  g_scene_choice = SCENE_NONE;
  g_fade_alpha = 0;
  ent_remove_all();
  g_time_bonus = 0;
  menu_leave_play();  // reached straight from a story scene too
  menu_spawn_pointer();

  ui_setup_menu(&g_title_menu, 400, 80, 9, 0, {{MENU_ITEM_HEADING, "SELECT SCENE TO PLAY"}});
  MenuItemSpec items[SCENE_ITEMS];
  for (int32_t i = 0; i < SCENE_ITEMS; ++i) items[i] = {MENU_ITEM_BUTTON, SCENES[i].key};
  ui_setup_menu(&g_scene_menu, 400, 360, 5, 6, SCENE_ITEMS, items);
  g_scene_menu.draw_frame = 0;

  const int32_t f = furthest_scene();
  for (int32_t i = f + 1; i <= LAST_SCENE; ++i) {
    std::snprintf(g_scene_menu.item_text[i], MENU_KEY_SIZE, "%s", text_lookup("locked scene"));
    g_scene_menu.locked[i] = 1;
  }
  for (int32_t i = 0; i <= LAST_SCENE; ++i) {
    g_scene_menu.item_flash[i] = scene_flashes(i, f, g_secrets.tracks_found) ? 1 : 0;
  }
}

void menu_update_scene_select() {
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  if (input_read_key(VK_ESCAPE) & 0x8000) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }
  if (g_scene_choice == SCENE_NONE) {
    const int32_t f = furthest_scene();
    g_title_menu.update();
    g_scene_menu.update();
    step_preview(f);
    if (cursor_fresh_left_click(0)) {
      const int32_t h = g_scene_menu.hovered;
      if (h < SCENE_BACK && h <= f) {
        g_scene_choice = SCENES[h].story_state;
      } else {
        menu_enter_main();
        g_game_state = STATE_MAIN_MENU;
        return;
      }
    }
  }
  if (g_scene_choice != SCENE_NONE) step_chosen();
}

void menu_draw_scene_select() {
  game_draw_scene();
  g_title_menu.draw();
  g_scene_menu.draw();
  const char* hint = text_lookup("FLASHING STARS INDICATE LEVEL CONTAINS A SECRET!");
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, hint, &w, &h);
  gfx_draw_text(g_font_small, static_cast<float>(402 - w / 2), 577.0f, gfx_pack_colour(0, 0, 0, 128), hint);
  gfx_draw_text(g_font_small, static_cast<float>(400 - w / 2), 575.0f, gfx_pack_colour(255, 255, 255, 255), hint);
  hud_draw_film_grain(1);
  hud_draw_cursors();
  hud_draw_fade();
}
