// The opponent's action routines, on bodies laid out by hand with the controller's flags set
// as the bookkeeping would leave them: walking, attacking, leaping, poses, throwing, swinging,
// fetching and the head cannon.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai_fixture.h"
#include "sim/character.h"

namespace {

constexpr int32_t ME = 8;

// Seat ME stands at x 1000 on team 1, with f and ai pointing into the global fighter and
// controller arrays. A test that calls reset () empties those arrays, so it must lay out the body
// and the controller again before using either pointer.
class AiRoutineTest : public AiTest {
 protected:
  Fighter* f = nullptr;
  AiController* ai = nullptr;
  void SetUp() override {
    AiTest::SetUp();
    f = &body(ME, 1, 1000.0f);
    ai = &controller(ME);
  }
  // The routines are called directly here, without the step bookkeeping of ai_think, so a test
  // states by hand whether the cursor is near its aim or has arrived. Tests that go through
  // ai_think set up the aim curves instead.
  void flags(bool near, bool arrived) {
    ai->aim_near = near ? 1 : 0;
    ai->aim_arrived = arrived ? 1 : 0;
  }
};

// ---------------------------------------------------------------- walking

TEST_F(AiRoutineTest, AWalkToANearTargetIsDoneWithoutAStep) {
  // The body stands at 1000, so 150 is left to go, under the limit of 200. The walk ends before it
  // picks a foot, which is why neither the button nor the aim may change.
  ai->target_x = 1150;
  ai->action = AI_WALK_TO;
  cursor_moving(*ai);
  const float aim_x = ai->aim_x;
  ai_think(*ai);
  EXPECT_EQ(ai->action, AI_IDLE);
  EXPECT_EQ(ai->left_button, 0);
  EXPECT_EQ(ai->aim_x, aim_x);
  ai->target_x = 1200;  // 200 away is not within
  EXPECT_FALSE(ai_walk_to(*ai));
}

TEST_F(AiRoutineTest, AStepTakesTheRearFootOneStridePastTheOther) {
  // The target lies to the right, so the left ankle at 380 is the rear foot, 1620 from the target
  // against 1500 for the right. Its step ends one stride past the right ankle: 500 + 128 = 628.
  place(*f, POINT_RIGHT_ANKLE, 500.0f, FLOOR_Y);
  place(*f, POINT_LEFT_ANKLE, 380.0f, FLOOR_Y);
  move_head(*f, 440.0f);
  ai->target_x = 2000;
  ai->action = AI_WALK_TO;

  // The cursor goes to the left ankle first, and the button only goes down on it.
  flags(false, false);
  EXPECT_FALSE(ai_walk_to(*ai));
  EXPECT_EQ(ai->left_button, 0);
  EXPECT_EQ(ai->aim_x, 380.0f);
  EXPECT_EQ(ai->aim_y, FLOOR_Y);
  // Near the ankle is enough to grab it. The same call presses the button and already sends the
  // aim on to the end of the step.
  flags(true, false);
  EXPECT_FALSE(ai_walk_to(*ai));
  EXPECT_EQ(ai->left_button, 1);
  EXPECT_EQ(ai->aim_x, 628.0f);
  EXPECT_EQ(ai->aim_y, FLOOR_Y);

  // Held, the foot is lifted by its distance over the divisor, then pressed into the ground.
  f->selected_limb = POINT_LEFT_ANKLE;
  struct Case {
    float ankle_x, aim_y;
  };
  // The lift is half the horizontal distance left to 628, measured up from the ground and not from
  // the ankle's own height of 600. At 380 that is 248 / 2 = 124, and at 563 it is 65 / 2 = 32.5.
  // At 564 just 64 is left, so the foot is pressed 8 into the ground instead. At 700 the foot has
  // overshot by 72, and the size of the distance counts: 36.
  for (const Case c : {Case{380.0f, FLOOR_Y - 124.0f}, Case{563.0f, FLOOR_Y - 32.5f}, Case{564.0f, FLOOR_Y + 8.0f},
                       Case{700.0f, FLOOR_Y - 36.0f}}) {
    place(*f, POINT_LEFT_ANKLE, c.ankle_x, 600.0f);
    flags(false, false);
    EXPECT_FALSE(ai_walk_to(*ai));
    EXPECT_EQ(ai->aim_y, c.aim_y) << c.ankle_x;
    EXPECT_EQ(ai->aim_x, 628.0f);
    EXPECT_EQ(ai->action, AI_WALK_TO);
  }
  // The end of a step shows in the action falling back to idle. The return value stays false, so a
  // caller can't read the end from it.
  flags(false, true);
  EXPECT_FALSE(ai_walk_to(*ai));
  EXPECT_EQ(ai->action, AI_IDLE);
}

TEST_F(AiRoutineTest, AFootIsLiftedOverAPlatformItSteps) {
  // The platform surface at 600 lies under both the foot and the aim, and the pelvis is above it.
  // The foot is 50 from its aim, inside the 64 where it is pressed down, so the aim is 600 + 8 and
  // not 8 below the floor.
  scene_add_platform(0, 1990, 500.0f, 600.0f, 800.0f, 600.0f);
  place(*f, POINT_PELVIS, 700.0f, 560.0f);
  f->selected_limb = POINT_RIGHT_ANKLE;
  place(*f, POINT_RIGHT_ANKLE, 700.0f, 600.0f);
  ai->target_x = 3000;
  ai->aim_x = 650.0f;
  EXPECT_FALSE(ai_walk_to(*ai));
  EXPECT_EQ(ai->aim_y, 608.0f);
}

TEST_F(AiRoutineTest, ALiftDivisorThatIsNoPositiveNumberCountsAsOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  f->selected_limb = POINT_LEFT_ANKLE;
  place(*f, POINT_LEFT_ANKLE, 380.0f, 600.0f);
  ai->target_x = 2000;
  ai->aim_x = 628.0f;
  // With a divisor of 1 the whole distance becomes the lift: 628 - 380 = 248. Dividing by zero or
  // nan would put a value that is not finite into the aim, and dividing by infinity would give no
  // lift at all.
  for (const float d : {0.0f, -2.0f, nan, inf}) {
    f->stats[STAT_LIFT_DIVISOR].f = d;
    ai_walk_to(*ai);
    EXPECT_EQ(ai->aim_y, FLOOR_Y - 248.0f) << d;
  }
  // Through the step, the cursor stays finite.
  f->stats[STAT_LIFT_DIVISOR].f = 0.0f;
  // The same zero divisor again, now through ai_think, where the aim feeds the cursor's curve. A
  // value that is not finite would stay in the curve from then on.
  ai->action = AI_WALK_TO;
  cursor_moving(*ai);
  for (int32_t i = 0; i < 20; ++i) ai_think(*ai);
  EXPECT_TRUE(std::isfinite(ai->aim_curve_y.value));
}

TEST_F(AiRoutineTest, EqualDistancesStepWithTheRightFoot) {
  // Both ankles are 100 from the target, so this is a tie. The right foot moves and the step is
  // measured from the left one at 1900. The head is moved far off so that the walk isn't already
  // done.
  place(*f, POINT_LEFT_ANKLE, 1900.0f, FLOOR_Y);
  place(*f, POINT_RIGHT_ANKLE, 2100.0f, FLOOR_Y);
  move_head(*f, 500.0f);
  ai->target_x = 2000;
  flags(true, false);
  ai_walk_to(*ai);
  EXPECT_EQ(ai->left_button, 1);
  EXPECT_EQ(ai->aim_x, 1900.0f - 128.0f);  // the target lies left of the right ankle
}

// ---------------------------------------------------------------- attack

TEST_F(AiRoutineTest, AnAttackEndsOutOfReachOrBehindTheBall) {
  struct Case {
    float dist;
    int32_t power;
    bool done;
  };
  // Without a power the attack goes on at 999 and ends at 1001. Flame still reaches at 1001, while
  // lightning gives up at 4001, so a power extends the reach but doesn't remove the limit.
  for (const Case c : {Case{999.0f, POWER_NONE, false}, Case{1001.0f, POWER_NONE, true},
                       Case{1001.0f, POWER_FLAME, false}, Case{4001.0f, POWER_LIGHTNING, true}}) {
    reset();
    f = &body(ME, 1, 1000.0f);
    ai = &controller(ME);
    body(0, 2, 1000.0f + c.dist);
    f->power = c.power;
    ai->attack_limb = POINT_RIGHT_WRIST;
    EXPECT_EQ(ai_attack(*ai), c.done) << c.dist << " " << c.power;
  }
  reset();
  f = &body(ME, 1, 1000.0f);
  ai = &controller(ME);
  body(0, 2, 1300.0f, 500.0f, BODY_SOCCER_BALL);  // team 1 plays toward smaller x: behind it
  ai->team_zero = 0;
  EXPECT_TRUE(ai_attack(*ai));
  // The positions and the fighter's team stay as they were. The team_zero flag alone decides the
  // direction of play, and with it the same spot is the right side of the ball.
  ai->team_zero = 1;
  EXPECT_FALSE(ai_attack(*ai));
}

TEST_F(AiRoutineTest, WhereAnAttackIsAimed) {
  struct Case {
    const char* what;
    int32_t type;
    int32_t target;
    float dist;
    int32_t team_zero;
    float x, y;  // expected, from the enemy's particles
  };
  // Enemy particle i sits at (1000 + 10 i + dist, 100 + 7 i), its head sprite at (1000 + dist, 300).
  const Case cases[] = {
      {"a humanoid's chest", BODY_HUMANOID, 2, 400.0f, 0, 1420.0f, 114.0f},
      {"a bag at its particle 7", BODY_PUNCH_BAG, 12, 400.0f, 0, 1470.0f, 149.0f},
      {"a nest has 8 particles", BODY_WASPS_NEST, 12, 400.0f, 0, 1440.0f, 128.0f},
      {"a short chain has 4", BODY_SHORT_CHAIN, 17, 400.0f, 0, 1410.0f, 107.0f},
      {"a near ball is struck from below", BODY_SOCCER_BALL, 3, 250.5f, 1, 1660.5f, 121.0f - 349.0f},
      {"a ball 600 or more away: level", BODY_RUGBY_BALL, 6, 700.0f, 1, 2110.0f, 142.0f},
      {"team 1 aims at its other side", BODY_SOCCER_BALL, 6, -700.0f, 0, 310.0f - 400.0f, 142.0f},
  };
  for (const Case& c : cases) {
    reset();
    f = &body(ME, c.team_zero ? 0 : 1, 1000.0f);
    ai = &controller(ME);
    Fighter& e = body(0, 2, 1000.0f + c.dist, 300.0f, c.type);
    // body () gives everything but a humanoid 8 particles. The bag and the short chain need their
    // own counts, because the wrap of the target depends on them.
    e.particle_count = c.type == BODY_HUMANOID ? 19 : (c.type == BODY_PUNCH_BAG ? 9 : (c.type == BODY_SHORT_CHAIN ? 4 : 8));
    for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
      // Every particle gets its own x and y, so an expected value tells which particle the aim was
      // taken from. The head sprite stays where body () put it and still sets the distance.
      place(e, i, 1000.0f + 10.0f * static_cast<float>(i) + c.dist, 100.0f + 7.0f * static_cast<float>(i));
    }
    ai->team_zero = static_cast<uint8_t>(c.team_zero);
    ai->attack_limb = POINT_LEFT_WRIST;
    ai->target_particle = c.target;
    ai->right_button = 1;  // the striking limb is being chosen
    EXPECT_FALSE(ai_attack(*ai)) << c.what;
    EXPECT_EQ(ai->aim_x, c.x) << c.what;
    EXPECT_EQ(ai->aim_y, c.y) << c.what;
  }
}

