// A loading frame through the real OpenGL device (SDL's off-screen driver), pixels read back:
// the progress bar's edges, the film texture black before its first frame, and a decoded
// film frame on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/loading.h"
#include "platform/film.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "support/temp_roots.h"
#include "support/test_film.h"

namespace {

class LoadingDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Keep the GL library loaded past the window, so the driver's allocations stay reachable.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);
  }
  void SetUp() override {
    TempRoots::put(roots_.data, "Graphics/VLMR_FONT.ttf",
                   TempRoots::slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(window_open_game("loading test", 0, 800, 600, 0, false));
    ASSERT_TRUE(gfx_device_create(800, 600, 0));
    gfx_init_renderer();
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
    film_close_all();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    film_create_texture();
    g_loading_done.store(0);
    g_load_progress.store(0.0f);
    g_logo_phase = -1.0f;
    g_logo_level = 0;
    g_cinema_fade = 255;
    g_loading_fade = 1.0f;
    g_film_frame = 600;
    g_now_ms = g_film_clock_ms = 0;
  }
  void TearDown() override {
    gfx_release_fonts();
    film_close_all();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
    g_active_film = nullptr;
  }
  void draw() {
    gfx_begin_frame();
    gfx_reset_view();
    app_draw_loading();
    read();
  }
  void read() {
    frame_.assign(800 * 600 * 3, 0);
    ASSERT_TRUE(gfx_device_read_target_bgr(frame_.data(), static_cast<int32_t>(frame_.size())));
  }
  // (r, g, b) of screen pixel (x, y), counted from the top.
  int32_t grey(int32_t x, int32_t y) const {
    const size_t i = (static_cast<size_t>(599 - y) * 800 + x) * 3;
    return (frame_[i] + frame_[i + 1] + frame_[i + 2]) / 3;
  }
  int32_t channel(int32_t x, int32_t y, int32_t c) const {  // 0 red, 1 green, 2 blue
    return frame_[(static_cast<size_t>(599 - y) * 800 + x) * 3 + 2 - c];
  }
  // The box of the pixels in rows y0..y1 and columns 0..699 that lit(x, y) picks; false when none.
  template <typename F>
  bool box(int32_t y0, int32_t y1, F lit, int32_t out[4]) const {
    out[0] = 800, out[1] = 600, out[2] = -1, out[3] = -1;
    for (int32_t y = std::max(y0, 0); y <= std::min(y1, 599); ++y) {
      for (int32_t x = 0; x < 700; ++x) {
        if (!lit(x, y)) continue;
        out[0] = std::min(out[0], x), out[1] = std::min(out[1], y);
        out[2] = std::max(out[2], x), out[3] = std::max(out[3], y);
      }
    }
    return out[2] >= 0;
  }
  std::vector<uint8_t> top_down_bgra() const {
    std::vector<uint8_t> out(800 * 600 * 4);
    for (int32_t y = 0; y < 600; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        const size_t i = (static_cast<size_t>(599 - y) * 800 + x) * 3;
        uint8_t* o = &out[(static_cast<size_t>(y) * 800 + x) * 4];
        o[0] = frame_[i];
        o[1] = frame_[i + 1];
        o[2] = frame_[i + 2];
        o[3] = 255;
      }
    }
    return out;
  }
  TempRoots roots_;
  std::vector<uint8_t> frame_;
};

TEST_F(LoadingDrawing, TheProgressBarIsWhiteInsideItsBlackFrame) {
  g_load_progress.store(0.5f);
  g_loading_fade = 16.0f;  // the white fade at its full: a white screen behind the bar
  draw();
  struct Case {
    int32_t x, y, grey;
  } cases[] = {
      {400, 590, 255}, {200, 590, 255}, {599, 590, 255}, {199, 590, 0},   {600, 590, 0},
      {198, 590, 255}, {601, 590, 255}, {400, 585, 255}, {400, 594, 255}, {400, 584, 0},
      {400, 595, 0},   {400, 583, 255}, {400, 596, 255}, {100, 300, 255},
  };
  for (const Case& c : cases) EXPECT_NEAR(grey(c.x, c.y), c.grey, 2) << c.x << ", " << c.y;
}

TEST_F(LoadingDrawing, TheFilmTextureIsOpaqueBlackBeforeItsFirstFrame) {
  Film film = {};
  film.width = 512;
  film.height = 256;
  g_active_film = &film;  // active, but nothing decoded yet
  g_logo_level = 254;     // the blue backdrop at alpha 127 under the film
  draw();
  EXPECT_NEAR(grey(400, 300), 0, 1);
  EXPECT_NEAR(grey(100, 100), 0, 1);
}

