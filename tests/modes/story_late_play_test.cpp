// The story's last scenes played through the real fixed step from the scene select's click:
// seat 0 flings itself at butterflies, takes the butterfly pose and calls lightning down on
// its foes (a blast hurts every foe near it, however little blows hurt him); every goal is
// reached by mouse motion and buttons alone. Each play-through runs twice and must give the
// same hash at every step.
#include <gtest/gtest.h>

#include "story_late_moves.h"

namespace {

constexpr int32_t ITEM_SMOKE_NINJAS = 7, ITEM_FINAL_CONFRONTATION = 10, STORY_ZAZ = 8;

// FINAL CONFRONTATION: Zaz Bul Zuz worn below a half by lightning, the cinema clicked
// through, then struck down in the second duel; the finale skipped by a click leads to the
// ending.
TEST_F(StoryLatePlay, FinalConfrontationIsWonByLightningThroughBothDuelsToTheCredits) {
  Outcome runs[2];
  for (Outcome& run : runs) {
    ASSERT_TRUE(open_entry(ITEM_FINAL_CONFRONTATION));
    ASSERT_EQ(g_story_state, STORY_SCENE_15);
    ASSERT_TRUE(dismiss_card());
    lightning_fight({STORY_ZAZ}, STORY_SCENE_15, 40);
    ASSERT_EQ(g_story_state, STORY_CINEMA_15) << "the player's health " << me().health << ", his " << g_fighters[STORY_ZAZ].health;
    EXPECT_FLOAT_EQ(g_fighters[STORY_ZAZ].health, 0.4f) << "held at the scene's floor";
    ASSERT_TRUE(skip_to(STORY_SCENE_16));
    ASSERT_EQ(g_game_state, STATE_PLAYING);
    ASSERT_TRUE(dismiss_card());
    lightning_fight({STORY_ZAZ}, STORY_SCENE_16, 40);
    ASSERT_EQ(g_story_state, STORY_FINALE) << "the player's health " << me().health << ", his " << g_fighters[STORY_ZAZ].health;
    EXPECT_LE(g_fighters[STORY_ZAZ].health, 0.0f);
    EXPECT_GT(me().health, 0.0f);
    ASSERT_TRUE(p.until([] { return g_game_state == STATE_CREDITS; }, 100, [&] { p.click(); }));
    EXPECT_LT(g_film_frame, STORY_FINALE_END_FRAME) << "the click, not the film's end, left the finale";
    run = {p.hashes, p.steps};
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
}

// SMOKE NINJAS: both sword-armed ninjas struck down by lightning; the cinema clicked through
// into SECOND HELPINGS, where both stand again at full health and are struck down again.
TEST_F(StoryLatePlay, SmokeNinjasAreStruckDownTwiceThroughSecondHelpings) {
  constexpr int32_t NINJA_A = 8, NINJA_B = 9;
  Outcome runs[2];
  for (Outcome& run : runs) {
    ASSERT_TRUE(open_entry(ITEM_SMOKE_NINJAS));
    ASSERT_EQ(g_story_state, STORY_SCENE_11);
    ASSERT_TRUE(dismiss_card());
    lightning_fight({NINJA_A, NINJA_B}, STORY_SCENE_11, 60);
    ASSERT_EQ(g_story_state, STORY_CINEMA_11) << "the player's health " << me().health << ", theirs "
                                              << g_fighters[NINJA_A].health << " " << g_fighters[NINJA_B].health;
    ASSERT_TRUE(skip_to(STORY_SCENE_12));
    ASSERT_EQ(g_game_state, STATE_PLAYING);
    EXPECT_GE(g_fighters[NINJA_A].health, 1.0f) << "back on their feet at full health";
    EXPECT_GE(g_fighters[NINJA_B].health, 1.0f);
    ASSERT_TRUE(dismiss_card());
    lightning_fight({NINJA_A, NINJA_B}, STORY_SCENE_12, 60);
    ASSERT_EQ(g_story_state, STORY_CINEMA_12) << "the player's health " << me().health << ", theirs "
                                              << g_fighters[NINJA_A].health << " " << g_fighters[NINJA_B].health;
    EXPECT_GT(me().health, 0.0f);
    run = {p.hashes, p.steps};
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
}

// BUTTERFLY POWERS: the hanging nests set alight one after the other by flame fists, won by
// flights on mushroom power to the flashing butterfly, and left to burn out while the player
// meditates far from their wasps; cinema 10 is clicked through into scene 11.
TEST_F(StoryLatePlay, ButterflyPowersBurnsOutBothNestsIntoSceneEleven) {
  constexpr int32_t ITEM_BUTTERFLY_POWERS = 6;
  play_twice([&] {
    ASSERT_TRUE(open_entry(ITEM_BUTTERFLY_POWERS));
    ASSERT_EQ(g_story_state, STORY_SCENE_10);
    ASSERT_TRUE(dismiss_card());
    burn_nests(STORY_SCENE_10, 40, 3.0f);
    ASSERT_EQ(g_story_state, STORY_CINEMA_10) << "the player's health " << me().health << ", nests " << g_wasp_nest_count;
    ASSERT_TRUE(skip_to(STORY_SCENE_11));
  });
}

// The hanging nests wait the steps their scene gives between waves: none leaves in the first
// 300 steps of MUSHROOM MUNCHING (1000 between waves) or BUTTERFLY POWERS (800 and 1000).
// Their interval is a float word; written as an integer it read as almost 0, and a wave left
// every step (some 900 wasps stung the player down before he reached a nest).
TEST_F(StoryLatePlay, HangingNestsWaitTheirIntervalBeforeTheFirstWave) {
  const struct {
    int32_t item, state, nests;
    float first_interval;
  } scenes[] = {{1, STORY_SCENE_4, 1, 1000.0f}, {6, STORY_SCENE_10, 2, 800.0f}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.state);
    ASSERT_TRUE(open_entry(s.item));
    ASSERT_EQ(g_story_state, s.state);
    int32_t nests = 0;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_WASP_NEST) continue;
      if (nests++ == 0) {
        EXPECT_FLOAT_EQ(ent_float(e.p1), s.first_interval);
      }
    }
    EXPECT_EQ(nests, s.nests);
    p.idle(300);
    int32_t waves = 0;
    for (const Entity& e : g_entities) waves += e.type == ENT_FLYER_WAVE || e.type == ENT_FLYER;
    EXPECT_EQ(waves, 0);
  }
}

}  // namespace
