// The language screen (STATE_LANGUAGE): eight languages and the way back. A chosen language
// loads its text file; a missing file leaves the current language in place and says so.
#include "screens/language.h"

#include <cstdio>

#include "app/app.h"
#include "app/loading.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "platform/file.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/entity.h"
#include "world/game.h"

MenuPanel g_language_title_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_language_menu(SLIDE_PLAIN, nullptr);

namespace {

struct LanguageRow {
  const char* key;
  const char* file;
};

// The Portuguese row loads the Portuguese file, as every other row loads its own language.
constexpr LanguageRow LANGUAGES[] = {
    {"ENGLISH", "gametext_english.txt"},   {"FRENCH", "gametext_french.txt"},
    {"GERMAN", "gametext_german.txt"},     {"SPANISH", "gametext_spanish.txt"},
    {"ITALIAN", "gametext_italian.txt"},   {"DUTCH", "gametext_dutch.txt"},
    {"PORTUGUESE", "gametext_portuguese.txt"}, {"NORWEGIAN", "gametext_norwegian.txt"},
};
constexpr int32_t LANGUAGE_COUNT = 8;
constexpr int32_t LANGUAGE_BACK = 8;

void load_language(int32_t item) {
  const char* file = LANGUAGES[item].file;
  if (!file_exists(file, true)) {
    // text_load would empty the table before finding the file missing.
    char message[256];
    std::snprintf(message, sizeof message, "%s %s - %s", text_lookup("language file not found:"), file,
                  text_lookup("language not changed"));
    msglog_post(message, 150, 0);
    app_debug_print("%s\n", message);
    return;
  }
  text_load(file);
}

}  // namespace

void menu_enter_language() {
  ent_remove_all();
  fighter_reset_all();
  menu_spawn_pointer();
  ui_setup_menu(&g_language_title_menu, 400, 80, 9, 0, {{MENU_ITEM_HEADING, "SELECT LANGUAGE"}});
  MenuItemSpec items[LANGUAGE_COUNT + 1];
  for (int32_t i = 0; i < LANGUAGE_COUNT; ++i) items[i] = {MENU_ITEM_BUTTON, LANGUAGES[i].key};
  items[LANGUAGE_BACK] = {MENU_ITEM_BUTTON, "BACK TO MAIN MENU"};
  ui_setup_menu(&g_language_menu, 400, 350, 3, 4, LANGUAGE_COUNT + 1, items);
  g_local_fighter = 0;
}

void menu_update_language() {
  menu_loop_backdrop_film();
  if (g_cinema_fade > 32) g_cinema_fade -= 1;
  if (g_cinema_fade < 64) g_cinema_fade = 64;
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  g_language_menu.update();
  if (!cursor_fresh_left_click(0)) return;
  const int32_t h = g_language_menu.hovered;
  if (h >= 0 && h < LANGUAGE_COUNT) {
    load_language(h);
  } else if (h == LANGUAGE_BACK) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
  }
}

void menu_draw_language() {
  game_draw_scene();
  g_language_title_menu.draw();
  g_language_menu.draw();
  hud_draw_film_grain(1);
  hud_draw_cursors();
}