TEST_F(AiRoutineTest, AFlameLobIsAimedHighAndAwayFromTheBody) {
  struct Case {
    float aim_x, aim_y;  // the aim before the lob
    float target_y;
    float x, y;
  };
  // The enemy 1000 away on the same floor: 500 above the target, but at least 500 above the floor.
  const Case cases[] = {
      {1100.0f, 600.0f, 400.0f, 1600.0f, -100.0f},  // within 600: pushed out to the right
      {900.0f, 600.0f, 400.0f, 400.0f, -100.0f},    // and to the left
      {1000.0f, 500.0f, 800.0f, 1000.0f, 170.0f},   // straight above: x stays; the floor bound
      {2000.0f, 400.0f, 700.0f, 2000.0f, 170.0f},   // far enough already
  };
  for (const Case& c : cases) {
    reset();
    f = &body(ME, 1, 1000.0f);
    ai = &controller(ME);
    Fighter& e = body(0, 2, 2000.0f);
    place(e, POINT_CHEST, 2000.0f, c.target_y);
    place(*f, POINT_PELVIS, 1000.0f, 500.0f);
    place(e, POINT_PELVIS, 2000.0f, 500.0f);
    f->power = POWER_FLAME;
    // The striking limb is already held and the cursor has not arrived, so the call can place the
    // lob but can't release the strike.
    f->strike_limb = POINT_RIGHT_WRIST;
    ai->target_particle = POINT_CHEST;
    ai->aim_x = c.aim_x;
    ai->aim_y = c.aim_y;
    flags(false, false);
    EXPECT_FALSE(ai_attack(*ai));
    EXPECT_EQ(ai->lob_placed, 1);
    EXPECT_EQ(ai->aim_x, c.x) << c.aim_x;
    EXPECT_EQ(ai->aim_y, c.y) << c.aim_x;
    // Once per attack.
    ai->aim_y = 5.0f;
    ai_attack(*ai);
    EXPECT_EQ(ai->aim_y, 5.0f);
  }
}

