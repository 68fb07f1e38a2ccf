// The computer opponent's controller: the record, the thresholds, the order and number of its
// draws, the nearest-enemy search, the requests, bleeding and soccer, the dispatch and the aim
// curves, the helpers, and the restore check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ai_fixture.h"
#include "sim/fighter.h"
#include "world/game.h"
#include "world/motion.h"

namespace {

// Captured before main: the table's start state, whatever the tests do to it later.
const bool kZeroAtStart = [] {
  // Static storage is zeroed before any other initialisation, padding included, so memcmp can
  // compare whole records byte for byte. A field that gained a non-zero default would turn this
  // flag false.
  static const AiController zero = {};
  for (const AiController& ai : g_ai_controllers) {
    if (std::memcmp(&ai, &zero, sizeof ai) != 0) return false;
  }
  return true;
}();

constexpr int32_t ME = 8;  // the opponent's seat and fighter slot

// The offsets pin the layout as well as the size. A field inserted before spare and paid for out
// of spare would leave the size alone but shift its neighbours, and one of these lines would fail.
TEST(AiRecord, ZeroAtStartAndFieldsInTheirPlaces) {
  EXPECT_TRUE(kZeroAtStart);
  EXPECT_EQ(sizeof g_ai_controllers, 3456u);  // the snapshot's item
  EXPECT_EQ(offsetof(AiController, aim_x), 16u);
  EXPECT_EQ(offsetof(AiController, item_ent), 128u);
  EXPECT_EQ(offsetof(AiController, left_ticks), 144u);
  EXPECT_EQ(offsetof(AiController, throw_started), 164u);
  EXPECT_EQ(offsetof(AiController, aim_time), 184u);
  EXPECT_EQ(offsetof(AiController, spare), 200u);
  // Movies, snapshots and the modes' requests carry these numbers.
  const int32_t values[] = {AI_IDLE, AI_CLOSE_IN, AI_WALK_TO, AI_ATTACK, AI_FETCH_ITEM, AI_BUTTERFLY_POSE,
                            AI_TAKE_POSE_4, AI_TAKE_POSE_5, AI_LEAP, AI_EAT_HELD_ITEM, AI_FLY_AT_ENEMY,
                            AI_KICK_POT, AI_USE_HEAD_ITEM, AI_SWING_WEAPON, AI_CATCH_BUTTERFLY, AI_RUN_PAST,
                            AI_THROW_OBJECT, AI_FLY_TO};
  // The numbers have gaps (4, 5, 7, 8 and 15 are not in this list), so an action inserted in the
  // enum without an explicit value would renumber the ones after it and show up here.
  const int32_t expected[] = {0, 1, 2, 3, 6, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22};
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i], expected[i]);
}

// Starting a session and resetting the fighters both leave the controller table alone, so a
// running action, a waiting request and the remembered enemy carry over into the new game. Code
// that wants a fresh opponent has to clear the record itself.
TEST_F(AiTest, ControllersOutliveAGameStart) {
  AiController& ai = controller(ME);
  ai.action = AI_ATTACK;
  ai.requested_action = AI_WALK_TO;
  ai.enemy = 3;
  game_start_session();
  fighter_reset_all();
  EXPECT_EQ(ai.action, AI_ATTACK);
  EXPECT_EQ(ai.requested_action, AI_WALK_TO);
  EXPECT_EQ(ai.enemy, 3);
}

// Pins the generator itself: if its sequence changed, the draw counts and seeded outcomes in the
// tests below would shift too. The second half checks the helper, which must leave a seed whose
// next draw is exactly the value asked for.
TEST_F(AiTest, KnownSeedGivesItsFirstResult) {
  g_sim_seed = 1234;
  EXPECT_EQ(util_random(), 3558);
  ai_seed_next(999);
  EXPECT_EQ(util_random(), 999);
}

// ---------------------------------------------------------------- thresholds

// The weapon rule makes the first draw of a decision: it sees every value 0-999 once. The swing's
// own row (aim time 0.1 at s = 0.2) shows it was chosen, even when the swing ends at once.
TEST_F(AiTest, AChoiceHappensWhenTheDrawExceedsTheWord) {
  // The comparison is strict and works on the draw modulo 1000. Word 998 lets just 999 through;
  // word 800 lets 801 to 999 through, 199 values; word 0 stops just the draw 0, leaving 999
  // passes.
  struct Case {
    int32_t word;
    int32_t passes;
    int32_t lowest;
  };
  for (const Case c : {Case{998, 1, 999}, Case{800, 199, 801}, Case{0, 999, 1}}) {
    int32_t passes = 0, lowest = -1;
    for (int32_t d = 0; d < 1000; ++d) {
      // The world is rebuilt for each draw value, because a decision leaves an action, an aim time
      // and a moved seed behind that would spoil the next count.
      reset();
      Fighter& f = body(ME, 1, 1000.0f);
      f.weapon = WEAPON_SHORT_SWORD;
      f.stats[STAT_ACTION_THRESHOLD].i = c.word;
      body(0, 2, 1700.0f);
      AiController& ai = controller(ME);
      cursor_moving(ai);
      // For d = 13 the seeded draw is 13 + 1000 * 6 = 6013. A rule that compared the raw draw
      // instead of its last three digits would pass here with a word of 800 and break the count.
      ai_seed_next(d + 1000 * (d % 7));  // the same value mod 1000, varied above it
      ai_think(ai);
      if (ai.aim_time == 0.1f) {
        ++passes;
        if (lowest < 0) lowest = d;
      }
    }
    EXPECT_EQ(passes, c.passes) << "word " << c.word;
    EXPECT_EQ(lowest, c.lowest) << "word " << c.word;
  }
}

// ---------------------------------------------------------------- decision order

