// Text through the real OpenGL device (SDL's off-screen video driver): glyph pixels against
// FreeType's own bitmaps, placement on large targets, the device state that text must leave as
// it found it, atlas refills and the lifecycle around the device.
#include <SDL.h>
#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/temp_roots.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);  // kept loaded past the window, as in the other drawing tests
  }
  void SetUp() override { TempRoots::put(roots_.data, "Graphics/VLMR_FONT.ttf", TempRoots::slurp(kDejaVu)); }
  void open(int32_t w, int32_t h) {
    ASSERT_TRUE(window_open_game("text test", 0, w, h, 0, false));
    ASSERT_TRUE(gfx_device_create(w, h, 0));
    gfx_init_renderer();
    gfx_begin_frame();
    gfx_reset_view();
    w_ = w;
    h_ = h;
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
  }
  void TearDown() override {
    gfx_release_fonts();
    g_font_atlas_limit = 0;
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
  }
  void read() {
    frame_.assign(static_cast<size_t>(w_) * h_ * 3, 0);
    ASSERT_TRUE(gfx_device_read_target_bgr(frame_.data(), static_cast<int32_t>(frame_.size())));
  }
  // Red, green, blue at (x, y) from the top-left.
  int at(int32_t x, int32_t y, int channel) const {
    const size_t i = (static_cast<size_t>(h_ - 1 - y) * w_ + x) * 3;
    return frame_[i + 2 - channel];
  }
  // The lit pixels' bounding box (any channel above 0).
  void lit_box(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const {
    *x0 = w_, *y0 = h_, *x1 = -1, *y1 = -1;
    for (int32_t y = 0; y < h_; ++y) {
      for (int32_t x = 0; x < w_; ++x) {
        if (at(x, y, 0) || at(x, y, 1) || at(x, y, 2)) {
          if (x < *x0) *x0 = x;
          if (y < *y0) *y0 = y;
          if (x > *x1) *x1 = x;
          if (y > *y1) *y1 = y;
        }
      }
    }
  }
  TempRoots roots_;
  int32_t w_ = 0, h_ = 0;
  std::vector<uint8_t> frame_;
};

}  // namespace

TEST_F(TextDrawing, GlyphPixelsAreFreeTypesCoverageInTheColour) {
  open(800, 600);
  // 'g' and 'W': widths that are not multiples of 4, so a wrong row alignment would skew them.
  gfx_draw_text(g_font_small, 100.0f, 50.0f, 0xFFFF0000u, "g");
  gfx_draw_text(g_font_small, 200.0f, 50.0f, 0xFF00FF00u, "W");
  read();

  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, kDejaVu, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 19);
  const int32_t baseline = 50 + gfx_font_ascent(g_font_small);
  struct Glyph {
    char c;
    int32_t pen_x;
    int channel;
  };
  for (const Glyph& g : {Glyph{'g', 100, 0}, Glyph{'W', 200, 1}}) {
    FT_Load_Char(face, static_cast<FT_ULong>(g.c), FT_LOAD_DEFAULT | FT_LOAD_RENDER);
    const FT_Bitmap& bm = face->glyph->bitmap;
    ASSERT_GT(bm.width, 0u);
    int32_t mismatches = 0, inked = 0;
    for (uint32_t r = 0; r < bm.rows; ++r) {
      for (uint32_t c = 0; c < bm.width; ++c) {
        const int expect = bm.buffer[r * bm.pitch + c];
        const int32_t x = g.pen_x + face->glyph->bitmap_left + static_cast<int32_t>(c);
        const int32_t y = baseline - face->glyph->bitmap_top + static_cast<int32_t>(r);
        const int got = at(x, y, g.channel);
        if (std::abs(got - expect) > 2) mismatches += 1;
        if (expect == 255) inked += 1;
        EXPECT_EQ(at(x, y, 2), 0);  // the blue channel stays dark: the colour modulates white
      }
    }
    EXPECT_GT(inked, 0) << g.c;
    EXPECT_EQ(mismatches, 0) << g.c;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(TextDrawing, PlacedByTheVirtualPositionOnALargeTarget) {
  open(1600, 1200);
  EXPECT_EQ(gfx_font_pixel_size(g_font_small), 38);
  gfx_draw_text(g_font_small, 400.0f, 300.0f, 0xFFFFFFFFu, "H");
  read();
  int32_t x0, y0, x1, y1;
  lit_box(&x0, &y0, &x1, &y1);
  ASSERT_GE(x1, 0) << "nothing drawn";
  EXPECT_GE(x0, 800);
  EXPECT_GE(y0, 600);
  EXPECT_GT(x1, 800);
  EXPECT_GT(y1, 600);
  EXPECT_LT(x0, 800 + 38);
  EXPECT_LT(y1, 600 + gfx_font_line_height(g_font_small));
}

TEST_F(TextDrawing, HalfTransparentTextAndItsShadowBlend) {
  open(800, 600);
  SpriteQuad bg = gfx_sprite(400, 300, 800, 600);
  gfx_draw_sprite(bg);  // white
  gfx_draw_text_centred(g_font_large, 400.0f, 100.0f, 0xFFFFFFFFu, "I", true);
  read();
  // White on white leaves nothing but the shadow, black at alpha 127: about half grey at most.
  int darkest = 255;
  for (int32_t y = 90; y < 160; ++y) {
    for (int32_t x = 350; x < 450; ++x) darkest = std::min(darkest, at(x, y, 0));
  }
  EXPECT_NEAR(darkest, 128, 3);
}

TEST_F(TextDrawing, DeviceStateIsAsBeforeAfterText) {
  open(800, 600);
  // The renderer's state that later quads rely on: a world quad 8192 wide sets the point
  // magnification, which a sprite without mip filtering keeps; bias and wrap from that sprite.
  SpriteQuad q = gfx_sprite(400, 300, 10, 10);
  q.no_mip = 1;
  q.mip_bias_plus_one = 5.5f;
  q.wrap = 1;
  q.blend = BLEND_ADD;
  gfx_draw_world_quad(0, 0, 1.0f, 8192.0f, 10, 1, 0, 255, 255, 255, 255, 0, false, false, 0, 0, 1, 1, false, true,
                      5.5f, BLEND_ADD, false);
  gfx_draw_sprite(q);
  GLint sampler = 0, program = 0, texture = 0, src = 0, dst = 0, viewport[4];
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  glGetIntegerv(GL_BLEND_DST_RGB, &dst);
  gfx_set_viewport(100, 100, 400, 300);
  glGetIntegerv(GL_VIEWPORT, viewport);
  ASSERT_NE(sampler, 0);

  gfx_draw_text(g_font_small, 10.0f, 10.0f, 0xFFFFFFFFu, "state");
  GLint v = 0, after_viewport[4];
  glGetIntegerv(GL_SAMPLER_BINDING, &v);
  EXPECT_EQ(v, sampler);
  glGetIntegerv(GL_CURRENT_PROGRAM, &v);
  EXPECT_EQ(v, program);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ(v, texture);
  glGetIntegerv(GL_BLEND_SRC_RGB, &v);
  EXPECT_EQ(v, src);
  glGetIntegerv(GL_BLEND_DST_RGB, &v);
  EXPECT_EQ(v, dst);
  EXPECT_EQ(static_cast<GLenum>(dst), static_cast<GLenum>(GL_ONE));  // the additive blend survived
  glGetIntegerv(GL_VIEWPORT, after_viewport);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after_viewport[i], viewport[i]);
  glGetSamplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_MAG_FILTER, &v);
  EXPECT_EQ(v, GL_NEAREST);
  glGetSamplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_WRAP_S, &v);
  EXPECT_EQ(v, GL_REPEAT);
  GLfloat bias = 0.0f;
  glGetSamplerParameterfv(static_cast<GLuint>(sampler), GL_TEXTURE_LOD_BIAS, &bias);
  EXPECT_FLOAT_EQ(bias, 4.5f);
}

