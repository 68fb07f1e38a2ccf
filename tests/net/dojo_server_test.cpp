// The dojo server on its own thread on an ephemeral port, with scripted clients over loopback:
// the join sequence and its refusals, the slot states that close the password bypass, the
// host's reserved slot, turn pacing and input sanitising, leaving, skin relay and upload, and
// peers that break the protocol. Time limits run on the socket clock, which the tests move on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "net/dojo_server.h"
#include "net/net.h"
#include "net/server.h"
#include "render/image.h"
#include "render/skin.h"
#include "support/dojo_peer.h"
#include "support/sim_reset.h"
#include "support/temp_roots.h"
#include "world/bans.h"
#include "world/session.h"
#include "world/snapshot.h"

namespace {

std::atomic<double> g_clock_offset{0};
double test_clock() { return sock_steady_seconds() + g_clock_offset.load(); }

class DojoServerTest : public testing::Test {
 protected:
  void SetUp() override {
    sim_reset_all_state();
    g_clock_offset = 0;
    g_sock_clock = test_clock;
    g_net_server_factory = net_make_dojo_server;
    g_net_join_refusal = nullptr;
  }
  void TearDown() override {
    net_stop_server();
    net_publish_host_endpoint(0, 0);
    g_sock_clock = sock_steady_seconds;
    g_dojo_server_settings = DojoServerSettings{};
  }
  void start(int32_t max_players = 8, float speed = 1.0f) {
    g_dojo_server_settings.max_players = max_players;
    g_dojo_server_settings.game_speed = speed;
    ASSERT_TRUE(net_start_server_on(0));
    port_ = net_server_port();
  }
  DojoPeer* connect(bool host = false) { return peers_.connect(port_, host); }
  static bool is_marker(const std::vector<uint8_t>& m) {
    return dojo_type(m) == MSG_CHAT && m.size() > 8 && std::memcmp(&m[2], "marker", 6) == 0;
  }
  // The next message, past the markers of until_marker that came back to this peer too.
  std::vector<uint8_t> next(DojoPeer* p) {
    for (;;) {
      std::vector<uint8_t> m = peers_.next(p);
      if (!is_marker(m)) return m;
    }
  }
  // The next turn, past news of players joining and leaving.
  std::vector<uint8_t> next_turn(DojoPeer* p) {
    for (;;) {
      std::vector<uint8_t> m = next(p);
      if (dojo_type(m) != MSG_PLAYER_INFO && dojo_type(m) != MSG_PLAYER_LEFT) return m;
    }
  }
  // The host joined, with its first turn taken.
  DojoPeer* host_in_game(const char* password = "") {
    DojoPeer* h = connect(true);
    EXPECT_EQ(dojo_join(&peers_, h, password), 0);
    EXPECT_EQ(dojo_type(next(h)), MSG_TURN);
    return h;
  }
  // A guest in game; every in-game peer's copy of its record is taken.
  DojoPeer* guest_in_game(const char* password = "", SkinHash skin = {}) {
    DojoPeer* g = connect();
    const int slot = dojo_join(&peers_, g, password, skin);
    EXPECT_GT(slot, 0);
    for (auto& p : peers_.all) {
      if (p.get() != g && !p->closed && p->inbox.empty() == false) p->inbox.clear();
    }
    return g;
  }
  // Sends input from every guest, then from the host, and returns the turn each received.
  std::vector<NetTurn> round(DojoPeer* host, const std::vector<DojoPeer*>& guests, int32_t checksum = 0) {
    TurnInput t;
    net_init_turn_input(&t);
    for (DojoPeer* g : guests) g->send(net_build_input(1, t, 0));
    host->send(net_build_input(0, t, checksum));
    std::vector<DojoPeer*> everyone = guests;
    everyone.insert(everyone.begin(), host);
    round_messages_.clear();
    for (DojoPeer* p : everyone) round_messages_.push_back(next_turn(p));
    // The turns' chunks point into round_messages_, which lives until the next round.
    std::vector<NetTurn> turns;
    for (const std::vector<uint8_t>& m : round_messages_) {
      NetTurn turn = {};
      EXPECT_TRUE(net_parse_turn(m.data(), m.size(), &turn)) << "type " << dojo_type(m);
      turns.push_back(turn);
    }
    return turns;
  }
  // A chat from p, seen coming back to watcher: everything the server sent watcher before it
  // was sent before the chat was handled.
  std::vector<std::vector<uint8_t>> until_marker(DojoPeer* p, DojoPeer* watcher) {
    const std::string text = "marker" + std::to_string(++markers_);
    p->send(net_build_chat(1, text.c_str()));
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < 50; ++i) {
      std::vector<uint8_t> m = peers_.next(watcher);
      if (m.empty()) break;
      if (is_marker(m) && text == reinterpret_cast<const char*>(&m[2])) return before;
      if (!is_marker(m)) before.push_back(m);  // an earlier marker that came back here too
    }
    ADD_FAILURE() << "the marker never came back";
    return before;
  }

