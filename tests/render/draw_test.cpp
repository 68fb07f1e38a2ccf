// Drawing through the real OpenGL device (SDL's off-screen video driver, llvmpipe): pixels of
// the target read back after sprites, blend modes, textures and screenshots.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/display.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "util/util.h"
#include "world/camera.h"

namespace {

// Draws small scenes on a real OpenGL device and compares the pixels read back with colours worked
// out by hand. A test calls open() first, which makes the window and device and starts a frame; it
// then queues sprites, calls read() to copy the target into frame_, and looks up pixels with at().
// Sprites are placed in virtual units of 800 x 600, while at() takes target pixels, so the two
// agree only on an 800 x 600 target. The batching tests count the device's draws as well, and the
// screenshot tests inspect the files written to a temporary folder. Texture slots, camera, display
// settings and game state are globals, so what a test changes there can reach the next one unless
// it is put back.
struct Rgb {
  int r, g, b;
};

// A fresh fixture object serves each test, but the window, device and texture slots behind it are
// process-wide. TearDown therefore has to undo what open() and the test built.
class Drawing : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The driver variable has to be set before SDL's
  // video subsystem starts, because SDL picks its driver then.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Keep the GL library loaded past the window: the driver's own allocations then stay
    // reachable instead of showing as leaks of an unloaded module.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);
  }

  // Brings up the window, device and renderer in that order, then starts a frame, so a test can
  // draw straight after the call. The function must return void because the ASSERT macros use a
  // plain return.
  void open(int32_t w, int32_t h, int32_t samples = 0) {
    ASSERT_TRUE(window_open_game("draw test", 0, w, h, 0, false));
    ASSERT_TRUE(gfx_device_create(w, h, samples));
    gfx_init_renderer();
    gfx_begin_frame();
    gfx_reset_view();
    // read() sizes its buffer from these and at() flips rows with them, so they must match the
    // target that was just created.
    w_ = w;
    h_ = h;
  }
  void TearDown() override {
    // The slots outlive the device. Emptying them keeps a later test from finding a texture name
    // that belonged to this one's context.
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
    if (!root_.empty()) std::system(("rm -rf '" + root_ + "'").c_str());
  }
  // A user folder of the test's own for screenshots.
  void mount_user_folder() {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/velmora-draw-XXXXXX";
    root_ = mkdtemp(tmpl);
    ContentError err = {};
    ASSERT_TRUE(content_startup(&err));
    // The same folder is given for both roots, so whatever is looked up or written stays inside
    // the folder TearDown deletes.
    ASSERT_TRUE(content_mount(root_.c_str(), root_.c_str(), &err)) << err.description;
  }
  // Copies the current target into frame_, replacing the earlier picture. A test that compares two
  // pictures must copy frame_ before the second call.
  void read() {
    // Three bytes a pixel without row padding: 800 x 600 needs 1,440,000. The cast makes the whole
    // product size_t.
    frame_.assign(static_cast<size_t>(w_) * h_ * 3, 0);
    ASSERT_TRUE(gfx_device_read_target_bgr(frame_.data(), static_cast<int32_t>(frame_.size())));
  }
  // (x, y) counted from the top-left, as on screen.
  Rgb at(int32_t x, int32_t y) const {
    // Rows are stored bottom first, so y is flipped. At 800 x 600, at(0, 0) is in row 599 and
    // starts at byte (599 x 800 + 0) x 3 = 1,437,600.
    const size_t i = (static_cast<size_t>(h_ - 1 - y) * w_ + x) * 3;
    // The bytes lie in the order B, G, R; they are swapped here so that tests can write red first.
    return {frame_[i + 2], frame_[i + 1], frame_[i]};
  }
  // Covers the whole virtual screen: a quad of 800 x 600 centred on (400, 300). It goes through
  // the normal sprite path, so the current viewport limits it.
  void fill(int r, int g, int b) {
    SpriteQuad q = gfx_sprite(400, 300, 800, 600);
    q.red = r;
    q.green = g;
    q.blue = b;
    gfx_draw_sprite(q);
  }
  // A texture from B, G, R, A rows, top row first.
  uint32_t texture(int32_t w, int32_t h, const std::vector<uint8_t>& bgra, bool alpha = true) {
    const uint32_t t = gfx_create_texture(w, h, 1, alpha);
    gfx_upload_texture_level(t, 0, w, h, bgra.data());
    return t;
  }
  // Top row red, green; bottom row blue, white. Four different colours make every mirror or
  // quarter turn recognisable from the corners.
  uint32_t quadrants() {
    return texture(2, 2, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255});
  }
  uint32_t red() { return texture(1, 1, {0, 0, 255, 255}); }

  int32_t w_ = 0, h_ = 0;
  // B, G, R bytes, bottom row first, as of the last read().
  std::vector<uint8_t> frame_;
  // Empty until mount_user_folder() runs; TearDown takes empty to mean there is no folder to
  // delete.
  std::string root_;
};

