// The socket layer over loopback: frames on the wire, partial and batched arrival, the frame
// cap, the local-network rules, liveness, connect time-outs, the user count and datagrams.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"
#include "support/loopback.h"
#include "support/temp_roots.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Bytes already taken can remain at the front of receive_buffer; taken is the index of the first
// unread one, so the copy starts there.
std::vector<uint8_t> unread_bytes(const Connection* c) {
  return std::vector<uint8_t>(c->receive_buffer.begin() + static_cast<std::ptrdiff_t>(c->taken),
                              c->receive_buffer.end());
}

// Writes the frame without help from the socket layer, so an error in that layer's own framing
// cannot cancel itself out. "AAAA" gives 8 bytes.
std::vector<uint8_t> frame(const std::string& payload) {
  std::vector<uint8_t> f(4 + payload.size());
  const uint32_t n = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) f[i] = static_cast<uint8_t>(n >> (8 * i));
  std::memcpy(f.data() + 4, payload.data(), payload.size());
  return f;
}

// The port plays no part, so 0 is passed. The result is in network byte order, as the address
// functions expect.
uint32_t ip_of(const char* dotted) { return sock_resolve_address(dotted, 0).ip; }

TEST(SocketFraming, MessagesGoOutLengthFirstLittleEndian) {
  LoopbackPair p;
  ASSERT_TRUE(p.ok());
  const struct {
    std::vector<uint8_t> payload;
    std::vector<uint8_t> wire;
  } cases[] = {
      {{}, {0, 0, 0, 0}},
      {{'h', 'e', 'l', 'l', 'o'}, {0x05, 0, 0, 0, 0x68, 0x65, 0x6c, 0x6c, 0x6f}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sock_send_vector(p.client.get(), c.payload));
    // Waits for the full wire form to be buffered without taking it, so the raw bytes can be
    // compared before the receive removes them.
    ASSERT_TRUE(wait_buffered(p.server.get(), c.wire.size()));
    EXPECT_EQ(unread_bytes(p.server.get()), c.wire);
    // Filled beforehand to show that a receive replaces old contents; with the empty payload the
    // two nines have to disappear.
    std::vector<uint8_t> got = {9, 9};
    ASSERT_TRUE(sock_receive_message(p.server.get(), &got));
    EXPECT_EQ(got, c.payload);
    // An empty buffer here also means that the next case compares its own bytes alone.
    EXPECT_EQ(sock_buffered_bytes(p.server.get()), 0u);
  }
}

