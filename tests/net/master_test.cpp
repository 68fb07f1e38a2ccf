// LAN discovery and the master-server client: the "A"/"B"/"C"/"D" datagrams handed to the
// dispatcher, the master's replies, the timers on a test clock, the info strings, and the
// browser thread itself against a master-server double on 127.0.0.1.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "net/dojo.h"
#include "net/join.h"
#include "net/lan_fixture.h"
#include "net/master.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/server_list.h"
#include "platform/socket.h"
#include "support/loopback.h"
#include "support/program_reset.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"
#include "world/game_state.h"
#include "world/session.h"

namespace {

// Feeds hand-built datagrams straight into the LAN and master-reply handlers, calls the timer,
// query and info-string helpers directly, and then runs the real browser thread against loopback
// sockets. The tests share the program's globals, so the fixture resets them, swaps in a test
// clock and a fixed interface table, and undoes the swap afterwards. A test that changes hosting,
// LAN mode or the current screen calls master_publish_state afterwards, before it expects the
// client to act on the change. Time moves only when a test changes this counter, which is atomic
// because the browser thread reads it too.
std::atomic<uint32_t> g_test_ticks{100000};
uint32_t test_clock() { return g_test_ticks.load(); }


class MasterTest : public testing::Test {
 protected:
  // The full reset comes first, so the clock saved here is the one in place after it. Publishing
  // comes last, so that the client's view matches the values set above it.
  void SetUp() override {
    program_reset_all_state();
    saved_clock_ = g_master_clock;
    g_master_clock = test_clock;
    g_test_ticks = 100000;
    // With this table, which addresses count as local does not depend on the network of the
    // machine running the tests.
    g_sock_interface_source = lan_table;
    g_master_address = 0;
    g_master_port = 0;
    g_hosting = 0;
    g_lan_mode = 0;
    g_net_game = 0;
    g_front_end_step = 0;
    g_game_state = STATE_MAIN_MENU;
    dojo_reset_players();
    master_reset_answer_limits();
    master_clear_server_list();
    g_master_challenge_wanted = 0;  // left by other tests' dojos, which had no thread to send it
    g_master_leaving_wanted = 0;
    g_sort_column = 0;
    g_sort_reversed = 0;
    master_publish_state();
  }
  // The thread is stopped before anything else, because it reads the clock and the server list
  // that the next lines replace and empty. This runs after each test, including those that started
  // no thread or have already stopped it.
  void TearDown() override {
    master_stop_browser_thread();
    master_clear_server_list();
    g_master_clock = saved_clock_;
    g_sock_interface_source = sock_read_interfaces;
    g_hosting = 0;
    g_lan_mode = 0;
    g_master_address = 0;
    g_master_port = 0;
    master_publish_state();
  }
  uint32_t (*saved_clock_)() = nullptr;
  // Hands one datagram to the dispatcher at the current test time. The only port given as this
  // program's own is 5555, so the default source port 4242 counts as somebody else's.
  static LanAction lan(const std::vector<uint8_t>& d, uint32_t from, uint16_t port = 4242) {
    const uint16_t own[1] = {5555};
    return master_handle_lan_datagram(d.data(), d.size(), from, port, own, 1, g_test_ticks.load());
  }
  // A seat is taken when its number equals its index, so seat 0 alone makes one player. The player
  // count in g_session_info is not touched here; tests that need it set it and publish again.
  static void host_bobs_dojo() {
    std::snprintf(g_session_info.name, sizeof g_session_info.name, "Bob's dojo");
    g_session_info.max_players = 4;
    g_session_players[0].seat = 0;
    std::snprintf(g_session_players[0].name, sizeof g_session_players[0].name, "Bob");
    g_hosting = 1;
    master_publish_state();
  }
  static std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
  // Null when the address is not listed. It takes no lock itself: while the browser thread runs,
  // the caller must hold g_server_list_lock for as long as it uses the result.
  static const ServerEntry* entry(uint32_t ip) {
    auto it = g_server_list.find(ip);
    return it == g_server_list.end() ? nullptr : &it->second;
  }
};

TEST_F(MasterTest, AHostAnswersAWithTheExactBAndNobodyElseDoes) {
  const uint32_t asker = ip_of(127, 0, 0, 1);
  EXPECT_TRUE(lan({'A'}, asker).answer.empty()) << "not hosting";
  host_bobs_dojo();
  // A 16-byte header, then the dojo's name and the name of each taken seat, each ending in a zero.
  // The header holds 'B', 1 player, 4 at most, a password mark at offset 4, and 2000 in
  // little-endian order from offset 5: 0xd0 + 7 * 256 = 208 + 1792. The player count comes from
  // the seats, as host_bobs_dojo sets no other.
  const std::vector<uint8_t> want = {0x42, 1, 4, 0, 0, 0xd0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     'B', 'o', 'b', '\'', 's', ' ', 'd', 'o', 'j', 'o', 0, 'B', 'o', 'b', 0};
  EXPECT_EQ(lan({'A'}, asker).answer, want);
  // In LAN mode only local senders are answered.
  g_lan_mode = 1;
  master_publish_state();
  EXPECT_TRUE(lan({'A'}, ip_of(8, 8, 8, 8)).answer.empty());
  EXPECT_FALSE(lan({'A'}, ip_of(192, 168, 1, 77)).answer.empty());
}

TEST_F(MasterTest, AnswersToOneAddressStopAtTenASecond) {
  host_bobs_dojo();
  // LAN mode is off, so an address outside the local network is still answered and only the limit
  // can refuse it.
  const uint32_t asker = ip_of(10, 1, 2, 3);
  int32_t answered = 0;
  // The clock stands still through the loop, so all 30 queries fall in the same second.
  for (int32_t i = 0; i < 30; ++i) answered += lan({'A'}, asker).answer.empty() ? 0 : 1;
  EXPECT_EQ(answered, MASTER_ANSWERS_PER_SECOND);
  EXPECT_FALSE(lan({'A'}, ip_of(10, 1, 2, 4)).answer.empty()) << "another address has its own";
  g_test_ticks += 1000;
  EXPECT_FALSE(lan({'A'}, asker).answer.empty()) << "a new second";
}

TEST_F(MasterTest, BFillsAnOutstandingQueryAndNothingElse) {
  const uint32_t host = ip_of(10, 0, 0, 5);
  master_add_server(host, 4242, 2000, false);
  std::vector<uint8_t> b = {'B', 3, 6, 0, 1, 0xd0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The explicit length of 9 (5 for "Dojo" and its zero, 4 for "Ann" and its zero) keeps the zeros
  // inside the string. The 40 z's have no terminator, so that name ends where the datagram ends.
  const std::string names = std::string("Dojo\0Ann\0", 9) + std::string(40, 'z');  // 2 names, the second long
  b.insert(b.end(), names.begin(), names.end());
  lan(b, host);
  EXPECT_EQ(entry(host)->info.name[0], 0) << "no query outstanding";
  // Collecting the due queries also marks them as sent at this tick. The ping is measured from
  // here, which is why moving the clock by 37 below gives a ping of 37.
  ASSERT_EQ(master_due_queries(g_test_ticks), std::vector<uint32_t>{host});
  g_test_ticks += 37;
  // The bare header without a name is ignored and does not use up the open query, because the full
  // answer further down is still accepted.
  lan(std::vector<uint8_t>(b.begin(), b.begin() + 16), host);  // 16 bytes: nothing
  lan(b, ip_of(10, 0, 0, 6));                                  // not listed: nothing
  EXPECT_EQ(entry(host)->info.players, 0);
  lan(b, host);
  const ServerInfo& i = entry(host)->info;
  EXPECT_STREQ(i.name, "Dojo");
  EXPECT_EQ(i.players, 3);
  EXPECT_EQ(i.max_players, 6);
  EXPECT_EQ(i.password[0], 1);
  EXPECT_EQ(i.ping, 37);
  EXPECT_STREQ(i.player_names[0], "Ann");
  // The 40-character name is cut to 31 characters and a terminator.
  EXPECT_EQ(std::string(i.player_names[1]), std::string(31, 'z'));
  EXPECT_STREQ(i.player_names[2], "Unknown");
  EXPECT_EQ(entry(host)->query_open, 0);
  // Counts are clamped to the seats.
  master_add_server(host, 4242, 2000, false);
  master_due_queries(g_test_ticks);
  // Both values are above the 8 seats, and also above 127, where a signed byte would turn them
  // into -56 and -1.
  b[1] = 200;
  b[2] = 255;
  lan(b, host);
  EXPECT_EQ(entry(host)->info.players, 8);
  EXPECT_EQ(entry(host)->info.max_players, 8);
}

TEST_F(MasterTest, CAnnouncesAddOnlyAtTheDojoListAndOnlyWhatIsRight) {
  std::vector<uint8_t> c = {'C', 0xd0, 7, 0, 0};
  const uint32_t host = ip_of(192, 168, 1, 9);
  lan(c, host, 5000);
  EXPECT_TRUE(g_server_list.empty()) << "another screen";
  g_game_state = STATE_DOJO_BROWSER;
  master_publish_state();
  std::vector<uint8_t> six = c;
  // An announce must be exactly 5 bytes long: the letter and a four-byte number. One extra byte is
  // enough to have it ignored.
  six.push_back(0);
  lan(six, host);
  std::vector<uint8_t> old = c;
  old[1] = 0xcf;  // 1999
  lan(old, host);
  EXPECT_TRUE(g_server_list.empty());
  g_lan_mode = 1;
  master_publish_state();
  lan(c, ip_of(8, 8, 4, 4));
  EXPECT_TRUE(g_server_list.empty()) << "LAN mode and a stranger";
  lan(c, host, 5000);
  ASSERT_NE(entry(host), nullptr);
  // The port is taken from the datagram's sender, as the announce itself carries none.
  EXPECT_EQ(entry(host)->port, 5000);
  EXPECT_STREQ(entry(host)->info.host, "192.168.1.9");
  // An announce only creates the entry; the name and the player counts have to be asked for with a
  // query.
  EXPECT_EQ(entry(host)->query_needed, 1);
}

TEST_F(MasterTest, AHostAnnouncesEveryFiveSecondsInEitherMode) {
  host_bobs_dojo();
  g_net_game = 1;
  for (uint8_t lan_mode : {0, 1}) {
    g_lan_mode = lan_mode;
    master_publish_state();
    master_reset_answer_limits();
    int32_t announces = 0;
    // The timer is looked at every 500 ms and fires only when more than 5000 ms have passed. At
    // exactly 5000 it stays quiet, so the announces come at 0, 5500, 11000 and 16500, and the next
    // would be at 22000, after the loop ends.
    for (int32_t t = 0; t <= 20000; t += 500) {
      // The second pass sets the clock back to 200000, and it too must announce at its first tick.
      g_test_ticks = 200000 + static_cast<uint32_t>(t);
      MasterSends sends;
      bool announce = false;
      master_run_timers(g_test_ticks, &sends, &announce);
      announces += announce ? 1 : 0;
    }
    EXPECT_EQ(announces, 4) << "at 0, 5.5, 11 and 16.5 s; LAN mode " << int(lan_mode);
  }
}

TEST_F(MasterTest, QueriesAreSixteenAtOnceAndAnUnansweredOneIsGivenUp) {
  for (uint8_t i = 1; i <= 20; ++i) master_add_server(ip_of(10, 0, 1, i), 4242, 2000, false);
  EXPECT_EQ(master_due_queries(g_test_ticks).size(), 16u);
  // Four entries are still waiting, but all sixteen places are taken by open queries.
  EXPECT_TRUE(master_due_queries(g_test_ticks).empty());
  g_test_ticks += MASTER_QUERY_TIMEOUT_MS + 1;
  // The sixteen are given up and not asked again; the last four are asked now.
  const std::vector<uint32_t> next = master_due_queries(g_test_ticks);
  ASSERT_EQ(next.size(), 4u);
  // Addresses .1 to .16 had their turn, so .17 to .20 follow in order.
  EXPECT_EQ(next[0], ip_of(10, 0, 1, 17));
  // Only four queries are open now, so places are free. The result is empty because the sixteen
  // given up are not retried by themselves.
  EXPECT_TRUE(master_due_queries(g_test_ticks).empty());
  // A refresh asks again.
  master_add_server(ip_of(10, 0, 1, 1), 4242, 2000, false);
  EXPECT_EQ(master_due_queries(g_test_ticks), std::vector<uint32_t>{ip_of(10, 0, 1, 1)});
}

TEST_F(MasterTest, ALanEntryWithoutAnnouncesLeavesAfterFifteenSeconds) {
  master_add_server(ip_of(192, 168, 1, 20), 4242, 2000, true);
  master_add_server(ip_of(10, 9, 9, 9), 4242, 2000, false);  // from a master list: stays
  // At exactly the limit the entry stays; the single millisecond added below removes it.
  g_test_ticks += MASTER_LAN_PRUNE_MS;
  master_prune_lan_entries(g_test_ticks);
  EXPECT_EQ(g_server_list.size(), 2u);
  g_test_ticks += 1;
  master_prune_lan_entries(g_test_ticks);
  EXPECT_EQ(g_server_list.size(), 1u);
  EXPECT_NE(entry(ip_of(10, 9, 9, 9)), nullptr);
}

TEST_F(MasterTest, DStopsOnlyFromThisProgramsOwnSocketsOnLoopback) {
  // Three things must hold together: a datagram of one byte, a loopback sender, and a source port
  // from the program's own list. Each line below breaks one of them.
  EXPECT_TRUE(lan({'D'}, ip_of(127, 0, 0, 1), 5555).stop);
  EXPECT_FALSE(lan({'D'}, ip_of(127, 0, 0, 1), 5556).stop) << "another program";
  EXPECT_FALSE(lan({'D'}, ip_of(10, 0, 0, 1), 5555).stop) << "another machine";
  EXPECT_FALSE(lan({'D', 0}, ip_of(127, 0, 0, 1), 5555).stop);
}

// ---------------------------------------------------------------- the master's replies

class MasterReplyTest : public MasterTest {
 protected:
  // The base SetUp clears the master's address and port, so they can only be set after it.
  void SetUp() override {
    MasterTest::SetUp();
    g_master_address = ip_of(127, 0, 0, 1);
    g_master_port = 27900;
  }
  // Builds an 'f' reply: a 6-byte header, then 6 bytes for each entry. The address goes out first
  // octet first, since ip_of keeps that octet in the lowest byte of a little-endian number. The
  // port goes out high byte first, so 4242 (0x1092) becomes 0x10, 0x92.
  static std::vector<uint8_t> batch(std::vector<std::pair<uint32_t, uint16_t>> entries) {
    std::vector<uint8_t> m = {0xff, 0xff, 0xff, 0xff, 'f', 0x0a};
    for (auto [ip, port] : entries) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&ip);
      m.insert(m.end(), p, p + 4);
      m.push_back(static_cast<uint8_t>(port >> 8));
      m.push_back(static_cast<uint8_t>(port));
    }
    return m;
  }
  // By default the reply comes from the address and port that SetUp names as the master's. The
  // result holds the datagrams the client wants to send in return.
  static MasterSends reply(const std::vector<uint8_t>& m, uint32_t from = ip_of(127, 0, 0, 1), uint16_t port = 27900) {
    MasterSends out;
    master_handle_master_reply(m.data(), m.size(), from, port, &out);
    return out;
  }
};

