// Ninja onslaught and the shared stage protocol, every step through the real app_step: the
// entry, the mode dispatch, the fade-out and build, the stage clock and clear sequence, the
// stage table, the HUD's headings and a whole game to its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "modes/ninja_draw.h"
#include "ninja_fixture.h"
#include "sim/weapon.h"
#include "world/camera.h"
#include "world/events.h"
#include "world/snapshot.h"
#include "world/soccer.h"
#include "world/soccer.h"
#include "world/stage.h"
#include "world/world.h"

namespace {

// Where a body was built: its pelvis before any step moves it.
float spawn_x(const Fighter& f) { return f.particles[POINT_PELVIS].x; }

// Each test starts from the program's start-up world. TearDown resets it again and then leaves
// STATE_PLAYING, because ninja_fresh_world itself ends in the main menu state.
class Ninja : public ::testing::Test {
 protected:
  void SetUp() override { ninja_fresh_world(); }
  void TearDown() override {
    ninja_fresh_world();
    g_game_state = STATE_PLAYING;
  }
  // Starts the game and runs the 32 fade-out updates and the build: running step 1 is done.
  void start_to_running_step_1() {
    // Updates 1 to 32 raise the fade by 8 each, up to 256. Update 33 builds the stage and already
    // counts as its running step 1, so the intro timer stands at 199 on return.
    ninja_start_game();
    for (int32_t u = 1; u <= 33; ++u) ninja_step();
  }
};

TEST_F(Ninja, EntrySetsTheFlagsTheCountAndTheState) {
  // The other modes' flags and the fade state hold leftovers here, so the test shows that the
  // entry overwrites them and does not rely on a reset world.
  g_mode_soccer = g_mode_dojo = g_mode_athletics = g_mode_chuchu = 1;
  g_mode_fade_phase = 1;
  g_mode_init_pending = 0;
  g_opponent_count = 5;
  ninja_start_game();
  EXPECT_EQ(g_mode_ninja, 1);
  // The flags are unsigned bytes, so the sum is 0 only when all four are clear.
  EXPECT_EQ(g_mode_soccer + g_mode_dojo + g_mode_athletics + g_mode_chuchu, 0);
  EXPECT_EQ(g_mode_fade_phase, 0);
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_opponent_count, 1);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
}

// Any earlier flag takes the update: the ninja game's phase and counters stay as they were, and
// its alpha moves only by that mode's own fade (the dojo's fades in by 2 a step; the other
// single-player games' fade out by 8, as the ninja game's does).
TEST_F(Ninja, AnEarlierModeFlagKeepsTheNinjaUpdateFromRunning) {
  struct Case {
    uint8_t* flag;
    int32_t alpha_after;
  };
  const Case earlier[] = {{&g_mode_athletics, 80}, {&g_mode_dojo, 30}, {&g_mode_chuchu, 80}, {&g_mode_soccer, 80}};
  for (const Case& c : earlier) {
    ninja_fresh_world();
    ninja_start_game();
    for (int32_t u = 0; u < 5; ++u) ninja_step();
    // Five fade-out updates of 8 give 40. Five more under another mode's flag give 40 + 5 x 8 =
    // 80, or 40 - 5 x 2 = 30 under the dojo's fade in.
    ASSERT_EQ(g_fade_alpha, 40);
    *c.flag = 1;
    for (int32_t u = 0; u < 5; ++u) ninja_step();
    EXPECT_EQ(g_fade_alpha, c.alpha_after);
    EXPECT_EQ(g_mode_fade_phase, 0);
    // The reset form set the intro to 200 in the first update. It would start to fall only in
    // phase 1, so 200 together with phase 0 shows that the ninja game stood still.
    EXPECT_EQ(g_stage_intro_timer, 200);
    *c.flag = 0;
    ninja_step();
    EXPECT_EQ(g_fade_alpha, c.alpha_after + 8) << "the ninja game goes on once the flag is gone";
  }
}

TEST_F(Ninja, NoModeFlagRunsTheStoryNotTheNinjaGame) {
  // A pending set-up is what the ninja update would act on first: it would clear this flag, set
  // stage 1 and raise the alpha to 8. All three staying put shows it did not run.
  g_mode_init_pending = 1;
  g_game_state = STATE_PLAYING;
  ninja_step();
  EXPECT_EQ(g_fade_alpha, 0);
  EXPECT_EQ(g_stage_number, 0);
  EXPECT_EQ(g_mode_init_pending, 1);
}

