// The creature types: a flyer on its motion script (its cycle, lifetime, pause, fire and fall),
// the waves that release flyers, the wasps' nest burning, falling and bursting, the egg warmed
// into a dragon, the dragon's head adopting a fighter and breathing fire with its body and wings
// following, and the spectators of the stadium.
#include <cmath>
#include <vector>

#include "entity_fixture.h"
#include "world/chuchu.h"
#include "world/creatures.h"
#include "world/events.h"
#include "world/scenery.h"
#include "world/soccer.h"
#include "world/sound.h"
#include "world/stage.h"

namespace {

constexpr float SECTOR = 0.5235988f;  // 30 degrees
constexpr float TWO_PI = 6.2831855f;
constexpr float DEG = 3.1415927f / 180.0f;

// An entity's p words hold either an integer or a float, so a word must be read back with the
// partner of the function that wrote it: wi with pi, wf with pf.
uint32_t wi(int32_t v) { return ent_word_i(v); }
uint32_t wf(float v) { return ent_word_f(v); }
float pf(uint32_t w) { return ent_float(w); }
int32_t pi(uint32_t w) { return ent_int(w); }

// Fills p0 to p3 from the caller, p4 to p6 with 0 and p7 with 1.3. The slot comes back unchecked
// and callers index g_entities with it at once, so the pool must have room.
int32_t make(int32_t type, float x, float y, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0) {
  return ent_spawn(type, x, y, 1.0f, p0, p1, p2, p3, 0, 0, 0, wf(1.3f), -1);
}

int32_t count_type(int32_t type) { return static_cast<int32_t>(of_type(type).size()); }

// Takes by-products away between steps, so that a count covers one step alone and long loops do
// not fill the pool.
void remove_all(int32_t type) {
  for (Entity& e : g_entities) {
    if (e.type == type) ent_remove(e);
  }
}

// The next draw of the simulation stream, without taking it.
int32_t next_draw() {
  // The generator advances the seed it is handed, so it gets a copy and g_sim_seed stays put. A
  // test can then foretell what the next update does, as long as the draw in question is the first
  // one that update takes.
  uint32_t s = g_sim_seed;
  return util_rng_next(&s);
}

// Several tests also call SetUp by hand, to start over with a fresh world inside one test body.
class Creatures : public InStepEntityTest<4242u> {
 protected:
  void SetUp() override {
    InStepEntityTest::SetUp();
    // Flyers find their script by number through this index, so it must exist before the first
    // flyer is updated. Tests that rewrite g_motion_scripts have to build it again.
    ent_index_motion_scripts();
  }

  // A flyer of `script` at (x, y) with sprite set 107.
  static int32_t flyer(int32_t script, float x = 1000.0f, float y = 300.0f) {
    // p0 is the script number and p3 the sprite set as a float. p1 and p2 start at 0: p1 becomes
    // the word offset into the script and p2 the steps done in the current move.
    return make(ENT_FLYER, x, y, wi(script), 0, 0, wf(107.0f));
  }

  // Updates until the slot no longer holds `type`; the number of updates, or -1 past `limit`.
  static int32_t life(int32_t slot, int32_t type, int32_t limit) {
    // Counts from 1, so the result includes the update that ended the entity: a wave that releases
    // four flyers 16 steps apart gives 64.
    for (int32_t k = 1; k <= limit; ++k) {
      update(slot);
      if (g_entities[slot].type != type) return k;
    }
    return -1;
  }