TEST_F(MasterReplyTest, ABatchEndingWithZeroAddsItsEntriesAndCompletesTheList) {
  std::vector<std::pair<uint32_t, uint16_t>> entries;
  for (uint8_t i = 1; i <= 19; ++i) entries.push_back({ip_of(10, 2, 0, i), 4242});
  // The all-zero entry marks the end of the list and is not added itself, so 20 entries give 19
  // servers.
  entries.push_back({0, 0});
  EXPECT_TRUE(reply(batch(entries)).empty());
  EXPECT_EQ(g_server_list.size(), 19u);
  EXPECT_EQ(g_list_complete, 1);
  EXPECT_EQ(g_list_seed, 0u);
  // Written out by hand instead of through batch, so the byte order of address and port is checked
  // independently of that helper.
  const std::vector<uint8_t> ports = {0xff, 0xff, 0xff, 0xff, 'f', 0x0a, 10, 3, 0, 1, 0x10, 0x92};
  const MasterSends again = reply(ports);
  EXPECT_EQ(entry(ip_of(10, 3, 0, 1))->port, 4242);
  // Without an end the next batch is asked for at once, from the last address.
  ASSERT_EQ(again.size(), 1u);
  // The literal is split after "1\0" because "\010" would be read as a single octal escape. The
  // length of 32 is 2 + 9 + 19 for the three parts, then a zero and a newline.
  const std::string want = std::string("1\0" "10.3.0.1\0" "\\gamedir\\vlmr_2000\\\0\n", 32);
  EXPECT_EQ(std::string(again[0].begin(), again[0].end()), want);
  EXPECT_EQ(g_list_complete, 0);
}