TEST_F(Ninja, FadesOutInThirtyTwoUpdatesThenBuildsAndFadesIn) {
  // Leftovers of an earlier game that the reset form must clear.
  ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  fighter_spawn(BODY_HUMANOID, 1000, 670, 3, 1.0f);
  g_fighters[0].score_curve.target = 700.0f;
  g_stage_number = 6;
  g_stage_clear_timer = 40;
  ninja_start_game();
  for (int32_t u = 1; u <= 32; ++u) {
    ninja_step();
    EXPECT_EQ(g_fade_alpha, 8 * u) << "update " << u;
    // The entry leaves a set-up pending in phase 0, so the first update runs the reset form and
    // also makes the first fade step. The leftovers must be gone by then, not at the build.
    if (u == 1) {
      EXPECT_EQ(g_entities[0].type, ENT_NONE);
      EXPECT_EQ(g_fighters[3].body_type, BODY_NONE);
      EXPECT_EQ(g_stage_number, 1);
      EXPECT_EQ(g_stage_intro_timer, 200);
      EXPECT_EQ(g_stage_clear_timer, 0);
      EXPECT_EQ(util_curve_value(&g_fighters[0].score_curve), 0.0f);
      EXPECT_EQ(g_fighters[0].score_curve.target, 0.0f);
      EXPECT_EQ(g_cam_min_zoom, 0.5f);
      EXPECT_EQ(g_hiscore_table, 1);
      EXPECT_EQ(g_hiscore_back_state, STATE_SINGLE_PLAYER_MENU);
    }
    // Update 32 is left out because it brings the alpha to 256, and in that same update moves the
    // phase to 1 and asks for the build.
    if (u < 32) {
      EXPECT_EQ(g_mode_fade_phase, 0);
      EXPECT_EQ(g_mode_init_pending, 0);
      EXPECT_EQ(g_fighters[0].body_type, BODY_NONE) << "nothing is built while fading out";
    }
  }
  EXPECT_EQ(g_mode_fade_phase, 1);
  EXPECT_EQ(g_mode_init_pending, 1);
  // The build and the first fade-in step share this update: 256 - 8 = 248, and the intro goes from
  // 200 to 199.
  ninja_step();  // update 33: the build form and running step 1
  EXPECT_EQ(g_fade_alpha, 248);
  EXPECT_EQ(g_mode_init_pending, 0);
  EXPECT_EQ(g_stage_intro_timer, 199);
  // The last pass, u = 64, gives 248 - 8 x 31 = 0. The step after the loop checks that the alpha
  // stays at 0 and does not go negative.
  for (int32_t u = 34; u <= 64; ++u) {
    ninja_step();
    EXPECT_EQ(g_fade_alpha, 248 - 8 * (u - 33)) << "update " << u;
  }
  EXPECT_EQ(g_fade_alpha, 0);
  ninja_step();
  EXPECT_EQ(g_fade_alpha, 0);
}

TEST_F(Ninja, TheBuildPlacesThePlayerTheNinjasAndTheirPointers) {
  g_opponent_count = 3;  // set before the start so the build spawns three
  ninja_start_game();
  // The entry puts the count back to 1, so the three must be written again after it. The reset
  // form in the first update leaves it alone, and the build fills slots 8 to 10.
  g_opponent_count = 3;
  for (int32_t u = 1; u <= 33; ++u) ninja_step();

  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  for (int32_t i = 0; i < 3; ++i) {
    // A ninja's pointer entity has the same index as its fighter slot, 8 + i, and the player's is
    // entity 0.
    const Entity& p = g_entities[8 + i];
    EXPECT_EQ(p.type, ENT_POINTER);
  }
  const Fighter& player = g_fighters[0];
  EXPECT_EQ(player.body_type, BODY_HUMANOID);
  EXPECT_STREQ(player.display_name, "PLAYER");
  EXPECT_EQ(player.team, 1);
  EXPECT_EQ(player.character, 1);
  EXPECT_EQ(player.health, 1.0f);
  EXPECT_EQ(g_local_fighter, 0);
  // The bonus follows the number of opponents at the build, 3 x 2000, although this is still stage
  // 1. It has not begun to fall because the intro is running.
  EXPECT_EQ(g_time_bonus, 6000);
  EXPECT_EQ(g_stage_spare, 998);
  for (int32_t i = 0; i < 3; ++i) {
    const Fighter& n = g_fighters[8 + i];
    EXPECT_EQ(n.body_type, BODY_HUMANOID);
    EXPECT_STREQ(n.display_name, "NINJA!");
    EXPECT_EQ(n.team, 2);
    EXPECT_EQ(n.character, 5);
    EXPECT_EQ(n.controller, 8 + i);
    EXPECT_FLOAT_EQ(n.stats[STAT_AIM_TIME].f, 0.45f);
    EXPECT_EQ(n.stats[STAT_ACTION_THRESHOLD].i, 980);
    if (i == 1) {
      EXPECT_EQ(n.stats[STAT_LEAP_THRESHOLD].i, 500);
    }
    // The x range is 500 up to, but not including, 500 + 3200 - 1000 = 2700. The y bound moves by
    // 1000 for each ninja, to -1000, -2000 and -3000, so they do not start on top of each other.
    EXPECT_GE(spawn_x(n), 500.0f);
    EXPECT_LT(spawn_x(n), 500.0f + 3200.0f - 1000.0f);
    EXPECT_LT(n.particles[POINT_HEAD].y, -1000.0f - 1000.0f * static_cast<float>(i));
  }
  EXPECT_EQ(g_fighters[11].body_type, BODY_NONE);
  // Stage 1's help scroll.
  bool scroll = false;
  // The scroll's slot is not fixed, so the whole entity table is searched for one with the p0
  // value 29.
  for (const Entity& e : g_entities) scroll = scroll || (e.type == ENT_HELP_SCROLL && e.p0 == 29u);
  EXPECT_TRUE(scroll);
  ASSERT_FALSE(g_played_samples.empty());
  EXPECT_EQ(g_played_samples.back().channel, 35);
  EXPECT_EQ(g_played_samples.back().sample, 31);
}