TEST(SocketFraming, PartialFramesCountAsFractionsAndAreNotTaken) {
  LoopbackPair p;
  ASSERT_TRUE(p.ok());
  Connection* rx = p.server.get();
  const std::vector<uint8_t> a = frame("AAAA"), b = frame("BBBB"), c = frame("CC");
  uint8_t out[16];
  // Goes in as the room in out and comes back as the message's length, so it must be set again
  // after a successful take.
  size_t cap = sizeof out;

  ASSERT_EQ(sock_send_all(p.client.get(), a.data(), 4), 4u);  // half of an 8-byte frame
  ASSERT_TRUE(wait_buffered(rx, 4));
  // The 4 bytes held are measured against the whole frame, length included: 4 / 8 = 0.5.
  EXPECT_DOUBLE_EQ(sock_count_messages(rx), 0.5);
  EXPECT_FALSE(sock_take_message(rx, out, &cap, false));

  std::vector<uint8_t> rest(a.begin() + 4, a.end());
  rest.insert(rest.end(), b.begin(), b.begin() + 4);  // the rest of a, half of b
  ASSERT_EQ(sock_send_all(p.client.get(), rest.data(), rest.size()), rest.size());
  ASSERT_TRUE(wait_buffered(rx, 12));
  // 12 bytes are one full 8-byte frame and 4 of the next 8, so 1 + 0.5.
  EXPECT_DOUBLE_EQ(sock_count_messages(rx), 1.5);
  // cap was not reset after the refused take above, so that refusal must have left it usable.
  ASSERT_TRUE(sock_take_message(rx, out, &cap, false));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), cap), "AAAA");
  cap = sizeof out;
  EXPECT_FALSE(sock_take_message(rx, out, &cap, false));  // b's last byte has not come

  // The rest of b and all of c in one send: taken one at a time, in order.
  std::vector<uint8_t> tail(b.begin() + 4, b.end());
  tail.insert(tail.end(), c.begin(), c.end());
  ASSERT_EQ(sock_send_all(p.client.get(), tail.data(), tail.size()), tail.size());
  // The 4 bytes of b already held, its other 4, and c's 4 + 2 make 14.
  ASSERT_TRUE(wait_buffered(rx, 14));
  EXPECT_DOUBLE_EQ(sock_count_messages(rx), 2.0);
  std::vector<uint8_t> got;
  ASSERT_TRUE(sock_receive_message(rx, &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "BBBB");
  ASSERT_TRUE(sock_receive_message(rx, &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "CC");
  EXPECT_FALSE(sock_receive_message(rx, &got));
}

// Feeds bytes straight into an unconnected object, so the buffer rules are tested without the
// network.
TEST(SocketFraming, TooLongForTheCallerStaysBufferedAndPeekKeepsIt) {
  Connection rx;
  const std::vector<uint8_t> f = frame("hello");
  sock_test_feed(&rx, f.data(), f.size());
  char out[8] = {};
  // One byte less than the 5-byte payload. The take must fail whole: no cut message, cap
  // unchanged, and the frame still there for a caller with more room.
  size_t cap = 4;
  EXPECT_FALSE(sock_take_message(&rx, out, &cap, false));
  EXPECT_EQ(cap, 4u);
  EXPECT_EQ(sock_buffered_bytes(&rx), f.size());
  cap = sizeof out;
  // The last argument asks for a peek: the message is copied out but its frame, length included,
  // remains unread.
  ASSERT_TRUE(sock_take_message(&rx, out, &cap, true));
  EXPECT_EQ(std::string(out, cap), "hello");
  EXPECT_EQ(unread_bytes(&rx), f);
  cap = sizeof out;
  ASSERT_TRUE(sock_take_message(&rx, out, &cap, false));
  EXPECT_EQ(sock_buffered_bytes(&rx), 0u);
}

TEST(SocketFraming, LengthsAboveTheCapMarkTheConnectionBadBeforeAllocating) {
  // The largest allowed length and the one just above it pin down the boundary. The case that
  // wraps to 0 would slip through a check made on the 32-bit sum of length and header.
  const struct {
    uint32_t length;
    bool bad;
  } cases[] = {
      {0xFFFFFFFFu, true},
      {0xFFFFFFFCu, true},  // n + 4 is 0 in 32 bits
      {NET_MAX_MESSAGE + 1, true},
      {NET_MAX_MESSAGE, false},
  };
  for (const auto& c : cases) {
    Connection rx;
    uint8_t header[4];
    for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(c.length >> (8 * i));
    // An ordinary frame goes first, to show that a bad header behind it does not cost the message
    // already complete.
    const std::vector<uint8_t> first = frame("ok");
    sock_test_feed(&rx, first.data(), first.size());
    sock_test_feed(&rx, header, 4);
    // Counting comes before the test of the flag, because counting has to walk the headers and so
    // meets the second one.
    const double count = sock_count_messages(&rx);
    EXPECT_EQ(sock_is_bad(&rx), c.bad) << c.length;
    if (c.bad) {
      // A refused frame adds no fraction, so the count stays at the one whole frame.
      EXPECT_DOUBLE_EQ(count, 1.0) << c.length;
      EXPECT_EQ(rx.bad_length, c.length);
    } else {
      // An allowed length counts by what has arrived: the 4 header bytes out of 4 +
      // NET_MAX_MESSAGE.
      EXPECT_DOUBLE_EQ(count, 1.0 + 4.0 / (4.0 + NET_MAX_MESSAGE));
    }
    std::vector<uint8_t> got;
    ASSERT_TRUE(sock_receive_message(&rx, &got));  // the frame before a hostile one is whole
    got.clear();
    // Gives up the storage left from the first message, so that capacity above 0 below would
    // reveal an early allocation for the second.
    got.shrink_to_fit();
    EXPECT_FALSE(sock_receive_message(&rx, &got)) << c.length;
    EXPECT_EQ(got.capacity(), 0u) << "nothing is sized for a frame that has not arrived";
  }
}

TEST(SocketFraming, MessagesAboveTheCapAreNotSent) {
  Connection c;
  const std::vector<uint8_t> big(NET_MAX_MESSAGE + 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(sock_send_vector(&c, big));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("above the"), std::string::npos);
  // The refusal must come before anything is queued. A length left in the queue without its
  // payload would put the stream out of step.
  EXPECT_EQ(sock_pending_send_bytes(&c), 0u);
}

TEST(SocketAddresses, LocalNetworkRules) {
  // The table covers these rules: 10.x compares the first octet, 192.168.x, 169.254.x and 172.16
  // to 172.31 the first two, other addresses the first three. So 172.20 and 172.21 are foreign to
  // each other though both are private. A loopback peer is local to any machine, but a machine
  // known by a loopback address does not make others local.
  const struct {
    const char* ip;
    const char* machine;
    bool local;
  } cases[] = {
      {"10.1.2.3", "10.9.9.9", true},        {"192.168.1.5", "192.168.7.1", true},
      {"172.20.0.1", "172.20.5.5", true},    {"172.20.0.1", "172.21.5.5", false},
      {"169.254.1.1", "169.254.9.9", true},  {"169.254.1.1", "169.253.9.9", false},
      {"8.8.8.1", "8.8.8.200", true},        {"8.8.8.1", "8.8.9.200", false},
      {"127.0.0.1", "8.8.8.8", true},        {"127.45.6.7", "10.0.0.1", true},
      {"192.168.1.5", "127.0.1.1", false},   {"11.1.2.3", "10.1.2.3", false},
      {"172.40.1.1", "172.40.1.9", true},  // outside 16-31: a /24 as for any address
  };
  for (const auto& c : cases) {
    const uint32_t m = ip_of(c.machine);
    EXPECT_EQ(sock_is_local_to(ip_of(c.ip), &m, 1), c.local) << c.ip << " against " << c.machine;
  }
  // Any of the machine's interfaces will do; with none only loopback is local.
  const uint32_t two[] = {ip_of("10.0.0.2"), ip_of("192.168.7.1")};
  EXPECT_TRUE(sock_is_local_to(ip_of("192.168.1.5"), two, 2));
  EXPECT_FALSE(sock_is_local_to(ip_of("192.168.1.5"), nullptr, 0));
  EXPECT_TRUE(sock_is_local_to(ip_of("127.0.0.9"), nullptr, 0));
}

int32_t g_source_calls = 0;
// Starts far beyond what a steady clock counting from boot reads, and then moves forward only.
double g_fake_now = 1e9;
double fake_clock() { return g_fake_now; }
// Stands in for the interface table and counts its reads. It writes within max and reports one
// address.
int32_t lan_table(uint32_t* out, int32_t max) {
  ++g_source_calls;
  if (max > 0) out[0] = ip_of("192.168.1.20");
  return 1;
}

TEST(SocketAddresses, MachineTableIsCachedForFiveSeconds) {
  g_sock_clock = fake_clock;
  g_sock_interface_source = lan_table;
  g_source_calls = 0;
  // Makes a table cached by an earlier test too old, so the first query below has to read the
  // source.
  g_fake_now += 100;
  EXPECT_TRUE(sock_is_local_address(ip_of("192.168.1.5")));
  EXPECT_FALSE(sock_is_local_address(ip_of("192.169.1.5")));
  EXPECT_EQ(sock_local_address(), ip_of("192.168.1.20"));
  // Three queries, one read: the two kinds of question share the cache.
  EXPECT_EQ(g_source_calls, 1);
  // Moves to exactly the cache's age limit, where the table already counts as expired.
  g_fake_now += SOCK_INTERFACE_CACHE_SECONDS;
  EXPECT_TRUE(sock_is_local_address(ip_of("192.168.1.5")));
  EXPECT_EQ(g_source_calls, 2);
  // The checks above are EXPECTs, which do not end the test, so both globals are put back even
  // when one fails.
  g_sock_interface_source = sock_read_interfaces;
  g_sock_clock = sock_steady_seconds;
}

TEST(SocketAddresses, RealTableHoldsNoLoopbackAddress) {
  // The host-name lookup would give 127.0.1.1 on Debian, and every real peer would then be
  // foreign; the interface table never holds a loopback address.
  uint32_t table[SOCK_MAX_INTERFACES];
  const int32_t n = sock_read_interfaces(table, SOCK_MAX_INTERFACES);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t first = 0;
    std::memcpy(&first, &table[i], 1);  // network order: the first octet comes first
    EXPECT_NE(first, 127) << i;
  }
  // A machine with no network has an empty table, and the local address is then 0 rather than a
  // loopback one.
  if (n == 0) {
    EXPECT_EQ(sock_local_address(), 0u);
  }
}