  // A humanoid of seat `controller` whose head sprite stands at (x, y).
  static Fighter& humanoid(int32_t controller, float x, float y) {
    const int32_t slot = fighter_spawn(BODY_HUMANOID, static_cast<int32_t>(x), 670, controller, 1.0f);
    // A fatal assertion only works in a function returning void, so a failed spawn is merely
    // recorded here and the code below goes on with the slot.
    EXPECT_GE(slot, 0);
    Fighter& f = g_fighters[slot];
    Entity& head = g_entities[f.head_ent];
    // Previous and current value are both set, so the head has no leftover motion from the place
    // where the fighter was spawned.
    head.x = {x, x};
    head.y = {y, y};
    return f;
  }
};

// ---------------------------------------------------------------- flyer

TEST_F(Creatures, AFlyerSetsOutFromItsHomeUnseen) {
  const int32_t s = flyer(0, 1234.0f, 321.0f);
  const Entity& e = g_entities[s];
  EXPECT_EQ(e.width.cur, 128.0f);
  EXPECT_EQ(e.height.cur, 128.0f);
  // p5 and p6 keep the spawn point as the flyer's home, which it flies back to at the end of its
  // life.
  EXPECT_EQ(pf(e.p5), 1234.0f);
  EXPECT_EQ(pf(e.p6), 321.0f);
  EXPECT_EQ(e.radius, 32);
  EXPECT_EQ(e.mass, 10.0f);
  EXPECT_EQ(e.sprite_set, 107);
  EXPECT_EQ(e.alpha.cur, 0.0f);
  update(s);
  EXPECT_EQ(e.team, 255);
  // The set-up leaves alpha at 0 and this update adds 8, so a flyer fades in rather than popping
  // up.
  EXPECT_EQ(e.alpha.cur, 8.0f);
  EXPECT_EQ(e.depth.cur, 0.89f);
  // Set 107 holds 8 frames: after 16 half-steps the frame wraps.
  for (int32_t k = 2; k <= 15; ++k) update(s);
  EXPECT_EQ(e.frame, 7.5f);
  update(s);
  EXPECT_EQ(e.frame, 0.0f);
}

TEST_F(Creatures, Script0RunsA119StepBox) {
  const int32_t s = flyer(0);
  Entity& e = g_entities[s];
  update(s);  // the header and the first move in one step
  EXPECT_EQ(e.max_speed, 20.0f);
  EXPECT_EQ(e.health, 3.0f);
  // The header is six words long, so offset 6 is the first move. p1 stays on a move while it runs,
  // and p2 has already counted its first step.
  EXPECT_EQ(pi(e.p1), 6);
  EXPECT_EQ(pf(e.p2), 1.0f);
  EXPECT_EQ(e.impulse.length, 1.0f);
  // Right 50, down 12, left 50, up 6, then the loop's own step.
  struct Leg {
    int32_t last_step;
    float degrees;
  };
  // Each entry holds the cycle step on which its leg ends, summed up: 50, 50 + 12 = 62, 62 + 50 =
  // 112, 112 + 6 = 118. Step 119 belongs to the loop. Angles run clockwise from straight up.
  const Leg legs[] = {{50, 90.0f}, {62, 180.0f}, {112, 270.0f}, {118, 0.0f}};
  // Steps are numbered from 1 to 119, hence 120 columns with column 0 unused; the two rows are the
  // two cycles.
  int32_t p1_after[2][120] = {};
  for (int32_t k = 1; k <= 238; ++k) {
    // The update for k = 1 was already made above, to look at the header's values.
    if (k > 1) update(s);
    // Maps k to a step from 1 to 119: k = 119 gives 118 % 119 + 1 = 119, and k = 120 gives 1
    // again.
    const int32_t in_cycle = (k - 1) % 119 + 1;
    // Packs offset and step count into one number for the comparison at the end. p2 stays far
    // below 1000, so the two cannot mix: offset 6 with one step done is 6001.
    p1_after[(k - 1) / 119][in_cycle] = pi(e.p1) * 1000 + static_cast<int32_t>(pf(e.p2));
    // The loop takes a whole step for itself: it puts p1 back on the first move with no steps
    // done, and the angle is not checked on that step.
    if (in_cycle == 119) {
      EXPECT_EQ(pi(e.p1), 6) << k;
      EXPECT_EQ(pf(e.p2), 0.0f) << k;
      continue;
    }
    // The first leg that has not ended yet is the one running: step 51 is past 50 but not past 62,
    // so 180 degrees is expected.
    for (const Leg& leg : legs) {
      if (in_cycle <= leg.last_step) {
        EXPECT_NEAR(e.impulse.angle, leg.degrees * DEG, 1e-6f) << k;
        break;
      }
    }
  }
  // Equal rows show that the loop brings back the same state and the cycle does not drift on its
  // second round.
  for (int32_t k = 1; k <= 119; ++k) EXPECT_EQ(p1_after[0][k], p1_after[1][k]) << k;
}

TEST_F(Creatures, DirectionWordsTurnByThirtyDegreesPerHundred) {
  // One script of single-step moves: 300, 600, 900, 0, 450, 750 and 350 (integer division).
  const int32_t words[] = {300, 600, 900, 0, 450, 750, 350};
  // Hundreds are cut before the turn is worked out: 450 / 100 = 4 and 4 x 30 = 120, 750 gives 7
  // and 210, and 350 gives 3 and therefore 90, the same as 300.
  const float degrees[] = {90, 180, 270, 0, 120, 210, 90};
  g_motion_scripts = {};
  int32_t at = 0;
  for (int32_t w : {MOTION_HEADER, 2000, 1000, 3, 500, 0}) g_motion_scripts[at++] = w;
  for (int32_t d : words) {
    // A move takes four words: its code, the impulse in hundredths (250 becomes 2.5), the
    // direction and the number of steps.
    for (int32_t w : {MOTION_MOVE, 250, d, 1}) g_motion_scripts[at++] = w;
  }
  // The call returns how many scripts it found; one means that none of the move words was taken
  // for a header.
  ASSERT_EQ(ent_index_motion_scripts(), 1);
  const int32_t s = flyer(0);
  const Entity& e = g_entities[s];
  for (int32_t i = 0; i < 7; ++i) {
    // Every move lasts one step, so update i runs move i. The first update also reads the header
    // without losing a step.
    update(s);
    EXPECT_NEAR(e.impulse.angle, degrees[i] * DEG, 1e-6f) << words[i];
    EXPECT_EQ(e.impulse.length, 2.5f);
  }
}

TEST_F(Creatures, OddScriptNumbersAndWordsBeyondTheTable) {
  // A number outside the index reads script 0.
  const int32_t odd = flyer(300);
  update(odd);
  EXPECT_EQ(pi(g_entities[odd].p1), 6);
  EXPECT_EQ(g_entities[odd].max_speed, 20.0f);
  EXPECT_NEAR(g_entities[odd].impulse.angle, 90.0f * DEG, 1e-6f);

  // A header at 4086 and a one-step move at 4092 (its last word 4095): the move runs, and the
  // flyer then stands at 4096 for good, as at a script without a loop.
  g_motion_scripts = {};
  const int32_t tail[] = {MOTION_HEADER, 2000, 1000, 3, 5000, 0, MOTION_MOVE, 100, 300, 1};
  for (int32_t i = 0; i < 10; ++i) g_motion_scripts[4086 + i] = tail[i];
  // The header now sits at a new place, so the index has to be rebuilt before a flyer looks up
  // script 0.
  ASSERT_EQ(ent_index_motion_scripts(), 1);
  const int32_t s = flyer(0);
  Entity& e = g_entities[s];
  update(s);
  // p1 counts from the script's header: 6 words of header and 4 of the move make 10, and 4086 + 10
  // = 4096 is one past the last word of the table.
  EXPECT_EQ(pi(e.p1), 10);
  for (int32_t k = 0; k < 5; ++k) update(s);
  EXPECT_EQ(pi(e.p1), 10);
  EXPECT_EQ(pf(e.p2), 0.0f);

  // A move at 4093 would read 4096: it is an unknown word, and the flyer waits on it.
  g_motion_scripts = {};
  // Only nine of the ten words fit: the last goes to 4087 + 8 = 4095, and the move's step count
  // has no place left.
  for (int32_t i = 0; i < 9; ++i) g_motion_scripts[4087 + i] = tail[i];  // the move at 4093
  ASSERT_EQ(ent_index_motion_scripts(), 1);
  const int32_t w = flyer(0);
  update(w);
  update(w);
  // Offset 6 is still the move itself. It was not entered, so there is no impulse either.
  EXPECT_EQ(pi(g_entities[w].p1), 6);
  EXPECT_EQ(g_entities[w].impulse.length, 0.0f);
}

TEST_F(Creatures, AtTheEndOfItsLifeAFlyerGoesHomeAndVanishesWithin256) {
  const int32_t s = flyer(0, 1000.0f, 300.0f);
  Entity& e = g_entities[s];
  update(s);
  // p4 is the flyer's age in steps. The next update makes it 2000, the life that script 0 grants.
  e.p4 = wf(1999.0f);
  e.x.cur = 1400.0f;
  const int32_t p1 = pi(e.p1);
  // Kept to show that a homing flyer takes no draw. An extra one would shift what everything after
  // it gets from the shared stream.
  const uint32_t seed = g_sim_seed;
  update(s);
  ASSERT_EQ(e.type, ENT_FLYER);
  EXPECT_EQ(pf(e.p4), 2000.0f);
  EXPECT_EQ(e.impulse.length, 1.0f);
  EXPECT_EQ(e.impulse.angle, world_angle_to(1400.0f, 300.0f, 1000.0f, 300.0f));
  EXPECT_EQ(pi(e.p1), p1) << "the script stands still";
  EXPECT_EQ(g_sim_seed, seed) << "and draws nothing";
  // Exactly 256 from home is still too far, while 255 below is near enough: the distance must be
  // less than 256.
  e.x.cur = 1256.0f;
  update(s);
  ASSERT_EQ(e.type, ENT_FLYER);
  e.x.cur = 1255.0f;
  update(s);
  EXPECT_EQ(e.type, ENT_NONE);
}

TEST_F(Creatures, AHitPausesTheScript) {
  const int32_t s = flyer(0);
  Entity& e = g_entities[s];
  update(s);
  // user_b is the number of steps the script still waits. At 3 it drops to 2, and neither the
  // move's step count nor the draw stream moves on.
  e.user_b = 3.0f;
  const uint32_t seed = g_sim_seed;
  update(s);
  EXPECT_EQ(e.user_b, 2.0f);
  EXPECT_EQ(pf(e.p2), 1.0f);
  EXPECT_EQ(g_sim_seed, seed);
  e.user_b = 1.0f;  // down to 0 this step: it runs again
  update(s);
  EXPECT_EQ(e.user_b, 0.0f);
  EXPECT_EQ(pf(e.p2), 2.0f);
}

TEST_F(Creatures, AFlyerFiresAtFighter0OnHighDrawsWithin2000) {
  const Fighter& f = humanoid(0, 1000.0f, 500.0f);
  ASSERT_EQ(f.slot, 0);
  const int32_t s = flyer(0, 1000.0f, -1000.0f);  // 1500 above the head
  int32_t shots = 0;
  bool checked_one = false;
  // Staying under the 2000 steps of script 0's life matters: past it the flyer would head home and
  // stop drawing.
  for (int32_t k = 0; k < 1900; ++k) {
    // Peeked before the update that will take the same draw. Ten of every 1000 remainders reach
    // 990, so some 19 shots are to be expected here.
    const bool fires = next_draw() % 1000 >= 990;
    sim_events_clear();
    update(s);
    const int32_t now = count_type(ENT_SHOT);
    // Only the flyer is updated, so shots stay in the pool and the growth of their count is what
    // this step fired.
    ASSERT_EQ(now - shots, fires ? 1 : 0) << k;
    // The details are checked on the first shot, when the list holds just that one and back()
    // cannot pick another.
    if (fires && !checked_one) {
      const Entity& shot = *of_type(ENT_SHOT).back();
      EXPECT_EQ(pi(shot.p0), 255);
      EXPECT_EQ(pi(shot.p1), 255);
      EXPECT_EQ(shot.team, 255);
      EXPECT_EQ(shot.velocity.length, 32.0f);
      EXPECT_EQ(shot.velocity.angle, world_angle_to(1000.0f, -1000.0f, 1000.0f, 500.0f));
      EXPECT_TRUE(played(CH_EFFECT_3, 43));
      checked_one = true;
    }
    shots = now;
  }
  // Guards against a run in which hardly a draw was high and the checks above proved nothing.
  EXPECT_GT(shots, 5);

  // Threshold 1000 never fires; nor does 990 with the head 2000 away or more.
  remove_all(ENT_SHOT);
  // A remainder of 1000 is at most 999, so script 1's threshold of 1000 is out of reach. The other
  // flyer is 500 + 1500 = 2000 from the head, and firing needs less than that.
  const int32_t never = flyer(1, 1000.0f, -1000.0f);
  const int32_t far = flyer(0, 1000.0f, -1500.0f);
  int32_t high_draws = 0;
  for (int32_t k = 0; k < 480; ++k) {
    high_draws += next_draw() % 1000 >= 990 ? 1 : 0;
    update(never);
    update(far);
  }
  EXPECT_GT(high_draws, 0);
  EXPECT_EQ(count_type(ENT_SHOT), 0);
}

TEST_F(Creatures, AFlyerShotDownBreaksBleedsGreenAndMayDropACannon) {
  int32_t drops = 0, none = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    uint32_t after_plain = 0;
    // Each seed is played twice from the same start. The run without drops tells where the stream
    // stands after the plain fall, and the run with drops is judged from there.
    for (uint8_t cannon : {0, 1}) {
      SetUp();
      g_sim_seed = seed;
      g_head_cannon_drops = cannon;
      const int32_t s = flyer(0);
      // The first update loads the health of 3 from the script's header, so the health can only be
      // set to 0 after it.
      update(s);
      g_entities[s].health = 0.0f;
      sim_events_clear();
      update(s);
      ASSERT_EQ(g_entities[s].type, ENT_NONE);
      if (cannon == 0) {
        after_plain = g_sim_seed;
        EXPECT_EQ(count_type(ENT_WEAPON_PICKUP), 0);
        EXPECT_EQ(count_type(ENT_POT_SHARD), 8);
        const std::vector<const Entity*> blood = of_type(ENT_BLOOD);
        ASSERT_EQ(blood.size(), 8u);
        for (const Entity* b : blood) {
          EXPECT_EQ(b->red.cur, 64.0f);
          EXPECT_EQ(b->green.cur, 255.0f);
          EXPECT_EQ(b->blue.cur, 64.0f);
        }
        const std::vector<const Entity*> dust = of_type(ENT_DUST_PUFF);
        ASSERT_EQ(dust.size(), 1u);
        EXPECT_EQ(dust[0]->red.cur, 255.0f);
        EXPECT_EQ(dust[0]->green.cur, 0.0f);
        EXPECT_TRUE(played(CH_EFFECT_1, 35));
        EXPECT_EQ(count_type(ENT_SHADOW), 0);
        continue;
      }
      // The drop's draw comes after everything the plain fall draws.
      uint32_t s2 = after_plain;
      // 49 of the 100 remainders, 51 to 99, give a pickup. The draw is made on a copy of the seed
      // the plain run ended with.
      const bool expect = util_rng_next(&s2) % 100 >= 51;
      const std::vector<const Entity*> pickup = of_type(ENT_WEAPON_PICKUP);
      ASSERT_EQ(pickup.size(), expect ? 1u : 0u) << seed;
      if (expect) {
        EXPECT_EQ(pi(pickup[0]->p0), 5);
        EXPECT_EQ(pi(pickup[0]->p1), 600);
      }
      (expect ? drops : none) += 1;
    }
  }
  // Both outcomes must turn up among the 24 seeds, or one branch would go untested.
  EXPECT_GT(drops, 0);
  EXPECT_GT(none, 0);
}

