// The lobby's rules: the team a fighter's place on the screen gives, the game speed's climb to
// the options' speed, the help ticker's loop, the team bar's colours and the eight-seat cap of
// a local dojo.
#include <gtest/gtest.h>

#include <cmath>

#include "net/dojo.h"
#include "world/game_state.h"
#include "world/settings.h"

namespace {

TEST(DojoRules, AFightersPlaceOnTheScreenGivesItsTeam) {
  struct Case {
    float x;
    bool soccer;
    int32_t team;
  } const cases[] = {
      {450.0f, true, 1},   {450.0f, false, 4},  {99.0f, false, 0},   {99.0f, true, 0},
      {100.0f, false, 1},  {399.0f, true, 0},   {400.0f, true, 1},   {799.0f, false, 7},
      {5000.0f, false, 7}, {5000.0f, true, 1},  {-50.0f, false, 0},  {NAN, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dojo_team_at(c.x, c.soccer), c.team) << c.x << (c.soccer ? " soccer" : "");
}

TEST(DojoRules, TheGameSpeedRisesByAHundredthAndTakesALowerSettingAtOnce) {
  EXPECT_FLOAT_EQ(dojo_next_game_speed(0.5f, 1.0f), 0.51f);
  EXPECT_EQ(dojo_next_game_speed(0.995f, 1.0f), 1.0f);  // never above the setting
  EXPECT_EQ(dojo_next_game_speed(1.0f, 0.25f), 0.25f);

  const float saved = g_game_speed;
  const Options options = g_options;
  g_options.game_speed = 0.75f;
  g_game_speed = 0.5f;
  for (int32_t i = 0; i < 10; ++i) dojo_update();
  EXPECT_NEAR(g_game_speed, 0.6f, 1e-5f);
  for (int32_t i = 0; i < 100; ++i) dojo_update();
  EXPECT_EQ(g_game_speed, 0.75f);
  g_game_speed = saved;
  g_options = options;
}

TEST(DojoRules, TheHelpTickerMovesLeftAndComesBackAt3000) {
  EXPECT_EQ(DOJO_HELP_TICKER_START, 1000);
  EXPECT_EQ(dojo_next_help_ticker(1000), 997);
  int32_t x = DOJO_HELP_TICKER_START;
  int32_t steps = 0;
  while (x <= 1000 && steps < 10000) {
    x = dojo_next_help_ticker(x);
    ++steps;
  }
  EXPECT_EQ(x, 3000);
  EXPECT_EQ(steps, 1334);  // 1000 down past -3000 at 3 px a step
}

TEST(DojoRules, TheTeamBarHasEightColours) {
  const uint32_t expected[8] = {0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFF4040FF,
                                0xFFFFFF40, 0xFF00FFF6, 0xFF00FF60, 0xFFBA00FF};
  for (int32_t t = 0; t < 8; ++t) EXPECT_EQ(dojo_team_colour(t), expected[t]) << t;
  EXPECT_EQ(dojo_team_colour(8), 0xFFFFFFFFu);
  EXPECT_EQ(dojo_team_colour(-1), 0xFFFFFFFFu);
}

TEST(DojoRules, ALocalDojoSeatsEightMiceAndNoNinth) {
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(dojo_next_local_seat(n), n);
  EXPECT_EQ(dojo_next_local_seat(8), -1);
  EXPECT_EQ(dojo_next_local_seat(-1), -1);
}

}  // namespace