TEST_F(Ninja, ARestartBuildsAtOnceAndFadesInFromTheCurrentLevel) {
  start_to_running_step_1();
  for (int32_t k = 2; k <= 20; ++k) ninja_step();
  // Phase 1 with a pending set-up is the restart state. The reset form and the fade-out are
  // skipped, so the stage number survives and the fade goes on from 100 to 92.
  g_fade_alpha = 100;
  g_mode_fade_phase = 1;
  g_mode_init_pending = 1;
  const int32_t stage = g_stage_number;
  ninja_step();
  EXPECT_EQ(g_mode_init_pending, 0);
  EXPECT_EQ(g_mode_fade_phase, 1);
  EXPECT_EQ(g_fade_alpha, 92);
  EXPECT_EQ(g_stage_number, stage);
  EXPECT_EQ(g_fighters[0].health, 1.0f);
}

TEST_F(Ninja, AnUnknownPhaseRunsNothing) {
  start_to_running_step_1();
  // Phase 0 fades out and phase 1 plays. With any other value the update must touch neither the
  // fade nor the stage clock.
  g_mode_fade_phase = 2;
  const int32_t alpha = g_fade_alpha, intro = g_stage_intro_timer, bonus = g_time_bonus;
  for (int32_t u = 0; u < 10; ++u) ninja_step();
  EXPECT_EQ(g_fade_alpha, alpha);
  EXPECT_EQ(g_stage_intro_timer, intro);
  EXPECT_EQ(g_time_bonus, bonus);
}

TEST_F(Ninja, TheIntroCountsDownThenTheBonusFallsOnePerStep) {
  start_to_running_step_1();
  EXPECT_EQ(g_stage_intro_timer, 199);
  // The intro shows 200 - k after step k and reaches 0 in step 200. The bonus falls in that same
  // step too, so steps 200 to 250 take 51 points: 2000 - 51 = 1949.
  for (int32_t k = 2; k <= 250; ++k) {
    ninja_step();
    ASSERT_GT(g_fighters[0].health, 0.0f) << "step " << k;
    if (k <= 200) {
      ASSERT_EQ(g_stage_intro_timer, 200 - k) << "step " << k;
    }
    // The bound is strict because step 200 already takes the first point.
    if (k < 200) {
      ASSERT_EQ(g_time_bonus, 2000) << "step " << k;
    }
  }
  EXPECT_EQ(g_stage_intro_timer, 0);
  EXPECT_EQ(g_time_bonus, 1949);
}

TEST(StageClock, TheBonusStopsAtZeroOnlyWhenAsked) {
  struct Case {
    int32_t intro, clear, bonus;
    bool keep;
    int32_t intro_after, bonus_after;
  } cases[] = {
      {5, 0, 10, true, 4, 10},   // the intro runs: the bonus waits
      {1, 0, 10, true, 0, 9},    // the intro ends in this step: the bonus falls at once
      {0, 3, 10, true, 0, 10},   // cleared: the bonus holds
      {0, 0, 0, true, 0, 0},     // ninja onslaught: never below 0
      {0, 0, 0, false, 0, -1},   // the falling-objects game lets it go below 0
  };
  for (const Case& c : cases) {
    g_stage_intro_timer = c.intro;
    g_stage_clear_timer = c.clear;
    g_time_bonus = c.bonus;
    // The argument says whether the bonus stops at 0. With the bonus at 0 and both timers at 0,
    // true leaves 0 and false gives -1.
    stage_step_clock(c.keep);
    EXPECT_EQ(g_stage_intro_timer, c.intro_after);
    EXPECT_EQ(g_time_bonus, c.bonus_after);
  }
  // This test has no fixture to reset the world, so it puts the globals it wrote back to 0 for the
  // tests that follow.
  g_stage_intro_timer = g_stage_clear_timer = g_time_bonus = 0;
}

TEST_F(Ninja, AClearedStagePaysItsBonusAndTheNextHasOneNinjaMore) {
  start_to_running_step_1();
  for (int32_t k = 2; k <= 299; ++k) ninja_step();
  ASSERT_GT(g_fighters[0].health, 0.0f);
  // The ninjas go down after step 299, so step 300 is the first to see the win. The clock runs
  // before the win is taken: steps 200 to 300 cost 101 points, which leaves 1899.
  ninja_down_all();
  g_played_samples.clear();
  ninja_step();  // running step 300: the first with the win
  EXPECT_EQ(g_stage_clear_timer, 1);
  EXPECT_EQ(g_bonus_awarded, 1899);
  ASSERT_EQ(g_played_samples.size(), 1u);
  EXPECT_EQ(g_played_samples[0].channel, 37);
  EXPECT_EQ(g_played_samples[0].sample, 31);
  const float score_before = g_fighters[0].score_curve.target;
  // The clear timer is 1 after step 300 and therefore 100 after step 399. At 100 the award goes
  // into the score target, the second sample plays and the time bonus drops to 0.
  for (int32_t k = 301; k <= 399; ++k) ninja_step();
  EXPECT_EQ(g_stage_clear_timer, 100);
  ASSERT_EQ(g_played_samples.size(), 2u);
  EXPECT_EQ(g_played_samples[1].channel, 38);
  EXPECT_EQ(g_played_samples[1].sample, 55);
  EXPECT_EQ(g_fighters[0].score_curve.target, score_before + 1899.0f);
  EXPECT_EQ(g_time_bonus, 0);
  for (int32_t k = 400; k <= 499; ++k) ninja_step();
  EXPECT_EQ(g_stage_number, 1);
  EXPECT_EQ(g_stage_clear_timer, 200);
  // The timer stood at 200 after step 499, and the next step moves on instead of counting further.
  // The phase stays 1 with a set-up pending, so stage 2 is built in the following update without a
  // fade-out.
  ninja_step();  // running step 500
  EXPECT_EQ(g_stage_number, 2);
  EXPECT_EQ(g_stage_intro_timer, 200);
  EXPECT_EQ(g_stage_clear_timer, 0);
  EXPECT_EQ(g_mode_fade_phase, 1);
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_opponent_count, 2);
  ninja_step();  // the build of stage 2, its running step 1
  EXPECT_EQ(g_fighters[9].body_type, BODY_HUMANOID);
  // Two ninjas at 2000 each.
  EXPECT_EQ(g_time_bonus, 4000);
  EXPECT_EQ(g_stage_intro_timer, 199);
}