  TempRoots roots_;  // the skin cache of this test
  DojoPeers peers_;
  uint16_t port_ = 0;
  int markers_ = 0;
  std::vector<std::vector<uint8_t>> round_messages_;
};

// ---- the join sequence

TEST_F(DojoServerTest, JoinSequenceGivesSnapshotRecordSlotAndTurn) {
  start();
  DojoPeer* host = connect(true);
  host->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
  std::vector<uint8_t> m = next(host);
  EXPECT_EQ(m, (std::vector<uint8_t>{MSG_ACCEPTED, 0, 0}));
  host->send(net_build_player_info(NET_NO_SLOT, dojo_join_record("Host")));

  m = next(host);
  ASSERT_EQ(dojo_type(m), MSG_SNAPSHOT);
  std::vector<uint8_t> raw(SNAPSHOT_BYTES);
  uLongf raw_length = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_length, m.data() + 2, m.size() - 2), Z_OK);
  EXPECT_EQ(raw_length, static_cast<uLongf>(SNAPSHOT_FULL_LENGTH));
  {
    std::lock_guard<std::recursive_mutex> lock(g_game_lock);
    int32_t length = static_cast<int32_t>(raw_length);
    EXPECT_TRUE(world_serialize(raw.data(), &length, true, false));
  }
  SessionPlayer rec;
  m = next(host);
  ASSERT_TRUE(net_parse_player_info(m.data(), m.size(), &rec));
  EXPECT_EQ(rec.seat, 0);
  EXPECT_EQ(rec.character, 8);
  EXPECT_STREQ(rec.name, "Host");
  EXPECT_EQ(next(host), net_build_your_slot(0));
  NetTurn turn;
  m = next(host);
  ASSERT_TRUE(net_parse_turn(m.data(), m.size(), &turn));
  EXPECT_EQ(turn.turn, 1);
  EXPECT_EQ(turn.count, 1);

  // A guest's record: the server places it, takes the skin hash from the join, the address from
  // the connection, and bounds its texts.
  DojoPeer* guest = connect();
  const SkinHash skin = {0x11, 0x22};
  guest->send(net_build_join(NET_NO_SLOT, NET_VERSION, skin, "", 0));
  m = next(guest);
  NetAccepted acc;
  ASSERT_TRUE(net_parse_accepted(m.data(), m.size(), &acc));
  EXPECT_EQ(acc.want_skin, 1);  // nobody has it
  ASSERT_EQ(acc.count, 1);
  EXPECT_TRUE(acc.hashes[0] == skin);
  SessionPlayer join = dojo_join_record("Guest");
  std::memset(join.name + 6, 'j', 25);   // bytes after the terminator
  std::memset(join.account_name, 'a', 32);  // no terminator at all
  join.address = 0x01020304u;
  join.seat = 5;
  join.skin_hash_low = 0x99;
  guest->send(net_build_player_info(NET_NO_SLOT, join));
  EXPECT_EQ(dojo_type(next(guest)), MSG_SNAPSHOT);
  for (DojoPeer* p : {guest, host}) {
    m = next(p);
    ASSERT_TRUE(net_parse_player_info(m.data(), m.size(), &rec));
    EXPECT_EQ(rec.seat, 1);
    EXPECT_EQ(rec.character, 9);
    EXPECT_EQ(rec.address, loopback_ip());
    EXPECT_EQ(rec.skin_hash_low, 0x11u);
    EXPECT_EQ(rec.skin_hash_high, 0x22u);
    EXPECT_STREQ(rec.name, "Guest");
    EXPECT_EQ(rec.name[20], 0);
    EXPECT_EQ(std::strlen(rec.account_name), 31u);
  }
  EXPECT_EQ(next(guest), net_build_your_slot(1));
  // The next turn, released by the host, counts the joiner for everybody.
  const std::vector<NetTurn> turns = round(host, {guest});
  for (const NetTurn& t : turns) {
    EXPECT_EQ(t.turn, 2);
    EXPECT_EQ(t.count, 2);
  }
}