TEST_F(AiRoutineTest, TheStrikeIsReleasedOnlyWhenEverythingIsReady) {
  struct Case {
    const char* what;
    bool arrived;
    int32_t limb;
    float chi;
    float alpha;
    bool line;
    bool done, chi_built;
  };
  // Each row after the first spoils one condition of the ready row. The limits are strict: an
  // alpha of 200 is not enough and 201 is, and a chi of 0.8 is not enough where 0.9 is.
  const Case cases[] = {
      {"ready", true, POINT_LEFT_ANKLE, 0.9f, 201.0f, true, true, true},
      {"cursor on its way", false, POINT_LEFT_ANKLE, 0.9f, 255.0f, true, false, false},
      {"chi too low", true, POINT_LEFT_ANKLE, 0.8f, 255.0f, true, false, true},
      {"line not charged", true, POINT_LEFT_ANKLE, 0.9f, 200.0f, true, false, true},
      {"no attack line", true, POINT_LEFT_ANKLE, 0.9f, 255.0f, false, false, true},
  };
  for (const Case& c : cases) {
    reset();
    f = &body(ME, 1, 1000.0f);
    ai = &controller(ME);
    body(0, 2, 1300.0f);
    f->strike_limb = c.limb;
    f->attack_line_ent = c.line ? sprite(ENT_ATTACK_LINE, 0.0f, 0.0f) : -1;
    if (c.line) g_entities[f->attack_line_ent].alpha = {c.alpha, c.alpha};
    Entity& p = pointer(ME, c.chi);
    ai->right_button = 1;
    flags(c.arrived, c.arrived);
    EXPECT_EQ(ai_attack(*ai), c.done) << c.what;
    EXPECT_EQ(ai->right_button, c.done ? 0 : 1) << c.what;
    // The pointer's p5 starts at zero and changes when the attack asks for chi. That happens as
    // soon as the cursor has arrived, even while the strike is held back, and not while the cursor
    // is still on its way.
    EXPECT_EQ(ent_float(p.p5) != 0.0f, c.chi_built) << c.what;
  }
}

