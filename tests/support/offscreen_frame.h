// A drawing test's device in a window of SDL's off-screen driver: the game's 800 x 600 target,
// its renderer and its fonts (the packaged font put where the game looks for it), and the frame
// read back as pixels counted from the top-left.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/window.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "support/temp_roots.h"

class OffscreenFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);  // kept loaded past the window, as in the other drawing tests
  }
  // Opens the window and the device and makes the fonts; call under ASSERT_NO_FATAL_FAILURE.
  void open_device(const char* title) {
    TempRoots::put(roots_.data, "Graphics/VLMR_FONT.ttf",
                   TempRoots::slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(window_open_game(title, 0, 800, 600, 0, false));
    ASSERT_TRUE(gfx_device_create(800, 600, 0));
    gfx_init_renderer();
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
    ASSERT_NE(g_font_large, nullptr);
  }
  void close_device() {
    gfx_release_fonts();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
  }
  // The target as drawn so far, into frame_.
  void read_frame() {
    frame_.assign(800 * 600 * 3, 0);
    ASSERT_TRUE(gfx_device_read_target_bgr(frame_.data(), static_cast<int32_t>(frame_.size())));
  }
  // Channel 0 red, 1 green, 2 blue at (x, y) from the top-left (the target reads bottom-up, BGR).
  int32_t channel(int32_t x, int32_t y, int32_t c) const {
    return frame_[(static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 3 + static_cast<size_t>(2 - c)];
  }
  // Red, green and blue summed at (x, y).
  int32_t sum(int32_t x, int32_t y) const { return channel(x, y, 0) + channel(x, y, 1) + channel(x, y, 2); }

  TempRoots roots_;
  std::vector<uint8_t> frame_;
};