TEST_F(DojoServerTest, RefusalsComeInOrderAndCloseTheConnection) {
  struct Case {
    int32_t max;
    uint32_t version;
    const char* password;
    const char* reason;
  };
  const Case cases[] = {
      {2, 1999, "pw", "Wrong version"},   // whatever the count
      {8, 1999, "pw", "Wrong version"},
      {2, NET_VERSION, "pw", "Server full"},
      {8, NET_VERSION, "PW", "Wrong password"},  // case matters
      {8, NET_VERSION, "pwx", "Wrong password"},
      {8, NET_VERSION, "", "Wrong password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    start(c.max);
    DojoPeer* host = host_in_game("pw");
    guest_in_game("pw");
    host->inbox.clear();
    DojoPeer* third = connect();
    third->send(net_build_join(NET_NO_SLOT, c.version, {}, c.password, std::strlen(c.password)));
    EXPECT_EQ(next(third), net_build_refused(c.reason));
    EXPECT_TRUE(peers_.wait_closed(third));
    net_stop_server();
    peers_.all.clear();
  }
}

TEST_F(DojoServerTest, HostsJoinSetsThePasswordAndSlotZeroIsOnlyTheHosts) {
  start();
  // A remote peer that comes first does not become the host.
  DojoPeer* early = connect();
  EXPECT_EQ(dojo_join(&peers_, early, ""), 1);
  EXPECT_EQ(dojo_type(next(early)), MSG_TURN);  // no host in game: its join releases a turn
  DojoPeer* host = connect(true);
  EXPECT_EQ(dojo_join(&peers_, host, "Secret"), 0);
  DojoPeer* wrong = connect();
  wrong->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
  EXPECT_EQ(next(wrong), net_build_refused("Wrong password"));
  DojoPeer* right = connect();
  EXPECT_EQ(dojo_join(&peers_, right, "Secret"), 2);
}

TEST_F(DojoServerTest, TheHostsEmptyPasswordAdmitsEmptyOnly) {
  start();
  host_in_game("");
  guest_in_game("");
  DojoPeer* other = connect();
  other->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "x", 1));
  EXPECT_EQ(next(other), net_build_refused("Wrong password"));
}

TEST_F(DojoServerTest, AConnectionBeyondTheSlotsIsClosedAtOnce) {
  start();
  for (int i = 1; i < NET_SLOTS; ++i) connect();  // slot 0 stays the host's
  testing::internal::CaptureStderr();
  DojoPeer* extra = connect();
  EXPECT_TRUE(peers_.wait_closed(extra));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("every slot is taken"), std::string::npos) << log;
  DojoPeer* host = connect(true);
  EXPECT_EQ(dojo_join(&peers_, host, ""), 0);
}

const char* refuse_everybody(const SessionPlayer*, uint32_t) { return "Banned"; }

TEST_F(DojoServerTest, TheBanHookCanRefuseAJoinerAtItsRecord) {
  start();
  host_in_game();
  g_net_join_refusal = refuse_everybody;
  DojoPeer* g = connect();
  g->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
  EXPECT_EQ(dojo_type(next(g)), MSG_ACCEPTED);
  g->send(net_build_player_info(NET_NO_SLOT, dojo_join_record("banned")));
  EXPECT_EQ(next(g), net_build_refused("Banned"));  // and no snapshot
  EXPECT_TRUE(peers_.wait_closed(g));
}

// The ban list at the joiner's record: a refusal text names a ban for good or a kick, a lapsed
// kick lets the player in, and the host's own client is never refused.
TEST_F(DojoServerTest, TheBanListRefusesAMatchingJoinerWithItsText) {
  uint32_t loopback = 0;
  const uint8_t octets[4] = {127, 0, 0, 1};
  std::memcpy(&loopback, octets, 4);
  uint8_t id[16] = {};
  id[15] = 9;
  struct Case {
    const char* what;
    BanEntry ban;
    int32_t seconds;     // 0: for good
    int32_t turn_after;  // g_turn_number when the joiner comes
    const char* joiner_name;
    bool joiner_id;
    const char* refusal;  // null: admitted
  };
  const Case cases[] = {
      {"banned identifier under another name", dojo_make_ban_entry("x", id, 1, "acct"), 0, 1000, "other", true,
       "You are banned from this dojo."},
      {"kicked name, 300 s not yet over", dojo_make_ban_entry(nullptr, nullptr, 1, "kicked"), 300, 3999, "KICKED",
       false, "You were kicked from this dojo. Try again later."},
      {"kicked name, the kick over", dojo_make_ban_entry(nullptr, nullptr, 1, "kicked"), 300, 4000, "kicked", false,
       nullptr},
      {"banned address, the joiner without name or identifier", dojo_make_ban_entry(nullptr, nullptr, loopback, nullptr),
       0, 1000, "", false, "You are banned from this dojo."},
      {"another player", dojo_make_ban_entry(nullptr, id, 1, "acct"), 0, 1000, "someone", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bans_reset_state();
    g_turn_number = 1000;
    dojo_add_ban(c.ban, c.seconds);
    g_turn_number = c.turn_after;
    start();
    host_in_game();  // on loopback, as every guest here: an address ban must not refuse it
    DojoPeer* g = connect();
    g->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
    ASSERT_EQ(dojo_type(next(g)), MSG_ACCEPTED);
    SessionPlayer record = dojo_join_record("fighter");
    std::snprintf(record.account_name, sizeof record.account_name, "%s", c.joiner_name);
    if (c.joiner_id) std::memcpy(record.user_id, id, sizeof id);
    g->send(net_build_player_info(NET_NO_SLOT, record));
    if (c.refusal) {
      EXPECT_EQ(next(g), net_build_refused(c.refusal));
      EXPECT_TRUE(peers_.wait_closed(g));
    } else {
      EXPECT_EQ(dojo_type(next(g)), MSG_SNAPSHOT);
    }
    net_stop_server();
    peers_.all.clear();
    g_host_backlog = 0;
  }
}

// A kicked guest's machine may ignore the kick: the host's server closes its slot anyway.
TEST_F(DojoServerTest, ADropAskedForClosesTheSlotAndEveryoneSeesItLeave) {
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* one = guest_in_game();
  DojoPeer* two = guest_in_game();
  round(host, {one, two});
  testing::internal::CaptureStderr();
  net_server_request_drop(0);  // the host's own slot is never closed this way
  net_server_request_drop(NET_SLOTS);
  net_server_request_drop(2);
  EXPECT_TRUE(peers_.wait_closed(two));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("the host kicked or banned its player"), std::string::npos) << log;
  for (DojoPeer* p : {host, one}) {
    EXPECT_TRUE(peers_.wait([&] {
      for (const std::vector<uint8_t>& m : p->inbox) {
        if (m == net_build_player_left(2)) return true;
      }
      return false;
    }));
  }
  // The server serves on after the wake-up: turns keep coming to those left.
  host->inbox.clear();
  one->inbox.clear();
  const std::vector<NetTurn> turns = round(host, {one});
  EXPECT_EQ(turns[0].turn, turns[1].turn);
  EXPECT_FALSE(host->closed);
}