// ---------------------------------------------------------------- leap and pose

TEST_F(AiRoutineTest, ALeapBuildsChiThenHoldsTheButtonForFourSteps) {
  // The chi is high enough from the start, so leap_ready is set in the very first step and the
  // rest of the run measures the cursor's travel and the press.
  pointer(ME, 0.9f);
  f->standing = 0;
  cursor_moving(*ai);
  ai->action = AI_LEAP;
  ai->leap_ready = 0;
  ai->aim_x = 2000.0f;
  ai->aim_y = -300.0f;
  int32_t held = 0, arrived_at = -1, pressed_at = -1, ended_at = -1;
  // The limit of 60 stops a leap that never ends; ended_at then stays -1 and the checks below
  // fail.
  for (int32_t step = 0; step < 60 && ended_at < 0; ++step) {
    ai_think(*ai);
    if (step == 0) {
      EXPECT_EQ(ai->leap_ready, 1);
    }
    if (ai->aim_arrived && arrived_at < 0) arrived_at = step;
    if (ai->left_button && pressed_at < 0) pressed_at = step;
    if (ai->left_button) ++held;
    if (ai->action == AI_IDLE) ended_at = step;
  }
  // Arrival after step 1 shows that the cursor really had to travel, so the press in the same step
  // is a reaction to the arrival.
  ASSERT_GT(arrived_at, 1);
  EXPECT_EQ(pressed_at, arrived_at);
  // The press step counts as the first of the four. The action turns idle in the fourth with the
  // button still down, which is why held is 4 and not 3.
  EXPECT_EQ(ended_at, pressed_at + 3);
  EXPECT_EQ(held, 4);
}

TEST_F(AiRoutineTest, ALeapGivesUpAfter300Steps) {
  ai->leap_ready = 0;  // the chi never builds: no pointer level
  // The limit is strict: step 300 still waits and step 301 gives up.
  ai->action_ticks = 300;
  EXPECT_FALSE(ai_leap(*ai));
  ai->action_ticks = 301;
  EXPECT_TRUE(ai_leap(*ai));
}