TEST(SocketAddresses, ResolveDottedAndEmpty) {
  const NetAddress a = sock_resolve_address("127.0.0.1", 4242);
  EXPECT_EQ(a.ip, loopback_ip());
  EXPECT_EQ(a.port, 4242u);
  // Empty and null text both give address 0, which sock_connect refuses.
  EXPECT_EQ(sock_resolve_address("", 1).ip, 0u);
  EXPECT_EQ(sock_resolve_address(nullptr, 1).ip, 0u);
  // Room for the longest dotted form, 15 characters, and the terminator.
  char text[16];
  sock_format_ip(ip_of("192.168.7.1"), text, sizeof text);
  EXPECT_STREQ(text, "192.168.7.1");
}

TEST(SocketSettings, PortsComeFromTheSettingsFile) {
  // 1 and 65535 are the ends of the valid range and their outer neighbours 0 and 65536 must fail.
  // A check made after narrowing to 16 bits would see 65536 as 0. Trailing letters, a sign and
  // empty text are refused too.
  const struct {
    const char* text;
    bool ok;
    uint16_t port;
  } cases[] = {{"4242", true, 4242}, {"1", true, 1},      {"65535", true, 65535}, {"0", false, 0},
               {"65536", false, 0},  {"42a", false, 0},   {"", false, 0},         {"-5", false, 0}};
  for (const auto& c : cases) {
    uint16_t port = 0;
    EXPECT_EQ(sock_parse_port(c.text, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(port, c.port);
    }
  }
  TempRoots roots;
  // No settings file has been written yet, so both ports fall back to the default.
  EXPECT_EQ(sock_dojo_port(), DOJO_PORT);
  EXPECT_EQ(sock_lan_port(), DOJO_PORT);
  // One key has spaces around the equals sign and the other has none, so both spellings are read.
  // The new values must show at the next call.
  TempRoots::put(roots.user, "velmora.cfg", "dojo_port = 5000\nlan_port=nope\n");
  EXPECT_EQ(sock_dojo_port(), 5000);
  testing::internal::CaptureStderr();
  // A bad value is reported and replaced by the default, so a typing error does not leave the port
  // unset.
  EXPECT_EQ(sock_lan_port(), DOJO_PORT);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("lan_port \"nope\" is not a port"), std::string::npos);
}

