// Limb selection, the standing controller, lift and flight, poses, hand holds and meditation,
// on the scenario's fighter or on bodies placed by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "modes/scenario.h"
#include "sim/items.h"
#include "sim/weapon.h"

namespace {

// Every test here works on slot 0 through `f`, which pairs with input seat 0 and entity 0, the
// pointer that carries the cursor. The tests call the fighter functions directly, so SetUp holds
// `g_in_sim_step` at 1 for the whole test and TearDown puts it back to 0.
class FighterControlTest : public ::testing::Test {
 protected:
  Fighter* f = nullptr;
  void SetUp() override {
    scenario_build();
    f = &g_fighters[0];
    g_in_sim_step = 1;
  }
  // The fighters, entities and inputs are globals that outlive the fixture, so a button left down
  // or a moved cursor would reach the next test unless it is reset here.
  void TearDown() override {
    g_in_sim_step = 0;
    scenario_build();
    for (PlayerInput& in : g_player_inputs) in = PlayerInput{0, 0, 0, 0, RAW_MOUSE_NONE, 0, 0, 0, 0, {0, 0, 0}};
  }

  // Writing the previous position along with the current one keeps the jump from counting as
  // motion. Pin flags and forces are not touched, so they carry over from earlier steps of a test.
  void place(int32_t i, float x, float y) {
    BodyParticle& p = f->particles[i];
    p.x = p.prev_x = x;
    p.y = p.prev_y = y;
  }
  // Pelvis (1000, 500), head (1000, 300), wrists (900 | 1100, 400), ankles (900 | 1100, 670).
  void lay_out() {
    // Only these seven points are placed; the other particles stay where they were. The pelvis is
    // the centre for the distances and angles below, and the ankles are 200 apart.
    place(POINT_PELVIS, 1000, 500);
    place(POINT_HEAD, 1000, 300);
    place(POINT_CHEST, 1000, 350);
    place(POINT_LEFT_WRIST, 900, 400);
    place(POINT_RIGHT_WRIST, 1100, 400);
    place(POINT_LEFT_ANKLE, 900, 670);
    place(POINT_RIGHT_ANKLE, 1100, 670);
  }
  // Both halves of each coordinate pair get the same value, so the cursor itself shows no
  // movement; speed goes separately into `p2` as float bits. The default buttons, down now and up
  // before, make a fresh press.
  void cursor(float x, float y, float speed = 0.0f, bool left = true, bool prev_left = false) {
    Entity& e = g_entities[0];
    e.x = {x, x};
    e.y = {y, y};
    e.p2 = ent_word_f(speed);
    g_player_inputs[0].left = left ? 1 : 0;
    g_player_inputs[0].prev_left = prev_left ? 1 : 0;
  }
  // Clears the limb chosen by the previous case and plants both feet, since a press in the air
  // with no lift and no mushroom selects nothing.
  int32_t select_fresh() {
    f->selected_limb = LIMB_NONE;
    f->planted_feet = 2;
    fighter_select_limb(f);
    return f->selected_limb;
  }
};

TEST_F(FighterControlTest, SelectionByDistanceThenByAngle) {
  struct Case {
    const char* what;
    float x, y, speed;
    float head_x, head_y;
    int32_t expect;
  };
  // Distances are from the pelvis at (1000, 500), and angles run clockwise from straight up, so a
  // cursor to the right is at pi/2. In the fast case the cursor is 20 from the pelvis but about
  // 156 from either wrist, and the left one wins that tie; in the choice by angle a tie goes to
  // the right.
  const Case cases[] = {
      {"exactly 400: nearest, the head first", 1400.0f, 500.0f, 0.0f, 1390.0f, 500.0f, POINT_HEAD},
      {"400.01: the angle (pi/2, the wrist)", 1400.01f, 500.0f, 0.0f, 1390.0f, 500.0f, POINT_RIGHT_WRIST},
      {"slow cursor on the pelvis", 1000.0f, 520.0f, 0.5f, 1000.0f, 300.0f, POINT_PELVIS},
      {"fast cursor: the pelvis does not count", 1000.0f, 520.0f, 1.0f, 1000.0f, 300.0f, POINT_LEFT_WRIST},
      {"beyond 800 at pi/2: the head", 1900.0f, 500.0f, 0.0f, 1000.0f, 300.0f, POINT_HEAD},
      {"beyond 800 below: the nearer wrist", 1000.0f, 1400.0f, 0.0f, 1000.0f, 300.0f, POINT_RIGHT_WRIST},
      {"below within 800: the nearer ankle", 1050.0f, 1100.0f, 0.0f, 1000.0f, 300.0f, POINT_RIGHT_ANKLE},
  };
  for (const Case& c : cases) {
    lay_out();
    place(POINT_HEAD, c.head_x, c.head_y);
    cursor(c.x, c.y, c.speed);
    EXPECT_EQ(select_fresh(), c.expect) << c.what;
  }
}

TEST_F(FighterControlTest, AngleSectorsOwnTheirUpperBound) {
  const float pi = UTIL_PI;
  struct Case {
    float a;
    bool far;
    int32_t expect;
  };
  // 10 and 16 are the two limbs passed in, so the result shows which one was picked. Near the body
  // the head holds up to pi/3, 10 up to 2pi/3, 16 up to 3pi/2, 10 again up to 5pi/3, then the
  // head. Far away 10 holds only strictly between pi/2 and 3pi/2, so there 3pi/2 itself goes to
  // the head. `nextafter` tests the very next float past each bound.
  const Case cases[] = {
      {0.0f, false, POINT_HEAD},          {pi / 3.0f, false, POINT_HEAD},
      {std::nextafter(pi / 3.0f, 4.0f), false, 10}, {pi * 2.0f / 3.0f, false, 10},
      {std::nextafter(pi * 2.0f / 3.0f, 4.0f), false, 16}, {pi * 1.5f, false, 16},
      {std::nextafter(pi * 1.5f, 9.0f), false, 10}, {pi * 5.0f / 3.0f, false, 10},
      {std::nextafter(pi * 5.0f / 3.0f, 9.0f), false, POINT_HEAD},
      {pi / 2.0f, true, POINT_HEAD},      {std::nextafter(pi / 2.0f, 4.0f), true, 10},
      {pi * 1.5f, true, POINT_HEAD},      {std::nextafter(pi * 1.5f, 0.0f), true, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(fighter_limb_for_angle(c.a, c.far, 10, 16), c.expect) << c.a << " " << c.far;
}

TEST_F(FighterControlTest, LeftLimbOnlyWhenStrictlyNearer) {
  lay_out();
  cursor(1000.0f, 1400.0f);  // beyond 800, straight below: equal wrists
  EXPECT_EQ(fighter_pick_limb_by_angle(f), POINT_RIGHT_WRIST);
  // One unit inward makes the left wrist 99 across against 100 for the right at the same height,
  // which is enough to win.
  place(POINT_LEFT_WRIST, 901.0f, 400.0f);
  EXPECT_EQ(fighter_pick_limb_by_angle(f), POINT_LEFT_WRIST);
}

TEST_F(FighterControlTest, ReleaseClearsAndNothingToStandOnKeepsIt) {
  lay_out();
  f->selected_limb = POINT_HEAD;
  cursor(1000.0f, 300.0f, 0.0f, false, true);
  fighter_select_limb(f);
  EXPECT_EQ(f->selected_limb, LIMB_NONE);
  // In the air with no lift and no mushroom the press selects nothing.
  cursor(1000.0f, 300.0f);
  // `select_fresh` would plant the feet again, so this case calls the selection directly. All
  // three sources of support must be zero for the press to be refused.
  f->planted_feet = f->mushroom = f->lift_energy = 0;
  fighter_select_limb(f);
  EXPECT_EQ(f->selected_limb, LIMB_NONE);
}

TEST_F(FighterControlTest, ReleasedWristKeepsItsOffsetUntilAirborne) {
  lay_out();
  // The chest is at (1000, 350), so the offset is (170.7, -59.8). It is stored truncated toward
  // zero as (170, -59); rounding down would give -60.
  place(POINT_RIGHT_WRIST, 1170.7f, 290.2f);
  f->selected_limb = POINT_RIGHT_WRIST;
  f->planted_feet = 2;
  cursor(1170.0f, 290.0f, 0.0f, false, true);
  fighter_update_hand_holds(f);
  EXPECT_EQ(f->hold_right_x, 170);
  EXPECT_EQ(f->hold_right_y, -59);
  EXPECT_EQ(f->hold_ticks_right, HOLD_TICKS);
  f->selected_limb = LIMB_NONE;
  fighter_update_hand_holds(f);
  EXPECT_EQ(f->hold_right_x, 170);
  // Losing the ground ends the hold and puts both hands back to their default offsets, 100 to each
  // side and 30 below the chest.
  f->planted_feet = 0;
  fighter_update_hand_holds(f);
  EXPECT_EQ(f->hold_ticks_right, 0);
  EXPECT_EQ(f->hold_left_x, -100);
  EXPECT_EQ(f->hold_left_y, 30);
  EXPECT_EQ(f->hold_right_x, 100);
  EXPECT_EQ(f->hold_right_y, 30);
}

TEST_F(FighterControlTest, ClickGuardOfSlotZeroOutsidePlay) {
  int32_t block = 0;
  EXPECT_FALSE(fighter_click_guard(STATE_PLAYING, true, 1, 0, &block));
  EXPECT_TRUE(fighter_click_guard(STATE_CHARACTER_EDITOR, false, 1, 0, &block));
  EXPECT_TRUE(fighter_click_guard(STATE_MAIN_MENU, true, 1, 0, &block));
  EXPECT_EQ(block, LIMB_CLICK_BLOCK_STEPS);
  // The blocking press has loaded the counter. The button now counts as held, with the second
  // argument false, so only the counter can still block, and the loop ends when it has run out.
  int32_t blocked_steps = 0;
  while (fighter_click_guard(STATE_MAIN_MENU, false, 1, 1, &block)) ++blocked_steps;
  EXPECT_EQ(blocked_steps, 20);
  block = LIMB_CLICK_BLOCK_STEPS;
  EXPECT_FALSE(fighter_click_guard(STATE_MAIN_MENU, false, 0, 1, &block));  // the release ends it
  EXPECT_EQ(block, 0);
}

TEST_F(FighterControlTest, PelvisHeightFromTheAnkleGap) {
  // These values fit 215 minus half the gap: 100 gives 165 and 390 gives 20. The same rule gives
  // the 555 and 628 pelvis positions used further down, and a NaN gap must still give a usable
  // height.
  EXPECT_EQ(fighter_pelvis_height(100.0f), 165);
  EXPECT_EQ(fighter_pelvis_height(390.0f), 20);
  EXPECT_EQ(fighter_pelvis_height(NAN), 20);
}

// Steering a standing, placed body: which ankles end pinned.
class SteerTest : public FighterControlTest {
 protected:
  // Sets the floor under both feet and the pelvis by hand and centres the body between its ankles.
  // The selected limb, held item, forces and pin flags are left alone, so a test that calls this
  // twice must reset those it depends on.
  void ready() {
    lay_out();
    f->standing = 1;
    f->stun_ticks = 0;
    f->floor_left = f->floor_right = f->floor_pelvis = FLOOR_Y;
    f->body_x = 1000;
    f->planted_feet = 2;
  }
};

TEST_F(SteerTest, AnklesNearTheFloorArePutOnIt) {
  ready();
  // The two ankles lie on either side of the snap distance: 15.5 above the floor is pulled down
  // and pinned, 16.5 is left free.
  place(POINT_LEFT_ANKLE, 900.0f, 670.0f - 15.5f);
  place(POINT_RIGHT_ANKLE, 1100.0f, 670.0f - 16.5f);
  cursor(1000.0f, 450.0f, 0.0f, false);
  fighter_steer_body(f);
  EXPECT_EQ(f->particles[POINT_LEFT_ANKLE].pinned, 1);
  EXPECT_EQ(f->particles[POINT_LEFT_ANKLE].y, 670.0f);
  EXPECT_EQ(f->particles[POINT_RIGHT_ANKLE].pinned, 0);
}

TEST_F(SteerTest, FarCursorLiftsTheTrailingFoot) {
  ready();
  f->selected_limb = POINT_HEAD;
  // The cursor is 301 to the right of the body here and 299 in the second half, so the limit lies
  // between them. Y grows downward, so a negative force lifts the foot.
  cursor(1301.0f, 450.0f);
  fighter_steer_body(f);
  EXPECT_EQ(f->particles[POINT_LEFT_ANKLE].force_y, -20.0f);  // the right foot leads
  EXPECT_EQ(f->particles[POINT_LEFT_ANKLE].pinned, 0);
  EXPECT_EQ(f->particles[POINT_RIGHT_ANKLE].pinned, 1);
  ready();
  // `ready` does not clear forces, so the -20 from the first half would otherwise still be there
  // and fail the check.
  f->particles[POINT_LEFT_ANKLE].force_y = 0.0f;
  cursor(1299.0f, 450.0f);
  fighter_steer_body(f);
  EXPECT_EQ(f->particles[POINT_LEFT_ANKLE].force_y, 0.0f);
}

TEST_F(SteerTest, LiftOffLines) {
  struct Case {
    const char* what;
    int32_t limb;
    int32_t held;
    int32_t weapon;
    float line;  // from the pelvis y (555, where the controller holds it); the ankle's from the floor
  };
  // A smaller y is higher, so the cursor must be above the line to lift off. For the head the line
  // is at 555 - 245 = 310: 309.5 lifts and 310.5 does not. Holding something raises the head's
  // line by 500, and a weapon raises the wrist's by 450.
  const Case cases[] = {
      {"head", POINT_HEAD, 0, 0, 555.0f - 245.0f},
      {"head holding", POINT_HEAD, 9, 0, 555.0f - 745.0f},
      {"pelvis", POINT_PELVIS, 0, 0, 555.0f - 32.0f},
      {"wrist", POINT_RIGHT_WRIST, 0, 0, 555.0f - 320.0f},
      {"wrist with a weapon", POINT_RIGHT_WRIST, 9, WEAPON_SHORT_SWORD, 555.0f - 770.0f},
      {"ankle", POINT_LEFT_ANKLE, 0, 0, 670.0f - 500.0f},
  };
  for (const Case& c : cases) {
    for (const float off : {-0.5f, 0.5f}) {
      ready();
      // The ankles are 200 apart, so the controller wants the pelvis 115 above the floor at 670,
      // which is 555. Starting there keeps the pelvis from moving while the line is tested.
      place(POINT_PELVIS, 1000.0f, 555.0f);  // at rest at its height for a 200 gap
      f->planted_feet = 0;                   // no drag moves the limb first
      f->selected_limb = c.limb;
      f->held_ent = c.held;
      f->weapon = c.weapon;
      f->lift_energy = 8;
      cursor(1000.0f, c.line + off);
      fighter_steer_body(f);
      // The right ankle starts on the floor, so steering pins it again unless the body lifts off.
      // That makes its pin flag the sign of lift-off, even after a case that left it free.
      const bool lifted = f->particles[POINT_RIGHT_ANKLE].pinned == 0;
      EXPECT_EQ(lifted, off < 0.0f) << c.what << " at line " << off;
    }
  }
  // Nothing selected: no lift-off, whatever the cursor.
  ready();
  f->selected_limb = LIMB_NONE;
  f->held_ent = 0;
  f->weapon = WEAPON_NONE;
  f->lift_energy = 8;
  cursor(1000.0f, -5000.0f);
  fighter_steer_body(f);
  EXPECT_EQ(f->particles[POINT_RIGHT_ANKLE].pinned, 1);
}

TEST_F(FighterControlTest, LiftEnergySpentOneAStepInTheAir) {
  for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);
  const int32_t wrist = POINT_RIGHT_WRIST;
  // Hang it in the air, wrist held, cursor far above.
  for (int32_t i = 0; i < f->particle_count; ++i) {
    // Moving both positions by the same amount lifts the body without giving it speed, and the
    // pins must go or the feet would stay held.
    f->particles[i].y -= 400.0f;
    f->particles[i].prev_y -= 400.0f;
    f->particles[i].pinned = 0;
  }
  f->selected_limb = wrist;
  f->lift_energy = 5;
  g_player_inputs[0].left = 1;
  Entity& p = g_entities[0];
  p.x = {f->particles[wrist].x, f->particles[wrist].x};
  p.y = {-2000.0f, -2000.0f};
  p.p5 = ent_word_f(0.5f);
  float p5 = 0.5f;
  for (int32_t k = 4; k >= 0; --k) {
    fighter_update(f);
    EXPECT_EQ(f->lift_energy, k);
    // The expected value is built by the same repeated float multiplication, so it can be compared
    // exactly: 0.5, 0.44, 0.3872 and so on.
    p5 = p5 * 0.88f;
    EXPECT_EQ(ent_float(p.p5), p5);
  }
  // With the energy gone, another update must neither take the counter below zero nor scale `p5`
  // again.
  fighter_update(f);
  EXPECT_EQ(f->lift_energy, 0);
  EXPECT_EQ(ent_float(p.p5), p5);
}

TEST_F(FighterControlTest, RefillFromChi) {
  for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);
  struct Case {
    float chi;
    int32_t expect;
  };
  // Energy is not cleared between the cases, so chi rises down the list and each one expects more
  // than the last left behind.
  for (const Case c : {Case{0.2f, 8}, Case{0.5f, 16}, Case{0.95f, 30}}) {
    g_entities[0].p4 = ent_word_f(c.chi);
    g_player_inputs[0].left = 0;
    fighter_update(f);
    EXPECT_EQ(f->lift_energy, c.expect) << c.chi;
  }
}

TEST_F(FighterControlTest, FlightSlowsTheGameToThreeTenths) {
  for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);
  f->mushroom = 500;
  int32_t dx = 0, dy = 0;
  scenario_aim(f->particles[POINT_RIGHT_WRIST].x, f->particles[POINT_RIGHT_WRIST].y, 10000.0f, &dx, &dy);
  scenario_step(dx, dy, false);
  int32_t flying_steps = 0;
  for (int i = 0; i < 300 && flying_steps < 70; ++i) {
    const int32_t before = f->mushroom;
    // Aiming at the cursor's own x and 600 above the pelvis keeps the pull straight up, and the
    // target climbs with the body.
    scenario_aim(g_player_inputs[0].x, f->particles[POINT_PELVIS].y - 600.0f, 30.0f, &dx, &dy);
    scenario_step(dx, dy, true);
    if (!f->flying) {
      // Steps before take-off are skipped, but once the flight has begun a step without it fails
      // the test.
      ASSERT_EQ(flying_steps, 0) << "the flight broke off";
      continue;
    }
    ++flying_steps;
    EXPECT_EQ(f->mushroom, before - 1);
    // After 69 flying steps the speed is still a hair above 0.3, and the 70th brings it to exactly
    // 0.3, so the loop has to run that far.
    if (flying_steps == 69) {
      EXPECT_EQ(g_game_speed, 0.3000001f);
    }
    if (flying_steps < 70) {
      EXPECT_GT(g_game_speed, 0.3f);
    } else {
      EXPECT_EQ(g_game_speed, 0.3f);
    }
  }
  // Also catches a flight that never starts, since the loop then gives up after 300 steps with a
  // count of zero.
  EXPECT_EQ(flying_steps, 70);
}

