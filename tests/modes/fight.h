// A scripted fight through the real app_step: the scenario's fighter (seat 0, team 1) gathers
// chi by circling the cursor, arms its right wrist with the right button and swings it at a
// second humanoid of team 0 standing close by, over and over.
#pragma once
#include <cstdint>

#include "scenario.h"

constexpr int32_t FIGHT_STEPS = 500;
constexpr int32_t FIGHT_CYCLE = 60;

inline void fight_build() {
  scenario_build();
  const int32_t slot = fighter_spawn(BODY_HUMANOID, 1250, 670, -1, 1.0f);
  g_fighters[slot].team = 0;
}

// One step of the script; returns whether fighter 0 had a strike running after it.
inline bool fight_step(int32_t step) {
  const Fighter& f = g_fighters[0];
  const int32_t k = step % FIGHT_CYCLE;
  int32_t dx = 0, dy = 0;
  bool right = false;
  if (step >= 100 && k < 20) {
    // Eight sectors a turn, one a step: the chi charge grows.
    static constexpr int32_t kCircle[8][2] = {{0, -40}, {28, -28}, {40, 0}, {28, 28},
                                              {0, 40}, {-28, 28}, {-40, 0}, {-28, -28}};
    dx = kCircle[k % 8][0];
    dy = kCircle[k % 8][1];
  } else if (k < 20) {
    dx = (k % 2) ? 30 : -30;  // the first 100 steps: standing up, chi from wiggling
  } else if (k < 40) {
    scenario_aim(f.particles[POINT_RIGHT_WRIST].x, f.particles[POINT_RIGHT_WRIST].y, 10000.0f, &dx, &dy);
    right = k > 21;
  } else if (k < 45) {
    const Fighter& o = g_fighters[8];
    scenario_aim(o.particles[POINT_HEAD].x, o.particles[POINT_HEAD].y, 120.0f, &dx, &dy);
    right = true;
  }
  g_mouse_right = right ? 1 : 0;
  scenario_step(dx, dy, false);
  return f.striking != 0;
}

// The whole fight from a fresh build; *strikes counts the steps with a strike running.
inline uint32_t fight_run(int32_t* strikes = nullptr) {
  fight_build();
  int32_t n = 0;
  for (int32_t step = 0; step < FIGHT_STEPS; ++step) n += fight_step(step) ? 1 : 0;
  g_mouse_right = 0;
  if (strikes) *strikes = n;
  uint32_t h = util_hash(g_fighters, sizeof g_fighters, 0);
  h = util_hash(g_entities, sizeof g_entities, h);
  return util_hash(&g_sim_seed, sizeof g_sim_seed, h);
}