// ---- slot states

TEST_F(DojoServerTest, NothingButAJoinIsTakenBeforeTheJoin) {
  start();
  DojoPeer* host = host_in_game();
  TurnInput t = {};
  std::vector<uint8_t> upload = net_build_skin_data(NET_NO_SLOT);
  net_append_skin_block(&upload, {1, 2}, 0, reinterpret_cast<const uint8_t*>("abc"), 3);
  const std::vector<std::vector<uint8_t>> early = {
      net_build_player_info(NET_NO_SLOT, dojo_join_record("sneak")), net_build_chat(NET_NO_SLOT, "hi"),
      net_build_pause(NET_NO_SLOT, 1), net_build_input(NET_NO_SLOT, t, 0), upload};
  for (const std::vector<uint8_t>& m : early) {
    SCOPED_TRACE(dojo_type(m));
    DojoPeer* sneak = connect();
    testing::internal::CaptureStderr();
    sneak->send(m);
    EXPECT_TRUE(peers_.wait_closed(sneak));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("type " + std::to_string(dojo_type(m))), std::string::npos) << log;
    EXPECT_NE(log.find(std::to_string(m.size()) + " bytes"), std::string::npos) << log;
    EXPECT_TRUE(sneak->inbox.empty());  // no snapshot, nothing
  }
  // Nobody was told of a player.
  for (const std::vector<uint8_t>& m : until_marker(host, host)) EXPECT_NE(dojo_type(m), MSG_PLAYER_INFO);
}

TEST_F(DojoServerTest, ASecondRecordFromAnInGameSlotClosesIt) {
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* guest = guest_in_game();
  testing::internal::CaptureStderr();
  guest->send(net_build_player_info(1, dojo_join_record("again")));
  EXPECT_TRUE(peers_.wait_closed(guest));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(guest->inbox.empty());  // no second snapshot
  EXPECT_EQ(next(host), net_build_player_left(1));
}

TEST_F(DojoServerTest, MalformedMessagesCloseWithOneLineAndUnknownTypesAreIgnored) {
  start();
  DojoPeer* host = host_in_game();
  struct Case {
    std::vector<uint8_t> m;
  };
  TurnInput t = {};
  std::vector<uint8_t> long_input = net_build_input(1, t, 0);
  long_input.push_back(0);
  std::vector<uint8_t> short_checksum = net_build_checksum(1, 0);
  short_checksum.pop_back();
  std::vector<uint8_t> open_chat = net_build_chat(1, "hi");
  open_chat.back() = '!';
  const std::vector<std::vector<uint8_t>> bad = {long_input, short_checksum, open_chat,
                                                  std::vector<uint8_t>(259, MSG_CHAT), {MSG_INPUT}};
  for (const std::vector<uint8_t>& m : bad) {
    SCOPED_TRACE(std::to_string(dojo_type(m)) + "/" + std::to_string(m.size()));
    DojoPeer* guest = guest_in_game();
    testing::internal::CaptureStderr();
    guest->send(m);
    EXPECT_TRUE(peers_.wait_closed(guest));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("type " + std::to_string(dojo_type(m))), std::string::npos) << log;
    EXPECT_NE(log.find(std::to_string(m.size()) + " bytes"), std::string::npos) << log;
    EXPECT_EQ(next(host), net_build_player_left(1));
  }
  // A type outside the table is read and ignored: the guest stays.
  DojoPeer* guest = guest_in_game();
  guest->send({25, 1, 7, 7, 7});
  EXPECT_TRUE(until_marker(guest, host).empty());
  EXPECT_FALSE(guest->closed);
}

