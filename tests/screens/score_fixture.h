// The score screens through the real app_step: the in-game scenario's world (one humanoid as
// fighter 0, seat 0's pointer in slot 0) or a ninja game, the screens' globals at their start
// values, a pointer steered by system-mouse motion onto a screen point, and typed keys.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/save.h"
#include "audio/sound.h"
#include "modes/game_over.h"
#include "modes/ninja_fixture.h"
#include "net/net.h"
#include "platform/input.h"
#include "screens/hiscore.h"
#include "sim/combat.h"
#include "ui/panel.h"
#include "world/athletics.h"
#include "world/story.h"

// The screens' own globals at their start values. The simulation is not touched here: every
// caller builds its world first (scenario_build, ninja_fresh_world), and those reset every
// simulation module and install the program's hooks before placing their scene.
inline void screens_reset_globals() {
  hiscore_reset_state();
  game_over_reset_state();
  save_reset_high_scores();
  save_reset_secrets();
  g_active_menu = nullptr;
  input_reset();
}

// One step with the system mouse moved by (dx, dy) and the left button as given.
inline void screens_step(bool left = false, int32_t dx = 0, int32_t dy = 0) { scenario_step(dx, dy, left); }

// Steps until the panel has slid in (at most 100 steps); the screen must be updating it.
inline bool screens_settle(const Panel& p) {
  for (int32_t i = 0; i < 100 && !ui_is_panel_settled(&p); ++i) screens_step();
  return ui_is_panel_settled(&p);
}

// Moves seat 0's pointer (entity 0's screen position) to within a pixel of (x, y) by mouse motion,
// learning each axis's pixels per mouse unit from the pointer's answer. False when it cannot.
// Steps with the button up throughout.
inline bool screens_steer_to(float x, float y) {
  float gain_x = 0.0f, gain_y = 0.0f;  // screen pixels per mouse unit
  const auto at = [] { return std::pair{g_entities[0].screen_x.cur, g_entities[0].screen_y.cur}; };
  for (int32_t i = 0; i < 400; ++i) {
    const auto [sx, sy] = at();
    const float ex = x - sx, ey = y - sy;
    if (std::fabs(ex) < 1.0f && std::fabs(ey) < 1.0f) return true;
    int32_t dx = 0, dy = 0;
    if (std::fabs(ex) >= 1.0f) dx = gain_x > 0.0f ? static_cast<int32_t>(std::lround(ex / gain_x)) : (ex > 0 ? 8 : -8);
    if (std::fabs(ey) >= 1.0f) dy = gain_y > 0.0f ? static_cast<int32_t>(std::lround(ey / gain_y)) : (ey > 0 ? 8 : -8);
    if (dx == 0 && std::fabs(ex) >= 1.0f) dx = ex > 0 ? 1 : -1;
    if (dy == 0 && std::fabs(ey) >= 1.0f) dy = ey > 0 ? 1 : -1;
    // Small moves: a move that runs into the edge of the view would teach a wrong gain.
    dx = dx > 30 ? 30 : (dx < -30 ? -30 : dx);
    dy = dy > 30 ? 30 : (dy < -30 ? -30 : dy);
    screens_step(false, dx, dy);
    screens_step();  // the pointer shows a move one step late
    const auto [nx, ny] = at();
    if (dx != 0 && std::fabs(nx - sx) > 0.01f) gain_x = std::fabs((nx - sx) / static_cast<float>(dx));
    if (dy != 0 && std::fabs(ny - sy) > 0.01f) gain_y = std::fabs((ny - sy) / static_cast<float>(dy));
  }
  return false;
}

// A key as the window layer gives it: down, with the character it types, then up after a step.
inline void screens_press_key(int32_t vk, int32_t ch) {
  input_on_key_down(vk);
  if (ch) input_on_char(ch);
  screens_step();
  input_on_key_up(vk);
  screens_step();
}

inline void screens_type(const char* text) {
  for (const char* c = text; *c; ++c) input_on_char(static_cast<uint8_t>(*c));
}

// A world to end a game in: the scenario's humanoid as fighter 0, its score target at `score`
// with the counting value still at 0 (as when points were just won), the game state given.
inline void screens_world(int32_t state, float score) {
  scenario_build();
  screens_reset_globals();
  util_curve_snap(&g_fighters[0].score_curve, 0.0f);
  fighter_add_score(&g_fighters[0], score, 1.0f);
  g_game_state = state;
}

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ninja_fresh_world();
    screens_reset_globals();
  }
  void TearDown() override {
    ninja_fresh_world();
    screens_reset_globals();
    g_game_play_sample = [](int32_t channel, int32_t sample) { snd_play_sample(channel, sample); };
  }
};
