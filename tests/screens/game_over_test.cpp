// The game over and failed dialogs through the real app_step: the rating ladder, the build, the
// slow-motion world behind them, the camera's close-up and flight, when a click is taken, and
// what they draw.
#include <climits>
#include <string>
#include <vector>

#include "score_fixture.h"
#include "modes/game_over.h"
#include "support/recording_fonts.h"

namespace {

using GameOver = ScreensTest;

TEST(GameOverRating, LadderTakesTheLastRungTheScoreExceeds) {
  const struct {
    int32_t score;
    const char* phrase;
  } cases[] = {
      {INT_MIN, "PATHETIC FLAPPING"},  {-5, "PATHETIC FLAPPING"},      {1000, "PATHETIC FLAPPING"},
      {1001, "QUITE LAUGHABLE"},       {2000, "QUITE LAUGHABLE"},      {2001, "LESS SKILL THAN A STONE"},
      {4500, "NEED MORE PRACTICE"},    {12001, "VERY GOOD"},           {13001, "IMPRESSIVE"},
      {20000, "IMPRESSIVE"},           {20001, "VERY IMPRESSIVE"},     {59999, "VERY FANTASTIC"},
      {100000, "SUPER AMAZING"},       {100001, "MASTER"},             {INT_MAX, "MASTER"},
  };
  for (const auto& c : cases) EXPECT_STREQ(game_over_rating(c.score), c.phrase) << c.score;
}

TEST_F(GameOver, BuildSetsUpTheDialogAndStopsTheStoryDragons) {
  screens_world(STATE_PLAYING, 0.0f);
  g_story_dragons = 2;
  g_score_screen_ticks = 77;
  game_build_game_over();
  const char* texts[] = {"GAME OVER!", "", "YOU SCORED", "YOUR RANK IS", "", "", "LEFT CLICK TO CONTINUE"};
  const MenuItemKind kinds[] = {MENU_ITEM_HEADING, MENU_ITEM_BUTTON,  MENU_ITEM_LABEL, MENU_ITEM_LABEL,
                                MENU_ITEM_HEADING, MENU_ITEM_HEADING, MENU_ITEM_BUTTON};
  ASSERT_EQ(g_game_over_menu.item_count, 7);
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_STREQ(g_game_over_menu.item_text[i], texts[i]) << i;
    EXPECT_EQ(g_game_over_menu.item_kind[i], kinds[i]) << i;
  }
  EXPECT_EQ(g_game_over_menu.centre_x, 400);
  EXPECT_EQ(g_game_over_menu.centre_y, 300);
  EXPECT_EQ(g_game_over_menu.width, 5);
  EXPECT_EQ(g_game_over_menu.height, 3);
  EXPECT_EQ(g_game_over_menu.draw_frame, 0);
  EXPECT_EQ(g_score_screen_ticks, 0);
  EXPECT_EQ(g_story_dragons, 0);

  g_story_dragons = 2;
  game_build_failed();
  ASSERT_EQ(g_failed_menu.item_count, 3);
  EXPECT_STREQ(g_failed_menu.item_text[0], "OH NO!");
  EXPECT_STREQ(g_failed_menu.item_text[2], "YOU FAILED...");
  EXPECT_EQ(g_failed_menu.draw_frame, 0);
  EXPECT_EQ(g_story_dragons, 2) << "the failed screen leaves the dragons to the game over screen";
}

