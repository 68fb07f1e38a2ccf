// The front-end menus through the real app_step: the program's fresh world with a user folder of
// its own, the mouse written as the window layer writes it, and seat 0's pointer aimed at a point
// of the screen by moving that mouse. The web-page launcher is replaced by a recorder.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/save.h"
#include "modes/hud.h"
#include "modes/ninja_fixture.h"
#include "platform/browser.h"
#include "render/display.h"
#include "screens/chared.h"
#include "screens/editor.h"
#include "screens/hiscore.h"
#include "screens/language.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "support/temp_roots.h"
#include "ui/panel.h"
#include "world/geometry.h"
#include "world/stage.h"

inline std::vector<std::string> g_opened_pages;
inline bool record_page(const char* url) {
  g_opened_pages.emplace_back(url);
  return true;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_play_ = g_game_play_sample;
    std::filesystem::create_directories(roots_.user + "/data");  // as start-up makes it
    ninja_fresh_world();
    save_reset_secrets();
    g_quit_requested = 0;
    g_film_frame = 0;
    g_opened_pages.clear();
    saved_launcher_ = g_browser_launcher;
    g_browser_launcher = record_page;
    g_active_menu = nullptr;
  }
  void TearDown() override {
    g_browser_launcher = saved_launcher_;
    g_game_play_sample = saved_play_;
    g_quit_requested = 0;
    g_active_menu = nullptr;
    input_reset();
  }

  // One fixed step with this much mouse motion and the left button as given.
  static void step(int32_t dx = 0, int32_t dy = 0, bool left = false) { scenario_step(dx, dy, left); }
  static void steps(int32_t n, bool left = false) {
    for (int32_t i = 0; i < n; ++i) step(0, 0, left);
  }

  static float pointer_x() { return g_entities[0].screen_x.cur; }
  static float pointer_y() { return g_entities[0].screen_y.cur; }

  // Moves the mouse (button up) until seat 0's pointer shows within 2 pixels of (x, y).
  static void aim(float x, float y) {
    for (int32_t i = 0; i < 12; ++i) {
      if (std::fabs(pointer_x() - x) <= 2.0f && std::fabs(pointer_y() - y) <= 2.0f) return;
      float wx = 0.0f, wy = 0.0f;
      world_unproject(x, y, ent_lerp_depth(0), &wx, &wy);
      const PlayerInput& in = g_player_inputs[0];
      step(static_cast<int32_t>(std::lround(wx - in.x)), static_cast<int32_t>(std::lround(wy - in.y)), false);
    }
    ADD_FAILURE() << "the pointer did not reach (" << x << ", " << y << "): it is at (" << pointer_x() << ", "
                  << pointer_y() << ")";
  }

  // A press in one step and the release in the next.
  static void click() {
    step(0, 0, true);
    step(0, 0, false);
  }

  // The main menu entered as start-up enters it, then stepped until its buttons answer.
  static void enter_main_and_settle() {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    for (int32_t i = 0; i < 200 && !(g_logo_scale == 1.0f && ui_is_panel_settled(&g_main_menu)); ++i) step();
    ASSERT_TRUE(ui_is_panel_settled(&g_main_menu));
  }

  // The middle of item i's row of a menu panel: rows are 32 high from 18 below the frame's top.
  static float row_y(const MenuPanel& m, int32_t item) {
    return static_cast<float>(m.centre_y - 32 * (m.height + 1) + 18 + 32 * item + 16);
  }

  // Aims at item i of the menu and presses the button: the item is chosen in that step, and the
  // caller sees the state it left, before any step of the screen it entered.
  static void press_item(const MenuPanel& m, int32_t item) {
    aim(static_cast<float>(m.centre_x), row_y(m, item));
    step();  // one step at rest on the row, so that the hover has landed before the press
    step(0, 0, true);
  }

  static void unlock(std::initializer_list<int32_t> flags) {
    for (int32_t f : flags) g_secrets.unlocked[f] = 1;
  }

  TempRoots roots_;
  bool (*saved_launcher_)(const char*) = nullptr;
  void (*saved_play_)(int32_t, int32_t) = nullptr;
};