TEST_F(AiTest, AHeldObjectIsDealtWithBeforeAnyOtherRule) {
  // Each type is tested in a fresh world with the same distractions: the opponent is hurt, an
  // enemy is 400 away and both buttons are down. The action must follow from the held thing alone,
  // so the held-object rule has to run first.
  struct Case {
    int32_t type;
    AiAction action;
  };
  for (const Case c : {Case{ENT_ROCK, AI_THROW_OBJECT}, Case{ENT_SHURIKEN, AI_THROW_OBJECT},
                       Case{ENT_BOMB, AI_THROW_OBJECT}, Case{ENT_MUSHROOM, AI_EAT_HELD_ITEM},
                       Case{ENT_FRUIT, AI_LEAP}}) {
    reset();
    Fighter& f = body(ME, 1, 1000.0f);
    f.held_ent = sprite(c.type, 900.0f, 450.0f);
    f.hurt = 0.5f;  // hurt with an enemy near: the leap of the ordinary rules
    body(0, 2, 1400.0f);
    AiController& ai = controller(ME);
    cursor_moving(ai);
    ai.item_ent = f.held_ent;  // eating goes on with the item last fetched
    ai.item_type = c.type;
    // A stale 1 from an earlier throw. Choosing a new throw must clear it, or the new throw would
    // begin as if already under way.
    ai.throw_started = 1;
    ai.left_button = 1;
    ai.right_button = 1;
    const int32_t draws = think(ai);
    EXPECT_EQ(ai.action, c.action) << c.type;
    // The right button is let go by the decision, while the left one stays down as long as
    // something is held; releasing both here would change what happens to the object in hand.
    EXPECT_EQ(ai.right_button, 0) << c.type;
    EXPECT_EQ(ai.left_button, 1) << "something is held: " << c.type;
    if (c.action == AI_THROW_OBJECT) {
      EXPECT_EQ(ai.throw_started, 0);
      // Throwing is chosen without touching the generator. A draw added to that path would shift
      // the later draws of a seeded game.
      EXPECT_EQ(draws, 0);
    }
  }
}

// The order of the two draws is part of the result. With 1000 left over from division by the width
// 3200 and then 250 from 500, the aim is x 1000 and 250 above the head; swapping the draws would
// send the same seed elsewhere.
TEST_F(AiTest, HurtItLeapsToARandomPointXDrawnFirst) {
  Fighter& f = body(ME, 1, 1000.0f);
  f.hurt = 0.31f;
  body(0, 2, 1500.0f);
  AiController& ai = controller(ME);
  cursor_moving(ai);
  ai.leap_ready = 1;
  ASSERT_TRUE(ai_seed_draws(2, [](int32_t i, int32_t r) { return i == 0 ? r % 3200 == 1000 : r % 500 == 250; }));
  EXPECT_EQ(think(ai), 2);
  EXPECT_EQ(ai.action, AI_LEAP);
  EXPECT_EQ(ai.aim_x, 1000.0f);
  EXPECT_EQ(ai.aim_y, f.particles[POINT_HEAD].y - 250.0f);
  // The leap uses up its readiness flag when it is chosen, not when it lands.
  EXPECT_EQ(ai.leap_ready, 0);

  // A level of no width (a map that never set one) aims at x 0 instead of dividing by zero.
  g_level_width = 0;
  // Back to idle so that a new decision is made. Both draws are still taken at width 0, so a map
  // without a width does not change how far the generator advances; the first draw may be
  // anything, since its result is not used.
  ai.action = AI_IDLE;
  ASSERT_TRUE(ai_seed_draws(2, [](int32_t i, int32_t r) { return i == 0 || r % 500 == 250; }));
  EXPECT_EQ(think(ai), 2);
  EXPECT_EQ(ai.aim_x, 0.0f);
  EXPECT_EQ(ai.aim_y, f.particles[POINT_HEAD].y - 250.0f);
}

TEST_F(AiTest, RulesDrawOnlyWhileNothingIsChosenAndTheirTestsPass) {
  struct Case {
    const char* what;
    float x;
    int32_t stun, standing, bleed;
    AiAction running;
    int32_t draws;
  };
  // The draw count stands for how many rules were reached and passed their own conditions. At x 50
  // the pose rule drops out before drawing, which gives 6 instead of 7; the last four rows block
  // the decision altogether and give 0.
  const Case cases[] = {
      // catch_butterfly, use_head_item, kick_pot, take_butterfly_pose, leap_at_far_enemy, strike
      // and close_in draw once each; nothing else can.
      {"alone in the middle", 1000.0f, 0, 1, 0, AI_IDLE, 7},
      {"alone by the edge (no pose rule)", 50.0f, 0, 1, 0, AI_IDLE, 6},
      {"stunned", 1000.0f, 3, 1, 0, AI_IDLE, 0},
      {"fallen", 1000.0f, 0, 0, 0, AI_IDLE, 0},
      {"bleeding", 1000.0f, 0, 1, 5, AI_IDLE, 0},
      {"walking", 1000.0f, 0, 1, 0, AI_WALK_TO, 0},
  };
  for (const Case& c : cases) {
    // Three seeds guard against a lucky count: with no enemy in the world, a draw that passes its
    // threshold still selects nothing and the later rules go on drawing.
    for (uint32_t seed : {1234u, 99u, 0xdeadbeefu}) {
      reset();
      Fighter& f = body(ME, 1, c.x);
      f.stun_ticks = c.stun;
      f.standing = c.standing;
      f.bleed_ticks = c.bleed;
      AiController& ai = controller(ME);
      cursor_moving(ai);
      ai.action = c.running;
      // Far from x 1000, so the walk in the last row is still running after the step. At a nearer
      // target it could end and leave the opponent idle.
      ai.target_x = 3000;
      g_sim_seed = seed;
      EXPECT_EQ(think(ai), c.draws) << c.what << " seed " << seed;
    }
  }
}