TEST(SocketLiveness, LastMessageIsTakenBeforeTheConnectionIsLost) {
  LoopbackPair p;
  ASSERT_TRUE(p.ok());
  Connection* rx = p.server.get();
  ASSERT_TRUE(sock_send_vector(p.client.get(), {'b', 'y', 'e'}));
  p.client.reset();  // the peer closes
  // The message and the close can arrive together, so counting must bring in the data even when
  // the end of the stream is right behind it.
  ASSERT_TRUE(wait_on_fd(rx->fd, POLLIN, [&] { return sock_count_messages(rx) >= 1.0; }));
  // The peer is gone, but an unread message still counts as life; a caller that checked for loss
  // first would otherwise throw it away.
  EXPECT_FALSE(sock_is_lost(rx));
  std::vector<uint8_t> got;
  ASSERT_TRUE(sock_receive_message(rx, &got));
  // With the message taken nothing holds the loss back. It is waited for, as the close may arrive
  // later than the data.
  EXPECT_TRUE(wait_on_fd(rx->fd, POLLIN, [&] { return sock_is_lost(rx); }));
}

TEST(SocketLiveness, NeverConnectedIsNotLost) {
  Connection c;
  // A new object already owns a socket, so a valid descriptor alone does not mean there was a peer
  // to lose.
  ASSERT_GE(c.fd, 0);
  EXPECT_FALSE(sock_is_lost(&c));
  sock_reset_connection(&c);
  EXPECT_FALSE(sock_is_lost(&c));
}