// A macro and not a function, so a failure is reported at the line of the test. The pixel is
// evaluated once, and the do-while makes the three checks one statement.
#define EXPECT_RGB(got, er, eg, eb, tol)            \
  do {                                              \
    const Rgb g_ = (got);                           \
    EXPECT_NEAR(g_.r, er, tol) << "red";            \
    EXPECT_NEAR(g_.g, eg, tol) << "green";          \
    EXPECT_NEAR(g_.b, eb, tol) << "blue";           \
  } while (0)

TEST_F(Drawing, MakingTheContextKeepsTheFloatingPointMode) {
  // The control bits only (rounding, flush to zero, denormals are zero, masks); the low six
  // bits are sticky exception flags that any arithmetic may raise.
  const unsigned int before = _mm_getcsr() & ~0x3Fu;
  open(800, 600);
  gfx_draw_sprite(gfx_sprite(400, 300, 10, 10));
  // Reading back inside the measured span makes the driver really render, so a mode changed while
  // drawing would show as well as one changed while making the context.
  read();
  EXPECT_EQ(_mm_getcsr() & ~0x3Fu, before);
}

// Positions are centres: a 2 x 2 sprite at (1, 1) covers pixels 0 and 1 each way, and one at (799,
// 599) covers 798 to 799 and 598 to 599. Zero tolerance catches an offset of half a pixel.
TEST_F(Drawing, SpritesLandOnTheirVirtualPixels) {
  open(800, 600);
  gfx_draw_sprite(gfx_sprite(1, 1, 2, 2));
  gfx_draw_sprite(gfx_sprite(799, 599, 2, 2));
  read();
  EXPECT_RGB(at(0, 0), 255, 255, 255, 0);
  EXPECT_RGB(at(1, 1), 255, 255, 255, 0);
  EXPECT_RGB(at(3, 3), 0, 0, 0, 0);
  EXPECT_RGB(at(799, 599), 255, 255, 255, 0);
  EXPECT_RGB(at(798, 598), 255, 255, 255, 0);
  EXPECT_RGB(at(796, 596), 0, 0, 0, 0);
}

TEST_F(Drawing, TheVirtualScreenScalesToTheTargetAndTheViewport) {
  open(1024, 768);
  // The scale is 1024 / 800 = 1.28. The sprite spans 200 to 600 by 150 to 450 in virtual units, so
  // 256 to 768 by 192 to 576 in pixels; (260, 196) is just inside and (250, 190) just outside.
  gfx_draw_sprite(gfx_sprite(400, 300, 400, 300));  // the middle quarter
  read();
  EXPECT_RGB(at(512, 384), 255, 255, 255, 0);
  EXPECT_RGB(at(260, 196), 255, 255, 255, 0);
  EXPECT_RGB(at(250, 190), 0, 0, 0, 0);

  gfx_begin_frame();
  // The viewport is given in virtual units and kept in pixels: 400 x 1.28 = 512 and 300 x 1.28 =
  // 384. The points checked below lie just inside that corner, to its right and below it.
  gfx_set_viewport(0, 0, 400, 300);
  EXPECT_EQ(g_viewport.width, 512);
  EXPECT_EQ(g_viewport.height, 384);
  fill(255, 255, 255);
  read();
  EXPECT_RGB(at(505, 378), 255, 255, 255, 0);
  EXPECT_RGB(at(520, 100), 0, 0, 0, 0);
  EXPECT_RGB(at(100, 390), 0, 0, 0, 0);
}