// With an enemy 400 away the strike rule is reached after five draws and picks a limb and a
// target particle, redrawn while it is 5; a ball takes a particle of 0-7 with 5 made 4.
TEST_F(AiTest, TargetParticlesAndTheirDraws) {
  // Seeds are tried until three redraws and three ball fives have turned up, so the rare branches
  // are really exercised. The bound of 40000 turns a branch that never occurs into a failed check
  // at the end instead of an endless loop.
  int32_t redrawn = 0, ball_fives = 0, attacks = 0, ball_attacks = 0;
  for (uint32_t seed = 1; seed < 40000 && (redrawn < 3 || ball_fives < 3); ++seed) {
    for (const bool ball : {false, true}) {
      reset();
      body(ME, 1, 1000.0f);
      if (ball) {
        body(0, 2, 700.0f, 500.0f, BODY_SOCCER_BALL);  // team 1 plays toward smaller x: own side
      } else {
        body(0, 2, 1400.0f);
      }
      AiController& ai = controller(ME);
      cursor_moving(ai);
      g_sim_seed = seed;
      const int32_t draws = think(ai);
      if (ai.action != AI_ATTACK) continue;
      // The generator is replayed from the same seed on a local copy, giving the raw draws the
      // decision saw. The expected limb and particle are then worked out independently from their
      // positions in that sequence, so an extra or missing draw shifts the indexes and fails.
      uint32_t s = seed;
      int32_t r[16];
      for (int32_t& v : r) v = util_rng_next(&s);
      if (ball) {
        // use_head_item, kick_pot, take_butterfly_pose, leap_at_far_enemy, the strike draw, the limb
        // of three, the particle.
        ++ball_attacks;
        ASSERT_EQ(draws, 7);
        // The fifth draw decides the strike. Against a ball it has to exceed 700, against a
        // fighter 900, so a ball is struck at more readily.
        EXPECT_GT(r[4] % 1000, 700);
        const int32_t limbs3[] = {POINT_LEFT_ANKLE, POINT_RIGHT_ANKLE, POINT_HEAD};
        EXPECT_EQ(ai.attack_limb, limbs3[r[5] % 3]);
        const int32_t t = r[6] % 8;
        // A ball has a single particle draw: 13 % 8 is 5 and becomes 4 with no further draw, so
        // the total stays at seven. This differs from the fighter case, which draws again.
        EXPECT_EQ(ai.target_particle, t == 5 ? 4 : t);
        if (t == 5) ++ball_fives;
      } else {
        // catch_butterfly, use_head_item, kick_pot, take_butterfly_pose, leap_at_far_enemy, the strike
        // draw, the limb of five, then the particle draws.
        ++attacks;
        EXPECT_GT(r[5] % 1000, 900);
        const int32_t limbs5[] = {POINT_LEFT_ANKLE, POINT_RIGHT_ANKLE, POINT_HEAD, POINT_LEFT_WRIST,
                                  POINT_RIGHT_WRIST};
        EXPECT_EQ(ai.attack_limb, limbs5[r[6] % 5]);
        // The particle draws start at index 7. If r[7] is 23, 23 % 18 is 5 and it is drawn again;
        // if r[8] is 40, the particle is 40 % 18 = 4, k is 8 and nine draws were made in all.
        int32_t k = 7;
        while (r[k] % 18 == 5) ++k;
        EXPECT_EQ(ai.target_particle, r[k] % 18);
        EXPECT_EQ(draws, k + 1);
        if (k > 7) ++redrawn;
      }
    }
  }
  // The loop skips seeds that did not lead to an attack, so these counts prove that the checks
  // inside it ran.
  EXPECT_GT(attacks, 0);
  EXPECT_GT(ball_attacks, 0);
  EXPECT_GE(redrawn, 3);
  EXPECT_GE(ball_fives, 3);
}

// ---------------------------------------------------------------- nearest enemy

TEST_F(AiTest, NearestEnemyTiesAndCandidates) {
  // Ties do not follow a plain rule. Equal distances in slots 1 and 2 give slot 1, but in slots 2
  // and 3 they give slot 3. A loop that keeps the first, or one that keeps the last, would each
  // break one of these rows.
  struct Case {
    const char* what;
    float d[3];
    int32_t enemy;
  };
  for (const Case& c : {Case{"first of two equal", {5.0f, 5.0f, 7.0f}, 1},
                        Case{"the last of two equal", {7.0f, 5.0f, 5.0f}, 3},
                        Case{"strictly nearest", {9.0f, 3.0f, 4.0f}, 2}}) {
    reset();
    body(ME, 1, 1000.0f);
    for (int32_t i = 0; i < 3; ++i) body(1 + i, 2, 1000.0f + c.d[i]);
    AiController& ai = controller(ME);
    ASSERT_TRUE(ai_find_nearest_enemy(ai)) << c.what;
    EXPECT_EQ(ai.enemy, c.enemy) << c.what;
    EXPECT_EQ(ai.enemy_dist, c.d[c.enemy - 1]) << c.what;
    EXPECT_EQ(ai.ball, -1) << c.what;
  }

  // Not candidates: the own team, the dead, free slots, a body without a head sprite.
  reset();
  body(ME, 1, 1000.0f);
  body(1, 1, 1010.0f);
  body(2, 2, 1020.0f).health = 0.0f;
  body(3, 2, 1030.0f).body_type = BODY_NONE;
  body(4, 2, 1040.0f).head_ent = -1;
  AiController& ai = controller(ME);
  // Marker values that no search here could produce. A search that finds nobody returns false and
  // must leave the old enemy and distance as they were, so callers have to look at the result
  // before using them.
  ai.enemy = 11;
  ai.enemy_dist = 77.0f;
  EXPECT_FALSE(ai_find_nearest_enemy(ai));
  EXPECT_EQ(ai.enemy, 11);
  EXPECT_EQ(ai.enemy_dist, 77.0f);

  // Bags and nests count.
  body(5, 3, 1500.0f, 300.0f, BODY_PUNCH_BAG);
  body(6, 4, 1300.0f, 300.0f, BODY_WASPS_NEST);
  ASSERT_TRUE(ai_find_nearest_enemy(ai));
  EXPECT_EQ(ai.enemy, 6);
  EXPECT_EQ(ai.enemy_dist, 300.0f);
}

