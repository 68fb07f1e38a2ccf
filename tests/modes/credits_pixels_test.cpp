// The parade's picture through the real OpenGL device (SDL's off-screen driver): a black copy
// 20 pixels down and right, a white silhouette of the picture's shape 10 pixels down and right,
// then the picture in its own colours, so the flat colour does not outlast its one draw.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "modes/credits.h"
#include "modes/credits_parade.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/gfx.h"
#include "render/image.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/program_reset.h"
#include "support/temp_roots.h"

namespace {

constexpr int32_t SLOT = 700;

class CreditPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);
  }
  void SetUp() override {
    program_reset_all_state();
    ASSERT_TRUE(window_open_game("credits test", 0, 800, 600, 0, false));
    ASSERT_TRUE(gfx_device_create(800, 600, 0));
    gfx_init_renderer();
  }
  void TearDown() override {
    gfx_clear_texture_slots();
    gfx_release_device();
    program_reset_all_state();
  }
  int32_t channel(int32_t x, int32_t y, int32_t c) const {
    return frame_[(static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 3 + static_cast<size_t>(2 - c)];
  }
  TempRoots roots_;
  std::vector<uint8_t> frame_;
};

TEST_F(CreditPixels, TheSilhouetteIsWhiteAndThePictureKeepsItsColours) {
  // An opaque red picture.
  GfxImage img = {};
  img.width = img.height = 64;
  img.has_alpha = 1;
  img.bgra = static_cast<uint8_t*>(std::malloc(64 * 64 * 4));
  for (int32_t i = 0; i < 64 * 64; ++i) {
    img.bgra[i * 4 + 0] = 0;
    img.bgra[i * 4 + 1] = 0;
    img.bgra[i * 4 + 2] = 255;
    img.bgra[i * 4 + 3] = 255;
  }
  ASSERT_TRUE(gfx_set_slot_image(SLOT, &img, false, false));

  g_parade_count = 1;
  CreditSprite& s = g_parade_sprites[0];
  s = CreditSprite{};
  s.phase = CREDIT_PHASE_DRIFT;
  s.picture = SLOT;
  s.u_right = s.v_bottom = 1.0f;
  s.pic_x = 200.0f;
  s.pic_y = 300.0f;
  s.pic_w = s.pic_h = 50.0f;
  s.pop.value = 1.0f;  // popping at its peak: scale 2.727, opaque
  s.pop.rate = 1.0f;

  g_render_fraction = 1.0f;
  gfx_begin_frame();
  gfx_reset_view();
  SpriteQuad grey = gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  grey.red = grey.green = grey.blue = 128;
  gfx_draw_sprite(grey);
  credits_draw_sprites();
  frame_.assign(800 * 600 * 3, 0);
  ASSERT_TRUE(gfx_device_read_target_bgr(frame_.data(), static_cast<int32_t>(frame_.size())));

  // The picture spans 200 +- 68; the silhouette 210 +- 68; the black copy 220 +- 68.
  const struct {
    int32_t x, y;
    int32_t r, g, b;
    const char* what;
  } cases[] = {
      {200, 300, 255, 0, 0, "the picture in its own red"},
      {273, 305, 255, 255, 255, "the silhouette's white past the picture"},
      {283, 360, 0, 0, 0, "the black copy past the silhouette"},
      {40, 40, 128, 128, 128, "the background"},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(channel(c.x, c.y, 0), c.r, 8) << c.what;
    EXPECT_NEAR(channel(c.x, c.y, 1), c.g, 8) << c.what;
    EXPECT_NEAR(channel(c.x, c.y, 2), c.b, 8) << c.what;
  }
}

}  // namespace
