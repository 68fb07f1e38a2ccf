// The quad builder, the world transform, the cull and the device's state record, through the
// recording back end: no context, the submitted vertices and states are read back.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "platform/input.h"
#include "render/device.h"
#include "render/display.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "util/matrix.h"
#include "world/camera.h"

namespace {

// Draws quads from inputs whose results can be worked out by hand, then reads vertices, sampler
// state and texture back from g_gfx_record. Camera, sprite transform, view matrix and texture
// slots are globals, so the fixture puts them in a neutral state before each test, and a test
// changes only what it examines. The plain tests check pure arithmetic and need none of that
// state. The mode-switch tests at the end have their own fixture, which replaces the mode-setting,
// exit and message-box hooks with fakes and counts the attempts.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    g_gfx_recording = 1;
    gfx_record_clear();
    gfx_set_default_states();
    gfx_unbind_textures();
    // Scale x, scale y, offset x, offset y: this value leaves sprite positions as given.
    g_sprite_transform = {1.0f, 1.0f, 0, 0};
    g_cam_x = {1600.0f, 1600.0f};
    g_cam_y = {600.0f, 600.0f};
    g_cam_zoom = {0.0f, 0.0f};
    g_cam_depth = 1.0f;
    // World depth becomes z = (depth - camera depth) x 1000, and w = z x 0.001 + 1 + zoom. At
    // depth 1 and zoom 0 that gives w = 1, so built units equal virtual screen units.
    g_depth_scale = 1000.0f;
    g_depth_scale_inv = 0.001f;
    g_render_fraction = 1.0f;
    g_screen_shape = 1.0f;
    util_matrix_identity(g_view_matrix);
  }
  void TearDown() override {
    g_gfx_recording = 0;
    // Tests write made-up texture names into the slots. They must not reach a later test that
    // takes them for real GL textures.
    for (GfxTexture& t : g_textures) t = GfxTexture{};
  }
  // Needs at least one recorded quad, since a count of 0 would index -1. Check the count or the
  // draw's return value first where a cull is possible.
  const GfxRecordedQuad& last() const { return g_gfx_record[g_gfx_record_count - 1]; }

  // Draws an untextured white quad at scale 1 and angle 0, and passes on the result: true if the
  // quad was submitted, false if it was culled.
  bool world(float x, float y, float depth, float w, float h, float bias = 0.0f, bool no_mip = false,
             bool flat = false) {
    return gfx_draw_world_quad(x, y, depth, w, h, 1.0f, 0.0f, 255, 255, 255, 255, GFX_TEXTURE_NONE, false, false,
                               0.0f, 0.0f, 1.0f, 1.0f, no_mip, false, bias, BLEND_ALPHA, flat);
  }
};

TEST(SpriteArithmetic, ColourPacksAsArgb) {
  // Alpha is the last argument but takes the top byte: 4 << 24, 1 << 16, 2 << 8, 3.
  EXPECT_EQ(gfx_pack_colour(1, 2, 3, 4), 0x04010203u);
  EXPECT_EQ(gfx_pack_colour(255, 0, 0, 128), 0x80ff0000u);
}