TEST_F(AiRoutineTest, APoseRunsItsThreeStages) {
  const Pose& row = g_poses[4];
  const BodyParticle& chest = f->particles[POINT_CHEST];
  // The pose row holds offsets, not positions. Both wrists are placed relative to the chest, and
  // the left ankle relative to the right one, so a pose moves along with the body.
  const float sx = chest.x + static_cast<float>(row.left_wrist_x);
  const float sy = chest.y + static_cast<float>(row.left_wrist_y);
  ai->stage = 0;

  // Stage 0: the cursor to the left wrist, then the wrist to its spot.
  flags(false, false);
  EXPECT_FALSE(ai_take_pose(*ai, 4));
  EXPECT_EQ(ai->aim_x, f->particles[POINT_LEFT_WRIST].x);
  flags(true, false);
  EXPECT_FALSE(ai_take_pose(*ai, 4));
  EXPECT_EQ(ai->left_button, 1);
  EXPECT_EQ(ai->aim_x, sx);
  EXPECT_EQ(ai->aim_y, sy);

  // Within 16 of it: a 16-step wait (the countdown falls at the start of every step).
  f->selected_limb = POINT_LEFT_WRIST;
  // 15 off on both axes is about 21 in a straight line, yet it counts as within 16: each axis is
  // tested by itself.
  place(*f, POINT_LEFT_WRIST, sx + 15.0f, sy - 15.0f);
  int32_t waited = 0;
  while (ai->stage == 0 && waited < 40) {
    // Called directly, the routine has no one to count its wait down, so the loop does it before
    // each call as a step would. The call that starts the wait and the one that moves to stage 1
    // are both among the 16.
    ai->wait_ticks = ai->wait_ticks > 0 ? ai->wait_ticks - 1 : 0;
    EXPECT_FALSE(ai_take_pose(*ai, 4));
    ++waited;
  }
  EXPECT_EQ(waited, 16);
  EXPECT_EQ(ai->stage, 1);
  EXPECT_EQ(ai->left_button, 0);

  // Stage 1, the right wrist already resting at its spot: on at once.
  place(*f, POINT_RIGHT_WRIST, chest.x + static_cast<float>(row.right_wrist_x), chest.y + static_cast<float>(row.right_wrist_y));
  // The hold count marks the wrist as resting. Together with its position this skips both the grab
  // and the wait, so one call is enough.
  f->hold_ticks_right = 100;
  EXPECT_FALSE(ai_take_pose(*ai, 4));
  EXPECT_EQ(ai->stage, 2);

  // Stage 2: the left ankle beside the right one; done when the cursor is there.
  f->selected_limb = LIMB_NONE;
  flags(true, false);
  EXPECT_FALSE(ai_take_pose(*ai, 4));
  const BodyParticle& ra = f->particles[POINT_RIGHT_ANKLE];
  EXPECT_EQ(ai->aim_x, ra.x + static_cast<float>(row.left_ankle_x));
  EXPECT_EQ(ai->aim_y, ra.y + static_cast<float>(row.left_ankle_y));
  // With the ankle held and the cursor arrived, the pose is finished: the button comes up and the
  // stage is marked done, so a further call would end at once.
  f->selected_limb = POINT_LEFT_ANKLE;
  flags(true, true);
  EXPECT_TRUE(ai_take_pose(*ai, 4));
  EXPECT_EQ(ai->stage, AI_STAGE_DONE);
  EXPECT_EQ(ai->left_button, 0);
}

TEST_F(AiRoutineTest, AWristAlreadyRestingAtItsSpotDoesNotStallStageZero) {
  const Pose& row = g_poses[0];
  const BodyParticle& chest = f->particles[POINT_CHEST];
  place(*f, POINT_LEFT_WRIST, chest.x + static_cast<float>(row.left_wrist_x), chest.y + static_cast<float>(row.left_wrist_y));
  f->hold_ticks_left = 50;
  ai->stage = 0;
  // The button is down beforehand, so the check below shows that skipping the wrist also lets go
  // of it.
  ai->left_button = 1;
  EXPECT_FALSE(ai_take_pose(*ai, 0));
  EXPECT_EQ(ai->stage, 1);
  EXPECT_EQ(ai->left_button, 0);
}

TEST_F(AiRoutineTest, APoseEndsAtItsLimits) {
  struct Case {
    int32_t stage, action_ticks, left_ticks;
    bool done;
  };
  // Both limits are strict: 1000 action steps with 800 left ticks go on, while 1001 or 801 ends
  // the pose, each by itself. A finished stage ends it with both counters at zero.
  for (const Case c : {Case{0, 1000, 800, false}, Case{0, 1001, 0, true}, Case{1, 0, 801, true},
                       Case{AI_STAGE_DONE, 0, 0, true}}) {
    ai->stage = c.stage;
    ai->action_ticks = c.action_ticks;
    ai->left_ticks = c.left_ticks;
    EXPECT_EQ(ai_take_pose(*ai, 5), c.done) << c.stage << " " << c.action_ticks << " " << c.left_ticks;
  }
}

// ---------------------------------------------------------------- throwing