TEST_F(Drawing, BlendModes) {
  open(800, 600);
  struct Case {
    int32_t mode;
    int r, g, b;
  };
  // Source (100, 150, 250) at alpha 128 over (200, 100, 50). Mode 0 mixes by alpha: red is about
  // 100 x 0.5 + 200 x 0.5 = 150. Mode 1 adds the source times alpha: 200 + 50 = 250. Mode 2
  // multiplies: 200 x 100 / 255 = 78, and mode 3 gives twice that. Mode 4 adds the squared source:
  // 200 + 100 x 100 / 255 = 239, with blue capped at 255. Mode 7 gives the same as mode 0.
  const Case cases[] = {{0, 150, 125, 150}, {1, 250, 175, 175}, {2, 78, 59, 49},
                        {3, 157, 118, 98},  {4, 239, 188, 255}, {7, 150, 125, 150}};
  for (const Case& c : cases) {
    gfx_begin_frame();
    // Each mode needs the same known background, since the result depends on what is already in
    // the target.
    fill(200, 100, 50);
    SpriteQuad q = gfx_sprite(400, 300, 100, 100);
    q.red = 100;
    q.green = 150;
    q.blue = 250;
    q.alpha = 128;
    q.blend = c.mode;
    gfx_draw_sprite(q);
    read();
    SCOPED_TRACE(c.mode);
    EXPECT_RGB(at(400, 300), c.r, c.g, c.b, 2);
  }
}

TEST_F(Drawing, EmptyAndOutOfRangeSlotsDrawWhite) {
  open(800, 600);
  const uint32_t r = red();
  // One empty slot, one above the table and one below it. White times the quad's colour gives (10,
  // 200, 30); were the red texture still in use, green and blue would come out as 0.
  for (const int32_t slot : {7, 1000, -5}) {
    SpriteQuad q = gfx_sprite(400, 300, 50, 50);
    q.texture = r;
    gfx_draw_sprite(q);  // leaves the red texture bound
    q = gfx_sprite(400, 300, 50, 50);
    q.red = 10;
    q.green = 200;
    q.blue = 30;
    gfx_draw_lit_sprite(slot, q);
    read();
    SCOPED_TRACE(slot);
    EXPECT_RGB(at(400, 300), 10, 200, 30, 0);
  }
  // A filled slot draws its texture.
  g_textures[7].name = r;
  gfx_draw_lit_sprite(7, gfx_sprite(400, 300, 50, 50));
  read();
  EXPECT_RGB(at(400, 300), 255, 0, 0, 0);
}

TEST_F(Drawing, NoTextureKeepsTheLastBoundOne) {
  open(800, 600);
  const uint32_t r = red();
  SpriteQuad q = gfx_sprite(200, 300, 50, 50);
  q.texture = r;
  gfx_draw_sprite(q);
  // No texture is set on this quad, so it samples the red one bound before it: (255, 0, 0) times
  // (128, 255, 255) is (128, 0, 0).
  q = gfx_sprite(600, 300, 50, 50);
  q.red = 128;
  q.green = 255;
  q.blue = 255;
  gfx_draw_sprite(q);
  read();
  EXPECT_RGB(at(600, 300), 128, 0, 0, 1);

  // Deleting the bound texture leaves the white one, never GL's black name 0.
  gfx_delete_texture(r);
  gfx_draw_sprite(gfx_sprite(400, 100, 20, 20));
  read();
  EXPECT_RGB(at(400, 100), 255, 255, 255, 0);
}

