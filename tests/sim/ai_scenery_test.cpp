// Computer opponents in levels the scenery maps and spawners dress, in whole steps: on the wide
// map 0 an opponent far to the right still takes the butterfly pose, which at the default width
// it never does; in a party scene a pot the spawner drops lands and the opponent beside it kicks
// it open.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "sim/ai.h"
#include "sim/fighter.h"
#include "support/shipped_maps.h"
#include "support/sim_reset.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/settings.h"
#include "world/spawners.h"

namespace {

constexpr int32_t A = 8;
constexpr int32_t B = 9;

void spawn_opponent(int32_t slot, int32_t x, int32_t team) {
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, x, 670, slot, 1.0f), slot);
  g_fighters[slot].team = team;
  g_fighters[slot].health = 1.0f;
  ai_duel_stats(g_fighters[slot]);
}

// Opponent A at 4700 with three butterflies and no power, its enemy B near it at 4300.
void build_posers(int32_t map) {
  sim_reset_all_state();
  ai_clear_world(4321);
  ASSERT_TRUE(load_shipped_maps());
  ASSERT_EQ(ai_spawn_pointer(A), A);  // the opponents find their cursors by slot
  ASSERT_EQ(ai_spawn_pointer(B), B);
  if (map >= 0) world_spawn_scenery_map(map);
  spawn_opponent(A, 4700, 1);
  spawn_opponent(B, 4300, 2);
  g_fighters[A].butterflies = 3;
  g_fighters[A].power = POWER_NONE;
}

// The poses A chose within `steps` while it stood right of x 3100.
int32_t poses_on_the_right(int32_t steps) {
  int32_t n = 0;
  for (int32_t step = 0; step < steps; ++step) {
    const bool idle = g_ai_controllers[A].action == AI_IDLE;
    const int32_t x = g_fighters[A].body_x;
    ai_step_two_seats(A, B);
    if (!idle || g_ai_controllers[A].action != AI_BUTTERFLY_POSE) continue;
    if (x > 3100) ++n;
    g_fighters[A].butterflies = 3;  // the pose will spend them: every step a new chance
    g_fighters[A].power = POWER_NONE;
  }
  return n;
}

TEST(AiScenery, OnTheWideMapTheFarRightIsNoLongerTheEdge) {
  build_posers(0);
  ASSERT_EQ(g_level_width, 4900);
  EXPECT_GT(poses_on_the_right(3000), 0) << "100 < 4700 < 4800: the pose may be taken there";
  build_posers(-1);
  ASSERT_EQ(g_level_width, 3200);
  EXPECT_EQ(poses_on_the_right(3000), 0) << "past 3100: never";
  sim_reset_all_state();
}

TEST(AiScenery, APotTheSpawnerDropsLandsAndIsKickedOpen) {
  sim_reset_all_state();
  ai_clear_world(2024);
  g_mode_dojo = 1;
  g_pot_mushroom_settings = PotMushroomSettings{};
  g_pot_mushroom_settings.pot_frequency = 2;
  g_pot_mushroom_settings.pot_contents[3] = 1;  // the ball and chain only
  ASSERT_EQ(ai_spawn_pointer(A), A);
  ASSERT_EQ(ai_spawn_pointer(B), B);
  // The spawner's chance, once a step, until a pot falls.
  int32_t pot = -1;
  for (int32_t step = 0; step < 2000 && pot < 0; ++step) {
    g_in_sim_step = 1;
    ent_spawn_pot_maybe();
    g_in_sim_step = 0;
    for (const Entity& e : g_entities) {
      if (e.type == ENT_POT) pot = e.slot;
    }
  }
  ASSERT_GE(pot, 0) << "frequency 2 drops a pot within 2000 steps";
  EXPECT_EQ(ent_int(g_entities[pot].p0), 4);
  // It falls and lands (the entity passes alone: nobody is there yet).
  bool landed = false;
  for (int32_t step = 0; step < 2000 && !landed; ++step) {
    ai_step_two_seats(A, B);
    ASSERT_EQ(g_entities[pot].type, ENT_POT);
    landed = g_entities[pot].ground_steps >= 1;
  }
  ASSERT_TRUE(landed);
  // Opponent A comes to stand beside it; B far off.
  const int32_t x = static_cast<int32_t>(g_entities[pot].x.cur);
  spawn_opponent(A, x < 1600 ? x + 40 : x - 40, 1);
  spawn_opponent(B, x < 1600 ? 3100 : 100, 2);
  bool kicked = false, broken = false;
  for (int32_t step = 0; step < 6000 && !broken; ++step) {
    ai_step_two_seats(A, B);
    if (g_entities[pot].type != ENT_POT) break;
    kicked = kicked || g_ai_controllers[A].action == AI_KICK_POT;
    broken = g_entities[pot].health <= 0.0f;
  }
  EXPECT_TRUE(kicked);
  EXPECT_TRUE(broken);
  g_mode_dojo = 0;
  sim_reset_all_state();
}

}  // namespace
