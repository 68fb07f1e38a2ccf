// The dojo list through the real OpenGL device (SDL's off-screen driver), pixels read back: a
// local dojo's row in light blue, another's in light red and halved when full, the selected one
// white, and the ping running from green at 0 ms to red at 250 ms and for an unknown ping.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/lan_fixture.h"
#include "net/master.h"
#include "net/server_list.h"
#include "platform/socket.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "support/offscreen_frame.h"
#include "support/temp_roots.h"

namespace {

class ServerListPixels : public OffscreenFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_device("list test"));
    g_sock_interface_source = lan_table;
    master_clear_server_list();
  }
  void TearDown() override {
    master_clear_server_list();
    g_sock_interface_source = sock_read_interfaces;
    close_device();
  }
  static void add(uint32_t ip, const char* name, int8_t players, int8_t max, int16_t ping) {
    master_add_server(ip, 4242, 2000, false);
    ServerInfo& i = g_server_list[ip].info;
    std::snprintf(i.name, sizeof i.name, "%s", name);
    i.players = players;
    i.max_players = max;
    i.ping = ping;
    dojo_sort_server_list();
  }
  void draw() {
    gfx_begin_frame();
    gfx_reset_view();
    dojo_draw_server_list(ListPointer{5.0f, 590.0f, 0, 0});
    read_frame();
  }
  // Whether a pixel of exactly this colour (within 3 a channel) lies in the box: a glyph's
  // fully covered pixels take the text colour unchanged.
  bool has_colour(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t r, int32_t g, int32_t b) const {
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        const uint8_t* p = &frame_[(static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 3];
        if (std::abs(p[2] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[0] - b) <= 3) return true;
      }
    }
    return false;
  }
};

TEST_F(ServerListPixels, RowsAndPingsInTheirColours) {
  const uint32_t local = ip_of(192, 168, 1, 40), other = ip_of(20, 0, 0, 1), full = ip_of(20, 0, 0, 2);
  const uint32_t picked = ip_of(20, 0, 0, 3);
  add(local, "HHHH", 1, 4, 0);
  add(other, "HHHH", 1, 4, 250);
  add(full, "HHHH", 4, 4, -1);
  add(picked, "HHHH", 1, 4, 100);
  g_selected_server = picked;
  dojo_sort_server_list();
  ASSERT_EQ(g_server_view, (std::vector<uint32_t>{local, other, picked, full}));
  draw();
  // Row i spans y 100 + 20 i and the text's height below it; column 0 from x 64.
  auto row = [](int32_t i) { return 100 + 20 * i; };
  EXPECT_TRUE(has_colour(64, 300, row(0), row(0) + 19, 132, 132, 255)) << "the local dojo";
  EXPECT_TRUE(has_colour(64, 300, row(1), row(1) + 19, 255, 132, 132)) << "another dojo";
  EXPECT_TRUE(has_colour(64, 300, row(2), row(2) + 19, 255, 255, 255)) << "the selected dojo";
  EXPECT_TRUE(has_colour(64, 300, row(3), row(3) + 19, 127, 66, 66)) << "a full one, halved";
  EXPECT_FALSE(has_colour(64, 300, row(3), row(3) + 19, 255, 132, 132));
  // The ping column: green at 0 ms, red at 250 ms and for an unknown ping ("---").
  EXPECT_TRUE(has_colour(710, 779, row(0), row(0) + 19, 32, 232, 64));
  EXPECT_TRUE(has_colour(710, 779, row(1), row(1) + 19, 232, 32, 64));
  EXPECT_TRUE(has_colour(710, 779, row(3), row(3) + 19, 232, 32, 64));
}

}  // namespace