TEST_F(Drawing, TextureQuadrantsMirrorsRectanglesAndAngles) {
  open(800, 600);
  const uint32_t t = quadrants();
  // The last four fields are the colours expected in the corners of the screen picture, after
  // mirroring and turning.
  struct Case {
    const char* name;
    bool mu, mv;
    float angle;
    Rgb tl, tr, bl, br;
  };
  const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255};
  // A quarter turn goes clockwise on screen: red moves from top left to top right, and blue comes
  // up to the top left.
  const Case cases[] = {
      {"plain", false, false, 0.0f, R, G, B, W},
      {"mirror u", true, false, 0.0f, G, R, W, B},
      {"mirror v", false, true, 0.0f, B, W, R, G},
      {"quarter turn", false, false, 1.5707964f, B, R, W, G},
      {"7 radians", false, false, 7.0f, R, G, B, W},
  };
  for (const Case& c : cases) {
    gfx_begin_frame();
    SpriteQuad q = gfx_sprite(400, 300, 400, 400);
    q.texture = t;
    q.mirror_u = c.mu;
    q.mirror_v = c.mv;
    q.angle = c.angle;
    gfx_draw_sprite(q);
    read();
    SCOPED_TRACE(c.name);
    if (c.angle == 7.0f) {
      // Turned by 7 - 2 pi (0.717 rad): compare with that angle drawn directly.
      const std::vector<uint8_t> seven = frame_;
      // Both pictures come from the same code path with angles that differ by a full turn, and
      // they must match byte for byte. The corner colours in this row are not compared.
      gfx_begin_frame();
      q.angle = 7.0f - 6.2831855f;
      gfx_draw_sprite(q);
      read();
      EXPECT_EQ(seven, frame_);
      continue;
    }
    // The quad spans 200 to 600 by 100 to 500, so these points lie at the centres of its quarters.
    // Those are texel centres, where linear filtering takes nothing from the neighbours.
    EXPECT_RGB(at(300, 200), c.tl.r, c.tl.g, c.tl.b, 3);
    EXPECT_RGB(at(500, 200), c.tr.r, c.tr.g, c.tr.b, 3);
    EXPECT_RGB(at(300, 400), c.bl.r, c.bl.g, c.bl.b, 3);
    EXPECT_RGB(at(500, 400), c.br.r, c.br.g, c.br.b, 3);
  }
  // The rectangle (0, 0, 0.5, 0.5) is the red texel alone.
  gfx_begin_frame();
  // The quad's centre now samples (0.25, 0.25), the exact middle of the red texel, hence the zero
  // tolerance.
  SpriteQuad q = gfx_sprite(400, 300, 400, 400);
  q.texture = t;
  q.u_right = 0.5f;
  q.v_bottom = 0.5f;
  gfx_draw_sprite(q);
  read();
  EXPECT_RGB(at(400, 300), 255, 0, 0, 0);
}

TEST_F(Drawing, TexturesWithoutAlphaAreOpaque) {
  open(800, 600);
  SpriteQuad q = gfx_sprite(400, 300, 50, 50);
  // Both textures hold green with an alpha byte of 0; only the flag differs. Without alpha the
  // sprite is solid green, with alpha it leaves the black background.
  q.texture = texture(1, 1, {0, 255, 0, 0}, false);
  gfx_draw_sprite(q);
  q.x = 100;
  q.texture = texture(1, 1, {0, 255, 0, 0}, true);
  gfx_draw_sprite(q);
  read();
  EXPECT_RGB(at(400, 300), 0, 255, 0, 0);
  EXPECT_RGB(at(100, 300), 0, 0, 0, 0);
}

TEST_F(Drawing, FlatColourKeepsOnlyTheTexturesAlpha) {
  open(800, 600);
  // Left texel blue and opaque, right texel green and clear.
  const uint32_t t = texture(2, 1, {255, 0, 0, 255, 0, 255, 0, 0});
  SpriteQuad q = gfx_sprite(400, 300, 200, 100);
  q.texture = t;
  // Under the flat source the texel's blue must vanish and red alone remain. With the texture
  // source the same quad gives black, so the two settings cannot be confused.
  q.green = q.blue = 0;  // a red silhouette
  gfx_set_colour_source(GFX_COLOUR_FLAT);
  gfx_draw_sprite(q);
  gfx_set_colour_source(GFX_COLOUR_TEXTURE);
  q.y = 100;
  gfx_draw_sprite(q);  // modulated again: blue times red is black
  read();
  // The quad spans x 300 to 500 with texel centres at 350 and 450. Sampling at 330 and 470,
  // outward of those, avoids the blend between the opaque and the clear half.
  EXPECT_RGB(at(330, 300), 255, 0, 0, 2);
  EXPECT_RGB(at(470, 300), 0, 0, 0, 2);
  EXPECT_RGB(at(330, 100), 0, 0, 0, 2);
  gfx_set_colour_source(GFX_COLOUR_FLAT);
  gfx_set_default_states();
  EXPECT_EQ(g_gfx_state.colour_source, GFX_COLOUR_TEXTURE);
}

TEST_F(Drawing, WorldQuadsDrawThroughTheCamera) {
  open(800, 600);
  // Both members of each pair are equal, so the view is the same whichever of them is used.
  g_cam_x = {1600, 1600};
  g_cam_y = {600, 600};
  g_cam_zoom = {0, 0};
  g_render_fraction = 1.0f;
  // A green quad right at the camera's position lands on the middle of the screen. The red one
  // after it would cover the green if it were not clipped, as it is drawn later at the same place.
  EXPECT_TRUE(gfx_draw_world_quad(1600, 600, 1.0f, 40, 40, 1, 0, 0, 255, 0, 255, 0, false, false, 0, 0, 1, 1, false,
                                  false, 0, 0, false));
  // Behind the eye entirely: submitted, clipped away.
  EXPECT_TRUE(gfx_draw_world_quad(1600, 600, -5.0f, 40, 40, 1, 0, 255, 0, 0, 255, 0, false, false, 0, 0, 1, 1, false,
                                  false, 0, 0, false));
  read();
  EXPECT_RGB(at(400, 300), 0, 255, 0, 0);
  EXPECT_RGB(at(430, 300), 0, 0, 0, 0);
}

