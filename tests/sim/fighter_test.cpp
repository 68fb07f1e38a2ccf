// Fighter slots, records, the body builder's shapes and the entities it asks for.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "sim_fixture.h"
#include "sim/items.h"
#include "util/util_math.h"

namespace {

// One captured spawn request. The eight parameters stay raw 32-bit words because some hold
// integers and others hold float bit patterns, so each check has to choose how to read them.
struct SpawnCall {
  int32_t type;
  float x, y, depth;
  uint32_t p[8];
  int32_t slot;
};

// Position in this vector fixes the fake entity slot, so clearing it between spawns restarts the
// numbering at 100.
std::vector<SpawnCall> g_calls;
std::vector<std::pair<int32_t, int32_t>> g_frames;

// Takes the place of ent_spawn behind g_body_spawn and creates nothing. Since the returned slot
// encodes the position of the call, a test can tell which request ended up in which field: the
// first call gives 100, the third 102.
int32_t record_spawn(int32_t type, float x, float y, float depth, uint32_t p0, uint32_t p1,
                     uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6, uint32_t p7,
                     int32_t slot) {
  g_calls.push_back({type, x, y, depth, {p0, p1, p2, p3, p4, p5, p6, p7}, slot});
  return 100 + static_cast<int32_t>(g_calls.size()) - 1;  // entity slot = 100 + call index
}

// Keeps slot and frame together in call order, so both the target sprites and their sequence can
// be compared.
void record_frame(int32_t slot, int32_t frame) { g_frames.emplace_back(slot, frame); }

// Reinterprets the bits instead of converting the number; a plain cast of the word for 1.3f would
// give a huge integer value.
float as_f(uint32_t w) { return std::bit_cast<float>(w); }

// Every free-list slot holds a scenery entity, which a full pool never takes over.
void fill_pool() {
  ent_remove_all();
  // A negative slot is how the pool reports that nothing is left, and that ends the loop. Removing
  // everything first means that no entity of another type remains to be reused.
  while (ent_spawn(ENT_SCENERY, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1) >= 0) {
  }
}

// Tests run against the hooks that are already in place unless they call record(), which has to
// come before the spawn they want to observe. The recordings are globals, so they are emptied
// before each test.
class Fighters : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    g_calls.clear();
    g_frames.clear();
  }
  void record() {
    // Both hooks are swapped together: the slots record_spawn returns are invented, so frame
    // writes aimed at them must be captured too instead of reaching real entities.
    g_body_spawn = record_spawn;
    g_body_set_frame = record_frame;
  }
  // Distance between two particles where they stand now, so it matches a stick's rest length only
  // before the body has moved.
  static float dist(const Fighter& f, int32_t a, int32_t b) {
    return std::hypot(f.particles[b].x - f.particles[a].x, f.particles[b].y - f.particles[a].y);
  }
};

TEST_F(Fighters, SeatControllersTakeTheirOwnSlot) {
  EXPECT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 3, 1.0f), 3);
  EXPECT_EQ(g_fighters[3].controller, 3);
  EXPECT_EQ(g_fighters[3].slot, 3);
  // A taken seat makes the spawn fail even though other slots are free; it does not spill over
  // into a neighbouring one.
  EXPECT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 3, 1.0f), FIGHTER_NO_SLOT);
  // Controllers 9 and -1 take the same path: the first free slot from 8 upwards, with the
  // controller stored unchanged.
  for (int32_t controller : {9, -1}) {
    sim_clear_world();
    ASSERT_EQ(fighter_spawn(BODY_PUNCH_BAG, 500, 0, controller, 1.0f), 8);
    EXPECT_EQ(fighter_spawn(BODY_PUNCH_BAG, 500, 0, controller, 1.0f), 9);
    EXPECT_EQ(g_fighters[9].controller, controller);
    // Together with the two above this fills 8 to 15, the whole range open to opponents.
    for (int32_t s = 10; s < 16; ++s) fighter_spawn(BODY_PUNCH_BAG, 500, 0, controller, 1.0f);
    // Seat slots stay free, yet an opponent has nowhere to go.
    EXPECT_EQ(g_fighters[0].body_type, BODY_NONE);
    EXPECT_EQ(fighter_spawn(BODY_PUNCH_BAG, 500, 0, controller, 1.0f), FIGHTER_NO_SLOT);
    EXPECT_EQ(g_fighters[FIGHTER_NO_SLOT].body_type, BODY_NONE);  // nothing built there
  }
}