// The speed falls by 0.0001 a step and stops at 0.3 (game over) or 0.1 (failed); the fades fall
// by 2 and 4 to 0.
TEST_F(GameOver, TheWorldSlowsBehindTheDialogAndTheFadesClear) {
  for (const auto& c : {std::pair{STATE_GAME_OVER, 0.3f}, std::pair{STATE_FAILED, 0.1f}}) {
    screens_world(STATE_PLAYING, 0.0f);
    c.first == STATE_GAME_OVER ? game_build_game_over() : game_build_failed();
    g_game_state = c.first;
    g_game_speed = c.second + 0.00035f;
    g_fade_alpha = 5;
    g_cinema_fade = 10;
    std::vector<float> speeds;
    std::vector<int32_t> fades, films;
    for (int32_t i = 0; i < 6; ++i) {
      screens_step();
      speeds.push_back(g_game_speed);
      fades.push_back(g_fade_alpha);
      films.push_back(g_cinema_fade);
    }
    ASSERT_EQ(g_game_state, c.first);
    EXPECT_FLOAT_EQ(speeds[0], c.second + 0.00025f);
    EXPECT_FLOAT_EQ(speeds[2], c.second + 0.00005f);
    for (int32_t i = 3; i < 6; ++i) EXPECT_EQ(speeds[i], c.second) << i;
    EXPECT_EQ(fades, (std::vector<int32_t>{3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(films, (std::vector<int32_t>{6, 2, 0, 0, 0, 0}));
  }
}

// Behind the dialog the fighters stand still (their score curves too) while the entities move;
// the score shown is the curve's target even though its count had not arrived.
TEST_F(GameOver, ShowsTheScoreTargetAndItsRatingWhileTheFightersStandStill) {
  screens_world(STATE_PLAYING, 4321.0f);
  screens_step();  // the count starts toward the target
  const float counting = util_curve_value(&g_fighters[0].score_curve);
  ASSERT_GT(counting, 0.0f);
  ASSERT_LT(counting, 4321.0f);
  const BodyParticle head = g_fighters[0].particles[POINT_HEAD];
  // A second pointer, for seat 1: only its update moves it onto seat 1's cursor.
  ASSERT_EQ(ent_spawn(ENT_POINTER, 0, 0, 1.0f, ent_word_i(1), 0, 0, 0, 0, 0, 0, 0, 1), 1);
  g_player_inputs[1].x = g_player_inputs[1].x_copy = 1234.0f;

  game_build_game_over();
  g_game_state = STATE_GAME_OVER;
  for (int32_t i = 0; i < 30; ++i) screens_step();
  EXPECT_STREQ(g_game_over_menu.item_text[2], "YOU SCORED 4321");
  EXPECT_STREQ(g_game_over_menu.item_text[4], "NEED MORE PRACTICE");
  EXPECT_EQ(util_curve_value(&g_fighters[0].score_curve), counting);
  EXPECT_EQ(g_fighters[0].particles[POINT_HEAD].x, head.x);
  EXPECT_EQ(g_fighters[0].particles[POINT_HEAD].y, head.y);
  EXPECT_EQ(g_entities[1].x.cur, 1234.0f) << "the entities still run";
}

// The camera closes in on the player's head while the zoom is above -0.45, then flies up and
// away over the level. The failed screen only closes in.
TEST_F(GameOver, CameraClosesInThenFliesAway) {
  screens_world(STATE_PLAYING, 0.0f);
  game_build_game_over();
  g_game_state = STATE_GAME_OVER;
  screens_step();
  const Fighter& f = g_fighters[0];
  EXPECT_EQ(g_camera.zoom.target, -0.5f);
  EXPECT_EQ(g_camera.zoom.duration, 3.0f);
  EXPECT_EQ(g_camera.x.target, static_cast<float>(f.body_x));
  EXPECT_EQ(g_camera.y.target, f.particles[POINT_HEAD].y + 100.0f);
  EXPECT_EQ(g_cam_tracking, 0);

  int32_t steps = 0;
  while (g_camera.zoom.target == -0.5f && steps < 2000) {
    screens_step();
    ++steps;
  }
  ASSERT_LT(steps, 2000) << "the close-up is reached";
  EXPECT_LE(g_cam_zoom.prev, -0.45f);
  EXPECT_EQ(g_camera.zoom.target, -11.0f);
  EXPECT_EQ(g_camera.zoom.duration, 6.0f);
  EXPECT_EQ(g_camera.x.target, 1600.0f);
  EXPECT_EQ(g_camera.x.duration, 20.0f);
  EXPECT_EQ(g_camera.y.target, -16000.0f);
  EXPECT_EQ(g_camera.y.duration, 30.0f);

  screens_world(STATE_PLAYING, 0.0f);
  game_build_failed();
  g_game_state = STATE_FAILED;
  screens_step();
  EXPECT_EQ(g_camera.zoom.target, -0.3f);
  EXPECT_EQ(g_camera.zoom.duration, 5.0f);
  EXPECT_EQ(g_camera.y.target, g_fighters[0].particles[POINT_HEAD].y + 100.0f);
}

// Steps of the screen until the state leaves it, with a click (one step down) at the given tick.
int32_t ticks_until_left(int32_t state, int32_t click_at, int32_t limit) {
  for (int32_t i = 0; i < limit; ++i) {
    screens_step(g_score_screen_ticks + 1 == click_at);
    if (g_game_state != state) return g_score_screen_ticks;
  }
  return -1;
}

TEST_F(GameOver, AClickLeavesTheGameOverScreenOnlyAfterHundredSteps) {
  screens_world(STATE_PLAYING, 0.0f);
  game_build_game_over();
  g_game_state = STATE_GAME_OVER;
  EXPECT_EQ(ticks_until_left(STATE_GAME_OVER, 100, 100), -1) << "a click in the first 100 steps is ignored";
  EXPECT_EQ(ticks_until_left(STATE_GAME_OVER, 150, 300), 150);
  EXPECT_EQ(g_game_state, STATE_HIGH_SCORES);

  // A held button is no click: it must go down afresh.
  screens_world(STATE_PLAYING, 0.0f);
  game_build_game_over();
  g_game_state = STATE_GAME_OVER;
  for (int32_t i = 0; i < 150; ++i) screens_step(true);
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);
}

TEST_F(GameOver, TheFailedScreenGivesWayAtOnceOnAClickEscapeOrAfterFourSeconds) {
  screens_world(STATE_PLAYING, 0.0f);
  game_build_failed();
  g_game_state = STATE_FAILED;
  EXPECT_EQ(ticks_until_left(STATE_FAILED, 1, 10), 0) << "taken at once; the game over screen's count starts again";
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);
  EXPECT_EQ(ticks_until_left(STATE_GAME_OVER, 50, 100), -1) << "the game over screen waits its 100 steps again";

  game_build_failed();
  g_game_state = STATE_FAILED;
  EXPECT_EQ(ticks_until_left(STATE_FAILED, -1, 300), 0);
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);

  game_build_failed();
  g_game_state = STATE_FAILED;
  for (int32_t i = 0; i < 200; ++i) screens_step();
  EXPECT_EQ(g_game_state, STATE_FAILED) << "200 steps still show it";
  screens_step();
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);

  game_build_failed();
  g_game_state = STATE_FAILED;
  screens_step();
  input_on_key_down(VK_ESCAPE);
  screens_step();
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);
}

