// The single-player games menu: ninja onslaught, soccer, the falling-objects game and the five
// athletics events, each locked until its secret is found. A chosen game starts through its own
// entry operation, which sets the mode flags and stage globals and goes to STATE_PLAYING.
#include "screens/single.h"

#include <cstdio>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "audio/sound.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "modes/hud.h"
#include "platform/input.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/athletics.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/ninja.h"
#include "world/soccer.h"
#include "world/stage.h"
#include "world/story.h"

// Runs the menu that starts the single-player games. Entering it rebuilds both panels and locks
// the rows whose secret is still unfound. Each step then moves the pointer and the entities before
// the panels update, and a fresh click on an unlocked row goes to choose_game. Entering does not
// set g_game_state, so the caller does that, as the options' back item does.
MenuPanel g_single_title_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_single_games_menu(SLIDE_PLAIN, nullptr);

namespace {

constexpr int32_t CINEMA_FADE_SINGLE = 64;  // the backdrop film settles here, one step at a time

struct GameItem {
  const char* key;
  int32_t secret;  // the SecretFlag that unlocks it; -1 never locked
};

// The row order must match the SINGLE_ITEM_ numbers: row i becomes menu item i, and choose_game
// switches on that same index. The five athletics rows share one secret, so they unlock together.
const GameItem GAME_ITEMS[SINGLE_ITEM_COUNT] = {
    {"NINJA ONSLAUGHT", SECRET_NINJA},     {"SHAOLIN SOCCER", SECRET_SOCCER},
    {"CHU CHU WING POO", SECRET_CHUCHU},   {"SPRINT RACE", SECRET_ATHLETICS},
    {"LONG JUMP", SECRET_ATHLETICS},       {"HIGH JUMP", SECRET_ATHLETICS},
    {"DISTANCE THROWING", SECRET_ATHLETICS}, {"DISTANCE KICKING", SECRET_ATHLETICS},
    {"BACK TO MAIN MENU", -1},
};

void setup_panels() {
  ui_setup_menu(&g_single_title_menu, 400, 80, 9, 0, {{MENU_ITEM_HEADING, "SINGLE PLAYER GAMES"}});
  MenuItemSpec items[SINGLE_ITEM_COUNT];
  for (int32_t i = 0; i < SINGLE_ITEM_COUNT; ++i) items[i] = {MENU_ITEM_BUTTON, GAME_ITEMS[i].key};
  ui_setup_menu(&g_single_games_menu, 400, 350, 5, 4, SINGLE_ITEM_COUNT, items);
  for (int32_t i = 0; i < SINGLE_ITEM_COUNT; ++i) {
    const int32_t secret = GAME_ITEMS[i].secret;
    // The record is read only here, so a row's lock stays as it is until the menu is entered
    // again.
    if (secret < 0 || g_secrets.unlocked[secret]) continue;
    std::snprintf(g_single_games_menu.item_text[i], MENU_KEY_SIZE, "%s", text_lookup("secret game"));
    g_single_games_menu.locked[i] = 1;
  }
}

void choose_game(int32_t item) {
  switch (item) {
    case SINGLE_ITEM_NINJA:
      ninja_start_game();
      break;
    case SINGLE_ITEM_SOCCER:
      soccer_start_game();
      break;
    case SINGLE_ITEM_CHUCHU:
      chuchu_start_game();
      break;
    case SINGLE_ITEM_BACK:
      menu_enter_main();
      g_game_state = STATE_MAIN_MENU;
      break;
    default:
      // The event is the item's distance from the sprint row, so sprint gives 0 and long jump 1.
      // AthleticsEvent must keep the order of the rows.
      if (item >= SINGLE_ITEM_SPRINT && item <= SINGLE_ITEM_KICKING) {
        athletics_start_game(static_cast<AthleticsEvent>(item - SINGLE_ITEM_SPRINT));
      }
      break;
  }
}

}  // namespace

void menu_enter_single_player() {
  ent_remove_all();
  g_time_bonus = 0;
  snd_set_volume(CH_CROWD, 0);
  menu_leave_play();  // reached straight from a game too
  menu_spawn_pointer();
  setup_panels();
}

void menu_update_single_player() {
  // A game speed left below 1 climbs back gradually: from 0.5 it takes about 25 steps.
  g_game_speed += 0.02f;
  if (g_game_speed > 1.0f) g_game_speed = 1.0f;
  game_step_pulse_phases();
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  menu_loop_backdrop_film();

  // A fade of 96 needs 32 steps to reach 64, while one below 64 jumps there at once. At 64 the
  // decrement gives 63 and the clamp restores it.
  if (g_cinema_fade > 32) g_cinema_fade -= 1;
  if (g_cinema_fade < CINEMA_FADE_SINGLE) g_cinema_fade = CINEMA_FADE_SINGLE;

  g_key_presses[VK_ESCAPE] = 0;
  if (g_key_down[VK_ESCAPE]) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }

  g_single_title_menu.update();
  g_single_games_menu.update();

  const PlayerInput& in = g_player_inputs[0];
  const int32_t item = g_single_games_menu.hovered;
  // Only the step in which the button goes down counts, so holding it does not choose again. The
  // range check must come before hovered indexes locked.
  if (!(in.left && !in.prev_left) || item < 0 || item >= g_single_games_menu.item_count) return;
  // A click on a locked row does nothing, unlike in the scene select, where it leads back to the
  // main menu.
  if (g_single_games_menu.locked[item]) return;
  choose_game(item);
}

void menu_draw_single_player() {
  game_draw_scene();
  g_single_title_menu.draw();
  g_single_games_menu.draw();
  hud_draw_film_grain(1);
  hud_draw_cursors();
}
