// The falling-objects game's wave table: the emitters each spawner variant releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/sim_reset.h"
#include "world/chuchu.h"
#include "world/entity.h"

namespace {

// Drives the falling-object mode through its spawn, start, step and draw calls and checks the
// global world state they leave behind. The wave tests reset the simulation and copy out the
// emitters a spawn call released. The stage tests start a fresh game, step it until the stage is
// built, and only then count nests and dragons or remove them to force a clear or a game over. The
// replay tests compare a world hash after each step, and the HUD tests set the globals directly
// and read back the recorded text.
struct Emitter {
  float x, y;
  int32_t script, count;
  float interval, step_x, step_y, sprite_set;
};

// The entity's parameter words are untyped, so each is read through the accessor for the kind it
// holds: p0 and p1 as integers, the rest as floats.
std::vector<Emitter> emitters() {
  std::vector<Emitter> out;
  for (const Entity& e : g_entities) {
    if (e.type != ENT_FLYER_WAVE) continue;
    out.push_back({e.x.cur, e.y.cur, ent_int(e.p0), ent_int(e.p1), ent_float(e.p2), ent_float(e.p3),
                   ent_float(e.p4), ent_float(e.p5)});
  }
  return out;
}

class ChuchuWaves : public ::testing::Test {
 protected:
  void SetUp() override { sim_reset_all_state(); }
  void TearDown() override { sim_reset_all_state(); }
};

TEST_F(ChuchuWaves, VariantsZeroToThreeReleaseOneEmitterEach) {
  struct Case {
    int32_t variant, script, count;
    float interval, sprite_set;
  };
  // In these rows the script is the variant plus one, while count, interval and sprite set vary on
  // their own: variant 3 gives script 4, count 8, interval 8 and set 116.
  const Case cases[] = {{0, 1, 4, 16.0f, 117.0f}, {1, 2, 8, 16.0f, 117.0f}, {2, 3, 8, 16.0f, 116.0f},
                        {3, 4, 8, 8.0f, 116.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // The fixture resets once per test, not once per row. Without this call the second row would
    // also find the first row's emitter, and the size check would see 2.
    SetUp();
    chuchu_spawn_falling_object(c.variant, 1200, -400);
    const std::vector<Emitter> w = emitters();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].x, 1200.0f);
    EXPECT_EQ(w[0].y, -400.0f);
    EXPECT_EQ(w[0].script, c.script);
    EXPECT_EQ(w[0].count, c.count);
    EXPECT_EQ(w[0].interval, c.interval);
    EXPECT_EQ(w[0].step_x, 0.0f);
    EXPECT_EQ(w[0].step_y, 0.0f);
    EXPECT_EQ(w[0].sprite_set, c.sprite_set);
  }
}

TEST_F(ChuchuWaves, VariantFourStacksThreeEmittersAndOthersReleaseNothing) {
  chuchu_spawn_falling_object(4, 500, 100);
  std::vector<Emitter> w = emitters();
  ASSERT_EQ(w.size(), 3u);
  std::vector<float> ys;
  for (const Emitter& e : w) {
    ys.push_back(e.y);
    EXPECT_EQ(e.x, 500.0f);
    EXPECT_EQ(e.script, 0);
    EXPECT_EQ(e.count, 8);
    EXPECT_EQ(e.interval, 4.0f);
    EXPECT_EQ(e.step_x, 300.0f);
    EXPECT_EQ(e.step_y, 0.0f);
    EXPECT_EQ(e.sprite_set, 107.0f);
  }
  // Sorted so that the check does not depend on which entity slots the three emitters took. From
  // the spawn height of 100 each one sits 300 further up: 100, -200, -500.
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<float>{-500.0f, -200.0f, 100.0f}));

  // These lie on both sides of the accepted range 0 to 4; each gets its own reset, so emptiness is
  // judged for that variant alone.
  for (int32_t variant : {-1, 5, 255}) {
    SetUp();
    chuchu_spawn_falling_object(variant, 500, 100);
    EXPECT_TRUE(emitters().empty()) << variant;
  }
}

}  // namespace

