// A headless spine: every global the loop touches back at its start value, a clock the test
// moves by hand, and recorders in place of a state's update and drawing.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/save.h"
#include "app/states.h"
#include "net/net.h"
#include "platform/input.h"
#include "sim/cursor.h"
#include "support/program_reset.h"
#include "ui/msglog.h"
#include "world/camera.h"
#include "world/game.h"

class SpineTest : public ::testing::Test {
 protected:
  static inline int32_t s_now = 0;
  static inline std::vector<std::string>* s_log = nullptr;
  static int32_t fake_clock() { return s_now; }

  std::vector<std::string> log;
  StateOps saved_ops[STATE_COUNT];

  void SetUp() override {
    for (int i = 0; i < STATE_COUNT; ++i) saved_ops[i] = g_state_ops[i];
    s_log = &log;
    s_now = 0;
    program_reset_all_state();
    app_set_clock(fake_clock);
    save_reset_options();
    g_game_state = STATE_PLAYING;
    g_window_active = 1;
    g_app_step_probe = nullptr;
  }

  void TearDown() override {
    for (int i = 0; i < STATE_COUNT; ++i) g_state_ops[i] = saved_ops[i];
    app_set_clock(nullptr);
    g_app_step_probe = nullptr;
    s_log = nullptr;
  }

  static void record(const std::string& what) {
    if (s_log) s_log->push_back(what);
  }

  int count(const std::string& what) const {
    int n = 0;
    for (const std::string& s : log) n += (s == what);
    return n;
  }

  // One fixed step with nothing else of the loop.
  void step() { app_step(); }

  void press(int32_t vk) { input_on_key_down(vk); }
  void release(int32_t vk) { input_on_key_up(vk); }
  // Pressed for one step, released for the next.
  void tap(int32_t vk) {
    press(vk);
    step();
    release(vk);
    step();
  }
};