TEST_F(AiRoutineTest, TheThrowerWindsUpAwayFromItsEnemyAndLetsGoHalfway) {
  f->held_ent = sprite(ENT_ROCK, 900.0f, 450.0f);
  // The pelvis floor of 650 and the body x of 1003 differ from the usual values, so the results
  // show what the aim is measured from. The wind-up goes 300 away from the enemy and 100 up: 1303,
  // 550. The throw goes 400 toward it and 400 up: 603, 250.
  f->particles[POINT_PELVIS].floor_y = 650.0f;
  f->body_x = 1003;
  body(0, 2, 300.0f);  // to the left, 700 away
  ai->throw_started = 0;
  ai->aim_time = 0.4f;
  flags(false, false);
  EXPECT_FALSE(ai_throw_held_object(*ai));
  EXPECT_EQ(ai->aim_x, 1303.0f);
  EXPECT_EQ(ai->aim_y, 550.0f);
  EXPECT_EQ(ai->throw_started, 0);
  flags(false, true);
  EXPECT_FALSE(ai_throw_held_object(*ai));
  EXPECT_EQ(ai->throw_started, 1);
  EXPECT_EQ(ai->aim_x, 603.0f);
  EXPECT_EQ(ai->aim_y, 250.0f);

  // The swing over: let go once the x curve is past half its time.
  util_curve_move_to(&ai->aim_curve_x, 603.0f, 0.4f);
  ai->left_button = 1;
  flags(false, false);
  ai->aim_curve_x.elapsed = 0.2f;
  EXPECT_FALSE(ai_throw_held_object(*ai));
  EXPECT_EQ(ai->left_button, 1);
  ai->aim_curve_x.elapsed = 0.22f;
  EXPECT_TRUE(ai_throw_held_object(*ai));
  EXPECT_EQ(ai->left_button, 0);

  // With nothing held there is nothing to throw, so the routine is done at once instead of winding
  // up.
  f->held_ent = 0;
  EXPECT_TRUE(ai_throw_held_object(*ai));
}

TEST_F(AiRoutineTest, WithNoHumanoidBeyond500TheThrowGoesStraightUp) {
  struct Case {
    const char* what;
    float x;
    int32_t type;
  };
  // None of the three gives a target: a humanoid must be more than 500 away, and a bag doesn't
  // count at any distance. Both aims then keep the body's x, first 50 and then 450 above the
  // floor.
  for (const Case& c : {Case{"nobody", -1.0f, BODY_NONE}, Case{"a humanoid 400 away", 1400.0f, BODY_HUMANOID},
                        Case{"a bag 700 away", 1700.0f, BODY_PUNCH_BAG}}) {
    reset();
    f = &body(ME, 1, 1000.0f);
    ai = &controller(ME);
    if (c.type != BODY_NONE) body(0, 2, c.x, 300.0f, c.type);
    f->held_ent = sprite(ENT_BOMB, 900.0f, 450.0f);
    flags(false, false);
    ai_throw_held_object(*ai);
    EXPECT_EQ(ai->aim_x, 1000.0f) << c.what;
    EXPECT_EQ(ai->aim_y, FLOOR_Y - 50.0f) << c.what;
    flags(false, true);
    ai_throw_held_object(*ai);
    EXPECT_EQ(ai->aim_x, 1000.0f) << c.what;
    EXPECT_EQ(ai->aim_y, FLOOR_Y - 450.0f) << c.what;
  }
}

// ---------------------------------------------------------------- swinging, fetching, the cannon

TEST_F(AiRoutineTest, ASwingDrawsOnceAStepAndTwiceMorePerSwingPoint) {
  f->weapon = WEAPON_NUNCHUKA;
  f->selected_limb = POINT_LEFT_WRIST;
  struct Case {
    bool arrived;
    float aim_x;
  };
  for (const Case c : {Case{false, 0.0f}, Case{true, 500.0f}, Case{true, 1500.0f}}) {
    // A first draw above 980 would end the swing, so the seed is chosen to stay at or below it.
    // The two draws after it are left free and worked out again below.
    ASSERT_TRUE(ai_seed_draws(1, [](int32_t, int32_t r) { return r % 1000 <= 980; }));
    const uint32_t before = g_sim_seed;
    flags(false, c.arrived);
    ai->aim_x = c.aim_x;
    ai->right_button = 1;
    EXPECT_FALSE(ai_swing_weapon(*ai));
    EXPECT_EQ(ai->right_button, 0);
    EXPECT_EQ(ai_draws_since(before), c.arrived ? 3 : 1);
    if (!c.arrived) continue;
    // Replays the stream from the same start: the first draw decided whether to go on, the next
    // two place the new aim, x before y.
    uint32_t s = before;
    util_rng_next(&s);
    const int32_t rx = util_rng_next(&s) % 500;
    const int32_t ry = util_rng_next(&s) % 400;
    // The aim changes sides on each arrival. From 500, left of the body, it goes to between 1050
    // and 1549; from 1500 it goes to between 450 and 949. It therefore stays at least 50 clear of
    // the body's x.
    const int32_t x = c.aim_x < 1000.0f ? 1000 + 50 + rx : 1000 - 550 + rx;
    EXPECT_EQ(ai->aim_x, static_cast<float>(x));
    EXPECT_EQ(ai->aim_y, f->particles[POINT_PELVIS].y - static_cast<float>(ry) + 50.0f);
  }
  // Done on a draw above 980, or when the weapon is gone (after the draw).
  ai_seed_next(981);
  EXPECT_TRUE(ai_swing_weapon(*ai));
  f->weapon = WEAPON_NONE;
  ai_seed_next(5);
  const uint32_t before = g_sim_seed;
  EXPECT_TRUE(ai_swing_weapon(*ai));
  // The draw is made even though the weapon is gone. The number of draws is part of the
  // simulation's state, so testing the weapon first would shift every later random result.
  EXPECT_EQ(ai_draws_since(before), 1);
}