TEST_F(Ninja, ANinjaAtZeroHealthCountsAsDown) {
  start_to_running_step_1();
  // Stage 1 has one opponent, so slot 8 alone decides the win. The limit is health at or below 0:
  // 0.01 still counts as standing.
  g_fighters[8].health = 0.0f;
  EXPECT_TRUE(ninja_stage_won());
  g_fighters[8].health = 0.01f;
  EXPECT_FALSE(ninja_stage_won());
}

TEST_F(Ninja, TheCountFromOutsideIsHeldToSevenNinjas) {
  start_to_running_step_1();
  // A count of 1000 is held to 7, so the win looks at slots 8 to 14, exactly those downed in the
  // loop. A negative count becomes 0.
  g_opponent_count = 1000;
  for (int32_t s = 8; s < 15; ++s) g_fighters[s].health = 0.0f;
  EXPECT_TRUE(ninja_stage_won()) << "slots past 14 are never read";
  g_opponent_count = -4;
  EXPECT_EQ(stage_opponents(), 0);
  g_opponent_count = 1;
}

TEST_F(Ninja, ThePlayersDeathEndsTheGameOnce) {
  start_to_running_step_1();
  // Health set to 0 between two steps is noticed by the very next step, which goes straight to the
  // game-over state.
  g_fighters[0].health = 0.0f;
  ninja_step();
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);
  EXPECT_EQ(g_hiscore_table, 1);
  EXPECT_EQ(g_hiscore_back_state, 12);
}