TEST_F(Creatures, FlyersTurnBackAtTheFloorAndTheLevelsEndsAndStretchWithTheirClimb) {
  const int32_t s = flyer(0, 1000.0f, 620.0f);  // 670 - 128 / 2 = 606: below the line
  Entity& e = g_entities[s];
  e.velocity = world_polar_make(3.0f, 5.0f);
  e.user_b = 2.0f;  // the script waits: nothing else moves the velocity
  update(s);
  // y grows downward, so a dy of 5 was carrying the flyer to the floor. The turn flips its sign
  // and leaves dx alone.
  EXPECT_FLOAT_EQ(e.velocity.dy, -5.0f);
  EXPECT_FLOAT_EQ(e.velocity.dx, 3.0f);
  EXPECT_FLOAT_EQ(e.angle.cur, 3.0f * 0.033333335f);
  EXPECT_FLOAT_EQ(e.height.cur, 202.0f);
  EXPECT_FLOAT_EQ(e.width.cur, 182.0f);
  EXPECT_EQ(e.flip_x, 0);
  // Lifts the flyer far above the floor line, so that only the end of the level can turn it in
  // this update.
  e.y.cur = 0.0f;
  e.x.cur = static_cast<float>(g_level_width) + 1000.0f;
  update(s);
  EXPECT_FLOAT_EQ(e.velocity.dx, -3.0f);
  EXPECT_FLOAT_EQ(e.velocity.dy, -5.0f);
  // flip_x is looked at one update after the turn, when the velocity the update starts from
  // already points left.
  update(s);
  EXPECT_EQ(e.flip_x, 1);
}