TEST_F(Fighters, SpawnClampsXAndRejectsUnknownKinds) {
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, -1000, 600, 0, 1.0f), 0);
  EXPECT_EQ(g_fighters[0].spawn_x, -400.0f);
  // The head stands at the clamped x as well, so the limit applies to the body and not just to the
  // stored spawn_x.
  EXPECT_EQ(g_fighters[0].particles[POINT_HEAD].x, -400.0f);
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, g_level_width + 500, 600, 1, 1.0f), 1);
  EXPECT_EQ(g_fighters[1].spawn_x, static_cast<float>(g_level_width));
  // An empty kind and one past the last both fail, and seat 2 must still be empty afterwards: a
  // refused spawn claims no slot.
  EXPECT_EQ(fighter_spawn(BODY_NONE, 0, 0, 2, 1.0f), FIGHTER_NO_SLOT);
  EXPECT_EQ(fighter_spawn(9, 0, 0, 2, 1.0f), FIGHTER_NO_SLOT);
  EXPECT_EQ(g_fighters[2].body_type, BODY_NONE);
}

TEST_F(Fighters, SetCharacterWrapsAndCopiesStats) {
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 0, 1.0f), 0);
  Fighter* f = &g_fighters[0];
  EXPECT_EQ(f->character, CHARACTER_NONE);
  // The value a fighter has before a character is chosen; character 2 below replaces it with 400.
  EXPECT_EQ(f->stats[STAT_MUSHROOM_THRESHOLD].i, 997);
  // Valid characters are 0 to 15. Going past the end leads to 0, and a negative number leads to 15
  // however far below zero it is: -3 gives 15, where a true modulo would give 13.
  fighter_set_character(f, 16);
  EXPECT_EQ(f->character, 0);
  fighter_set_character(f, -3);
  EXPECT_EQ(f->character, 15);
  fighter_set_character(f, 2);
  // A stat is read as an integer or as a float depending on its index, so using the wrong member
  // would reinterpret the bits. Exact comparison works because the stats are copied, not
  // calculated.
  EXPECT_EQ(f->stats[STAT_STRIDE].i, 256);
  EXPECT_EQ(f->stats[STAT_LIFT_DIVISOR].f, 0.8f);
  EXPECT_EQ(f->stats[STAT_AIM_TIME].f, 0.15f);
  EXPECT_EQ(f->stats[STAT_ACTION_THRESHOLD].i, 990);
  EXPECT_EQ(f->stats[STAT_LEAP_THRESHOLD].i, 980);
  EXPECT_EQ(f->stats[STAT_BALL_THRESHOLD].i, 700);
  EXPECT_EQ(f->stats[STAT_MUSHROOM_THRESHOLD].i, 400);
}

TEST_F(Fighters, SetCharacterWritesFramesOnlyThroughHumanoidSprites) {
  record();
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 0, 1.0f), 0);
  fighter_set_character(&g_fighters[0], 5);
  // One write per limb sprite, in limb_ents order, with the character number serving as the frame.
  ASSERT_EQ(g_frames.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(g_frames[i].first, g_fighters[0].limb_ents[i]);
    EXPECT_EQ(g_frames[i].second, 5);
  }
  g_frames.clear();
  // A bag, the spare record, and a humanoid whose sprites the pool could not give.
  ASSERT_EQ(fighter_spawn(BODY_PUNCH_BAG, 500, 0, -1, 1.0f), 8);
  fighter_set_character(&g_fighters[8], 3);
  fighter_set_character(&g_fighters[FIGHTER_NO_SLOT], 3);
  // The recorder hands out a slot for every request, so a missing sprite can be produced only by
  // the real spawner on a full pool. The frame hook stays replaced, which means a stray write
  // would still show up in g_frames.
  g_body_spawn = ent_spawn;
  fill_pool();
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 1, 1.0f), 1);
  fighter_set_character(&g_fighters[1], 3);
  EXPECT_TRUE(g_frames.empty());
  // The character is stored even where no frames are written.
  EXPECT_EQ(g_fighters[FIGHTER_NO_SLOT].character, 3);
}