// ---------------------------------------------------------------- batching

// 2000 sprites whose states change in runs of varied length: four textures (one without
// alpha, one a mip chain), every blend mode, wrap, bias and mip filtering, world quads
// between screen sprites, and a viewport change.
void draw_mixed_frame(const uint32_t textures[4], bool one_by_one) {
  g_cam_x = {1600, 1600};
  g_cam_y = {600, 600};
  g_cam_zoom = {0, 0};
  g_render_fraction = 1.0f;
  gfx_begin_frame();
  gfx_reset_view();
  for (int32_t i = 0; i < 2000; ++i) {
    // Goes up at each multiple of 7 and of 45: sprites 0 to 6 have run 0, 42 to 44 run 6, 45 to 48
    // run 7. Sprite states are taken from run, so neighbours often agree and can share a draw;
    // places and colours are taken from i, so they differ inside a batch.
    const int32_t run = (i / 7) + (i / 45);  // runs of 1 to 7 sprites
    if (i == 1200) gfx_set_viewport(40, 30, 600, 500);
    if (i % 11 == 3) {
      gfx_draw_world_quad(static_cast<float>(1250 + (i * 29) % 700), static_cast<float>(320 + (i * 17) % 560),
                          1.0f + static_cast<float>(i % 5) * 0.25f, 24, 40, 1.0f, static_cast<float>(i) * 0.1f,
                          255, 200, 100, 180, textures[run % 4], i % 2 == 0, false, 0, 0, 1, 1, run % 3 == 0,
                          run % 2 == 0, static_cast<float>(run % 4) - 1.0f, run % 5, i % 13 == 0);
    } else {
      SpriteQuad q = gfx_sprite(static_cast<float>((i * 37) % 800), static_cast<float>((i * 53) % 600),
                                static_cast<float>(8 + i % 40), static_cast<float>(8 + (i * 3) % 40));
      q.texture = textures[run % 4];
      q.red = (i * 5) % 256;
      q.green = (i * 11) % 256;
      q.blue = 255 - i % 256;
      q.alpha = 64 + i % 192;
      q.blend = run % 6;  // 5: not a mode, blends as alpha
      q.angle = static_cast<float>(i % 9) * 0.3f;
      q.wrap = run % 2;
      q.no_mip = run % 3 == 1;
      q.mip_bias_plus_one = static_cast<float>(run % 3);
      q.u_right = run % 4 == 0 ? 2.5f : 1.0f;
      q.mirror_v = i % 3 == 0;
      gfx_draw_sprite(q);
    }
    if (one_by_one) gfx_device_flush();
  }
  // Sends out what is still queued, so the caller's draw count covers the whole frame.
  gfx_end_frame();
}

