// The story's flying scenes played from the scene select through the real fixed step: seat
// 0's computer opponent walks, flies to the stars and takes the butterfly pose; a closed-loop
// cursor picks mushrooms and brings them to the mouth, flies a wrist onto the flashing
// butterfly and throws the power's fireballs. Each run is made twice and must give the same
// hash at every step.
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

// A scene's wasps' nest waits its interval before the first wave of flyers: the interval is
// a number of steps, not a wave on every step.
TEST_F(StoryFlightThrough, AScenesWaspsNestReleasesNoWaveBeforeItsInterval) {
  const struct {
    int32_t item, state, quiet, first_by;
  } scenes[] = {{1, STORY_SCENE_4, 900, 1100}, {6, STORY_SCENE_10, 700, 900}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.state);
    ASSERT_TRUE(open_entry(s.item));
    ASSERT_EQ(g_story_state, s.state);
    const auto waves = [] {
      int32_t n = 0;
      for (const Entity& e : g_entities) n += e.type == ENT_FLYER_WAVE || e.type == ENT_FLYER;
      return n;
    };
    for (int32_t i = 0; i < s.quiet; ++i) {
      p.idle(1);
      ASSERT_EQ(waves(), 0) << "a wave after " << i << " steps";
    }
    EXPECT_TRUE(p.idle_until([&] { return waves() > 0; }, s.first_by - s.quiet)) << "no wave at its interval";
  }
}

}  // namespace
