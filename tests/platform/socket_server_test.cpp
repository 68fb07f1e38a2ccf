// The server pump over loopback: passes and budgets, delivery order, removal from a handler,
// peer close, the stall and frame-header rules, the receive limit, and no starvation beyond the
// poll set's 64 sockets.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/socket_server.h"
#include "support/loopback.h"
#include "support/recording_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, so a change of the system time during a test cannot bend the measured
// interval.
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Builds the wire form by hand: a 4-byte length, low byte first, then the payload, one frame
// straight after another. "hi" becomes 02 00 00 00 68 69, six bytes, which is the figure a test
// then passes to wait_pending. An empty payload is just four zero bytes.
std::vector<uint8_t> frames(const std::vector<std::string>& payloads) {
  std::vector<uint8_t> out;
  for (const std::string& p : payloads) {
    const uint32_t n = static_cast<uint32_t>(p.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// Sends the bytes without adding a length, so a test can send a cut or false header. A partial
// send counts as failure.
bool send_raw(Connection* c, const std::vector<uint8_t>& bytes) {
  return sock_send_all(c, bytes.data(), bytes.size()) == bytes.size();
}

// Waits until the kernel holds at least bytes for the server's end of the connection.
bool wait_pending(Connection* end, int bytes) {
  // FIONREAD asks how much is unread without consuming it. Tests call this before a zero-budget
  // pump: with the bytes already in the kernel, the outcome of that single pass depends on the
  // pump and not on timing.
  return wait_on_fd(end->fd, POLLIN, [&] {
    int n = 0;
    return ioctl(end->fd, FIONREAD, &n) == 0 && n >= bytes;
  });
}

class SocketServerTest : public testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so tests do not collide on a fixed one. A failed
  // ASSERT here makes gtest skip the test body.
  void SetUp() override { ASSERT_TRUE(sock_server_listen(&server, 0)); }
  // The stall test replaces the global clock. Putting it back here works even when that test
  // leaves early on a failed ASSERT.
  void TearDown() override { g_sock_clock = sock_steady_seconds; }
  RecordingServer server;
};

TEST_F(SocketServerTest, ZeroBudgetMakesOnePassWithoutWaiting) {
  const uint64_t before = server.passes;
  const auto t = Clock::now();
  sock_server_pump(&server, 0);
  // Compared with the count taken beforehand, so passes made during set-up do not matter.
  EXPECT_EQ(server.passes, before + 1);
  EXPECT_EQ(server.last_wait_ms, 0);
  EXPECT_LT(seconds_since(t), 0.2);
}

// The client is connected but silent, so nothing can end the wait early and the whole budget is
// spent: 0.5 s becomes a 500 ms time-out.
TEST_F(SocketServerTest, IdleSliceWaitsItsBudget) {
  auto client = server.connect_client();
  ASSERT_TRUE(client);
  const auto t = Clock::now();
  sock_server_pump(&server, 0.5);
  const double took = seconds_since(t);
  EXPECT_EQ(server.last_wait_ms, 500);
  // The lower bound leaves 10 ms for clock and timer rounding; the upper one is loose so that a
  // busy machine does not fail the test.
  EXPECT_GE(took, 0.49);
  EXPECT_LT(took, 3.0);
  // A short budget still waits rather than spinning with a zero time-out.
  sock_server_pump(&server, 0.0001);
  // 0.0001 s is 0.1 ms, which plain truncation would turn into 0; the wait has to come out as 1
  // ms.
  EXPECT_EQ(server.last_wait_ms, 1);
}

TEST_F(SocketServerTest, FramesOfOneSendArriveInOrderInOnePass) {
  auto client = server.connect_client();
  ASSERT_TRUE(client);
  ASSERT_TRUE(send_raw(client.get(), frames({"one", "", "three"})));
  ASSERT_TRUE(wait_pending(server.end_of(client.get()), 16));
  sock_server_pump(&server, 0);
  ASSERT_EQ(server.messages.size(), 3u);
  EXPECT_EQ(server.messages[0].bytes, "one");
  EXPECT_EQ(server.messages[1].bytes, "");
  EXPECT_EQ(server.messages[2].bytes, "three");
  // The pump had a zero budget, so equal pass numbers on the first and last message show that one
  // pass drained the whole buffer rather than one frame per pass.
  EXPECT_EQ(server.messages[0].pass, server.messages[2].pass);
  // The hook saw each frame's length and type byte; the empty frame has none.
  const std::vector<std::pair<uint32_t, int32_t>> asked = {{3, 'o'}, {0, -1}, {5, 't'}};
  EXPECT_EQ(server.asked, asked);
}

TEST_F(SocketServerTest, HandlerThatRemovesItsConnectionGetsNoMore) {
  auto client = server.connect_client();
  ASSERT_TRUE(client);
  // Taken after the connection is up, so the difference below comes from the pump alone.
  const int32_t users = g_socket_users.load();
  server.remove_on_message = true;
  ASSERT_TRUE(send_raw(client.get(), frames({"a", "b", "c"})));
  // Three frames of 4 + 1 bytes make 15. With b and c known to have arrived, their absence below
  // must come from the removal and not from late data.
  ASSERT_TRUE(wait_pending(server.end_of(client.get()), 15));
  sock_server_pump(&server, 0);
  EXPECT_EQ(server.messages.size(), 1u);
  EXPECT_EQ(server.disconnected.size(), 1u);
  EXPECT_TRUE(server.connections.empty());
  // A Connection counts as two users. The test still owns the client's end, so just the server's
  // two go.
  EXPECT_EQ(g_socket_users.load(), users - 2);  // the connection was deleted
}

TEST_F(SocketServerTest, PeerCloseDisconnectsThenDeletes) {
  auto client = server.connect_client();
  ASSERT_TRUE(client);
  // Read while the client exists; after the reset the port is the one thing left to match against
  // the disconnect record.
  const uint32_t port = sock_local_port(client.get());
  ASSERT_TRUE(send_raw(client.get(), frames({"last"})));
  const int32_t users = g_socket_users.load();
  client.reset();
  // The close may be noticed in a later pass than the data, so the pump is repeated in slices of
  // up to 0.05 s until the list is empty.
  ASSERT_TRUE(wait_on_fd(server.listener.fd, 0, [&] {
    sock_server_pump(&server, 0.05);
    return server.connections.empty();
  }));
  ASSERT_EQ(server.messages.size(), 1u);  // what it sent before closing still arrives
  EXPECT_EQ(server.messages[0].bytes, "last");
  ASSERT_EQ(server.disconnected.size(), 1u);
  EXPECT_EQ(server.disconnected[0], port);
  EXPECT_TRUE(server.whole_on_disconnect);
  // Two users for the client destroyed by the reset and two for the server's end deleted by the
  // pump.
  EXPECT_EQ(g_socket_users.load(), users - 4);  // the client and the server's end
}

// Added to the real time, so the test can jump past the stall limit without sleeping through it.
double g_clock_offset = 0;
double offset_clock() { return sock_steady_seconds() + g_clock_offset; }

TEST_F(SocketServerTest, PeerStalledMidFrameIsDropped) {
  g_clock_offset = 0;
  // Installed before the clients connect, so the time stamps taken for them come from the same
  // clock that is moved later.
  g_sock_clock = offset_clock;
  auto client = server.connect_client();
  auto idle = server.connect_client();  // sent nothing: not stalled, only quiet
  ASSERT_TRUE(client && idle);
  ASSERT_TRUE(send_raw(client.get(), {10, 0, 0}));  // part of a frame's length
  Connection* end = server.end_of(client.get());
  // Pumping moves the three bytes from the kernel into the connection's buffer. The stall rule
  // needs them there, since it judges a frame that has begun and not finished.
  ASSERT_TRUE(wait_on_fd(end->fd, POLLIN, [&] {
    sock_server_pump(&server, 0);
    return sock_buffered_bytes(end) == 3;
  }));
  // Just short of the limit both peers must stay; 0.2 s past it the half-sent one must go. The
  // margin also has to cover the real time that runs between the steps.
  g_clock_offset = SOCK_STALL_SECONDS - 0.2;
  sock_server_pump(&server, 0);
  EXPECT_EQ(server.connections.size(), 2u);
  g_clock_offset = SOCK_STALL_SECONDS + 0.2;
  testing::internal::CaptureStderr();
  sock_server_pump(&server, 0);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(server.connections.size(), 1u);
  // The survivor is the peer with no frame begun, which shows that silence alone is not a stall.
  EXPECT_EQ(server.end_of(idle.get()), server.connections[0]);
  EXPECT_NE(log.find("127.0.0.1:" + std::to_string(sock_local_port(client.get()))), std::string::npos) << log;
}

TEST_F(SocketServerTest, RefusedFrameHeaderDropsOnlyThatPeerInTheSamePass) {
  auto hostile = server.connect_client();
  auto friendly = server.connect_client();
  ASSERT_TRUE(hostile && friendly);
  server.refuse_type = 99;
  // Only the length and the type of a large frame: refused without waiting for the rest.
  ASSERT_TRUE(send_raw(hostile.get(), {0x40, 0x42, 0x0F, 0x00, 99}));
  ASSERT_TRUE(send_raw(friendly.get(), frames({"hi"})));
  ASSERT_TRUE(wait_pending(server.end_of(hostile.get()), 5));
  // Both peers' bytes are waiting before the pump, so one pass has to drop the first connection
  // and still reach the second.
  ASSERT_TRUE(wait_pending(server.end_of(friendly.get()), 6));
  testing::internal::CaptureStderr();
  sock_server_pump(&server, 0);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(server.connections.size(), 1u);
  EXPECT_EQ(server.connections[0], server.end_of(friendly.get()));
  ASSERT_EQ(server.messages.size(), 1u);
  EXPECT_EQ(server.messages[0].bytes, "hi");
  EXPECT_NE(log.find("1000000 bytes of type 99"), std::string::npos) << log;
  // Each frame is asked about once.
  EXPECT_EQ(server.asked.size(), 2u);
}

TEST_F(SocketServerTest, LengthAboveTheCapClosesWithOneLogLine) {
  auto client = server.connect_client();
  ASSERT_TRUE(client);
  const std::string port = std::to_string(sock_local_port(client.get()));
  // Reads as 4294967295. No type byte follows, so the length by itself must be enough to close.
  ASSERT_TRUE(send_raw(client.get(), {0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(wait_pending(server.end_of(client.get()), 4));
  testing::internal::CaptureStderr();
  sock_server_pump(&server, 0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(server.connections.empty());
  EXPECT_EQ(server.disconnected.size(), 1u);
  EXPECT_NE(log.find("127.0.0.1:" + port), std::string::npos) << log;
  EXPECT_NE(log.find("4294967295"), std::string::npos) << log;
  // One newline means one line, so the close is not reported a second time by another path.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(SocketServerTest, EveryConnectionIsReadWithinTwoPasses) {
  constexpr size_t N = 70;  // more than one poll set holds
  std::vector<std::unique_ptr<Connection>> clients;
  for (size_t i = 0; i < N; ++i) {
    clients.push_back(server.connect_client());
    ASSERT_TRUE(clients.back()) << i;
  }
  for (size_t i = 0; i < N; ++i) {
    // The payload is the client's own index, which lets the check below tell which client each
    // message came from.
    ASSERT_TRUE(sock_send_message(clients[i].get(), &i, sizeof i));
  }
  // With all data already in the kernel, a connection missed by the first pass was missed for lack
  // of room in the poll set.
  for (size_t i = 0; i < N; ++i) ASSERT_TRUE(wait_pending(server.end_of(clients[i].get()), 4 + sizeof i));
  sock_server_pump(&server, 0);
  EXPECT_LT(server.messages.size(), N);
  // The listener takes one place of the poll set, which leaves 63 for connections. The first pass
  // therefore reads at least 63 of the 70, and the second must pick up those left over instead of
  // starting again with the same ones.
  EXPECT_GE(server.messages.size(), static_cast<size_t>(SOCK_POLL_MAX - 1));
  sock_server_pump(&server, 0);
  ASSERT_EQ(server.messages.size(), N);
  std::vector<bool> seen(N, false);
  for (const auto& m : server.messages) {
    size_t i = 0;
    ASSERT_EQ(m.bytes.size(), sizeof i);
    std::memcpy(&i, m.bytes.data(), sizeof i);
    ASSERT_LT(i, N);
    seen[i] = true;
  }
  // N messages with N different indices: no client was skipped and none was read twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(N));
}

// The wake comes before the pump starts to wait, so it has to be remembered until then. If it were
// lost, the pump would sit out its 5 s.
TEST_F(SocketServerTest, WakeEndsTheWaitAtOnce) {
  sock_server_wake(&server);
  const auto t = Clock::now();
  sock_server_pump(&server, 5.0);
  EXPECT_LT(seconds_since(t), 1.0);
}

TEST(SocketQueueLimit, AllowedFrameInProgressDoesNotCountAgainstTheReceiveLimit) {
  Connection c;
  const uint32_t big = 700000;  // a large frame the owner allows, arriving
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(big), static_cast<uint8_t>(big >> 8),
                                static_cast<uint8_t>(big >> 16), 0};
  // The header announces 700000 bytes, but 599996 of them are here, so the frame at the front is
  // still incomplete.
  bytes.resize(600000);
  sock_test_feed(&c, bytes.data(), bytes.size());
  EXPECT_TRUE(sock_queue_over_limit(&c));
  // Set by hand because no server runs here. It marks the front frame as accepted, and its bytes
  // then stop counting towards the limit.
  c.front_checked = true;
  EXPECT_FALSE(sock_queue_over_limit(&c));
  // The whole frame and more than the limit behind it.
  std::vector<uint8_t> rest(big + 4 - bytes.size() + NET_QUEUE_LIMIT + 1);
  sock_test_feed(&c, rest.data(), rest.size());
  EXPECT_TRUE(sock_queue_over_limit(&c));
}

}  // namespace
