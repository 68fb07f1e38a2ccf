// The body solver: integration, bounds and floor, sticks, joints, contacts and the floor pass.
#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixture.h"

namespace {

constexpr float PI = 3.14159265358979f;

using Integration = SimTest;

TEST_F(Integration, RestingOnTheFloorStaysExactly) {
  Fighter* f = sim_bare_body(0, 1);
  // Equal current and previous positions mean no speed, and 670 is the floor height, so gravity
  // pushes against the floor on each step. The comparisons are exact: even a tiny drift would add
  // up over the hundred steps.
  sim_place(f, 0, 500.0f, 670.0f, 500.0f, 670.0f);
  for (int i = 0; i < 100; ++i) {
    sim_step(f);
    ASSERT_EQ(f->particles[0].y, 670.0f) << i;
    ASSERT_EQ(f->particles[0].prev_y, 670.0f) << i;
  }
}

// Each step keeps 0.995 of the speed and adds gravity 1, so the speeds run 1, then 0.995 + 1 =
// 1.995, and approach 1 / 0.005 = 200.
TEST_F(Integration, FallingGainsSpeedTowardTwoHundred) {
  Fighter* f = sim_bare_body(0, 1);
  sim_place(f, 0, 500.0f, 0.0f, 500.0f, 0.0f);
  sim_step(f);
  EXPECT_NEAR(f->particles[0].y, 1.0f, 1e-6f);
  sim_step(f);
  EXPECT_NEAR(f->particles[0].y - 1.0f, 1.995f, 1e-5f);
  EXPECT_NEAR(f->particles[0].step_y, 1.0f, 1e-6f);  // what the last integration started from
  // Far from any floor: the terminal rate is gravity / (1 - damping).
  BodyParticle p = f->particles[0];
  // After n steps the speed is 200 * (1 - 0.995^n); 1500 more steps leave it about 0.11 short of
  // 200, within the tolerance of 0.5.
  for (int i = 0; i < 1500; ++i) {
    // The force is used up by each integration, as the last check shows, so gravity has to be put
    // back before every call. The loop works on a copy of the particle and leaves the fighter as
    // it was.
    p.force_y = 1.0f;
    body_step_particle(&p);
  }
  EXPECT_NEAR(p.y - p.prev_y, 200.0f, 0.5f);
  EXPECT_EQ(p.force_y, 0.0f);
}

TEST_F(Integration, SlidingOnTheFloorKeepsATenth) {
  Fighter* f = sim_bare_body(0, 1);
  sim_place(f, 0, 100.0f, 670.0f, 0.0f, 670.0f);
  // The body starts with speed 100. Damping gives 100 * 0.995 = 99.5; on the floor a tenth of that
  // is carried on, so the next move is 9.95 * 0.995 = 9.9003, and the one after 0.98507.
  const float moves[] = {99.5f, 9.9003f, 0.98507f};
  float x = 100.0f;
  for (float m : moves) {
    sim_step(f);
    EXPECT_NEAR(f->particles[0].x - x, m, 1e-3f);
    x = f->particles[0].x;
  }
  for (int i = 0; i < 50; ++i) sim_step(f);
  // The moves form a geometric series with ratio 0.0995, whose sum is 99.5 / (1 - 0.0995) =
  // 110.49.
  EXPECT_NEAR(f->particles[0].x - 100.0f, 110.49f, 0.01f);
}

TEST_F(Integration, PinnedParticleEndsWhereItStarted) {
  Fighter* f = sim_bare_body(0, 3);
  sim_place(f, 0, 10.0f, 20.0f, 10.0f, 20.0f);
  sim_place(f, 1, 100.0f, 0.0f, 100.0f, 0.0f);
  sim_place(f, 2, 200.0f, 300.0f, 200.0f, 300.0f);
  // Three things try to move the pinned particle at once: a force, a stick and a joint. It must
  // still come back to exactly its start, and its force must be cleared as on a free particle, or
  // it would build up from step to step.
  f->particles[0].pinned = 1;
  f->particles[0].force_x = 50.0f;
  // A stick far off its rest pulls on it, and a joint rotates it about particle 1.
  f->sticks[0] = BodyStick{0, 1, 5.0f, 25.0f, 1, {}, 1.0f};
  f->stick_count = 1;
  f->joints[0] = AngleJoint{2, 1, 0, 1.0f, 0.5f};
  for (int i = 0; i < 10; ++i) {
    sim_step(f);
    ASSERT_EQ(f->particles[0].x, 10.0f);
    ASSERT_EQ(f->particles[0].y, 20.0f);
  }
  EXPECT_EQ(f->particles[0].force_x, 0.0f);
}

using Bounds = SimTest;

// A particle put back inside the level keeps the x it had before the step as its previous x. On
// the left that is -399 against -445, a gap of 46, so the next step carries it inward by 46 *
// 0.995 = 45.77. The right edge mirrors this.
TEST_F(Bounds, LevelEdgesHoldPreviousX) {
  const float w = static_cast<float>(g_level_width);
  struct Case {
    float x, prev_x, put, inward;
  };
  const Case cases[] = {{-445.0f, -440.0f, -399.0f, 45.77f},
                        {w + 445.0f, w + 440.0f, w + 399.0f, -45.77f}};
  for (const Case& c : cases) {
    Fighter* f = sim_bare_body(0, 1);
    // Without gravity only the horizontal rule acts on the particle.
    f->particles[0].gravity = 0.0f;
    sim_place(f, 0, c.x, 0.0f, c.prev_x, 0.0f);
    sim_step(f);
    EXPECT_EQ(f->particles[0].x, c.put);
    EXPECT_EQ(f->particles[0].prev_x, c.x);
    sim_step(f);
    EXPECT_NEAR(f->particles[0].x - c.put, c.inward, 1e-3f);
  }
}

TEST_F(Bounds, NoFloorBodiesRestWhereTheyCrossed) {
  Fighter* f = sim_bare_body(0, 2);
  f->no_floor = 1;
  sim_place(f, 0, 500.0f, 700.0f, 490.0f, 690.0f);  // below its floor
  sim_place(f, 1, 500.0f, -17100.0f, 495.0f, -17050.0f);  // above the top of the world
  // The floor heights must be set before body_simulate, which compares each particle with its own
  // floor_y.
  body_update_floors(f);
  body_simulate(f);
  EXPECT_EQ(f->particles[0].y, 670.0f);
  EXPECT_EQ(f->particles[0].prev_y, 670.0f);
  EXPECT_EQ(f->particles[0].x, 500.0f);
  // Put at rest at the top, not teleported down to the ground.
  EXPECT_EQ(f->particles[1].y, WORLD_TOP_Y);
  EXPECT_EQ(f->particles[1].prev_y, WORLD_TOP_Y);
  EXPECT_EQ(f->particles[1].x, 500.0f);
  // The passes do not hold a no_floor particle above its floor.
  sim_place(f, 0, 500.0f, 660.0f, 500.0f, 650.0f);
  sim_step(f);
  // It enters the step with speed 10 at 660 and ends near 660 + 9.95 + 1 = 670.95, past the floor.
  // A crossing like this is settled when a later step begins, as in the first half of the test.
  EXPECT_GT(f->particles[0].y, 670.0f);
}

using Sticks = SimTest;

TEST_F(Sticks, EachEndTakesTheOthersShareOfTheMass) {
  struct Case {
    float mass_a, mass_b, move_a, move_b;
  };
  // The stick is 10 too long. Each end moves by the other's mass over the sum: with masses 1 and 3
  // the light end takes 10 * 3 / 4 = 7.5 and the heavy one 2.5.
  const Case cases[] = {{1.0f, 3.0f, 7.5f, 2.5f}, {1.0f, 1.0f, 5.0f, 5.0f}};
  for (const Case& c : cases) {
    Fighter* f = sim_bare_body(0, 2);
    sim_place(f, 0, 1000.0f, 0.0f, 1000.0f, 0.0f);
    sim_place(f, 1, 1110.0f, 0.0f, 1110.0f, 0.0f);
    f->particles[0].mass = c.mass_a;
    f->particles[1].mass = c.mass_b;
    // The fourth argument scales the present distance into the rest length: 110 * (100 / 110) =
    // 100.
    f->sticks[0] = body_make_stick(0, 1, 1, 100.0f / 110.0f, 0);
    f->stick_count = 1;
    EXPECT_NEAR(f->sticks[0].rest, 100.0f, 1e-4f);
    body_relax(f);
    EXPECT_NEAR(f->particles[0].x - 1000.0f, c.move_a, 1e-3f);
    EXPECT_NEAR(1110.0f - f->particles[1].x, c.move_b, 1e-3f);
    EXPECT_NEAR(f->particles[1].x - f->particles[0].x, 100.0f, 1e-3f);
  }
}

TEST_F(Sticks, DegenerateSticksAreLeftExactlyAlone) {
  struct Case {
    const char* what;
    float bx;
    float mass;
    uint8_t always;
  };
  // The rope with always at 0 only pulls when longer than its rest, and 50 is shorter than 100.
  // Coincident ends give no direction to push along, and two zero masses give no shares; either
  // would divide by zero if it were solved.
  const Case cases[] = {{"slack rope", 1050.0f, 1.0f, 0},
                        {"coincident ends", 1000.0f, 1.0f, 1},
                        {"zero masses", 1300.0f, 0.0f, 1}};
  for (const Case& c : cases) {
    Fighter* f = sim_bare_body(0, 2);
    sim_place(f, 0, 1000.0f, 0.0f, 1000.0f, 0.0f);
    sim_place(f, 1, c.bx, 0.0f, c.bx, 0.0f);
    f->particles[0].mass = f->particles[1].mass = c.mass;
    // The rest length is stored beside its square, 100 and 10000, and a stick filled in by hand
    // has to keep the two in agreement.
    f->sticks[0] = BodyStick{0, 1, 100.0f, 10000.0f, c.always, {}, 1.0f};
    f->stick_count = 1;
    body_relax(f);
    EXPECT_EQ(f->particles[0].x, 1000.0f) << c.what;
    EXPECT_EQ(f->particles[1].x, c.bx) << c.what;
    EXPECT_FALSE(std::isnan(f->particles[0].x) || std::isnan(f->particles[1].y)) << c.what;
  }
}

TEST_F(Sticks, SettledBodiesStopSolvingAfterPassFive) {
  Fighter* f = sim_bare_body(0, 4);
  for (int i = 0; i < 4; ++i) {
    sim_place(f, i, 1000.0f + 100.0f * i, 0.0f, 1000.0f + 100.0f * i, 0.0f);
    f->particles[i].pinned = 1;
  }
  f->sticks[0] = body_make_stick(0, 1, 1, 1.0f, 0);
  f->stick_count = 1;
  // body_relax returns the number of passes it ran. Passes count from zero, so stopping after pass
  // five gives 6, while a body that does not settle uses all 30.
  EXPECT_EQ(body_relax(f), 6);
  // Pinned ends return every pass, so a stick 400 off its rest keeps the error at 400.
  f->sticks[1] = body_make_stick(2, 3, 1, 5.0f, 0);
  f->stick_count = 2;
  EXPECT_EQ(body_relax(f), 30);
  // A disabled stick counts for nothing.
  f->sticks[1].enable = 0.0f;
  EXPECT_EQ(body_relax(f), 6);
}

TEST_F(Sticks, JointStraightensTowardItsRestAngle) {
  Fighter* f = sim_bare_body(0, 3);
  sim_place(f, 0, 0.0f, 0.0f, 0.0f, 0.0f);
  sim_place(f, 1, 100.0f, 0.0f, 100.0f, 0.0f);
  sim_place(f, 2, 100.0f, 100.0f, 100.0f, 100.0f);
  // With the first two points pinned, the third can only turn about the middle one, so its
  // distance of 100 from it is kept and the whole correction shows in the angle.
  f->particles[0].pinned = f->particles[1].pinned = 1;
  f->particles[2].gravity = 0.0f;
  f->joints[0] = AngleJoint{0, 1, 2, 0.0f, 0.0005f};
  sim_step(f);
  const BodyParticle& c = f->particles[2];
  EXPECT_NEAR(std::hypot(c.x - 100.0f, c.y), 100.0f, 1e-3f);
  const float bend = std::atan2(c.y, c.x - 100.0f);
  // Each of the 30 passes takes 0.0005 of the remaining bend away, so the right angle 1.570796
  // shrinks by 0.9995^30 = 0.985108 to 1.547404.
  EXPECT_NEAR(bend, (PI / 2) * std::pow(0.9995f, 30.0f), 1e-5f);
  EXPECT_NEAR(bend, 1.547404f, 1e-5f);
  EXPECT_NEAR(c.x, 102.34f, 0.01f);
  EXPECT_NEAR(c.y, 99.97f, 0.01f);
}

TEST(Helpers, WrapAngleAndStepToward) {
  struct Case {
    float in, out;
  };
  // The result lies in the range from -pi up to but not including pi, so pi itself becomes -pi. 20
  // loses three full turns: 20 - 18.8496 = 1.1504. Inputs as large as 4000, and infinity, give 0.
  const Case cases[] = {{4000.0f, 0.0f},      {-4000.0f, 0.0f},      {3.1415927f, -3.1415927f},
                        {-3.1415927f, -3.1415927f}, {20.0f, 1.1504436f}, {-20.0f, -1.1504436f},
                        {0.5f, 0.5f},          {INFINITY, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(body_wrap_angle(c.in), c.out, 1e-6f) << c.in;
  EXPECT_EQ(body_wrap_angle(3.1415927f), -3.1415927f);
  // The step is the remaining distance over the divisor, held within the limit on both sides: 100
  // / 4 = 25 passes, 1000 / 4 = 250 becomes 32.
  EXPECT_EQ(fighter_step_toward(0.0f, 100.0f, 4.0f, 32.0f), 25.0f);
  EXPECT_EQ(fighter_step_toward(0.0f, 1000.0f, 4.0f, 32.0f), 32.0f);
  EXPECT_EQ(fighter_step_toward(0.0f, -1000.0f, 4.0f, 32.0f), -32.0f);
  EXPECT_EQ(util_hypot(3.0f, 4.0f), 5.0f);
}

// Single-particle bodies for body_find_contacts. In these tests a hit_state of 0 is inert, 1 is
// armed and 2 is hit; an empty place in the contact lists holds -1.
class Contacts : public SimTest {
 protected:
  // Fighter `slot` with one particle of `radius` at (x, 0).
  static Fighter* body(int32_t slot, int32_t team, float x, int32_t radius, int32_t hit = 0) {
    Fighter* f = sim_bare_body(slot, 1, team);
    sim_place(f, 0, x, 0.0f, x, 0.0f);
    f->particles[0].radius = radius;
    f->particles[0].hit_state = hit;
    return f;
  }
};

TEST_F(Contacts, OnlyLiveEnemiesTouch) {
  struct Case {
    const char* what;
    int32_t team_b;
    float health_a, health_b;
    int32_t type_b;
    bool hit;
  };
  // The particles are 50 apart with radii adding up to 112, so distance alone would make every row
  // a touch. What differs is the team, the health or the body type of one side.
  const Case cases[] = {
      {"enemies", 1, 1.0f, 1.0f, BODY_SHORT_CHAIN, true},
      {"same team", 0, 1.0f, 1.0f, BODY_SHORT_CHAIN, false},
      {"own side dead", 1, 0.0f, 1.0f, BODY_SHORT_CHAIN, false},
      {"other side dead", 1, 1.0f, -0.5f, BODY_SHORT_CHAIN, false},
      {"freed slot", 1, 1.0f, 1.0f, BODY_NONE, false},
  };
  for (const Case& c : cases) {
    Fighter* a = body(0, 0, 1000.0f, 48, 1);
    Fighter* b = body(1, c.team_b, 1050.0f, 64);
    a->health = c.health_a;
    b->health = c.health_b;
    b->body_type = c.type_b;
    body_find_contacts(a);
    EXPECT_EQ(a->particles[0].hit_state, c.hit ? 2 : 1) << c.what;
    EXPECT_EQ(a->contact_fighter[0][0], c.hit ? 1 : -1) << c.what;
  }
}

TEST_F(Contacts, TouchIsStrict) {
  // The reach is the sum of the radii, 48 + 64 = 112, and a distance of exactly that is no touch.
  for (float gap : {111.99f, 112.0f}) {
    Fighter* a = body(0, 0, 1000.0f, 48, 1);
    body(1, 1, 1000.0f + gap, 64);
    body_find_contacts(a);
    EXPECT_EQ(a->particles[0].hit_state, gap < 112.0f ? 2 : 1) << gap;
  }
}

// Bodies spread over several particles, with an enemy placed just inside or just outside the
// reach of one of them along x, along y and on a diagonal, and with a far particle of zero
// radius or NaN position that must not widen or spoil the box: the touch is the pair test's
// alone, and the contact is found at the same entry.
TEST_F(Contacts, TouchAtTheEdgeOfABodyIsFoundWhereverTheRestLies) {
  struct Case {
    const char* what;
    float dx, dy;  // the enemy particle from own particle 2 at (1000, 500)
    bool touch;
  };
  // On the diagonal the offset counts times the square root of two: 79.19 gives 111.99 and 79.2
  // gives 112.006, one on each side of the reach of 112.
  const Case cases[] = {
      {"inside along x", 111.99f, 0.0f, true},   {"at reach along x", 112.0f, 0.0f, false},
      {"inside along -y", 0.0f, -111.99f, true}, {"at reach along -y", 0.0f, -112.0f, false},
      {"inside diagonal", 79.19f, 79.19f, true}, {"outside diagonal", 79.2f, 79.2f, false},
      {"far off", 5000.0f, -3000.0f, false},
  };
  for (const Case& c : cases) {
    Fighter* a = sim_bare_body(0, 4, 0);
    const float ax[4] = {700.0f, 850.0f, 1000.0f, 2500.0f};
    const float ay[4] = {600.0f, 550.0f, 500.0f, 400.0f};
    for (int32_t i = 0; i < 4; ++i) {
      sim_place(a, i, ax[i], ay[i], ax[i], ay[i]);
      a->particles[i].radius = i == 3 ? 0 : 48;  // the far one takes no part
      a->particles[i].hit_state = 1;
    }
    Fighter* b = sim_bare_body(1, 3, 1);
    // Every comparison with NaN is false, so a box grown from this particle could end up empty or
    // unbounded. It comes first in the list, where it would spoil a box that starts from the first
    // particle.
    sim_place(b, 0, std::nanf(""), 500.0f, 0.0f, 0.0f);
    sim_place(b, 1, 1000.0f + c.dx, 500.0f + c.dy, 1000.0f, 500.0f);
    sim_place(b, 2, -3000.0f, -3000.0f, -3000.0f, -3000.0f);
    for (int32_t k = 0; k < 3; ++k) b->particles[k].radius = 64;
    body_find_contacts(a);
    EXPECT_EQ(a->particles[2].hit_state, c.touch ? 2 : 1) << c.what;
    EXPECT_EQ(a->contact_fighter[2][0], c.touch ? 1 : -1) << c.what;
    // The entry must name enemy particle 1, the one placed by the case, and not its NaN or distant
    // neighbours.
    EXPECT_EQ(a->contact_particle[2][0], c.touch ? 1 : -1) << c.what;
    EXPECT_EQ(a->particles[0].hit_state, 1) << c.what;
    EXPECT_EQ(a->particles[3].hit_state, 1) << c.what;
  }
}

TEST_F(Contacts, ArmedParticleIsHitByTheFirstFound) {
  Fighter* a = body(0, 0, 1000.0f, 48, 1);
  Fighter* b = body(2, 1, 1010.0f, 64);
  b->particle_count = 2;
  sim_place(b, 1, 1005.0f, 0.0f, 1005.0f, 0.0f);
  b->particles[1].radius = 64;
  // Fighters are searched in slot order, neither by distance nor by creation: this one in slot 1
  // is made last and lies 10 away, yet wins over slot 2's particle at 5.
  Fighter* c = body(1, 2, 990.0f, 64, 1);  // armed too: it becomes hit by the attacker
  body_find_contacts(a);
  EXPECT_EQ(a->particles[0].hit_state, 2);
  EXPECT_EQ(a->particles[0].hit_by_fighter, 1);
  EXPECT_EQ(a->particles[0].hit_by_particle, 0);
  EXPECT_EQ(c->particles[0].hit_state, 2);
  EXPECT_EQ(c->particles[0].hit_by_fighter, 0);
  EXPECT_EQ(c->particles[0].hit_by_particle, 0);
  // Every contact is listed: slot 1's particle, then slot 2's two.
  EXPECT_EQ(a->contact_fighter[0][0], 1);
  EXPECT_EQ(a->contact_fighter[0][1], 2);
  EXPECT_EQ(a->contact_particle[0][1], 0);
  EXPECT_EQ(a->contact_fighter[0][2], 2);
  EXPECT_EQ(a->contact_particle[0][2], 1);
  EXPECT_EQ(a->contact_fighter[0][3], -1);
}

TEST_F(Contacts, NinthContactIsNotListedButStillHits) {
  Fighter* a = body(0, 0, 1000.0f, 48, 2);
  Fighter* b = body(1, 1, 1000.0f, 64, 1);
  // Nine particles against lists of eight. The ninth finds no room, but its hit_state and hit_by
  // fields are still set, since those do not depend on the list.
  b->particle_count = 9;
  for (int k = 0; k < 9; ++k) {
    sim_place(b, k, 1000.0f + k, 0.0f, 1000.0f + k, 0.0f);
    b->particles[k].radius = 64;
    b->particles[k].hit_state = 1;
  }
  body_find_contacts(a);
  for (int e = 0; e < 8; ++e) EXPECT_EQ(a->contact_particle[0][e], e);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(b->particles[k].hit_state, 2) << k;
    EXPECT_EQ(b->particles[k].hit_by_fighter, 0);
  }
  // An overwrite would have left 1, the slot of b.
  EXPECT_EQ(a->particles[0].hit_by_fighter, 0);  // already hit: not overwritten
}

TEST_F(Contacts, InertPairsAreNotRecorded) {
  Fighter* a = body(0, 0, 1000.0f, 48);
  // Only 10 apart, so they overlap; with neither side armed or hit the pair is still left out.
  body(1, 1, 1010.0f, 64);
  body_find_contacts(a);
  EXPECT_EQ(a->contact_particle[0][0], -1);
  EXPECT_EQ(a->particles[0].hit_state, 0);
}

TEST_F(Contacts, APairIsListedByOneSideAndEachClearsItsOwn) {
  Fighter* a = body(0, 0, 1000.0f, 48, 2);
  Fighter* b = body(1, 1, 1010.0f, 64, 2);
  body_find_contacts(a);
  // a went first and lists the pair, so b finds it there and does not list it again. The outcome
  // depends on which body is searched first.
  body_find_contacts(b);
  EXPECT_EQ(a->contact_fighter[0][0], 1);
  EXPECT_EQ(b->contact_fighter[0][0], -1);  // a already lists it
  // b's step cleared only b's lists.
  sim_place(b, 0, 3000.0f, 0.0f, 3000.0f, 0.0f);
  body_find_contacts(b);
  // The entry is out of date by now, since b has moved 2000 away. It stays until a's own search
  // clears a's lists, so whoever reads the lists must allow for the order of the calls.
  EXPECT_EQ(a->contact_fighter[0][0], 1);
  body_find_contacts(a);
  EXPECT_EQ(a->contact_fighter[0][0], -1);
}

using FloorPass = SimTest;

TEST_F(FloorPass, LowestParticleIsNeverTheHumanoidsPelvis) {
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 400, 0, 1.0f), 0);
  Fighter* f = &g_fighters[0];
  // Larger y is lower on the screen. The pelvis is put below the ankles and selected as well, and
  // is still passed over on a humanoid.
  f->particles[POINT_PELVIS].prev_y = 600.0f;
  f->selected_limb = POINT_PELVIS;
  body_update_floors(f);
  EXPECT_EQ(f->lowest_particle, POINT_LEFT_ANKLE);
  // A selected wrist below the ankles is taken; an unselected one is not.
  f->particles[POINT_LEFT_WRIST].prev_y = 650.0f;
  body_update_floors(f);
  EXPECT_EQ(f->lowest_particle, POINT_LEFT_ANKLE);
  f->selected_limb = POINT_LEFT_WRIST;
  body_update_floors(f);
  EXPECT_EQ(f->lowest_particle, POINT_LEFT_WRIST);
  EXPECT_EQ(f->lowest_y, 650.0f);
  // On another body the same index is an ordinary selected limb.
  f->body_type = BODY_PUNCH_BAG;
  f->selected_limb = POINT_PELVIS;
  body_update_floors(f);
  EXPECT_EQ(f->lowest_particle, POINT_PELVIS);
}