// ---------------------------------------------------------------- the stages, through app_step

#include <functional>
#include <string>

#include "app/save.h"
#include "hud_fixture.h"
#include "modes/chuchu_draw.h"
#include "ninja_fixture.h"
#include "world/world.h"

namespace {

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// Nests live among the fighters, not the entities, so they are told apart by body type and
// count_type cannot find them.
int32_t count_nests() {
  int32_t n = 0;
  for (const Fighter& f : g_fighters) n += f.body_type == BODY_WASPS_NEST ? 1 : 0;
  return n;
}

// The game from the menu's start, stepped until the stage build has run.
void run_to_build() {
  while (!(g_mode_fade_phase == 1 && !g_mode_init_pending && g_fighters[0].body_type != BODY_NONE)) ninja_step();
}

void start_chuchu() {
  ninja_fresh_world();
  save_reset_high_scores();
  chuchu_start_game();
  // The stage is built during stepping, so nests, dragons and the player can be counted only once
  // this returns. The build's own step has then already been run.
  run_to_build();
}

// Every wasps' nest gone, as a hatch leaves the world.
void remove_nests() {
  for (Fighter& f : g_fighters) {
    if (f.body_type == BODY_WASPS_NEST) fighter_reset(&f);
  }
}

TEST(ChuchuStage, TheFirstStageBuildsItsNestDragonSpawnerPotsAndBonus) {
  start_chuchu();
  EXPECT_EQ(g_mode_chuchu, 1);
  EXPECT_EQ(g_mode_dojo + g_mode_ninja + g_mode_athletics + g_mode_soccer, 0);
  EXPECT_EQ(g_hiscore_table, 3);
  EXPECT_EQ(g_head_cannon_drops, 1);
  EXPECT_EQ(g_time_bonus, 3000);
  EXPECT_EQ(count_nests(), 1);
  const Fighter* nest = nullptr;
  // Keeps the last match, which is the only one when the count above holds; the assertion below
  // stops the test before a null pointer is read.
  for (const Fighter& f : g_fighters) nest = f.body_type == BODY_WASPS_NEST ? &f : nest;
  ASSERT_NE(nest, nullptr);
  // The two offsets cancel, leaving half the level width, halved as an integer before the cast.
  EXPECT_EQ(nest->spawn_x, static_cast<float>(g_level_width / 2 - 200 + 200));
  EXPECT_EQ(nest->spawn_y, 370.0f);
  EXPECT_EQ(nest->team, 3);
  EXPECT_EQ(count_type(ENT_DRAGON_HEAD), 1);
  EXPECT_EQ(count_type(ENT_DRAGON_BODY), 1);
  EXPECT_EQ(count_type(ENT_DRAGON_WING), 2);
  EXPECT_EQ(count_type(ENT_EGG_NEST), 1);
  EXPECT_EQ(g_entities[g_egg_nest_slot].type, ENT_EGG_NEST);
  EXPECT_EQ(g_entities[g_egg_nest_slot].x.cur, 500.0f);
  int32_t spawners = 0;
  for (const Entity& e : g_entities) {
    if (e.type != ENT_WASP_NEST) continue;
    ++spawners;
    EXPECT_EQ(e.x.cur, 2704.0f);
    EXPECT_EQ(e.y.cur, -1350.0f);
    EXPECT_EQ(ent_int(e.p0), 1);
    EXPECT_EQ(ent_float(e.p1), 2000.0f) << "the interval, a float word as the nest reads it";
  }
  EXPECT_EQ(spawners, 1);
  EXPECT_EQ(count_type(ENT_POT), 1);
  EXPECT_EQ(count_type(ENT_HELP_SCROLL), 1);
  EXPECT_GT(g_dragon_count, 0) << "counted at the build";
  EXPECT_GT(g_nest_limb_count, 0) << "counted at the build";
  // The clear and the game's end both depend on the nest and dragon counts, so counts left at zero
  // by the build would show up within these steps.
  for (int32_t i = 0; i < 5; ++i) ninja_step();
  EXPECT_EQ(g_game_state, STATE_PLAYING) << "the first steps after a build never end the game";
  EXPECT_EQ(g_stage_clear_timer, 0) << "nor clear the stage";
}

TEST(ChuchuStage, EachClearedStageAddsDragonsAndNests) {
  start_chuchu();
  // The rows build on one another: each pass clears the stage the previous pass left running, so
  // their order matters.
  const struct {
    int32_t stage, dragons, nests;
  } after[] = {{2, 2, 2}, {3, 4, 2}, {4, 6, 3}};
  for (const auto& a : after) {
    remove_nests();
    // The step limit keeps a stage that never advances from hanging the test; the assertion below
    // then reports it.
    for (int32_t i = 0; i < 400 && g_stage_number < a.stage; ++i) ninja_step();
    ASSERT_EQ(g_stage_number, a.stage);
    // The new stage number alone does not show that its nests and dragons exist yet.
    run_to_build();
    EXPECT_EQ(g_stage_dragons, a.dragons) << "stage " << a.stage;
    EXPECT_EQ(g_nest_bodies, a.nests) << "stage " << a.stage;
    EXPECT_EQ(count_type(ENT_DRAGON_HEAD), a.dragons) << "stage " << a.stage;
    EXPECT_EQ(count_nests(), a.nests) << "stage " << a.stage;
    EXPECT_EQ(g_time_bonus, 3000 * a.stage);
    EXPECT_EQ(g_game_state, STATE_PLAYING);
  }
}

// The build's step is running step 1; the bonus falls from running step 200 on. The step's
// tests read the counts of the step before, so a nest removed after running step c - 2 is
// first missed by step c, the clear's first step; the fanfare freezes the bonus a step later
// and the count's 100 pays it a step after the shared sequence would.
TEST(ChuchuStage, AClearAfterAThousandRunningStepsAwardsTwoThousandAndABonusBelowZeroNothing) {
  // The bonus starts at 3000 and loses one per step from 200 up to and including the clear's first
  // step. For 1199 that is 1000 steps, leaving 2000; for 3300 it is 3101 steps, past zero, so
  // nothing is paid.
  const struct {
    int32_t clear_at;  // the clear's first running step
    int32_t award;
  } rows[] = {{1199, 2000}, {3300, 0}};
  for (const auto& r : rows) {
    start_chuchu();
    // The wasps shoot at the player: it is kept alive throughout, so that only the clear ends the
    // stage.
    for (int32_t step = 1; step < r.clear_at - 2; ++step) {
      g_fighters[0].health = 1.0f;
      ninja_step();
    }
    // For 1199 the loop made 1196 steps after the build's step 1, so the nests go after running
    // step 1197. Below, k = 1 is then step 1198 and k = 2 is step 1199, the first to miss them.
    remove_nests();
    // Taken after the long run, so points scored earlier do not count towards the award.
    const float before = g_fighters[0].score_curve.target;
    int32_t awarded_at = -1;
    for (int32_t k = 1; k <= 120; ++k) {
      g_fighters[0].health = 1.0f;
      ninja_step();
      if (k == 1) {
        EXPECT_EQ(g_stage_clear_timer, 0) << "the count of the step before";
      }
      if (k == 2) {
        EXPECT_EQ(g_stage_clear_timer, 1);
      }
      // Records only the first step at which the bonus has been zeroed during the clear. The timer
      // is 1 at k = 2 and so 100 at k = 101; the next step tests that 100 before counting on,
      // hence 102.
      if (awarded_at < 0 && g_time_bonus == 0 && g_stage_clear_timer > 1) awarded_at = k;
    }
    EXPECT_EQ(g_bonus_awarded, r.award) << "cleared at " << r.clear_at;
    EXPECT_EQ(g_fighters[0].score_curve.target - before, static_cast<float>(r.award));
    EXPECT_EQ(awarded_at, 102) << "clear steps 0 to 100: the bonus at the count's 100, tested first";
  }
}

TEST(ChuchuStage, TheGameEndsWithNoNestAndNoDragonOrThePlayersDeath) {
  start_chuchu();
  for (Entity& e : g_entities) {
    if (e.type == ENT_DRAGON_HEAD) ent_remove(e);
  }
  for (int32_t i = 0; i < 20; ++i) ninja_step();
  EXPECT_EQ(g_game_state, STATE_PLAYING) << "no dragon, but a nest remains";
  remove_nests();
  // More than one step is allowed because the end is judged from the counts of the step before.
  for (int32_t i = 0; i < 3 && g_game_state == STATE_PLAYING; ++i) ninja_step();
  EXPECT_EQ(g_game_state, STATE_GAME_OVER) << "then the last nest goes";

  start_chuchu();
  g_fighters[0].health = 0.0f;
  ninja_step();
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);
  game_start_session();
  EXPECT_EQ(g_head_cannon_drops, 0) << "the next session's flyers drop nothing";
}

