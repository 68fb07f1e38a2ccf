// The scene drawn through the real OpenGL device (SDL's off-screen driver): after the scenario's
// fighter has stood for a while, its body shows at the place the projection gives for it; a
// thrown strike draws as its glow.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "modes/game_draw.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/entity_draw.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "scenario.h"
#include "sim/character.h"
#include "sim/fighter.h"
#include "world/entity_types.h"
#include "world/game.h"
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

// A thrown strike is a glow: its quad is sprite set 32's picture, whole, added to what lies
// beneath; nothing it brings draws a skin sheet whole (a 256 x 256 square of sprite set 0).
TEST_F(ScenePixels, AStrikeDrawsItsGlowAdded) {
  ASSERT_TRUE(window_open_game("scene test", 0, 800, 600, 0, false));
  ASSERT_TRUE(gfx_device_create(800, 600, 0));
  gfx_init_renderer();
  scenario_build();
  const uint8_t bgra[] = {0, 255, 0, 255};
  const uint32_t glow = gfx_create_texture(1, 1, 1, true);
  gfx_upload_texture_level(glow, 0, 1, 1, bgra);
  const uint32_t sheet = gfx_create_texture(1, 1, 1, true);
  gfx_upload_texture_level(sheet, 0, 1, 1, bgra);
  const int32_t glow_slot = g_sprite_sets[32][0];
  const int32_t sheet_slot = g_sprite_sets[0][0];
  g_textures[glow_slot] = GfxTexture{glow, 1, 1, 1, 1, PIXELS_BGRA8, {}};
  g_textures[sheet_slot] = GfxTexture{sheet, 1, 1, 1, 1, PIXELS_BGRA8, {}};

  // As the fighter control throws it: the striker, the wrist, the aim, the speed, the strength.
  const BodyParticle& wrist = g_fighters[0].particles[POINT_LEFT_WRIST];
  const int32_t strike = ent_spawn(ENT_CHI_STRIKE, wrist.x, wrist.y, 0.9f, ent_word_i(0), ent_word_i(POINT_LEFT_WRIST),
                                   ent_word_f(0.5f), ent_word_f(20.0f), ent_word_f(150.0f), 0, 0, ent_word_f(1.3f), -1);
  ASSERT_GE(strike, 0);
  ent_update(g_entities[strike]);  // its first step leaves a trail behind it
  ASSERT_EQ(g_entities[strike].type, ENT_CHI_STRIKE);

  g_render_fraction = 1.0f;
  gfx_begin_frame();
  gfx_reset_view();
  gfx_record_clear();
  g_gfx_recording = 1;
  ent_draw_all();
  g_gfx_recording = 0;
  ASSERT_LE(g_gfx_record_count, GFX_RECORD_MAX);
  int32_t glows = 0;
  for (int32_t i = 0; i < g_gfx_record_count; ++i) {
    const GfxRecordedQuad& q = g_gfx_record[i];
    float u0 = 1.0f, v0 = 1.0f, u1 = 0.0f, v1 = 0.0f;
    for (const QuadVertex& v : q.vertices) {
      u0 = std::min(u0, v.u);
      v0 = std::min(v0, v.v);
      u1 = std::max(u1, v.u);
      v1 = std::max(v1, v.v);
    }
    const bool whole = u0 == 0.0f && v0 == 0.0f && u1 == 1.0f && v1 == 1.0f;
    if (q.texture == glow) {
      glows += 1;
      EXPECT_EQ(q.state.blend, BLEND_ADD);
      EXPECT_TRUE(whole) << "set 32's rectangle: (" << u0 << ", " << v0 << ") - (" << u1 << ", " << v1 << ")";
    }
    EXPECT_FALSE(q.texture == sheet && whole) << "quad " << i << " draws the whole skin sheet";
  }
  EXPECT_EQ(glows, 2);  // the strike and the trail it left, which copies its look and blend
}
