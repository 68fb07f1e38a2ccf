// The party HUD through the real OpenGL device (SDL's off-screen driver), on the frame after a
// local death match has started: the white heading inside its box at y 270, the round counters
// in row 36 and, with Tab held, the dark scoreboard panel where it belongs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "modes/party_draw.h"
#include "party_fixture.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/offscreen_frame.h"
#include "support/temp_roots.h"

namespace {

struct Box {
  int32_t x0, y0, x1, y1;
  int32_t count;
};

class PartyPixels : public OffscreenFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_device("party test"));
    party_fresh_world();
    g_in_sim_step = 0;
    party_start(PARTY_DEATH_MATCH, {{0, 0}}, 2);
    for (int32_t i = 0; i < 20; ++i) scenario_step(0, 0, false);
    ASSERT_GT(g_round_intro_timer, 0);
  }
  void TearDown() override {
    close_device();
    party_fresh_world();
  }
  void draw_hud(bool white_background) {
    g_render_fraction = 1.0f;
    gfx_begin_frame();
    gfx_reset_view();
    if (white_background) gfx_draw_sprite(gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f));
    party_draw_hud();
    read_frame();
  }
  // The pixels within the band whose summed channels are at least `min`, or, with `hue` 0-2,
  // those in which that channel leads the other two by 60.
  Box lit(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t min, int32_t hue = -1) const {
    Box b = {800, 600, -1, -1, 0};
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        if (hue >= 0) {
          const int32_t lead = channel(x, y, hue);
          if (lead < channel(x, y, (hue + 1) % 3) + 60 || lead < channel(x, y, (hue + 2) % 3) + 60) continue;
        } else if (sum(x, y) < min) {
          continue;
        }
        b.count += 1;
        if (x < b.x0) b.x0 = x;
        if (y < b.y0) b.y0 = y;
        if (x > b.x1) b.x1 = x;
        if (y > b.y1) b.y1 = y;
      }
    }
    return b;
  }

};

TEST_F(PartyPixels, TheHeadingIsInItsBoxAndTheCountersInRow36) {
  draw_hud(false);
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_large, "ROUND 1 - GET READY!", &w, &h);
  const Box heading = lit(0, 240, 799, 340, 3 * 230);  // white only: the copy under it is black
  ASSERT_GT(heading.count, 100);
  EXPECT_GE(heading.x0, 400 - w / 2);
  EXPECT_LE(heading.x1, 400 + w / 2);
  EXPECT_GE(heading.y0, 270);
  EXPECT_LE(heading.y1, 270 + h);
  // One counter per seat, "x 0" in the seat's pointer colour, from x = w + 6 in columns of w.
  // The opponents' counters are told by their teams' blue and red from the status bars under
  // them (white here, drawn without their textures).
  const int32_t column = 800 / 4;
  int32_t cw = 0, ch = 0;
  gfx_measure_text(g_font_small, "x 0", &cw, &ch);
  ASSERT_EQ(g_fighters[8].team, 1);
  ASSERT_EQ(g_fighters[9].team, 2);
  for (int32_t i = 1; i < 3; ++i) {
    const int32_t c = column + 6 + i * column;
    const Box counter = lit(c - 40, 0, c + cw + 40, 140, 0, i == 1 ? 2 : 0);
    SCOPED_TRACE(i);
    ASSERT_GT(counter.count, 10);
    EXPECT_GE(counter.x0, c);
    EXPECT_LE(counter.x1, c + cw + 2);
    EXPECT_GE(counter.y0, 36);
    EXPECT_LE(counter.y1, 38 + ch);
  }
}

TEST_F(PartyPixels, HoldingTabShowsTheDarkPanels) {
  g_key_down[VK_TAB] = 1;
  for (int32_t i = 0; i < 12; ++i) scenario_step(0, 0, false);
  g_key_down[VK_TAB] = 0;
  ASSERT_EQ(util_curve_value(&g_scoreboard_slide), SCOREBOARD_SHOWN);
  draw_hud(true);
  // Seat 0's panel: (w - 8) wide, 200 + 16 x 3 high, centred on (w - 12, 110 - 110 + 8 x 3).
  const int32_t column = 800 / 4;
  const int32_t left = column - 12 - (column - 8) / 2;
  const int32_t bottom = 24 + (200 + 48) / 2;
  EXPECT_NEAR(sum(left + 4, 10), 3 * 128, 12) << "inside: black at half over white";
  EXPECT_NEAR(sum(left + 4, bottom - 4), 3 * 128, 12);
  EXPECT_EQ(sum(left - 4, 10), 3 * 255) << "left of it";
  EXPECT_EQ(sum(left + 4, bottom + 4), 3 * 255) << "below it";
  g_round_intro_timer = 0;
  util_curve_snap(&g_scoreboard_slide, SCOREBOARD_HIDDEN);
  draw_hud(true);
  EXPECT_EQ(sum(left + 4, 10), 3 * 255) << "hidden again";
}

}  // namespace