TEST_F(Fighters, ResetClearsEveryByteButRoundWinsAndTheScore) {
  Fighter* f = &g_fighters[4];
  // Filling with ones makes every byte that the reset fails to write visible, padding included.
  std::memset(f, 0xFF, sizeof(*f));
  f->round_wins = 3;
  // The fraction is there to show truncation: 1234.7 has to come back as 1234. The curve's other
  // floats still hold the fill pattern, so the score can be recovered only from the target.
  f->score_curve.target = 1234.7f;
  fighter_reset(f);
  EXPECT_EQ(f->round_wins, 3);
  EXPECT_EQ(util_curve_value(&f->score_curve), 1234.0f);
  EXPECT_EQ(f->score_curve.target, 1234.0f);
  EXPECT_EQ(f->score_curve.start_value, 1234.0f);
  const auto* bytes = reinterpret_cast<const unsigned char*>(f);
  const size_t wins = offsetof(Fighter, round_wins);
  const size_t curve = offsetof(Fighter, score_curve);
  // The score is written back to these three floats, so they are excluded from the zero check. The
  // curve's remaining fields are not, which means a reset that kept the whole curve would fail.
  const size_t kept[] = {curve + offsetof(MotionCurve, value), curve + offsetof(MotionCurve, target),
                         curve + offsetof(MotionCurve, start_value)};
  for (size_t i = 0; i < sizeof(Fighter); ++i) {
    bool exempt = i >= wins && i < wins + 4;
    for (size_t k : kept) exempt = exempt || (i >= k && i < k + 4);
    if (!exempt) {
      // Stops at the first wrong byte, since a reset that missed a large field would otherwise
      // report hundreds of failures.
      ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
  }
  // A record whose target is no number rests on 0.
  std::memset(f, 0xFF, sizeof(*f));
  // With all bits set, an IEEE float is a NaN, which has no whole-number value to keep.
  fighter_reset(f);
  EXPECT_EQ(f->score_curve.target, 0.0f);
}

TEST_F(Fighters, ResetAllLeavesTheSpareRecords) {
  fighter_spawn(BODY_HUMANOID, 500, 600, 0, 1.0f);
  fighter_spawn(BODY_PUNCH_BAG, 500, 0, -1, 1.0f);
  // Slot 17 lies beyond the live range that ends at 15, so a reset running over the whole table
  // would wipe this value.
  g_fighters[17].health = 5.0f;
  fighter_reset_all();
  EXPECT_EQ(g_fighters[0].body_type, BODY_NONE);
  EXPECT_EQ(g_fighters[8].body_type, BODY_NONE);
  EXPECT_EQ(g_fighters[17].health, 5.0f);
}

TEST_F(Fighters, FindBallNamesTheHigherBall) {
  // An arbitrary old value: when there is no ball, the search must leave it alone rather than
  // write a "none" marker.
  g_ball_slot = 3;
  fighter_find_ball();
  EXPECT_EQ(g_ball_slot, 3);  // none: unchanged
  ASSERT_EQ(fighter_spawn(BODY_SOCCER_BALL, 500, 0, -1, 1.0f), 8);
  ASSERT_EQ(fighter_spawn(BODY_RUGBY_BALL, 900, 0, -1, 1.0f), 9);
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 900, 600, -1, 1.0f), 10);
  // Spawning a ball can set g_ball_slot by itself, as RingShapes shows, so the value is cleared to
  // prove that the search finds the slot. Balls sit in 8 and 9 and a humanoid in 10: the later
  // ball wins and the humanoid is passed over.
  g_ball_slot = 0;
  fighter_find_ball();
  EXPECT_EQ(g_ball_slot, 9);
}

TEST_F(Fighters, AttachChainLinksToTheNeck) {
  // A depth other than 1.0 lets the cases below tell an inherited depth from a fixed one.
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 2, 1.1f), 2);
  g_fighters[2].team = 5;
  fighter_spawn(BODY_PUNCH_BAG, 500, 0, -1, 1.0f);  // takes 8
  struct Case {
    int32_t kind, type, count;
    float depth;
  };
  // Kind 0 gives a chain of 4 particles at the wearer's depth of 1.1; kind 3 gives 10 particles at
  // depth 1.0, whatever the wearer's depth is.
  const Case cases[] = {{0, BODY_SHORT_CHAIN, 4, 1.1f}, {3, BODY_LONG_CHAIN, 10, 1.0f}};
  int32_t slot = 9;
  for (const Case& c : cases) {
    body_attach_chain(2, c.kind);
    const Fighter& chain = g_fighters[slot];
    EXPECT_EQ(chain.body_type, c.type);
    EXPECT_EQ(chain.particle_count, c.count);
    EXPECT_EQ(chain.depth, c.depth);
    EXPECT_EQ(chain.linked, 1);
    EXPECT_EQ(chain.link_fighter, 2);
    // The link ties the chain's own particle 0 to particle 1 of the wearer. That chain end is also
    // pinned, so its position has to come from the link and not from the simulation.
    EXPECT_EQ(chain.link_particle, 1);
    EXPECT_EQ(chain.link_own_particle, 0);
    EXPECT_EQ(chain.health, 0.0f);
    EXPECT_EQ(chain.team, 5);
    EXPECT_EQ(chain.controller, -1);
    EXPECT_EQ(chain.particles[0].pinned, 1);
    ++slot;
  }
  body_attach_chain(2, 1);  // no such kind
  // An unknown kind must not use up a slot: 11 would have been the next one.
  EXPECT_EQ(g_fighters[11].body_type, BODY_NONE);
  for (int32_t s = 11; s < 16; ++s) fighter_spawn(BODY_PUNCH_BAG, 500, 0, -1, 1.0f);
  // With 8 to 15 full the spawn yields FIGHTER_NO_SLOT, and the link fields are then written to
  // that spare record. Its body type stays none, so no chain exists there.
  body_attach_chain(2, 0);
  EXPECT_EQ(g_fighters[FIGHTER_NO_SLOT].linked, 1);
  EXPECT_EQ(g_fighters[FIGHTER_NO_SLOT].team, 5);
  EXPECT_EQ(g_fighters[FIGHTER_NO_SLOT].body_type, BODY_NONE);
}

