// A duel through the real app_step for computer-opponent tests: a local death match of seat 0
// against opponent 8, past its round introduction, with helpers that move bodies and lay items.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "party_fixture.h"
#include "sim/ai.h"
#include "sim/fighter.h"
#include "world/entity.h"
#include "world/scenery.h"

constexpr int32_t DUEL_AI = 8;  // the opponent's seat and fighter slot
constexpr int32_t DUEL_PLAYER = 0;

// Seat 0 against opponent 8, every step through app_step, started and run past the round's
// introduction; seat 0's mouse stands still.
inline void start_duel(uint32_t seed) {
  party_fresh_world();
  g_in_sim_step = 0;
  g_sim_seed = seed;
  ent_index_motion_scripts();
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 1);
  for (int32_t k = 0; k < 400 && (g_mode_init_pending || g_round_intro_timer > 0); ++k) scenario_step(0, 0, false);
  ASSERT_EQ(g_round_intro_timer, 0);
  ASSERT_EQ(g_fighters[DUEL_AI].body_type, BODY_HUMANOID);
  ASSERT_EQ(g_fighters[DUEL_PLAYER].body_type, BODY_HUMANOID);
  ASSERT_NE(g_fighters[DUEL_AI].team, g_fighters[DUEL_PLAYER].team);
}

// One step; seat 0's fighter never falls, so that the round, and the world with it, goes on.
inline void duel_step() {
  Fighter& player = g_fighters[DUEL_PLAYER];
  if (player.health < 0.5f) player.health = 1.0f;
  scenario_step(0, 0, false);
}

// Moves a whole body, its motion kept.
inline void duel_shift_body(Fighter& f, float dx, float dy) {
  for (BodyParticle& p : f.particles) {
    p.x += dx;
    p.prev_x += dx;
    p.y += dy;
    p.prev_y += dy;
  }
  f.body_x += static_cast<int32_t>(dx);
}

// A loose item of `type` on the floor beside the opponent's pelvis, fully grown when a mushroom.
inline int32_t duel_item_beside(int32_t type, float dx) {
  const Fighter& f = g_fighters[DUEL_AI];
  const float x = f.particles[POINT_PELVIS].x + dx;
  const int32_t s = ent_spawn(type, x, 640.0f, f.depth, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  EXPECT_GE(s, 0);
  if (s >= 0 && type == ENT_MUSHROOM) {
    // Grown, and standing on its line on the floor: not edible until lifted.
    Entity& m = g_entities[s];
    m.scale = {g_mushroom_size, g_mushroom_size};
    const float y = FLOOR_Y - g_mushroom_size * m.height.cur / 2.0f;
    m.y = {y, y};
  }
  return s;
}