TEST_F(AiRoutineTest, AFetchEndsAtOnceForAFarOrChangedItem) {
  struct Case {
    const char* what;
    float x;
    int32_t now_type;
    bool goes_on;
  };
  // The pelvis stands at (1000, 500).
  for (const Case& c : {Case{"399 away", 1399.0f, ENT_ROCK, true}, Case{"400 away", 1400.0f, ENT_ROCK, false},
                        Case{"became a shard", 1100.0f, ENT_ROCK_SHARD, false}}) {
    reset();
    f = &body(ME, 1, 1000.0f);
    ai = &controller(ME);
    const int32_t item = sprite(ENT_ROCK, c.x, 500.0f);
    // The slot keeps its number while its entity turns into something else. The type remembered in
    // item_type is what reveals the change.
    g_entities[item].type = c.now_type;
    ai->item_ent = item;
    ai->item_type = ENT_ROCK;
    ai->action = AI_FETCH_ITEM;
    flags(true, false);
    // False comes back whether the fetch goes on or is given up; the end shows in the action
    // turning idle.
    EXPECT_FALSE(ai_fetch_item(*ai)) << c.what;
    EXPECT_EQ(ai->action, c.goes_on ? AI_FETCH_ITEM : AI_IDLE) << c.what;
    if (c.goes_on) {
      EXPECT_EQ(ai->left_button, 1);
      EXPECT_EQ(ai->aim_x, c.x);
    }
  }
  // A slot out of the pool (a bad restore) ends it too.
  ai->item_ent = -1;
  ai->action = AI_FETCH_ITEM;
  EXPECT_FALSE(ai_fetch_item(*ai));
  EXPECT_EQ(ai->action, AI_IDLE);
}

TEST_F(AiRoutineTest, TheHeadCannonSearchesOnlyAfterALowDraw) {
  f->cannon_ent = sprite(ENT_HEAD_CANNON, 1000.0f, 280.0f);
  body(0, 2, 1300.0f);
  // The 7 is a marker. It survives a draw of 997, so no search was made, and becomes -1 after a
  // draw of 996, so one was.
  ai->ball = 7;  // every search clears it
  ai_seed_next(997);
  ai->right_button = 1;
  EXPECT_FALSE(ai_use_head_item(*ai));
  EXPECT_EQ(ai->ball, 7);
  EXPECT_EQ(ai->right_button, 0);

  ai_seed_next(996);
  f->strike_limb = POINT_HEAD;
  EXPECT_TRUE(ai_use_head_item(*ai));
  EXPECT_EQ(ai->ball, -1);
  EXPECT_EQ(ai->right_button, 1);
  EXPECT_EQ(ai->aim_x, g_fighters[0].particles[POINT_PELVIS].x);
  EXPECT_EQ(ai->aim_y, g_fighters[0].particles[POINT_PELVIS].y);

  // A draw of 3 lets the search run, and the missing cannon still turns the result to false and
  // lifts the button.
  f->cannon_ent = 0;  // tested last
  ai_seed_next(3);
  EXPECT_FALSE(ai_use_head_item(*ai));
  EXPECT_EQ(ai->right_button, 0);
}

// ---------------------------------------------------------------- flights, pots, butterflies

TEST_F(AiRoutineTest, AFlightToAPointPressesOnArrivalAndEndsThereOrWithoutPower) {
  f->mushroom = 10;
  ai->target_x = 2000;
  ai->target_y = -500;
  flags(false, false);
  ai->left_button = 1;
  EXPECT_FALSE(ai_fly_to_point(*ai));
  EXPECT_EQ(ai->aim_x, 2000.0f);
  EXPECT_EQ(ai->aim_y, -500.0f);
  EXPECT_EQ(ai->left_button, 0);
  flags(false, true);
  EXPECT_FALSE(ai_fly_to_point(*ai));
  EXPECT_EQ(ai->left_button, 1);
  // The head is 199 from the target on each axis, about 281 in a straight line, and that ends the
  // flight: the limit of 200 applies to each axis by itself.
  g_entities[f->head_ent].x = {1801.0f, 1801.0f};
  g_entities[f->head_ent].y = {-301.0f, -301.0f};
  EXPECT_TRUE(ai_fly_to_point(*ai));
  g_entities[f->head_ent].y = {-300.0f, -300.0f};  // 200 is not within
  EXPECT_FALSE(ai_fly_to_point(*ai));
  f->mushroom = 0;
  EXPECT_TRUE(ai_fly_to_point(*ai));
  EXPECT_EQ(ai->left_button, 0);
}