TEST_F(TextDrawing, ASpriteWithoutTextureAfterTextShowsTheBoundSlot) {
  open(800, 600);
  const uint32_t red = gfx_create_texture(1, 1, 1, true);
  const uint8_t bgra[4] = {0, 0, 255, 255};
  gfx_upload_texture_level(red, 0, 1, 1, bgra);
  g_textures[40].name = red;
  gfx_bind_texture_slot(40);
  gfx_draw_text(g_font_small, 10.0f, 10.0f, 0xFFFFFFFFu, "between");
  gfx_draw_sprite(gfx_sprite(400, 400, 40, 40));  // texture none: keeps what is bound
  read();
  EXPECT_EQ(at(400, 400, 0), 255);
  EXPECT_EQ(at(400, 400, 1), 0);
  EXPECT_EQ(at(400, 400, 2), 0);
}

TEST_F(TextDrawing, AFullAtlasIsRefilledWithoutLosingGlyphs) {
  open(800, 600);
  const char* text = "The quick brown fox jumps over the lazy dog 0123456789\nTHE QUICK BROWN FOX JUMPS OVER";
  gfx_draw_text(g_font_large, 5.0f, 5.0f, 0xFFFFFFFFu, text);
  read();
  const std::vector<uint8_t> roomy = frame_;

  gfx_release_fonts();
  g_font_atlas_limit = 96;  // a handful of glyphs at 38 pixels: refills in the middle of the text
  gfx_create_fonts();
  gfx_begin_frame();
  gfx_draw_text(g_font_large, 5.0f, 5.0f, 0xFFFFFFFFu, text);
  read();
  EXPECT_TRUE(frame_ == roomy) << "the refilled atlas drew other pixels";
}

TEST_F(TextDrawing, CreateReleaseAroundTheDeviceManyTimes) {
  open(640, 480);
  for (int i = 0; i < 100; ++i) {
    gfx_release_fonts();
    gfx_create_fonts();
    gfx_draw_text(g_font_narrow, 0.0f, 0.0f, 0xFFFFFFFFu, "again");
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gfx_draw_text(g_font_small, 0.0f, 0.0f, 0xFFFFFFFFu, "H");
  read();
  int32_t x0, y0, x1, y1;
  lit_box(&x0, &y0, &x1, &y1);
  EXPECT_GE(x1, 0);
}