TEST_F(LoadingDrawing, ADecodedFrameShowsOnScreen) {
  ASSERT_TRUE(test_film::write((roots_.data + "/Graphics/Film_intro.bik").c_str(), 320, 200, 64));
  g_intro_film = film_open(new Film{}, FILM_INTRO_NAME, true);
  ASSERT_EQ(g_intro_film->frame_count, 64);
  g_film_frame = 40;
  g_logo_phase = 2.0f;
  g_logo_level = 0;
  g_now_ms = 40;  // one tick: frame 41
  draw();
  ASSERT_EQ(g_film_frame, 41);
  ASSERT_EQ(g_active_film, g_intro_film);
  // The film's own corner fills the screen, so the pattern reads at the screen's scale.
  const std::vector<uint8_t> screen = top_down_bgra();
  EXPECT_EQ(test_film::read_number(screen.data(), 800, 600, 800 * 4), 41);
}

TEST_F(LoadingDrawing, OnceLoadingIsDoneThePromptReplacesTheBar) {
  g_load_progress.store(0.5f);
  draw();
  EXPECT_GT(grey(250, 590), 200) << "the bar while loading";
  g_loading_done.store(1);
  draw();
  EXPECT_LT(grey(250, 590), 10) << "no bar once loading is done";
  // "SpaceToContinue" in white at half alpha, centred on x 400 with its top at 570.
  int32_t b[4];
  ASSERT_TRUE(box(540, 599, [&](int32_t x, int32_t y) { return grey(x, y) > 40; }, b));
  EXPECT_NEAR((b[0] + b[2]) / 2.0, 400.0, 4.0);
  EXPECT_GE(b[1], 570);
  EXPECT_LE(b[1], 578);
  EXPECT_LE(b[3], 600);
  int32_t brightest = 0;
  for (int32_t y = b[1]; y <= b[3]; ++y) {
    for (int32_t x = b[0]; x <= b[2]; ++x) brightest = std::max(brightest, grey(x, y));
  }
  EXPECT_NEAR(brightest, 127, 6);
}

TEST_F(LoadingDrawing, LoadingBlinksOnlyOnceTheWhiteFadeHasBegun) {
  g_cinema_fade = 0;  // no bar
  auto red_text = [&](int32_t x, int32_t y) { return channel(x, y, 0) > channel(x, y, 1) + 60; };
  struct Case {
    int32_t frame;
    float loading_fade;
    bool shown;
  } cases[] = {{1040, 16.0f, true}, {1047, 16.0f, true}, {1048, 16.0f, false}, {1055, 16.0f, false},
               {1040, 1.0f, false}};
  for (const Case& c : cases) {
    g_film_frame = c.frame;
    g_loading_fade = c.loading_fade;
    draw();
    int32_t b[4];
    const bool shown = box(530, 585, red_text, b);
    EXPECT_EQ(shown, c.shown) << c.frame << " at fade " << c.loading_fade;
    if (shown) {
      EXPECT_NEAR((b[0] + b[2]) / 2.0, 400.0, 4.0);
      EXPECT_GE(b[1], 550);
    }
  }
  g_loading_done.store(1);
  g_film_frame = 1040;
  draw();
  int32_t b[4];
  EXPECT_FALSE(box(530, 565, red_text, b)) << "not once loading is done";
}

TEST_F(LoadingDrawing, TheMessageScreenShowsBothLinesAtOnce) {
  app_show_message_screen("intro film");
  read();
  int32_t top[4], bottom[4];
  ASSERT_TRUE(box(262, 296, [&](int32_t x, int32_t y) { return grey(x, y) > 60; }, top));
  ASSERT_TRUE(box(298, 330, [&](int32_t x, int32_t y) { return grey(x, y) > 60; }, bottom));
  EXPECT_NEAR((top[0] + top[2]) / 2.0, 400.0, 4.0);
  EXPECT_NEAR((bottom[0] + bottom[2]) / 2.0, 400.0, 4.0);
  EXPECT_GE(top[1], 270);
  EXPECT_GE(bottom[1], 300);
  int32_t top_max = 0, bottom_max = 0;
  for (int32_t x = 0; x < 700; ++x) {
    for (int32_t y = 270; y < 296; ++y) top_max = std::max(top_max, grey(x, y));
    for (int32_t y = 300; y < 330; ++y) bottom_max = std::max(bottom_max, grey(x, y));
  }
  EXPECT_NEAR(top_max, 0xcc, 4);
  EXPECT_NEAR(bottom_max, 0xaa, 4);
}

}  // namespace
