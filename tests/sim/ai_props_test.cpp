// Computer opponents among the props, in whole steps: an opponent beside a pot kicks it open, one
// near a weapon pickup goes to fetch it, and the view stream never reaches the simulation.
#include <gtest/gtest.h>

#include <vector>

#include "ai_fixture.h"
#include "sim/ai.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "support/sim_reset.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/snapshot.h"

namespace {

constexpr int32_t A = 8;
constexpr int32_t B = 9;

// An opponent A at x 1000 and its enemy B far off at 2600.
void build_pair(uint32_t seed) {
  sim_reset_all_state();  // every module, the crowd's excitement included
  ai_clear_world(seed);
  ASSERT_EQ(ai_spawn_pointer(A), A);
  ASSERT_EQ(ai_spawn_pointer(B), B);
  const int32_t xs[2] = {1000, 2600};
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t slot = fighter_spawn(BODY_HUMANOID, xs[i], 670, A + i, 1.0f);
    ASSERT_EQ(slot, A + i);
    g_fighters[slot].team = 1 + i;
    g_fighters[slot].health = 1.0f;
    ai_duel_stats(g_fighters[slot]);
  }
}

int32_t spawn_prop(int32_t type, float x, float y, int32_t p0 = 0, int32_t p1 = 0) {
  return ent_spawn(type, x, y, 1.0f, ent_word_i(p0), ent_word_i(p1), 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
}

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

void step_world() { ai_step_two_seats(A, B); }

TEST(AiProps, AnOpponentBesideAPotKicksItOpen) {
  build_pair(1234);
  // Resting beside A's body, at the height of its neck.
  const int32_t pot = spawn_prop(ENT_POT, 1040.0f, 600.0f, 4);
  bool kicked = false;
  bool broken = false;
  for (int32_t step = 0; step < 4000 && !broken; ++step) {
    step_world();
    kicked = kicked || g_ai_controllers[A].action == AI_KICK_POT;
    if (g_entities[pot].type == ENT_POT && g_entities[pot].health <= 0.0f) {
      // Struck in this step's collisions: its own update next breaks it. Run that update here
      // so that no shard has fallen yet.
      ASSERT_TRUE(kicked) << "the pot broke before the opponent chose to kick it";
      const int32_t shards = count_type(ENT_POT_SHARD);
      g_in_sim_step = 1;
      g_ent_updating = pot;
      ent_update(g_entities[pot]);
      g_ent_updating = -1;
      g_in_sim_step = 0;
      EXPECT_EQ(count_type(ENT_POT_SHARD) - shards, 64);
      ASSERT_EQ(count_type(ENT_WEAPON_PICKUP), 1);
      for (const Entity& e : g_entities) {
        if (e.type == ENT_WEAPON_PICKUP) {
          EXPECT_EQ(ent_int(e.p0), 1) << "the bendy pole";
        }
      }
      broken = true;
    }
  }
  EXPECT_TRUE(kicked);
  EXPECT_TRUE(broken);
}

TEST(AiProps, AWeaponPickupWithin400IsFetched) {
  build_pair(1234);
  spawn_prop(ENT_WEAPON_PICKUP, 1250.0f, 500.0f, 2, 600);
  bool fetching = false;
  for (int32_t step = 0; step < 600 && !fetching; ++step) {
    step_world();
    fetching = g_ai_controllers[A].action == AI_FETCH_ITEM;
  }
  EXPECT_TRUE(fetching);
  // Nothing in reach: A never goes for an item.
  build_pair(1234);
  spawn_prop(ENT_WEAPON_PICKUP, 2000.0f, 500.0f, 2, 6000);
  for (int32_t step = 0; step < 600; ++step) {
    step_world();
    ASSERT_NE(g_ai_controllers[A].action, AI_FETCH_ITEM) << step;
  }
}

// Props and effects in a fight: every hash of the run is the same whichever view seed the
// drawing stream started from.
std::vector<uint32_t> props_fight_hashes(uint32_t view_seed) {
  build_pair(1234);
  g_view_seed = view_seed;
  g_in_sim_step = 1;  // as a spawner inside the step: the set-ups draw from the simulation stream
  spawn_prop(ENT_POT, 1040.0f, 600.0f, 8);
  spawn_prop(ENT_BOULDER, 1500.0f, 200.0f);
  spawn_prop(ENT_MUSHROOM, 1300.0f, 654.0f);
  for (int32_t k = 0; k < 4; ++k) spawn_prop(ENT_BUTTERFLY, 1100.0f + 100.0f * static_cast<float>(k), 300.0f);
  spawn_prop(ENT_SMOKE, 1200.0f, 400.0f);
  g_in_sim_step = 0;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  std::vector<uint32_t> hashes;
  for (int32_t step = 0; step < 400; ++step) {
    step_world();
    if (step % 20 == 19) hashes.push_back(world_state_hash(scratch.data()));
  }
  return hashes;
}

TEST(AiProps, TheViewSeedNeverReachesTheSimulation) {
  const std::vector<uint32_t> a = props_fight_hashes(1);
  const std::vector<uint32_t> b = props_fight_hashes(987654321u);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "hash " << i;
  EXPECT_NE(a.front(), a.back());
}

}  // namespace
