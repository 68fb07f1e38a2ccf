// The story's flying scenes played from the scene select through the real fixed step: seat
// 0's computer opponent walks, flies to the stars and takes the butterfly pose; a closed-loop
// cursor picks mushrooms and brings them to the mouth, flies a wrist onto the flashing
// butterfly, throws the power's fireballs, leaps after Ro Tan Vad and kicks him down as he
// dips. Each run is made twice and must give the same hash at every step.
#include <gtest/gtest.h>

#include "story_flight_moves.h"

namespace {

// MUSHROOM MUNCHING: eaten, flown to the eight stars, three butterflies, flame fists spent,
// cinema 4 clicked through into scene 5.
TEST_F(StoryFlightThrough, MushroomMunchingFliesToTheStarsAndSpendsFlameFistsIntoSceneFive) {
  play_twice([&] {
    ASSERT_NO_FATAL_FAILURE(play_scene_4());
    ASSERT_TRUE(skip_to(STORY_SCENE_5));
    EXPECT_EQ(g_game_state, STATE_PLAYING);
  });
}

// RO TAN VAD: with the player on the ground he flies up to his perch at the level's right
// end; a leap that takes the player's head above y -830 sends him on toward the middle of the
// level at y -3830. Back under his perch, kicks armed beneath him and let fly as he dips wear
// him down while the Master and the ninjas are held at full health; once he is down and the
// player stands, cinema 8 follows and is clicked through into scene 9.
TEST_F(StoryFlightThrough, RoTanVadChasedAndKickedDownIntoSceneNine) {
  constexpr int32_t ITEM_RO_TAN_VAD = 4, RO = 11;
  play_twice([&] {
    ASSERT_TRUE(open_entry(ITEM_RO_TAN_VAD));
    ASSERT_EQ(g_story_state, STORY_SCENE_8);
    ASSERT_TRUE(dismiss_card());
    const Fighter& ro = g_fighters[RO];
    const AiController& ai = g_ai_controllers[RO];
    const int32_t w = g_level_width;
    const auto flies_to = [&](int32_t x, int32_t y) { return ai.action == AI_FLY_TO && ai.target_x == x && ai.target_y == y; };
    ASSERT_TRUE(p.idle_until([&] { return flies_to(w - 300, -530); }, 100)) << "no flight to the first perch";
    ASSERT_TRUE(p.idle_until([&] { return ro.particles[POINT_HEAD].y < -330.0f; }, 400)) << "he never rose";
    bool higher = false;
    for (int32_t k = 0; k < 6 && !higher; ++k) {
      higher = leap_watching([&] { return ro.particles[POINT_CHEST].x; }, [&] { return ro.particles[POINT_CHEST].y - 600.0f; },
                             [&] { return me().particles[POINT_HEAD].y < -830.0f && flies_to(w / 2 - 600, -3830); });
    }
    ASSERT_TRUE(higher) << "no leap above y -830 sent him higher";
    for (int32_t s : {STORY_MASTER, 9, 10}) EXPECT_EQ(g_fighters[s].health, 1.0f) << s;
    EXPECT_EQ(g_story_state, STORY_SCENE_8) << "the scene runs on while he is up";
    kick_down(ro, [&] { return w - 300; }, [] { return g_story_state != STORY_SCENE_8; }, 200);
    ASSERT_EQ(g_story_state, STORY_CINEMA_8) << "his health " << ro.health << ", the player's " << me().health;
    EXPECT_LE(ro.health, 0.0f);
    EXPECT_GT(me().particles[POINT_HEAD].y, -30.0f) << "the cinema waits for the player on the ground";
    ASSERT_TRUE(skip_to(STORY_SCENE_9));
    EXPECT_EQ(g_game_state, STATE_PLAYING);
  });
}

}  // namespace