// ---- turns

TEST_F(DojoServerTest, OnlyTheHostsInputReleasesATurn) {
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* guest = guest_in_game();
  TurnInput t = {};
  guest->send(net_build_input(1, t, 0));
  EXPECT_TRUE(until_marker(guest, host).empty());  // no turn
  guest->send(net_build_checksum(1, 5));
  EXPECT_TRUE(until_marker(guest, host).empty());
  host->send(net_build_input(0, t, 1234));
  std::vector<std::vector<uint8_t>> got = until_marker(host, guest);
  guest->inbox.clear();
  ASSERT_EQ(got.size(), 1u);
  NetTurn turn;
  ASSERT_TRUE(net_parse_turn(got[0].data(), got[0].size(), &turn));
  EXPECT_EQ(turn.checksum, 1234);
  EXPECT_EQ(turn.turn, 2);
  // The host's pause goes to everybody with its slot; a guest's to nobody.
  host->inbox.clear();
  guest->send(net_build_pause(1, 1));
  EXPECT_TRUE(until_marker(guest, host).empty());
  host->send(net_build_pause(NET_NO_SLOT, 1));
  EXPECT_EQ(next(guest), net_build_pause(0, 1));
}

TEST_F(DojoServerTest, NoTurnIsBuiltWhileNobodyIsInGame) {
  start();
  // A peer that joins and goes before anybody is in game moves nothing.
  DojoPeer* gone = connect();
  gone->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
  EXPECT_EQ(dojo_type(next(gone)), MSG_ACCEPTED);
  sock_reset_connection(gone->c.get());
  DojoPeer* host = connect(true);
  EXPECT_EQ(dojo_join(&peers_, host, ""), 0);
  const std::vector<uint8_t> m = next(host);
  NetTurn turn;
  ASSERT_TRUE(net_parse_turn(m.data(), m.size(), &turn));
  EXPECT_EQ(turn.turn, 1);
}

TEST_F(DojoServerTest, EveryMachineGetsSanitisedInput) {
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* guest = guest_in_game();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y;
    uint8_t left, right, spare;
    float want_x, want_y;
    uint8_t want_left, want_right;
  };
  const Case cases[] = {
      {5.0f, 6.0f, 1, 0, 0, 5.0f, 6.0f, 1, 0},
      {nan, -inf, 0, 1, 0, 5.0f, 6.0f, 0, 1},  // last good values
      {2e6f, -3e6f, 7, 255, 0xFF, 1e6f, -1e6f, 1, 1},
      {inf, 1e6f, 0, 0, 0, 1e6f, 1e6f, 0, 0},
  };
  TurnInput none = {};
  for (const Case& c : cases) {
    TurnInput in = {c.x, c.y, c.left, c.right, {c.spare, c.spare}};
    guest->send(net_build_input(1, in, 0));
    EXPECT_TRUE(until_marker(guest, host).empty());  // taken before the host's input
    host->send(net_build_input(0, none, 0));
    for (DojoPeer* p : {host, guest}) {
      const std::vector<uint8_t> m = next(p);
      NetTurn turn;
      ASSERT_TRUE(net_parse_turn(m.data(), m.size(), &turn));
      ASSERT_EQ(turn.count, 2);
      const TurnInput& got = turn.inputs[1];
      EXPECT_EQ(got.x, c.want_x);
      EXPECT_EQ(got.y, c.want_y);
      EXPECT_EQ(got.left, c.want_left);
      EXPECT_EQ(got.right, c.want_right);
      EXPECT_EQ(m[11 + 12 + 10], 0);
      EXPECT_EQ(m[11 + 12 + 11], 0);
    }
  }
}

TEST_F(DojoServerTest, ALeaverIsAnnouncedAndItsSlotIsFreshForTheNext) {
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* one = guest_in_game();
  DojoPeer* two = guest_in_game();
  round(host, {one, two});
  sock_reset_connection(one->c.get());
  one->closed = true;
  for (DojoPeer* p : {host, two}) EXPECT_EQ(next(p), net_build_player_left(1));
  const std::vector<NetTurn> turns = round(host, {two});
  EXPECT_EQ(turns[0].count, 2);
  EXPECT_EQ(turns[0].turn, turns[1].turn);
  DojoPeer* again = connect();
  EXPECT_EQ(dojo_join(&peers_, again, ""), 1);
}

// ---- skins