TEST_F(Fighters, HumanoidShape) {
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 600, 0, 1.0f), 0);
  const Fighter& f = g_fighters[0];
  EXPECT_EQ(f.particle_count, 19);
  EXPECT_EQ(f.stick_count, 17);
  // There are 17 sticks for 16 limbs; the last one starts switched off.
  EXPECT_EQ(f.sticks[16].enable, 0.0f);
  // Paired limbs share their lengths: entries 4 to 6 equal 7 to 9, and 10 to 12 equal 13 to 15.
  const float rests[16] = {56, 15, 55, 30, 64, 56, 70, 64, 56, 70, 90, 90, 70, 90, 90, 70};
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(f.sticks[i].rest, rests[i], 1e-3f) << i;
    EXPECT_EQ(f.sticks[i].always, 1);
    EXPECT_EQ(f.sticks[i].enable, 1.0f);
    // The stored square has to be the exact product of the stored length, so the comparison has no
    // tolerance, unlike the one for the length itself.
    EXPECT_EQ(f.sticks[i].rest_sq, f.sticks[i].rest * f.sticks[i].rest);
  }
  for (int i = 0; i < 19; ++i) {
    // The head and the wrists (0, 7 and 10) weigh 10, points 13 and 16 weigh 15, and the rest
    // weigh 1.
    const float mass = (i == 0 || i == 7 || i == 10) ? 10.0f : (i == 13 || i == 16) ? 15.0f : 1.0f;
    EXPECT_EQ(f.particles[i].mass, mass) << i;
    // Equal current and previous positions mean that the body starts without sideways motion.
    EXPECT_EQ(f.particles[i].prev_x, f.particles[i].x);
    EXPECT_EQ(f.particles[i].owner, 0);
  }
  // y grows downwards, so a spawn at 600 puts the head at 344.
  EXPECT_EQ(f.particles[POINT_HEAD].y, 600.0f - 256.0f);
  EXPECT_EQ(f.particles[POINT_HEAD].radius, 48);
  for (int j = 0; j < 2; ++j) {
    const AngleJoint& a = f.joints[j];
    const BodyParticle& pa = f.particles[a.a];
    const BodyParticle& pb = f.particles[a.b];
    const BodyParticle& pc = f.particles[a.c];
    // The turn from segment a-b to segment b-c, wrapped into one revolution. Half a turn means
    // that the second segment points straight back along the first. The sign matters too: the wrap
    // must give minus pi, not plus pi.
    const float bend = body_wrap_angle(util_atan2f(pc.y - pb.y, pc.x - pb.x) -
                                       util_atan2f(pb.y - pa.y, pb.x - pa.x));
    EXPECT_EQ(bend, -3.1415927f) << j;
    EXPECT_EQ(a.stiffness, 0.0005f);
  }
  EXPECT_EQ(f.joints[0].a, 9);
  EXPECT_EQ(f.joints[1].c, 8);
  EXPECT_EQ(f.joints[2].a, f.joints[2].b);  // empty
  EXPECT_EQ(f.standing, 1);
  EXPECT_EQ(f.health, 1.0f);
  // Index 0 is a valid platform and a valid particle, so "none" has to be -1; a record that is
  // merely zeroed would claim contact with particle 0.
  EXPECT_EQ(f.floor_platform, -1);
  EXPECT_EQ(f.contact_particle[0][0], -1);
}

TEST_F(Fighters, PunchBagAndChainShapes) {
  ASSERT_EQ(fighter_spawn(BODY_PUNCH_BAG, 1000, 0, -1, 1.0f), 8);
  const Fighter& bag = g_fighters[8];
  EXPECT_EQ(bag.particle_count, 9);
  EXPECT_EQ(bag.stick_count, 8);
  EXPECT_EQ(bag.particles[0].pinned, 1);
  // The pinned top hangs 300 above the requested y of 0.
  EXPECT_EQ(bag.particles[0].y, -300.0f);
  // Five rope sticks of 60 add up to 300, the height of the pin above the spawn point; the three
  // sack sticks follow at 150 each.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(bag.sticks[i].rest, i < 5 ? 60.0f : 150.0f, 1e-4f) << i;
  EXPECT_EQ(bag.particles[6].mass, 20.0f);
  EXPECT_EQ(bag.particles[6].radius, 96);
  EXPECT_EQ(bag.particles[8].radius, 64);
}

