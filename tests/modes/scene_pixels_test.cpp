// The scene drawn through the real OpenGL device (SDL's off-screen driver): after the scenario's
// fighter has stood for a while, its body shows at the place the projection gives for it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "modes/game.h"
#include "modes/game_draw.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "scenario.h"
#include "sim/fighter.h"
#include "world/geometry.h"

namespace {

class ScenePixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);  // keeps the driver's own allocations reachable
  }
  void TearDown() override {
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
    scenario_build();
  }
  // Brightest of the pixels within r of (x, y), counted from the top-left of the 800 x 600 target.
  int brightest(const std::vector<uint8_t>& bgr, int x, int y, int r) const {
    int best = 0;
    for (int yy = y - r; yy <= y + r; ++yy) {
      for (int xx = x - r; xx <= x + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= 800 || yy >= 600) continue;
        const size_t i = (static_cast<size_t>(599 - yy) * 800 + xx) * 3;
        const int v = bgr[i] + bgr[i + 1] + bgr[i + 2];
        if (v > best) best = v;
      }
    }
    return best;
  }
};

}  // namespace

TEST_F(ScenePixels, TheFighterShowsWhereItIsProjected) {
  ASSERT_TRUE(window_open_game("scene test", 0, 800, 600, 0, false));
  ASSERT_TRUE(gfx_device_create(800, 600, 0));
  gfx_init_renderer();
  scenario_build();
  for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);

  g_render_fraction = 1.0f;
  gfx_begin_frame();
  gfx_reset_view();
  game_draw_scene();
  std::vector<uint8_t> bgr(800 * 600 * 3);
  ASSERT_TRUE(gfx_device_read_target_bgr(bgr.data(), static_cast<int32_t>(bgr.size())));

  const Fighter& f = g_fighters[0];
  const BodyParticle& chest = f.particles[POINT_CHEST];
  float sx = 0.0f;
  float sy = 0.0f;
  ASSERT_GT(world_project(chest.x, chest.y, f.depth, &sx, &sy), 0.0f);
  ASSERT_GT(sx, 20.0f);
  ASSERT_LT(sx, 780.0f);
  ASSERT_GT(sy, 20.0f);
  ASSERT_LT(sy, 580.0f);
  const int body = brightest(bgr, static_cast<int>(sx), static_cast<int>(sy), 6);
  // Far above the fighter, level with nothing it owns.
  const int empty = brightest(bgr, static_cast<int>(sx), static_cast<int>(sy) - 200 > 10 ? static_cast<int>(sy) - 200 : 10, 6);
  EXPECT_GT(body, empty + 60) << "chest at (" << sx << ", " << sy << ")";
}
