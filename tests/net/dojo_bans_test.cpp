// The kick, ban and unban pages of a network dojo, stepped as the dojo steps them: seat 0's
// pointer and button written as a turn's first step leaves them, the panels slid in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "net/dojo.h"
#include "net/dojo_bans.h"
#include "net/dojo_pages.h"
#include "screens/list.h"
#include "screens/menu_fixture.h"
#include "sim/cursor.h"
#include "ui/msglog.h"
#include "world/bans.h"
#include "world/entity.h"
#include "world/game_state.h"
#include "world/session.h"

namespace {

// Takes a line only while it has steps left, so text that has run out in the log does not count as
// shown.
bool log_has(const std::string& text) {
  for (const LogLine& l : g_log_lines) {
    if (text == l.text && l.steps_left > 0) return true;
  }
  return false;
}

// Seats 0 to 3 are filled and seat 0 is local. Tests call open() first, which builds a page and
// lets its panels come to rest, and then click on it through page_step().
class DojoBansTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    msglog_reset_state();
    ent_remove_all();
    g_game_state = STATE_DOJO;
    g_net_game = 1;
    g_local_seat = 0;
    // The expiries in the tests count from this turn: a ban of 3000 turns made now ends at 4000,
    // and one ending at 999 has lapsed.
    g_turn_number = 1000;
    for (int32_t s = 0; s < 4; ++s) seat(s, s != 1);  // seat 1 has no user identifier
  }
  void TearDown() override {
    dojo_bans_reset_state();
    g_net_game = 0;
    MenuTest::TearDown();
  }

  static void seat(int32_t s, bool with_id) {
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, ent_word_i(s), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), s);
    // The pointer must land in the slot of its seat, because page_step() moves g_entities[0] and a
    // case below removes g_entities[2].
    ASSERT_EQ(g_entities[s].type, ENT_POINTER);
    SessionPlayer& p = g_session_players[s];
    p.seat = s;
    std::snprintf(p.account_name, sizeof p.account_name, "acct%d", s);
    std::memset(p.user_id, 0, sizeof p.user_id);
    // Adding 1 keeps seat 0's identifier from being all zeros, which is how a seat without one is
    // set up here.
    if (with_id) p.user_id[15] = static_cast<uint8_t>(s + 1);
    p.address = 0x0100007fu;
    std::snprintf(g_seat_names[s], sizeof g_seat_names[s], "fighter %d", s);
  }

  // One step of the page with seat 0's pointer at (x, y) and its button as given.
  static void page_step(float x, float y, bool left) {
    PlayerInput& in = g_player_inputs[0];
    // The old button moves to prev_left before the new one is written, so a press shows as a
    // change. The three steps of click_at() give prev_left/left as 0/0, 0/1 and 1/0.
    in.prev_left = in.left;
    in.left = left ? 1 : 0;
    g_entities[0].screen_x.cur = x;
    g_entities[0].screen_y.cur = y;
    // Any page but the unban page runs the kick list's update, and so does a step that follows a
    // click which has already moved on to page 14.
    if (g_dojo_page == DOJO_PAGE_UNBAN) {
      dojo_update_unban_list();
    } else {
      dojo_update_kick_list();
    }
    ui_animate_panels();
  }
  static void open(int32_t page) {
    // The page is set before the first step because page_step() picks its update by g_dojo_page.
    dojo_set_page(page);
    if (page == DOJO_PAGE_UNBAN) {
      dojo_open_unban_page();
    } else {
      dojo_build_kick_list();
    }
    // The pointer waits in the corner with the button up while the panel slides in. The limit of
    // 200 steps ends the loop even if the panel never settles.
    for (int32_t i = 0; i < 200 && !ui_is_panel_settled(&g_dojo_kick_menu); ++i) page_step(0.0f, 0.0f, false);
    for (int32_t i = 0; i < 100; ++i) page_step(0.0f, 0.0f, false);  // the unban page's menu too
  }
  // Rests on (x, y), then presses and releases there.
  static void click_at(float x, float y) {
    page_step(x, y, false);
    page_step(x, y, true);
    page_step(x, y, false);
  }
  // The row's height on screen is read from the menu as it stands, so open() has to come first.
  static void click_row(int32_t item) { click_at(400.0f, row_y(g_dojo_kick_menu, item)); }
};

