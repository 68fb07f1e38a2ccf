// The socket layer over POSIX sockets. Every socket is non-blocking; waits are poll() (an fd of
// 1024 or more would overrun a select set); sends carry MSG_NOSIGNAL, because a send to a peer
// that has gone would otherwise raise SIGPIPE and end the game.
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/config.h"

// Counts the live NetAddress, UdpSocket and Connection objects. It is atomic because addresses are
// built and destroyed on several threads, temporaries included.
std::atomic<int32_t> g_socket_users{0};

double sock_steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Time stamps and the age of the interface cache go through this pointer, so replacing it changes
// what they see. poll_one calls sock_steady_seconds directly, so its real waits keep real time
// whatever is installed here.
double (*g_sock_clock)() = sock_steady_seconds;

// Rounds up, so a short positive wait never becomes a zero one: 0.0004 s gives 1 ms. The negated
// test also sends NaN to 0, and the cap of one day (86,400,000 ms) keeps the result inside an
// int32_t.
int32_t sock_wait_ms(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 86400) return 86400 * 1000;
  return static_cast<int32_t>(std::ceil(seconds * 1000.0));
}

namespace {

// Linux needs no library start or stop; the count still tells who holds socket objects.
void user_add() { g_socket_users.fetch_add(1, std::memory_order_acq_rel); }
void user_release() { g_socket_users.fetch_sub(1, std::memory_order_acq_rel); }

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. The bytes 01 02 00 00 read as 1 + 2 * 256 = 513.
uint32_t read_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void write_le32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Reads the flags first and changes one bit, so the descriptor's other status flags survive.
bool set_nonblocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  return fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// TCP_NODELAY stops the kernel from holding back a small frame while earlier data is
// unacknowledged. Failures of either call are not reported to the caller.
void prepare_stream(int fd) {
  set_nonblocking(fd, true);
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Returns -1 on failure. Callers store that in fd as it is, and the listen, bind and connect
// functions try again when they find fd negative.
int new_stream_socket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) prepare_stream(fd);
  return fd;
}

// ip is already in network order and is stored as it stands; port is in host order and is swapped
// here. The cast keeps 16 bits, so 65536 would turn into 0: callers must refuse larger ports
// first.
sockaddr_in make_sockaddr(uint32_t ip, uint32_t port) {
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = ip;
  return sa;
}