TEST_F(FloorPass, StandingOnAPlatformGivesItsHeightAbove) {
  sim_add_platform(0, 30, 300.0f, 500.0f, 700.0f, 500.0f);
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 0, 1.0f), 0);  // ankles at y 500
  Fighter* f = &g_fighters[0];
  body_update_floors(f);
  EXPECT_EQ(f->floor_platform, 0);
  for (int i = 0; i < f->particle_count; ++i) {
    const BodyParticle& p = f->particles[i];
    // Only particles within the platform's ends and at or above its height get 500 as their floor;
    // the others keep the ground at 670.
    const bool over = p.prev_x >= 300.0f && p.prev_x <= 700.0f && p.prev_y <= 500.0f;
    EXPECT_EQ(p.floor_y, over ? 500.0f : 670.0f) << i;
  }
  EXPECT_EQ(body_probe_floor(f, POINT_HEAD), 500.0f);
  EXPECT_EQ(body_floor_on_segment(f, 600.0f), 500.0f);
  // Steps on it: the body stays on the platform.
  for (int i = 0; i < 50; ++i) sim_step(f);
  EXPECT_NEAR(f->particles[POINT_LEFT_ANKLE].y, 500.0f, 1e-3f);
}

TEST_F(FloorPass, FloorOnSegmentExtendsTheLine) {
  Fighter* f = sim_bare_body(0, 1);
  sim_add_platform(2, 31, 0.0f, 500.0f, 1000.0f, 400.0f);
  f->floor_platform = -1;
  EXPECT_EQ(body_floor_on_segment(f, 500.0f), FLOOR_Y);
  f->floor_platform = 2;
  // The line falls from 500 to 400 over 1000 units, a tenth per unit, so x 500 gives 450. At x
  // 1500, past the end, the same slope gives 350.
  EXPECT_NEAR(body_floor_on_segment(f, 500.0f), 450.0f, 1e-3f);
  EXPECT_NEAR(body_floor_on_segment(f, 1500.0f), 350.0f, 1e-3f);
  // Both ends share one x, so there is no slope to divide by, and the end with the larger y is
  // used instead.
  sim_add_platform(2, 31, 200.0f, 500.0f, 200.0f, 300.0f);
  EXPECT_EQ(body_floor_on_segment(f, 500.0f), 500.0f);  // vertical: the lower end
}

