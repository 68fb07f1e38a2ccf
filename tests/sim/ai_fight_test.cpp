// Two computer opponents alone in an empty level, driven only through their virtual cursors
// and buttons by the real cursor update, fighter update and entity passes: they close in and
// fight until one of them dies, and the whole run replays bit for bit from the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ai_fixture.h"
#include "sim/ai.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/party.h"
#include "world/soccer.h"

namespace {

constexpr int32_t STEPS = 3000;
constexpr int32_t A = 8;
constexpr int32_t B = 9;
// Seed 1234's fight: B falls at this step, and the run ends in this state (the speech labels
// following the heads in the step included).
constexpr int32_t B_DIES_AT = 2555;
constexpr uint32_t GOLDEN_FINAL_HASH = 0xc886ea3eu;

void build_duel(uint32_t seed) {
  ai_clear_world(seed);
  // The opponents' pointers come first, so that they take entity slots 8 and 9.
  for (int32_t seat : {A, B}) {
    ASSERT_EQ(ai_spawn_pointer(seat), seat);
  }
  const int32_t xs[2] = {1000, 2200};
  const int32_t teams[2] = {1, 2};
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t slot = fighter_spawn(BODY_HUMANOID, xs[i], 670, A + i, 1.0f);
    ASSERT_EQ(slot, A + i);
    Fighter& f = g_fighters[slot];
    f.team = teams[i];
    f.health = 1.0f;
    ai_duel_stats(f);
  }
}

void step_duel() { ai_step_two_seats(A, B); }

uint32_t duel_hash() {
  uint32_t h = util_hash(g_fighters, sizeof g_fighters, 0);
  h = util_hash(g_ai_controllers, sizeof g_ai_controllers, h);
  h = util_hash(g_player_inputs, sizeof g_player_inputs, h);
  h = util_hash(g_entities, sizeof g_entities, h);
  return util_hash(&g_sim_seed, sizeof g_sim_seed, h);
}

struct Duel {
  std::vector<uint32_t> hashes;
  float closest = 1.0e9f;
  bool released[2] = {false, false};  // and came up with a striking limb held: a strike
  bool struck[2] = {false, false};    // the fighter's strike went out
  bool hurt[2] = {false, false};      // health below 1.0
  bool landed[2] = {false, false};    // the other fighter lost health to this one's hit
  int32_t died_at[2] = {0, 0};        // the step after which health was 0 or less; 0 never
  bool scored[2] = {false, false};    // a score target above 0
  bool finite = true;
  bool moved[2] = {false, false};     // the body walked from its start
};

Duel run_duel(uint32_t seed) {
  Duel d;
  build_duel(seed);
  const int32_t start_x[2] = {g_fighters[A].body_x, g_fighters[B].body_x};
  for (int32_t step = 0; step < STEPS; ++step) {
    uint8_t right_before[2];
    int32_t limb_before[2];
    float health_before[2];
    for (int32_t i = 0; i < 2; ++i) {
      right_before[i] = g_ai_controllers[A + i].right_button;
      limb_before[i] = g_fighters[A + i].strike_limb;
      health_before[i] = g_fighters[A + i].health;
    }
    step_duel();
    d.hashes.push_back(duel_hash());
    const Fighter& fa = g_fighters[A];
    const Fighter& fb = g_fighters[B];
    const float dx = g_entities[fa.head_ent].x.cur - g_entities[fb.head_ent].x.cur;
    const float dy = g_entities[fa.head_ent].y.cur - g_entities[fb.head_ent].y.cur;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dist < d.closest) d.closest = dist;
    for (int32_t i = 0; i < 2; ++i) {
      const Fighter& f = g_fighters[A + i];
      const AiController& ai = g_ai_controllers[A + i];
      if (right_before[i] && !ai.right_button && limb_before[i] != LIMB_NONE) d.released[i] = true;
      if (f.striking) d.struck[i] = true;
      if (f.health < 1.0f) d.hurt[i] = true;
      const int32_t other = 1 - i;
      if (f.health < health_before[i] && f.last_attacker == A + other) d.landed[other] = true;
      if (d.died_at[i] == 0 && f.health <= 0.0f) d.died_at[i] = step + 1;
      if (f.score_curve.target > 0.0f) d.scored[i] = true;
      if (std::abs(f.body_x - start_x[i]) > 200) d.moved[i] = true;
      for (int32_t p = 0; p < f.particle_count; ++p) {
        if (!std::isfinite(f.particles[p].x) || !std::isfinite(f.particles[p].y)) d.finite = false;
      }
    }
  }
  return d;
}

const Duel& duel_1234() {
  static const Duel d = run_duel(1234);
  return d;
}

TEST(AiDuel, TheyCloseInStrikeAndScore) {
  const Duel& d = duel_1234();
  EXPECT_LT(d.closest, 500.0f);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(d.moved[i]) << i;
    EXPECT_TRUE(d.released[i]) << i;
    EXPECT_TRUE(d.struck[i]) << i;
  }
  EXPECT_TRUE(d.hurt[0] || d.hurt[1]);
  EXPECT_TRUE(d.scored[0] || d.scored[1]);
  EXPECT_TRUE(d.finite);
  EXPECT_TRUE(d.landed[0]) << "A never hit B";
  EXPECT_TRUE(d.landed[1]) << "B never hit A";
  EXPECT_EQ(d.died_at[1], B_DIES_AT);
  EXPECT_EQ(d.died_at[0], 0) << "A outlives the fight";
}

TEST(AiDuel, ReplaysBitForBitFromItsSeed) {
  const Duel& first = duel_1234();
  const Duel again = run_duel(1234);
  ASSERT_EQ(first.hashes.size(), again.hashes.size());
  for (size_t i = 0; i < first.hashes.size(); ++i) ASSERT_EQ(first.hashes[i], again.hashes[i]) << "step " << i;
  // Two runs of one wrong build agree as well: the seed's fight is pinned.
  EXPECT_EQ(first.hashes.back(), GOLDEN_FINAL_HASH) << std::hex << first.hashes.back();
  const Duel other = run_duel(99);
  EXPECT_NE(first.hashes.back(), other.hashes.back());
}

}  // namespace
