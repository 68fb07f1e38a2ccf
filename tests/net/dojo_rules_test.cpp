// The lobby's rules: the team a fighter's place on the screen gives, the game speed's climb to
// the options' speed, the help ticker's loop, the team bar's colours and the eight-seat cap of
// a local dojo.
#include <gtest/gtest.h>

#include <cmath>

#include "net/dojo.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/settings.h"

namespace {

// The screen's 800 pixels split into eight columns of 100 or, in soccer, into two halves meeting
// at 400. A boundary belongs to the right-hand side, so 100 gives team 1. With x = 450 the column
// is 4 but the soccer half is 1. Places off either edge are held to the nearest end, and a NaN x
// gives team 0.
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

  // dojo_update reads g_options and moves g_game_speed, both shared with the other tests of this
  // program, so both are put back at the end.
  const float saved = g_game_speed;
  const Options options = g_options;
  g_options.game_speed = 0.75f;
  g_game_speed = 0.5f;
  for (int32_t i = 0; i < 10; ++i) dojo_update();
  // Ten steps of 0.01 take 0.5 to 0.6; the tolerance covers the rounding that repeated float
  // additions gather.
  EXPECT_NEAR(g_game_speed, 0.6f, 1e-5f);
  for (int32_t i = 0; i < 100; ++i) dojo_update();
  // Fifteen more steps are enough to reach 0.75. The comparison is exact because the climb ends on
  // the setting itself, not on a sum close to it.
  EXPECT_EQ(g_game_speed, 0.75f);
  g_game_speed = saved;
  g_options = options;
}

TEST(DojoRules, TheHelpTickerMovesLeftAndComesBackAt3000) {
  EXPECT_EQ(DOJO_HELP_TICKER_START, 1000);
  EXPECT_EQ(dojo_next_help_ticker(1000), 997);
  int32_t x = DOJO_HELP_TICKER_START;
  int32_t steps = 0;
  // Only the jump back puts x above its start, which ends the loop; the step limit keeps a ticker
  // that never came back from hanging the test.
  while (x <= 1000 && steps < 10000) {
    x = dojo_next_help_ticker(x);
    ++steps;
  }
  EXPECT_EQ(x, 3000);
  // After 1333 steps x is 1000 - 3999 = -2999. The next step would give -3002, so that same call
  // returns 3000.
  EXPECT_EQ(steps, 1334);  // 1000 down past -3000 at 3 px a step
}

TEST(DojoRules, TheTeamBarHasEightColours) {
  const uint32_t expected[8] = {0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFF4040FF,
                                0xFFFFFF40, 0xFF00FFF6, 0xFF00FF60, 0xFFBA00FF};
  for (int32_t t = 0; t < 8; ++t) EXPECT_EQ(dojo_team_colour(t), expected[t]) << t;
  // A team outside 0 to 7 gets white, the same colour as team 0.
  EXPECT_EQ(dojo_team_colour(8), 0xFFFFFFFFu);
  EXPECT_EQ(dojo_team_colour(-1), 0xFFFFFFFFu);
}

// The argument is the number of seats already taken, which is also the index of the next free one;
// -1 means no seat, for a full dojo as for a negative count.
TEST(DojoRules, ALocalDojoSeatsEightMiceAndNoNinth) {
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(dojo_next_local_seat(n), n);
  EXPECT_EQ(dojo_next_local_seat(8), -1);
  EXPECT_EQ(dojo_next_local_seat(-1), -1);
}

}  // namespace

