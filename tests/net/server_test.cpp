// The dojo server thread and its queue limit over loopback: the start waits for the listen and
// reports a taken port, the stop wakes and joins the thread, a dojo can be hosted again on the
// same port at once, and peers that do not drain are dropped past the limit but not for one
// large frame.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/net.h"
#include "net/server.h"
#include "support/loopback.h"
#include "support/recording_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Sends every message straight back.
struct EchoServer : SocketServer {
  void on_message(Connection* c, const std::vector<uint8_t>& m) override { sock_send_vector(c, m); }
};
SocketServer* make_echo() { return new EchoServer(); }

// Connects to the running server and sees one message come back.
bool echoes(uint16_t port) {
  Connection c;
  if (!sock_connect(&c, NetAddress(loopback_ip(), port), 2000)) return false;
  if (!sock_send_vector(&c, {'p', 'i', 'n', 'g'})) return false;
  std::vector<uint8_t> got;
  return wait_on_fd(c.fd, POLLIN, [&] { return sock_receive_message(&c, &got); }) &&
         std::string(got.begin(), got.end()) == "ping";
}

class ServerThreadTest : public testing::Test {
 protected:
  void SetUp() override { g_net_server_factory = make_echo; }
  void TearDown() override {
    net_stop_server();
    g_net_server_factory = nullptr;
  }
};

TEST_F(ServerThreadTest, StartReturnsOnceListeningAndServes) {
  g_host_backlog = 7;
  ASSERT_TRUE(net_start_server_on(0));
  EXPECT_EQ(g_hosting.load(), 1);
  EXPECT_EQ(g_host_backlog.load(), 0);
  const uint16_t port = net_server_port();
  ASSERT_NE(port, 0);
  // No wait before connecting: the listen is done when the start returns.
  EXPECT_TRUE(echoes(port));
}

TEST_F(ServerThreadTest, TakenPortIsReportedAsFailure) {
  Connection other;  // someone else's server
  ASSERT_TRUE(sock_listen(&other, 0));
  const uint16_t port = sock_local_port(&other);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(net_start_server_on(port));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("cannot host on TCP port " + std::to_string(port)), std::string::npos) << log;
  EXPECT_EQ(g_hosting.load(), 0);
  EXPECT_EQ(net_server_port(), 0);
}

TEST_F(ServerThreadTest, StopWakesTheThreadAndJoinsIt) {
  ASSERT_TRUE(net_start_server_on(0));
  const uint16_t port = net_server_port();
  const auto t = Clock::now();
  net_stop_server();
  // Without the wake-up the thread would finish its half-second slice first.
  EXPECT_LT(seconds_since(t), NET_SERVER_SLICE_SECONDS * 0.8);
  EXPECT_EQ(g_hosting.load(), 0);
  EXPECT_EQ(net_server_port(), 0);
  // Joined: the listener is closed and nobody answers on the port.
  Connection c;
  EXPECT_FALSE(sock_connect(&c, NetAddress(loopback_ip(), port), 1000));
}

TEST_F(ServerThreadTest, HostStopAndHostAgainOnTheSamePort) {
  ASSERT_TRUE(net_start_server_on(0));
  const uint16_t port = net_server_port();
  ASSERT_TRUE(echoes(port));  // leaves a closed connection behind on the port
  net_end_session();
  ASSERT_TRUE(net_start_server_on(port));
  EXPECT_EQ(net_server_port(), port);
  EXPECT_TRUE(echoes(port));
  // Starting again while one runs replaces it on the same port.
  ASSERT_TRUE(net_start_server_on(port));
  EXPECT_TRUE(echoes(port));
}

// ---- queue limit, pumped on the test's own thread ----

// A peer that never reads, with a small receive buffer, and the server's end of it with a
// small send buffer: the kernel fills at once and the rest stays queued.
struct SlowPeer {
  std::unique_ptr<Connection> client;
  Connection* end = nullptr;
};

SlowPeer slow_peer(RecordingServer* server) {
  SlowPeer p;
  p.client = std::make_unique<Connection>();
  const int small = 4096;
  setsockopt(p.client->fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const size_t before = server->connections.size();
  if (!sock_connect(p.client.get(), NetAddress(loopback_ip(), sock_local_port(&server->listener)), 2000)) return p;
  wait_on_fd(server->listener.fd, POLLIN, [&] {
    sock_server_pump(server, 0);
    return server->connections.size() > before;
  });
  p.end = server->end_of(p.client.get());
  if (p.end) setsockopt(p.end->fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  return p;
}

// Queues ordinary frames until exactly `target` bytes are unsent (the kernel may take part of
// each while it has room).
bool queue_exactly(Connection* end, size_t target) {
  for (int i = 0; i < 100; ++i) {
    const size_t pending = sock_pending_send_bytes(end);
    if (pending == target) return true;
    if (pending > target || target - pending < 4) return false;
    const std::vector<uint8_t> payload(std::min<size_t>(target - pending - 4, 100000), 0x5A);
    sock_send_vector(end, payload);
  }
  return false;
}

TEST(ServerQueueLimit, ExactlyTheLimitSurvivesAndOneByteMoreIsDropped) {
  RecordingServer server;
  ASSERT_TRUE(sock_server_listen(&server, 0));
  SlowPeer at = slow_peer(&server), over = slow_peer(&server);
  ASSERT_TRUE(at.end && over.end);
  ASSERT_TRUE(queue_exactly(at.end, NET_QUEUE_LIMIT));
  ASSERT_TRUE(queue_exactly(over.end, NET_QUEUE_LIMIT + 1));
  const uint32_t over_port = over.end->peer.port;
  testing::internal::CaptureStderr();
  net_server_drop_slow(&server);
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(server.connections.size(), 1u);
  EXPECT_EQ(server.connections[0], at.end);
  ASSERT_EQ(server.disconnected.size(), 1u);
  EXPECT_EQ(server.disconnected[0], over_port);
  EXPECT_NE(log.find("524289 bytes unsent"), std::string::npos) << log;
}

TEST(ServerQueueLimit, OneLargeFrameDoesNotDropItsReceiverByItself) {
  RecordingServer server;
  ASSERT_TRUE(sock_server_listen(&server, 0));
  SlowPeer p = slow_peer(&server);
  ASSERT_TRUE(p.end);
  const std::vector<uint8_t> snapshot(2000000, 1);
  ASSERT_TRUE(sock_send_vector(p.end, snapshot));
  const std::vector<uint8_t> turns(100000, 2);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(sock_send_vector(p.end, turns));
  ASSERT_GT(sock_pending_send_bytes(p.end), 2000000u + NET_QUEUE_LIMIT / 2);
  net_server_drop_slow(&server);
  EXPECT_EQ(server.connections.size(), 1u);
  // Ordinary frames still count: past the limit beside the large frame, the peer goes.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(sock_send_vector(p.end, turns));
  testing::internal::CaptureStderr();
  net_server_drop_slow(&server);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(server.connections.empty());
  EXPECT_EQ(server.disconnected.size(), 1u);
}

}  // namespace