// Stage 1 cleared (its nest removed, as a hatch does) and stage 2 built, then the player's
// death; the same hashes twice, the second time with the HUD drawn after every step; a snapshot
// taken with a nest and the egg nest alive runs on alike.
struct ChuchuRun {
  // One hash per step, so comparing two runs also compares how many steps each lasted.
  std::vector<uint32_t> hashes;
  int32_t stage2_dragons = 0, stage2_nests = 0;
  bool game_over = false;
};

ChuchuRun play_chuchu(const std::function<void()>& after_step) {
  ninja_fresh_world();
  save_reset_high_scores();
  chuchu_start_game();
  ChuchuRun run;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  for (int32_t step = 0; step < 3000 && g_game_state == STATE_PLAYING; ++step) {
    if (step == 300) remove_nests();
    // Latches the counts once, at the first pass after stage 2 is built; a nonzero dragon count
    // marks them as taken.
    if (g_stage_number == 2 && run.stage2_dragons == 0 && !g_mode_init_pending && g_mode_fade_phase == 1) {
      run.stage2_dragons = count_type(ENT_DRAGON_HEAD);
      run.stage2_nests = count_nests();
    }
    // The death depends on stage 2 having been recorded, so a run that never reached it is not
    // ended here.
    if (run.stage2_dragons > 0 && step == 1000) g_fighters[0].health = 0.0f;
    // The input flips every 20 steps: 2 for steps 0 to 19, -2 for 20 to 39, then round again.
    ninja_step(step % 40 < 20 ? 2 : -2, 0);
    run.hashes.push_back(world_state_hash(scratch.data()));
    // Called after the hash is taken, so a change made by drawing would show in the next step's
    // hash.
    after_step();
  }
  run.game_over = g_game_state == STATE_GAME_OVER;
  return run;
}