// ---------------------------------------------------------------- drawing

class GameOverDraw : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    recording_fonts_start(roots_);
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
  }
  void TearDown() override {
    recording_fonts_stop();
    ScreensTest::TearDown();
  }
  // The texts drawn in white or a pulse colour (not the black shadows and outlines).
  static std::vector<std::string> coloured_texts() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      const GfxTextRecord& r = g_gfx_text_record[i];
      if ((r.colour & 0x00ffffffu) != 0 && r.text[0]) out.emplace_back(r.text);
    }
    return out;
  }
  TempRoots roots_;
};

TEST_F(GameOverDraw, TheDialogsShowTheirTexts) {
  screens_world(STATE_PLAYING, 13001.0f);
  game_build_game_over();
  g_game_state = STATE_GAME_OVER;
  screens_step();
  gfx_record_clear();
  gfx_text_record_clear();
  game_draw_game_over();
  EXPECT_EQ(coloured_texts(), (std::vector<std::string>{"GAME OVER!", "YOU SCORED 13001", "YOUR RANK IS",
                                                        "IMPRESSIVE", "LEFT CLICK TO CONTINUE"}));

  game_build_failed();
  g_game_state = STATE_FAILED;
  screens_step();
  gfx_text_record_clear();
  game_draw_failed();
  EXPECT_EQ(coloured_texts(), (std::vector<std::string>{"OH NO!", "YOU FAILED..."}));
}

}  // namespace