using PunchBag = SimTest;

TEST_F(PunchBag, HangsFromItsPinnedTop) {
  for (int32_t x : {1000, 1599}) {
    sim_clear_world();
    const int32_t slot = fighter_spawn(BODY_PUNCH_BAG, x, 0, -1, 1.0f);
    ASSERT_EQ(slot, 8);
    Fighter* f = &g_fighters[slot];
    float drift = 0.0f;
    for (int i = 0; i < 1000; ++i) {
      sim_step(f);
      // The pinned top must match exactly at every step, for all the pull of the chain below it.
      ASSERT_EQ(f->particles[0].x, static_cast<float>(x));
      ASSERT_EQ(f->particles[0].y, -300.0f);
      for (int k = 1; k < 9; ++k) {
        // Keeps the largest sideways distance of the eight hanging particles over all the steps,
        // so a swing that dies away again would still show.
        drift = std::fmax(drift, std::fabs(f->particles[k].x - static_cast<float>(x)));
      }
    }
    EXPECT_LT(drift, 1.0f) << x;
    // (1 + d) x - d x is x again in f32 for some x and not for others.
    if (x == 1000) {
      EXPECT_EQ(drift, 0.0f);
    } else {
      EXPECT_GT(drift, 0.0f);
    }
    // Hanging free: the heavy end sags a little but stays above the floor.
    EXPECT_GT(f->particles[8].y, 440.0f);
    EXPECT_LT(f->particles[8].y, 600.0f);
  }
}

}  // namespace