TEST_F(AiTest, TheBallBecomesTheEnemyWhenFarOrOnTheWrongSide) {
  struct Case {
    const char* what;
    int32_t team;
    float ball_x;
    int32_t enemy;  // 0 the ball, 1 the player 100 away
  };
  // The player stands 100 away in each row, so distance alone would pick the player. Team 0 has to
  // be at smaller x than the ball and team 1 at larger x; on the wrong side the ball wins. At 700
  // it still counts as near, at 801 it wins from either side.
  const Case cases[] = {
      {"team 0 past the ball", 0, 300.0f, 0},
      {"team 0 behind the ball", 0, 1700.0f, 1},
      {"team 1 past the ball", 1, 1700.0f, 0},
      {"team 1 behind the ball", 1, 300.0f, 1},
      {"far, behind it", 0, 1801.0f, 0},
      {"far, past it", 1, 199.0f, 0},
  };
  for (const Case& c : cases) {
    reset();
    body(ME, c.team, 1000.0f);
    body(0, 5, c.ball_x, 300.0f, BODY_SOCCER_BALL);
    body(1, 5, 1100.0f);
    AiController& ai = controller(ME);
    // The side flag must agree with the fighter's team, since it decides which side of the ball
    // counts as behind.
    ai.team_zero = c.team == 0;
    ASSERT_TRUE(ai_find_nearest_enemy(ai)) << c.what;
    EXPECT_EQ(ai.enemy, c.enemy) << c.what;
    // The ball and its distance are recorded even when the player is chosen as the enemy, so later
    // rules can use them either way.
    EXPECT_EQ(ai.ball, 0) << c.what;
    EXPECT_EQ(ai.ball_dist, std::fabs(c.ball_x - 1000.0f)) << c.what;
  }
}

TEST_F(AiTest, ClosingInOnABallStopsBehindIt) {
  struct Case {
    int32_t team;
    float ball_x;
    int32_t target;
  };
  // Truncated toward zero: -199.5 gives -199.
  for (const Case c : {Case{0, 300.5f, -199}, Case{1, 1700.7f, 2200}, Case{0, 2300.7f, 1800}}) {
    reset();
    body(ME, c.team, c.ball_x + (c.team == 0 ? 700.0f : -700.0f));
    body(0, 5, c.ball_x, 300.0f, BODY_RUGBY_BALL);
    body(1, 5, c.ball_x + (c.team == 0 ? 650.0f : -650.0f));  // a player nearer
    AiController& ai = controller(ME);
    ai.team_zero = c.team == 0;
    ASSERT_TRUE(ai_find_nearest_enemy(ai));
    ASSERT_EQ(ai.enemy, 0);
    // The action is set by hand so that the step carries out closing in without a decision that
    // might choose something else.
    ai.action = AI_CLOSE_IN;
    ai_think(ai);
    EXPECT_EQ(ai.target_x, c.target) << c.ball_x;
  }
}

// ---------------------------------------------------------------- requests

TEST_F(AiTest, OnlyFiveRequestsAreTakenInTheirOrder) {
  // The loop covers the gaps in the numbering too, so a number without a named action must also be
  // left waiting. A request is cleared exactly when it is taken.
  for (int32_t r = 1; r <= 22; ++r) {
    reset();
    Fighter& f = body(ME, 1, 1000.0f);
    f.stun_ticks = 5;  // no decision; a walk is taken even so
    f.mushroom = 100;
    AiController& ai = controller(ME);
    cursor_moving(ai);
    ai.requested_action = static_cast<AiAction>(r);
    // Far away, so that a walk that is taken does not reach its target and end in the same step,
    // which would hide that it was accepted.
    ai.target_x = 3000;
    ai.target_y = -3000;
    // The three poses start again from stage 0, while a walk or a flight leaves the stage
    // untouched. The 2 makes a missing reset visible.
    ai.stage = 2;
    ai_think(ai);
    const bool taken = r == 10 || r == 11 || r == 9 || r == 2 || r == 22;
    EXPECT_EQ(ai.action, taken ? r : AI_IDLE) << r;
    EXPECT_EQ(ai.requested_action, taken ? AI_IDLE : r) << r;
    EXPECT_EQ(ai.stage, (r == 9 || r == 10 || r == 11) ? 0 : 2) << r;
  }
}

TEST_F(AiTest, APendingRequestWaitsForTheActionToEndOrTheBleeding) {
  Fighter& f = body(ME, 1, 1000.0f);
  // A fallen fighter makes no decisions, so the idle state seen between the two walks is not
  // filled by a newly chosen action.
  f.standing = 0;
  AiController& ai = controller(ME);
  cursor_moving(ai);

  // Equal to the running walk: pending; the walk ends at its target and is taken again.
  ai.action = AI_WALK_TO;
  ai.requested_action = AI_WALK_TO;
  // Just 100 from the body, close enough for the walk to end in this step. The request is looked
  // at again in the next one, which is why the target is moved away before the second call.
  ai.target_x = 1100;
  ai_think(ai);
  EXPECT_EQ(ai.action, AI_IDLE);
  EXPECT_EQ(ai.requested_action, AI_WALK_TO);
  ai.target_x = 3000;
  ai_think(ai);
  EXPECT_EQ(ai.action, AI_WALK_TO);
  EXPECT_EQ(ai.requested_action, AI_IDLE);

  // An attack is never requested: it waits until the fighter bleeds.
  ai.action = AI_IDLE;
  ai.requested_action = AI_ATTACK;
  for (int32_t i = 0; i < 5; ++i) ai_think(ai);
  EXPECT_EQ(ai.requested_action, AI_ATTACK);
  // Bleeding is what finally throws the request away; five ordinary steps before it did not.
  f.bleed_ticks = 1;
  ai_think(ai);
  EXPECT_EQ(ai.requested_action, AI_IDLE);
}

// ---------------------------------------------------------------- bleeding and soccer