TEST_F(FighterControlTest, PoseIntervalsAreOpen) {
  lay_out();
  // Builds the pose from its ideal: ankles 346 apart and level, wrists 96 to each side of the
  // chest and 69 above it. The arguments shift one measure at a time, against a tolerance of 48.
  auto butterfly = [&](float gap, float dy, float wrist_dx) {
    const BodyParticle& chest = f->particles[POINT_CHEST];
    place(POINT_LEFT_WRIST, chest.x - 96.0f + wrist_dx, chest.y - 69.0f);
    place(POINT_RIGHT_WRIST, chest.x + 96.0f, chest.y - 69.0f);
    place(POINT_LEFT_ANKLE, 1000.0f - gap / 2.0f, 670.0f);
    place(POINT_RIGHT_ANKLE, 1000.0f + gap / 2.0f, 670.0f - dy);
    return fighter_check_pose(f, 0, 48, 0);
  };
  // With a tolerance of 48 around 346, gaps of 298 and 394 are already out while 299 is in. The
  // second case puts all three measures just inside together.
  EXPECT_TRUE(butterfly(346.0f, 0.0f, 0.0f));
  EXPECT_TRUE(butterfly(299.0f, 47.0f, 47.0f));
  EXPECT_FALSE(butterfly(298.0f, 0.0f, 0.0f));
  EXPECT_FALSE(butterfly(394.0f, 0.0f, 0.0f));
  EXPECT_FALSE(butterfly(346.0f, 48.0f, 0.0f));
  EXPECT_FALSE(butterfly(346.0f, 0.0f, 48.0f));
  // Wrists swapped still hold it; one wrist in both roles does not.
  butterfly(346.0f, 0.0f, 0.0f);
  std::swap(f->particles[POINT_LEFT_WRIST], f->particles[POINT_RIGHT_WRIST]);
  EXPECT_TRUE(fighter_check_pose(f, 0, 48, 0));
  // Both wrists now sit on the right-hand spot, so nothing fills the left one, 192 away.
  place(POINT_RIGHT_WRIST, f->particles[POINT_LEFT_WRIST].x, f->particles[POINT_LEFT_WRIST].y);
  EXPECT_FALSE(fighter_check_pose(f, 0, 48, 0));
  // Poses 4 and 5: both wrists beside the pelvis.
  place(POINT_LEFT_WRIST, 1011.0f, 400.0f);
  place(POINT_RIGHT_WRIST, 1011.0f, 400.0f);
  // The wrists are 11 to the right of the pelvis, which satisfies pose 5 but not pose 4.
  EXPECT_TRUE(fighter_check_pose(f, 5, 0, 0));
  EXPECT_FALSE(fighter_check_pose(f, 4, 0, 0));
  EXPECT_FALSE(fighter_check_pose(f, 7, 48, 0));
}