// ---------------------------------------------------------------- waves

TEST_F(Creatures, AWaveReleasesItsFlyersOnePerIntervalThenEnds) {
  chuchu_spawn_falling_object(4, 500, 100);
  const std::vector<const Entity*> emitters = of_type(ENT_FLYER_WAVE);
  ASSERT_EQ(emitters.size(), 3u);
  const int32_t first = emitters[0]->slot;
  const float y = emitters[0]->y.cur;
  for (int32_t k = 1; k <= 32; ++k) {
    update(first);
    // Whole division gives the releases due by now: none at k = 3, one at 4, eight at 32. The
    // emitter goes in the same update as its last release.
    const int32_t expected = k / 4;
    int32_t released = 0;
    for (const Entity* f : of_type(ENT_FLYER)) {
      // The released flyers are not updated, so each still stands at its release point, 300 beyond
      // the one before: 500, 800, 1100 and so on.
      EXPECT_EQ(f->x.cur, 500.0f + 300.0f * static_cast<float>(released)) << k;
      EXPECT_EQ(f->y.cur, y);
      EXPECT_EQ(pi(f->p0), 0);
      EXPECT_EQ(f->sprite_set, 107);
      const Entity* shadow = ent_at(f->shadow);
      ASSERT_NE(shadow, nullptr);
      EXPECT_EQ(shadow->type, ENT_SHADOW);
      ++released;
    }
    ASSERT_EQ(released, expected) << k;
    EXPECT_EQ(g_entities[first].type, k < 32 ? ENT_FLYER_WAVE : ENT_NONE) << k;
  }

  // Variant 0: four flyers of script 1, one each 16 steps, all from the same point.
  SetUp();
  chuchu_spawn_falling_object(0, 700, 200);
  const int32_t w = of_type(ENT_FLYER_WAVE)[0]->slot;
  EXPECT_EQ(life(w, ENT_FLYER_WAVE, 100), 64);
  const std::vector<const Entity*> flyers = of_type(ENT_FLYER);
  ASSERT_EQ(flyers.size(), 4u);
  for (const Entity* f : flyers) {
    EXPECT_EQ(f->x.cur, 700.0f);
    EXPECT_EQ(pi(f->p0), 1);
    EXPECT_EQ(f->sprite_set, 117);
  }
}

// ---------------------------------------------------------------- wasps' nest

