// The HUD's texts, drawn in the real small font to the recording back end: the score with the
// record line under a cinema's dimming, the record line of each kind of table, the time bonus,
// the chat line, and the speech bubbles (placement, pointer line, outlines, bubbles before texts).
#include "hud_fixture.h"

#include <climits>
#include <string>

#include "util/util_math.h"
#include "world/stage.h"

namespace {

// Each test fills fighters, score tables and HUD globals by hand, clears the recordings, calls one
// HUD function and checks the texts and quads it recorded, in drawing order. The fixture adds two
// things to its base: fonts that can be measured, and score tables zeroed for the test and put
// back afterwards. Expected x positions come from width_of, so they follow the font's real metrics
// instead of fixed numbers. Tests that draw more than once must call clear() before each draw,
// because records pile up and the checks count from index 0.
class HudText : public HudTest {
 protected:
  void SetUp() override {
    // The base set-up resets the whole program state and starts the recording fonts, so it has to
    // run before the fonts are created.
    HudTest::SetUp();
    fonts();
    std::memcpy(saved_scores_, g_hiscores, sizeof saved_scores_);
    // With zeroed tables, a row that a test leaves alone has an empty name and the value 0.
    std::memset(g_hiscores, 0, sizeof g_hiscores);
  }
  void TearDown() override {
    std::memcpy(g_hiscores, saved_scores_, sizeof saved_scores_);
    HudTest::TearDown();
  }
  static const GfxTextRecord& drawn_text(int32_t i) { return g_gfx_text_record[i]; }
  static void expect_text(int32_t i, const std::string& s, float x, float y, uint32_t colour) {
    // A fatal assertion in a helper returns from the helper only: the calling test goes on, but no
    // record past the count is read here.
    ASSERT_LT(i, g_gfx_text_record_count);
    const GfxTextRecord& r = g_gfx_text_record[i];
    EXPECT_EQ(std::string(r.text), s) << i;
    EXPECT_FLOAT_EQ(r.x, x) << s;
    EXPECT_FLOAT_EQ(r.y, y) << s;
    EXPECT_EQ(r.colour, colour) << s << std::hex << " colour " << r.colour;
    EXPECT_EQ(r.font, g_font_small) << s;
  }
  // A speaking humanoid in slot k with its label at (x, y) and its head at (hx, hy).
  static Fighter& speaker(int32_t k, const char* line, float x, float y, float hx, float hy) {
    // The head goes into entity slot 100 + k, and the text colour is the default 255, 128, 64 that
    // humanoid() gives seat k. Snapping the curves puts the label at its place at once, with x in
    // label_curve and y in bubble_curve.
    Fighter& f = humanoid(k, hx, hy);
    std::snprintf(f.speech, sizeof f.speech, "%s", line);
    f.speech_timer = 20;
    util_curve_snap(&f.label_curve, x);
    util_curve_snap(&f.bubble_curve, y);
    return f;
  }
  HiScoreTable saved_scores_[HISCORE_TABLES] = {};
};

TEST_F(HudText, TheScoreAndTheRecordLineDimUnderACinema) {
  Fighter& f = humanoid(0, 400.0f, 300.0f);
  // The fraction is dropped, not rounded: 1234.7 reads as 1234.
  util_curve_snap(&f.score_curve, 1234.7f);
  std::snprintf(g_hiscores[0].rows[0].name, 32, "%s", "ZEM");
  g_hiscores[0].rows[0].value = 5000;
  g_cinema_fade = 101;
  clear();
  hud_draw_score();
  ASSERT_EQ(g_gfx_text_record_count, 2);
  // The dimming takes half the fade from the alpha in whole numbers: 101 / 2 = 50, which leaves
  // 205.
  const uint32_t dim = hud_argb(64, 64, 128, 255 - 50);
  expect_text(0, "SCORE 1234", static_cast<float>(400 - width_of("SCORE 1234") / 2), 24.0f, dim);
  expect_text(1, "HI SCORE 5000: ZEM", static_cast<float>(400 - width_of("HI SCORE 5000: ZEM") / 2), 5.0f, dim);

  // A fighter that is no humanoid loses its score line, while the record line doesn't depend on
  // the body.
  f.body_type = BODY_PUNCH_BAG;
  clear();
  hud_draw_score();
  ASSERT_EQ(g_gfx_text_record_count, 1) << "the record line alone";
  g_mode_dojo = 1;
  clear();
  hud_draw_score();
  EXPECT_EQ(g_gfx_text_record_count, 0) << "party games show their own scores";
}

TEST_F(HudText, EachKindOfTableHasItsRecordLine) {
  struct Case {
    int32_t table, value;
    const char* line;  // nullptr: nothing drawn
  };
  // Table 4 stores hundredths counted down from 100 s: 10000 - 1234 = 8766, shown as 87.66. Tables
  // 5 and 8 store 200 units to the metre: 1500 / 200 = 7.50 and 1998 / 200 = 9.99. The others
  // print the value as it is, negative ones included.
  const Case cases[] = {
      {4, 1234, "WORLD RECORD 87.66 s : RA RO RA"},  // the sprint: hundredths below 100 s
      {5, 1500, "WORLD RECORD 7.50 m : RA RO RA"},
      {8, 1998, "WORLD RECORD 9.99 m : RA RO RA"},
      {9, 77, "WORLD RECORD 77: RA RO RA"},
      {0, 310, "HI SCORE 310: RA RO RA"},
      {3, -5, "HI SCORE -5: RA RO RA"},
      {10, 1, nullptr},
      {-1, 1, nullptr},
  };
  for (const Case& c : cases) {
    g_hiscore_table = c.table;
    // The cases include -1, so the row is written only for an index inside the array.
    if (c.table >= 0 && c.table < HISCORE_TABLES) {
      std::snprintf(g_hiscores[c.table].rows[0].name, 32, "%s", "RA RO RA");
      g_hiscores[c.table].rows[0].value = c.value;
    }
    clear();
    hud_draw_record_line();
    if (!c.line) {
      EXPECT_EQ(g_gfx_text_record_count, 0) << c.table;
      continue;
    }
    ASSERT_EQ(g_gfx_text_record_count, 1) << c.table;
    expect_text(0, c.line, static_cast<float>(400 - width_of(c.line) / 2), 5.0f, hud_argb(64, 64, 128, 255));
  }
  // A name that fills its field without a terminator is cut at 31 characters.
  g_hiscore_table = 1;
  std::memset(g_hiscores[1].rows[0].name, 'A', 32);
  g_hiscores[1].rows[0].value = 2;
  clear();
  hud_draw_record_line();
  ASSERT_EQ(g_gfx_text_record_count, 1);
  EXPECT_EQ(std::string(drawn_text(0).text), "HI SCORE 2: " + std::string(31, 'A'));
}

TEST_F(HudText, TheTimeBonusShowsOnceTheTitleAndTheCinemaHaveGone) {
  // Dojo mode silences the score and record lines, so both texts counted below belong to the
  // bonus: a half-transparent black shadow one pixel right and down, then the white text over it.
  g_mode_dojo = 1;  // in every mode
  g_time_bonus = 2500;
  clear();
  hud_draw_score();
  ASSERT_EQ(g_gfx_text_record_count, 2);
  const int32_t w = width_of("TIME BONUS 2500");
  expect_text(0, "TIME BONUS 2500", static_cast<float>(401 - w / 2), 581.0f, hud_argb(0, 0, 0, 128));
  expect_text(1, "TIME BONUS 2500", static_cast<float>(400 - w / 2), 580.0f, hud_argb(255, 255, 255, 255));
  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and the list could not be deduced.
  for (auto hide : {+[] { g_scene_title_ticks = 5; }, +[] { g_cinema_fade = 1; }, +[] { g_time_bonus = 0; }}) {
    hide();
    clear();
    hud_draw_score();
    EXPECT_EQ(g_gfx_text_record_count, 0);
    // Each cause is undone before the next, so every one is shown to hide the bonus by itself.
    g_scene_title_ticks = 0;
    g_cinema_fade = 0;
    g_time_bonus = 2500;
  }
}

TEST_F(HudText, BubblesStayOnTheScreen) {
  struct Case {
    int32_t x, w, bx;
  };
  // x is the bubble's centre. At 5 with width 100 the left edge would be -45, so the centre moves
  // to 10 + 50 = 60; at 780 the right edge would be 830, so it moves to 800 - 50 = 750. The
  // INT_MAX and INT_MIN rows need edge sums that don't overflow.
  const Case cases[] = {
      {5, 100, 60},      // off the left: 10 pixels inside
      {780, 100, 750},   // off the right: flush with the edge
      {400, 100, 400},   // inside: where the label is
      {741, 100, 750},   // a right edge at 791 is moved flush
      {400, 1000, 510},  // wider than the screen: its left edge wins
      {INT_MAX, 100, 750},
      {INT_MIN, 100, 60},
  };
  for (const Case& c : cases) EXPECT_EQ(hud_bubble_x(c.x, c.w), c.bx) << c.x << " w " << c.w;
  EXPECT_EQ(hud_bubble_x(740, 100), 740) << "right edge at 790 stays";
}

TEST_F(HudText, ABubbleItsPointerLineAndItsText) {
  Fighter& f = speaker(0, "WELCOME DISCIPLE", 5.0f, 700.0f, 300.0f, 450.0f);
  clear();
  hud_draw_name_tags();
  const int32_t w = width_of("WELCOME DISCIPLE");
  const int32_t bx = w / 2 + 10;  // the label at 5 is pulled inside the left edge
  const int32_t by = 500;          // label y 700 held to 500
  ASSERT_EQ(g_gfx_record_count, 2);
  const HudSprite bubble = hud_sprite_at(0);
  EXPECT_EQ(bubble.texture, TEX_BUBBLE);
  EXPECT_FLOAT_EQ(bubble.x, static_cast<float>(bx));
  EXPECT_FLOAT_EQ(bubble.y, static_cast<float>(by + 10));
  EXPECT_NEAR(bubble.w, static_cast<float>(w + 64), 1e-3f);
  EXPECT_NEAR(bubble.h, 64.0f, 1e-3f);
  EXPECT_EQ(bubble.red + bubble.green + bubble.blue + bubble.alpha, 4 * 255);
  EXPECT_EQ(bubble.blend, BLEND_ADD);
  EXPECT_TRUE(bubble.no_mip);
  EXPECT_FLOAT_EQ(bubble.lod_bias, 0.0f) << "mip-bias word 1.0";

  const HudSprite line = hud_sprite_at(1);
  // The vector runs from the head to the label. The line is centred midway between them, at y (500
  // + 450) / 2 = 475, and its length is cut to whole pixels.
  const float dx = static_cast<float>(bx) - 300.0f, dy = static_cast<float>(by) - 450.0f;
  EXPECT_EQ(line.texture, TEX_POINTER_LINE);
  EXPECT_NEAR(line.x, static_cast<float>(static_cast<int32_t>((bx + 300.0f) / 2.0f)), 1e-3f);
  EXPECT_NEAR(line.y, 475.0f, 1e-3f);
  EXPECT_NEAR(line.w, 20.0f, 1e-3f);
  EXPECT_NEAR(line.h, static_cast<float>(static_cast<int32_t>(std::sqrt(dx * dx + dy * dy))), 1e-3f);
  // Sine and cosine are compared because the two angles may differ by a full turn. With bx at 100,
  // dx is -200 and dy 50, giving about 4.47 here, while the angle read back from the quad is about
  // -1.82.
  const float angle = UTIL_PI - util_atan2f(dx, dy);
  EXPECT_NEAR(std::sin(line.angle), std::sin(angle), 1e-5f);
  EXPECT_NEAR(std::cos(line.angle), std::cos(angle), 1e-5f);
  EXPECT_EQ(line.blend, BLEND_ADD);
  EXPECT_TRUE(line.no_mip);

  ASSERT_EQ(g_gfx_text_record_count, 1) << "team 1: no outline";
  expect_text(0, "WELCOME DISCIPLE", static_cast<float>(bx - w / 2), static_cast<float>(by),
              hud_argb(255, 128, 64, 255));

  f.team = 5;  // yellow lettering gets a grey outline
  clear();
  hud_draw_name_tags();
  ASSERT_EQ(g_gfx_text_record_count, 5);
  const float x = static_cast<float>(bx - w / 2), y = static_cast<float>(by);
  // The outline is four copies shifted diagonally by one pixel, drawn before the coloured text so
  // that it stays on top as record 4.
  const float offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int32_t i = 0; i < 4; ++i) {
    expect_text(i, "WELCOME DISCIPLE", x + offsets[i][0], y + offsets[i][1], hud_argb(96, 96, 96, 255));
  }
  expect_text(4, "WELCOME DISCIPLE", x, y, hud_argb(255, 128, 64, 255));
}