TEST_F(Fighters, RingShapes) {
  // Set before the spawn, because the ball's particles take their gravity from here when they are
  // built.
  g_ball_gravity = 0.5f;
  ASSERT_EQ(fighter_spawn(BODY_SOCCER_BALL, 1000, 0, -1, 1.0f), 8);
  const Fighter& ball = g_fighters[8];
  EXPECT_EQ(ball.particle_count, 8);
  EXPECT_EQ(ball.stick_count, 24);
  EXPECT_EQ(ball.no_floor, 1);
  // The spawn records the ball's slot itself; fighter_find_ball has not been called.
  EXPECT_EQ(g_ball_slot, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ball.particles[i].mass, 0.2f);
    EXPECT_EQ(ball.particles[i].gravity, 0.5f);
    EXPECT_EQ(ball.particles[i].radius, 48);
  }
  // The 24 sticks are three rounds of eight, joining points one, two and three steps apart. Stick
  // 22, for example, belongs to span 3 with i = 6 and joins points 6 and 1, since (6 + 3) % 8 = 1.
  // Directly opposite points have no stick.
  for (int span = 1; span <= 3; ++span) {
    for (int i = 0; i < 8; ++i) {
      const BodyStick& s = ball.sticks[(span - 1) * 8 + i];
      EXPECT_EQ(s.a, i);
      EXPECT_EQ(s.b, (i + span) % 8);
      EXPECT_NEAR(s.rest, dist(ball, s.a, s.b), 1e-4f);
    }
  }
  // 141.42 is the diagonal of a 100 by 100 square. 183.85 is the root of 170² + 70², which fits an
  // axis point 100 out and a diagonal point 70 out in x and y; a true octagon of radius 100 would
  // give 184.78 and fail.
  EXPECT_NEAR(ball.sticks[8].rest, 141.42f, 0.01f);   // points 0 and 2
  EXPECT_NEAR(ball.sticks[17].rest, 183.85f, 0.01f);  // points 1 and 4
  ASSERT_EQ(fighter_spawn(BODY_WASPS_NEST, 1000, 0, -1, 1.0f), 9);
  EXPECT_EQ(g_nest_count, 1);
  // The nest has its own gravity, even though g_ball_gravity is still 0.5.
  EXPECT_EQ(g_fighters[9].particles[0].gravity, 0.4f);
  EXPECT_EQ(g_fighters[9].particles[0].radius, 64);
  EXPECT_EQ(g_fighters[9].particles[0].y, -150.0f);
}

