// A cleared world for body tests: empty fighter table and platforms, the default level.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "scene.h"

// Names a platform entity `slot` in entry `entry` of g_platforms.
inline void sim_add_platform(int32_t entry, int32_t slot, float x0, float y0, float x1, float y1) {
  scene_add_platform(entry, slot, x0, y0, x1, y1);
}

// A bare body of `count` particles at rest at the origin: damping 0.995, mass 1, gravity 1.
inline Fighter* sim_bare_body(int32_t slot, int32_t count, int32_t team = 0) {
  Fighter* f = &g_fighters[slot];
  std::memset(f, 0, sizeof(*f));
  f->slot = slot;
  f->body_type = BODY_SHORT_CHAIN;
  f->team = team;
  f->health = 1.0f;
  f->selected_limb = LIMB_NONE;
  f->particle_count = count;
  for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
    BodyParticle& p = f->particles[i];
    p.owner = slot;
    p.damping = BODY_DAMPING;
    p.mass = 1.0f;
    p.gravity = 1.0f;
    p.floor_y = FLOOR_Y;
  }
  std::memset(f->contact_particle, 0xFF, sizeof(f->contact_particle));
  std::memset(f->contact_fighter, 0xFF, sizeof(f->contact_fighter));
  return f;
}

inline void sim_place(Fighter* f, int32_t i, float x, float y, float prev_x, float prev_y) {
  BodyParticle& p = f->particles[i];
  p.x = x;
  p.y = y;
  p.prev_x = prev_x;
  p.prev_y = prev_y;
}

// One step of one fighter as its update runs it: the floor pass, then the physics.
inline void sim_step(Fighter* f) {
  body_update_floors(f);
  body_simulate(f);
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim_clear_world(); }
  void TearDown() override { sim_clear_world(); }
};
