// The dojo list: its order, the window's scrolling, heading and row clicks, and what a row shows
// in which colour (the texts as the device records them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/join.h"
#include "net/lan_fixture.h"
#include "net/master.h"
#include "net/server_list.h"
#include "platform/input.h"
#include "platform/socket.h"
#include "render/font.h"
#include "render/device.h"
#include "support/program_reset.h"
#include "support/recording_fonts.h"
#include "support/temp_roots.h"

namespace {


// Drives the dojo list as a player would, through pointer clicks, held arrows and drawing, and
// reads the outcome from the globals those functions share. add() creates an entry, fills in its
// info and sorts again, so g_server_view is current after each add. at() builds the pointer for
// one frame: left stands for a held button, released for the frame it is let go. Sort column,
// direction, scroll and selection live in globals, so SetUp resets them before each test.
class ServerListTest : public testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    // A fixed interface table decides which addresses count as local, so the order does not depend
    // on the machine's own network. TearDown puts the real reader back.
    g_sock_interface_source = lan_table;
    master_clear_server_list();
    g_sort_column = 0;
    g_sort_reversed = 0;
    g_double_clicks = 0;
    g_list_held_frames = 0;
  }
  void TearDown() override {
    master_clear_server_list();
    g_sock_interface_source = sock_read_interfaces;
  }
  // A described dojo.
  static void add(uint32_t ip, const char* name, int8_t players, int8_t max, int16_t ping, int32_t version = 2000) {
    // The entry must exist before its info is filled, and the sort must come last because it reads
    // the name, maximum and ping set here.
    master_add_server(ip, 4242, version, false);
    ServerInfo& i = g_server_list[ip].info;
    std::snprintf(i.name, sizeof i.name, "%s", name);
    i.players = players;
    i.max_players = max;
    i.ping = ping;
    dojo_sort_server_list();
  }
  static std::vector<uint32_t> view() { return g_server_view; }
  static ListPointer at(float x, float y, uint8_t left = 0, uint8_t released = 0) {
    return ListPointer{x, y, left, released};
  }
};

// The local dojo leads with the worst ping, 300, and the unknown ping of -1 stays last in both
// directions. Reversing therefore only swaps 20 and 200.
TEST_F(ServerListTest, PingSortsBothWaysUnderLocalAndKnownFirst) {
  const uint32_t far_fast = ip_of(10, 0, 0, 1), far_slow = ip_of(10, 0, 0, 2), far_unknown = ip_of(10, 0, 0, 3);
  const uint32_t near_slow = ip_of(192, 168, 1, 50);
  add(far_slow, "b", 1, 4, 200);
  add(far_unknown, "c", 1, 4, -1);
  add(far_fast, "a", 1, 4, 20);
  add(near_slow, "d", 1, 4, 300);
  // With a ping of 5 this one would lead the far dojos if its version were let through.
  add(ip_of(10, 0, 0, 9), "old", 1, 4, 5, 1999);
  dojo_handle_list_click(at(720, 60, 0, 1), true);  // "PING"
  EXPECT_EQ(g_sort_column, 4);
  EXPECT_EQ(view(), (std::vector<uint32_t>{near_slow, far_fast, far_slow, far_unknown}));
  // A second click on the heading already chosen keeps the column and flips the direction.
  dojo_handle_list_click(at(720, 60, 0, 1), true);
  EXPECT_EQ(g_sort_reversed, 1);
  EXPECT_EQ(view(), (std::vector<uint32_t>{near_slow, far_slow, far_fast, far_unknown}));
  EXPECT_EQ(view().size(), 4u) << "version 1999 is never shown";
}