TEST_F(AiTest, ABleedingOpponentDropsEverythingButItsCursorMovesOn) {
  Fighter& f = body(ME, 1, 1000.0f);
  f.bleed_ticks = 3;
  AiController& ai = controller(ME, 0.0f, 0.0f);
  ai.action = AI_ATTACK;
  ai.requested_action = AI_WALK_TO;
  ai.left_button = ai.right_button = 1;
  ai.aim_x = 500.0f;
  ai.aim_y = -200.0f;
  ai.aim_time = 0.5f;
  ai.action_ticks = 40;
  EXPECT_EQ(think(ai), 0);
  EXPECT_EQ(ai.action, AI_IDLE);
  EXPECT_EQ(ai.requested_action, AI_IDLE);
  EXPECT_EQ(ai.left_button, 0);
  EXPECT_EQ(ai.right_button, 0);
  // The tick count is not among the things bleeding clears.
  EXPECT_EQ(ai.action_ticks, 40);
  EXPECT_EQ(ai.aim_curve_x.target, 500.0f);
  EXPECT_GT(ai.aim_curve_x.value, 0.0f);
  EXPECT_LT(ai.aim_curve_y.value, 0.0f);
  // A curve advances 0.02 a step, so an aim time of 0.5 takes 25 steps and 30 are enough for both
  // values to land exactly on the aim. Bleeding stops decisions but not the cursor.
  for (int32_t i = 0; i < 30; ++i) ai_think(ai);
  EXPECT_EQ(ai.aim_curve_x.value, 500.0f);
  EXPECT_EQ(ai.aim_curve_y.value, -200.0f);
}

TEST_F(AiTest, NoBackingOffInEitherSoccerGame) {
  struct Case {
    uint8_t soccer, dojo;
    int32_t party;
    bool backs_off;
  };
  // Either the soccer mode is on, or the dojo is on with soccer as its party game. The last row
  // has the party game set to soccer without the dojo: the leftover value must not count. Several
  // seeds show that the outcome is not left to a draw.
  const Case cases[] = {{0, 0, PARTY_DEATH_MATCH, true}, {1, 0, PARTY_MOVIE_MAKER, false},
                        {0, 1, PARTY_SOCCER, false},      {0, 1, PARTY_DEATH_MATCH, true},
                        {0, 0, PARTY_SOCCER, true}};
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
      reset();
      g_mode_soccer = c.soccer;
      g_mode_dojo = c.dojo;
      g_party_game = c.party;
      body(ME, 1, 1000.0f);
      body(0, 2, 1250.0f);
      AiController& ai = controller(ME);
      cursor_moving(ai);
      g_sim_seed = seed;
      ai_think(ai);
      EXPECT_EQ(ai.action == AI_RUN_PAST, c.backs_off) << int(c.soccer) << int(c.dojo) << c.party;
    }
  }
}

TEST_F(AiTest, AFreeKickIdlesOnlyWhileASoccerGameRuns) {
  // Both phases are tried with the opponent on team 1, so it stands still during its own side's
  // kick as well as the other side's.
  for (const int32_t phase : {SOCCER_TEAM1_FREE_KICK, SOCCER_TEAM2_FREE_KICK}) {
    for (const bool soccer : {true, false}) {
      reset();
      g_mode_soccer = soccer ? 1 : 0;
      g_soccer_phase = phase;
      body(ME, 1, 1000.0f);
      AiController& ai = controller(ME);
      cursor_moving(ai);
      ai.action = AI_WALK_TO;
      ai.target_x = 3000;
      ai.left_button = ai.right_button = 1;
      EXPECT_EQ(think(ai), 0);
      if (soccer) {
        EXPECT_EQ(ai.action, AI_IDLE);
        EXPECT_EQ(ai.left_button, 0);
        EXPECT_EQ(ai.right_button, 0);
        EXPECT_EQ(think(ai), 0) << "no decision during the kick";
      } else {
        // A phase left over from a quit match changes nothing.
        EXPECT_EQ(ai.action, AI_WALK_TO);
        EXPECT_EQ(ai.right_button, 1);
        ai.action = AI_IDLE;
        // The same seven draws as an opponent alone in the middle of the level, which shows that
        // the full decision ran.
        EXPECT_EQ(think(ai), 7);
      }
    }
  }
  // Dojo soccer too.
  reset();
  g_mode_dojo = 1;
  g_party_game = PARTY_SOCCER;
  g_soccer_phase = SOCCER_TEAM2_FREE_KICK;
  body(ME, 1, 1000.0f);
  AiController& ai = controller(ME);
  EXPECT_EQ(think(ai), 0);
}

// ---------------------------------------------------------------- dispatch and aim

TEST_F(AiTest, EachActionSetsItsAimTime) {
  struct Case {
    AiAction action;
    float at_1, at_01;
  };
  // The first number is the aim time for a stat of 1, the second for a stat of 0.1. Kicking a pot
  // halves the stat (0.5 and 0.05), many actions take it unchanged, and throwing or leaping does
  // not scale in proportion.
  const Case cases[] = {
      {AI_THROW_OBJECT, 0.5f, 0.3f},      {AI_SWING_WEAPON, 0.3f, 0.1f},  {AI_EAT_HELD_ITEM, 0.3f, 0.1f},
      {AI_FETCH_ITEM, 0.3f, 0.1f},        {AI_LEAP, 0.4f, 0.2f},          {AI_KICK_POT, 0.5f, 0.05f},
      {AI_RUN_PAST, 1.0f, 0.1f},          {AI_CATCH_BUTTERFLY, 1.0f, 0.1f}, {AI_USE_HEAD_ITEM, 1.0f, 0.1f},
      {AI_FLY_AT_ENEMY, 1.0f, 0.1f},      {AI_CLOSE_IN, 1.0f, 0.1f},      {AI_FLY_TO, 1.0f, 0.1f},
      {AI_WALK_TO, 1.0f, 0.1f},           {AI_ATTACK, 1.0f, 0.1f},        {AI_BUTTERFLY_POSE, 1.0f, 0.1f},
      {AI_TAKE_POSE_4, 1.0f, 0.1f},       {AI_TAKE_POSE_5, 1.0f, 0.1f},
  };
  for (const Case& c : cases) {
    for (const float s : {1.0f, 0.1f}) {
      reset();
      Fighter& f = body(ME, 1, 1000.0f);
      f.stats[STAT_AIM_TIME].f = s;
      // The rock, the weapon and the enemy at 300 give the actions something to work on, so that
      // they do not end before setting their aim time.
      f.held_ent = sprite(ENT_ROCK, 900.0f, 450.0f);
      f.weapon = WEAPON_BENDY_POLE;
      body(0, 2, 1300.0f);
      AiController& ai = controller(ME);
      ai.enemy = 0;
      ai.action = c.action;
      // An impossible value, so a passing check means that the action wrote the time in this step.
      ai.aim_time = -1.0f;
      ai_think(ai);
      EXPECT_FLOAT_EQ(ai.aim_time, s == 1.0f ? c.at_1 : c.at_01) << c.action << " s " << s;
    }
  }
}