TEST_F(Drawing, AMixedFrameDrawsTheSameBatchedAsOneQuadAtATime) {
  open(800, 600);
  std::vector<uint8_t> gradient(16 * 16 * 4);
  for (int32_t i = 0; i < 16 * 16; ++i) {
    gradient[i * 4 + 0] = static_cast<uint8_t>(i);
    gradient[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    gradient[i * 4 + 2] = static_cast<uint8_t>((i * 7) & 0xff);
    gradient[i * 4 + 3] = static_cast<uint8_t>((i * 13) & 0xff);
  }
  const uint32_t chain = gfx_create_texture(16, 16, 5, true);
  // Sides go 16, 8, 4, 2, 1. Each level takes the start of the same gradient instead of a scaled
  // copy, so the levels look different and a wrong level or bias changes pixels.
  for (int32_t level = 0, side = 16; level < 5; ++level, side /= 2) {
    gfx_upload_texture_level(chain, level, side, side, gradient.data());
  }
  // A quad with GFX_TEXTURE_NONE shows the texture bound before it, so batching must keep the
  // binding order for the pictures to agree.
  const uint32_t textures[4] = {quadrants(), texture(16, 16, gradient, false), chain, GFX_TEXTURE_NONE};

  // The counter runs on across frames, so each frame's draws are found by subtraction.
  const int32_t draws_before = gfx_device_draw_count();
  draw_mixed_frame(textures, false);
  const int32_t batched_draws = gfx_device_draw_count() - draws_before;
  read();
  const std::vector<uint8_t> batched = frame_;

  draw_mixed_frame(textures, true);
  const int32_t single_draws = gfx_device_draw_count() - draws_before - batched_draws;
  read();
  // One draw for each of the 2000 quads: none is dropped, even when it lies outside the viewport.
  EXPECT_EQ(single_draws, 2000);
  EXPECT_LT(batched_draws, single_draws / 2) << "the runs were not batched";
  size_t differing = 0;
  // Differences are counted rather than comparing the vectors in an EXPECT_EQ, which could print
  // well over a million bytes on failure.
  for (size_t i = 0; i < frame_.size(); ++i) differing += frame_[i] != batched[i];
  EXPECT_EQ(differing, 0u) << "batched and one-by-one frames differ";
}

// A draw holds at most 256 quads. A state change at sprite 300 gives 256 + 44 before it and 256 +
// 44 after it, so 4 draws instead of 3.
TEST_F(Drawing, EqualStatesShareADrawAndEachChangeStartsAnother) {
  open(800, 600);
  const uint32_t r = red();
  const uint32_t t = quadrants();
  struct Case {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to this plain pointer; the second
    // texture has to come in as an argument.
    void (*change)(SpriteQuad* q, uint32_t other);
    int32_t draws;  // for 600 sprites, the change at the 300th
  };
  const Case cases[] = {
      {"nothing changes", [](SpriteQuad*, uint32_t) {}, 3},  // 256 + 256 + 88
      {"texture", [](SpriteQuad* q, uint32_t other) { q->texture = other; }, 4},
      {"blend", [](SpriteQuad* q, uint32_t) { q->blend = BLEND_ADD; }, 4},
      {"wrap", [](SpriteQuad* q, uint32_t) { q->wrap = 1; }, 4},
      {"mip bias", [](SpriteQuad* q, uint32_t) { q->mip_bias_plus_one = 2.0f; }, 4},
      {"colour and place only", [](SpriteQuad* q, uint32_t) { q->red = 10; q->x += 5; }, 3},
  };
  for (const Case& c : cases) {
    gfx_begin_frame();
    const int32_t before = gfx_device_draw_count();
    for (int32_t i = 0; i < 600; ++i) {
      SpriteQuad q = gfx_sprite(static_cast<float>(i % 800), 300, 4, 4);
      q.texture = r;
      if (i >= 300) c.change(&q, t);
      gfx_draw_sprite(q);
    }
    gfx_end_frame();
    EXPECT_EQ(gfx_device_draw_count() - before, c.draws) << c.name;
  }
  // A viewport change ends the draw too.
  gfx_begin_frame();
  const int32_t before = gfx_device_draw_count();
  gfx_draw_sprite(gfx_sprite(10, 10, 4, 4));
  gfx_set_viewport(0, 0, 400, 300);
  gfx_draw_sprite(gfx_sprite(20, 10, 4, 4));
  gfx_end_frame();
  EXPECT_EQ(gfx_device_draw_count() - before, 2) << "a viewport change";
}

// A queued quad refers to its texture by name only. The upload must first draw the red quad, or
// both would come out green, and the delete must first draw the second one, or its texture would
// be gone.
TEST_F(Drawing, QueuedQuadsDrawBeforeTheirTextureChangesOrGoes) {
  open(800, 600);
  const uint32_t t = red();
  SpriteQuad q = gfx_sprite(200, 300, 50, 50);
  q.texture = t;
  gfx_draw_sprite(q);  // queued with red
  const uint8_t green[4] = {0, 255, 0, 255};
  gfx_upload_texture_level(t, 0, 1, 1, green);
  q.x = 600;
  gfx_draw_sprite(q);  // green now
  gfx_delete_texture(t);
  read();
  EXPECT_RGB(at(200, 300), 255, 0, 0, 0);
  EXPECT_RGB(at(600, 300), 0, 255, 0, 0);
}

TEST_F(Drawing, MultisamplingIsForFullscreenOnly) {
  // Asks for 4 samples but stays windowed, so the target must have none.
  g_display_settings = display_default_settings();
  g_display_settings.fullscreen = 0;
  g_display_settings.multisample = 4;
  open(800, 600);  // windowed
  EXPECT_EQ(gfx_target_samples(), 0);
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  if (max_samples < 4) GTEST_SKIP() << "4 samples not offered";

  // The hook is replaced during the switch so that no real display mode is set, and put back right
  // after.
  auto* const set_mode = g_display_set_mode;
  g_display_set_mode = [](bool, const DisplaySettings*) { return true; };
  gfx_switch_window_mode();
  g_display_set_mode = set_mode;
  EXPECT_EQ(g_fullscreen, 1);
  EXPECT_EQ(gfx_target_samples(), 4);
  // The switch made a new target, so the frame and view are set up again as open() did for the
  // first one. Reading pixels and saving a screenshot must both work on a multisampled target.
  gfx_begin_frame();
  gfx_reset_view();
  gfx_draw_sprite(gfx_sprite(400, 300, 100, 100));
  read();
  EXPECT_RGB(at(400, 300), 255, 255, 255, 0);
  mount_user_folder();
  EXPECT_TRUE(gfx_save_screenshot("vlmr"));
  // These globals outlive the test; later ones expect windowed defaults.
  g_display_settings = display_default_settings();
  g_fullscreen = 0;
}

// Returns -1 for a file that does not exist, which keeps it apart from an empty file at 0.
long file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::vector<uint8_t> b;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b;
  // An int and not a char, so that the byte 0xFF stays distinct from EOF.
  int c;
  while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return b;
}

