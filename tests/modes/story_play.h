// A player at the story, headless: every step is the real fixed step with the mouse written as
// the window layer writes it, the film clock moved one frame per two steps (speed 1), and the
// frame drawn into the recording back end, so a run sees what a played session sees. Seat 0 is
// steered by a scripted cursor, by typed lines, or by a computer opponent's controller whose
// cursor is written as mouse motion and buttons. Every step's compact state hash is kept.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/app.h"
#include "app/save.h"
#include "render/device.h"
#include "ui/panel.h"
#include "scenario.h"
#include "screens/scene_select.h"
#include "sim/ai.h"
#include "support/shipped_maps.h"
#include "world/film_timeline.h"
#include "world/geometry.h"
#include "world/snapshot.h"

struct StoryPlayer {
  std::vector<uint32_t> hashes;
  std::vector<uint8_t> scratch = std::vector<uint8_t>(SNAPSHOT_COMPACT_LENGTH);
  int32_t steps = 0;

  // A fresh program at the scene select, the clip loader on the caller: no scene reached yet
  // (a played run saves the furthest scene, which changes the select) and no high score. The
  // scenery maps are the shipped ones, as the program's start-up loads them: without them every
  // level is the bare default width.
  void start() {
    hashes.clear();
    steps = 0;
    scenario_reset_globals();
    load_shipped_maps();
    save_reset_secrets();
    save_reset_high_scores();
    g_sim_seed = 1234;
    g_view_seed = 1234;
    g_gfx_recording = 1;
    g_game_state = STATE_SCENE_SELECT;
    menu_enter_scene_select();
  }

  void step(int32_t dx, int32_t dy, bool left, bool right = false) {
    g_mouse_right = right ? 1 : 0;
    scenario_step(dx, dy, left);
    steps += 1;
    if (steps % 2 == 0) film_timeline_tick();
    gfx_record_clear();
    app_dispatch_draw(g_game_state);
    hashes.push_back(world_state_hash(scratch.data()));
  }
  void idle(int32_t n) {
    for (int32_t i = 0; i < n; ++i) step(0, 0, false);
  }
  // Steps with `act` until `done` holds, at most `bound` steps; true when it held.
  bool until(const std::function<bool()>& done, int32_t bound, const std::function<void()>& act) {
    for (int32_t i = 0; i < bound; ++i) {
      if (done()) return true;
      act();
    }
    return done();
  }
  bool idle_until(const std::function<bool()>& done, int32_t bound) {
    return until(done, bound, [&] { step(0, 0, false); });
  }

  // Seat 0's pointer onto the screen point (x, y), then a step at rest there.
  void point_at(float x, float y, bool held = false) {
    for (int32_t i = 0; i < 12; ++i) {
      float wx = 0.0f, wy = 0.0f;
      world_unproject(x, y, util_lerp(&g_entities[0].depth), &wx, &wy);
      const PlayerInput& in = g_player_inputs[0];
      const int32_t dx = static_cast<int32_t>(std::lround(wx - in.x));
      const int32_t dy = static_cast<int32_t>(std::lround(wy - in.y));
      if (dx == 0 && dy == 0) break;
      step(dx, dy, held);
    }
    step(0, 0, held);
  }
  // A press and a release where the pointer stands.
  void click() {
    step(0, 0, true);
    step(0, 0, false);
  }
  // The screen y of item `item`'s middle in a menu centred at cy, height tiles high.
  static float row_y(int32_t cy, int32_t height, int32_t item) {
    return static_cast<float>(cy - 32 * (height + 1) + 34 + 32 * item);
  }

  // A line typed into the chat, one character a step, and Enter.
  void type(const char* line) {
    for (const char* c = line; *c; ++c) {
      input_on_char(static_cast<uint8_t>(*c));
      step(0, 0, false);
    }
    input_on_char(13);  // Enter says the line
    step(0, 0, false);
  }

  // One step steered by seat 0's computer opponent asked for `action` (walks and flights
  // toward target x, y); a changed request is written once, as a mode writes it.
  void as_opponent(AiAction action, int32_t target_x = 0, int32_t target_y = 0) {
    AiController& ai = g_ai_controllers[0];
    if (ai.requested_action != action || ai.target_x != target_x || ai.target_y != target_y) {
      ai.requested_action = action;
      ai.target_x = target_x;
      ai.target_y = target_y;
    }
    const PlayerInput& in = g_player_inputs[0];
    const PlayerInput want = cursor_read_ai(in, 0);
    const float dx = std::round(want.x - in.x), dy = std::round(want.y - in.y);
    step(static_cast<int32_t>(dx), static_cast<int32_t>(dy), want.left != 0, want.right != 0);
  }

  // Mouse motion toward the world point (x, y), at most `max_step` per axis, buttons as given.
  void drag_toward(float x, float y, float max_step, bool left, bool right = false) {
    int32_t dx = 0, dy = 0;
    scenario_aim(x, y, max_step, &dx, &dy);
    step(dx, dy, left, right);
  }
};
