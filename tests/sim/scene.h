// The determinism scene: 15 humanoids on alternating teams dropped close together onto the
// floor and two platforms, with armed wrists so that hits happen, and a punch bag standing
// on the floor, which buckles in a direction its last bits decide.
#pragma once
#include <cstdint>
#include <cstring>

#include "sim/fighter.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/party.h"
#include "world/scenery.h"

// An empty fighter table, entity pool and platform list, the default level, the real entity
// calls.
inline void sim_clear_world() {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  std::memset(g_platforms, 0, sizeof(g_platforms));
  ent_remove_all();
  g_level_width = 3200;
  g_body_spawn = ent_spawn;
  g_body_set_frame = ent_set_frame;
  g_ball_gravity = 0.8f;
  g_ball_slot = 0;
  g_nest_count = 0;
}

// Puts an ENT_PLATFORM from (x0, y0) to (x1, y1) into entity slot `slot` (replacing what is
// there) and names it in entry `entry` of g_platforms. The ends are written after the spawn, so
// the line is exactly the one given (the set-up would compute it from a length and an angle).
inline void scene_add_platform(int32_t entry, int32_t slot, float x0, float y0, float x1, float y1) {
  if (g_entities[slot].type != ENT_NONE) ent_remove(g_entities[slot]);
  if (ent_spawn(ENT_PLATFORM, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f),
                slot) != slot) {
    return;
  }
  Entity& e = g_entities[slot];
  e.p3 = ent_word_f(x0);
  e.p4 = ent_word_f(y0);
  e.p5 = ent_word_f(x1);
  e.p6 = ent_word_f(y1);
  g_platforms[entry] = slot;
}

inline void scene_build() {
  sim_clear_world();
  scene_add_platform(0, 1990, 600.0f, 470.0f, 1300.0f, 430.0f);
  scene_add_platform(1, 1991, 1500.0f, 400.0f, 2300.0f, 520.0f);
  for (int32_t i = 0; i < 15; ++i) {
    const int32_t controller = i < 8 ? i : -1;
    const int32_t slot = fighter_spawn(BODY_HUMANOID, 650 + 110 * i, 200 - 7 * i, controller, 1.0f);
    Fighter& f = g_fighters[slot];
    f.team = i % 2;
    if (i % 3 == 0) {
      f.particles[POINT_LEFT_WRIST].hit_state = 1;
      f.particles[POINT_RIGHT_ANKLE].hit_state = 1;
    }
    // A little spin so no two bodies fall alike.
    f.particles[POINT_HEAD].prev_x -= static_cast<float>(i % 5) * 1.5f;
  }
  fighter_spawn(BODY_PUNCH_BAG, 2899, 300, -1, 1.0f);  // its foot 80 below the floor
}

inline void scene_step() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& f = g_fighters[s];
    if (f.body_type == BODY_NONE) continue;
    body_update_floors(&f);
    body_simulate(&f);
  }
}

inline uint32_t scene_hash() {
  return util_hash(g_fighters, static_cast<uint32_t>(sizeof(g_fighters)), 0);
}