TEST_F(Drawing, ScreenshotFileAndNumbering) {
  open(800, 600);
  mount_user_folder();
  // Only a quarter of the sprite is on screen, the 2 x 2 pixels in the corner. The file stores the
  // bottom row first, so they are its very first pixels.
  SpriteQuad q = gfx_sprite(0, 600, 4, 4);  // the bottom-left corner
  q.red = 10;
  q.green = 20;
  q.blue = 30;
  gfx_draw_sprite(q);
  const std::string shots = root_ + "/screenshots/";
  // Numbers 0 and 1 are taken by empty files, so the screenshot must go to 2.
  std::system(("mkdir -p '" + shots + "' && touch '" + shots + "vlmr0000.tga' '" + shots + "vlmr0001.tga'").c_str());
  ASSERT_TRUE(gfx_save_screenshot("vlmr"));
  const std::vector<uint8_t> b = file_bytes(shots + "vlmr0002.tga");
  // An 18-byte header plus 800 x 600 x 3 bytes.
  ASSERT_EQ(b.size(), 1440018u);
  const std::vector<uint8_t> head(b.begin(), b.begin() + 18);
  // An uncompressed true-colour TGA. Sizes are little-endian: 0x20, 3 is 0x0320 = 800 and 0x58, 2
  // is 0x0258 = 600; 0x18 is 24 bits a pixel.
  EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 3, 0x58, 2, 0x18, 0}));
  EXPECT_EQ(b[18], 30);
  EXPECT_EQ(b[19], 20);
  EXPECT_EQ(b[20], 10);
  EXPECT_EQ(b[18 + 3 * 10], 0) << "a pixel further right is black";
}

