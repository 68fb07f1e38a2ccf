// The movie maker's HUD through the recording back end: the recording strip and its frame
// indicator, the movie's name during the first 400 frames, and "THE END" once playback has
// reached the recorded length (never while recording, where frame and length are equal).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "modes/party_draw.h"
#include "world/movie.h"

namespace {

class MovieHud : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fonts();
    g_mode_dojo = 1;
    g_party_game = PARTY_MOVIE_MAKER;
    std::snprintf(g_movie.name, MOVIE_NAME_MAX + 1, "%s", "MY FILM");
    g_movie.length = 500;
  }
  static std::vector<GfxTextRecord> texts(const char* text) {
    std::vector<GfxTextRecord> out;
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      if (std::string(g_gfx_text_record[i].text) == text) out.push_back(g_gfx_text_record[i]);
    }
    return out;
  }
  // Centred on x 400 with its shadow; the text drawn last at `y`.
  static void expect_centred(const char* text, GfxFont* font, float y) {
    const std::vector<GfxTextRecord> r = texts(text);
    ASSERT_EQ(r.size(), 2u) << text;
    int32_t w = 0, h = 0;
    gfx_measure_text(font, text, &w, &h);
    EXPECT_EQ(r[1].font, font) << text;
    EXPECT_FLOAT_EQ(r[1].x, 400.0f - static_cast<float>(w / 2)) << text;
    EXPECT_FLOAT_EQ(r[1].y, y) << text;
  }
  static void draw(MovieMode mode, int32_t frame, bool paused = false) {
    g_movie_mode = mode;
    g_movie_frame = frame;
    g_paused = paused ? 1 : 0;
    clear();
    party_draw_hud();
  }
};

TEST_F(MovieHud, RecordingShowsTheStripAndItsIndicator) {
  draw(MOVIE_RECORD, 5000);
  expect_centred("RECORDING", g_font_small, 36.0f);
  expect_centred("press 'F10' key to finish recording", g_font_small, 550.0f);
  struct Bar {
    float x, y, w, h;
    int32_t grey, alpha;
  };
  const Bar bars[] = {{404, 16, 800, 16, 0, 128}, {400, 10, 800, 16, 128, 255}, {400, 10, 792, 8, 32, 255},
                      {5000 * 775 / 10000, 10, 25, 25, 255, 255}};
  int32_t at = -1;
  for (const Bar& b : bars) {
    at = find(523, at + 1);
    ASSERT_GE(at, 0);
    const HudSprite s = hud_sprite_at(at);
    EXPECT_NEAR(s.x, b.x, 0.01f);
    EXPECT_NEAR(s.y, b.y, 0.01f);
    EXPECT_NEAR(s.w, b.w, 0.01f);
    EXPECT_NEAR(s.h, b.h, 0.01f);
    EXPECT_EQ(s.red, b.grey);
    EXPECT_EQ(s.green, b.grey);
    EXPECT_EQ(s.alpha, b.alpha);
  }
  EXPECT_TRUE(texts("MY FILM").empty());
  // Frame and length are equal while recording: no ending.
  g_movie.length = 5000;
  draw(MOVIE_RECORD, 5000);
  EXPECT_TRUE(texts("THE END").empty());
}

TEST_F(MovieHud, TheNameDuringTheFirst400FramesAndTheEndAtTheLength) {
  struct Case {
    int32_t frame;
    bool paused, name, end;
  };
  const Case cases[] = {{0, false, true, false},   {399, false, true, false}, {399, true, false, false},
                        {400, false, false, false}, {499, false, false, false}, {500, false, false, true},
                        {9999, false, false, true}, {9999, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    draw(MOVIE_PLAY, c.frame, c.paused);
    if (c.name) {
      expect_centred("MY FILM", g_font_large, 250.0f);
    } else {
      EXPECT_TRUE(texts("MY FILM").empty());
    }
    if (c.end) {
      expect_centred("THE END", g_font_large, 250.0f);
      expect_centred("press 'F10' key to continue", g_font_small, 550.0f);
    } else {
      EXPECT_TRUE(texts("THE END").empty());
    }
    EXPECT_TRUE(texts("RECORDING").empty());
  }
  // A full recording ends when frame and length both reach 9999.
  g_movie.length = MOVIE_LAST_FRAME;
  draw(MOVIE_PLAY, MOVIE_LAST_FRAME);
  EXPECT_EQ(texts("THE END").size(), 2u);
}

}  // namespace