TEST(ChuchuRun, AClearedStageBuildsTheNextAndThePlayersDeathEndsTheGameAlike) {
  const ChuchuRun plain = play_chuchu([] {});
  EXPECT_EQ(plain.stage2_dragons, 2);
  EXPECT_EQ(plain.stage2_nests, 2);
  EXPECT_TRUE(plain.game_over);
  TempRoots roots;
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_large, nullptr);
  int32_t texts = 0;
  const ChuchuRun drawn = play_chuchu([&] {
    gfx_record_clear();
    gfx_text_record_clear();
    chuchu_draw_hud();
    // Summed over the run to prove that the HUD really drew something; otherwise equal hashes
    // would say little.
    texts += g_gfx_text_record_count;
  });
  recording_fonts_stop();
  EXPECT_GT(texts, 0);
  EXPECT_EQ(plain.hashes, drawn.hashes) << "drawing takes nothing from the simulation";
}

TEST(ChuchuRun, ASnapshotWithANestAndTheEggNestAliveRunsOnAlike) {
  start_chuchu();
  for (int32_t i = 0; i < 50; ++i) ninja_step();
  ASSERT_GT(count_nests(), 0);
  ASSERT_EQ(g_entities[g_egg_nest_slot].type, ENT_EGG_NEST);
  std::vector<uint8_t> saved(SNAPSHOT_BYTES), scratch(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(saved.data(), &length, false, false));
  std::vector<uint32_t> expected;
  for (int32_t i = 0; i < 200; ++i) {
    ninja_step();
    expected.push_back(world_state_hash(scratch.data()));
  }
  start_chuchu();
  // A fresh first stage has one nest anyway, so a wrong value is planted to show that loading the
  // snapshot really overwrites it.
  g_nest_bodies = 3;
  ASSERT_TRUE(world_serialize(saved.data(), &length, true, false));
  EXPECT_EQ(g_nest_bodies, 1);
  for (int32_t i = 0; i < 200; ++i) {
    ninja_step();
    // Stops at the first step that differs, since later hashes would most likely differ too.
    ASSERT_EQ(world_state_hash(scratch.data()), expected[static_cast<size_t>(i)]) << "step " << i + 1;
  }
}