TEST(SpriteArithmetic, BlendTable) {
  struct Case {
    int32_t mode;
    uint32_t src, dst;
  };
  // Modes 7 and -1 have no factors of their own and get the alpha blend of mode 0.
  const Case cases[] = {
      {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {1, GL_SRC_ALPHA, GL_ONE},  {2, GL_DST_COLOR, GL_ZERO},
      {3, GL_DST_COLOR, GL_SRC_COLOR},           {4, GL_SRC_COLOR, GL_ONE},  {7, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {-1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
  };
  for (const Case& c : cases) {
    uint32_t s = 0, d = 0;
    gfx_blend_factors(c.mode, &s, &d);
    EXPECT_EQ(s, c.src) << c.mode;
    EXPECT_EQ(d, c.dst) << c.mode;
  }
}

TEST(SpriteArithmetic, ProjectionMapsTheVirtualScreen) {
  float m[16];
  gfx_projection_matrix(m);
  // 1/400 and -1/300 map half the 800 x 600 virtual screen to 1, with y negated because virtual y
  // grows downwards.
  EXPECT_FLOAT_EQ(m[0], 0.0025f);
  EXPECT_FLOAT_EQ(m[5], -1.0f / 300.0f);
  // With these two entries clip w is the vertex's z, which is why the quad tests read z as the
  // perspective divisor.
  EXPECT_EQ(m[11], 1.0f);
  EXPECT_EQ(m[15], 0.0f);
  // Clip z against w at the near (0.001) and far (200) planes.
  for (const float w : {0.001f, 200.0f}) {
    const float z = m[10] * w + m[14];
    // The tolerance is relative because the planes lie far apart: 1e-6 at the near plane, 0.2 at
    // the far one.
    EXPECT_NEAR(std::fabs(z), w, w * 1e-3f) << w;
  }
}

TEST_F(Recording, SpriteCornersScaleAndVirtualOffset) {
  SpriteQuad q = gfx_sprite(400.0f, 300.0f, 100.0f, 50.0f);
  q.scale = 2.0f;
  gfx_draw_sprite(q);
  ASSERT_EQ(g_gfx_record_count, 1);
  // Position (400, 300) is the virtual centre and becomes the origin. Width 100 at scale 2 reaches
  // 100 to each side, height 50 reaches 50. The order is top left, top right, bottom left, bottom
  // right.
  const float expect[4][2] = {{-100, -50}, {100, -50}, {-100, 50}, {100, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(last().vertices[i].x, expect[i][0]) << i;
    EXPECT_FLOAT_EQ(last().vertices[i].y, expect[i][1]) << i;
    // A divisor of 1 keeps sprites free of perspective.
    EXPECT_EQ(last().vertices[i].z, 1.0f);
    EXPECT_EQ(last().vertices[i].diffuse, 0xffffffffu);
  }
  // The sprite transform: p x scale + offset.
  g_sprite_transform = {0.5f, 2.0f, 10, -20};
  // Zero size collapses the corners onto the transformed centre, so vertex 0 shows the position
  // alone: (-190, 280).
  gfx_draw_sprite(gfx_sprite(400.0f, 300.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(last().vertices[0].x, 400.0f * 0.5f + 10.0f - 400.0f);
  EXPECT_FLOAT_EQ(last().vertices[0].y, 300.0f * 2.0f - 20.0f - 300.0f);
}

TEST_F(Recording, TextureCoordinatesAndMirroring) {
  struct Case {
    bool mu, mv;
    float u[4], v[4];
  };
  // Mirroring u swaps left and right within each row, mirroring v swaps the top pair with the
  // bottom pair, and the two act independently.
  const Case cases[] = {
      {false, false, {0.1f, 0.9f, 0.1f, 0.9f}, {0.2f, 0.2f, 0.8f, 0.8f}},
      {true, false, {0.9f, 0.1f, 0.9f, 0.1f}, {0.2f, 0.2f, 0.8f, 0.8f}},
      {false, true, {0.1f, 0.9f, 0.1f, 0.9f}, {0.8f, 0.8f, 0.2f, 0.2f}},
      {true, true, {0.9f, 0.1f, 0.9f, 0.1f}, {0.8f, 0.8f, 0.2f, 0.2f}},
  };
  for (const Case& c : cases) {
    SpriteQuad q = gfx_sprite(100, 100, 10, 10);
    q.u_left = 0.1f;
    q.v_top = 0.2f;
    q.u_right = 0.9f;
    q.v_bottom = 0.8f;
    q.mirror_u = c.mu;
    q.mirror_v = c.mv;
    gfx_draw_sprite(q);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(last().vertices[i].u, c.u[i]) << c.mu << c.mv << " vertex " << i;
      EXPECT_EQ(last().vertices[i].v, c.v[i]) << c.mu << c.mv << " vertex " << i;
    }
  }
}

TEST_F(Recording, AngleTurnsClockwiseAndWrapsOnce) {
  SpriteQuad q = gfx_sprite(400, 300, 100, 50);
  q.angle = 1.5707964f;
  gfx_draw_sprite(q);
  // The top-left corner (-50, -25) turns to the top right: (25, -50).
  EXPECT_NEAR(last().vertices[0].x, 25.0f, 1e-4f);
  EXPECT_NEAR(last().vertices[0].y, -50.0f, 1e-4f);

  // Just over a full turn (6.2831855), so it must draw the same as 0.7168.
  q.angle = 7.0f;
  gfx_draw_sprite(q);
  // A copy, because last() refers to the newer quad after the next draw.
  const GfxRecordedQuad a = last();
  q.angle = 7.0f - 6.2831855f;
  gfx_draw_sprite(q);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a.vertices[i].x, last().vertices[i].x, 1e-4f);
    EXPECT_NEAR(a.vertices[i].y, last().vertices[i].y, 1e-4f);
  }
  q.angle = -1.5707964f;  // below 0: plus 2 pi
  gfx_draw_sprite(q);
  // A quarter turn the other way takes the top-left corner (-50, -25) to the bottom left, (-25,
  // 50).
  EXPECT_NEAR(last().vertices[0].x, -25.0f, 1e-3f);
  EXPECT_NEAR(last().vertices[0].y, 50.0f, 1e-3f);
}

TEST_F(Recording, MipBiasClampAndFilters) {
  struct Case {
    float plus_one, bias;
  };
  // One is subtracted first, then the result is clamped to -1 .. 4.5: 10 gives 9 and ends at 4.5,
  // -3 gives -4 and ends at -1.
  for (const Case c : {Case{0.0f, -1.0f}, Case{1.0f, 0.0f}, Case{10.0f, 4.5f}, Case{-3.0f, -1.0f}}) {
    SpriteQuad q = gfx_sprite(0, 0, 1, 1);
    q.mip_bias_plus_one = c.plus_one;
    gfx_draw_sprite(q);
    EXPECT_EQ(last().state.sampler.lod_bias, c.bias) << c.plus_one;
  }
  // World quads take the bias itself.
  world(1600, 600, 1, 10, 10, 5.0f);
  EXPECT_EQ(last().state.sampler.lod_bias, 4.5f);
  world(1600, 600, 1, 10, 10, -3.0f);
  EXPECT_EQ(last().state.sampler.lod_bias, -1.0f);
  world(1600, 600, 1, 10, 10, 2.0f);
  EXPECT_EQ(last().state.sampler.lod_bias, 2.0f);

  SpriteQuad q = gfx_sprite(0, 0, 1, 1);
  q.wrap = 1;
  q.no_mip = 1;
  gfx_draw_sprite(q);
  EXPECT_EQ(last().state.sampler.wrap, 1);
  // GL_LINEAR reads level 0 alone, so the lower levels play no part while no_mip is set.
  EXPECT_EQ(gfx_min_filter_gl(&last().state.sampler), static_cast<uint32_t>(GL_LINEAR));
  q.no_mip = 0;
  gfx_draw_sprite(q);
  EXPECT_EQ(gfx_min_filter_gl(&last().state.sampler), static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR));
  q.blend = 7;
  gfx_draw_sprite(q);
  uint32_t s = 0, d = 0;
  // Goes through the factor table, so the check holds however the state record stores an unknown
  // mode.
  gfx_blend_factors(last().state.blend, &s, &d);
  EXPECT_EQ(d, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST_F(Recording, PointMagnificationLastsThroughNoMipQuads) {
  // A width of exactly 8192 selects point magnification. The setting is sticky: quads with no_mip
  // leave it alone, and the next mipped quad chooses again, so a no-mip quad's filter depends on
  // what was drawn before it.
  world(1600, 600, 1, 8192, 100);
  EXPECT_EQ(gfx_mag_filter_gl(&last().state.sampler), static_cast<uint32_t>(GL_NEAREST));
  SpriteQuad q = gfx_sprite(400, 300, 10, 10);
  q.no_mip = 1;
  gfx_draw_sprite(q);
  world(1600, 600, 1, 100, 100, 0.0f, true);
  EXPECT_EQ(gfx_mag_filter_gl(&last().state.sampler), static_cast<uint32_t>(GL_NEAREST));
  q.no_mip = 0;
  gfx_draw_sprite(q);
  EXPECT_EQ(gfx_mag_filter_gl(&last().state.sampler), static_cast<uint32_t>(GL_LINEAR));
  // 8191 is not the sky's width.
  world(1600, 600, 1, 8191, 100);
  EXPECT_EQ(gfx_mag_filter_gl(&last().state.sampler), static_cast<uint32_t>(GL_LINEAR));
}

TEST_F(Recording, WorldQuadAtTheCameraIsCentred) {
  ASSERT_TRUE(world(1600, 600, 1, 100, 50));
  const float ex[4] = {-50, 50, -50, 50}, ey[4] = {-25, -25, 25, 25};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(last().vertices[i].x, ex[i]);
    EXPECT_FLOAT_EQ(last().vertices[i].y, ey[i]);
    EXPECT_FLOAT_EQ(last().vertices[i].z, 1.0f) << "w";
  }
  // Zoom 1 doubles w: the quad shows at half its size.
  g_cam_zoom = {1.0f, 1.0f};
  world(1600, 600, 1, 100, 50);
  // w is 0 + 1 + zoom 1 = 2. The built x stays at -50 and only the divide halves it.
  EXPECT_FLOAT_EQ(last().vertices[0].z, 2.0f);
  EXPECT_FLOAT_EQ(last().vertices[0].x / last().vertices[0].z, -25.0f);
  // A deeper quad: w grows by (depth - 1) x 1000 / 1000.
  g_cam_zoom = {0.0f, 0.0f};
  world(1600, 600, 1.5f, 100, 50);
  EXPECT_FLOAT_EQ(last().vertices[0].z, 1.5f);
  // The screen shape narrows x and stretches y.
  g_screen_shape = 1.1547005f;
  world(1600, 600, 1, 100, 50);
  EXPECT_FLOAT_EQ(last().vertices[1].x, 50.0f / 1.1547005f);
  EXPECT_FLOAT_EQ(last().vertices[2].y, 25.0f * 1.1547005f);
}

TEST_F(Recording, WorldQuadCulling) {
  // Wholly left of the screen: nothing submitted.
  EXPECT_FALSE(world(1600 - 400 - 60, 600, 1, 100, 50));
  // The centre lands at x = -460, so the right edge is at -410, beyond the screen edge at -400.
  EXPECT_EQ(g_gfx_record_count, 0);
  // Straddling the left edge: drawn.
  EXPECT_TRUE(world(1600 - 400, 600, 1, 100, 50));
  // Wholly below: not drawn.
  EXPECT_FALSE(world(1600, 600 + 300 + 30, 1, 100, 50));
  // Only the straddling quad, x -450 to -350, was added. The one below spans y 305 to 355, past
  // the edge at 300.
  EXPECT_EQ(g_gfx_record_count, 1);
  // A corner behind the eye (w <= 0) is always submitted, however far off it lies.
  // (Laid flat at depth 0: w runs from -0.05 to 0.05 across the quad.)
  EXPECT_TRUE(gfx_draw_world_quad(-5000, 600, 0.0f, 100, 100, 1, 0.0f, 255, 255, 255, 255, 0, false, false, 0, 0, 1, 1,
                                  false, false, 0, 0, true));
  // Dividing by a w of 0 or less gives no usable screen position, so the edge tests cannot decide
  // such a quad.
  EXPECT_LT(last().vertices[0].z, 0.0f);
  EXPECT_GT(last().vertices[2].z, 0.0f);
  // All four behind: still submitted; the clipper draws nothing of it.
  EXPECT_TRUE(world(-5000, 600, -10.0f, 100, 50));
  // Depth -10 gives z = -11000 and so w = -11 + 1 = -10 at each corner.
  EXPECT_LT(last().vertices[0].z, 0.0f);
  EXPECT_EQ(g_gfx_record_count, 3);
}

TEST_F(Recording, LyingFlatPutsBuiltYIntoDepth) {
  world(1600, 620, 1.2f, 100, 40, 0.0f, false, true);
  // Built around (0, 200): y -20 .. 20 about 200 becomes z; every vertex keeps the y offset 20.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(last().vertices[i].y, 20.0f);
  EXPECT_FLOAT_EQ(last().vertices[0].z, 0.0f + 0.001f * 180.0f + 1.0f);
  EXPECT_FLOAT_EQ(last().vertices[2].z, 0.0f + 0.001f * 220.0f + 1.0f);
}

TEST_F(Recording, UnprojectInvertsTheProjection) {
  // A turned view makes the inverse rotation count; the identity would hide a mistake in it.
  util_matrix_yaw_pitch_roll(g_view_matrix, 0.3f, -0.2f, 0.0f);
  g_cam_zoom = {0.4f, 0.4f};
  g_screen_shape = 1.1547005f;
  GfxVec3 corners[4], screen[4];
  // With zero size all four corners are the point itself, relative to the camera: 1700 - 1600, 550
  // - 600 and (1.3 - 1) x 1000.
  ASSERT_TRUE(gfx_project_quad(1700.0f, 550.0f, 1.3f, 0.0f, 0.0f, 1.0f, 0.0f, false, corners, screen));
  EXPECT_FLOAT_EQ(corners[0].x, 100.0f);
  EXPECT_FLOAT_EQ(corners[0].y, -50.0f);
  EXPECT_NEAR(corners[0].z, 300.0f, 1e-3f);
  GfxVec3 back = {};
  // The projection returns w in z, while the unprojection takes its depth in world units, hence
  // the factor 1000.
  ASSERT_TRUE(gfx_unproject(screen[0].x, screen[0].y, screen[0].z * 1000.0f, &back));
  EXPECT_NEAR(back.x, 100.0f, 1e-3f);
  EXPECT_NEAR(back.y, -50.0f, 1e-3f);
  EXPECT_NEAR(back.z, 300.0f, 1e-2f);

  // A depth of zero or less is refused, as no point in front of the eye matches it.
  EXPECT_FALSE(gfx_unproject(400, 300, 0.0f, &back));
  EXPECT_FALSE(gfx_unproject(400, 300, -5.0f, &back));
}

TEST_F(Recording, ProjectQuadMatchesTheDrawnQuad) {
  util_matrix_yaw_pitch_roll(g_view_matrix, 0.1f, 0.05f, 0.0f);
  GfxVec3 corners[4], screen[4];
  // View, scale and angle are all non-neutral, so a term handled differently by the two paths
  // would show.
  gfx_project_quad(1650, 580, 1.1f, 80, 40, 1.5f, 0.3f, false, corners, screen);
  gfx_draw_world_quad(1650, 580, 1.1f, 80, 40, 1.5f, 0.3f, 255, 255, 255, 255, 0, false, false, 0, 0, 1, 1, false,
                      false, 0, 0, false);
  for (int i = 0; i < 4; ++i) {
    const QuadVertex& v = last().vertices[i];
    // Recorded vertices are undivided and centred on the origin. Dividing by w and adding (400,
    // 300) gives the virtual position that the projection reports.
    EXPECT_NEAR(screen[i].x, v.x / v.z + 400.0f, 1e-3f);
    EXPECT_NEAR(screen[i].y, v.y / v.z + 300.0f, 1e-3f);
  }
  // Without a screen output only the corners are filled.
  EXPECT_TRUE(gfx_project_quad(1650, 580, 1.1f, 80, 40, 1.5f, 0.3f, false, corners, nullptr));
}

TEST_F(Recording, SlotBindingChecksTheRange) {
  g_textures[3].name = 77;
  g_textures[999].name = 78;
  struct Case {
    int32_t slot;
    uint32_t bound;
  };
  // 999 is the last slot and 1000 the first index past it. Slot 4 is in range but empty, and also
  // gives 0.
  for (const Case c : {Case{3, 77}, Case{999, 78}, Case{4, 0}, Case{1000, 0}, Case{-5, 0}, Case{1 << 30, 0}}) {
    // Binding something else first shows that a bad or empty slot unbinds, rather than leaving the
    // old texture.
    gfx_bind_texture(55);
    gfx_bind_texture_slot(c.slot);
    EXPECT_EQ(gfx_bound_texture(), c.bound) << c.slot;
  }
  // A lit sprite draws with the slot bound, then leaves none bound.
  gfx_draw_lit_sprite(3, gfx_sprite(10, 10, 4, 4));
  EXPECT_EQ(last().texture, 77u);
  EXPECT_EQ(gfx_bound_texture(), GFX_TEXTURE_NONE);
  // A sprite with no texture keeps whatever is bound.
  SpriteQuad q = gfx_sprite(10, 10, 4, 4);
  q.texture = 91;
  gfx_draw_sprite(q);
  q.texture = GFX_TEXTURE_NONE;
  gfx_draw_sprite(q);
  EXPECT_EQ(last().texture, 91u);
  EXPECT_TRUE(gfx_draw_world_sprite(1600, 600, 1, 10, 10, 1, 0, 255, 255, 255, 255, 999, false, false, 0, 0, 1, 1,
                                    false, false, 0, 0, false));
  // The world sprite takes a slot number where the world quad takes a texture name: slot 999 holds
  // 78.
  EXPECT_EQ(last().texture, 78u);
  EXPECT_EQ(gfx_bound_texture(), GFX_TEXTURE_NONE);
}

TEST_F(Recording, ViewportScalesVirtualUnitsToTheTarget) {
  g_display_settings.width = 1024;
  g_display_settings.height = 768;
  gfx_set_viewport(0, 0, 400, 300);
  // 1024 / 800 = 1.28, so 400 virtual units become 512 pixels; in the same way 300 become 384.
  EXPECT_EQ(g_viewport.width, 512);
  EXPECT_EQ(g_viewport.height, 384);
  gfx_reset_view();
  EXPECT_EQ(g_viewport.width, 1024);
  EXPECT_EQ(g_viewport.height, 768);
  // The Recording fixture does not reset the display settings, so the test restores them itself.
  g_display_settings = display_default_settings();
}

TEST(Screenshot, TgaHeader) {
  uint8_t h[18];
  gfx_tga_header(h, 800, 600);
  // Type 2 is uncompressed true colour. Sizes are little-endian, 800 = 0x0320 and 600 = 0x0258,
  // followed by 0x18 = 24 bits per pixel.
  const uint8_t expect[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 3, 0x58, 2, 0x18, 0};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(h[i], expect[i]) << i;
}

// ---------------------------------------------------------------- the window-mode switch

int g_mode_calls = 0;
int g_mode_failures = 0;  // calls that fail before one succeeds
int g_exit_code = -1;
std::string g_box;

// Counts the call before comparing: with 4 failures set, calls 1 to 4 fail and the fifth succeeds.
bool fake_set_mode(bool, const DisplaySettings*) { return ++g_mode_calls > g_mode_failures; }
// Returns to its caller, unlike a real exit, so the code after the exit call still runs here.
void fake_exit(int code) { g_exit_code = code; }
void fake_box(const char* caption, const char* text) { g_box = std::string(caption) + ": " + text; }

// Starts each test windowed with an uncaptured mouse. An exit code of -1 means that the exit hook
// was never called. SetUp leaves g_mode_failures alone, so each test sets it before switching.
class ModeSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    g_mode_calls = 0;
    g_exit_code = -1;
    g_box.clear();
    g_display_set_mode = fake_set_mode;
    g_display_exit = fake_exit;
    g_display_message_box = fake_box;
    g_display_settings = display_default_settings();
    g_display_settings.fullscreen = 0;
    g_fullscreen = 0;
    g_mouse_captured = 0;
  }
  void TearDown() override { g_display_settings = display_default_settings(); }
};

TEST_F(ModeSwitch, SuccessCapturesTheMouse) {
  g_mode_failures = 0;
  gfx_switch_window_mode();
  EXPECT_EQ(g_mode_calls, 1);
  EXPECT_EQ(g_fullscreen, 1);
  EXPECT_EQ(g_display_settings.fullscreen, 1);
  EXPECT_EQ(g_device_lost, 0);
  EXPECT_EQ(g_mouse_captured, 1);
  EXPECT_EQ(g_exit_code, -1);
}

TEST_F(ModeSwitch, FourFailuresReturnToTheOldMode) {
  g_mode_failures = 4;
  gfx_switch_window_mode();
  // Four attempts at the new mode fail, then the fifth, the first back in the old mode, succeeds.
  EXPECT_EQ(g_mode_calls, 5);
  EXPECT_EQ(g_fullscreen, 0);
  EXPECT_EQ(g_display_settings.fullscreen, 0);
  EXPECT_EQ(g_device_lost, 0);
  EXPECT_EQ(g_exit_code, -1);
}

TEST_F(ModeSwitch, EightFailuresAreFatal) {
  // More than the switch ever tries, so both rounds of four fail.
  g_mode_failures = 100;
  gfx_switch_window_mode();
  EXPECT_EQ(g_mode_calls, 8);
  EXPECT_EQ(g_box, "error: couldn't create the d3d device. Try choosing different video options");
  EXPECT_EQ(g_exit_code, 1);
}

TEST_F(ModeSwitch, PresentServicesTheToggleAndClearsIt) {
  g_mode_failures = 0;
  g_window_active = 1;
  g_fullscreen_toggle = 1;
  gfx_present();
  EXPECT_EQ(g_fullscreen_toggle, 0);
  EXPECT_EQ(g_fullscreen, 1);
  // An inactive window presents nothing and switches nothing.
  g_window_active = 0;
  g_fullscreen_toggle = 1;
  gfx_present();
  // The request stays pending while the window is inactive; the call count still at 1 confirms
  // that no switch was tried.
  EXPECT_EQ(g_fullscreen_toggle, 1);
  EXPECT_EQ(g_mode_calls, 1);
  // SetUp does not clear the toggle, so a pending one would carry over into a later present.
  g_fullscreen_toggle = 0;
}

}  // namespace