TEST_F(MasterReplyTest, RepliesFromAnyoneElseOrCutShortChangeNothing) {
  const std::vector<uint8_t> one = batch({{ip_of(10, 4, 0, 1), 4242}});
  EXPECT_TRUE(reply(one, ip_of(127, 0, 0, 2)).empty());
  EXPECT_TRUE(reply(one, ip_of(127, 0, 0, 1), 27901).empty());
  EXPECT_TRUE(reply({0xff, 0xff, 0xff, 'f'}).empty());
  EXPECT_TRUE(g_server_list.empty());
  EXPECT_TRUE(reply({0xff, 0xff, 0xff, 0xff, 's', 0x0a, 1, 2, 3}).empty()) << "an 's' under 10 bytes";
  // The short 's' reply left the stored challenge at its unset value.
  EXPECT_EQ(g_challenge, -1);
  std::vector<uint8_t> l = {0xff, 0xff, 0xff, 0xff, 'l'};
  l.insert(l.end(), 300, 'x');  // no terminator: printed bounded
  EXPECT_TRUE(reply(l).empty());
  EXPECT_TRUE(reply({0xff, 0xff, 0xff, 0xff, 'f'}).empty()) << "an 'f' under 6 bytes";
  EXPECT_TRUE(g_server_list.empty());
}

