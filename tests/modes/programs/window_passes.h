// The pass loop the whole-game window programs share: the window pumped, one fixed step, the
// program's own hold, the frame drawn; "ready" once the main menu has settled, "held" when a hold
// begins, and the program's status line whenever it changes. The scripts that drive a program wait
// on those lines, so each is flushed at once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "screens/menu.h"
#include "ui/panel.h"
#include "world/game_state.h"

// Runs at most `deadline_passes` passes. `hold()` runs between the step and the frame and says
// whether it holds something on screen; `status(line, size, holding)` writes the status line. Returns the
// program's exit code: 0 when the window closes or the quit chord is pressed, 1 at the deadline.
template <typename Hold, typename Status>
int window_run_passes(int32_t deadline_passes, Hold hold, Status status) {
  bool ready = false;
  bool held = false;
  std::string last;
  for (int32_t pass = 0; pass < deadline_passes; ++pass) {
    if (app_pump_messages() || g_quit_chord_pressed) {
      std::printf("window closed\n");
      std::fflush(stdout);
      return 0;
    }
    app_step();
    const bool holding = hold();
    app_render_frame();
    if (!ready && g_game_state == STATE_MAIN_MENU && g_logo_scale == 1.0f && ui_is_panel_settled(&g_main_menu)) {
      ready = true;
      std::printf("ready\n");
    }
    if (holding && !held) std::printf("held\n");
    held = holding;
    char line[192];
    status(line, sizeof line, holding);
    if (line != last) {
      std::printf("%s\n", line);
      last = line;
    }
    std::fflush(stdout);
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
