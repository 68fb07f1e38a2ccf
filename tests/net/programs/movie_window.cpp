// The movie maker in a real window, through the program's own input, fixed step and frame, as a
// player reaches it: "MULTI PLAYER GAMES", "LOCAL MACHINE", the dojo's "MOVIE MAKER", "RECORD";
// then F10 and "PLAY". The Secrets file in the user folder unlocks the movie maker. The window
// test drives it with real pointer motion, clicks and keys, and reads one line per change:
//
//   ready                     the main menu's buttons answer
//   status S P H X Y L M F B  the game state, the dojo page, the hovered item of the menu last
//                             answering (255 none, also while it slides in), the pointer the
//                             menus read (screen pixels), the dojo's players, the movie mode,
//                             the movie frame and seat 0's left button
//   held                      a playback's opening frames are held for the screenshot
//
// Playback shows the movie's name during its first 400 frames; once it passes frame 50 the
// program holds the frame counter there, so a screenshot (Alt+S, the program's own) finds the
// name however slowly the test gets to it. It ends on Shift+Escape or when the window is closed
// (exit 0), or after its own deadline of passes (exit 1).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/save.h"
#include "modes/programs/window_panels.h"
#include "modes/programs/window_passes.h"
#include "net/dojo.h"
#include "platform/file.h"
#include "screens/menu.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/movie.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 90000;
constexpr int32_t HOLD_FRAME = 50;

// The playback's first frames, where the movie's name shows; true while held.
bool hold_name() {
  if (g_game_state != STATE_PLAYING || g_movie_mode != MOVIE_PLAY || g_movie_frame < HOLD_FRAME) return false;
  g_movie_frame = HOLD_FRAME;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: movie_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  if (!window_program_start("Velmora movies", argv[1], argv[2], W, H)) return 1;
  file_make_dir("screenshots");
  file_make_dir("movies");
  gfx_fill_asset_tables();
  save_reset_roster();
  save_reset_high_scores();
  save_reset_options();
  save_reset_secrets();
  save_read_secrets();  // the test's Secrets file unlocks the movie maker
  movie_reset();
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;

  return window_run_passes(
      DEADLINE_PASSES, hold_name,
      [](char* line, size_t size, bool) {
        std::snprintf(line, size, "status %d %d %d %d %d %d %d %d %d", g_game_state, g_dojo_page,
                      g_active_menu ? g_active_menu->hovered : MENU_NO_ITEM, util_float_to_int(ui_mouse_x()),
                      util_float_to_int(ui_mouse_y()), g_local_players, static_cast<int32_t>(g_movie_mode),
                      g_movie_frame, g_player_inputs[0].left);
      });
}