TEST_F(MasterReplyTest, AChallengeGetsTheHeartbeatOfTheDojo) {
  host_bobs_dojo();
  g_session_info.players = 1;
  master_publish_state();
  // The last four bytes are the challenge in little-endian order: 0x39 + 0x30 * 256 = 57 + 12288 =
  // 12345, which the heartbeat repeats in decimal.
  const MasterSends out = reply({0xff, 0xff, 0xff, 0xff, 's', 0x0a, 0x39, 0x30, 0, 0});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(std::string(out[0].begin(), out[0].end()),
            "0\n\\protocol\\1\\challenge\\12345\\players\\1\\max\\4\\bots\\0\\gamedir\\vlmr_2000\\map\\zodizarevav"
            "\\type\\l\\password\\0\\os\\w\\secure\\0\\lan\\0\\region\\0\\version\\1.0.0.0\\product\\vlmr\n");
}

TEST_F(MasterTest, WithoutAMasterServerNothingIsSentAndThePlayerIsTold) {
  TempRoots roots;
  EXPECT_FALSE(master_ensure_address());
  EXPECT_STREQ(g_log_lines[0].text, "Can't find Master Server IP");
  // The result is 3 when no usable address is configured, which includes an address without a
  // port, and 1 when one was found.
  EXPECT_EQ(master_find_address(), 3);
  TempRoots::put(roots.user, "velmora.cfg", "master_server=127.0.0.1\n");  // no port
  EXPECT_EQ(master_find_address(), 3);
  TempRoots::put(roots.user, "velmora.cfg", "master_server=127.0.0.1:27900\n");
  EXPECT_EQ(master_find_address(), 1);
  EXPECT_EQ(g_master_port.load(), 27900);
}