TEST_F(Fighters, HumanoidAsksForItsEntitiesInOrder) {
  record();
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 600, 2, 1.05f), 2);
  const Fighter& f = g_fighters[2];
  // Three single entities, 16 limbs and 15 limb shadows.
  ASSERT_EQ(g_calls.size(), 34u);
  EXPECT_EQ(g_calls[0].type, ENT_ATTACK_LINE);
  EXPECT_EQ(g_calls[0].depth, 0.9f);
  // This parameter is the fighter's slot as an integer, while p[7] in the next check is a float.
  EXPECT_EQ(g_calls[0].p[0], 2u);
  EXPECT_EQ(as_f(g_calls[0].p[7]), 1.3f);
  EXPECT_EQ(g_calls[1].type, ENT_LIMB_HIGHLIGHT);
  EXPECT_EQ(g_calls[2].type, ENT_OBJECTIVE_HAND);
  EXPECT_EQ(g_calls[2].depth, 1.0f);
  EXPECT_EQ(as_f(g_calls[2].p[2]), 1000.0f);
  // The hand is requested at the spawn x and 330 above the spawn y of 600.
  EXPECT_EQ(as_f(g_calls[2].p[3]), 270.0f);
  EXPECT_EQ(f.attack_line_ent, 100);
  EXPECT_EQ(f.highlight_ent, 101);
  EXPECT_EQ(f.hand_ent, 102);
  // One expected limb request. Here depth is an offset from the body's depth, and limb_ent is the
  // place in limb_ents that must receive the returned slot.
  struct Limb {
    int32_t a, b;
    float set, size, p4, p5, depth, p7;
    int32_t limb_ent;
  };
  // Request order and storage order differ. The second arm (rows 7 to 9) is requested before the
  // legs but stored at 10 to 12, and the first leg (rows 10 to 12) is stored at 7 to 9. Filling
  // limb_ents in call order would swap the two.
  const Limb limbs[16] = {
      {0, 1, 44, 150, 1, 1, -0.001f, 2.1f, 0},   {1, 2, 45, 96, 0, 0, -0.0001f, 2.0f, 1},
      {2, 3, 46, 128, 0, 1, 0, 1.3f, 2},         {3, 4, 47, 128, 0, 1, 0.0009f, 1.5f, 3},
      {2, 6, 48, 64, 0, 1, 0.00091f, 1.3f, 4},   {6, 7, 49, 64, 0, 1, -0.002f, 1.3f, 5},
      {7, 8, 50, 96, 1, 1, -0.003f, 1.3f, 6},    {2, 9, 48, 64, 1, 1, 0.00091f, 1.3f, 10},
      {9, 10, 49, 64, 1, 1, -0.002f, 1.3f, 11},  {10, 11, 50, 96, 0, 1, -0.003f, 1.3f, 12},
      {4, 12, 51, 128, 1, 1, 0.001f, 1.3f, 7},   {12, 13, 52, 128, 1, 1, 0.0012f, 1.3f, 8},
      {13, 14, 53, 100, 0, 1, 0.0013f, 1.3f, 9}, {4, 15, 51, 128, 0, 1, 0.001f, 1.3f, 13},
      {15, 16, 52, 128, 0, 1, 0.0012f, 1.3f, 14}, {16, 17, 53, 100, 0, 1, 0.0013f, 1.3f, 15},
  };
  // Limbs start after the three single entities; the index then moves on by two per limb, or by
  // one for the neck.
  size_t call = 3;
  for (int s = 0; s < 16; ++s) {
    const Limb& l = limbs[s];
    const SpawnCall& c = g_calls[call];
    EXPECT_EQ(c.type, ENT_LIMB) << s;
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.slot, -1);
    EXPECT_EQ(c.depth, 1.05f + l.depth) << s;
    EXPECT_EQ(static_cast<int32_t>(c.p[0]), l.a) << s;
    EXPECT_EQ(static_cast<int32_t>(c.p[1]), l.b) << s;
    // The fifth value is the same 2.0 for all limbs, so it is not in the table.
    const float params[6] = {l.set, l.size, l.p4, l.p5, 2.0f, l.p7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(as_f(c.p[2 + k]), params[k]) << s << " p" << 2 + k;
    EXPECT_EQ(f.limb_ents[l.limb_ent], 100 + static_cast<int32_t>(call)) << s;
    ++call;
    if (s == 1) continue;  // the neck has no shadow
    EXPECT_EQ(g_calls[call].type, ENT_LIMB_SHADOW) << s;
    // A shadow names the entity it follows, which is the limb requested just before it: the first
    // shadow is call 4 and must carry slot 103.
    EXPECT_EQ(g_calls[call].p[0], 100u + static_cast<uint32_t>(call - 1)) << s;
    EXPECT_EQ(as_f(g_calls[call].p[7]), 1.3f);
    ++call;
  }
  EXPECT_EQ(call, 34u);
  EXPECT_EQ(f.head_ent, f.limb_ents[0]);
}

TEST_F(Fighters, OtherBodiesSpriteAndShadowEntities) {
  record();
  ASSERT_EQ(fighter_spawn(BODY_PUNCH_BAG, 1000, 0, -1, 1.0f), 8);
  ASSERT_EQ(g_calls.size(), 11u);  // 5 ropes, 3 sacks with shadows
  EXPECT_EQ(g_calls[10].type, ENT_LIMB_SHADOW);
  // For a bag the head entity is the last request, the shadow of the lowest sack; for the ball
  // below it is the sprite, request 0.
  EXPECT_EQ(g_fighters[8].head_ent, 110);
  g_calls.clear();
  ASSERT_EQ(fighter_spawn(BODY_SOCCER_BALL, 1000, 0, -1, 1.0f), 9);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].type, ENT_LIMB);
  EXPECT_EQ(g_calls[0].depth, 0.8f);
  EXPECT_EQ(as_f(g_calls[0].p[2]), 23.0f);
  EXPECT_EQ(g_calls[1].type, ENT_SHADOW);
  EXPECT_EQ(g_calls[1].p[0], 100u);
  EXPECT_EQ(g_fighters[9].head_ent, 100);
  g_calls.clear();
  ASSERT_EQ(fighter_spawn(BODY_LONG_CHAIN, 1000, 0, -1, 1.3f), 10);
  ASSERT_EQ(g_calls.size(), 9u);
  // The chain was spawned at depth 1.3, but its first sprite asks for 1.002, so the spawn depth is
  // not used here. Nine requests match the nine links between ten particles.
  EXPECT_EQ(g_calls[0].depth, 1.002f);
  EXPECT_EQ(as_f(g_calls[8].p[3]), 30.0f);
}

