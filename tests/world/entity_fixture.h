// A fresh world for entity tests: every simulation module at its start through its own reset,
// the program's hooks, a camera at the origin at zoom 1, play under way, and a recording
// world-sprite sink.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/sim_link.h"
#include "render/world_sprite.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "support/sim_reset.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/view.h"

// One recorded world-sprite call.
struct SpriteCall {
  float x, y, depth, width, height, scale, angle;
  int32_t red, green, blue, alpha, slot;
  bool mirror_u, mirror_v;
  float u0, v0, u1, v1;
  bool no_mip, wrap;
  float mip_bias;
  int32_t blend;
  bool flat;
};

inline std::vector<SpriteCall> g_sprite_calls;

inline bool record_sprite(float x, float y, float depth, float width, float height, float scale,
                          float angle, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                          int32_t slot, bool mirror_u, bool mirror_v, float u0, float v0, float u1,
                          float v1, bool no_mip, bool wrap, float mip_bias, int32_t blend,
                          bool flat) {
  g_sprite_calls.push_back({x, y, depth, width, height, scale, angle, red, green, blue, alpha, slot,
                            mirror_u, mirror_v, u0, v0, u1, v1, no_mip, wrap, mip_bias, blend, flat});
  return true;
}

inline void reset_world() {
  sim_reset_all_state();
  // The program's hooks, as they stand before main in every binary that links it.
  app_install_sim_hooks();
  // A camera at the origin with zoom 1 and no motion: a world point at (x, y) depth 1 lands on
  // screen at (x + 400, y + 300), which the drawing and pass tests read their expectations from.
  g_cam_x = {0.0f, 0.0f};
  g_cam_y = {0.0f, 0.0f};
  g_cam_zoom = {1.0f, 1.0f};
  // In play: the entities' updates and drawing run only in the playing state.
  g_game_state = STATE_PLAYING;
  g_world_sprite_sink = record_sprite;
  g_sprite_calls.clear();
}

inline int32_t spawn(int32_t type, float x = 0.0f, float y = 0.0f, float depth = 1.0f,
                     uint32_t p0 = 0, uint32_t p1 = 0, int32_t slot = -1) {
  return ent_spawn(type, x, y, depth, p0, p1, 0, 0, 0, 0, 0, ent_word_f(1.3f), slot);
}

// The live entities of one type, in slot order.
inline std::vector<const Entity*> of_type(int32_t type) {
  std::vector<const Entity*> out;
  for (const Entity& e : g_entities) {
    if (e.type == type) out.push_back(&e);
  }
  return out;
}

// True when the step raised `sample` on `channel`.
inline bool played(int32_t channel, int32_t sample) {
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& ev = g_sim_events.events[i];
    if (ev.type == SIM_EVENT_SOUND_PLAY && ev.channel == channel && ev.value == sample) return true;
  }
  return false;
}

// The draws taken from the simulation stream between two seeds (at most 1000).
inline int32_t draws_between(uint32_t from, uint32_t to) {
  for (int32_t n = 0; n < 1000; ++n) {
    if (from == to) return n;
    util_rng_next(&from);
  }
  return -1;
}

class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_world(); }
  void TearDown() override {
    reset_world();
    g_world_sprite_sink = nullptr;
  }
};

// Entity updates as the fixed step runs them: inside a step, the simulation stream seeded with
// `seed`, and `update` marking the slot it updates so that a full pool never recycles it.
template <uint32_t seed>
class InStepEntityTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    g_in_sim_step = 1;
    g_sim_seed = seed;
  }
  void TearDown() override {
    g_in_sim_step = 0;
    EntityTest::TearDown();
  }
  static void update(int32_t slot) {
    g_ent_updating = slot;
    ent_update(g_entities[slot]);
    g_ent_updating = -1;
  }
};