// Three remote seats and "BACK" make four rows. Row n belongs to seat n + 1, and "BACK" has seat
// -1.
TEST_F(DojoBansTest, TheListHasARowPerRemoteSeatThenBack) {
  open(DOJO_PAGE_KICK);
  ASSERT_EQ(g_dojo_kick_menu.item_count, 4);
  EXPECT_STREQ(g_dojo_kick_menu.item_text[0], "acct1 ('fighter 1')");
  EXPECT_STREQ(g_dojo_kick_menu.item_text[2], "acct3 ('fighter 3')");
  EXPECT_STREQ(g_dojo_kick_menu.item_text[3], "BACK");
  EXPECT_EQ(g_kick_list_seats[1], 2);
  EXPECT_EQ(g_kick_list_seats[3], -1);
  EXPECT_EQ(g_dojo_kick_menu.height, 3);
  seat(4, true);  // five pointers: a taller panel
  dojo_build_kick_list();
  EXPECT_EQ(g_dojo_kick_menu.height, 4);
}

// The kick adds 3000 turns to turn 1000. The text counts ten turns to the unit: (4000 - 1000) / 10
// = 300.
TEST_F(DojoBansTest, AKickAtTurn1000BansTo4000AndReturnsToTheOptions) {
  open(DOJO_PAGE_KICK);
  click_row(1);  // seat 2
  EXPECT_EQ(g_dojo_page, 14);
  EXPECT_EQ(g_ban_list[0].expiry, 4000);
  char text[128];
  dojo_format_ban(g_ban_list[0], text);
  EXPECT_STREQ(text, "acct2 ('fighter 2') - unban in 300");
  EXPECT_TRUE(dojo_is_banned(dojo_seat_ban_entry(2)));
  EXPECT_EQ(g_game_state, STATE_DOJO) << "the host stays";
}

TEST_F(DojoBansTest, TheBanPageBansForGood) {
  open(DOJO_PAGE_BAN);
  click_row(2);  // seat 3
  // An expiry of -1 marks a ban without an end, so it is not compared with the turn number as a
  // timed one is.
  EXPECT_EQ(g_ban_list[0].expiry, -1);
  EXPECT_EQ(g_dojo_page, 14);
}