TEST_F(Creatures, ANestBurnsCeilOfItsLevelInFlamesAndLosesAnEighthEach) {
  // The draws of one flame's own set-up, to count the nest's two per flame apart from them.
  const uint32_t before_one = g_sim_seed;
  // The cost of one flame is measured instead of written down, so a change to the flame's own
  // draws does not upset the nest's count.
  make(ENT_FLAME, 0, 0, wi(64), wi(32));
  const int32_t per_flame = draws_between(before_one, g_sim_seed);
  remove_all(ENT_FLAME);

  struct Case {
    float burn;
    int32_t flames;
    float loss;
  };
  // The level is capped at 8, its ceiling is the number of flames, and each flame costs an eighth
  // of the level. For 2.25 that is 3 flames and 3 x 2.25 / 8 = 0.84375; 20 counts as 8 and costs
  // 8.
  const Case cases[] = {{8.0f, 8, 8.0f}, {0.5f, 1, 0.0625f}, {2.25f, 3, 0.84375f}, {20.0f, 8, 8.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.burn);
    // The huge interval in p1 keeps the nest from releasing a wave, whose draws and entities would
    // spoil the counts.
    const int32_t n = make(ENT_WASP_NEST, 1000, 200, wi(0), wf(100000.0f));
    Entity& e = g_entities[n];
    EXPECT_EQ(e.health, 10000.0f);
    e.p3 = wf(c.burn);
    const uint32_t before = g_sim_seed;
    update(n);
    EXPECT_EQ(count_type(ENT_FLAME), c.flames);
    EXPECT_EQ(draws_between(before, g_sim_seed), c.flames * (2 + per_flame));
    EXPECT_EQ(e.health, 10000.0f - c.loss);
    EXPECT_LE(pf(e.p3), 8.0f);
    for (const Entity* f : of_type(ENT_FLAME)) {
      EXPECT_GE(f->x.cur, 1000.0f - 128.0f - 16.0f);
      EXPECT_LT(f->x.cur, 1000.0f + 128.0f + 16.0f);
    }
    remove_all(ENT_FLAME);
    ent_remove(e);
  }

  // At level 8 from full health: 1250 steps, blackening on the way.
  const int32_t n = make(ENT_WASP_NEST, 1000, 200, wi(0), wf(100000.0f));
  Entity& e = g_entities[n];
  e.p3 = wf(8.0f);
  int32_t steps = 0;
  while (e.health > 0.0f && steps < 2000) {
    update(n);
    // Eight new flames a step would soon crowd the pool, and the nest is the only thing of
    // interest here.
    remove_all(ENT_FLAME);
    ++steps;
    // Met exactly after 625 steps of 8, as these whole numbers have no rounding in a float. Half
    // health halves the colour, 127.5 cut to 127.
    if (e.health == 5000.0f) {
      EXPECT_EQ(e.red.cur, 127.0f);
      EXPECT_EQ(e.blue.cur, 127.0f);
    }
  }
  // 10000 / 8 = 1250. The update that uses up the health also switches on the fall, so gravity is
  // already set here.
  EXPECT_EQ(steps, 1250);
  EXPECT_EQ(e.gravity.length, 0.9f);
  EXPECT_EQ(e.max_speed, 64.0f);
}

TEST_F(Creatures, ANestReleasesAWaveEveryIntervalWhileItHasHealth) {
  const int32_t n = make(ENT_WASP_NEST, 1500, 250, wi(2), wf(3.0f));
  update(n);
  update(n);
  EXPECT_EQ(count_type(ENT_FLYER_WAVE), 0);
  // With an interval of 3 the wave comes on the third update, after two that release nothing.
  update(n);
  const std::vector<const Entity*> w = of_type(ENT_FLYER_WAVE);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(pi(w[0]->p0), 3);
  EXPECT_EQ(w[0]->x.cur, 1500.0f);
  EXPECT_EQ(w[0]->y.cur, 250.0f);
  remove_all(ENT_FLYER_WAVE);
  g_entities[n].health = 0.0f;
  // Six updates cover two whole intervals, enough for two waves if health did not matter.
  for (int32_t k = 0; k < 6; ++k) update(n);
  EXPECT_EQ(count_type(ENT_FLYER_WAVE), 0);
}

TEST_F(Creatures, ABurntNestFallsAndBurstsAfterTwoStepsOnTheGround) {
  const int32_t n = make(ENT_WASP_NEST, 1500, 250, wi(0), wf(1000.0f));
  Entity& e = g_entities[n];
  e.health = -3.0f;
  update(n);
  EXPECT_EQ(e.health, 0.0f);
  EXPECT_EQ(e.gravity.length, 0.9f);
  EXPECT_EQ(e.gravity.angle, 3.1415927f);
  // ground_steps is set by hand because update alone runs no ground contact. One step on the
  // ground is not enough; the burst needs two.
  e.ground_steps = 1;
  update(n);
  ASSERT_EQ(e.type, ENT_WASP_NEST);
  e.ground_steps = 2;
  sim_events_clear();
  update(n);
  EXPECT_EQ(e.type, ENT_NONE);
  const std::vector<const Entity*> blast = of_type(ENT_EXPLOSION);
  ASSERT_EQ(blast.size(), 1u);
  EXPECT_EQ(pi(blast[0]->p0), 0);
  EXPECT_EQ(pi(blast[0]->p1), 255);
  EXPECT_EQ(pf(blast[0]->p2), -1.0f);
  EXPECT_EQ(count_type(ENT_BOMB_SHARD), 64);
  EXPECT_TRUE(played(CH_EFFECT_1, 30));

  // Through the real passes it comes down from the sky and bursts on the floor.
  SetUp();
  const int32_t m = make(ENT_WASP_NEST, 1500, -400, wi(0), wf(1000.0f));
  g_entities[m].health = 0.0f;
  int32_t k = 0;
  bool burst = false;
  for (; k < 400 && !burst; ++k) {
    ent_run_passes();
    // Compared with the nest's type and not with ENT_NONE, because something spawned by the burst
    // may already have taken the slot.
    burst = g_entities[m].type != ENT_WASP_NEST;
    if (!burst) {
      EXPECT_LE(g_entities[m].y.cur, FLOOR_Y - 200.0f);
    }
  }
  EXPECT_TRUE(burst);
  // Shows that the nest really fell for a while and did not burst in the air right after the
  // start.
  EXPECT_GT(k, 10);
  EXPECT_GE(count_type(ENT_EXPLOSION) + count_type(ENT_SMOKE), 1);
}

// ---------------------------------------------------------------- egg and dragon