TEST_F(AiRoutineTest, AHeadFirstFlightStrikesOnTwoDrawsAndEndsWithoutPower) {
  Fighter& e = body(0, 2, 1500.0f, -400.0f);
  pointer(ME, 0.9f);
  f->mushroom = 50;
  f->selected_limb = POINT_HEAD;
  // The flight aims 200 above the enemy's head, and the cursor starts 100 to the side of that
  // point, near enough for a strike to be considered.
  const float ex = e.particles[POINT_HEAD].x;
  const float ey = e.particles[POINT_HEAD].y - 200.0f;
  controller(ME, ex + 100.0f, ey);  // the cursor near the point

  // Both draws pass: the button goes down and comes straight up again, a strike.
  ASSERT_TRUE(ai_seed_draws(2, [](int32_t, int32_t r) { return r % 1000 > 900; }));
  uint32_t before = g_sim_seed;
  EXPECT_FALSE(ai_fly_at_enemy(*ai));
  EXPECT_EQ(ai_draws_since(before), 2);
  EXPECT_EQ(ai->aim_x, ex);
  EXPECT_EQ(ai->aim_y, ey);
  // The button is up again by the end of the same call, so the chi on the pointer and the two
  // draws are the traces the strike leaves here.
  EXPECT_EQ(ai->right_button, 0);
  EXPECT_NE(ent_float(g_entities[ME].p5), 0.0f);

  // A low first draw: no button and no chi, one draw.
  ai->right_button = 0;
  // Clears the chi request left by the strike above, so that a nonzero value could come from this
  // call alone.
  g_entities[ME].p5 = 0;
  ASSERT_TRUE(ai_seed_draws(1, [](int32_t, int32_t r) { return r % 1000 <= 900; }));
  before = g_sim_seed;
  EXPECT_FALSE(ai_fly_at_enemy(*ai));
  EXPECT_EQ(ai_draws_since(before), 1);
  EXPECT_EQ(ai->right_button, 0);
  EXPECT_EQ(ent_float(g_entities[ME].p5), 0.0f);

  // No power left, or past 100 steps without the head held: done, buttons up.
  f->mushroom = 0;
  ai->left_button = ai->right_button = 1;
  EXPECT_TRUE(ai_fly_at_enemy(*ai));
  EXPECT_EQ(ai->left_button, 0);
  EXPECT_EQ(ai->right_button, 0);
  // The power is back, so what ends the flight now is the 101st step with a wrist held instead of
  // the head.
  f->mushroom = 50;
  f->selected_limb = POINT_LEFT_WRIST;
  ai->action_ticks = 101;
  EXPECT_TRUE(ai_fly_at_enemy(*ai));
}

TEST_F(AiRoutineTest, APotIsKickedWithTheLeftFoot) {
  const int32_t pot = sprite(ENT_POT, 1200.0f, 640.0f);
  ai->pot_ent = pot;
  pointer(ME, 0.9f);
  flags(true, false);
  EXPECT_FALSE(ai_kick_pot(*ai));
  EXPECT_EQ(ai->right_button, 1);
  EXPECT_EQ(ai->aim_x, 1200.0f);
  EXPECT_EQ(ai->aim_y, 640.0f);
  // The foot is held now, so the kick waits for the cursor to arrive and then lets go. There is no
  // attack line here, so unlike ai_attack the kick doesn't wait for one to charge.
  f->strike_limb = POINT_LEFT_ANKLE;
  flags(false, false);
  EXPECT_FALSE(ai_kick_pot(*ai));
  flags(false, true);
  EXPECT_TRUE(ai_kick_pot(*ai));
  EXPECT_EQ(ai->right_button, 0);
  g_entities[pot].x = {1000.0f + 901.0f, 1000.0f + 901.0f};
  g_entities[pot].y = {300.0f, 300.0f};
  EXPECT_TRUE(ai_kick_pot(*ai));  // out of reach of the head
}

TEST_F(AiRoutineTest, AButterflyIsChasedWithTheLeftWrist) {
  g_butterfly_count = 1;
  g_followed_entity = sprite(ENT_BUTTERFLY, 1100.0f, 420.0f);
  f->selected_limb = POINT_LEFT_WRIST;
  ai_seed_next(5);
  EXPECT_FALSE(ai_catch_butterfly(*ai));
  EXPECT_EQ(ai->aim_x, 1100.0f);
  EXPECT_EQ(ai->aim_y, 420.0f);
  // The butterfly is still in reach, so the tick count alone ends the chase. It is set back to
  // zero below so that the distance of 400 is then the reason.
  ai->left_ticks = 201;
  EXPECT_TRUE(ai_catch_butterfly(*ai));
  ai->left_ticks = 0;
  g_entities[g_followed_entity].x = {1400.0f, 1400.0f};  // 400 from the pelvis
  g_entities[g_followed_entity].y = {500.0f, 500.0f};
  EXPECT_TRUE(ai_catch_butterfly(*ai));
}

}  // namespace