TEST(SocketLiveness, SendingToAClosedPeerRaisesNoSignalAndKeepsTheBytes) {
  LoopbackPair p;
  ASSERT_TRUE(p.ok());
  Connection* tx = p.server.get();
  p.client.reset();
  ASSERT_TRUE(wait_on_fd(tx->fd, POLLIN, [&] { return sock_is_lost(tx); }));
  // The first send after the close may still be taken (the peer answers it with a reset);
  // then sends make no progress. A SIGPIPE would end the test program here.
  const std::vector<uint8_t> msg(100, 7);
  // Repeats the send until the kernel stops taking bytes, which shows as data left in the
  // connection's own queue.
  ASSERT_TRUE(wait_on_fd(tx->fd, POLLERR, [&] {
    sock_send_vector(tx, msg);
    return sock_pending_send_bytes(tx) > 0;
  }));
  const size_t pending = sock_pending_send_bytes(tx);
  // A message of 100 bytes is framed as 104. A whole multiple means that no message was cut while
  // the connection failed.
  EXPECT_EQ(pending % 104, 0u);
  // The raw send reports no progress and adds nothing to the queue, so pending must be the same
  // after the flush.
  EXPECT_EQ(sock_send_all(tx, msg.data(), msg.size()), 0u);
  sock_flush(tx);
  EXPECT_EQ(sock_pending_send_bytes(tx), pending);
}

TEST(SocketConnect, RefusedPortFailsAtOnce) {
  uint16_t port;
  {
    Connection l;
    ASSERT_TRUE(sock_listen(&l, 0));
    // The listener closes at the end of this block, which leaves a port number that was valid a
    // moment ago and now has nobody listening.
    port = sock_local_port(&l);
  }
  Connection c;
  const auto t = Clock::now();
  EXPECT_FALSE(sock_connect(&c, NetAddress(loopback_ip(), port)));
  // A refusal is an answer, so it must end the attempt at once and not run into the connect
  // time-out.
  EXPECT_LT(seconds_since(t), 2.0);
  EXPECT_FALSE(c.connected);
  // The peer is recorded even when the connect fails, so a caller can still say whom it tried to
  // reach.
  EXPECT_EQ(c.peer.port, port);
}

TEST(SocketConnect, FullBacklogTimesOut) {
  Connection l;
  // A backlog of 0 still leaves room for one waiting connection on Linux; first fills it, and
  // further attempts go unanswered.
  ASSERT_TRUE(sock_listen_backlog(&l, 0, 0));
  const NetAddress to(loopback_ip(), sock_local_port(&l));
  Connection first;
  ASSERT_TRUE(sock_connect(&first, to, 2000));  // takes the one place and is never accepted
  Connection second;
  const auto t = Clock::now();
  EXPECT_FALSE(sock_connect(&second, to, 300));
  const double took = seconds_since(t);
  // Allows 10 ms of rounding under the 300 ms time-out, while showing that the attempt really
  // waited.
  EXPECT_GE(took, 0.29);
  EXPECT_LT(took, 3.0);
  // The failed connection holds a fresh socket and can try again elsewhere.
  EXPECT_GE(second.fd, 0);
  Connection other;
  ASSERT_TRUE(sock_listen(&other, 0));
  EXPECT_TRUE(sock_connect(&second, NetAddress(loopback_ip(), sock_local_port(&other)), 2000));
}

TEST(SocketConnect, AddressZeroFails) {
  Connection c;
  EXPECT_FALSE(sock_connect(&c, NetAddress(0, 4242)));
  EXPECT_FALSE(sock_connect(&c, sock_resolve_address("", 4242)));
}

TEST(SocketUsers, CountFollowsTheLiveObjects) {
  // The count is global to the program, so an object leaked by a test that ran earlier is caught
  // here.
  ASSERT_EQ(g_socket_users.load(), 0) << "a socket object outlived an earlier test";
  {
    NetAddress a;
    EXPECT_EQ(g_socket_users.load(), 1);
    {
      Connection c;
      // The Connection adds two, the UdpSocket and the copied address one each: 1, 3, 4, 5.
      // Leaving the inner block returns the count to 1.
      EXPECT_EQ(g_socket_users.load(), 3);
      UdpSocket u;
      EXPECT_EQ(g_socket_users.load(), 4);
      const NetAddress copy = sock_copy_address(a);
      EXPECT_EQ(g_socket_users.load(), 5);
    }
    EXPECT_EQ(g_socket_users.load(), 1);
  }
  EXPECT_EQ(g_socket_users.load(), 0);
  NetAddress again;
  EXPECT_EQ(g_socket_users.load(), 1);
}