TEST(NinjaStageTable, CountsBonusesMapsAndStrength) {
  // The count is the stage number held to 7, and the bonus is 2000 times that count. The aim time
  // drops by 0.05 a stage from 0.45 and stays at 0.1 from stage 8. The threshold is 990 - 10 x
  // stage but not under 300: stage 80 would give 190 and the row expects 300.
  struct Row {
    int32_t s, count, bonus, map;
    bool second;
    float aim;
    int32_t threshold;
    bool armed;
    int32_t butterflies;
  } rows[] = {
      {1, 1, 2000, 2, false, 0.45f, 980, false, 0},  {2, 2, 4000, 2, false, 0.4f, 970, false, 0},
      {3, 3, 6000, 3, false, 0.35f, 960, false, 0},  {6, 6, 12000, 4, false, 0.2f, 930, false, 0},
      {7, 7, 14000, 5, false, 0.15f, 920, false, 0}, {8, 7, 14000, 5, false, 0.1f, 910, false, 0},
      {9, 7, 14000, 6, false, 0.1f, 900, true, 0},   {10, 7, 14000, 6, false, 0.1f, 890, true, 0},
      {11, 7, 14000, 7, true, 0.1f, 880, true, 0},   {12, 7, 14000, 7, true, 0.1f, 870, true, 0},
      {13, 7, 14000, 0, true, 0.1f, 860, true, 3},   {14, 7, 14000, 0, true, 0.1f, 850, true, 3},
      {15, 7, 14000, 1, true, 0.1f, 840, true, 6},   {16, 7, 14000, 1, true, 0.1f, 830, true, 6},
      {17, 7, 14000, 2, true, 0.1f, 820, true, 6},   {18, 7, 14000, 2, true, 0.1f, 810, true, 6},
      {19, 7, 14000, NINJA_NO_MAP, true, 0.1f, 800, true, 6},
      {80, 7, 14000, NINJA_NO_MAP, true, 0.1f, 300, true, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    EXPECT_EQ(ninja_stage_count(r.s), r.count);
    EXPECT_EQ(ninja_stage_time_bonus(r.s), r.bonus);
    EXPECT_EQ(ninja_stage_map(r.s), r.map);
    EXPECT_EQ(ninja_stage_has_second_map(r.s), r.second);
    EXPECT_FLOAT_EQ(ninja_stat_aim_time(r.s), r.aim);
    EXPECT_EQ(ninja_stat_threshold(r.s), r.threshold);
    EXPECT_EQ(ninja_stage_arms_odd(r.s), r.armed);
    EXPECT_EQ(ninja_stage_butterflies(r.s), r.butterflies);
  }
}

// Counts the draws made from the simulation stream since it held the state before. It steps a copy
// of that state until it equals g_sim_seed. No draw gives 0, and -1 means the state was not met
// within 100000 steps.
int32_t draws_since(uint32_t before) {
  uint32_t s = before;
  for (int32_t n = 0; n < 100000; ++n) {
    if (s == g_sim_seed) return n;
    util_rng_next(&s);
  }
  return -1;
}

// Odd ninjas (slots 9, 11, 13) draw a weapon from stage 9 on (the weapon itself is the weapon
// module's); from stage 13 they carry 3 butterflies, from 15 six; stage 11 on draws a second map.
TEST_F(Ninja, OddNinjasAreArmedFromStageNine) {
  start_to_running_step_1();
  struct Case {
    int32_t stage;
    // Stage 9 adds three draws, one weapon each for slots 9, 11 and 13. Stage 11 adds a fourth for
    // its second map. The butterflies the ninjas carry cost no draw, so stages 13 to 19 stay at 4.
    int32_t extra_draws;  // over stage 8's build
    int32_t butterflies;
  } cases[] = {{8, 0, 0}, {9, 3, 0}, {10, 3, 0}, {11, 4, 0}, {13, 4, 3}, {15, 4, 6}, {19, 4, 6}};
  int32_t base = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    g_sim_seed = 4321;
    g_stage_number = c.stage;
    g_opponent_count = 7;
    g_in_sim_step = 1;  // the simulation stream, as inside a step
    ninja_setup_stage();
    g_in_sim_step = 0;
    const int32_t n_draws = draws_since(4321);
    // The stage 8 case must stay first in the table, because its draw count becomes the base for
    // the others.
    if (base < 0) base = n_draws;
    EXPECT_EQ(n_draws - base, c.extra_draws);
    for (int32_t i = 0; i < 7; ++i) {
      const Fighter& n = g_fighters[8 + i];
      EXPECT_EQ(n.butterflies, (i & 1) ? c.butterflies : 0);
      EXPECT_FLOAT_EQ(n.stats[STAT_AIM_TIME].f, ninja_stat_aim_time(c.stage));
      EXPECT_EQ(n.stats[STAT_ACTION_THRESHOLD].i, ninja_stat_threshold(c.stage));
      // Armed: a weapon of kinds 1-4 with its body, strike and sprites.
      const bool armed = (i & 1) && c.stage >= 9;
      // The comparison works both ways: an armed ninja must hold one of kinds 1 to 4, and an
      // unarmed one must hold none of them.
      EXPECT_EQ(n.weapon >= WEAPON_BENDY_POLE && n.weapon <= WEAPON_SHORT_SWORD, armed) << i;
      EXPECT_EQ(n.particle_count > 19, armed) << i;
      if (armed) {
        ASSERT_TRUE(ent_slot_valid(n.weapon_ent));
        EXPECT_EQ(g_entities[n.weapon_ent].type, ENT_WEAPON_STRIKE);
        // The strike entity's p0 carries the slot of the fighter that holds the weapon.
        EXPECT_EQ(ent_int(g_entities[n.weapon_ent].p0), 8 + i);
      }
    }
  }
}

// The stage build's draws from the seed, in order: stage 12's second map (map 7 first), the
// outdoor backdrop's 305, then each ninja's x in 500 .. 500 + width - 1000, and after each odd
// ninja's x its weapon, and last the 20 butterflies (3 each and 4 of their set-up). The
// expected places come from the same stream drawn here.
TEST_F(Ninja, TheBuildPlacesTheNinjasWhereTheSeedSays) {
  start_to_running_step_1();
  // This copy of the stream is advanced in the build's own order. Together that is 1 + 305 + 7 + 3
  // + 140 = 456 draws, so one draw added, dropped or moved in the build shifts what comes after
  // it.
  uint32_t stream = 777;
  util_rng_next(&stream);  // the second map
  for (int32_t i = 0; i < 305; ++i) util_rng_next(&stream);  // the backdrop
  float expected_x[7];
  for (int32_t i = 0; i < 7; ++i) {
    // The remainder of 2200 plus 500 gives 500 to 2699; a draw of 2300 would place the ninja at
    // 600.
    expected_x[i] = static_cast<float>(util_rng_next(&stream) % (3200 - 1000) + 500);
    // The weapon is drawn between one ninja's x and the next, so it shifts the places of all later
    // ninjas.
    if (i & 1) util_rng_next(&stream);  // the weapon
  }
  for (int32_t i = 0; i < 20 * 7; ++i) util_rng_next(&stream);  // the butterflies
  g_sim_seed = 777;
  g_stage_number = 12;
  g_opponent_count = 7;
  g_in_sim_step = 1;
  // The set-up is called directly and not through a step, so no physics has moved the bodies and
  // the places can be compared exactly.
  ninja_setup_stage();
  g_in_sim_step = 0;
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(spawn_x(g_fighters[8 + i]), expected_x[i]) << "ninja " << i;
  }
  EXPECT_EQ(g_sim_seed, stream) << "the build draws nothing else";
}

TEST_F(Ninja, ANarrowLevelStillPlacesTheNinjas) {
  start_to_running_step_1();
  // At width 900 the span is 900 - 1000 = -100, which cannot serve as a remainder's range. The
  // ninja must then stand at the left bound, 500.
  g_level_width = 900;
  g_stage_number = 0;  // a stage without a scenery map: the map builder would set its own width
  g_mode_init_pending = 1;
  ninja_setup_stage();
  g_mode_init_pending = 0;
  EXPECT_EQ(spawn_x(g_fighters[8]), 500.0f);
}