TEST_F(Fighters, FullPoolLeavesEveryIndexAtNone) {
  fill_pool();
  // The fighter still spawns: missing sprites do not make the body fail.
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 600, 0, 1.0f), 0);
  const Fighter& f = g_fighters[0];
  EXPECT_EQ(f.attack_line_ent, -1);
  EXPECT_EQ(f.highlight_ent, -1);
  EXPECT_EQ(f.hand_ent, -1);
  EXPECT_EQ(f.head_ent, -1);
  for (int32_t e : f.limb_ents) EXPECT_EQ(e, -1);
  // The record check must accept -1 as "no entity", or a fighter spawned into a full pool would
  // count as damaged.
  EXPECT_TRUE(fighter_check_record(&g_fighters[0]));
}

TEST_F(Fighters, RecordCheckRejectsOutOfRangeFields) {
  for (int32_t t = BODY_HUMANOID; t < BODY_TYPE_COUNT; ++t) {
    // With controller -1 the bodies fill the slots from 8 upwards, and the first kind is number 1,
    // hence 7 + t.
    ASSERT_EQ(fighter_spawn(t, 1000, 400, -1, 1.0f), 7 + t);
    EXPECT_TRUE(fighter_check_record(&g_fighters[7 + t])) << t;
  }
  // Fifty steps let the simulation write its own values into the record, so the check is tried on
  // a fighter in motion and not just on a fresh one.
  for (int i = 0; i < 50; ++i) sim_step(&g_fighters[8]);
  EXPECT_TRUE(fighter_check_record(&g_fighters[8]));
  EXPECT_TRUE(fighter_check_record(&g_fighters[0]));  // a cleared record
  const Fighter good = g_fighters[8];
  // Each row damages a single field through a captureless lambda, so a failure names the rule that
  // is missing.
  struct Case {
    const char* what;
    void (*spoil)(Fighter&);
  };
  // Most values sit one step outside their range. Active entries are held to the body's own count
  // and unused ones to the array size: index 19 is wrong for stick 3 of a 19-particle body, while
  // stick 40, beyond the 17 in use, is spoiled with 32. Even unused entries may not point outside
  // the array.
  const Case cases[] = {
      {"particle count", [](Fighter& f) { f.particle_count = 33; }},
      {"negative count", [](Fighter& f) { f.stick_count = -1; }},
      {"stick count", [](Fighter& f) { f.stick_count = 51; }},
      {"stick beyond the body", [](Fighter& f) { f.sticks[3].b = 19; }},
      {"stick outside the array", [](Fighter& f) { f.sticks[40].a = 32; }},
      {"solved joint", [](Fighter& f) { f.joints[0].c = 25; }},
      {"unsolved joint", [](Fighter& f) { f.joints[30].a = -1; }},
      {"contact particle", [](Fighter& f) { f.contact_particle[2][3] = 32; }},
      {"contact fighter", [](Fighter& f) { f.contact_fighter[31][7] = 18; }},
      {"hit by", [](Fighter& f) { f.particles[4].hit_by_fighter = 99; }},
      {"selected limb", [](Fighter& f) { f.selected_limb = 40; }},
      {"strike limb", [](Fighter& f) { f.strike_limb = -1; }},
      {"link fighter", [](Fighter& f) { f.link_fighter = 18; }},
      {"link particle", [](Fighter& f) { f.link_particle = 32; }},
      {"bleed particle", [](Fighter& f) { f.bleed_particle = 100; }},
      {"dog target", [](Fighter& f) { f.dog_target = 200; }},
      {"dog bite particle", [](Fighter& f) { f.dog_bite_particle = 32; }},
      {"weapon 6", [](Fighter& f) { f.weapon = 6; }},
      {"weapon -1", [](Fighter& f) { f.weapon = -1; }},
      {"dog mode 1", [](Fighter& f) { f.dog_mode = 1; }},
      {"power 3", [](Fighter& f) { f.power = 3; }},
      {"power -1", [](Fighter& f) { f.power = -1; }},
      {"charges 5", [](Fighter& f) { f.charges = 5; }},
      {"charges -1", [](Fighter& f) { f.charges = -1; }},
      {"dog gait 256", [](Fighter& f) { f.dog_gait_ticks = 256; }},
      {"dog bite ticks -1", [](Fighter& f) { f.dog_bite_ticks = -1; }},
      {"dog bite cooldown 256", [](Fighter& f) { f.dog_bite_cooldown = 256; }},
      {"controller", [](Fighter& f) { f.controller = 16; }},
      {"limb sprite", [](Fighter& f) { f.limb_ents[7] = 2000; }},
      {"head entity", [](Fighter& f) { f.head_ent = -2; }},
      {"held entity", [](Fighter& f) { f.held_ent = 5000; }},
      {"floor platform", [](Fighter& f) { f.floor_platform = 32; }},
      {"character", [](Fighter& f) { f.character = 16; }},
      {"body type", [](Fighter& f) { f.body_type = 8; }},
      {"lowest particle", [](Fighter& f) { f.lowest_particle = 32; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one damaged field from hiding the effect of the next.
    Fighter f = good;
    c.spoil(f);
    EXPECT_FALSE(fighter_check_record(&f)) << c.what;
  }
  // The edges themselves pass: a dog chasing, its counters at 255.
  Fighter edge = good;
  edge.weapon = 5;
  edge.dog_mode = 2;
  edge.dog_gait_ticks = edge.dog_bite_ticks = edge.dog_bite_cooldown = 255;
  edge.power = POWER_LIGHTNING;
  edge.charges = POWER_CHARGES;
  EXPECT_TRUE(fighter_check_record(&edge));
}

TEST_F(Fighters, RecordCheckTerminatesTexts) {
  Fighter* f = &g_fighters[3];
  // The buffers are filled to the last byte with no terminator. The check repairs this instead of
  // rejecting the record, by placing a zero at index 255 of both speech texts and index 15 of the
  // name.
  std::memset(f->speech, 'a', sizeof(f->speech));
  std::memset(f->speech_prev, 'b', sizeof(f->speech_prev));
  std::memset(f->display_name, 'c', sizeof(f->display_name));
  EXPECT_TRUE(fighter_check_record(f));
  EXPECT_EQ(std::strlen(f->speech), 255u);
  EXPECT_EQ(std::strlen(f->speech_prev), 255u);
  EXPECT_EQ(std::strlen(f->display_name), 15u);
}

}  // namespace

// The slot guards every reader of an outside index goes through: the whole table (spare
// slots included) and the live slots only, each with its edges.
TEST(FighterGuards, SlotEdges) {
  // The slots from FIGHTER_SLOTS to FIGHTER_COUNT - 1 tell the guards apart: they exist in the
  // table but are not live. INT32_MIN and -1 cover the negative side.
  struct Case { int32_t slot; bool any, live; } cases[] = {
      {INT32_MIN, false, false}, {-1, false, false}, {0, true, true},          {FIGHTER_SLOTS - 1, true, true},
      {FIGHTER_SLOTS, true, false}, {FIGHTER_COUNT - 1, true, false}, {FIGHTER_COUNT, false, false},
      {SLOT_NONE, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fighter_at(c.slot), c.any ? &g_fighters[c.slot] : nullptr) << c.slot;
    EXPECT_EQ(fighter_live_at(c.slot), c.live ? &g_fighters[c.slot] : nullptr) << c.slot;
  }
}

// A particle exists below the body's own count, and never past the array whatever the count
// says (a restored record may claim more).
TEST(FighterGuards, ParticleBelowCountAndArray) {
  Fighter f = {};
  f.particle_count = 10;
  struct Case { int32_t i; bool valid; } cases[] = {{-1, false}, {0, true}, {9, true}, {10, false}, {LIMB_NONE, false}};
  for (const Case& c : cases) EXPECT_EQ(fighter_particle_valid(f, c.i), c.valid) << c.i;
  // The count now claims more than the array holds, so the array size has to be the limit that
  // decides.
  f.particle_count = BODY_PARTICLES + 5;
  EXPECT_TRUE(fighter_particle_valid(f, BODY_PARTICLES - 1));
  EXPECT_FALSE(fighter_particle_valid(f, BODY_PARTICLES));
  // An empty body has no particle at all, not even index 0.
  f.particle_count = 0;
  EXPECT_FALSE(fighter_particle_valid(f, 0));
}

// Only the wrists: not the hands beside them, not the ankles (the other "holding" points).
TEST(FighterGuards, WristsOnly) {
  // The wrists are written as plain numbers, which ties the guard to the indices 7 and 10 used in
  // the body's layout.
  struct Case { int32_t point; bool wrist; } cases[] = {
      {7, true}, {10, true}, {POINT_LEFT_ELBOW, false}, {POINT_LEFT_HAND, false}, {POINT_RIGHT_HAND, false},
      {POINT_LEFT_ANKLE, false}, {POINT_RIGHT_ANKLE, false}, {-1, false}, {LIMB_NONE, false},
  };
  for (const Case& c : cases) EXPECT_EQ(fighter_is_wrist(c.point), c.wrist) << c.point;
}