TEST(DojoSkinChunk, SizeFollowsSpeedAndDownloaders) {
  struct Case {
    float speed;
    int32_t downloading;
    int32_t size;
  };
  const Case cases[] = {{1.0f, 1, 61}, {2.0f, 2, 15}, {1.0f, 0, 61}, {20.0f, 8, 10}, {0.001f, 1, 3072},
                        {0.0f, 1, 3072}, {std::numeric_limits<float>::quiet_NaN(), 1, 3072}};
  for (const Case& c : cases) EXPECT_EQ(net_skin_chunk_size(c.speed, c.downloading), c.size) << c.speed;

  // j counts in-game slots with a queued hash, nobody else.
  DojoServerSettings settings;
  settings.game_speed = 2.0f;
  DojoServer s(settings);
  Connection* fake = reinterpret_cast<Connection*>(&s);  // never dereferenced by the count
  for (int i : {1, 2, 3}) {
    s.slots[i].connection = fake;
    s.slots[i].skin_queue.push_back({1, 1});
  }
  s.slots[1].state = SLOT_IN_GAME;
  s.slots[2].state = SLOT_IN_GAME;
  s.slots[3].state = SLOT_ACCEPTED;
  EXPECT_EQ(net_server_chunk_size(&s), 15);
  for (ClientSlot& slot : s.slots) net_init_client_slot(&slot);
}

// A full skin of a w x w picture of noise, packed and cached.
SkinBlob cached_skin(int32_t w, uint32_t seed) {
  GfxImage image;
  gfx_image_alloc(&image, w, w, true);
  std::mt19937 rng(seed);
  for (int32_t i = 0; i < w * w * 4; ++i) image.bgra[i] = static_cast<uint8_t>(rng());
  SkinBlob blob;
  gfx_pack_image(&image, false, &blob);
  gfx_image_free(&image);
  gfx_write_cache_file(blob.data, blob.size, blob.hash, 0);
  return blob;
}

TEST_F(DojoServerTest, SkinRequestsGetThumbnailsAndTheFullSkinsStreamBehindTurns) {
  SkinBlob s1 = cached_skin(32, 1), s2 = cached_skin(16, 2);
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* guest = guest_in_game();
  SkinHash wanted[12];
  for (uint32_t i = 0; i < 12; ++i) wanted[i] = {0x1000 + i, 7};  // nobody has these
  wanted[1] = s2.hash;
  wanted[8] = s1.hash;  // the ninth: not served
  guest->send(net_build_skin_request(1, wanted, 12));
  std::vector<uint8_t> m = next(guest);
  size_t at = 2;
  NetSkinBlock b;
  ASSERT_TRUE(net_next_skin_block(m.data(), m.size(), &at, &b));
  EXPECT_TRUE(b.hash == s2.hash);
  EXPECT_EQ(b.thumbnail, 1);
  GfxImage thumb;
  ASSERT_TRUE(gfx_parse_blob(b.data, static_cast<int32_t>(b.size), &thumb));
  gfx_image_free(&thumb);
  EXPECT_FALSE(net_next_skin_block(m.data(), m.size(), &at, &b));
  // Already queued: an empty reply.
  guest->send(net_build_skin_request(1, &s2.hash, 1));
  EXPECT_EQ(next(guest), (std::vector<uint8_t>{MSG_SKIN_DATA, 0}));

  // The unfetchable first hash is dropped; s2 streams 61 bytes a turn; the six unfetchable
  // ones behind it go too, and nothing more is appended.
  std::vector<uint8_t> framed = net_build_skin_data(0);
  net_append_skin_block(&framed, s2.hash, 0, s2.data, static_cast<uint32_t>(s2.size));
  std::vector<uint8_t> want(4 + framed.size());
  net_put_u32(want.data(), static_cast<uint32_t>(framed.size()));
  std::memcpy(want.data() + 4, framed.data(), framed.size());
  EXPECT_EQ(net_get_u32(want.data()), static_cast<uint32_t>(s2.size) + 15);
  std::vector<uint8_t> streamed;
  for (int i = 0; i < 200 && streamed.size() < want.size(); ++i) {
    const std::vector<NetTurn> turns = round(host, {guest});
    EXPECT_EQ(turns[0].chunk_size, 0u);  // the host downloads nothing
    ASSERT_LE(turns[1].chunk_size, 61u);
    if (streamed.size() + 61 < want.size()) {
      EXPECT_EQ(turns[1].chunk_size, 61u);
    }
    streamed.insert(streamed.end(), turns[1].chunk, turns[1].chunk + turns[1].chunk_size);
  }
  EXPECT_EQ(streamed, want);
  EXPECT_EQ(round(host, {guest})[1].chunk_size, 0u);
  // The queue is free again: s1 can be asked for now.
  guest->send(net_build_skin_request(1, &s1.hash, 1));
  m = next(guest);
  at = 2;
  ASSERT_TRUE(net_next_skin_block(m.data(), m.size(), &at, &b));
  EXPECT_TRUE(b.hash == s1.hash);
  EXPECT_GT(round(host, {guest})[1].chunk_size, 0u);
  gfx_blob_free(&s1);
  gfx_blob_free(&s2);
}

