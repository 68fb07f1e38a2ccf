// A loading frame through the real OpenGL device (SDL's off-screen driver), pixels read back:
// the progress bar's edges, the film texture black before its first frame, and a decoded
// film frame on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/loading.h"
#include "platform/film.h"
#include "platform/window.h"
#include "render/device.h"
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
    ASSERT_TRUE(window_open_game("loading test", 0, 800, 600, 0, false));
    ASSERT_TRUE(gfx_device_create(800, 600, 0));
    gfx_init_renderer();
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
    film_close_all();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
    g_active_film = nullptr;
  }
  void draw() {
    gfx_begin_frame();
    gfx_reset_view();
    app_draw_loading();
    frame_.assign(800 * 600 * 3, 0);
    ASSERT_TRUE(gfx_device_read_target_bgr(frame_.data(), static_cast<int32_t>(frame_.size())));
  }
  // (r, g, b) of screen pixel (x, y), counted from the top.
  int32_t grey(int32_t x, int32_t y) const {
    const size_t i = (static_cast<size_t>(599 - y) * 800 + x) * 3;
    return (frame_[i] + frame_[i + 1] + frame_[i + 2]) / 3;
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
  TempRoots roots;
  std::filesystem::create_directories(roots.data + "/Graphics");
  ASSERT_TRUE(test_film::write((roots.data + "/Graphics/Film_intro.bik").c_str(), 320, 200, 64));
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

}  // namespace