namespace {

// What each page slider sets, at its ends and in between.
TEST(DojoRules, ThePageSlidersSetTheirSettings) {
  // The sliders scale, add their lowest value and truncate: goals at 0.5 are 0.5 * 99 + 1 = 50.5,
  // so 50. AI counts are limited by the eight seats less the players and, in soccer, less the
  // other team's AI (8 - 2 - 3 = 3), and by 7 even when there are no players.
  struct Case {
    const char* what;
    float slider;
    int32_t got;
    int32_t want;
  } const cases[] = {
      {"rounds", 0.0f, dojo_rounds_at(0.0f), 1},
      {"rounds", 0.5f, dojo_rounds_at(0.5f), 9},
      {"rounds", 1.0f, dojo_rounds_at(1.0f), 16},  // 17 held to 16
      {"rounds", NAN, dojo_rounds_at(NAN), 1},
      {"AI, 3 players", 1.0f, dojo_ai_players_at(1.0f, 3), 5},
      {"AI, 1 player", 1.0f, dojo_ai_players_at(1.0f, 1), 7},
      {"AI, 1 player", 0.5f, dojo_ai_players_at(0.5f, 1), 3},
      {"AI, 8 players", 1.0f, dojo_ai_players_at(1.0f, 8), 0},
      {"skill", 0.0f, dojo_skill_at(0.0f), 1},
      {"skill", 1.0f, dojo_skill_at(1.0f), 6},  // 7 held to 6
      {"goals", 0.0f, dojo_goals_at(0.0f), 1},
      {"goals", 0.5f, dojo_goals_at(0.5f), 50},
      {"goals", 1.0f, dojo_goals_at(1.0f), 100},
      {"pitch", 0.0f, dojo_pitch_at(0.0f), 0},
      {"pitch", 0.4f, dojo_pitch_at(0.4f), 1},
      {"pitch", 0.99f, dojo_pitch_at(0.99f), 2},
      {"pitch", 1.0f, dojo_pitch_at(1.0f), 2},  // 3 held to 2
      {"team 1 AI, 1 player", 1.0f, dojo_soccer_ai_at(1.0f, 0, 1), 7},
      {"team 2 AI beside 7, 1 player", 1.0f, dojo_soccer_ai_at(1.0f, 7, 1), 0},
      {"team 2 AI beside 3, 2 players", 1.0f, dojo_soccer_ai_at(1.0f, 3, 2), 3},
      {"team 1 AI, no players", 1.0f, dojo_soccer_ai_at(1.0f, 0, 0), 7},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what << " at " << c.slider;
}

TEST(DojoRules, TheBallsGravityAndItsWords) {
  // The slider runs linearly from 0.2 to 1.0, so its middle is 0.2 + 0.5 * 0.8 = 0.6.
  EXPECT_FLOAT_EQ(dojo_ball_gravity_at(0.0f), 0.2f);
  EXPECT_FLOAT_EQ(dojo_ball_gravity_at(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(dojo_ball_gravity_at(0.5f), 0.6f);
  struct Case {
    // The limits 0.3 and 0.7 still belong to the lighter word.
    float gravity;
    const char* text;
  } const cases[] = {{0.2f, "BALL GRAVITY : LIGHT"},  {0.3f, "BALL GRAVITY : LIGHT"},
                     {0.31f, "BALL GRAVITY : MEDIUM"}, {0.7f, "BALL GRAVITY : MEDIUM"},
                     {0.71f, "BALL GRAVITY : HEAVY"},  {1.0f, "BALL GRAVITY : HEAVY"}};
  for (const Case& c : cases) EXPECT_STREQ(dojo_ball_gravity_text(c.gravity), c.text) << c.gravity;
}

// A menu built again reads every setting back unchanged: each preset stands in the middle of
// its value's span of the slider.
TEST(DojoRules, ASliderPresetReadsBackAsTheSameSetting) {
  for (int32_t n = 1; n <= 16; ++n) EXPECT_EQ(dojo_rounds_at(game_slider_preset(n, 16.0f, 1.0f)), n);
  // Zero players leave the whole range 0 to 7 open; with more players the seat limit could cut the
  // higher counts.
  for (int32_t n = 0; n <= 7; ++n) EXPECT_EQ(dojo_ai_players_at(game_slider_preset(n, 7.0f, 0.0f), 0), n);
  for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(dojo_skill_at(game_slider_preset(n, 6.0f, 1.0f)), n);
  for (int32_t n = 1; n <= 100; ++n) EXPECT_EQ(dojo_goals_at(game_slider_preset(n, 99.0f, 1.0f)), n);
  for (int32_t n = 0; n <= 2; ++n) EXPECT_EQ(dojo_pitch_at(game_slider_preset(n, 3.0f, 0.0f)), n);
  for (int32_t steps = 1; steps <= 7; ++steps) {
    const float v = game_update_speed_slider(steps);
    EXPECT_LE(v, 1.0f);
    // The setting is read back here as v * 6 + 1, truncated and held to 7: 3 steps give 2.5 / 6,
    // which reads as 3.5 and so 3.
    EXPECT_EQ(static_cast<int32_t>(v * 6.0f + 1.0f) < 7 ? static_cast<int32_t>(v * 6.0f + 1.0f) : 7, steps);
  }
  EXPECT_FLOAT_EQ(game_update_speed_slider(3), 2.5f / 6.0f);
  // The middle of a seventh span would be 6.5 / 6, past the slider's end, so the preset stops at
  // 1.0.
  EXPECT_EQ(game_update_speed_slider(7), 1.0f);
}

}  // namespace
