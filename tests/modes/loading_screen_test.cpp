// The loading screen's cards on a hand-moved clock: the tips file read into pairs of lines, the
// cards' timeline in real time, one drawing a call, and the texts as they reach the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "modes/loading_screen.h"
#include "support/recording_fonts.h"
#include "ui/text.h"
#include "world/game.h"

namespace {

class LoadingScreen : public ::testing::Test {
 protected:
  static inline int32_t s_now = 0;
  static int32_t clock() { return s_now; }

  void SetUp() override {
    s_now = 1000;
    app_set_clock(clock);
    g_tip_count = 0;
    g_tip_index = 0;
    g_loading_card = 0;
    g_loading_last_tick = 0;
    g_loading_card_curve = MotionCurve{};
  }
  void TearDown() override { app_set_clock(nullptr); }

  void put_tips(const std::string& text) { TempRoots::put(roots_.data, "tip_of_the_day.txt", text); }

  // The card each call of a run shows (-1 for nothing), calling every step_ms up to total_ms.
  std::vector<int32_t> run(int32_t step_ms, int32_t total_ms) {
    std::vector<int32_t> shown;
    for (int32_t t = 0; t <= total_ms; t += step_ms) {
      s_now = 1000 + t;
      const int32_t card = g_loading_card;
      const LoadingCardFrame f = game_advance_loading_cards(s_now);
      shown.push_back(f.shown ? card : -1);
    }
    return shown;
  }

  TempRoots roots_;
};

}  // namespace

TEST_F(LoadingScreen, TheTipsFileIsReadInPairsOfKeptLines) {
  std::string many;
  for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string file;  // empty: no file at all
    int32_t tips;
    const char* line0;
    const char* line1;
  } cases[] = {
      {"five lines: the odd one is never shown", "a\nb\nc\nd\ne\n", 2, "a\n", "b\n"},
      {"an empty line does not split a tip", "first\n\nthird\n", 1, "first\n", "third\n"},
      {"CR-LF ends read as LF", "one\r\n\r\ntwo\r\n", 1, "one\n", "two\n"},
      {"one line gives the built-in tip", "lonely\n", 1, "'Don't forget to power up your chi",
       "by moving your mouse in circles'"},
      {"no file gives the built-in tip", "", 1, "'Don't forget to power up your chi",
       "by moving your mouse in circles'"},
      {"at most 256 lines are read", many, 128, "line 0\n", "line 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::filesystem::remove(roots_.data + "/tip_of_the_day.txt");
    if (!c.file.empty()) put_tips(c.file);
    s_now = 0;  // the pick is the clock modulo the count: the first tip
    game_load_tips();
    EXPECT_EQ(g_tip_count, c.tips);
    EXPECT_EQ(g_tip_index, 0);
    EXPECT_STREQ(g_tip_lines[0], c.line0);
    EXPECT_STREQ(g_tip_lines[1], c.line1);
  }
  EXPECT_STREQ(g_tip_lines[255], "line 255\n") << "the last line read";
}

TEST_F(LoadingScreen, TheTipShownIsPickedByTheClockAndReadOnce) {
  put_tips("a\nb\nc\nd\ne\nf\n");
  s_now = 1234567;  // 1234567 mod 3 = 1: the second tip
  game_load_tips();
  EXPECT_EQ(g_tip_count, 3);
  EXPECT_EQ(g_tip_index, 2);
  put_tips("x\ny\n");
  game_load_tips();
  EXPECT_EQ(g_tip_count, 3) << "the file is read at most once a run";
}

// When each card is first seen in a run, in ms from its start (-1 never).
int32_t first_seen(const std::vector<int32_t>& shown, int32_t step_ms, int32_t card) {
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] == card) return static_cast<int32_t>(i) * step_ms;
  return -1;
}