// ---------------------------------------------------------------- info strings

TEST(MasterInfo, SettingRemovingAndTheCapacityRules) {
  char info[MASTER_INFO_BYTES] = {};
  master_info_set(info, "players", "1", sizeof info);
  master_info_set(info, "gamedir", "vlmr", sizeof info);
  // Setting an existing key removes the old pair and appends the new one, so "players" moves
  // behind "gamedir".
  master_info_set(info, "players", "3", sizeof info);
  EXPECT_STREQ(info, "\\gamedir\\vlmr\\players\\3");
  // A backslash separates keys and values, so it cannot appear inside either. Two dots in a row
  // and a double quote are refused as well, and a refused call leaves the string as it was.
  for (const char* bad : {"a\\b", "a..b", "a\"b"}) {
    master_info_set(info, "k", bad, sizeof info);
    master_info_set(info, bad, "v", sizeof info);
  }
  // 128 characters are too many for a key or a value; the next test stores a value of 120.
  master_info_set(info, std::string(128, 'k').c_str(), "v", sizeof info);
  master_info_set(info, "k", std::string(128, 'v').c_str(), sizeof info);
  EXPECT_STREQ(info, "\\gamedir\\vlmr\\players\\3");
  master_info_set(info, "GAMEDIR", "", sizeof info);  // removed, whatever the case
  EXPECT_STREQ(info, "\\players\\3");
  // Bytes 0x01 and 0x0d are dropped and 0x0e is kept. 0xc1 loses its top bit and becomes 0x41, an
  // 'A'. The expected literal is split because "\x0eA" would be read as one longer hex escape.
  master_info_set(info, "t", "a\x01\x0d\x0e\xc1z", sizeof info);
  EXPECT_STREQ(info, "\\players\\3\\t\\a\x0e" "Az");
  master_set_info_key(info, "*hidden", "1", sizeof info);
  EXPECT_STREQ(info, "\\players\\3\\t\\a\x0e" "Az") << "set_info_key ignores '*' keys";
  EXPECT_TRUE(master_info_is_protected("TRACKER"));
  EXPECT_TRUE(master_info_is_protected("*x"));
  EXPECT_FALSE(master_info_is_protected("players"));
}