TEST_F(AiTest, RunningPastEndsAtOnceWithNoEnemyNear) {
  body(ME, 1, 1000.0f);
  // At 501 the enemy is out of reach and the action gives up before setting its aim time. At
  // 300.5, below, it goes on, with the target 1300.5 - 500 = 800.5 cut to 800.
  body(0, 2, 1501.0f);
  AiController& ai = controller(ME);
  ai.action = AI_RUN_PAST;
  ai.aim_time = -1.0f;
  ai_think(ai);
  EXPECT_EQ(ai.action, AI_IDLE);
  EXPECT_EQ(ai.aim_time, -1.0f);

  // Near: a point 500 beyond the enemy on the own side.
  move_head(g_fighters[0], 1300.5f);
  ai.action = AI_RUN_PAST;
  ai_think(ai);
  EXPECT_EQ(ai.action, AI_RUN_PAST);
  EXPECT_EQ(ai.target_x, 800);
}

TEST_F(AiTest, ANewAimRestartsTheCurveFromItsPresentMotion) {
  AiController& ai = controller(ME, 0.0f, 0.0f);  // slot 8 holds no body: nothing but the curves
  ai.aim_time = 0.5f;
  ai.aim_x = 1000.0f;
  ai.aim_y = 300.0f;
  for (int32_t i = 0; i < 10; ++i) ai_think(ai);
  // Position and speed are saved just before the aim changes. The new curve must start from both,
  // otherwise the cursor would jump or stop dead at the change of aim.
  const float value = ai.aim_curve_x.value;
  const float rate = ai.aim_curve_x.rate;
  ASSERT_GT(value, 0.0f);
  ASSERT_GT(rate, 0.0f);
  ai.aim_x = -400.0f;
  ai_think(ai);
  EXPECT_EQ(ai.aim_curve_x.start_value, value);
  EXPECT_EQ(ai.aim_curve_x.start_rate, rate);
  EXPECT_EQ(ai.aim_curve_x.target, -400.0f);
  // One step into the new move, while y, whose aim did not change, is at its eleventh: 11 * 0.02 =
  // 0.22. The axes restart separately, so a change in x must not prolong the move in y.
  EXPECT_FLOAT_EQ(ai.aim_curve_x.elapsed, 0.02f);
  // y kept its aim: its move from the start goes on.
  EXPECT_FLOAT_EQ(ai.aim_curve_y.elapsed, 0.22f);
  for (int32_t i = 0; i < 25; ++i) ai_think(ai);
  EXPECT_EQ(ai.aim_curve_x.value, -400.0f);
  EXPECT_EQ(ai.aim_curve_y.value, 300.0f);
  EXPECT_EQ(ai.aim_curve_x.rate, 0.0f);
}

// The test is a box, not a circle: an offset of 3.99 on both axes is about 5.6 away and still
// near, while exactly 4 on one axis is not.
TEST_F(AiTest, NearMeansStrictlyWithinFourOnBothAxes) {
  struct Case {
    float dx, dy;
    uint8_t near;
  };
  for (const Case c : {Case{3.99f, -3.99f, 1}, Case{4.0f, 0.0f, 0}, Case{0.0f, -4.0f, 0}, Case{-3.5f, 3.5f, 1}}) {
    AiController& ai = controller(ME, 100.0f + c.dx, 200.0f + c.dy);
    ai.aim_x = 100.0f;
    ai.aim_y = 200.0f;
    ai_think(ai);
    EXPECT_EQ(ai.aim_near, c.near) << c.dx << ", " << c.dy;
  }
}

TEST_F(AiTest, ArrivedWhenBothCurvesFinishedOrBothValuesAtTheAim) {
  struct Case {
    const char* what;
    bool x_moving, y_moving;
    float x_value, y_value;
    uint8_t arrived;
  };
  // There are two separate ways to arrive. A finished curve counts even at 50, 60 with the aim at
  // 100, 200, but both axes must have finished. While they are moving, both values must equal the
  // aim exactly; half a unit off in y is enough to fail.
  const Case cases[] = {
      {"both finished elsewhere", false, false, 50.0f, 60.0f, 1},
      {"x still moving", true, false, 50.0f, 60.0f, 0},
      {"both moving, both at the aim", true, true, 100.0f, 200.0f, 1},
      {"both moving, y off", true, true, 100.0f, 200.5f, 0},
  };
  for (const Case& c : cases) {
    AiController& ai = controller(ME);
    ai.aim_x = 100.0f;
    ai.aim_y = 200.0f;
    ai.aim_time = 1.0f;
    // Snapping ends a curve at the given value. Moving it afterwards starts a fresh one from
    // there, which gives a curve that is unfinished yet may already sit on its target.
    util_curve_snap(&ai.aim_curve_x, c.x_value);
    util_curve_snap(&ai.aim_curve_y, c.y_value);
    if (c.x_moving) util_curve_move_to(&ai.aim_curve_x, 100.0f, 1.0f);
    if (c.y_moving) util_curve_move_to(&ai.aim_curve_y, 200.0f, 1.0f);
    ai_think(ai);
    EXPECT_EQ(ai.aim_arrived, c.arrived) << c.what;
  }
}

