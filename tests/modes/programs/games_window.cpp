// The main menu and the single-player games in a real window, through the program's own input,
// fixed step and frame, as a player reaches a game: "SINGLE PLAYER GAMES", then one of its
// items. The secrets come from the user folder's Secrets file, as the program reads them. The
// window test drives it with real pointer motion and clicks and reads one line per change:
//
//   ready               the main menu's buttons answer
//   status S H X Y G    the game state, the hovered item of the menu the screen answers with (255
//                       none, also while it slides in), the pointer the menus read (screen
//                       pixels), and once a game runs "held" while its opening words are held
//   held                the game's opening words are up and held for the screenshot
//
// Once a game's opening words show, it holds their timer there, so a screenshot (Alt+S, the
// program's own) finds them however slowly the test gets to it. It ends on Shift+Escape or when
// the window is closed (exit 0), or after its own deadline of passes (exit 1).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/save.h"
#include "platform/file.h"
#include "screens/menu.h"
#include "screens/single.h"
#include "sim/devices.h"
#include "window_panels.h"
#include "window_passes.h"
#include "world/athletics.h"
#include "world/game_state.h"
#include "world/soccer.h"
#include "world/stage.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 60000;

int32_t hovered_item() {
  if (g_game_state == STATE_MAIN_MENU) return g_main_menu.hovered;
  if (g_game_state == STATE_SINGLE_PLAYER_MENU) return g_single_games_menu.hovered;
  return MENU_NO_ITEM;
}

// Holds the running game's opening words: the sprint's "ON YOUR MARKS", soccer's "MATCH 1 -
// PLAY!", the falling-objects game's "STAGE 1 - GET READY!". True while held.
bool hold_opening() {
  if (g_game_state != STATE_PLAYING || g_mode_fade_phase != 1 || g_mode_init_pending || g_fade_alpha > 0) {
    return false;
  }
  if (g_mode_athletics && g_athletics_event == EVENT_SPRINT && g_athletics_phase == ATHLETICS_READY &&
      g_athletics_timer <= 230 && g_athletics_timer > 200) {
    g_athletics_timer = 230;
    return true;
  }
  if (g_mode_soccer && g_soccer_phase == SOCCER_PLAY && g_soccer_timer > 0 && g_soccer_timer <= 60) {
    g_soccer_timer = 60;
    return true;
  }
  if (g_mode_chuchu && g_stage_intro_timer > 0 && g_stage_intro_timer <= 100) {
    g_stage_intro_timer = 100;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: games_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  if (!window_program_start("Velmora games", argv[1], argv[2], W, H)) return 1;
  file_make_dir("screenshots");
  gfx_fill_asset_tables();
  save_reset_roster();
  save_reset_high_scores();
  save_reset_secrets();
  save_read_secrets();  // the test's Secrets file unlocks the games
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;

  return window_run_passes(
      DEADLINE_PASSES, hold_opening,
      [](char* line, size_t size, bool holding) {
        std::snprintf(line, size, "status %d %d %d %d %s", g_game_state, hovered_item(),
                      util_float_to_int(ui_mouse_x()), util_float_to_int(ui_mouse_y()),
                      holding ? "held" : "-");
      });
}