TEST(MasterInfo, AFullStringRefusesAPlainPairWhileAProtectedOneEvicts) {
  char info[MASTER_INFO_BYTES] = {};
  // Pairs up to 10 bytes short of 512 (501 characters and the terminator): the longest is "b".
  master_info_set(info, "a", std::string(100, 'a').c_str(), sizeof info);
  master_info_set(info, "b", std::string(120, 'b').c_str(), sizeof info);
  master_info_set(info, "tracker", std::string(110, 't').c_str(), sizeof info);
  master_info_set(info, "c", std::string(100, 'c').c_str(), sizeof info);
  master_info_set(info, "d", std::string(50, 'd').c_str(), sizeof info);
  // Each pair costs its key, its value and two backslashes: 103 + 123 + 119 + 103 + 53 = 501.
  ASSERT_EQ(std::strlen(info), 501u);
  // 501 + 20 = 521 characters do not fit into 512 bytes, so the string stays unchanged.
  master_info_set(info, "plain", std::string(13, 'p').c_str(), sizeof info);  // a 20-byte pair
  EXPECT_EQ(std::strlen(info), 501u);
  EXPECT_EQ(std::strstr(info, "plain"), nullptr);
  char largest[64];
  ASSERT_TRUE(master_info_largest_key(info, largest, sizeof largest));
  EXPECT_STREQ(largest, "b") << "the tracker pair is protected";
  // This pair is also 20 characters long, but its '*' key is protected, so the 123-character "b"
  // pair is removed to make room: 501 - 123 + 20 = 398.
  master_info_set(info, "*star", std::string(13, 's').c_str(), sizeof info);
  EXPECT_NE(std::strstr(info, "\\*star\\"), nullptr);
  EXPECT_EQ(std::strstr(info, "\\b\\"), nullptr);
  EXPECT_NE(std::strstr(info, "\\tracker\\"), nullptr);
}