TEST_F(Creatures, AnEggIsWarmedByAChargedPointerNearIt) {
  const int32_t before_limbs = g_nest_limb_count;
  const int32_t egg = make(ENT_DRAGON_EGG, 1000, 500);
  Entity& e = g_entities[egg];
  EXPECT_EQ(g_nest_limb_count, before_limbs) << "the egg counts no nest limb";
  EXPECT_EQ(e.radius, 90);
  EXPECT_EQ(e.sprite_set, 106);
  EXPECT_GE(e.angle.cur, -0.3926991f);
  EXPECT_LT(e.angle.cur, 0.3926991f);
  // A pointer lives in the slot of its seat, so seat 0 is g_entities[0] below.
  spawn(ENT_POINTER, 0, 0, 1.0f, wi(0), 0, 0);
  Entity& p = g_entities[0];
  struct Case {
    float dx, dy, chi;
    bool warms;
  };
  // Both limits are strict: less than 64 sideways and less than 96 up or down. A charge of 0.2 is
  // too weak, 0.5 is enough.
  const Case cases[] = {{63.9f, 95.9f, 1.0f, true},   {-63.9f, -95.9f, 1.0f, true}, {64.0f, 0.0f, 1.0f, false},
                        {0.0f, 96.0f, 1.0f, false},   {0.0f, 0.0f, 0.2f, false},    {0.0f, 0.0f, 0.5f, true}};
  for (const Case& c : cases) {
    e.p6 = wf(0.0f);
    e.p1 = wi(0);
    p.x.cur = 1000.0f + c.dx;
    p.y.cur = e.y.cur + c.dy;
    p.p4 = wf(c.chi);
    update(egg);
    // A warmed egg gains a hundredth of the charge less a steady loss of 0.001: charge 1 gives
    // 0.009, charge 0.5 gives 0.004. A cold egg stays at 0 and does not go below it.
    EXPECT_EQ(pf(e.p6), c.warms ? 0.0f + c.chi * 0.01f - 0.001f : 0.0f) << c.dx << " " << c.dy << " " << c.chi;
  }
  // p1 set: it is not warmed.
  e.p1 = wi(1);
  e.p6 = wf(0.0f);
  p.x.cur = 1000.0f;
  p.y.cur = e.y.cur;
  p.p4 = wf(1.0f);
  update(egg);
  EXPECT_EQ(pf(e.p6), 0.0f);
}

TEST_F(Creatures, AFullyWarmedEggNeedsAtLeast1300StepsToHatchADragon) {
  const int32_t egg = make(ENT_DRAGON_EGG, 1000, 500);
  Entity& e = g_entities[egg];
  e.p6 = wf(1.0f);
  spawn(ENT_POINTER, 0, 0, 1.0f, wi(0), 0, 0);
  Entity& p = g_entities[0];
  const int32_t dragons = g_dragon_count;
  int32_t n = 0;
  for (; n < 1400 && e.type == ENT_DRAGON_EGG; ++n) {
    // The pointer is put back on the egg before each update, so the warmth never runs down for
    // lack of it.
    p.x.cur = e.x.cur;
    p.y.cur = e.y.cur;
    p.p4 = wf(1.0f);
    // Cleared each time round, so the sounds checked after the loop are those of the hatching
    // update alone.
    sim_events_clear();
    update(egg);
    remove_all(ENT_AFTERIMAGE);
  }
  EXPECT_GE(n, 1300);
  EXPECT_LE(n, 1302);
  ASSERT_EQ(e.type, ENT_NONE);
  EXPECT_TRUE(played(CH_EFFECT_3, 93));
  EXPECT_TRUE(played(CH_EFFECT_2, 33));
  EXPECT_EQ(count_type(ENT_POT_SHARD), 128);
  EXPECT_EQ(g_dragon_count, dragons + 1);
  const std::vector<const Entity*> heads = of_type(ENT_DRAGON_HEAD);
  const std::vector<const Entity*> bodies = of_type(ENT_DRAGON_BODY);
  const std::vector<const Entity*> wings = of_type(ENT_DRAGON_WING);
  ASSERT_EQ(heads.size(), 1u);
  ASSERT_EQ(bodies.size(), 1u);
  ASSERT_EQ(wings.size(), 2u);
  const Entity* shadow = ent_at(heads[0]->shadow);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->type, ENT_SHADOW);
  EXPECT_EQ(pi(heads[0]->p0), 255);
  EXPECT_EQ(heads[0]->depth.cur, 0.85f);
  // The parts hang together by slot numbers in p1: body to head, both wings to the body. Each part
  // needs its link to know what to follow.
  EXPECT_EQ(pi(bodies[0]->p1), heads[0]->slot);
  EXPECT_EQ(pi(wings[0]->p1), bodies[0]->slot);
  EXPECT_EQ(pi(wings[1]->p1), bodies[0]->slot);
  // One wing has 0 and the other 1, the mirrored one. The sum checks this without fixing which
  // wing is spawned first.
  EXPECT_EQ(pf(wings[0]->p2) + pf(wings[1]->p2), 1.0f);
}

TEST_F(Creatures, ADragonAdoptsTheNearestHumanoidByItsHeadAndDropsADeadOne) {
  Fighter& a = humanoid(-1, 800.0f, 400.0f);
  Fighter& b = humanoid(-1, 1200.0f, 400.0f);
  // Fighters without a seat, controller -1, get slots from 8 up; the slot order decides the tie
  // below.
  ASSERT_EQ(a.slot, 8);
  ASSERT_EQ(b.slot, 9);
  const int32_t d = make(ENT_DRAGON_HEAD, 1000, 400);
  Entity& e = g_entities[d];
  update(d);
  EXPECT_EQ(pi(e.p0), 8) << "a tie goes to the lower slot";
  // 255 stands for no owner and makes the head choose again. At 1001 fighter 9 is 199 away and
  // fighter 8 is 201.
  e.p0 = wi(255);
  e.x.cur = 1001.0f;
  update(d);
  EXPECT_EQ(pi(e.p0), 9);
  EXPECT_EQ(e.team, b.team);
  // The nearest dead: picked and dropped again every step, though a living one stands further.
  b.health = 0.0f;
  for (int32_t k = 0; k < 3; ++k) {
    update(d);
    EXPECT_EQ(pi(e.p0), 255) << k;
  }
  e.x.cur = 900.0f;
  update(d);
  EXPECT_EQ(pi(e.p0), 8);
  // An owner that dies is dropped.
  a.health = -0.5f;
  update(d);
  EXPECT_EQ(pi(e.p0), 255);
}