// ---------------------------------------------------------------- helpers

TEST_F(AiTest, StrikeLimbPicks) {
  struct Case {
    int32_t n, raw, limb;
  };
  // The draw is reduced by the count and indexes a list of five: with 3, a draw of 5 gives 5 % 3 =
  // 2, the head. A count of 9 with a draw of 8 lands on entry 3, as a count of five would. Zero
  // and negative counts give the first entry instead of dividing by zero.
  const Case cases[] = {{5, 0, POINT_LEFT_ANKLE}, {5, 1, POINT_RIGHT_ANKLE}, {5, 2, POINT_HEAD},
                        {5, 3, POINT_LEFT_WRIST}, {5, 4, POINT_RIGHT_WRIST}, {9, 8, POINT_LEFT_WRIST},
                        {3, 5, POINT_HEAD},       {0, 4, POINT_LEFT_ANKLE}, {-7, 3, POINT_LEFT_ANKLE}};
  AiController& ai = controller(ME);
  for (const Case& c : cases) {
    ai_seed_next(c.raw);
    const uint32_t before = g_sim_seed;
    EXPECT_EQ(ai_pick_strike_limb(ai, c.n), c.limb) << c.n << " " << c.raw;
    // One draw is used whatever the count, so an odd count does not move the later draws.
    EXPECT_EQ(ai_draws_since(before), 1);
  }
}

TEST_F(AiTest, ChiIsBuiltOnlyOnTheSeatsOwnPointer) {
  body(ME, 1, 1000.0f);
  AiController& ai = controller(ME);
  // The threshold is strict, so 0.8 itself does not report success, but the pointer is still
  // written. One call adds 0.04 to p5 and a twentieth of the chi to aux_f: 2.0 becomes 2.04 at
  // 0.8.
  for (const float chi : {0.8f, 0.81f}) {
    Entity& p = pointer(ME, chi);
    p.p5 = ent_word_f(0.5f);
    p.aux_f = 2.0f;
    EXPECT_EQ(ai_build_chi(ai), chi > 0.8f) << chi;
    EXPECT_FLOAT_EQ(ent_float(p.p5), 0.54f);
    EXPECT_FLOAT_EQ(p.aux_f, 2.0f + chi * 0.05f);
  }

  // Another seat's pointer, or something else in the slot: nothing written.
  Entity& e = g_entities[ME];
  e.p1 = ent_word_i(3);
  // High enough to report success if the owner were not checked, so the refusal can come only from
  // p1 naming another seat.
  e.p4 = ent_word_f(0.9f);
  // A copy of the whole entity lets memcmp catch a write to a field that the test does not name.
  Entity before = e;
  EXPECT_FALSE(ai_build_chi(ai));
  EXPECT_EQ(std::memcmp(&before, &e, sizeof e), 0);
  e.p1 = ent_word_i(ME);
  e.type = ENT_ROCK;
  before = e;
  EXPECT_FALSE(ai_build_chi(ai));
  EXPECT_EQ(std::memcmp(&before, &e, sizeof e), 0);
  g_fighters[ME].controller = -1;
  EXPECT_FALSE(ai_build_chi(ai));
}

// ---------------------------------------------------------------- the restore check

TEST_F(AiTest, RestoredControllersAreChecked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    void (*spoil)(AiController&, float, float);
  };
  // Each row spoils one field of an otherwise valid record, so a failure points at the missing
  // check. A ball of -1 means there is none and is valid, whereas a pot of -1 is not.
  const Case cases[] = {
      {"controller", [](AiController& a, float, float) { a.controller = 16; }},
      {"controller low", [](AiController& a, float, float) { a.controller = -1; }},
      {"enemy", [](AiController& a, float, float) { a.enemy = 16; }},
      {"ball", [](AiController& a, float, float) { a.ball = -2; }},
      {"ball high", [](AiController& a, float, float) { a.ball = 16; }},
      {"item", [](AiController& a, float, float) { a.item_ent = 2000; }},
      {"pot", [](AiController& a, float, float) { a.pot_ent = -1; }},
      {"target particle", [](AiController& a, float, float) { a.target_particle = 32; }},
      {"attack limb", [](AiController& a, float, float) { a.attack_limb = -1; }},
      {"aim x", [](AiController& a, float n, float) { a.aim_x = n; }},
      {"aim y", [](AiController& a, float, float i) { a.aim_y = i; }},
      {"aim time", [](AiController& a, float n, float) { a.aim_time = n; }},
      {"curve value", [](AiController& a, float, float i) { a.aim_curve_x.value = i; }},
      {"curve rate", [](AiController& a, float n, float) { a.aim_curve_y.rate = n; }},
      {"curve c3", [](AiController& a, float n, float) { a.aim_curve_y.c3 = n; }},
      {"curve duration", [](AiController& a, float, float i) { a.aim_curve_x.duration = i; }},
  };
  // Built from the largest accepted indexes, so a check that is one too strict fails here. The
  // huge aim shows that coordinates need to be finite but not inside the level.
  AiController good = {};
  good.controller = 15;
  good.enemy = 15;
  good.ball = -1;
  good.item_ent = 1999;
  good.target_particle = 31;
  good.attack_limb = 31;
  good.aim_x = -1.0e9f;
  EXPECT_TRUE(ai_controller_valid(good));
  for (const Case& c : cases) {
    AiController bad = good;
    c.spoil(bad, nan, inf);
    EXPECT_FALSE(ai_controller_valid(bad)) << c.what;
  }
}

