// The front-end screens through the real app_step: the world as the main menu leaves it (no
// fighter, the camera at the menus' zoom of 1.0), seat 0's pointer steered by the system mouse,
// fresh saved settings, every menu panel off screen, and a data and user folder of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/save.h"
#include "modes/scenario.h"
#include "net/dojo.h"
#include "platform/file.h"
#include "screens/language.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "world/entity.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every simulation module at its start and the program's hooks installed.
    scenario_reset_globals();
    // The menus' camera zoom of 1.0 (the start zoom is -0.5): the tests aim at screen points
    // through it.
    g_cam_zoom = {1.0f, 1.0f};
    save_reset_secrets();
    for (Panel* p = g_panels; p; p = p->next) util_curve_snap(&p->slide, 1.0f);
    g_active_menu = nullptr;
    g_dojo_page = 0;
    g_log_count = 0;
    std::memset(g_log_lines, 0, sizeof g_log_lines);
    text_clear();
    file_make_dir("data");
  }
  void TearDown() override {
    input_reset();
    text_clear();
    scenario_reset_globals();
  }

  // One fixed step with this mouse motion and the left button as given.
  static void step(int32_t dx = 0, int32_t dy = 0, bool held = false) { scenario_step(dx, dy, held); }
  static void steps(int32_t n) {
    for (int32_t i = 0; i < n; ++i) step();
  }

  // Steers seat 0's pointer onto the screen point (x, y) with the system mouse (the
  // sensitivity as it stands, which a dragged sensitivity slider changes), then steps once more
  // at rest: the pointer's screen position follows its input a step late.
  static void point_at(float x, float y, bool held = false) {
    for (int32_t i = 0; i < 12; ++i) {
      float wx = 0.0f, wy = 0.0f;
      world_unproject(x, y, util_lerp(&g_entities[0].depth), &wx, &wy);
      const PlayerInput& in = g_player_inputs[0];
      const float s = g_options.mouse_sensitivity;
      const int32_t dx = static_cast<int32_t>(std::lround((wx - in.x) / s));
      const int32_t dy = static_cast<int32_t>(std::lround((wy - in.y) / s));
      if (dx == 0 && dy == 0) break;
      step(dx, dy, held);
    }
    step(0, 0, held);
  }
  // Rows of a menu centred at cy, height tiles high: the screen y of item `item`'s middle.
  static float row_y(int32_t cy, int32_t height, int32_t item) {
    return static_cast<float>(cy - 32 * (height + 1) + 34 + 32 * item);
  }
  // A press and a release where the pointer stands.
  static void click() {
    step(0, 0, true);
    step(0, 0, false);
  }
  // A key down for one step, then up for one.
  static void press_key(int32_t vk) {
    input_on_key_down(vk);
    step();
    input_on_key_up(vk);
    step();
  }

  TempRoots roots_;
};
