// The main road through the real app_step: the fighter stands, is pulled along and walks,
// lifts itself toward a raised cursor and lands on its feet, and the whole run replays bit for
// bit: twice from scratch, and from a copy of the state taken halfway.
#include <gtest/gtest.h>

#include <vector>

#include "scenario.h"

namespace {

// The final hash of the script at -O2 (the -O0 build must print the same; see extra.cmake).
constexpr uint32_t GOLDEN_HASH = 0xd8e19119u;
// The script has 562 steps, so this is 562 / 50 + 2 = 13. scenario_continue fills slots 1 to 11,
// the last hash going to 562 / 50 = 11; slots 0 and 12 stay zero.
constexpr int32_t HASH_SLOTS = SCENARIO_STEPS / 50 + 2;

struct ScriptRun {
  std::vector<ScenarioRecord> records = std::vector<ScenarioRecord>(SCENARIO_STEPS);
  uint32_t hashes[HASH_SLOTS] = {};
  uint32_t final_hash = 0;
};

// Runs the script once, on the first call, and hands every caller the same records. The run leaves
// the simulation globals wherever the script ended, so a test that needs live state has to build
// its own.
const ScriptRun& script() {
  static ScriptRun* run = [] {
    ScriptRun* r = new ScriptRun;
    r->final_hash = scenario_run(r->records.data(), r->hashes);
    return r;
  }();
  return *run;
}

// The phases follow each other without gaps, so the first step of one is also the end of the one
// before: PHASE_DRAG gives 101 and PHASE_LET_GO 301.
int32_t first_step(int32_t phase) {
  for (int32_t i = 0; i < SCENARIO_STEPS; ++i) {
    if (scenario_phase(i) == phase) return i;
  }
  return -1;
}

// World y grows downward, so head_y < pelvis_y means the head is above the pelvis. The ankles are
// compared exactly with 670, the height at which scenario_build spawns the fighter.
bool stands(const ScenarioRecord& r) {
  return r.left_y == 670.0f && r.right_y == 670.0f && r.planted == 2 && r.standing == 1 &&
         r.head_y < r.pelvis_y && r.pelvis_y < 670.0f;
}

::testing::AssertionResult stands_within(const ScriptRun& run, int32_t from, int32_t steps) {
  for (int32_t i = from; i < from + steps && i < SCENARIO_STEPS; ++i) {
    if (stands(run.records[i])) return ::testing::AssertionSuccess() << "at step " << i;
  }
  // Needs from + steps to stay within SCENARIO_STEPS: the landing test reaches 462 + 100 - 1 =
  // 561, the last record.
  const ScenarioRecord& r = run.records[from + steps - 1];
  return ::testing::AssertionFailure() << "not standing within " << steps << " steps of " << from
                                       << ": ankles " << r.left_y << ", " << r.right_y << " planted "
                                       << r.planted << " standing " << r.standing << " head " << r.head_y
                                       << " pelvis " << r.pelvis_y;
}

TEST(Scenario, StandsOnBothFeet) {
  const ScenarioRecord& r = script().records[first_step(PHASE_TO_HEAD) - 1];
  EXPECT_EQ(r.left_y, 670.0f);
  EXPECT_EQ(r.right_y, 670.0f);
  EXPECT_EQ(r.planted, 2);
  EXPECT_EQ(r.standing, 1);
  EXPECT_LT(r.head_y, r.pelvis_y);
  EXPECT_LT(r.pelvis_y, 670.0f);
}

TEST(Scenario, PulledByTheHeadItWalksInSteps) {
  const ScriptRun& run = script();
  const int32_t from = first_step(PHASE_DRAG);
  const int32_t to = first_step(PHASE_LET_GO);
  bool left_lifted = false, right_lifted = false, left_replanted = false, right_replanted = false;
  for (int32_t i = from; i < to; ++i) {
    const ScenarioRecord& r = run.records[i];
    ASSERT_EQ(r.selected, POINT_HEAD) << "step " << i;
    ASSERT_LT(r.head_y, r.pelvis_y) << "step " << i;
    ASSERT_LT(r.pelvis_y, 670.0f) << "step " << i;
    // The lifted flags latch first and the replanted ones depend on them, so a foot that never
    // left the floor does not count as replanted.
    left_lifted = left_lifted || !r.left_pinned;
    right_lifted = right_lifted || !r.right_pinned;
    left_replanted = left_replanted || (left_lifted && r.left_pinned && r.left_y == 670.0f);
    right_replanted = right_replanted || (right_lifted && r.right_pinned && r.right_y == 670.0f);
  }
  EXPECT_TRUE(left_replanted && right_replanted);
  // Measured from step 100, the last before the button goes down, to step 300, the last with it
  // held.
  const int32_t gained = run.records[to - 1].body_x - run.records[from - 1].body_x;
  EXPECT_GE(gained, 600) << "body_x " << run.records[from - 1].body_x << " -> " << run.records[to - 1].body_x;
  EXPECT_TRUE(stands_within(run, to, 100));
}

TEST(Scenario, LiftsItselfByTheWristAndLands) {
  const ScriptRun& run = script();
  const int32_t from = first_step(PHASE_LIFT);
  const int32_t to = first_step(PHASE_LAND);
  const float standing_pelvis = run.records[from - 1].pelvis_y;
  int32_t airborne_at = -1;
  float highest = standing_pelvis;
  for (int32_t i = from; i < to; ++i) {
    const ScenarioRecord& r = run.records[i];
    ASSERT_EQ(r.selected, POINT_RIGHT_WRIST) << "step " << i;
    if (airborne_at < 0 && r.planted == 0) airborne_at = i;
    if (r.pelvis_y < highest) highest = r.pelvis_y;
    // From the step after take-off the lift must fall by exactly one a step; once it has reached 0
    // there is nothing left to compare.
    if (airborne_at >= 0 && i > airborne_at && run.records[i - 1].lift > 0) {
      EXPECT_EQ(r.lift, run.records[i - 1].lift - 1) << "step " << i;
    }
  }
  ASSERT_GE(airborne_at, 0);
  EXPECT_LE(airborne_at - from, 30);
  EXPECT_EQ(run.records[to - 1].lift, 0);
  EXPECT_GE(standing_pelvis - highest, 150.0f) << "standing " << standing_pelvis << " highest " << highest;
  EXPECT_TRUE(stands_within(run, to, 100));
}

TEST(Scenario, ReplaysBitForBit) {
  const ScriptRun& first = script();
  ScriptRun second;
  // The hashes in between narrow down where two runs part: a first mismatch in slot 4 means steps
  // 151 to 200.
  second.final_hash = scenario_run(nullptr, second.hashes);
  for (int32_t i = 0; i < HASH_SLOTS; ++i) EXPECT_EQ(second.hashes[i], first.hashes[i]) << "hash " << i;
  EXPECT_EQ(second.final_hash, first.final_hash);
  EXPECT_EQ(first.final_hash, GOLDEN_HASH) << std::hex << "final hash " << first.final_hash;
  EXPECT_TRUE(ent_pool_consistent()) << "a free slot was written into";
}

TEST(Scenario, RestoredHalfwayContinuesAlike) {
  const ScriptRun& straight = script();
  static ScenarioSnapshot saved;
  // Saves after 150 steps, yet still runs to the end of the script.
  scenario_run(nullptr, nullptr, 150, &saved);
  // Something else runs in between: another fresh build stepped a while.
  scenario_build();
  for (int32_t i = 0; i < 30; ++i) scenario_step(3, -2, i % 2 == 0);
  scenario_restore(&saved);
  uint32_t hashes[HASH_SLOTS] = {};
  const uint32_t final_hash = scenario_continue(150, nullptr, hashes);
  // Slot 3 belongs to step 150 itself and is not written by the continued run, so the comparison
  // starts at slot 4, the hash after 200 steps.
  for (int32_t i = 150 / 50 + 1; i < HASH_SLOTS; ++i) EXPECT_EQ(hashes[i], straight.hashes[i]) << "hash " << i;
  EXPECT_EQ(final_hash, straight.final_hash);
}

}  // namespace