// Asks the kernel, so after a bind to port 0 this gives the port the system picked. 0 means no
// socket or a failed call.
uint16_t bound_port(int fd) {
  if (fd < 0) return 0;
  sockaddr_in sa = {};
  socklen_t len = sizeof sa;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

// A poll of one fd that survives signals: the time-out is an upper bound on the whole wait.
int poll_one(int fd, short events, int timeout_ms, short* revents) {
  const double deadline = sock_steady_seconds() + timeout_ms / 1000.0;
  for (;;) {
    pollfd p = {fd, events, 0};
    const int r = poll(&p, 1, timeout_ms);
    if (r >= 0) {
      *revents = p.revents;
      return r;
    }
    // Only an interrupted poll is tried again. Each retry gets just the time left to the deadline,
    // because restarting with the full time-out would let repeated signals stretch the wait
    // without end.
    if (errno != EINTR) return -1;
    const double left = deadline - sock_steady_seconds();
    // Rounded up so that a remainder below one millisecond still sleeps instead of spinning. Once
    // the deadline has passed, one last poll with time-out 0 looks at the socket.
    timeout_ms = left > 0 ? static_cast<int>(std::ceil(left * 1000.0)) : 0;
  }
}

// The receive buffer holds at most one frame at the cap and a queue's worth behind it; the rest
// stays in the kernel until the owner has taken what is here.
constexpr size_t RECEIVE_HOLD_LIMIT = NET_MAX_MESSAGE + 4 + NET_QUEUE_LIMIT;

// Bytes before `taken` have been consumed but still lie in the buffer. Code that looks at received
// data must go through unread and unread_data, not through the buffer's own size and start.
size_t unread(const Connection* c) { return c->receive_buffer.size() - c->taken; }
const uint8_t* unread_data(const Connection* c) { return c->receive_buffer.data() + c->taken; }

// Marks the connection bad when the frame at the front announces more than the cap.
bool front_over_cap(Connection* c) {
  if (unread(c) < 4) return false;
  const uint32_t n = read_le32(unread_data(c));
  if (n <= NET_MAX_MESSAGE) return false;
  // `bad` stays set until sock_reset_connection. With a length that cannot be accepted there is no
  // telling where the next frame starts, so the stream cannot be picked up again;
  // sock_read_available reads nothing more.
  c->bad = true;
  c->bad_length = n;
  return true;
}

// Consuming a frame only moves `taken` forward, so taking many small frames in a row does not
// shift the rest of the buffer each time. The storage is emptied when the last byte goes,
// otherwise compact removes the consumed part before the next read.
void drop_front(Connection* c, size_t bytes) {
  c->taken += bytes;
  c->front_checked = false;
  if (c->taken == c->receive_buffer.size()) {
    c->receive_buffer.clear();
    c->taken = 0;
  }
}

// Moves the unread bytes to the front. Pointers obtained from unread_data before this call are no
// longer valid.
void compact(Connection* c) {
  if (c->taken == 0) return;
  c->receive_buffer.erase(c->receive_buffer.begin(), c->receive_buffer.begin() + static_cast<std::ptrdiff_t>(c->taken));
  c->taken = 0;
}

// The machine's interface table, read again when older than the cache time.
struct InterfaceCache {
  // Guards all the fields below, since local-address checks can come from more than one thread.
  std::mutex lock;
  bool loaded = false;
  double read_at = 0;
  int32_t count = 0;
  uint32_t table[SOCK_MAX_INTERFACES] = {};
};
// A function-local static is built on first use, under the language's own thread guard, so it is
// ready even for a caller that runs during static initialisation.
InterfaceCache& interface_cache() {
  static InterfaceCache cache;
  return cache;
}

// `out` must have room for SOCK_MAX_INTERFACES entries: the whole table is copied, not just the
// entries in use. The caller gets its own copy, so it can use it after the lock is released.
int32_t cached_interfaces(uint32_t* out) {
  InterfaceCache& cache = interface_cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  const double now = g_sock_clock();
  // The last condition covers a clock that went back, as a replaced g_sock_clock may; otherwise
  // the old table would be kept until the clock had caught up.
  if (!cache.loaded || now - cache.read_at >= SOCK_INTERFACE_CACHE_SECONDS || now < cache.read_at) {
    // The source is replaceable, so its count is clamped before anyone uses it as a table bound. A
    // failed read gives 0 and is cached like any other result until the time runs out.
    cache.count = std::clamp(g_sock_interface_source(cache.table, SOCK_MAX_INTERFACES), 0, SOCK_MAX_INTERFACES);
    cache.read_at = now;
    cache.loaded = true;
  }
  std::memcpy(out, cache.table, sizeof cache.table);
  return cache.count;
}

void octets(uint32_t ip, uint8_t out[4]) { std::memcpy(out, &ip, 4); }  // network order: first octet first

bool local_to_one(const uint8_t a[4], const uint8_t m[4]) {
  if (a[0] != m[0]) return false;
  if (a[0] == 10) return true;
  if (a[0] == 169 && a[1] == 254 && a[1] == m[1]) return true;
  if (a[0] == 172 && a[1] >= 16 && a[1] <= 31 && a[1] == m[1]) return true;
  if (a[0] == 192 && a[1] == 168 && a[1] == m[1]) return true;
  return a[1] == m[1] && a[2] == m[2];
}

// A missing setting falls back to DOJO_PORT silently; one that is present but unusable does so
// with a message naming the key and the text.
uint16_t setting_port(const char* key) {
  char text[64];
  if (!config_get(key, text, sizeof text)) return DOJO_PORT;
  uint16_t port = 0;
  if (sock_parse_port(text, &port)) return port;
  std::fprintf(stderr, "%s: %s \"%s\" is not a port (1-65535); using %u\n", CONFIG_FILE_NAME, key, text,
               static_cast<unsigned>(DOJO_PORT));
  return DOJO_PORT;
}

}  // namespace

