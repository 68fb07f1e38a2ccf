// The list widget through the real OpenGL device (SDL's off-screen driver), pixels read back:
// rows centred on (400, 100 + 20 b) in light grey, the selected one outlined in white, and the
// two pointing hands turned up and down, full size and opaque only under the pointer. The
// device is SDL_VIDEODRIVER=offscreen's (OffscreenFrameTest), so this program runs without the
// exit-time leak scan.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/font.h"
#include "render/gfx.h"
#include "render/image.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "screens/list.h"
#include "support/offscreen_frame.h"
#include "support/program_reset.h"
#include "ui/panel.h"
#include "world/entity.h"

namespace {

struct Box {
  int32_t x0 = 800, y0 = 600, x1 = -1, y1 = -1, count = 0;
};

class ListPixels : public OffscreenFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_device("list test"));
    program_reset_all_state();
    // The hand: its left half opaque white, its right half clear, so a turn shows which way.
    put_picture(590, 64, [](int32_t x, int32_t) { return x < 32; });
    for (int32_t s = PANEL_FRAME_FIRST_SLOT; s < PANEL_FRAME_FIRST_SLOT + 9; ++s) {
      put_picture(s, 8, [](int32_t, int32_t) { return false; });  // the frame: opaque black
    }
  }
  void TearDown() override {
    gfx_clear_texture_slots();
    close_device();
    program_reset_all_state();
  }
  // A side x side picture: white where lit says so, elsewhere black, opaque only for the frame.
  template <class Lit>
  static void put_picture(int32_t slot, int32_t side, Lit lit) {
    GfxImage img = {};
    img.width = img.height = side;
    img.has_alpha = 1;
    img.bgra = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(side * side * 4)));
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x) {
        uint8_t* p = img.bgra + (y * side + x) * 4;
        const bool on = lit(x, y);
        p[0] = p[1] = p[2] = on ? 255 : 0;
        p[3] = on || side != 64 ? 255 : 0;
      }
    }
    ASSERT_TRUE(gfx_set_slot_image(slot, &img, false, false));
  }
  void draw(float pointer_x, float pointer_y) {
    g_entities[0].screen_x.cur = pointer_x;
    g_entities[0].screen_y.cur = pointer_y;
    gfx_begin_frame();
    gfx_reset_view();
    menu_draw_list_rows(1);
    menu_draw_list_arrows();
    read_frame();
  }
  // The pixels of the box whose three channels all lie within lo..hi.
  Box pixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t lo, int32_t hi) const {
    Box b;
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        bool in = true;
        for (int32_t c = 0; c < 3; ++c) in = in && channel(x, y, c) >= lo && channel(x, y, c) <= hi;
        if (!in) continue;
        b.count += 1;
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
    }
    return b;
  }
};

TEST_F(ListPixels, RowsAreGreyAroundTheirCentresAndTheSelectedOneOutlinedWhite) {
  for (int32_t r = 0; r < 3; ++r) std::snprintf(g_list_rows[r], LIST_ROW_BYTES, "HHHHHH");
  g_list_count = 3;
  g_list_selected = 1;
  draw(0.0f, 0.0f);
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, "HHHHHH", &w, &h);
  for (int32_t b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    const int32_t top = 100 + 20 * b;  // each row's text is centred on x 400 with its top here
    const Box grey = pixels(250, top - 1, 550, top + 18, 197, 203);
    ASSERT_GT(grey.count, 20);
    EXPECT_NEAR((grey.x0 + grey.x1) / 2.0, 400.0, 3.0);
    EXPECT_GE(grey.y0, top);
    EXPECT_LE(grey.y1, top + h);
    EXPECT_NEAR(grey.x1 - grey.x0 + 1, w, 4);
    const Box white = pixels(250, top - 1, 550, top + 18, 250, 255);
    if (b == 1) {
      EXPECT_GT(white.count, 20) << "the outline";
    } else {
      EXPECT_EQ(white.count, 0);
    }
  }
}

TEST_F(ListPixels, TheHandPointsAwayFromTheListAndGrowsUnderThePointer) {
  struct Case {
    const char* what;
    float pointer_y;  // on the up arrow or on the down one
  };
  for (const Case& c : {Case{"on the up arrow", 70.0f}, Case{"on the down arrow", 422.0f}}) {
    SCOPED_TRACE(c.what);
    draw(400.0f, c.pointer_y);
    for (const float y : {70.0f, 422.0f}) {
      const bool hot = y == c.pointer_y;
      const int32_t cy = static_cast<int32_t>(y);
      // The up hand is turned by -pi/2, so the picture's left half lies below its centre; the
      // down hand by +pi/2, above it.
      const bool lit_below = y == 70.0f;
      const int32_t half = hot ? 32 : 16;
      const Box lit = hot ? pixels(340, cy - 48, 460, cy + 48, 250, 255) : pixels(340, cy - 48, 460, cy + 48, 110, 145);
      SCOPED_TRACE(y);
      ASSERT_GT(lit.count, 100);
      EXPECT_NEAR(lit.x0, 400 - half, 2);
      EXPECT_NEAR(lit.x1, 400 + half - 1, 2);
      EXPECT_NEAR(lit_below ? lit.y0 : lit.y1, cy, 2);
      EXPECT_NEAR(lit_below ? lit.y1 : lit.y0, lit_below ? cy + half - 1 : cy - half, 2);
      if (!hot) {
        EXPECT_EQ(pixels(340, cy - 48, 460, cy + 48, 200, 255).count, 0) << "half transparent";
      }
    }
  }
}

}  // namespace