TEST_F(Drawing, ScreenshotOfALargerTargetAndAFullFolder) {
  open(1024, 768);
  mount_user_folder();
  ASSERT_TRUE(gfx_save_screenshot("vlmr"));
  // 1024 x 768 x 3 + 18: the screenshot has the target's size, not the virtual screen's.
  EXPECT_EQ(file_size(root_ + "/screenshots/vlmr0000.tga"), 2359314);

  // Every number 0-10000 taken: nothing is written.
  const std::string shots = root_ + "/screenshots/";
  // Number 0 is the screenshot just saved. Empty files are enough, since a name counts as taken by
  // existing.
  for (int n = 1; n <= 10000; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "vlmr%04d.tga", n);
    FILE* f = std::fopen((shots + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_FALSE(gfx_save_screenshot("vlmr"));
  EXPECT_EQ(file_size(shots + "vlmr10001.tga"), -1);
}

TEST_F(Drawing, AltAndSTakeOneScreenshotPerPress) {
  open(800, 600);
  mount_user_folder();
  const std::string shots = root_ + "/screenshots/";
  struct Case {
    const char* name;
    bool s, alt;
    int32_t state;
    uint8_t active;
    bool step_first;  // a fixed step takes the S press before the present
    long files;
  };
  // The files column is the running total in the folder, so the rows depend on their order.
  const Case cases[] = {
      {"S alone", true, false, STATE_MAIN_MENU, 1, false, 0},
      {"Alt alone", false, true, STATE_MAIN_MENU, 1, false, 0},
      {"world editor", true, true, STATE_WORLD_EDITOR, 1, false, 0},
      {"inactive", true, true, STATE_MAIN_MENU, 0, false, 0},
      {"Alt+S", true, true, STATE_MAIN_MENU, 1, false, 1},
      {"Alt+S again", true, true, STATE_MAIN_MENU, 1, false, 2},
      {"Alt+S with a step before the present", true, true, STATE_MAIN_MENU, 1, true, 3},
  };
  for (const Case& c : cases) {
    input_reset();
    g_game_state = c.state;
    g_window_active = c.active;
    if (c.alt) input_on_key_down(VK_MENU);
    if (c.s) input_on_key_down('S');
    // Reading the key takes the press, yet the following present must still make its screenshot.
    if (c.step_first) input_read_key('S');
    if (c.state == STATE_WORLD_EDITOR) {
      gfx_present();
      g_game_state = STATE_MAIN_MENU;  // the press made in the editor is not kept for later
    }
    gfx_present();
    if (c.s) input_on_key_up('S');
    gfx_present();  // no new press: nothing more
    long files = 0;
    // Looks one number past the highest total of 3, so a surplus file would be counted.
    for (int n = 0; n < 4; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "vlmr%04d.tga", n);
      if (file_size(shots + name) > 0) ++files;
    }
    EXPECT_EQ(files, c.files) << c.name;
  }
  input_reset();
  g_game_state = STATE_LOADING;
  g_window_active = 1;
}

TEST_F(Drawing, OtherDrawingRestoresTheBindings) {
  open(800, 600);
  SpriteQuad q = gfx_sprite(400, 300, 10, 10);
  q.texture = red();
  q.blend = BLEND_ADD;
  gfx_draw_sprite(q);
  // The bindings are saved, upset by raw GL calls, restored and saved again; the two snapshots
  // must match byte for byte.
  GfxDeviceBindings before, after;
  gfx_device_save_bindings(&before);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindSampler(0, 0);
  glBlendFunc(GL_ONE, GL_ZERO);
  glViewport(1, 2, 3, 4);
  gfx_device_restore_bindings(&before);
  gfx_device_save_bindings(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // The sprite's texture and additive blending are in the snapshot, so its state had reached GL by
  // the time of the save.
  EXPECT_EQ(before.texture_unit0, q.texture);
  EXPECT_EQ(before.blend_dst_rgb, static_cast<uint32_t>(GL_ONE));
}

}  // namespace

// The flat source draws the quad's colour through the texture's alpha: a silhouette. A frame's
// start puts the texture's colour back.
TEST_F(Drawing, TheFlatColourSourceDrawsASilhouette) {
  open(800, 600);
  fill(0, 0, 0);
  // Red and opaque on the left, fully transparent on the right.
  const uint32_t t = texture(2, 1, {0, 0, 255, 255, 0, 255, 0, 0});
  SpriteQuad q = gfx_sprite(400, 300, 200, 100);
  q.texture = t;
  q.red = 0;
  q.green = 0;
  q.blue = 200;
  gfx_set_colour_source(GFX_COLOUR_FLAT);
  gfx_draw_sprite(q);
  read();
  EXPECT_RGB(at(330, 300), 0, 0, 200, 1);  // the quad's colour where the texture is opaque
  EXPECT_RGB(at(470, 300), 0, 0, 0, 1);  // nothing where it is transparent
  gfx_set_colour_source(GFX_COLOUR_TEXTURE);
  q.red = q.green = q.blue = 255;
  // Far enough down (400 to 500) not to touch the silhouette at 250 to 350.
  q.y = 450;
  gfx_draw_sprite(q);
  read();
  EXPECT_RGB(at(330, 450), 255, 0, 0, 1);  // the texture's own colour again
  // Left flat on purpose, so that the new frame has something to reset.
  gfx_set_colour_source(GFX_COLOUR_FLAT);
  gfx_begin_frame();
  EXPECT_EQ(g_gfx_state.colour_source, GFX_COLOUR_TEXTURE);
  gfx_reset_view();
  q.y = 300;
  gfx_draw_sprite(q);
  read();
  EXPECT_RGB(at(330, 300), 255, 0, 0, 1);  // a new frame starts with the texture's colour
}
