// The ambience step as the world runs it: its levels, which every machine hashes, come from the
// step's own values whatever fraction the last drawn frame left behind.
#include <gtest/gtest.h>

#include "support/sim_reset.h"
#include "world/ambience.h"
#include "world/camera.h"
#include "world/game.h"
#include "world/game_state.h"

namespace {

struct Levels {
  float sign;
  int32_t day, night;
};

Levels step_with_drawn_fraction(float fraction) {
  sim_reset_all_state();
  g_game_state = STATE_PLAYING;
  g_cam_y = InterpPair{-9500.0f, 1500.0f};  // the camera came down from the sky this step
  g_light_level[0] = 0.0f;
  g_light_level[1] = 1.0f;
  g_dark_level[0] = -1.0f;
  g_dark_level[1] = -0.5f;
  g_render_fraction = fraction;
  ambience_step_world();
  return {g_ambience_sign, g_ambience_day_level, g_ambience_night_level};
}

TEST(Ambience, TheStepReadsThePresentValuesWhateverTheLastFrame) {
  const Levels now = step_with_drawn_fraction(1.0f);
  EXPECT_EQ(now.sign, 1.0f);
  EXPECT_EQ(now.day, 255);
  EXPECT_EQ(now.night, 127);
  for (float f : {0.0f, 0.25f, 0.5f, 0.999f}) {
    const Levels l = step_with_drawn_fraction(f);
    EXPECT_EQ(l.sign, now.sign) << f;
    EXPECT_EQ(l.day, now.day) << f;
    EXPECT_EQ(l.night, now.night) << f;
  }
}

}  // namespace