TEST_F(LoadingScreen, TheCardsFollowEachOtherInRealTime) {
  put_tips("tip one\ntip two\n");
  const std::vector<int32_t> shown = run(10, 20000);
  EXPECT_EQ(shown[0], -1) << "the first call only starts the clock";
  // Card 0 is empty but still takes 1.8 s; a card then fades in for 0.6 s, holds 2 s (the tip
  // 6 s), fades out for 0.6 s and leaves 0.4 s unseen before the next. Each move may end up to
  // a slice late.
  const int32_t starts[] = {0, 1800, 5400, 9000, 16600};
  for (int32_t card = 1; card <= 4; ++card) {
    SCOPED_TRACE(card);
    EXPECT_NEAR(first_seen(shown, 10, card), starts[card], 40 * card);
  }
  int32_t seen[5] = {};
  for (int32_t c : shown) {
    if (c >= 0 && c < 5) seen[c] += 10;
  }
  EXPECT_GT(seen[3], 6600) << "the tip is held three times as long";
  EXPECT_LT(seen[1], 3200);
  EXPECT_GT(seen[1], 2600);
  EXPECT_GE(g_loading_card, 4) << "empty cards follow for as long as the loading lasts";
}

TEST_F(LoadingScreen, TheCardsKeepTheirPaceHoweverOftenTheyAreDrawn) {
  put_tips("tip one\ntip two\n");
  const std::vector<int32_t> fine = run(10, 12000);
  SetUp();
  const std::vector<int32_t> coarse = run(250, 12000);
  for (int32_t card = 1; card <= 3; ++card) {
    SCOPED_TRACE(card);
    EXPECT_NEAR(first_seen(coarse, 250, card), first_seen(fine, 10, card), 300);
  }
}

TEST_F(LoadingScreen, ACallAfterALongPauseDrawsAtMostOnce) {
  recording_fonts_start(roots_);
  gfx_create_fonts();
  ASSERT_NE(g_font_large, nullptr);
  put_tips("Strike with the right button\nand let go far from the cursor\n");
  text_add_line("Welcome to=Be welcome to");
  game_draw_loading_screen();  // starts the clock
  // A pause across the end of card 0 draws card 0 (empty), the first card it finds visible.
  s_now += 1000;
  game_draw_loading_screen();
  s_now += 1000;
  gfx_text_record_clear();
  game_draw_loading_screen();
  EXPECT_EQ(g_gfx_text_record_count, 0);
  EXPECT_EQ(g_loading_card, 1) << "the pause still moved the cards on";
  // In card 1's hold, one call draws its two lines once.
  s_now += 1000;
  gfx_text_record_clear();
  game_draw_loading_screen();
  ASSERT_EQ(g_gfx_text_record_count, 4) << "two lines, each with its shadow";
  EXPECT_STREQ(g_gfx_text_record[1].text, "Be welcome to") << "the card's texts are translated";
  EXPECT_STREQ(g_gfx_text_record[3].text, "Velmora");
  EXPECT_EQ(g_gfx_text_record[1].y, 140.0f);
  EXPECT_EQ(g_gfx_text_record[3].y, 180.0f);
  EXPECT_EQ(g_gfx_text_record[1].font, g_font_large);
  EXPECT_EQ(g_gfx_text_record[1].colour & 0xffffffu, 0xffffffu);

  // On to the tip: its lines are drawn without the line ends they keep from the file.
  while (g_loading_card < 3) {
    s_now += 40;
    game_draw_loading_screen();
  }
  s_now += 1500;
  game_draw_loading_screen();
  s_now += 500;  // into the tip's hold
  gfx_text_record_clear();
  game_draw_loading_screen();
  ASSERT_EQ(g_gfx_text_record_count, 4);
  EXPECT_STREQ(g_gfx_text_record[1].text, "Strike with the right button");
  EXPECT_STREQ(g_gfx_text_record[3].text, "and let go far from the cursor");
  EXPECT_EQ(g_gfx_text_record[1].colour >> 24, 255u) << "fully shown";
  recording_fonts_stop();
}
