// The scripted ninja game, on the simulation alone: a slow circle of the system mouse with no
// button, and each stage's ninjas downed at a fixed running step, so the game moves on through
// its stages. The whole-game fixture and the headless programs play the same script.
#pragma once
#include <cstdint>

#include "sim/devices.h"
#include "sim/fighter.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/ninja.h"
#include "world/stage.h"

// When the script downs the stage's ninjas: before running step 300 in stage 1, before 100
// in stages 2-7.
inline int32_t ninja_script_end_step(int32_t stage) { return stage == 1 ? 299 : 99; }

// A scripted system mouse: a slow circle, no button ever pressed.
inline void ninja_script_mouse(int32_t step, int32_t* dx, int32_t* dy) {
  static constexpr int32_t kDx[8] = {3, 2, 0, -2, -3, -2, 0, 2};
  static constexpr int32_t kDy[8] = {0, 2, 3, 2, 0, -2, -3, -2};
  *dx = kDx[(step / 16) % 8];
  *dy = kDy[(step / 16) % 8];
}

inline void ninja_down_all() {
  for (int32_t i = 0; i < stage_opponents(); ++i) g_fighters[NINJA_FIRST_SLOT + i].health = 0.0f;
}

// Starts the game as the single-player menu does and plays `steps` steps of the script through
// `step` (one fixed step with the system mouse as g_mouse_dx/dy/left say), downing each stage's
// ninjas on time and keeping the player alive. Returns the steps played in STATE_PLAYING: fewer
// than asked when the game left play.
template <class Step>
inline int32_t ninja_script_play(int32_t steps, Step step) {
  g_player_character = 1;
  g_game_state = STATE_MAIN_MENU;
  ninja_start_game();
  int32_t running_step = 0;  // of the present stage; 0 before its build
  int32_t stage = 0;
  for (int32_t i = 0; i < steps; ++i) {
    if (g_game_state != STATE_PLAYING) return i;
    if (g_mode_fade_phase == 1 && g_mode_init_pending) {
      running_step = 0;
      stage = g_stage_number;
    }
    int32_t dx = 0, dy = 0;
    ninja_script_mouse(i, &dx, &dy);
    g_mouse_dx = dx;
    g_mouse_dy = dy;
    g_mouse_left = 0;
    step();
    if (stage > 0) running_step += 1;
    if (stage == 0 || g_mode_init_pending) continue;
    if (running_step == ninja_script_end_step(stage) && g_stage_clear_timer == 0) ninja_down_all();
    if (g_fighters[0].body_type != BODY_NONE) g_fighters[0].health = 1.0f;
  }
  return steps;
}