TEST_F(Creatures, ADragonFliesToItsOwnerAndBreathesFireWhenItStrikes) {
  for (int32_t seat : {8, 9}) {
    g_player_inputs[seat].x = g_player_inputs[seat].x_copy = 2000.0f;
    g_player_inputs[seat].y = g_player_inputs[seat].y_copy = 100.0f;
    spawn(ENT_POINTER, 0, 0, 1.0f, wi(seat), 0, seat);
  }
  Fighter& owner = humanoid(8, 1000.0f, 400.0f);
  ASSERT_EQ(owner.slot, 8);
  owner.team = 3;
  const int32_t d = make(ENT_DRAGON_HEAD, 1600, 300);
  Entity& e = g_entities[d];
  update(d);
  ASSERT_EQ(pi(e.p0), 8);
  // 600 away: it flies to the owner's head.
  EXPECT_EQ(e.impulse.length, 1.0f);
  EXPECT_EQ(e.impulse.angle, world_angle_to(1600.0f, 300.0f, 1000.0f, 400.0f));
  EXPECT_EQ(e.flip_x, 0) << "it faces the owner's cursor, right of it";

  // One update sees the strike and starts the breath. Clearing it right after shows that the rest
  // runs on p7 alone.
  owner.striking = 1;
  update(d);
  owner.striking = 0;
  const float delay = pf(e.p7);
  EXPECT_GE(delay, 31.0f);
  EXPECT_LE(delay, 38.0f);
  // The aim towards the cursor is stored at the strike, and the puffs later fly along this stored
  // angle.
  EXPECT_EQ(pf(e.p5), world_angle_to(1600.0f, 300.0f, 2000.0f, 100.0f));
  std::vector<int32_t> puffs;
  int32_t sounded_at = -1;
  // The longest delay, 38, gives its last puff at update 39, so 45 updates also show that no
  // fourth one follows.
  for (int32_t k = 1; k <= 45; ++k) {
    sim_events_clear();
    const int32_t before = count_type(ENT_DRAGON_FIRE);
    update(d);
    // Keeps the latest update that made the sound, so a repeated sound would move it and fail the
    // check below.
    if (played(CH_EFFECT_1, 40)) sounded_at = k;
    if (count_type(ENT_DRAGON_FIRE) > before) {
      puffs.push_back(k);
      EXPECT_EQ(e.impulse.length, 0.0f);
      EXPECT_EQ(e.frame, 1.0f);
    }
  }
  // p7 loses 1 per update: a delay of 31 is down to 1 after 30 updates, and the puffs come at 30,
  // 31 and 32.
  const int32_t at = static_cast<int32_t>(delay) - 1;  // p7 reaches 1
  EXPECT_EQ(sounded_at, at);
  EXPECT_EQ(puffs, (std::vector<int32_t>{at, at + 1, at + 2}));
  for (const Entity* f : of_type(ENT_DRAGON_FIRE)) {
    EXPECT_EQ(f->team, 3);
    EXPECT_EQ(f->velocity.length, 32.0f);
    EXPECT_EQ(f->velocity.angle, pf(e.p5));
  }
}

TEST_F(Creatures, TheBodyAndWingsFollowTheHead) {
  const int32_t head = make(ENT_DRAGON_HEAD, 1000, 400);
  const int32_t body = make(ENT_DRAGON_BODY, 0, 0, 0, wi(head));
  const int32_t wing = make(ENT_DRAGON_WING, 0, 0, 0, wi(body), wf(0.0f));
  const int32_t mirror = make(ENT_DRAGON_WING, 0, 0, 0, wi(body), wf(1.0f));
  Entity& h = g_entities[head];
  Entity& b = g_entities[body];
  EXPECT_EQ(b.x.prev, 1000.0f);
  EXPECT_EQ(b.depth.cur, 0.85f) << "copied from the head's set-up";
  struct Case {
    float dx, dy;
    float frame, height;
  };
  // Height is 128 less twice dy: -2 gives 132 and 5 gives 118, while 40 would give 48 and is held
  // at 64. Frame 1 is for rising, 2 for sinking, 0 for neither.
  const Case cases[] = {{3.0f, -2.0f, 1.0f, 132.0f}, {-3.0f, 5.0f, 2.0f, 118.0f}, {0.0f, 0.0f, 0.0f, 128.0f},
                        {0.0f, 40.0f, 2.0f, 64.0f}};
  for (const Case& c : cases) {
    h.velocity = world_polar_make(c.dx, c.dy);
    h.y.cur = 400.0f;
    update(body);
    EXPECT_FLOAT_EQ(b.x.cur, 1000.0f - c.dx * 2.0f) << c.dy;
    EXPECT_FLOAT_EQ(b.y.cur, 400.0f + 70.0f - c.dy * 0.5f) << c.dy;
    EXPECT_EQ(b.depth.cur, h.depth.cur + 0.001f);
    EXPECT_EQ(b.frame, c.frame) << c.dy;
    EXPECT_EQ(b.height.cur, c.height) << c.dy;
    EXPECT_EQ(b.width.cur, 170.0f - c.height * 2.0f / 3.0f);
  }
  // Near the floor the body stays on the line 670 - height / 2.
  h.velocity = world_polar_make(0.0f, 0.0f);
  h.y.cur = 640.0f;
  // Without the limit the body would hang at 640 + 70 = 710. At rest its height is 128, so it
  // stops at 670 - 64 = 606.
  update(body);
  EXPECT_EQ(b.y.cur, 606.0f);

  // The wings beat faster while the body rises; the phase wraps from above 2 pi to -2 pi.
  Entity& w = g_entities[wing];
  Entity& m = g_entities[mirror];
  // The wing reads the body's frame to choose its beat: the rising frame adds 0.6 to the phase,
  // frame 0 adds 0.1. So 6.2 becomes 6.3, just above 2 pi, and wraps.
  b.frame = 1.0f;
  w.p3 = wf(1.0f);
  update(wing);
  EXPECT_FLOAT_EQ(pf(w.p3), 1.6f);
  b.frame = 0.0f;
  w.p3 = wf(6.2f);
  update(wing);
  EXPECT_EQ(pf(w.p3), -TWO_PI);
  EXPECT_EQ(w.x.cur, b.x.cur);
  EXPECT_EQ(w.y.cur, b.y.cur - 32.0f);
  EXPECT_EQ(w.flip_x, 0);
  m.p3 = wf(1.0f);
  update(mirror);
  // The mirror's phase went from 1.0 to 1.1 in its update. The same sine serves for the other
  // wing, which is set to 1.0 again before its own.
  const float s = std::sin(1.1f);
  EXPECT_EQ(m.flip_x, 1);
  EXPECT_NEAR(m.width.cur, 100.0f - s * 32.0f, 1e-4f);
  EXPECT_NEAR(m.angle.cur, b.angle.cur + s / 2.0f, 1e-5f);
  w.p3 = wf(1.0f);
  update(wing);
  EXPECT_NEAR(w.angle.cur, b.angle.cur - s / 2.0f, 1e-5f);
}