// b comes first with a maximum of 2 although 7 play there. a and c tie at 8 and fall back to the
// address, although c was added first and has fewer players than a.
TEST_F(ServerListTest, PlayersSortByTheMaximumAndTiesKeepAddressOrder) {
  const uint32_t a = ip_of(10, 0, 0, 1), b = ip_of(10, 0, 0, 2), c = ip_of(10, 0, 0, 3);
  add(c, "same", 1, 8, 10);
  add(a, "same", 3, 8, 10);
  add(b, "same", 7, 2, 10);
  dojo_handle_list_click(at(560, 60, 0, 1), true);  // "PLAYERS"
  EXPECT_EQ(g_sort_column, 2);
  EXPECT_EQ(view(), (std::vector<uint32_t>{b, a, c}));
  // Setting the column directly does not reorder anything, so the sort is called by hand; a
  // heading click does both.
  g_sort_column = 3;  // nobody has a password: equal in every key
  dojo_sort_server_list();
  EXPECT_EQ(view(), (std::vector<uint32_t>{a, b, c}));
}

// Column 0 is already set by SetUp, so the adds alone give this order. The bytes decide: 'A'
// (0x41) precedes 'a' (0x61), and after the shared "ab " comes '(' (0x28) before 'c' (0x63).
TEST_F(ServerListTest, NamesSortAsTheirNameAndHostTextBytes) {
  const uint32_t a = ip_of(10, 0, 0, 1), b = ip_of(10, 0, 0, 2), c = ip_of(10, 0, 0, 3);
  add(a, "ab c", 1, 4, 10);
  add(b, "ab", 1, 4, 10);  // "ab (10.0.0.2)": '(' before 'c'
  add(c, "Ab", 1, 4, 10);  // capitals first
  EXPECT_EQ(view(), (std::vector<uint32_t>{c, b, a}));
  g_sort_reversed = 1;
  dojo_sort_server_list();
  EXPECT_EQ(view(), (std::vector<uint32_t>{a, b, c}));
}

// The pairs 63/64, 539/540, 709/710 and 779/780 pin each edge from both sides: a column includes
// its left edge and ends just before the next. 390 falls in the arrow strip, which interrupts
// column 0 and belongs to no column.
TEST_F(ServerListTest, ColumnsAndTheArrowStrip) {
  const struct {
    float x;
    int32_t column;
  } rows[] = {{63, -1}, {64, 0}, {390, -1}, {539, 0}, {540, 1}, {645, 1}, {650, 3}, {709, 3}, {710, 4}, {779, 4}, {780, -1}};
  for (const auto& r : rows) EXPECT_EQ(dojo_list_column_at(r.x), r.column) << r.x;
}

// The two limits differ for the same 20 dojos: ten releases on the down arrow stop at 5, while a
// sort pulls 9 back only as far as 6.
TEST_F(ServerListTest, TheWindowScrollsToRowFiveAndAResortClampsAtSix) {
  for (uint8_t i = 1; i <= 20; ++i) add(ip_of(10, 0, 1, i), "d", 1, 4, i);
  for (int32_t i = 0; i < 10; ++i) dojo_scroll_list(at(400, 420, 0, 1));
  EXPECT_EQ(g_first_row, 5);
  g_first_row = 9;
  dojo_sort_server_list();
  EXPECT_EQ(g_first_row, 6);
  // Held on the up arrow: a step at the 26th frame, then every third.
  g_first_row = 6;
  // Starting from row 6, three steps end at row 3, so the top of the list cannot swallow a step. A
  // step that does not come leaves 0 here and fails its check.
  int32_t steps_at[3] = {};
  int32_t n = 0;
  for (int32_t frame = 1; frame <= 32 && n < 3; ++frame) {
    const int32_t before = g_first_row;
    dojo_scroll_list(at(400, 70, 1, 0));
    if (g_first_row != before) steps_at[n++] = frame;
  }
  EXPECT_EQ(steps_at[0], 26);
  EXPECT_EQ(steps_at[1], 29);
  EXPECT_EQ(steps_at[2], 32);
}