// ---------------------------------------------------------------- the thread

// A master-server double on 127.0.0.1: what reaches it, and its replies.
struct MasterDouble {
  UdpSocket s;
  // Binding to port 0 lets the system choose a free port, which port() then reads back for the
  // configuration file.
  MasterDouble() {
    sock_udp_open(&s);
    sock_udp_bind(&s, loopback_ip(), 0);
  }
  uint16_t port() const { return sock_local_port(&s); }
  // The next datagram (empty after the limit).
  std::vector<uint8_t> next(NetAddress* from, int limit_ms = 5000) {
    std::vector<uint8_t> d(4096);
    size_t size = 0;
    const bool got = wait_on_fd(s.fd, POLLIN, [&] {
      // The size is the buffer's capacity going in and the datagram's length coming out, so it
      // must be set again before each attempt.
      size = d.size();
      return sock_udp_receive_from(&s, d.data(), &size, from, 0.0);
    }, limit_ms);
    d.resize(got ? size : 0);
    return d;
  }
};

TEST_F(MasterTest, TheThreadTalksToTheMasterAndStopsAtOnce) {
  TempRoots roots;
  MasterDouble master;
  uint16_t lan_port = 0;
  {
    // The system picks a free port, and the block ends the probe's life before the thread starts,
    // so that the thread can bind that port itself.
    UdpSocket probe;  // a port nobody else in the suite uses
    sock_udp_open(&probe);
    sock_udp_bind(&probe, 0, 0);
    lan_port = sock_local_port(&probe);
  }
  TempRoots::put(roots.user, "velmora.cfg",
                 "lan_port=" + std::to_string(lan_port) + "\nmaster_server=127.0.0.1:" + std::to_string(master.port()) + "\n");
  ASSERT_TRUE(master_start_browser_thread());
  host_bobs_dojo();
  g_session_info.players = 1;
  g_net_game = 1;
  master_publish_state();
  master_request_challenge();
  NetAddress from;
  // Receiving also fills in the address the thread sent from, which is where the challenge has to
  // go.
  EXPECT_EQ(master.next(&from), bytes("q\n"));
  uint8_t challenge[10] = {0xff, 0xff, 0xff, 0xff, 's', 0x0a, 0x39, 0x30, 0, 0};
  ASSERT_TRUE(sock_udp_send_to(&master.s, challenge, sizeof challenge, from));
  const std::vector<uint8_t> heartbeat = master.next(&from);
  ASSERT_GT(heartbeat.size(), 2u);
  EXPECT_NE(std::string(heartbeat.begin(), heartbeat.end()).find("\\challenge\\12345\\players\\1\\max\\4\\"),
            std::string::npos);
  master_send_leaving();
  EXPECT_EQ(master.next(&from), (std::vector<uint8_t>{'b', '\n', 0}));
  // At the dojo list the first list request goes out once the list is due.
  g_hosting = 0;
  g_net_game = 0;
  g_game_state = STATE_DOJO_BROWSER;
  g_front_end_step = 4;
  master_publish_state();
  // The thread reads this same counter through test_clock, so the jump makes the list due without
  // any real waiting. The new screen is published first.
  g_test_ticks += MASTER_LIST_REFRESH_MS + 1;
  const std::vector<uint8_t> list = master.next(&from);
  EXPECT_EQ(list, bytes(std::string("1\0" "0.0.0.0\0" "\\gamedir\\vlmr_2000\\\0\n", 31)));
  // Measured on the real clock, since the test clock does not move by itself.
  const auto start = std::chrono::steady_clock::now();
  master_stop_browser_thread();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_FALSE(master_browser_running());
}