// ---------------------------------------------------------------- the HUD

class ChuchuHud : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fonts();
    g_mode_chuchu = 1;
    g_mode_fade_phase = 1;
    g_stage_number = 3;
  }
};

TEST_F(ChuchuHud, TheHeadingsFollowTheIntroductionAndTheClear) {
  struct Row {
    int32_t intro, clear, awarded;
    std::vector<std::pair<const char*, float>> shown;
  };
  // The pairs 50 and 51, and 100 and 101, straddle the points where the heading and then the bonus
  // line appear. An award of 0 shows NO BONUS instead of a number.
  const Row rows[] = {
      {10, 0, 0, {{"STAGE 3 - GET READY!", 270.0f}}},
      {0, 50, 0, {}},
      {0, 51, 0, {{"STAGE 3 COMPLETE - WELL DONE!", 245.0f}}},
      {0, 100, 900, {{"STAGE 3 COMPLETE - WELL DONE!", 245.0f}}},
      {0, 101, 900, {{"STAGE 3 COMPLETE - WELL DONE!", 245.0f}, {"BONUS 900", 285.0f}}},
      {0, 150, 0, {{"STAGE 3 COMPLETE - WELL DONE!", 245.0f}, {"NO BONUS", 285.0f}}},
  };
  for (const Row& r : rows) {
    g_stage_intro_timer = r.intro;
    g_stage_clear_timer = r.clear;
    g_bonus_awarded = r.awarded;
    clear();
    chuchu_draw_hud();
    int32_t drawn = 0;
    for (const auto& [text, y] : r.shown) {
      // Each heading is recorded twice. Only the opaque white copy is checked for position below,
      // centred on x = 400: a width of 301 halves to 150 and starts at 250.
      ASSERT_EQ(texts(text).size(), 2u) << text;
      int32_t w = 0, h = 0;
      gfx_measure_text(g_font_large, text, &w, &h);
      for (int32_t i = 0; i < g_gfx_text_record_count; ++i) {
        const GfxTextRecord& t = g_gfx_text_record[i];
        if (std::string(t.text) != text || t.colour != 0xFFFFFFFFu) continue;
        EXPECT_FLOAT_EQ(t.x, static_cast<float>(400 - w / 2)) << text;
        EXPECT_FLOAT_EQ(t.y, y) << text;
      }
      drawn += 2;
    }
    // The exact total shows that nothing beyond the expected headings was drawn.
    EXPECT_EQ(g_gfx_text_record_count, drawn) << "intro " << r.intro << " clear " << r.clear;
  }
  // The last row's clear timer of 150 still stands, so there would be headings to draw if the
  // pause did not suppress them.
  g_paused = 1;
  clear();
  chuchu_draw_hud();
  EXPECT_EQ(g_gfx_text_record_count + g_gfx_record_count, 0);
  g_paused = 0;
}

}  // namespace
