// The scripted fight replays bit for bit, and it really fights: strikes are thrown and land.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fight.h"

namespace {

// Plays the whole scripted fight through fight_run, then copies the global fighters, entities and
// seed into a heap-held result, because the next run rebuilds those same globals and would
// overwrite what the first one left.
struct FightEnd {
  Fighter fighters[FIGHTER_COUNT];
  Entity entities[MAX_ENTITIES];
  uint32_t seed;
  int32_t strikes;
};

std::unique_ptr<FightEnd> run_fight() {
  auto end = std::make_unique<FightEnd>();
  fight_run(&end->strikes);
  std::memcpy(end->fighters, g_fighters, sizeof g_fighters);
  std::memcpy(end->entities, g_entities, sizeof g_entities);
  end->seed = g_sim_seed;
  return end;
}

TEST(Fight, TwoRunsEndAlike) {
  const auto a = run_fight();
  const auto b = run_fight();
  // Raw bytes are compared, unused slots and padding included, so state that a rebuild fails to
  // reset shows up here as a difference between the runs.
  EXPECT_EQ(std::memcmp(a->fighters, b->fighters, sizeof a->fighters), 0);
  EXPECT_EQ(std::memcmp(a->entities, b->entities, sizeof a->entities), 0);
  EXPECT_EQ(a->seed, b->seed);
  EXPECT_GT(a->strikes, 0);
}

TEST(Fight, StrikesLand) {
  const auto end = run_fight();
  const Fighter& striker = end->fighters[0];
  const Fighter& victim = end->fighters[8];
  std::printf("strike steps %d, victim health %g, score %g\n", end->strikes, victim.health,
              util_curve_target(&striker.score_curve));
  EXPECT_LT(victim.health, 1.0f);
  EXPECT_GT(util_curve_target(&striker.score_curve), 0.0f);
}

}  // namespace