TEST_F(MasterTest, ATakenLanPortIsLoggedAndTheThreadStillRunsAndStops) {
  TempRoots roots;
  UdpSocket taken;
  ASSERT_TRUE(sock_udp_open(&taken));
  ASSERT_TRUE(sock_udp_bind(&taken, 0, 0));
  TempRoots::put(roots.user, "velmora.cfg", "lan_port=" + std::to_string(sock_local_port(&taken)) + "\n");
  // Capture starts before the thread, which may write its line as soon as it runs.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(master_start_browser_thread());
  // The thread binds before its first wait, so the stop finds the line written.
  master_stop_browser_thread();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot bind the LAN port"), std::string::npos);
  EXPECT_FALSE(master_browser_running());
}

TEST_F(MasterTest, AProgramWhoseLanBindFailedStillQueriesAndFillsItsList) {
  TempRoots roots;
  UdpSocket taken;
  ASSERT_TRUE(sock_udp_open(&taken));
  ASSERT_TRUE(sock_udp_bind(&taken, 0, 0));
  const uint16_t taken_port = sock_local_port(&taken);
  TempRoots::put(roots.user, "velmora.cfg", "lan_port=" + std::to_string(taken_port) + "\n");
  MasterDouble dojo;  // a dojo's LAN socket on 127.0.0.1: it answers the query by hand
  g_game_state = STATE_DOJO_BROWSER;
  g_front_end_step = 4;
  master_publish_state();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(master_start_browser_thread());
  // The entry points at the double's port, so the thread's query for this listed dojo arrives
  // there.
  master_add_server(loopback_ip(), dojo.port(), 2000, true);
  // The query leaves from the query socket, not the LAN port this program could not bind.
  NetAddress from;
  EXPECT_EQ(dojo.next(&from), std::vector<uint8_t>{'A'});
  EXPECT_NE(from.port, taken_port);
  ServerInfo info = {};
  std::snprintf(info.name, sizeof info.name, "Bob's dojo");
  info.max_players = 4;
  SessionPlayer players[NET_SLOTS];
  // Every slot is initialised before seat 0 is taken, so that the others count as empty and the
  // answer reports one player.
  for (SessionPlayer& p : players) net_init_player(&p);
  players[0].seat = 0;
  std::snprintf(players[0].name, sizeof players[0].name, "Bob");
  const std::vector<uint8_t> answer = master_build_answer(info, players);
  ASSERT_TRUE(sock_udp_send_to(&dojo.s, answer.data(), answer.size(), from));
  // The browser thread fills the list while this check reads it, so the lock covers both the
  // lookup and the use of the entry.
  auto listed = [] {
    std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
    const ServerEntry* e = entry(loopback_ip());
    return e && std::strcmp(e->info.name, "Bob's dojo") == 0 && e->info.players == 1 && e->info.max_players == 4;
  };
  EXPECT_TRUE(wait_on_fd(dojo.s.fd, POLLIN, listed));
  master_stop_browser_thread();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot bind the LAN port " + std::to_string(taken_port)), std::string::npos);
}

}  // namespace
