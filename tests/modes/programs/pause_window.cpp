// A ninja game in a real window, through the program's own input, fixed step and frame: the
// pause menu as a player meets it. The window test drives it with real key presses and pointer
// motion and reads what it reports on standard output, one line per change:
//
//   ready                      the stage is built and the game is running
//   status P H X Y RX RY S     paused (0/1), the pause menu's hovered row, the pointer the menu
//                              reads, the centre of the drawn "RESUME GAME" row (screen pixels),
//                              and the passes the pointer has rested, counted up to 10
//   ran on N                   N running steps passed after the game resumed
//
// It ends by itself 200 steps after a resume (exit 0), when the window is closed, or after its
// own deadline of passes (exit 1), so a test that loses its way cannot hang it.
//
// The panel's frame tiles and the flat texture are stand-ins written into the data folder when
// it lacks them, as the menu window program does; the world draws with whatever the folder has.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/sim_link.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "screens/options.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "window_panels.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/ninja.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 30000;
constexpr int32_t STILL_PASSES = 10;

// The centre of the resume row as the menu lays its rows out: 32 pixels a row, the first row's
// top 18 below the frame's top edge.
void resume_centre(int32_t* x, int32_t* y) {
  const int32_t half_h = 32 * (g_pause_panel.height + 1);
  *x = g_pause_panel.centre_x;
  *y = g_pause_panel.centre_y - half_h + 18 + 32 * PAUSE_ITEM_RESUME + 16;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pause_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  if (!window_program_start("Velmora pause", argv[1], argv[2], W, H)) return 1;
  g_game_state = STATE_MAIN_MENU;
  ninja_start_game();

  bool ready = false, resumed = false, was_paused = false;
  int32_t ran_on = 0;
  float last_x = -1.0f, last_y = -1.0f;
  int32_t still = 0;  // passes the pointer has not moved, up to STILL_PASSES
  char last[128] = "";
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages()) {
      std::printf("window closed\n");
      std::fflush(stdout);
      break;
    }
    app_step();
    if (g_fighters[0].body_type != BODY_NONE) g_fighters[0].health = 1.0f;  // the test's player lives
    app_render_frame();
    if (g_game_state != STATE_PLAYING) {
      std::printf("left the game (state %d)\n", g_game_state);
      return 1;
    }
    const bool running = g_mode_fade_phase == 1 && !g_mode_init_pending && g_fighters[0].body_type != BODY_NONE;
    if (!ready && running) {
      ready = true;
      std::printf("ready\n");
    }
    if (was_paused && !g_paused) resumed = true;
    was_paused = g_paused != 0;
    if (resumed && !g_paused && running && ++ran_on == 200) {
      std::printf("ran on %d\n", ran_on);
      std::fflush(stdout);
      return 0;
    }
    int32_t rx = 0, ry = 0;
    resume_centre(&rx, &ry);
    const float mx = ui_mouse_x(), my = ui_mouse_y();
    still = mx == last_x && my == last_y ? (still < STILL_PASSES ? still + 1 : still) : 0;
    last_x = mx;
    last_y = my;
    char line[128];
    std::snprintf(line, sizeof line, "status %d %d %d %d %d %d %d", g_paused ? 1 : 0, g_pause_menu.hovered,
                  static_cast<int32_t>(mx), static_cast<int32_t>(my), rx, ry, still);
    if (std::string(line) != last) {
      std::printf("%s\n", line);
      std::snprintf(last, sizeof last, "%s", line);
    }
    std::fflush(stdout);
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
