// The ninja HUD's headings as drawn: each boxed in the large font, the black copy at alpha 128
// 4 right and 4 down of the white one, centred on x 400 by half the measured width.
#include <gtest/gtest.h>

#include "ninja_fixture.h"
#include "modes/ninja_draw.h"
#include "render/font.h"
#include "support/recording_fonts.h"

namespace {

class NinjaHud : public ::testing::Test {
 protected:
  void SetUp() override {
    ninja_fresh_world();
    // The recording fonts are set up before gfx_create_fonts, and the ASSERT ends the test before
    // a null large font can reach gfx_measure_text.
    recording_fonts_start(roots_);
    gfx_create_fonts();
    ASSERT_NE(g_font_large, nullptr);
  }
  void TearDown() override {
    recording_fonts_stop();
    ninja_fresh_world();
    g_game_state = STATE_PLAYING;
  }
  TempRoots roots_;
};

TEST_F(NinjaHud, HeadingsAreBoxedAndCentred) {
  g_stage_number = 4;
  g_mode_fade_phase = 1;
  g_stage_intro_timer = 0;
  // With the intro at 0 there is no GET READY line, and a clear timer past 100 adds the bonus line
  // to the completion line. Two headings of two draws each make the four records.
  g_stage_clear_timer = 150;
  g_bonus_awarded = 8000;
  gfx_text_record_clear();
  ninja_draw_hud();
  ASSERT_EQ(g_gfx_text_record_count, 4);
  const char* texts[2] = {"STAGE 4 COMPLETE - WELL DONE!", "TIME BONUS 8000 "};
  const int32_t ys[2] = {245, 285};
  for (int32_t i = 0; i < 2; ++i) {
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_large, texts[i], &w, &h);
    // Records come in pairs, the shadow first so that the white copy covers it: heading i has its
    // shadow at 2 * i and its text at 2 * i + 1.
    const GfxTextRecord& shadow = g_gfx_text_record[2 * i];
    const GfxTextRecord& text = g_gfx_text_record[2 * i + 1];
    EXPECT_STREQ(shadow.text, texts[i]);
    EXPECT_STREQ(text.text, texts[i]);
    EXPECT_EQ(text.font, g_font_large);
    // The half width is an integer division: a width of 301 gives 150, so the text starts at 250
    // and its shadow at 254.
    EXPECT_FLOAT_EQ(shadow.x, static_cast<float>(404 - w / 2));
    EXPECT_FLOAT_EQ(shadow.y, static_cast<float>(ys[i] + 4));
    EXPECT_EQ(shadow.colour, 0x80000000u);
    EXPECT_FLOAT_EQ(text.x, static_cast<float>(400 - w / 2));
    EXPECT_FLOAT_EQ(text.y, static_cast<float>(ys[i]));
    EXPECT_EQ(text.colour, 0xFFFFFFFFu);
  }
  g_paused = 1;
  gfx_text_record_clear();
  ninja_draw_hud();
  EXPECT_EQ(g_gfx_text_record_count, 0) << "nothing while paused";
  g_paused = 0;
}

}  // namespace
