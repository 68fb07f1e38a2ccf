// IPv4 sockets for the network game: addresses, datagram sockets, and stream connections that
// carry length-framed messages (a u32 little-endian length, then that many bytes). It owns the
// count of live socket objects and the local-network test; it knows nothing of what the
// messages mean. No system socket header is visible through it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The largest frame a connection accepts: above a whole world snapshot (2,000,000 bytes) and
// above the largest full-skin message (4,195,632 bytes). A peer announcing more is refused
// before anything is allocated for it.
constexpr uint32_t NET_MAX_MESSAGE = 4259840;  // 4 MiB + 64 KiB
// The default port of the dojo server (TCP) and of discovery (UDP); both are settings.
constexpr uint16_t DOJO_PORT = 4242;
constexpr int32_t SOCK_CONNECT_TIMEOUT_MS = 5000;
// Unsent bytes a peer may leave queued, beside the largest frame above this size.
constexpr size_t NET_QUEUE_LIMIT = 524288;

// Live socket-layer objects: every NetAddress, UdpSocket and Connection (a Connection counts
// twice: its socket and its peer address). Changed by the main, browser and server threads.
extern std::atomic<int32_t> g_socket_users;

// The clock of the socket layer in seconds (steady); tests put their own here.
extern double (*g_sock_clock)();
double sock_steady_seconds();
// A wait in seconds as poll's milliseconds, rounded up so that a short wait still waits.
int32_t sock_wait_ms(double seconds);

// An IPv4 endpoint. 8 bytes of data; counts as a socket user while it exists (its destructor is
// what the design calls sock_release).
struct NetAddress {
  uint32_t ip = 0;    // network byte order; 0 = unknown or any
  uint32_t port = 0;  // host byte order; 0 = unknown
  NetAddress();
  NetAddress(uint32_t ip_, uint32_t port_);
  NetAddress(const NetAddress& other);
  NetAddress& operator=(const NetAddress& other) = default;
  ~NetAddress();
};

NetAddress sock_make_address(uint32_t ip, uint32_t port);
NetAddress sock_copy_address(const NetAddress& address);
// host as dotted IPv4, else the first IPv4 address a name lookup gives; ip 0 when neither.
NetAddress sock_resolve_address(const char* host, uint32_t port);
// a.b.c.d from an address in network byte order, into out (at least 16 bytes).
void sock_format_ip(uint32_t ip, char* out, size_t out_size);

// This machine's addresses: the up, non-loopback IPv4 interfaces (network byte order).
constexpr int32_t SOCK_MAX_INTERFACES = 16;
// Where the table comes from; tests put a fixed table here. Returns how many it wrote.
extern int32_t (*g_sock_interface_source)(uint32_t* out, int32_t max);
int32_t sock_read_interfaces(uint32_t* out, int32_t max);
// The first of them, 0 when the machine has none.
uint32_t sock_local_address();
// Whether ip lies on the local network of any of the machine addresses (see socket.cpp).
bool sock_is_local_to(uint32_t ip, const uint32_t* machine, int32_t count);
// The same against this machine's table, read at most every SOCK_INTERFACE_CACHE_SECONDS.
constexpr double SOCK_INTERFACE_CACHE_SECONDS = 5.0;
bool sock_is_local_address(uint32_t ip);

// The ports from velmora.cfg: dojo_port (TCP) and lan_port (UDP), DOJO_PORT when unset. A value
// that is not a port 1-65535 is said on standard error and the default serves.
bool sock_parse_port(const char* text, uint16_t* out);
uint16_t sock_dojo_port();
uint16_t sock_lan_port();

// A datagram socket; counts as a socket user while it exists. Constructing it is sock_udp_init;
// destroying it closes the socket.
struct UdpSocket {
  int32_t fd = -1;  // -1 while no socket is open
  UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  ~UdpSocket();
};

bool sock_udp_open(UdpSocket* s);
void sock_udp_close(UdpSocket* s);
bool sock_udp_set_nonblocking(UdpSocket* s, bool on);
// ip 0 = any address, port 0 = an ephemeral port (sock_local_port tells which).
bool sock_udp_bind(UdpSocket* s, uint32_t ip, uint32_t port);
// Lets the socket send to a broadcast address (without it such a send fails).
bool sock_udp_set_broadcast(UdpSocket* s, bool on);
// True only when the whole datagram was accepted.
bool sock_udp_send_to(UdpSocket* s, const void* bytes, size_t length, const NetAddress& to);
bool sock_udp_send_vector(UdpSocket* s, const std::vector<uint8_t>& bytes, const NetAddress& to);
// With wait_seconds above 0, first waits that long for a datagram. Receives one datagram of at
// most *size bytes; *size becomes its length and *from its sender, port included. False when
// nothing came, on an error, or when the datagram was larger than the buffer (it is dropped).
bool sock_udp_receive_from(UdpSocket* s, void* buffer, size_t* size, NetAddress* from, double wait_seconds);
// The same into bytes, sized from the socket's receive buffer and shrunk to the datagram.
bool sock_udp_receive(UdpSocket* s, std::vector<uint8_t>* bytes, NetAddress* from, double wait_seconds);
uint16_t sock_local_port(const UdpSocket* s);