TEST_F(DojoServerTest, OnlyTheJoinersOwnGoodFullSkinIsCachedOnce) {
  // A skin packed but not cached: the joiner brings it.
  GfxImage image;
  gfx_image_alloc(&image, 8, 8, true);
  std::memset(image.bgra, 0x40, 8 * 8 * 4);
  SkinBlob good;
  ASSERT_TRUE(gfx_pack_image(&image, false, &good));
  gfx_image_free(&image);
  const std::vector<uint8_t> junk(40, 0x33);
  const SkinHash junk_hash = gfx_hash_blob(junk.data(), static_cast<int32_t>(junk.size()));
  const SkinHash other = {good.hash.low ^ 1, good.hash.high};

  struct Case {
    const char* what;
    SkinHash join_hash;
    SkinHash block_hash;
    uint8_t thumbnail;
    bool use_junk;
    bool cached;
  };
  const Case cases[] = {
      {"thumbnail", good.hash, good.hash, 1, false, false},
      {"another hash", good.hash, other, 0, false, false},
      {"bytes that do not unpack", junk_hash, junk_hash, 0, true, false},
      {"its own full skin", good.hash, good.hash, 0, false, true},
  };
  start();
  host_in_game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DojoPeer* g = connect();
    g->send(net_build_join(NET_NO_SLOT, NET_VERSION, c.join_hash, "", 0));
    std::vector<uint8_t> m = next(g);
    NetAccepted acc;
    ASSERT_TRUE(net_parse_accepted(m.data(), m.size(), &acc));
    ASSERT_EQ(acc.want_skin, 1);
    std::vector<uint8_t> up = net_build_skin_data(NET_NO_SLOT);
    const uint8_t* data = c.use_junk ? junk.data() : good.data;
    const uint32_t size = static_cast<uint32_t>(c.use_junk ? junk.size() : good.size);
    net_append_skin_block(&up, c.block_hash, c.thumbnail, data, size);
    testing::internal::CaptureStderr();
    g->send(up);
    SkinHash zero = {};
    g->send(net_build_skin_request(NET_NO_SLOT, &zero, 1));  // its reply says the upload was handled
    EXPECT_EQ(next(g), (std::vector<uint8_t>{MSG_SKIN_DATA, 0}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gfx_has_cached_skin(c.block_hash, nullptr), c.cached);
    SkinBlob thumb;
    EXPECT_FALSE(gfx_fetch_cached_blob(c.block_hash, &thumb, nullptr, 1));
    EXPECT_EQ(log.empty(), c.cached) << log;
    // A second upload closes the connection.
    testing::internal::CaptureStderr();
    g->send(up);
    EXPECT_TRUE(peers_.wait_closed(g));
    testing::internal::GetCapturedStderr();
  }
  // Nobody asked for it: a joiner without a skin, or with one the server holds, cannot upload.
  for (SkinHash h : {SkinHash{}, good.hash}) {
    DojoPeer* g = connect();
    g->send(net_build_join(NET_NO_SLOT, NET_VERSION, h, "", 0));
    const std::vector<uint8_t> m = next(g);
    NetAccepted acc;
    ASSERT_TRUE(net_parse_accepted(m.data(), m.size(), &acc));
    EXPECT_EQ(acc.want_skin, 0);
    std::vector<uint8_t> up = net_build_skin_data(NET_NO_SLOT);
    net_append_skin_block(&up, good.hash, 0, good.data, static_cast<uint32_t>(good.size));
    testing::internal::CaptureStderr();
    g->send(up);
    EXPECT_TRUE(peers_.wait_closed(g));
    testing::internal::GetCapturedStderr();
  }
  gfx_blob_free(&good);
}

// ---- time limits and hostile peers