TEST_F(HudText, EveryBubbleIsDrawnBeforeAnyText) {
  speaker(0, "ONE", 200.0f, 100.0f, 200.0f, 300.0f);
  speaker(3, "TWO", 500.0f, 120.0f, 500.0f, 300.0f);
  speaker(5, "THREE", 600.0f, 120.0f, 600.0f, 300.0f).health = 0.0f;  // the dead say nothing
  speaker(6, "", 650.0f, 120.0f, 650.0f, 300.0f);
  speaker(7, "FOUR", 700.0f, 120.0f, 700.0f, 300.0f).speech_timer = 0;
  clear();
  hud_draw_name_tags();
  // Only slots 0 and 3 speak, with a bubble and a pointer line each.
  ASSERT_EQ(g_gfx_record_count, 4);
  ASSERT_EQ(g_gfx_text_record_count, 2);
  EXPECT_EQ(std::string(drawn_text(0).text), "ONE");
  EXPECT_EQ(std::string(drawn_text(1).text), "TWO");
  // Drawing speaker by speaker would leave only 2 quads before the first text.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(drawn_text(i).quads_before, 4) << i;

  g_net_game = 1;  // in a network game the dead still speak
  clear();
  hud_draw_name_tags();
  // The third text is the dead fighter's; the empty line and the run-out timer still draw nothing.
  EXPECT_EQ(g_gfx_text_record_count, 3);
}

TEST_F(HudText, TheChatLineIsTheLocalPlayersOwn) {
  humanoid(0, 400.0f, 300.0f);
  std::snprintf(g_movie_line_edit, sizeof g_movie_line_edit, "%s", "hello dojo");
  clear();
  hud_draw_name_tags();
  ASSERT_EQ(g_gfx_text_record_count, 2);
  const int32_t w = width_of("hello dojo");
  expect_text(0, "hello dojo", static_cast<float>(401 - w / 2), 526.0f, hud_argb(0, 0, 0, 128));
  expect_text(1, "hello dojo", static_cast<float>(400 - w / 2), 525.0f, hud_argb(255, 255, 255, 128));

  // Slot 1 holds no humanoid, so the line typed here has no fighter to belong to.
  g_local_fighter = 1;
  clear();
  hud_draw_name_tags();
  EXPECT_EQ(g_gfx_text_record_count, 0);
  g_local_fighter = 0;
  std::memset(g_movie_line_edit, 'x', sizeof g_movie_line_edit);  // no terminator
  clear();
  hud_draw_name_tags();
  ASSERT_EQ(g_gfx_text_record_count, 2);
  EXPECT_EQ(std::string(drawn_text(1).text), std::string(63, 'x'));
}

}  // namespace