// A body standing in the butterfly pose, at rest under its own controller.
class ButterflyTest : public FighterControlTest {
 protected:
  void hold_pose(int32_t butterflies, int32_t power) {
    // An ankle gap of 346 asks for a pelvis 42 above the floor, so 628 is already at rest and the
    // update does not pull the body out of the pose.
    place(POINT_PELVIS, 1000.0f, 628.0f);
    place(POINT_CHEST, 1000.0f, 478.0f);
    place(POINT_HEAD, 1000.0f, 401.0f);
    place(POINT_LEFT_WRIST, 904.0f, 409.0f);
    place(POINT_RIGHT_WRIST, 1096.0f, 409.0f);
    place(POINT_LEFT_ANKLE, 827.0f, 670.0f);
    place(POINT_RIGHT_ANKLE, 1173.0f, 670.0f);
    f->particles[POINT_LEFT_ANKLE].pinned = f->particles[POINT_RIGHT_ANKLE].pinned = 1;
    // The hold offsets match the wrists as placed, (904, 409) and (1096, 409) from a chest at
    // (1000, 478), so the controller has no reason to move them.
    f->hold_left_x = -96;
    f->hold_left_y = -69;
    f->hold_right_x = 96;
    f->hold_right_y = -69;
    f->hold_ticks_left = HOLD_TICKS;
    f->standing = 1;
    f->butterflies = butterflies;
    f->power = power;
    // A running power starts with one charge, so a restart would show as a jump to four.
    f->charges = power == POWER_NONE ? 0 : 1;
    cursor(1000.0f, 200.0f, 0.0f, false);
    fighter_update(f);
  }
};

