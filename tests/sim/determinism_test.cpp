// The same inputs give the same bits: repeated runs, snapshot and restore, and a lying body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene.h"
#include "sim_fixture.h"

namespace {

uint32_t run_scene(int steps) {
  scene_build();
  for (int i = 0; i < steps; ++i) scene_step();
  return scene_hash();
}

using Determinism = SimTest;

// The scene's hash after 500 steps, as the solver gives it.
constexpr uint32_t GOLDEN_SCENE_HASH = 0x8bc4036au;

TEST_F(Determinism, SameSceneSameBits) {
  const uint32_t first = run_scene(500);
  // Pinned as well: two runs of one wrong solver would agree with each other.
  EXPECT_EQ(first, GOLDEN_SCENE_HASH) << std::hex << first;
  EXPECT_EQ(run_scene(500), first);
  // The hash sees the body state: a nudge of one particle gives other bits.
  scene_build();
  g_fighters[5].particles[POINT_HEAD].x += 0.001f;
  for (int i = 0; i < 500; ++i) scene_step();
  EXPECT_NE(scene_hash(), first);
}

TEST_F(Determinism, SnapshotAndRestoreContinueAlike) {
  static Fighter fighters[FIGHTER_COUNT];
  int32_t platforms[PLATFORM_WORDS];
  scene_build();
  for (int i = 0; i < 250; ++i) scene_step();
  std::memcpy(fighters, g_fighters, sizeof(fighters));
  std::memcpy(platforms, g_platforms, sizeof(platforms));
  for (int i = 0; i < 250; ++i) scene_step();
  const uint32_t straight = scene_hash();
  std::memset(g_fighters, 0xAB, sizeof(g_fighters));
  std::memset(g_platforms, 0, sizeof(g_platforms));
  std::memcpy(g_fighters, fighters, sizeof(fighters));
  std::memcpy(g_platforms, platforms, sizeof(platforms));
  for (int32_t s = 0; s < FIGHTER_COUNT; ++s) ASSERT_TRUE(fighter_check_record(&g_fighters[s]));
  for (int i = 0; i < 250; ++i) scene_step();
  EXPECT_EQ(scene_hash(), straight);
}

TEST_F(Determinism, DroppedBodiesLieLimpOnTheirGround) {
  run_scene(500);
  bool any_on_platform = false;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const Fighter& f = g_fighters[s];
    ASSERT_NE(f.body_type, BODY_NONE) << s;
    for (int32_t i = 0; i < f.particle_count; ++i) {
      const BodyParticle& p = f.particles[i];
      ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << s << " " << i;
      EXPECT_LE(p.y, FLOOR_Y) << s << " " << i;
      if (f.body_type != BODY_HUMANOID || i == POINT_SPARE_5) continue;
      // Lying: no particle is far above the ground it fell on.
      EXPECT_GT(p.y, 200.0f) << s << " " << i;
      EXPECT_LT(std::fabs(p.y - p.prev_y), 1.0f) << s << " " << i;
    }
    if (f.body_type == BODY_HUMANOID) {
      // Put back at the origin every step, then one step of gravity.
      EXPECT_EQ(f.particles[POINT_SPARE_5].x, 0.0f);
      EXPECT_EQ(f.particles[POINT_SPARE_5].y, 1.0f);
      any_on_platform = any_on_platform || f.floor_platform >= 0;
    }
  }
  EXPECT_TRUE(any_on_platform);
  // The bag's foot stands on the floor and the bag has buckled under its pinned top.
  const Fighter& bag = g_fighters[15];
  EXPECT_EQ(bag.body_type, BODY_PUNCH_BAG);
  EXPECT_EQ(bag.particles[0].y, 0.0f);
  EXPECT_EQ(bag.particles[0].x, 2899.0f);
  EXPECT_NEAR(bag.particles[8].y, FLOOR_Y, 0.1f);
  float bend = 0.0f;
  for (int32_t i = 1; i < 9; ++i) bend = std::fmax(bend, std::fabs(bag.particles[i].x - 2899.0f));
  EXPECT_GT(bend, 10.0f);
}

}  // namespace