TEST_F(DojoBansTest, ClicksThatMustNotKick) {
  struct Case {
    const char* what;
    int32_t row;
    int32_t turn_step;
    bool pointer_gone;
    const char* notice;
  };
  const Case cases[] = {
      {"a seat without a user identifier", 0, 0, false, DOJO_CANNOT_KICK_TEXT},
      {"a click on a later step of the turn", 1, 1, false, nullptr},
      {"a seat whose player left", 1, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bans_reset_state();
    msglog_reset_state();
    open(DOJO_PAGE_KICK);
    // The pointer goes after open() has built the list, so row 1 was made for a seat that is empty
    // by the time the click lands.
    if (c.pointer_gone) ent_remove(g_entities[2]);
    // Set after open() and held through the whole click, so the press and the release both fall on
    // that step of the turn.
    g_turn_step = c.turn_step;
    click_row(c.row);
    g_turn_step = 0;
    for (const BanEntry& e : g_ban_list) EXPECT_FALSE(dojo_ban_active(e));
    EXPECT_EQ(g_dojo_page, DOJO_PAGE_KICK);
    if (c.notice) {
      EXPECT_TRUE(log_has(c.notice));
    }
    if (c.pointer_gone) seat(2, true);
  }
  click_row(3);  // "BACK"
  EXPECT_EQ(g_dojo_page, 14);
}

TEST_F(DojoBansTest, TheKickedMachineLeavesWithItsMessage) {
  for (const int32_t page : {DOJO_PAGE_KICK, DOJO_PAGE_BAN}) {
    SCOPED_TRACE(page);
    bans_reset_state();
    g_net_game = 1;
    g_game_state = STATE_DOJO;
    // The same click is now seen from seat 2's own machine. The list leaves out seat 0 and not the
    // local seat, so row 1 is still seat 2.
    g_local_seat = 2;
    open(page);
    click_row(1);
    EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
    EXPECT_EQ(g_net_game, 0);
    EXPECT_TRUE(log_has(page == DOJO_PAGE_KICK ? DOJO_KICKED_TEXT : DOJO_BANNED_TEXT));
    // The old pointers are cleared first so that each new one gets the slot of its seat again, for
    // the next page and for the case after the loop.
    ent_remove_all();
    for (int32_t s = 0; s < 4; ++s) seat(s, s != 1);
  }
  // A client that ignores the kick stays; its server closes it instead.
  bans_reset_state();
  g_net_game = 1;
  g_game_state = STATE_DOJO;
  g_local_seat = 2;
  g_dojo_ignore_own_kick = 1;
  open(DOJO_PAGE_KICK);
  click_row(1);
  EXPECT_EQ(g_game_state, STATE_DOJO);
  // The ban is entered on this machine even though it stays in the dojo.
  EXPECT_TRUE(dojo_ban_active(g_ban_list[0]));
}

TEST_F(DojoBansTest, TheUnbanPageListsActiveBansAndLiftsThePickedOne) {
  g_ban_list[0] = dojo_make_ban_entry(nullptr, nullptr, 1, "lapsed");
  // One turn before the current one, so this entry gets no row and the rows no longer match the
  // ban list's indexes: row 1 is entry 2.
  g_ban_list[0].expiry = 999;
  std::string longest(63, 'n');
  g_ban_list[1] = dojo_make_ban_entry("note", nullptr, 2, longest.c_str());
  g_ban_list[1].expiry = -1;
  g_ban_list[2] = dojo_make_ban_entry(nullptr, nullptr, 3, "Bob");
  g_ban_list[2].expiry = -1;
  g_ban_list[3] = dojo_make_ban_entry(nullptr, nullptr, 4, "bob");  // the same player again
  g_ban_list[3].expiry = 1500;
  open(DOJO_PAGE_UNBAN);
  ASSERT_EQ(g_list_count, 3);
  EXPECT_EQ(std::string(g_list_rows[0]), longest) << "cut to 63 characters";
  EXPECT_STREQ(g_list_rows[1], "Bob");
  EXPECT_STREQ(g_list_rows[2], "bob - unban in 50");
  // Off every row and the menu: nothing happens.
  click_at(650.0f, 450.0f);
  EXPECT_EQ(g_dojo_page, DOJO_PAGE_UNBAN);
  click_at(400.0f, 119.0f + 20.0f);  // row 1
  EXPECT_EQ(g_dojo_page, 14);
  EXPECT_EQ(g_ban_list[2].expiry, 0);
  // The two entries differ in address and in the case of the name, yet lifting "Bob" ends "bob" as
  // well. An expiry of 0 means no ban.
  EXPECT_EQ(g_ban_list[3].expiry, 0) << "every matching entry ends";
  EXPECT_EQ(g_ban_list[1].expiry, -1);
  // "DONE" returns and lifts nothing.
  open(DOJO_PAGE_UNBAN);
  // Only the ban without an end is left, since both entries for the picked player were lifted
  // above.
  ASSERT_EQ(g_list_count, 1);
  click_at(670.0f, 500.0f);
  EXPECT_EQ(g_dojo_page, 14);
  EXPECT_EQ(g_ban_list[1].expiry, -1);
}

}  // namespace