TEST_F(Ninja, HudHeadingsFollowTheStageClock) {
  // The headings need phase 1 and an unpaused game. The bonus line joins at clear 101, not at 100,
  // and an award of 0 reads NO BONUS. Intro and clear are tested separately, so the last case
  // yields all three lines.
  struct Case {
    uint8_t paused;
    int32_t phase, intro, clear, award;
    std::vector<std::pair<std::string, int32_t>> lines;
  } cases[] = {
      {0, 1, 150, 0, 0, {{"STAGE 3 - GET READY!", 270}}},
      {0, 0, 150, 0, 0, {}},
      {1, 1, 150, 0, 0, {}},
      {0, 1, 0, 0, 0, {}},
      {0, 1, 0, 100, 500, {{"STAGE 3 COMPLETE - WELL DONE!", 245}}},
      {0, 1, 0, 101, 500, {{"STAGE 3 COMPLETE - WELL DONE!", 245}, {"TIME BONUS 500 ", 285}}},
      {0, 1, 0, 150, 0, {{"STAGE 3 COMPLETE - WELL DONE!", 245}, {"NO BONUS", 285}}},
      {0, 1, 120, 150, 7, {{"STAGE 3 - GET READY!", 270}, {"STAGE 3 COMPLETE - WELL DONE!", 245},
                           {"TIME BONUS 7 ", 285}}},
  };
  g_stage_number = 3;
  for (const Case& c : cases) {
    g_paused = c.paused;
    g_mode_fade_phase = c.phase;
    g_stage_intro_timer = c.intro;
    g_stage_clear_timer = c.clear;
    g_bonus_awarded = c.award;
    // Three entries are enough for the fullest case: intro, completion and bonus.
    NinjaHudLine out[3];
    const int32_t n = ninja_hud_lines(out);
    ASSERT_EQ(n, static_cast<int32_t>(c.lines.size()));
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(std::string(out[i].text), c.lines[i].first);
      EXPECT_EQ(out[i].y, c.lines[i].second);
    }
  }
  g_paused = 0;
}

TEST_F(Ninja, AWrongTranslationIsNotUsedAsAFormat) {
  text_clear();
  // The translation asks for a string where the stage number is passed. Used as a format, it would
  // read the number as a pointer, so the English text has to be used instead.
  text_add_line("STAGE %d - GET READY!=ETAPE %s PRETE");
  g_stage_number = 2;
  g_mode_fade_phase = 1;
  g_stage_intro_timer = 10;
  NinjaHudLine out[3];
  ASSERT_EQ(ninja_hud_lines(out), 1);
  EXPECT_STREQ(out[0].text, "STAGE 2 - GET READY!");
  text_clear();
  text_add_line("STAGE %d - GET READY!=ETAPE %d PRETE");
  ASSERT_EQ(ninja_hud_lines(out), 1);
  EXPECT_STREQ(out[0].text, "ETAPE 2 PRETE");
  // The text table is global, so it is emptied again for the tests that follow.
  text_clear();
}

}  // namespace

namespace {

struct GameRuns {
  NinjaGameRun first, second;
};

// Plays the whole game twice on first use and keeps the result for the rest of the process, so the
// tests that share it pay for the two runs once.
const GameRuns& game_runs() {
  static GameRuns* runs = [] {
    GameRuns* r = new GameRuns;
    std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
    ninja_fresh_world();
    ninja_play_game(&r->first, scratch.data());
    // The fresh world puts both seeds back to 1234. Without it the second run would go on from the
    // first one's stream, and the hashes could not agree.
    ninja_fresh_world();
    ninja_play_game(&r->second, scratch.data());
    ninja_fresh_world();
    g_game_state = STATE_PLAYING;
    return r;
  }();
  return *runs;
}

TEST(NinjaGame, RunsHeadlessToGameOverWithTheStageBonuses) {
  const NinjaGameRun& run = game_runs().first;
  EXPECT_TRUE(run.player_alive_at_forced_ends);
  // Stage 1 ends after its bonus has begun to fall. Stages 2 to 7 are downed after running step
  // 99, while the intro still runs, so they pay in full: 2000 x the stage number.
  EXPECT_EQ(run.awards, (std::vector<int32_t>{1899, 4000, 6000, 8000, 10000, 12000, 14000}));
  EXPECT_EQ(run.counts, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 7}));
  ASSERT_FALSE(run.next_stage_at.empty());
  // A stage lasts until 200 steps after its win is seen: 300 + 200 = 500 in stage 1, and 100 + 200
  // = 300 in the later ones.
  EXPECT_EQ(run.next_stage_at[0], 500);
  for (size_t i = 1; i < run.next_stage_at.size(); ++i) EXPECT_EQ(run.next_stage_at[i], 300);
  EXPECT_EQ(run.final_stage, 8);
  // The score is the sum of the seven awards, 1899 + 54000. Stage 8 adds nothing because the
  // player dies there.
  EXPECT_EQ(run.final_score, 55899.0f);
}