TEST_F(DojoServerTest, TheSnapshotWaitEndsWhenTheHostDoesNotDrain) {
  for (const bool host_leaves : {false, true}) {
    SCOPED_TRACE(host_leaves ? "host leaves" : "host stalls");
    start();
    DojoPeer* host = host_in_game();
    // The host stops taking its messages: the backlog stays above 0.
    host->closed = true;
    TurnInput t = {};
    host->send(net_build_input(0, t, 0));
    DojoPeer* g = connect();
    g->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
    EXPECT_EQ(dojo_type(next(g)), MSG_ACCEPTED);
    testing::internal::CaptureStderr();
    g->send(net_build_player_info(NET_NO_SLOT, dojo_join_record("late")));
    if (host_leaves) {
      // Well before the 5 s limit (the clock stands still): the join is dropped, or, when the
      // server saw the host go before the record, there is nothing to wait for and it is let in.
      sock_reset_connection(host->c.get());
      EXPECT_TRUE(peers_.wait([&] { return g->closed || !g->inbox.empty(); }, 4000));
      const std::string log = testing::internal::GetCapturedStderr();
      if (g->inbox.empty()) {
        EXPECT_NE(log.find("the host's client went while its snapshot waited"), std::string::npos) << log;
      } else {
        EXPECT_EQ(dojo_type(g->inbox.front()), MSG_SNAPSHOT);
      }
    } else {
      // The clock runs on in half seconds until the server gives up waiting.
      EXPECT_TRUE(peers_.wait([&] {
        g_clock_offset = g_clock_offset.load() + 0.5;
        return g->closed;
      }));
      const std::string log = testing::internal::GetCapturedStderr();
      EXPECT_NE(log.find("took nothing for 5 s while its snapshot waited"), std::string::npos) << log;
      EXPECT_TRUE(g->inbox.empty());
    }
    net_stop_server();
    peers_.all.clear();
    g_host_backlog = 0;
  }
}

TEST_F(DojoServerTest, HostilePeersLoseOnlyTheirOwnConnection) {
  start();
  DojoPeer* host = host_in_game();
  DojoPeer* one = guest_in_game();
  DojoPeer* two = guest_in_game();
  int32_t last_turn = round(host, {one, two})[0].turn;
  // Turns run on while the fourth does its worst; each round checks that nobody missed one.
  auto trade_until = [&](DojoPeer* fourth, const std::function<void()>& poke) {
    for (int i = 0; i < 400 && !fourth->closed; ++i) {
      if (poke) poke();
      const std::vector<NetTurn> turns = round(host, {one, two});
      for (const NetTurn& t : turns) EXPECT_EQ(t.turn, last_turn + 1);
      last_turn = turns[0].turn;
      fourth->poll_once();
    }
    return fourth->closed;
  };

  struct Attack {
    const char* what;
    std::function<void(DojoPeer*)> start;
    std::function<void()> poke;
  };
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(65536);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  noise[4] = 99;  // a type outside the table: only its length can close it
  const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, MSG_INPUT};
  TurnInput t = {};
  const std::vector<uint8_t> input = net_build_input(4, t, 0);
  std::vector<uint8_t> framed(4 + input.size());
  net_put_u32(framed.data(), static_cast<uint32_t>(input.size()));
  std::memcpy(framed.data() + 4, input.data(), input.size());
  const Attack attacks[] = {
      {"random bytes", [&](DojoPeer* p) { p->send_raw(noise.data(), noise.size()); }, nullptr},
      {"a frame of 4 GiB", [&](DojoPeer* p) { p->send_raw(huge, sizeof huge); }, nullptr},
      {"half an input, then silence",
       [&](DojoPeer* p) {
         ASSERT_GT(dojo_join(&peers_, p, ""), 0);
         p->send_raw(framed.data(), framed.size() / 2);
       },
       [&] { g_clock_offset = g_clock_offset.load() + 0.2; }},
      {"10,000 inputs a second",
       [&](DojoPeer* p) {
         ASSERT_GT(dojo_join(&peers_, p, ""), 0);
         std::vector<uint8_t> burst;
         for (int i = 0; i < 10000; ++i) burst.insert(burst.end(), framed.begin(), framed.end());
         p->send_raw(burst.data(), burst.size());
       },
       nullptr},
      {"10,000 frames of a type outside the table a second",
       [&](DojoPeer* p) {
         ASSERT_GT(dojo_join(&peers_, p, ""), 0);
         const uint8_t unknown[] = {6, 0, 0, 0, 25, 4, 1, 2, 3, 4};
         std::vector<uint8_t> burst;
         for (int i = 0; i < 10000; ++i) burst.insert(burst.end(), unknown, unknown + sizeof unknown);
         p->send_raw(burst.data(), burst.size());
       },
       nullptr},
      {"never a join", [](DojoPeer*) {}, [&] { g_clock_offset = g_clock_offset.load() + 1.0; }},
  };
  for (const Attack& a : attacks) {
    SCOPED_TRACE(a.what);
    DojoPeer* fourth = connect();
    ASSERT_NE(fourth, nullptr);
    testing::internal::CaptureStderr();
    a.start(fourth);
    const bool closed = trade_until(fourth, a.poke);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(closed);
    EXPECT_NE(log.find("net: closing the connection of 127.0.0.1:" + std::to_string(sock_local_port(fourth->c.get()))),
              std::string::npos)
        << log;
    EXPECT_FALSE(host->closed || one->closed || two->closed);
    // The fourth's leaving (when it had joined) is news before the next turn.
    for (DojoPeer* p : {host, one, two}) p->inbox.clear();
  }
}

}  // namespace