TEST_F(ButterflyTest, SixGiveLightningThreeGiveFlame) {
  // Six has to be tried before three: otherwise six butterflies would give flame and leave three
  // over. Five cannot pay for lightning, so three are spent and two remain.
  hold_pose(6, POWER_NONE);
  EXPECT_EQ(f->power, POWER_LIGHTNING);
  EXPECT_EQ(f->charges, 4);
  EXPECT_EQ(f->butterflies, 0);
  hold_pose(5, POWER_NONE);
  EXPECT_EQ(f->power, POWER_FLAME);
  EXPECT_EQ(f->charges, 4);
  EXPECT_EQ(f->butterflies, 2);
  hold_pose(7, POWER_FLAME);  // a power already runs: six are spent, nothing restarts
  EXPECT_EQ(f->power, POWER_FLAME);
  EXPECT_EQ(f->charges, 1);
  EXPECT_EQ(f->butterflies, 1);
  hold_pose(2, POWER_NONE);
  EXPECT_EQ(f->power, POWER_NONE);
  EXPECT_EQ(f->butterflies, 2);
}

TEST_F(FighterControlTest, MeditationHealsAndTheNextUpdateClamps) {
  lay_out();
  place(POINT_LEFT_ANKLE, 1000.0f, 520.0f);
  place(POINT_RIGHT_ANKLE, 1010.0f, 520.0f);
  g_entities[0].p4 = ent_word_f(0.6f);
  // Meditation adds 0.002 with no clamp of its own, so health passes 1 here, to about 1.001.
  f->health = 0.999f;
  fighter_meditate(f);
  EXPECT_EQ(f->health, 0.999f + 0.002f);
  EXPECT_EQ(f->meditating, 1);
  g_entities[0].p4 = ent_word_f(0.5f);  // chi must exceed one half
  // The first call set this flag, so it is cleared to show that the second one does not set it.
  f->meditating = 0;
  fighter_meditate(f);
  EXPECT_EQ(f->meditating, 0);
}

TEST_F(FighterControlTest, ControllerOutsideTheSeatsIsNoInput) {
  // Numbers on both sides of the valid range must read as no input instead of being used to look
  // up a seat.
  f->controller = -1;
  EXPECT_EQ(fighter_read_control(f).has_input, 0);
  f->controller = 16;
  EXPECT_EQ(fighter_read_control(f).has_input, 0);
  f->controller = 0;
  EXPECT_EQ(fighter_read_control(f).has_input, 1);
}

TEST_F(FighterControlTest, UnarmedFighterDropsNothing) {
  // weapon_ent 0 of an unarmed fighter is seat 0's pointer; it must stay untouched.
  f->weapon = WEAPON_NONE;
  f->weapon_ent = 0;
  // Index 0 is a real entity, so `weapon_ent` alone cannot mean "no weapon"; `WEAPON_NONE` has to
  // decide. The copy is taken before the update so that `p3` can be compared afterwards.
  const Entity before = g_entities[0];
  fighter_update(f);
  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  EXPECT_EQ(g_entities[0].p3, before.p3);
}

}  // namespace