// Two datagram sockets on loopback. ok() must run first: it opens and binds both to ports the
// system picks, and to_b() can read b's port only after that.
struct UdpPair {
  UdpSocket a, b;
  bool ok() {
    return sock_udp_open(&a) && sock_udp_open(&b) && sock_udp_bind(&a, loopback_ip(), 0) &&
           sock_udp_bind(&b, loopback_ip(), 0);
  }
  NetAddress to_b() const { return NetAddress(loopback_ip(), sock_local_port(&b)); }
};

TEST(SocketDatagrams, RoundTripReportsTheSendersPort) {
  UdpPair p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(sock_udp_send_to(&p.a, "ping", 4, p.to_b()));
  char buf[16];
  // Holds the buffer's room on the way in and the datagram's length on the way out.
  size_t size = sizeof buf;
  NetAddress from;
  ASSERT_TRUE(sock_udp_receive_from(&p.b, buf, &size, &from, 5.0));
  EXPECT_EQ(std::string(buf, size), "ping");
  EXPECT_EQ(from.ip, loopback_ip());
  EXPECT_EQ(from.port, sock_local_port(&p.a));
  // Without this, the comparison above would also pass if both ports were read as 0.
  EXPECT_NE(from.port, 0u);
  // A datagram larger than the buffer would arrive cut: it is dropped instead.
  ASSERT_TRUE(sock_udp_send_to(&p.a, "0123456789", 10, p.to_b()));
  size = 4;
  EXPECT_FALSE(sock_udp_receive_from(&p.b, buf, &size, &from, 5.0));
  // A dropped datagram leaves size at 4, so the caller does not take the buffer for filled.
  EXPECT_EQ(size, 4u);
}

TEST(SocketDatagrams, WaitWithNothingSentTimesOut) {
  UdpPair p;
  ASSERT_TRUE(p.ok());
  char buf[16];
  size_t size = sizeof buf;
  NetAddress from;
  const auto t = Clock::now();
  EXPECT_FALSE(sock_udp_receive_from(&p.b, buf, &size, &from, 0.2));
  const double took = seconds_since(t);
  EXPECT_GE(took, 0.19);
  EXPECT_LT(took, 3.0);
  // Zero budget means one look and an immediate false.
  EXPECT_FALSE(sock_udp_receive_from(&p.b, buf, &size, &from, 0));  // no wait, nothing there
}

TEST(SocketDatagrams, ReceiveSizesTheArrayAndShrinksItToTheDatagram) {
  UdpPair p;
  ASSERT_TRUE(p.ok());
  int room = 0;
  socklen_t len = sizeof room;
  ASSERT_EQ(getsockopt(p.b.fd, SOL_SOCKET, SO_RCVBUF, &room, &len), 0);
  // The kernel drops a datagram that does not fit the receive buffer, so a small SO_RCVBUF would
  // otherwise look like a fault in the receive.
  ASSERT_GT(room, 65507);
  // 65535 less 20 bytes of IP header and 8 of UDP header leaves 65507.
  std::vector<uint8_t> big(65507);  // the largest IPv4 datagram
  // Neighbouring bytes differ, so a copy shifted by a byte or cut short would show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
  ASSERT_TRUE(sock_udp_send_vector(&p.a, big, p.to_b()));
  std::vector<uint8_t> got;
  NetAddress from;
  ASSERT_TRUE(sock_udp_receive(&p.b, &got, &from, 5.0));
  EXPECT_EQ(got, big);
  // An empty datagram arrives as an empty array; nothing at all as false.
  ASSERT_TRUE(sock_udp_send_vector(&p.a, {}, p.to_b()));
  // Filled beforehand, so an empty result must come from the receive.
  got.assign(3, 1);
  ASSERT_TRUE(sock_udp_receive(&p.b, &got, &from, 5.0));
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(sock_udp_receive(&p.b, &got, &from, 0));
  EXPECT_TRUE(got.empty());
  // On a stream a read of 0 bytes means the end; after an empty datagram the socket must still
  // count as open.
  EXPECT_FALSE(sock_is_closed(p.b.fd, false));
}

}  // namespace