// One TCP stream, heap-allocated by whoever makes it and deleted by its owner. Non-blocking with
// Nagle's algorithm off. The fields below the line are the stream's bookkeeping: read them
// through the sock_ calls.
struct Connection {
  int32_t fd = -1;
  NetAddress peer;
  std::vector<uint8_t> send_buffer;
  size_t sent = 0;  // bytes at the start of send_buffer already gone out
  std::vector<uint8_t> receive_buffer;
  size_t taken = 0;  // bytes at the start of receive_buffer already taken as messages
  // ---
  bool connected = false;   // a never-connected socket polls as hung up; it is not "lost"
  bool bad = false;         // the peer announced a frame above NET_MAX_MESSAGE
  uint32_t bad_length = 0;  // what it announced
  bool front_checked = false;  // the owner's frame-header hook passed the frame at the front
  double last_receive = 0;     // sock clock when bytes last arrived
  // Frames above NET_QUEUE_LIMIT in the send buffer: where each ends and its framed size.
  struct BigFrame {
    size_t end;
    size_t size;
  };
  std::vector<BigFrame> big_frames;

  // sock_init_connection: fd -1 creates a fresh stream socket; otherwise takes an accepted one.
  // Deleting it is sock_destroy_connection.
  explicit Connection(int32_t handle = -1);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();
};

// Binds to any address at port (0 = ephemeral) and listens with a backlog of 5.
bool sock_listen(Connection* c, uint32_t port);
// Listens with the given backlog (tests fill a backlog of 0 to make a connect hang).
bool sock_listen_backlog(Connection* c, uint32_t port, int32_t backlog);
uint16_t sock_local_port(const Connection* c);
// Binds the stream socket before it connects (port 0 = ephemeral), so that its endpoint is
// known before the peer accepts it.
bool sock_bind_connection(Connection* c, uint32_t ip, uint32_t port);
// Connects, waiting up to timeout_ms; the socket stays non-blocking. After a failure the
// connection holds a fresh socket, ready for another try.
bool sock_connect(Connection* c, const NetAddress& to, int32_t timeout_ms = SOCK_CONNECT_TIMEOUT_MS);
// One pending connection of a listener, or null.
Connection* sock_accept(Connection* listener);
// A fresh socket in place of the old one, buffers emptied: ready for the next session.
void sock_reset_connection(Connection* c);
NetAddress sock_get_peer_address(const Connection* c);

// send() until all went or a call made no progress; the bytes sent.
size_t sock_send_all(Connection* c, const void* bytes, size_t length);
// Queues one frame and flushes. False (nothing queued) for a payload above NET_MAX_MESSAGE.
bool sock_send_message(Connection* c, const void* bytes, size_t length);
bool sock_send_vector(Connection* c, const std::vector<uint8_t>& bytes);
bool sock_flush(Connection* c);
// Moves every pending byte into the receive buffer.
void sock_read_available(Connection* c);
// Complete frames buffered, plus the fraction of the next one that has arrived.
double sock_count_messages(Connection* c);
// The first complete frame into destination (at most *capacity bytes; *capacity becomes its
// length); with peek it stays buffered. False when none is complete or it does not fit.
bool sock_take_message(Connection* c, void* destination, size_t* capacity, bool peek);
bool sock_receive_message(Connection* c, std::vector<uint8_t>* out);
// The same over what is already buffered, without asking the socket (the pump reads once a pass).
bool sock_take_buffered(Connection* c, std::vector<uint8_t>* out);
// The length of the frame at the front and its first payload byte (-1 when it has none yet);
// false while fewer than 4 bytes are buffered.
bool sock_front_frame(const Connection* c, uint32_t* length, int32_t* type);
size_t sock_pending_send_bytes(const Connection* c);
size_t sock_buffered_bytes(const Connection* c);
// The largest frame above NET_QUEUE_LIMIT still (partly) unsent, 0 when none.
size_t sock_largest_queued_frame(const Connection* c);
// The peer closed and no complete frame is left to take.
bool sock_is_lost(Connection* c);
// The peer announced a frame above NET_MAX_MESSAGE: its owner closes it.
bool sock_is_bad(const Connection* c);
// The one line an owner writes on closing a connection: "net: <peer>: <why>" on standard error.
void sock_log_drop(const Connection* c, const char* why);
// Whether a socket is dead: an error, or (stream) readable with nothing pending.
bool sock_is_closed(int32_t fd, bool stream);
// Test entry: bytes appended to the receive buffer as if the peer had sent them.
void sock_test_feed(Connection* c, const void* bytes, size_t length);