TEST_F(AiTest, TheFollowedEntityIsCheckedBeforeUse) {
  body(ME, 1, 1000.0f);
  AiController& ai = controller(ME);
  g_butterfly_count = 1;
  const int32_t b = sprite(ENT_BUTTERFLY, 1050.0f, 450.0f);
  // One value below the table, slot 0, one past the last slot and one far beyond. Each has to be
  // refused before it is used as an index, even though a butterfly is counted and stands close by.
  for (const int32_t followed : {-5, 0, 2000, 1 << 30}) {
    g_followed_entity = followed;
    EXPECT_FALSE(ai_is_butterfly_near(ai)) << followed;
  }
  g_followed_entity = b;
  EXPECT_TRUE(ai_is_butterfly_near(ai));
  // The followed entity is still a valid butterfly nearby, but a count of zero overrules it.
  g_butterfly_count = 0;
  EXPECT_FALSE(ai_is_butterfly_near(ai));
}

// ---------------------------------------------------------------- grid searches

// The opponent's pelvis stands at (1000, 500): grid column 24 (x 944-1024), row 63 (y 388-663);
// the 3 x 3 cells cover x 863-1105 and y 112 down to the floor.
class AiGridTest : public AiTest {
 protected:
  AiController* ai = nullptr;
  // The loops below call this again for each case to get an empty world with the opponent back in
  // place; the pointer is fetched anew after the base setup.
  void SetUp() override {
    AiTest::SetUp();
    body(ME, 1, 1000.0f);
    ai = &controller(ME);
  }
  static int32_t item(int32_t type, float x, float y) { return sprite(type, x, y); }
  bool find() {
    // Items placed by a test are not in the cells until the grid is rebuilt, and the search walks
    // the cells, not the entity table.
    ent_rebuild_grid();
    return ai_find_item(*ai);
  }
};

TEST_F(AiGridTest, EveryLooseItemKindIsFoundAndNothingElse) {
  struct Case {
    int32_t type;
    bool found;
  };
  for (const Case c : {Case{ENT_ROCK, true}, Case{ENT_SHURIKEN, true}, Case{ENT_BOMB, true},
                       Case{ENT_MUSHROOM, true}, Case{ENT_WEAPON_PICKUP, true}, Case{ENT_FRUIT, false},
                       Case{ENT_POT, false}}) {
    SetUp();
    const int32_t s = item(c.type, 950.0f, 450.0f);
    EXPECT_EQ(find(), c.found) << c.type;
    if (c.found) {
      EXPECT_EQ(ai->item_ent, s);
      EXPECT_EQ(ai->item_type, c.type);
    }
  }
}

TEST_F(AiGridTest, TheFirstMatchInGridOrderWinsNotTheNearest) {
  // Two rocks in one cell: the chain runs from the higher slot.
  const int32_t low = item(ENT_ROCK, 1000.0f, 500.0f);
  const int32_t high = item(ENT_ROCK, 1010.0f, 520.0f);
  ASSERT_GT(high, low);
  ASSERT_TRUE(find());
  EXPECT_EQ(ai->item_ent, high);

  // A row above comes before the opponent's own row, a column to the left before both.
  const int32_t above = item(ENT_SHURIKEN, 1000.0f, 300.0f);
  ASSERT_TRUE(find());
  EXPECT_EQ(ai->item_ent, above);
  const int32_t left = item(ENT_BOMB, 880.0f, 600.0f);
  ASSERT_TRUE(find());
  EXPECT_EQ(ai->item_ent, left);

  // One 400 away is passed over for the next in order; one beyond the 3 x 3 cells is not seen.
  ent_remove(g_entities[left]);
  ent_remove(g_entities[above]);
  ent_remove(g_entities[high]);
  ent_remove(g_entities[low]);
  const int32_t far = item(ENT_ROCK, 900.0f, 112.5f);  // 400.2 away, in the first cell walked
  // About 141 away and in the last column, so it is reached after the far rock. Finding it shows
  // that an item out of range is skipped and does not end the search.
  const int32_t near = item(ENT_ROCK, 1100.0f, 600.0f);
  ASSERT_TRUE(find());
  EXPECT_NE(ai->item_ent, far);
  EXPECT_EQ(ai->item_ent, near);
  ent_remove(g_entities[near]);
  // Just 110 away, well within the distance limit, yet outside the cells searched. The grid bounds
  // the search as well as the distance does.
  item(ENT_ROCK, 1110.0f, 500.0f);  // column 26
  EXPECT_FALSE(find());
}

TEST_F(AiGridTest, APotIsFoundInABoxAroundTheBody) {
  // The neck stands at y 350: the box is x 872-1128 and y 200-600, both ends open.
  struct Case {
    float x, y;
    bool found;
  };
  // The box reaches 128 to either side of the body, 150 above the neck and 250 below it. Positions
  // exactly on 872, 200 or 600 are refused, one unit further in is accepted.
  for (const Case c : {Case{873.0f, 500.0f, true}, Case{872.0f, 500.0f, false}, Case{1000.0f, 201.0f, true},
                       Case{1000.0f, 200.0f, false}, Case{1000.0f, 599.0f, true}, Case{1000.0f, 600.0f, false}}) {
    SetUp();
    const int32_t pot = item(ENT_POT, c.x, c.y);
    // A rock in the same spot shares the pot's cell, so the search has to pass over other types in
    // the chain.
    item(ENT_ROCK, c.x, c.y);
    ent_rebuild_grid();
    ai->pot_ent = 0;
    EXPECT_EQ(ai_find_pot(*ai), c.found) << c.x << ", " << c.y;
    EXPECT_EQ(ai->pot_ent, c.found ? pot : 0);
  }
}

TEST_F(AiGridTest, ALoopedChainEndsTheWalk) {
  // What a reset leaves: every head and every link 0.
  for (int32_t& head : g_entity_grid) head = 0;
  // Entity 0 now links to itself, so a walk that waited for an end marker would go round forever.
  // The searches are called directly because rebuilding the grid, as find() does, would repair the
  // chains first.
  for (Entity& e : g_entities) e.grid_link = 0;
  EXPECT_FALSE(ai_find_item(*ai));
  EXPECT_FALSE(ai_find_pot(*ai));
}

}  // namespace
