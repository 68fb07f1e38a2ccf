// Athletics through the real app_step: a single-player event from the games menu's start, the
// player scripted as holding the left button with the cursor 600 px ahead of the fighter. Two
// runs agree step by step, and a snapshot restored mid-event goes on as the run never stopped.
#include <gtest/gtest.h>

#include <vector>

#include "modes/athletics.h"
#include "ninja_fixture.h"
#include "world/snapshot.h"
#include "world/world.h"

namespace {

constexpr int32_t STEPS = 900;

// One step of the script: the cursor led 600 px ahead of the fighter's head, the button held.
void athletics_script_step() {
  const Fighter& f = g_fighters[0];
  const Entity* head = ent_at(f.head_ent);
  const float hx = head ? head->x.cur : static_cast<float>(f.body_x);
  const float hy = head ? head->y.cur : 400.0f;
  int32_t dx = 0;
  int32_t dy = 0;
  scenario_aim(hx + 600.0f, hy, 40.0f, &dx, &dy);
  scenario_step(dx, dy, true);
}

struct EventRun {
  std::vector<uint32_t> hashes;
  std::vector<int32_t> phases;
};

void start(AthleticsEvent event) {
  ninja_fresh_world();
  athletics_start_game(event);
}

EventRun run_event(AthleticsEvent event, int32_t steps) {
  start(event);
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  EventRun r;
  for (int32_t n = 0; n < steps; ++n) {
    athletics_script_step();
    r.hashes.push_back(world_state_hash(scratch.data()));
    r.phases.push_back(g_athletics_phase);
  }
  return r;
}

TEST(AthleticsRun, TheSprintRunsFromTheCountdownAndTwoRunsAgree) {
  const EventRun a = run_event(EVENT_SPRINT, STEPS);
  const EventRun b = run_event(EVENT_SPRINT, STEPS);
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_NE(a.hashes.front(), a.hashes.back());
  // The script pulls the runner on from the first step: it crosses x 100 in the countdown's last
  // 50 steps, a false start, and the event starts again.
  size_t ended = 0;
  while (ended < a.phases.size() && a.phases[ended] != ATHLETICS_RESULT && a.phases[ended] != ATHLETICS_FOUL) ++ended;
  ASSERT_LT(ended, a.phases.size()) << "a result or a false start";
  size_t again = ended;
  while (again < a.phases.size() && a.phases[again] != ATHLETICS_READY) ++again;
  EXPECT_LT(again, a.phases.size()) << "the event starts again";
  EXPECT_EQ(g_mode_athletics, 1);
  EXPECT_EQ(g_athletics_competitors, 1);
}

TEST(AthleticsRun, ASnapshotRestoredMidEventGoesOnAsTheOneNeverInterrupted) {
  constexpr int32_t SAVE_AT = 400;
  start(EVENT_LONG_JUMP);
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  std::vector<uint8_t> saved(SNAPSHOT_BYTES);
  int32_t saved_length = 0;
  std::vector<uint32_t> expected;
  for (int32_t n = 0; n < 700; ++n) {
    athletics_script_step();
    expected.push_back(world_state_hash(scratch.data()));
    if (n + 1 == SAVE_AT) {
      ASSERT_NE(g_athletics_timer + g_athletics_phase, 0) << "saved mid-event";
      ASSERT_TRUE(world_serialize(saved.data(), &saved_length, false, false));
    }
  }
  start(EVENT_SPRINT);
  for (int32_t n = 0; n < 50; ++n) athletics_script_step();
  ASSERT_TRUE(world_serialize(saved.data(), &saved_length, true, false));
  EXPECT_EQ(world_state_hash(scratch.data()), expected[SAVE_AT - 1]);
  for (int32_t n = SAVE_AT; n < 700; ++n) {
    athletics_script_step();
    ASSERT_EQ(world_state_hash(scratch.data()), expected[static_cast<size_t>(n)]) << "step " << n + 1;
  }
}

}  // namespace