TEST_F(ServerListTest, ARowClickTakesTheDojoAndADoubleClickFinishesTheEntry) {
  const uint32_t ip = ip_of(10, 0, 0, 7);
  add(ip, "Picked", 2, 4, 30);
  gfx_text_record_clear();
  // A click finds its dojo through g_visible_rows, which drawing fills, so the list must be drawn
  // before a row can be hit.
  dojo_draw_server_list(at(0, 0));  // fills the window's rows
  ASSERT_EQ(g_visible_rows[0], ip);
  // The second argument gates the click: the same release at the same spot selects nothing with
  // false and row 0 with true.
  dojo_handle_list_click(at(100, 110, 0, 1), false);
  EXPECT_EQ(g_selected_server, 0u) << "the entry has not slid in";
  dojo_handle_list_click(at(100, 110, 0, 1), true);
  EXPECT_EQ(g_selected_server, ip);
  EXPECT_EQ(g_selected_row, 0);
  // Taking a row also copies the dojo's name and its address as text into g_session_info.
  EXPECT_STREQ(g_session_info.name, "Picked");
  EXPECT_STREQ(g_session_info.host, "10.0.0.7");
  // The pending double click is used up even though this pointer has no release and the flag is
  // false.
  g_double_clicks = 1;
  dojo_handle_list_click(at(100, 110, 0, 0), false);
  EXPECT_EQ(g_double_clicks, 0);
  ServerInfo found;
  EXPECT_TRUE(dojo_find_server("10.0.0.7", &found));
  EXPECT_FALSE(dojo_find_server("10.0.0.8", nullptr));
}

TEST_F(ServerListTest, RowAndPingColours) {
  EXPECT_EQ(dojo_row_colour(false, true, false, false), 0xFF8484FFu);
  EXPECT_EQ(dojo_row_colour(false, false, false, false), 0xFFFF8484u);
  // Each colour channel is half that of the row above: 0xFF becomes 0x7F and 0x84 becomes 0x42.
  EXPECT_EQ(dojo_row_colour(false, false, true, false), 0xFF7F4242u);
  // The first flag wins over the third, giving plain white instead of the halved colour.
  EXPECT_EQ(dojo_row_colour(true, false, true, false), 0xFFFFFFFFu);
  EXPECT_EQ(dojo_ping_colour(0), 0xFF20E840u);    // red 32, green 232
  EXPECT_EQ(dojo_ping_colour(250), 0xFFE82040u);
  // An unknown ping gets the same colour as 250, not the green that a low number would give.
  EXPECT_EQ(dojo_ping_colour(-1), 0xFFE82040u);
}

TEST_F(ServerListTest, ARowWithoutInfoShowsQuestionMarksAndAnUnknownPingDashes) {
  // add() is bypassed because it would fill in the info this test needs to be absent.
  master_add_server(ip_of(10, 0, 0, 3), 4242, 2000, false);  // not described yet
  TempRoots roots;
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_small, nullptr);
  dojo_draw_server_list(at(0, 0));
  std::vector<std::string> texts;
  // Both bounds are needed: the count is not trusted to stay within the record array.
  for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) texts.push_back(g_gfx_text_record[i].text);
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  // The name is still empty, so the text begins with the space that separates it from the address.
  EXPECT_TRUE(has(" (10.0.0.3)"));
  EXPECT_TRUE(has("?"));
  EXPECT_TRUE(has("---"));
  // The unknown ping in the far colour, the row in light red, the sort column's heading white.
  for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
    const GfxTextRecord& r = g_gfx_text_record[i];
    const std::string text = r.text;
    if (text == "---") {
      EXPECT_EQ(r.colour, 0xFFE82040u);
    } else if (text == "?") {
      EXPECT_EQ(r.colour, 0xFFFF8484u);
    } else if (text == "DOJO NAME" && r.colour != 0x80000000u) {
      // Column 0 is the sort column since SetUp. The same heading recorded in half-transparent
      // black is passed over by the condition above.
      EXPECT_EQ(r.colour, 0xFFFFFFFFu);
    }
  }
  recording_fonts_stop();
}

}  // namespace