// ---- addresses ----

NetAddress::NetAddress() { user_add(); }
NetAddress::NetAddress(uint32_t ip_, uint32_t port_) : ip(ip_), port(port_) { user_add(); }
// Written out because a copy must be counted too: the destructor releases once per object, so an
// uncounted copy would drive the count below the real number.
NetAddress::NetAddress(const NetAddress& other) : ip(other.ip), port(other.port) { user_add(); }
NetAddress::~NetAddress() { user_release(); }

NetAddress sock_make_address(uint32_t ip, uint32_t port) { return NetAddress(ip, port); }
NetAddress sock_copy_address(const NetAddress& address) { return NetAddress(address); }

// Failure shows as ip 0 with the port kept, and sock_connect refuses such an address. A numeric
// host returns before any name lookup; a name can block the calling thread while the resolver
// works.
NetAddress sock_resolve_address(const char* host, uint32_t port) {
  NetAddress out(0, port);
  if (!host || !host[0]) return out;
  in_addr a = {};
  if (inet_pton(AF_INET, host, &a) == 1) {
    out.ip = a.s_addr;
    return out;
  }
  // getaddrinfo, not gethostbyname: the main, browser and server threads all resolve.
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
    // Takes the first IPv4 result in the resolver's order.
    for (const addrinfo* i = found; i; i = i->ai_next) {
      if (i->ai_family == AF_INET && i->ai_addr) {
        out.ip = reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr.s_addr;
        break;
      }
    }
  }
  if (found) freeaddrinfo(found);
  return out;
}

void sock_format_ip(uint32_t ip, char* out, size_t out_size) {
  if (!out || out_size == 0) return;
  in_addr a = {};
  a.s_addr = ip;
  char text[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &a, text, sizeof text);
  std::snprintf(out, out_size, "%s", text);
}

// Writes at most `max` addresses in network order and skips loopback and interfaces that are down.
// An interface can be listed without any address, hence the null test before the family is read.
int32_t sock_read_interfaces(uint32_t* out, int32_t max) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return 0;
  int32_t n = 0;
  for (const ifaddrs* i = list; i && n < max; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    out[n++] = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
  }
  freeifaddrs(list);
  return n;
}
int32_t (*g_sock_interface_source)(uint32_t* out, int32_t max) = sock_read_interfaces;

// The first address in the interface table, or 0 when there is none.
uint32_t sock_local_address() {
  uint32_t table[SOCK_MAX_INTERFACES];
  return cached_interfaces(table) > 0 ? table[0] : 0;
}

// Local: all of 127.0.0.0/8, and any address that shares its network with one of the machine's
// addresses. The network is judged from the private ranges' octets: all of 10/8, 169.254/16,
// one /16 of 172.16-31, 192.168/16, and a /24 otherwise.
bool sock_is_local_to(uint32_t ip, const uint32_t* machine, int32_t count) {
  uint8_t a[4];
  octets(ip, a);
  if (a[0] == 127) return true;
  for (int32_t i = 0; machine && i < count; ++i) {
    uint8_t m[4];
    octets(machine[i], m);
    if (local_to_one(a, m)) return true;
  }
  return false;
}

bool sock_is_local_address(uint32_t ip) {
  uint8_t a[4];
  octets(ip, a);
  // Loopback is settled before the cache is touched, so it needs neither the lock nor an interface
  // read.
  if (a[0] == 127) return true;
  uint32_t table[SOCK_MAX_INTERFACES];
  const int32_t n = cached_interfaces(table);
  return sock_is_local_to(ip, table, n);
}

// Accepts decimal digits only, with no sign or spaces; leading zeros are allowed. *out is written
// only on success.
bool sock_parse_port(const char* text, uint16_t* out) {
  if (!text || !text[0] || !out) return false;
  uint32_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint32_t>(*p - '0');
    // Checked after every digit, so v is at most 65535 before the next multiplication and cannot
    // overflow however long the text is. "70000" is refused at its fifth digit.
    if (v > 65535) return false;
  }
  if (v == 0) return false;
  *out = static_cast<uint16_t>(v);
  return true;
}

