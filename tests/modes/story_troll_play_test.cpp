// The troll scenes played through the real fixed step from the scene select's click: the
// nunchukus scene's boulders smashed by a whirled ball and chain and the knocked-out troll woken
// by a thrown rock, its cinema clicked through into the bridge fight and that fight won; and the
// troll's revenge. Each runs twice and must give the same hash at every step.
#include <gtest/gtest.h>

#include "story_troll_moves.h"

namespace {

constexpr int32_t ITEM_NUNCHUKUS = 2, ITEM_TROLL_REVENGE = 8;

TEST_F(StoryRockPlay, NunchukusFromTheSceneSelectThroughTheBridgeTrollFight) {
  play_twice([&] {
    ASSERT_TRUE(open_entry(ITEM_NUNCHUKUS));
    ASSERT_EQ(g_story_state, STORY_SCENE_5);
    ASSERT_NO_FATAL_FAILURE(play_scene_5());
    ASSERT_TRUE(skip_to(STORY_SCENE_6));
    EXPECT_EQ(me().weapon, WEAPON_NONE);
    const Fighter& troll = g_fighters[STORY_TROLL_SLOT];
    ASSERT_EQ(troll.health, 1.0f);
    ASSERT_TRUE(dismiss_card());
    EXPECT_EQ(g_world_frozen, 0) << "the bridge fight inherits the cinema's frozen world";
    fight({STORY_TROLL_SLOT}, [] { return g_story_state != STORY_SCENE_6; }, 300);
    ASSERT_EQ(g_story_state, STORY_CINEMA_6)
        << "the troll's health " << troll.health << ", the player's " << me().health;
    EXPECT_GE(troll.health, 0.1f) << "the bridge troll cannot fall";
  });
}

// DIRTY TROLL REVENGE: the troll takes a tenth of a blow's harm and meditates his health back,
// so a walk-up-and-strike player wears out first; the player catches butterflies, takes the pose
// for a power and blasts him down. The camera already tracks, so the card goes as soon as the
// cinema has faded.
TEST_F(StoryRockPlay, TrollRevengeIsWonWithButterflyPowersIntoSceneFourteen) {
  constexpr int32_t STORY_REVENGE_TROLL = 8;
  play_twice([&] {
    ASSERT_TRUE(open_entry(ITEM_TROLL_REVENGE));
    ASSERT_EQ(g_story_state, STORY_SCENE_13);
    EXPECT_EQ(g_rock_count, 32);
    EXPECT_EQ(g_cam_tracking, 1) << "no scripted camera move holds the card";
    ASSERT_TRUE(dismiss_card());
    const Fighter& troll = g_fighters[STORY_REVENGE_TROLL];
    bool powered = false;
    const bool won = fight_with_powers(STORY_REVENGE_TROLL, [&] {
      powered = powered || me().power != POWER_NONE;
      return g_story_state != STORY_SCENE_13;
    }, 30000);
    ASSERT_TRUE(won) << "the troll's health " << troll.health << ", the player's " << me().health;
    ASSERT_EQ(g_story_state, STORY_CINEMA_13);
    EXPECT_LE(troll.health, 0.0f);
    EXPECT_GT(me().health, 0.0f);
    EXPECT_TRUE(powered) << "the troll fell without a power";
    ASSERT_TRUE(skip_to(STORY_SCENE_14));
    EXPECT_EQ(g_game_state, STATE_PLAYING);
  });
}

}  // namespace
