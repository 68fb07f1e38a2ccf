// The notice drawn over the frame while a cinema clip is being fetched: a dark screen, the text
// reddening toward white as the download goes on, and the progress bar with its shadow.
#include "hud_fixture.h"

#include "modes/cinema.h"

namespace {

using DownloadOverlay = HudTest;

TEST_F(DownloadOverlay, TheNoticeShowsOnlyWhileAClipIsFetchedWithItsProgress) {
  fonts();
  g_clip_downloading = 0;
  clear();
  cinema_draw_download_overlay();
  EXPECT_EQ(g_gfx_record_count, 0);
  EXPECT_EQ(g_gfx_text_record_count, 0);

  const struct {
    int32_t percent;
    float bar;
    int32_t c;
  } cases[] = {{0, 0.0f, 0}, {40, 320.0f, 101}, {100, 800.0f, 255}, {250, 800.0f, 255}, {-7, 0.0f, 0}};
  // 40 x 0.01 is a hair under 0.4 in floats: (int)(p x 255) is 101.
  for (const auto& k : cases) {
    g_clip_downloading = 1;
    g_clip_download_percent = k.percent;
    clear();
    cinema_draw_download_overlay();
    ASSERT_EQ(g_gfx_record_count, 3) << k.percent;
    const HudSprite shade = hud_sprite_at(0);
    EXPECT_FLOAT_EQ(shade.w, 800.0f);
    EXPECT_FLOAT_EQ(shade.h, 600.0f);
    EXPECT_EQ(shade.texture, 523u);
    EXPECT_EQ(shade.alpha, 192);
    EXPECT_EQ(shade.red + shade.green + shade.blue, 0);
    const HudSprite under = hud_sprite_at(1);
    const HudSprite bar = hud_sprite_at(2);
    EXPECT_FLOAT_EQ(under.x, 400.0f);
    EXPECT_FLOAT_EQ(under.y, 320.0f);
    EXPECT_NEAR(under.w, k.bar + 2.0f, 0.01f) << k.percent;
    EXPECT_NEAR(under.h, 12.0f, 0.01f);
    EXPECT_EQ(under.red + under.green + under.blue, 0);
    EXPECT_NEAR(bar.w, k.bar, 0.01f) << k.percent;
    EXPECT_NEAR(bar.h, 10.0f, 0.01f);
    EXPECT_EQ(bar.red + bar.green + bar.blue, 3 * 255);
    // The text with its shadow first, centred at y 260 in the large font.
    ASSERT_EQ(g_gfx_text_record_count, 2);
    const GfxTextRecord& text = g_gfx_text_record[1];
    EXPECT_STREQ(text.text, "Downloading Audio from Steam...");  // no language file: the key itself
    EXPECT_EQ(text.font, g_font_large);
    EXPECT_FLOAT_EQ(text.y, 260.0f);
    EXPECT_EQ(text.colour, hud_argb(255, k.c, k.c, 255)) << k.percent;
  }
  g_clip_downloading = 0;
}

}  // namespace
