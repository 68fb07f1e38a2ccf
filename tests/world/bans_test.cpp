// The ban table's rules on their own: matching, adding, lifting, timed bans across turns and
// the end of a hosted game.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/sim_reset.h"
#include "world/bans.h"
#include "world/session.h"

namespace {

struct Player {
  const char* name;  // account name
  uint8_t id_tail;   // byte 15 of the identifier; 0: an identifier without its last 8 bytes
  uint32_t address;
};

BanEntry entry_of(const Player& p) {
  uint8_t id[16] = {};
  id[0] = 0x42;  // the first half alone does not make an identifier present
  id[15] = p.id_tail;
  return dojo_make_ban_entry("note", id, p.address, p.name);
}

int32_t active_count() {
  int32_t n = 0;
  for (const BanEntry& e : g_ban_list) n += dojo_ban_active(e) ? 1 : 0;
  return n;
}

class Bans : public ::testing::Test {
 protected:
  void SetUp() override { sim_reset_all_state(); }
  void TearDown() override { sim_reset_all_state(); }
};

TEST_F(Bans, MatchingTakesTheIdentifierThenTheNameThenTheAddress) {
  struct Case {
    const char* what;
    Player a, b;
    bool match;
  };
  const Case cases[] = {
      {"same identifier, other address and name", {"Bob", 7, 1}, {"Alice", 7, 2}, true},
      {"other identifier, same name and address", {"Bob", 7, 1}, {"Bob", 8, 1}, false},
      {"one identifier missing: names, ignoring case", {"Bob", 7, 1}, {"bOB", 0, 2}, true},
      {"no identifiers, other names, same address", {"Bob", 0, 1}, {"Ann", 0, 1}, false},
      {"one name empty: the addresses", {"", 0, 5}, {"Bob", 0, 5}, true},
      {"one name empty, other addresses", {"", 0, 5}, {"Bob", 0, 6}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dojo_ban_matches(entry_of(c.a), entry_of(c.b)), c.match) << c.what;
    EXPECT_EQ(dojo_ban_matches(entry_of(c.b), entry_of(c.a)), c.match) << c.what << " (swapped)";
  }
}

TEST_F(Bans, TheTableTakesEachPlayerOnceAndDropsWhatDoesNotFit) {
  struct Case {
    const char* what;
    std::vector<Player> banned;
    Player added;
    int32_t active_after;
    bool added_banned;
  };
  std::vector<Player> full;
  for (int32_t i = 0; i < BAN_LIST_SIZE; ++i) full.push_back({"", 0, static_cast<uint32_t>(100 + i)});
  const Case cases[] = {
      {"banned already under another address", {{"Bob", 7, 1}}, {"Bob", 7, 2}, 1, true},
      {"a new player", {{"Bob", 7, 1}}, {"Ann", 9, 2}, 2, true},
      {"64 active bans: a new one is dropped", full, {"", 0, 99}, BAN_LIST_SIZE, false},
  };
  for (const Case& c : cases) {
    bans_reset_state();
    for (const Player& p : c.banned) dojo_add_ban(entry_of(p), 0);
    dojo_add_ban(entry_of(c.added), 0);
    EXPECT_EQ(active_count(), c.active_after) << c.what;
    EXPECT_EQ(dojo_is_banned(entry_of(c.added)), c.added_banned) << c.what;
  }
}

TEST_F(Bans, LiftingABanEndsEveryEntryThatMatches) {
  dojo_add_ban(entry_of({"Bob", 0, 1}), 0);
  // A second entry of the same player, as a host's table may hold one (added before a rename).
  g_ban_list[1] = entry_of({"bob", 0, 2});
  g_ban_list[1].expiry = 50;
  dojo_add_ban(entry_of({"Ann", 0, 3}), 0);
  ASSERT_EQ(active_count(), 3);
  dojo_remove_ban(entry_of({"BOB", 0, 9}));
  EXPECT_EQ(active_count(), 1);
  EXPECT_TRUE(dojo_is_banned(entry_of({"Ann", 0, 3})));
  EXPECT_EQ(g_ban_list[0].expiry, 0);
  EXPECT_EQ(g_ban_list[1].expiry, 0);
}

TEST_F(Bans, AKickAtTurn1000LastsTo4000AndCountsDown) {
  g_turn_number = 1000;
  dojo_add_ban(entry_of({"Bob", 7, 1}), BAN_KICK_SECONDS);
  EXPECT_EQ(g_ban_list[0].expiry, 4000);
  char text[128];
  dojo_format_ban(g_ban_list[0], text);
  EXPECT_STREQ(text, "Bob ('note') - unban in 300");
  g_turn_number = 1010;
  dojo_format_ban(g_ban_list[0], text);
  EXPECT_STREQ(text, "Bob ('note') - unban in 299");
  g_turn_number = 3999;
  EXPECT_TRUE(dojo_is_banned(entry_of({"Bob", 7, 1})));
  g_turn_number = 4000;
  EXPECT_FALSE(dojo_is_banned(entry_of({"Bob", 7, 1})));
  // The lapsed entry is free again.
  dojo_add_ban(entry_of({"Ann", 9, 2}), 0);
  EXPECT_EQ(g_ban_list[0].expiry, -1);
  EXPECT_STREQ(g_ban_list[0].name, "Ann");
}

TEST_F(Bans, AHostedGameEndingKeepsTheTurnsLeftOfItsTimedBans) {
  g_turn_number = 1000;
  dojo_add_ban(entry_of({"Bob", 1, 1}), BAN_KICK_SECONDS);  // to 4000
  dojo_add_ban(entry_of({"Ann", 2, 2}), 0);                 // for good
  dojo_add_ban(entry_of({"Cid", 3, 3}), 1);  // to 1010: lapsed by the end
  dojo_add_ban(entry_of({"Dan", 4, 4}), 1);
  g_ban_list[3].expiry = 3501;  // one turn left at the end
  dojo_end_hosted_bans(3500);
  EXPECT_EQ(g_ban_list[0].expiry, 500);
  EXPECT_EQ(g_ban_list[1].expiry, -1);
  EXPECT_EQ(g_ban_list[2].expiry, 0) << "a lapsed ban must not come back in the next game";
  EXPECT_EQ(g_ban_list[3].expiry, 1);
  g_turn_number = 0;  // the next game
  EXPECT_TRUE(dojo_is_banned(entry_of({"Bob", 1, 1})));
  EXPECT_FALSE(dojo_is_banned(entry_of({"Cid", 3, 3})));
  g_turn_number = 500;
  EXPECT_FALSE(dojo_is_banned(entry_of({"Bob", 1, 1})));
}

TEST_F(Bans, TheTextNamesTheAddressWithoutANameAndStaysWithin127) {
  BanEntry e = dojo_make_ban_entry(nullptr, nullptr, 0x0700000A, nullptr);  // 10.0.0.7
  char text[128];
  dojo_format_ban(e, text);
  EXPECT_STREQ(text, "10.00.00.07");
  EXPECT_FALSE(dojo_has_user_id(e.user_id));
  // Unterminated fields, as a received block could hold them, are read within their bytes.
  std::memset(e.name, 'n', sizeof e.name);
  std::memset(e.note, 'm', sizeof e.note);
  dojo_format_ban(e, text);
  EXPECT_EQ(std::strlen(text), 127u);
}

}  // namespace