// ---------------------------------------------------------------- spectators

TEST_F(Creatures, ASpectatorStandsOnItsRowAndShufflesBackToItsPlace) {
  // Set before the spawn because the spectator's place is this focus plus its p0: 1000 + 200 =
  // 1200.
  g_crowd_focus_x = 1000;
  const uint32_t before = g_sim_seed;
  const int32_t s = make(ENT_SPECTATOR, 0, 0, wi(200), wi(270));
  Entity& e = g_entities[s];
  uint32_t seed = before;
  // Repeats the set-up's first draw on a copy of the seed; the width lies between 200 and 399.
  const float width = static_cast<float>(200 + util_rng_next(&seed) % 200);
  EXPECT_EQ(e.width.cur, width);
  EXPECT_EQ(e.height.cur, 2.0f * width);
  // Keeps all feet on one line whatever the size: y plus half the height is 270 + 200 - width +
  // width = 470.
  EXPECT_EQ(e.y.cur, 270.0f + (400.0f - 2.0f * width) / 2.0f);
  EXPECT_EQ(pi(e.p1), static_cast<int32_t>(e.y.cur));
  EXPECT_EQ(e.x.cur, 1200.0f);
  EXPECT_EQ(e.sprite_set, 129);
  EXPECT_EQ(e.gravity.length, 0.9f);

  struct Case {
    float x;
    float impulse_angle;  // -1: none
    uint8_t flip;
  };
  // Places right of 1200 push left, places left of it push right, and 1200 itself gives no push.
  // flip_x follows the focus instead: only 900 lies left of 1000 and is not flipped.
  const Case cases[] = {{1300.0f, 3.0f * 1.5707964f, 1}, {1100.0f, 1.5707964f, 1}, {900.0f, 1.5707964f, 0},
                        {1200.0f, -1.0f, 1}};
  g_crowd_excitement = 0.0f;
  for (const Case& c : cases) {
    // A draw that does not hop.
    int32_t tries = 0;
    while (next_draw() % 1000 >= 951 && tries++ < 100) util_random();
    e.x.cur = c.x;
    e.y.cur = static_cast<float>(pi(e.p1)) + 3.0f;  // below its line: it is put back on it
    // update alone does not use up the impulse, so the push from the case before would still be
    // there at 1200.
    e.impulse = {};
    update(s);
    EXPECT_EQ(e.y.cur, static_cast<float>(pi(e.p1)));
    EXPECT_EQ(e.flip_x, c.flip) << c.x;
    if (c.impulse_angle < 0.0f) {
      EXPECT_EQ(e.impulse.length, 0.0f) << c.x;
    } else {
      EXPECT_EQ(e.impulse.length, 0.2f) << c.x;
      EXPECT_EQ(e.impulse.angle, c.impulse_angle) << c.x;
    }
  }
  // Kept within -800 .. W + 800.
  e.x.cur = -900.0f;
  update(s);
  EXPECT_EQ(e.x.cur, -800.0f);
  e.x.cur = static_cast<float>(g_level_width) + 900.0f;
  update(s);
  EXPECT_EQ(e.x.cur, static_cast<float>(g_level_width) + 800.0f);
}

TEST_F(Creatures, SpectatorsHopWithTheCrowdsExcitement) {
  g_crowd_focus_x = 1000;
  const int32_t s = make(ENT_SPECTATOR, 0, 0, wi(0), wi(270));
  Entity& e = g_entities[s];
  const float line = static_cast<float>(pi(e.p1));
  struct Case {
    float excitement;
    int32_t z;
  };
  // The hop's range is the excitement, capped at 1, times 64 and cut to a whole number: 1.7 gives
  // 64, 0.5 gives 32, and 0.02 gives 1.28, so 1.
  for (const Case c : {Case{1.7f, 64}, Case{0.5f, 32}, Case{0.02f, 1}}) {
    g_crowd_excitement = c.excitement;
    int32_t hops = 0;
    for (int32_t k = 0; k < 400; ++k) {
      // With p0 at 0 its place is the focus itself. Standing exactly there it has no reason to
      // shuffle, so any impulse seen is a hop.
      e.x.cur = 1000.0f;
      e.y.cur = line;
      e.impulse = {};
      uint32_t peek = g_sim_seed;
      const bool hops_now = util_rng_next(&peek) % 1000 >= 951;
      // A second draw is made only when there is a range to choose from. At z = 1 a hop has length
      // 0 and takes just the first draw.
      const int32_t length = hops_now && c.z >= 2 ? util_rng_next(&peek) % c.z : 0;
      update(s);
      // Equal seeds prove that the update took exactly the foretold number of draws, one without a
      // hop and up to two with one.
      EXPECT_EQ(g_sim_seed, peek) << k;
      if (!hops_now) continue;
      ++hops;
      EXPECT_EQ(e.impulse.angle, 0.0f);
      EXPECT_EQ(e.impulse.length, static_cast<float>(length));
    }
    EXPECT_GT(hops, 0) << c.excitement;
    EXPECT_LE(g_crowd_excitement, 1.0f);
  }
}

}  // namespace