uint16_t sock_dojo_port() { return setting_port("dojo_port"); }
uint16_t sock_lan_port() { return setting_port("lan_port"); }

// ---- datagrams ----

UdpSocket::UdpSocket() { user_add(); }
UdpSocket::~UdpSocket() {
  sock_udp_close(this);
  user_release();
}

// Closes an already open socket first, so reopening leaks no descriptor but does lose its binding
// and options.
bool sock_udp_open(UdpSocket* s) {
  if (!s) return false;
  sock_udp_close(s);
  s->fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s->fd < 0) return false;
  set_nonblocking(s->fd, true);
  return true;
}

void sock_udp_close(UdpSocket* s) {
  if (!s || s->fd < 0) return;
  close(s->fd);
  s->fd = -1;
}

bool sock_udp_set_nonblocking(UdpSocket* s, bool on) { return s && s->fd >= 0 && set_nonblocking(s->fd, on); }

// Port 0 lets the system choose; sock_local_port then tells which one it was.
bool sock_udp_bind(UdpSocket* s, uint32_t ip, uint32_t port) {
  if (!s || s->fd < 0 || port > 65535) return false;
  const sockaddr_in sa = make_sockaddr(ip, port);
  return bind(s->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

uint16_t sock_local_port(const UdpSocket* s) { return s ? bound_port(s->fd) : 0; }

bool sock_udp_set_broadcast(UdpSocket* s, bool on) {
  if (!s || s->fd < 0) return false;
  const int v = on ? 1 : 0;
  return setsockopt(s->fd, SOL_SOCKET, SO_BROADCAST, &v, sizeof v) == 0;
}

// A datagram goes out whole or not at all, and nothing is queued here: when the kernel has no room
// on a non-blocking socket the result is false and the caller must send again. A null pointer is
// accepted only with length 0.
bool sock_udp_send_to(UdpSocket* s, const void* bytes, size_t length, const NetAddress& to) {
  if (!s || s->fd < 0 || (!bytes && length > 0) || to.port > 65535) return false;
  const sockaddr_in sa = make_sockaddr(to.ip, to.port);
  ssize_t r;
  do {
    r = sendto(s->fd, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  } while (r < 0 && errno == EINTR);
  return r >= 0 && static_cast<size_t>(r) == length;
}

bool sock_udp_send_vector(UdpSocket* s, const std::vector<uint8_t>& bytes, const NetAddress& to) {
  return sock_udp_send_to(s, bytes.data(), bytes.size(), to);
}

// *size is the buffer's room on entry and the datagram's length on success; on failure it is
// unchanged. Without a positive wait it goes straight to recvfrom, which returns at once only
// while the socket is non-blocking.
bool sock_udp_receive_from(UdpSocket* s, void* buffer, size_t* size, NetAddress* from, double wait_seconds) {
  if (!s || s->fd < 0 || !size || (!buffer && *size > 0)) return false;
  if (wait_seconds > 0) {
    short revents = 0;
    if (poll_one(s->fd, POLLIN, sock_wait_ms(wait_seconds), &revents) <= 0) return false;
  }
  sockaddr_in sa = {};
  socklen_t len = sizeof sa;
  ssize_t r;
  do {
    // MSG_TRUNC makes the call return the datagram's real length, so a cut one is seen.
    r = recvfrom(s->fd, buffer, *size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
  } while (r < 0 && errno == EINTR);
  // A datagram longer than the buffer is reported as a failure, and it is already gone from the
  // kernel's queue, so a second call cannot fetch it.
  if (r < 0 || static_cast<size_t>(r) > *size) return false;
  *size = static_cast<size_t>(r);
  if (from) {
    from->ip = sa.sin_addr.s_addr;
    from->port = ntohs(sa.sin_port);  // replies go to the port it came from
  }
  return true;
}

bool sock_udp_receive(UdpSocket* s, std::vector<uint8_t>* bytes, NetAddress* from, double wait_seconds) {
  if (!s || !bytes) return false;
  int room = 0;
  socklen_t len = sizeof room;
  // Room is taken from the socket's receive buffer size, with 65536 as the fallback. An unopened
  // socket also gets here; the receive below then fails and leaves the vector empty.
  if (s->fd < 0 || getsockopt(s->fd, SOL_SOCKET, SO_RCVBUF, &room, &len) != 0 || room <= 0) room = 65536;
  bytes->resize(static_cast<size_t>(room));
  size_t size = bytes->size();
  const bool got = sock_udp_receive_from(s, bytes->data(), &size, from, wait_seconds);
  bytes->resize(got ? size : 0);
  // Gives back the large working allocation, so a caller that keeps the vector holds only about
  // the datagram's size.
  bytes->shrink_to_fit();
  return got;
}

// Looks without consuming anything and without waiting. A negative descriptor counts as closed,
// while an interrupted poll counts as still open, so a signal cannot end a connection.
bool sock_is_closed(int32_t fd, bool stream) {
  if (fd < 0) return true;
  pollfd p = {fd, POLLIN, 0};
  const int r = poll(&p, 1, 0);
  if (r < 0) return errno != EINTR && errno != EAGAIN;
  if (r == 0) return false;
  if (p.revents & (POLLERR | POLLNVAL)) return true;
  // A datagram of length 0 polls readable with nothing pending: only errors end a datagram socket.
  if (!stream) return false;
  if (!(p.revents & (POLLIN | POLLHUP))) return false;
  int pending = 0;
  if (ioctl(fd, FIONREAD, &pending) != 0) return true;
  // A stream that polls readable with no bytes pending has reached its end: the peer closed. While
  // bytes remain it is not closed yet, so data sent just before the close can still be read.
  return pending == 0;
}

// ---- stream connections ----

Connection::Connection(int32_t handle) {
  user_add();
  // A negative handle asks for a fresh socket. Any other handle is taken over: this object sets
  // its options and closes it in the destructor, so the caller must not close it too.
  if (handle < 0) {
    fd = new_stream_socket();
  } else {
    fd = handle;
    prepare_stream(fd);
  }
  // Starts the silence count at creation, so a connection that has received nothing yet does not
  // look long idle.
  last_receive = g_sock_clock();
}

Connection::~Connection() {
  if (fd >= 0) close(fd);
  fd = -1;
  user_release();
}

bool sock_listen_backlog(Connection* c, uint32_t port, int32_t backlog) {
  if (!c || port > 65535) return false;
  // The socket may be missing if its creation failed earlier, so this tries once more before
  // giving up.
  if (c->fd < 0) c->fd = new_stream_socket();
  if (c->fd < 0) return false;
  // Without it a port whose last game left a connection in TIME_WAIT cannot be hosted on again.
  const int one = 1;
  setsockopt(c->fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const sockaddr_in sa = make_sockaddr(htonl(INADDR_ANY), port);
  if (bind(c->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return false;
  return listen(c->fd, backlog) == 0;
}

bool sock_listen(Connection* c, uint32_t port) { return sock_listen_backlog(c, port, 5); }

// Fixes the local address and port before a connect. A sock_connect that fails in its attempt
// replaces the socket, so the binding must then be made again.
bool sock_bind_connection(Connection* c, uint32_t ip, uint32_t port) {
  if (!c || port > 65535) return false;
  if (c->fd < 0) c->fd = new_stream_socket();
  if (c->fd < 0) return false;
  const sockaddr_in sa = make_sockaddr(ip, port);
  return bind(c->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

uint16_t sock_local_port(const Connection* c) { return c ? bound_port(c->fd) : 0; }

// A non-blocking connect with a time-out: a connect to a silent address would otherwise hold
// the calling thread for the system's two minutes.
bool sock_connect(Connection* c, const NetAddress& to, int32_t timeout_ms) {
  if (!c) return false;
  // Stored before the checks, so the peer is known for messages even when the connect is refused
  // or fails.
  c->peer = to;
  if (to.ip == 0 || to.port == 0 || to.port > 65535) return false;
  if (c->fd < 0) c->fd = new_stream_socket();
  if (c->fd < 0) return false;
  const sockaddr_in sa = make_sockaddr(to.ip, to.port);
  bool ok = connect(c->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
  // An interrupted connect carries on in the kernel just like one in progress, so both cases wait
  // for the outcome instead of calling connect again.
  if (!ok && (errno == EINPROGRESS || errno == EINTR)) {
    short revents = 0;
    // Writable only means the attempt has ended, well or badly; SO_ERROR below tells which. A
    // time-out of 0 or less looks once without waiting.
    if (poll_one(c->fd, POLLOUT, std::max(timeout_ms, 0), &revents) > 0) {
      int err = 0;
      socklen_t len = sizeof err;
      ok = getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
  }
  if (!ok) {
    // A connect still under way could complete later behind the caller's back: start afresh.
    close(c->fd);
    c->fd = new_stream_socket();
    c->connected = false;
    return false;
  }
  c->connected = true;
  c->last_receive = g_sock_clock();
  return true;
}

// Returns null when nobody is waiting or accept fails. Otherwise the caller owns the new
// Connection and must delete it, which also closes its socket.
Connection* sock_accept(Connection* listener) {
  if (!listener || listener->fd < 0) return nullptr;
  sockaddr_in sa = {};
  socklen_t len = sizeof sa;
  int fd;
  do {
    fd = accept4(listener->fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the
  // constructor's setup is needed here.
  Connection* c = new Connection(fd);
  c->peer.ip = sa.sin_addr.s_addr;
  c->peer.port = ntohs(sa.sin_port);
  c->connected = true;
  return c;
}

// Throws away unsent and unread bytes along with the old socket, because half a frame from the old
// stream would break the framing of the next. `peer` is kept.
void sock_reset_connection(Connection* c) {
  if (!c) return;
  if (c->fd >= 0) close(c->fd);
  c->fd = new_stream_socket();
  c->send_buffer.clear();
  c->sent = 0;
  c->big_frames.clear();
  c->receive_buffer.clear();
  c->taken = 0;
  c->connected = false;
  c->bad = false;
  c->bad_length = 0;
  c->front_checked = false;
  c->last_receive = g_sock_clock();
}

NetAddress sock_get_peer_address(const Connection* c) { return c ? c->peer : NetAddress(); }

// Returns how many bytes the kernel took, which may be fewer than asked. A full kernel buffer and
// a dead peer look the same here; sock_is_lost is what tells them apart.
size_t sock_send_all(Connection* c, const void* bytes, size_t length) {
  if (!c || c->fd < 0 || !bytes) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  size_t done = 0;
  while (done < length) {
    const ssize_t r = send(c->fd, p + done, length - done, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // EAGAIN, EPIPE and the rest: no progress, the bytes stay queued
    done += static_cast<size_t>(r);
  }
  return done;
}

// True means the frame was queued, not that it reached the peer or even the kernel. False means
// nothing was added, so the stream's framing is still whole.
bool sock_send_message(Connection* c, const void* bytes, size_t length) {
  if (!c || (!bytes && length > 0)) return false;
  if (length > NET_MAX_MESSAGE) {
    std::fprintf(stderr, "net: a message of %zu bytes is above the %u-byte limit; not sent\n", length,
                 NET_MAX_MESSAGE);
    return false;
  }
  const size_t at = c->send_buffer.size();
  // A frame is a 4-byte little-endian length followed by the payload: 3 bytes of payload take 7
  // bytes, starting 03 00 00 00. It goes behind whatever is still unsent, which keeps the order.
  c->send_buffer.resize(at + 4 + length);
  write_le32(c->send_buffer.data() + at, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(c->send_buffer.data() + at + 4, bytes, length);
  // Remembers where a frame larger than the queue limit ends, as an offset in send_buffer, so
  // sock_largest_queued_frame can report it until it has gone.
  if (4 + length > NET_QUEUE_LIMIT) c->big_frames.push_back({c->send_buffer.size(), 4 + length});
  return sock_flush(c);
}

bool sock_send_vector(Connection* c, const std::vector<uint8_t>& bytes) {
  return sock_send_message(c, bytes.data(), bytes.size());
}

// Sends what the kernel will take now and never waits, so it must be called again while
// sock_pending_send_bytes is above 0. The result is true even when nothing could be sent.
bool sock_flush(Connection* c) {
  if (!c) return true;
  while (c->sent < c->send_buffer.size()) {
    const size_t n = sock_send_all(c, c->send_buffer.data() + c->sent, c->send_buffer.size() - c->sent);
    if (n == 0) break;
    c->sent += n;
  }
  // A partly sent buffer is kept whole until it has all gone; new frames go behind it.
  if (c->sent == c->send_buffer.size()) {
    // The offsets in big_frames count from the start of this buffer, so both are cleared together.
    // For the same reason sent bytes are not cut from the front earlier.
    c->send_buffer.clear();
    c->sent = 0;
    c->big_frames.clear();
  } else {
    const size_t sent = c->sent;
    std::erase_if(c->big_frames, [sent](const Connection::BigFrame& f) { return f.end <= sent; });
  }
  return true;
}

// Moves what the kernel already holds into receive_buffer without waiting. It stops at the hold
// limit, which leaves room for a complete frame of the largest size, so a frame within the cap can
// always be completed.
void sock_read_available(Connection* c) {
  if (!c || c->fd < 0 || c->bad) return;
  while (unread(c) < RECEIVE_HOLD_LIMIT) {
    int pending = 0;
    // Nothing pending may mean a quiet peer or a closed one; this function does not distinguish
    // them.
    if (ioctl(c->fd, FIONREAD, &pending) != 0 || pending <= 0) return;
    const size_t want = std::min(static_cast<size_t>(pending), RECEIVE_HOLD_LIMIT - unread(c));
    // Consumed bytes go before new ones are added, so the buffer's size stays within the hold
    // limit.
    compact(c);
    const size_t at = c->receive_buffer.size();
    c->receive_buffer.resize(at + want);
    size_t got = 0;
    while (got < want) {
      const ssize_t r = recv(c->fd, c->receive_buffer.data() + at + got, want - got, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    // Cuts off the part of the enlarged buffer that recv did not fill; left in, those zero bytes
    // would be read as frame data.
    c->receive_buffer.resize(at + got);
    if (got > 0) c->last_receive = g_sock_clock();
    // Reading stops at a hostile length: nothing behind it will be taken.
    if (got < want || front_over_cap(c)) return;
  }
}

// Counted in 64 bits: a length near 2^32 would overflow n + 4 in 32.
double sock_count_messages(Connection* c) {
  if (!c) return 0;
  sock_read_available(c);
  // Fetched after the read above, which can move the buffer.
  const uint8_t* p = unread_data(c);
  const uint64_t size = unread(c);
  uint64_t at = 0;
  double count = 0;
  while (size - at >= 4) {
    const uint64_t n = read_le32(p + at);
    if (n > NET_MAX_MESSAGE) {
      c->bad = true;
      c->bad_length = static_cast<uint32_t>(n);
      break;
    }
    if (size - at >= 4 + n) {
      count += 1;
      at += 4 + n;
    } else {
      // The unfinished frame adds its share. With a complete frame of 10 bytes followed by 5 bytes
      // of a 20-byte one, the result is 1 + 5/20 = 1.25. Fewer than 4 bytes at the end add
      // nothing, as their frame's length is unknown.
      count += static_cast<double>(size - at) / static_cast<double>(4 + n);
      break;
    }
  }
  return count;
}

// *capacity is the room on entry and the payload's length on success. When the frame is incomplete
// or larger than the room, the result is false and the frame stays at the front for a later call.
bool sock_take_message(Connection* c, void* destination, size_t* capacity, bool peek) {
  if (!c || !capacity) return false;
  sock_read_available(c);
  if (unread(c) < 4 || front_over_cap(c)) return false;
  const size_t n = read_le32(unread_data(c));
  if (unread(c) - 4 < n || n > *capacity) return false;
  if (n > 0) {
    if (!destination) return false;
    std::memcpy(destination, unread_data(c) + 4, n);
  }
  *capacity = n;
  // With `peek` the frame stays in place, and the next call returns it again.
  if (!peek) drop_front(c, 4 + n);
  return true;
}

// Sized only once the whole frame is here and within the cap: four bytes from a peer must not
// make the host allocate 4 GiB.
bool sock_receive_message(Connection* c, std::vector<uint8_t>* out) {
  if (!c || !out) return false;
  sock_read_available(c);
  if (unread(c) < 4 || front_over_cap(c)) return false;
  const size_t n = read_le32(unread_data(c));
  if (unread(c) - 4 < n) return false;
  out->resize(n);
  size_t capacity = n;
  return sock_take_message(c, out->data(), &capacity, false);
}

// Works like sock_receive_message but never reads the socket, so a loop over it ends once the
// frames already buffered are used up, however fast the peer sends.
bool sock_take_buffered(Connection* c, std::vector<uint8_t>* out) {
  if (!c || !out || unread(c) < 4 || front_over_cap(c)) return false;
  const size_t n = read_le32(unread_data(c));
  if (unread(c) - 4 < n) return false;
  out->resize(n);
  if (n > 0) std::memcpy(out->data(), unread_data(c) + 4, n);
  drop_front(c, 4 + n);
  return true;
}

// Looks at the front frame without taking it or marking the connection. The frame may still be
// incomplete and its length may be above the cap. `type` is the first payload byte, or -1 while
// that byte is not here.
bool sock_front_frame(const Connection* c, uint32_t* length, int32_t* type) {
  if (!c || unread(c) < 4) return false;
  const uint32_t n = read_le32(unread_data(c));
  if (length) *length = n;
  // An empty frame has no type byte: the byte behind its length is the next frame's.
  if (type) *type = n > 0 && unread(c) >= 5 ? unread_data(c)[4] : -1;
  return true;
}

size_t sock_pending_send_bytes(const Connection* c) { return c ? c->send_buffer.size() - c->sent : 0; }
size_t sock_buffered_bytes(const Connection* c) { return c ? unread(c) : 0; }

// Reports the full size of a frame even when part of it has been sent. 0 means no unsent frame is
// above NET_QUEUE_LIMIT, not that the queue is empty.
size_t sock_largest_queued_frame(const Connection* c) {
  size_t largest = 0;
  if (!c) return 0;
  for (const Connection::BigFrame& f : c->big_frames) {
    if (f.end > c->sent) largest = std::max(largest, f.size);
  }
  return largest;
}

bool sock_is_lost(Connection* c) {
  if (!c || !c->connected || c->fd < 0) return false;
  if (unread(c) >= 4) {
    // Held in 64 bits so that 4 + n cannot wrap. A leftover incomplete frame does not hold back
    // the closed check below.
    const uint64_t n = read_le32(unread_data(c));
    if (unread(c) >= 4 + n) return false;  // its last messages are taken first
  }
  return sock_is_closed(c->fd, true);
}

bool sock_is_bad(const Connection* c) { return c && c->bad; }

// Only writes the message; closing the connection is left to the caller.
void sock_log_drop(const Connection* c, const char* why) {
  char ip[16] = "?";
  uint32_t port = 0;
  if (c) {
    sock_format_ip(c->peer.ip, ip, sizeof ip);
    port = c->peer.port;
  }
  std::fprintf(stderr, "net: closing the connection of %s:%u: %s\n", ip, port, why ? why : "");
}

// Appends bytes as if they had come from the socket, including the time stamp and the check of the
// front length, but without the hold limit.
void sock_test_feed(Connection* c, const void* bytes, size_t length) {
  if (!c || !bytes || length == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  c->receive_buffer.insert(c->receive_buffer.end(), p, p + length);
  c->last_receive = g_sock_clock();
  front_over_cap(c);
}