TEST(NinjaGame, TwoRunsHashAlikeAtEveryStep) {
  const GameRuns& r = game_runs();
  ASSERT_EQ(r.first.hashes.size(), r.second.hashes.size());
  for (size_t i = 0; i < r.first.hashes.size(); ++i) {
    // ASSERT stops at the first difference, which is the step to look at. Entry i was taken after
    // step i + 1.
    ASSERT_EQ(r.first.hashes[i], r.second.hashes[i]) << "step " << i + 1;
  }
}

}  // namespace

namespace {

// Byte offset of the common items in a full block, the sum of the sizes before them: 958776. A
// change to the size of an earlier section has to be repeated here.
constexpr int32_t FULL_COMMON_AT = 24 + 12 + 64 + 260 + 8000 + 2000 * 404 + 18 * 7912;
constexpr int32_t COMMON_STAGE_AT = 5478;  // item 42, after the pause counter
// The crowd (4 + 4) and the forced camera (1) come before the falling-objects game's dragons and
// nests (8), the entity counting's 24 bytes, the story's items and the block's tail (the
// head-cannon drop flag and the map number).
constexpr size_t CROWD_FROM_END = 9 + 8 + 24 + SNAP_STORY_BYTES + SNAP_TAIL_BYTES;
// Eight bytes nearer the end than the crowd, whose two 4-byte values come just before this flag.
constexpr size_t FORCED_CAMERA_FROM_END = 1 + 8 + 24 + SNAP_STORY_BYTES + SNAP_TAIL_BYTES;

int32_t read_i32(const uint8_t* p) {
  int32_t v;
  // Copied byte by byte because the items are packed: the stage words start at 958776 + 5478 =
  // 964254, which is not a multiple of 4.
  std::memcpy(&v, p, 4);
  return v;
}

std::vector<uint8_t> write_full() {
  std::vector<uint8_t> b(SNAPSHOT_BYTES);
  int32_t n = 0;
  // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
  // function that returns a vector.
  EXPECT_TRUE(world_serialize(b.data(), &n, false, false));
  b.resize(static_cast<size_t>(n));
  return b;
}

// The block comes by value, since it is padded back to SNAPSHOT_BYTES here, and the caller can use
// its own copy again. The true length still goes in through n.
bool restore_full(std::vector<uint8_t> b) {
  int32_t n = static_cast<int32_t>(b.size());
  b.resize(SNAPSHOT_BYTES);
  return world_serialize(b.data(), &n, true, false);
}

class NinjaSnapshot : public Ninja {};

TEST_F(NinjaSnapshot, TheStageGlobalsSitInItemsFortyTwoAndFortyThree) {
  start_to_running_step_1();
  g_opponent_count = 4;
  g_stage_number = 5;
  g_stage_intro_timer = 77;
  g_stage_clear_timer = 12;
  g_time_bonus = 3456;
  g_bonus_awarded = 2345;
  g_crowd_excitement = 0.25f;
  g_crowd_focus_x = -812;
  g_cam_force_auto = 1;
  const std::vector<uint8_t> b = write_full();
  const uint8_t* item = b.data() + FULL_COMMON_AT + COMMON_STAGE_AT;
  // The values written above all differ, so two swapped words would show. The seventh, 998, was
  // not set here: it is g_stage_spare as the build left it.
  const int32_t expect[] = {4, 5, 77, 12, 3456, 2345, 998};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(read_i32(item + 4 * i), expect[i]) << "word " << i;
  // The crowd and the forced camera close the block.
  const uint8_t* tail = b.data() + b.size() - CROWD_FROM_END;
  float excitement;
  std::memcpy(&excitement, tail, 4);
  EXPECT_EQ(excitement, 0.25f);
  EXPECT_EQ(read_i32(tail + 4), -812);
  EXPECT_EQ(tail[8], 1);

  // The live values are wiped first, so what is read after the restore can only have come from the
  // block.
  g_stage_number = g_opponent_count = g_crowd_focus_x = 0;
  g_crowd_excitement = 0.0f;
  g_cam_force_auto = 0;
  ASSERT_TRUE(restore_full(b));
  EXPECT_EQ(g_stage_number, 5);
  EXPECT_EQ(g_opponent_count, 4);
  EXPECT_EQ(g_crowd_focus_x, -812);
  EXPECT_EQ(g_crowd_excitement, 0.25f);
  EXPECT_EQ(g_cam_force_auto, 1);
  g_cam_force_auto = 0;
  g_crowd_excitement = 0.0f;
}

TEST_F(NinjaSnapshot, ARestoreRefusesCountsAndFlagsOutOfRange) {
  start_to_running_step_1();
  const std::vector<uint8_t> good = write_full();
  const size_t stage_at = FULL_COMMON_AT + COMMON_STAGE_AT;
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    int32_t bytes;
    bool accepted;
  } cases[] = {
      {"seven ninjas", stage_at, 7, 4, true},
      {"eight ninjas", stage_at, 8, 4, false},
      {"a thousand ninjas", stage_at, 1000, 4, false},
      {"a negative count", stage_at, -1, 4, false},
      {"the ninja flag 2", FULL_COMMON_AT + 5316, 2, 1, false},
      {"init pending 9", FULL_COMMON_AT + 5318, 9, 1, false},
      {"the forced camera 3", good.size() - FORCED_CAMERA_FROM_END, 3, 1, false},
      {"a NaN crowd excitement", good.size() - CROWD_FROM_END, 0x7fc00000, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = good;
    // Overwrites the first c.bytes bytes at that offset. For a one-byte flag this takes the low
    // byte of the value, which comes first on a little-endian machine.
    std::memcpy(b.data() + c.at, &c.value, static_cast<size_t>(c.bytes));
    // 42 is a marker that is not in the block. An accepted restore replaces it with stage 1, and a
    // refused one must leave it, which shows that checking comes before any writing.
    g_stage_number = 42;
    EXPECT_EQ(restore_full(b), c.accepted);
    EXPECT_EQ(g_stage_number, c.accepted ? 1 : 42) << "a refused block changes nothing";
  }
}

TEST_F(NinjaSnapshot, TheWorldResetClearsTheStageButKeepsTheFlags) {
  start_to_running_step_1();
  g_stage_number = 3;
  g_time_bonus = 50;
  world_reset();
  EXPECT_EQ(g_stage_number, 0);
  EXPECT_EQ(g_opponent_count, 0);
  EXPECT_EQ(g_stage_intro_timer, 0);
  EXPECT_EQ(g_time_bonus, 0);
  EXPECT_EQ(g_stage_spare, 0);
  // The mode flags outlive the reset, so the next step still goes to the ninja game.
  EXPECT_EQ(g_mode_ninja, 1);
  EXPECT_EQ(g_mode_fade_phase, 1);
}

// A full snapshot taken in stage 3 at clear step 50, restored over a wiped world, runs on with
// every compact hash of the run that was never restored.
TEST(NinjaGame, ARestoredSnapshotRunsOnAlike) {
  const NinjaGameRun& reference = game_runs().first;
  NinjaGameRun run;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  int32_t restored_at = -1;
  ninja_fresh_world();
  ninja_play_game(&run, scratch.data(), [&](int32_t step) {
    // Acts once, after the first step that leaves stage 3 at clear step 50. The script's own
    // counters live in ninja_play_game and are not disturbed by the wipe.
    if (restored_at >= 0 || g_stage_number != 3 || g_stage_clear_timer != 50) return;
    const std::vector<uint8_t> b = write_full();
    world_reset();
    g_stage_number = 0;
    g_mode_ninja = 0;
    // A wrong seed makes the later hashes differ unless the restore brings the stream back as
    // well.
    g_sim_seed = 99;
    ASSERT_TRUE(restore_full(b));
    restored_at = step;
  });
  // A failed ASSERT inside the lambda leaves just the lambda, with restored_at still -1. This
  // check then ends the test and keeps -1 out of the size_t conversion below.
  ASSERT_GT(restored_at, 0);
  ASSERT_EQ(run.hashes.size(), reference.hashes.size());
  // Entry restored_at belongs to step restored_at + 1, the first one played from the restored
  // world.
  for (size_t i = static_cast<size_t>(restored_at); i < run.hashes.size(); ++i) {
    ASSERT_EQ(run.hashes[i], reference.hashes[i]) << "step " << i + 1;
  }
  EXPECT_EQ(run.awards, reference.awards);
  EXPECT_EQ(run.final_score, reference.final_score);
  ninja_fresh_world();
  g_game_state = STATE_PLAYING;
}

}  // namespace

