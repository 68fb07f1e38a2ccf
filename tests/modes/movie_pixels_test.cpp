// The movie maker's HUD through the real OpenGL device (SDL's off-screen driver), as a player
// reaches it: RECORD, some steps, F10 back to the dojo pages, PLAY. While recording, the white
// "RECORDING" sits at y 36 over the grey strip with its dark groove; in playback the movie's
// name is at y 250.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "modes/party_draw.h"
#include "party_fixture.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/offscreen_frame.h"
#include "support/temp_roots.h"
#include "world/movie.h"

namespace {

class MoviePixels : public OffscreenFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_device("movie test"));
    party_fresh_world();
    g_in_sim_step = 0;
    g_mode_dojo = 1;
    g_party_game = PARTY_MOVIE_MAKER;
    g_local_players = 2;
  }
  void TearDown() override {
    close_device();
    party_fresh_world();
  }
  void draw_hud() {
    g_render_fraction = 1.0f;
    gfx_begin_frame();
    gfx_reset_view();
    party_draw_hud();
    read_frame();
  }
  // The rows of the white pixels within the band.
  void white_rows(int32_t y0, int32_t y1, int32_t* top, int32_t* bottom, int32_t* count) const {
    *top = 600;
    *bottom = -1;
    *count = 0;
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        if (sum(x, y) < 3 * 230) continue;
        *count += 1;
        if (y < *top) *top = y;
        if (y > *bottom) *bottom = y;
      }
    }
  }

};

TEST_F(MoviePixels, TheRecordingStripThenTheNameInPlayback) {
  movie_start_recording();
  for (int32_t i = 0; i < 120; ++i) scenario_step(0, 0, false);
  ASSERT_EQ(g_movie_mode, MOVIE_RECORD);
  ASSERT_EQ(g_movie.length, 240);
  draw_hud();
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, "RECORDING", &w, &h);
  int32_t top = 0, bottom = 0, count = 0;
  white_rows(30, 30 + 3 * h, &top, &bottom, &count);
  EXPECT_GT(count, 20);
  EXPECT_GE(top, 36);
  EXPECT_LE(bottom, 36 + h);
  // The groove: dark grey inside, the strip's grey above and below it.
  EXPECT_NEAR(channel(200, 10, 0), 32, 4);
  EXPECT_NEAR(channel(200, 4, 0), 128, 4);
  EXPECT_NEAR(channel(200, 16, 0), 128, 4);

  // F10 back to the dojo pages, then PLAY.
  g_key_down[VK_F1 + 9] = 1;
  scenario_step(0, 0, false);
  g_key_down[VK_F1 + 9] = 0;
  EXPECT_EQ(g_game_state, STATE_DOJO);
  ASSERT_TRUE(movie_start_playback());
  for (int32_t i = 0; i < 60; ++i) scenario_step(0, 0, false);
  draw_hud();
  gfx_measure_text(g_font_large, "THE MOVIE WITH NO NAME", &w, &h);
  white_rows(240, 250 + 2 * h, &top, &bottom, &count);
  EXPECT_GT(count, 100);
  EXPECT_GE(top, 250);
  EXPECT_LE(bottom, 250 + h);
  EXPECT_EQ(channel(200, 10, 0), 0) << "no strip in playback";
}

}  // namespace