// The sound of a stage set-up travels as events in the order the set-up runs: the fighter
// channels fall silent first; the reset form opens the cinema channel, the build form starts
// the new fighters' loops (their slots as a mask, channels already given) and then the mix.
TEST_F(Ninja, TheSetUpRaisesItsSoundEventsInOrder) {
  start_to_running_step_1();
  struct Case {
    int32_t fade_phase;
    std::vector<SimEvent> expected;
  } cases[] = {
      {0, {{SIM_EVENT_FIGHTER_LOOPS_STOP, 0, 0, 0.0f, 0.0f}, {SIM_EVENT_SOUND_VOLUME, CH_CINEMA, 255, 0.0f, 0.0f}}},
      {1,
       {{SIM_EVENT_FIGHTER_LOOPS_STOP, 0, 0, 0.0f, 0.0f},
        {SIM_EVENT_FIGHTER_LOOPS_START, 0, (1 << 0) | (1 << 8) | (1 << 9), 0.0f, 0.0f},
        {SIM_EVENT_SOUND_MIX, 0, 18, 0.0f, 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade_phase);
    g_stage_number = 2;
    g_opponent_count = 2;
    g_mode_fade_phase = c.fade_phase;
    // Empties the queue of the events raised by the start, so the count below covers this one
    // set-up.
    sim_events_reset_state();
    ninja_setup_stage();
    // The counts must agree before the loop uses the queue's index on the expected list. The mask
    // expected for the loops is 1 + 256 + 512 = 769: the player in slot 0 and the ninjas in 8 and
    // 9.
    ASSERT_EQ(g_sim_events.count, static_cast<int32_t>(c.expected.size()));
    for (int32_t i = 0; i < g_sim_events.count; ++i) {
      const SimEvent& got = g_sim_events.events[i];
      EXPECT_EQ(got.type, c.expected[i].type) << i;
      EXPECT_EQ(got.channel, c.expected[i].channel) << i;
      EXPECT_EQ(got.value, c.expected[i].value) << i;
    }
    if (c.fade_phase == 1) {
      EXPECT_EQ(g_fighters[8].voice_channel, 3) << "the step gives the channels, not the drain";
      EXPECT_EQ(g_fighters[9].voice_channel, 6);
    }
  }
  sim_events_reset_state();
}
