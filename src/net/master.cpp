// The browser thread and what it speaks. It waits with poll on its LAN socket (the lan_port
// setting), the one socket all "A" queries leave from, the master socket and an eventfd that
// stop requests and the other threads' master requests write to. It answers "A" only while this
// machine hosts (only local senders in LAN mode, ten answers a second per address), takes "B"
// only for an outstanding query, "C" only at the dojo list, and "D" only from its own sockets
// on 127.0.0.1. Master replies count only from the master's address and port.
#include "net/master.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "app/app.h"
#include "net/dojo.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/server_list.h"
#include "platform/config.h"
#include "platform/socket.h"
#include "ui/msglog.h"
#include "world/game_state.h"

// Guards the list, its entries and the challenge and list progress fields below. It must be
// recursive: a master list reply holds it while calling master_add_server and
// master_prune_server_list, which lock it again. dojo_sort_server_list is called with it held.
std::recursive_mutex g_server_list_lock;
std::map<uint32_t, ServerEntry> g_server_list;
// Address and port both have to be nonzero before anything is sent to the master; zero means not
// resolved yet. The address keeps its octets in memory in network order, as the list parser copies
// them straight from the datagram.
std::atomic<uint32_t> g_master_address{0};
std::atomic<uint16_t> g_master_port{0};
// Stays -1 until the master's 's' reply brings a number, which the next heartbeat echoes back.
int32_t g_challenge = -1;
uint32_t g_challenge_time = 0;
// 1 between lists, 0 while one is being fetched. master_run_timers picks its waiting time by this
// flag, and the list parser asks for the next part only while it is 0.
uint8_t g_list_complete = 1;
uint32_t g_list_time = 0;
// The last address received from the list in progress. The next request carries it so that the
// master continues from there; 0 starts a new list.
uint32_t g_list_seed = 0;
// Counts completed lists. Entries are stamped with it when added, queried or answered, and pruning
// compares the two.
int32_t g_list_generation = 0;
// Set by a requesting thread and taken with exchange(0) by service_requests, so several requests
// made before the thread wakes become a single datagram.
std::atomic<uint8_t> g_master_challenge_wanted{0};
std::atomic<uint8_t> g_master_leaving_wanted{0};
uint32_t g_announce_time = 0;  // browser thread only
uint8_t g_announce_sent = 0;

namespace {

// A steady clock never jumps when the system time is set. Cutting to 32 bits is harmless as long
// as ticks are compared through since().
uint32_t steady_ticks() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

// Modular: the tick count wraps every 49 days.
uint32_t since(uint32_t now, uint32_t then) { return now - then; }

constexpr char kGameDir[] = "vlmr_2000";

// ---- the published program state
std::atomic<int32_t> g_view_state{STATE_MAIN_MENU};
std::atomic<int32_t> g_view_step{0};
std::atomic<uint8_t> g_view_net_game{0};
std::atomic<uint8_t> g_view_lan{0};
std::mutex g_answer_lock;  // the copy below
ServerInfo g_answer_info = {};
SessionPlayer g_answer_players[8] = {};

// ---- answers per address: a few recent senders, each with its count in the current second
struct AnswerLimit {
  uint32_t ip;
  // The second starts with the sender's first query and is not tied to the clock's seconds.
  uint32_t window;  // tick the second began
  int32_t count;
};
AnswerLimit g_limits[16] = {};

// Finds or makes the sender's record, restarts its second when 1000 ms have passed, then counts. A
// refused query changes nothing, so steady asking does not prolong the refusal: the count starts
// again 1000 ms after the window began.
bool answer_allowed(uint32_t ip, uint32_t now) {
  AnswerLimit* slot = nullptr;
  for (AnswerLimit& l : g_limits) {
    // The count test keeps an unused, all-zero record from matching a sender whose address is 0.
    if (l.ip == ip && l.count > 0) {
      slot = &l;
      break;
    }
  }
  if (!slot) {
    // The stalest entry makes room; a sender it forgets starts a fresh second.
    slot = &g_limits[0];
    for (AnswerLimit& l : g_limits) {
      if (l.count == 0 || since(now, l.window) > since(now, slot->window)) slot = &l;
    }
    *slot = AnswerLimit{ip, now, 0};
  }
  if (since(now, slot->window) >= 1000) {
    slot->window = now;
    slot->count = 0;
  }
  if (slot->count >= MASTER_ANSWERS_PER_SECOND) return false;
  slot->count += 1;
  return true;
}

// Copies at most max characters of a peer's text into out (size max + 1), always terminated.
void copy_bounded(char* out, const char* in, size_t available, size_t max) {
  size_t n = 0;
  while (n < max && n < available && in[n]) {
    out[n] = in[n];
    ++n;
  }
  out[n] = '\0';
}

void format_dotted(uint32_t ip, char out[16]) { sock_format_ip(ip, out, 16); }

// Takes a dojo's 16-byte head and names into its list entry. The datagram counts only if its
// sender is in the list with a query open. Closing the query first means a second copy of the same
// answer is dropped.
void handle_answer(const uint8_t* d, size_t n, uint32_t from_ip, uint32_t now) {
  if (n <= 16) return;
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  auto it = g_server_list.find(from_ip);
  if (it == g_server_list.end()) return;
  ServerEntry& e = it->second;
  if (!e.query_open) return;  // nothing asked: a stray or forged answer
  e.query_open = 0;
  e.query_needed = 0;
  e.generation = g_list_generation;
  ServerInfo& info = e.info;
  // The count comes from the network and bounds the loop over player_names below, so it must be
  // limited before use: a byte of 200 becomes NET_SLOTS.
  info.players = static_cast<int8_t>(std::clamp<int32_t>(d[1], 0, NET_SLOTS));
  info.max_players = static_cast<int8_t>(std::clamp<int32_t>(d[2], 0, NET_SLOTS));
  std::memset(info.password, 0, sizeof info.password);
  info.password[0] = d[4] != 0 ? 1 : 0;
  info.version = static_cast<int32_t>(net_get_u32(d + 5));
  // The stamp was set when the query was issued, so the difference is the round trip. It holds
  // across the wrap: stamp 4294967290 and now 34 give 40 ms. The limit of 32767 keeps it in
  // int16_t, where a larger value could turn into the negative "unknown".
  const uint32_t ping = since(now, e.stamp);
  info.ping = static_cast<int16_t>(std::min<uint32_t>(ping, 32767));
  // The names follow the 16-byte head, each terminated; the datagram's end bounds the last.
  const char* text = reinterpret_cast<const char*>(d + 16);
  size_t left = n - 16;
  copy_bounded(info.name, text, left, sizeof info.name - 1);
  // Steps over the whole text as sent, even when the copy was cut short, or the next name would
  // start mid-word. With "Hall\0Ann\0Bo" left is 11, then 6, then 2. "Bo" has no terminator, so
  // used equals left and nothing remains.
  size_t used = strnlen(text, left);
  used = used < left ? used + 1 : left;
  text += used;
  left -= used;
  std::memset(info.player_names, 0, sizeof info.player_names);
  for (int32_t i = 0; i < info.players; ++i) {
    // The head may promise more players than the datagram names; the rest get a placeholder.
    if (left == 0) {
      std::snprintf(info.player_names[i], sizeof info.player_names[i], "Unknown");
      continue;
    }
    copy_bounded(info.player_names[i], text, left, sizeof info.player_names[i] - 1);
    used = strnlen(text, left);
    used = used < left ? used + 1 : left;
    text += used;
    left -= used;
  }
  dojo_sort_server_list();
}

// An announce is exactly 5 bytes, the letter and the version. It only makes or refreshes an entry;
// names and counts come later from the "A" query that master_add_server marks as needed.
void handle_announce(const uint8_t* d, size_t n, uint32_t from_ip, uint16_t from_port) {
  if (n != 5 || net_get_u32(d + 1) != NET_VERSION) return;
  const MasterView v = master_view();
  if (v.game_state != STATE_DOJO_BROWSER) return;
  // In LAN mode a dojo from beyond the local network is nobody's LAN dojo.
  if (v.lan_mode && !sock_is_local_address(from_ip)) return;
  master_add_server(from_ip, from_port, static_cast<int32_t>(NET_VERSION), true);
}

void append(std::vector<uint8_t>* out, const char* text, bool terminator) {
  out->insert(out->end(), text, text + std::strlen(text));
  if (terminator) out->push_back(0);
}

// ---- the thread
struct Browser {
  std::thread thread;
  int wake = -1;                  // eventfd
  std::atomic<uint8_t> stop{0};
  // Set as the thread's last act, so the stopping thread can wait with a time limit, which join
  // alone does not offer.
  std::atomic<uint8_t> ended{0};
  // A program that exits without its shutdown (a fatal error) must not end in std::terminate.
  ~Browser() {
    if (thread.joinable()) thread.detach();
  }
};
std::unique_ptr<Browser> g_browser;
std::mutex g_browser_lock;  // start and stop

// Holding the lock during the write matters: master_stop_browser_thread takes the record out under
// the same lock before it closes the eventfd, so this can never write to a closed descriptor.
void wake_browser() {
  std::lock_guard<std::mutex> lock(g_browser_lock);
  if (g_browser && g_browser->wake >= 0) {
    const uint64_t one = 1;
    if (write(g_browser->wake, &one, sizeof one) < 0) app_debug_print("browser: cannot wake the thread\n");
  }
}

NetAddress master_endpoint() { return NetAddress(g_master_address.load(), g_master_port.load()); }

void send_to_master(UdpSocket* s, const std::vector<uint8_t>& m) {
  if (g_master_address.load() == 0 || g_master_port.load() == 0) return;
  if (!sock_udp_send_vector(s, m, master_endpoint())) app_debug_print("browser: a datagram to the master server failed\n");
}

// The lan_broadcast setting: "a.b.c.d:port", by default 255.255.255.255:4242.
NetAddress broadcast_address() {
  char text[64];
  NetAddress to(0xFFFFFFFFu, DOJO_PORT);
  if (!config_get("lan_broadcast", text, sizeof text)) return to;
  char* colon = std::strrchr(text, ':');
  uint16_t port = DOJO_PORT;
  if (colon) {
    *colon = '\0';
    if (!sock_parse_port(colon + 1, &port)) {
      std::fprintf(stderr, "lan_broadcast: '%s' is no port; %u serves\n", colon + 1, DOJO_PORT);
      port = DOJO_PORT;
    }
  }
  const NetAddress a = sock_resolve_address(text, port);
  if (a.ip == 0) {
    std::fprintf(stderr, "lan_broadcast: '%s' is no address; 255.255.255.255 serves\n", text);
    return NetAddress(0xFFFFFFFFu, port);
  }
  return a;
}

// The other threads' requests, sent at once (and once more before the thread ends).
void service_requests(UdpSocket* master) {
  const bool lan = master_view().lan_mode != 0;
  // The exchange comes first in the condition on purpose: in LAN mode the request is still
  // consumed, and does not go out later when the mode changes.
  if (g_master_challenge_wanted.exchange(0) && !lan && master_ensure_address()) {
    app_debug_print("sending challenge request\n");
    send_to_master(master, {'q', '\n'});
  }
  if (g_master_leaving_wanted.exchange(0) && !lan && g_master_address.load() != 0) {
    send_to_master(master, {'b', '\n', 0});
  }
}

// Each pass sends what is due (requests, queries, timers), then sleeps in poll for at most a
// second, then reads what arrived. The sockets belong to this thread alone; other threads reach it
// through the flags, the published state and the eventfd.
void browser_main(Browser* b) {
  UdpSocket lan, queries, master;
  sock_udp_open(&lan);
  sock_udp_open(&queries);
  sock_udp_open(&master);
  sock_udp_set_nonblocking(&lan, true);
  sock_udp_set_nonblocking(&queries, true);
  sock_udp_set_nonblocking(&master, true);
  sock_udp_set_broadcast(&lan, true);
  const uint16_t lan_port = sock_lan_port();
  // One program per port: without SO_REUSEADDR a second program's bind fails, and it still
  // browses (its queries and the master have sockets of their own).
  if (!sock_udp_bind(&lan, 0, lan_port)) {
    std::fprintf(stderr, "browser: cannot bind the LAN port %u; this program hears no announces\n", lan_port);
    sock_udp_close(&lan);
  }
  sock_udp_bind(&queries, 0, 0);
  sock_udp_bind(&master, 0, 0);
  uint16_t own_ports[3] = {sock_local_port(&lan), sock_local_port(&queries), sock_local_port(&master)};
  std::vector<uint8_t> d(MASTER_DATAGRAM_MAX);
  while (!b->stop.load()) {
    service_requests(&master);
    const uint32_t now = master_ticks();
    // These queries are already marked open. The send happens outside the list lock, so the entry
    // is looked up again each time; it may have been removed, and then DOJO_PORT serves.
    for (uint32_t ip : master_due_queries(now)) {
      uint16_t port = DOJO_PORT;
      {
        std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
        auto it = g_server_list.find(ip);
        if (it != g_server_list.end() && it->second.port != 0) port = it->second.port;
      }
      const uint8_t a = 'A';
      if (!sock_udp_send_to(&queries, &a, 1, NetAddress(ip, port))) {
        std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
        auto it = g_server_list.find(ip);
        // A query that never left must not hold one of the limited places until its timeout. The
        // entry is asked again only after something refreshes it.
        if (it != g_server_list.end()) it->second.query_open = 0;
      }
    }
    MasterSends sends;
    bool announce = false;
    master_run_timers(now, &sends, &announce);
    for (const auto& m : sends) send_to_master(&master, m);
    if (announce) {
      uint8_t c[5] = {'C'};
      net_put_u32(c + 1, NET_VERSION);
      // Listeners send their query to the port a new dojo's announce came from. The queries socket
      // can stand in because its datagrams go through the same handler and it can answer "A" too.
      UdpSocket* from = lan.fd >= 0 ? &lan : &queries;
      if (!sock_udp_send_to(from, c, sizeof c, broadcast_address())) app_debug_print("browser: the LAN announce failed\n");
    }

    pollfd fds[4] = {{b->wake, POLLIN, 0}, {lan.fd, POLLIN, 0}, {queries.fd, POLLIN, 0}, {master.fd, POLLIN, 0}};
    // The timeout is what keeps the timers running when nothing arrives: the continue goes back to
    // the top of the loop. poll skips entries with a negative descriptor.
    if (poll(fds, 4, 1000) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      uint64_t count = 0;
      // Reading resets the eventfd counter. Without it poll would return at once on every pass and
      // the loop would spin.
      if (read(b->wake, &count, sizeof count) < 0) count = 0;
    }
    for (int32_t i = 1; i < 4; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      UdpSocket* s = i == 1 ? &lan : (i == 2 ? &queries : &master);
      // Every waiting datagram, a bounded number at a time.
      for (int32_t k = 0; k < 64; ++k) {
        // The size is both input and output, so it has to be set back to the full buffer before
        // each receive.
        size_t size = d.size();
        NetAddress from;
        if (!sock_udp_receive_from(s, d.data(), &size, &from, 0.0)) break;
        const uint16_t port = from.port != 0 ? static_cast<uint16_t>(from.port) : DOJO_PORT;
        if (s == &master) {
          MasterSends replies;
          master_handle_master_reply(d.data(), size, from.ip, port, &replies);
          for (const auto& m : replies) send_to_master(&master, m);
          // Datagrams on the master socket never reach the LAN handler, so "A" to "D" have no
          // effect there.
          continue;
        }
        // The time is read anew, not taken from the top of the pass: poll may have slept up to a
        // second since then, which would falsify the ping.
        const LanAction act = master_handle_lan_datagram(d.data(), size, from.ip, port, own_ports, 3, master_ticks());
        if (!act.answer.empty()) sock_udp_send_vector(s, act.answer, NetAddress(from.ip, port));
        if (act.stop) b->stop = 1;
      }
    }
  }
  service_requests(&master);  // a leave notice asked for just before the stop still goes
  b->ended = 1;
}

}  // namespace

// List, query, announce and answer timing all read this pointer, so replacing the function moves
// their time together. The 2 s limit in master_stop_browser_thread uses the real clock.
uint32_t (*g_master_clock)() = steady_ticks;
uint32_t master_ticks() { return g_master_clock(); }

// ---------------------------------------------------------------- the published state

void master_publish_state() {
  g_view_state.store(g_game_state);
  g_view_step.store(g_front_end_step);
  g_view_net_game.store(g_net_game);
  g_view_lan.store(g_lan_mode);
  std::lock_guard<std::mutex> lock(g_answer_lock);
  g_answer_info = g_session_info;
  std::memcpy(g_answer_players, g_session_players, sizeof g_answer_players);
}

MasterView master_view() {
  // The fields are loaded one after the other, not as one snapshot. g_hosting is read live, while
  // the others are as old as the last master_publish_state.
  return MasterView{g_view_state.load(), g_view_step.load(), g_view_net_game.load(), g_hosting.load(),
                    g_view_lan.load()};
}

// ---------------------------------------------------------------- the thread

bool master_start_browser_thread() {
  master_stop_browser_thread();
  master_publish_state();
  auto b = std::make_unique<Browser>();
  b->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (b->wake < 0) {
    std::fprintf(stderr, "browser: no eventfd; no browser thread\n");
    return false;
  }
  // Moving the unique_ptr does not move the record itself, so the pointer handed to the thread
  // stays valid.
  Browser* raw = b.get();
  {
    std::lock_guard<std::mutex> lock(g_browser_lock);
    g_browser = std::move(b);
  }
  raw->thread = std::thread(browser_main, raw);
  return true;
}

void master_stop_browser_thread() {
  std::unique_ptr<Browser> b;
  {
    std::lock_guard<std::mutex> lock(g_browser_lock);
    // Taking the record out under the lock makes wake_browser and master_browser_running see no
    // thread from here on, before its eventfd is closed.
    b = std::move(g_browser);
  }
  if (!b) return;
  b->stop = 1;
  const uint64_t one = 1;
  if (write(b->wake, &one, sizeof one) < 0) app_debug_print("browser: cannot wake the thread\n");
  // Its own wake-up ends it within one pass; a thread stuck past 2 s is left to the exit.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!b->ended.load() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (b->ended.load()) {
    b->thread.join();
    close(b->wake);
  } else {
    std::fprintf(stderr, "browser: the thread did not end within 2 s\n");
    b->thread.detach();
    // Leaked on purpose together with its open eventfd: freeing the record would leave the stuck
    // thread with a dangling pointer.
    b.release();  // it may still read its record
  }
}

bool master_browser_running() {
  std::lock_guard<std::mutex> lock(g_browser_lock);
  return g_browser != nullptr;
}

void master_request_challenge() {
  {
    std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
    // Restarts the interval of master_run_timers, so a hosting machine does not send a second
    // request right behind this one.
    g_challenge_time = master_ticks();
  }
  // The flag must be set before the wake-up. The other way round the thread could wake, find
  // nothing to do and sleep on for up to a second.
  g_master_challenge_wanted.store(1);
  wake_browser();
}

void master_send_leaving() {
  g_master_leaving_wanted.store(1);
  wake_browser();
}

// ---------------------------------------------------------------- the list

void master_lock_servers() { g_server_list_lock.lock(); }
void master_unlock_servers() { g_server_list_lock.unlock(); }

void master_init_server_entry(ServerEntry* e) {
  *e = ServerEntry{};
  e->info.ping = -1;
  e->info.version = static_cast<int32_t>(NET_VERSION);
}

// Adds a dojo or refreshes the one already known under this address, and marks it for a query. The
// map is keyed by address alone, so one address has one entry. Address 0 is refused.
void master_add_server(uint32_t address, uint16_t port, int32_t version, bool lan) {
  if (address == 0) return;
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  auto it = g_server_list.find(address);
  if (it == g_server_list.end()) {
    ServerEntry e;
    master_init_server_entry(&e);
    format_dotted(address, e.address);
    std::memcpy(e.info.host, e.address, sizeof e.address);
    e.port = port;
    it = g_server_list.emplace(address, e).first;
  }
  ServerEntry& e = it->second;
  const uint32_t now = master_ticks();
  e.info.version = version;
  e.generation = g_list_generation;
  if (lan) {
    // Never cleared by a later entry from the master, so a dojo once heard on the LAN lives and
    // dies by its announces.
    e.lan = 1;
    e.announce_stamp = now;
  }
  // An open query keeps its stamp, because the ping is measured from it; a new stamp would make
  // the answer look faster than it was.
  if (!e.query_open) {
    e.stamp = now;
    e.query_needed = 1;
  }
  dojo_sort_server_list();
}

// Closes a finished list. An entry survives missing one list: at generation 5 those stamped 4 or 5
// stay, those at 3 or below go, and the counter becomes 6.
void master_prune_server_list() {
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  g_list_complete = 1;
  g_list_time = master_ticks();
  g_list_seed = 0;
  bool removed = false;
  for (auto it = g_server_list.begin(); it != g_server_list.end();) {
    // LAN entries live by their announces, not by the master's lists.
    if (!it->second.lan && it->second.generation < g_list_generation - 1) {
      it = g_server_list.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  g_list_generation += 1;
  if (removed) dojo_sort_server_list();
}

void master_prune_lan_entries(uint32_t now) {
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  bool removed = false;
  for (auto it = g_server_list.begin(); it != g_server_list.end();) {
    if (it->second.lan && since(now, it->second.announce_stamp) > MASTER_LAN_PRUNE_MS) {
      it = g_server_list.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) dojo_sort_server_list();
}

void master_reset_server_list() { master_clear_server_list(); }

bool master_clear_server_list() {
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  // View, entries and progress are reset under one hold of the lock, so no other holder sees a new
  // list with an old generation or seed.
  g_server_list.clear();
  dojo_reset_server_view();
  g_list_generation = 0;
  g_list_complete = 1;
  g_list_time = master_ticks();
  g_list_seed = 0;
  g_challenge = -1;
  g_challenge_time = 0;
  dojo_sort_server_list();
  return true;
}

// Returns the addresses to query now and marks them as open. The first loop expires old queries
// and counts the live ones, so the places they free are available to the second loop in the same
// pass.
std::vector<uint32_t> master_due_queries(uint32_t now) {
  std::vector<uint32_t> due;
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  int32_t open = 0;
  for (auto& [ip, e] : g_server_list) {
    if (e.query_open) {
      // Given up: no new query until the entry is refreshed.
      if (since(now, e.stamp) > MASTER_QUERY_TIMEOUT_MS) {
        e.query_open = 0;
      } else {
        open += 1;
      }
    }
  }
  for (auto& [ip, e] : g_server_list) {
    // Entries beyond the limit keep query_needed and get their turn on a later pass, once an
    // answer or a timeout frees a place.
    if (open >= MASTER_MAX_QUERIES) break;
    if (e.query_open || !e.query_needed) continue;
    e.query_needed = 0;
    e.query_open = 1;
    // Being queried counts as a sign of life, so the entry is not pruned while its answer is on
    // the way.
    e.generation = g_list_generation;
    e.stamp = now;
    due.push_back(ip);
    open += 1;
  }
  return due;
}

// ---------------------------------------------------------------- datagrams

std::vector<uint8_t> master_build_answer(const ServerInfo& info, const SessionPlayer players[8]) {
  std::vector<uint8_t> b(16, 0);
  int32_t count = 0;
  // The same seat test as in the name loop below. The two must agree, because the reader takes as
  // many names as this count says.
  for (int32_t s = 0; s < NET_SLOTS; ++s) count += players[s].seat >= 0 && players[s].seat < NET_SLOTS ? 1 : 0;
  b[0] = 'B';
  b[1] = static_cast<uint8_t>(count);
  b[2] = static_cast<uint8_t>(std::clamp<int32_t>(info.max_players, 0, NET_SLOTS));
  // Only whether a password is set goes out, never its text.
  b[4] = info.password[0] != 0 ? 1 : 0;
  net_put_u32(b.data() + 5, NET_VERSION);
  char name[32];
  copy_bounded(name, info.name, sizeof info.name, sizeof name - 1);
  append(&b, name, true);
  for (int32_t s = 0; s < NET_SLOTS; ++s) {
    if (players[s].seat < 0 || players[s].seat >= NET_SLOTS) continue;
    copy_bounded(name, players[s].name, sizeof players[s].name, sizeof name - 1);
    append(&b, name, true);
  }
  return b;
}

void master_reset_answer_limits() {
  for (AnswerLimit& l : g_limits) l = AnswerLimit{};
  g_announce_sent = 0;
}

// Decides by the first byte and sends nothing itself: the answer or the stop comes back in the
// LanAction for the caller to carry out. Letters other than A to D are ignored.
LanAction master_handle_lan_datagram(const uint8_t* d, size_t n, uint32_t from_ip, uint16_t from_port,
                                     const uint16_t* own_ports, int32_t own_count, uint32_t now) {
  LanAction act;
  if (!d || n == 0) return act;  // an empty datagram: read and ignored
  switch (d[0]) {
    case 'A': {
      const MasterView v = master_view();
      // Only a host answers, so this machine cannot be made to send its names toward anyone.
      if (!v.hosting) break;
      if (v.lan_mode && !sock_is_local_address(from_ip)) break;
      // Comes after the hosting and LAN tests, so queries that get no answer anyway do not use up
      // the sender's allowance or push another sender out of the table.
      if (!answer_allowed(from_ip, now)) break;
      std::lock_guard<std::mutex> lock(g_answer_lock);
      act.answer = master_build_answer(g_answer_info, g_answer_players);
      break;
    }
    case 'B':
      handle_answer(d, n, from_ip, now);
      break;
    case 'C':
      handle_announce(d, n, from_ip, from_port);
      break;
    case 'D': {
      // A stop only from this very program: loopback and one of its own ports.
      uint8_t a[4];
      // Copied byte by byte because the octets lie in network order in memory: a[0] is the first
      // octet whatever the machine's byte order.
      std::memcpy(a, &from_ip, 4);
      if (n != 1 || a[0] != 127 || a[1] != 0 || a[2] != 0 || a[3] != 1) break;
      for (int32_t i = 0; i < own_count; ++i) {
        // A port of 0 stands for a socket without one and must not match.
        if (own_ports[i] != 0 && own_ports[i] == from_port) act.stop = true;
      }
      break;
    }
    default:
      break;
  }
  return act;
}

// Byte 4 tells the kind of reply: 'f' a part of the dojo list, 's' a challenge, 'l' a text for the
// log. Answers are put into out, and the caller sends them.
void master_handle_master_reply(const uint8_t* d, size_t n, uint32_t from_ip, uint16_t from_port, MasterSends* out) {
  const uint32_t master = g_master_address.load();
  const uint16_t port = g_master_port.load();
  if (!d || n < 5 || master == 0 || port == 0) return;
  if (from_ip != master || from_port != port) return;  // anyone else's list is a forgery
  switch (d[4]) {
    case 'f': {
      if (n < 6) return;
      std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
      g_list_complete = 0;
      g_list_time = master_ticks();
      // Each entry is 4 bytes of address and 2 of port after a 6-byte head. 18 bytes hold 2
      // entries, and so do 20: a broken tail is dropped.
      const int64_t entries = (static_cast<int64_t>(n) - 6) / 6;
      for (int64_t i = 0; i < entries; ++i) {
        const uint8_t* p = d + 6 + 6 * i;
        uint32_t ip;
        std::memcpy(&ip, p, 4);
        // The port arrives high byte first: 0x10, 0x92 is 0x1092, or 4242.
        const uint16_t entry_port = static_cast<uint16_t>(p[4] << 8 | p[5]);
        // A zero address ends the whole list. Pruning sets g_list_complete back to 1, and so no
        // further part is requested below.
        if (ip == 0) {
          master_prune_server_list();
          break;
        }
        g_list_seed = ip;
        master_add_server(ip, entry_port, static_cast<int32_t>(NET_VERSION), false);
      }
      if (!g_list_complete) out->push_back(master_build_list_request(g_list_seed));
      return;
    }
    case 's': {
      if (n < 10) return;
      const int32_t challenge = static_cast<int32_t>(net_get_u32(d + 6));
      {
        std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
        // Has to be stored before the heartbeat is built, as master_build_heartbeat reads it from
        // there.
        g_challenge = challenge;
      }
      app_debug_print("--challenge response %d!\n", challenge);
      ServerInfo info;
      {
        // The answer lock covers just the copy and is never held together with the list lock, so
        // the two cannot deadlock.
        std::lock_guard<std::mutex> lock(g_answer_lock);
        info = g_answer_info;
      }
      if (master_view().lan_mode) return;
      out->push_back(master_build_heartbeat(info.players, info.max_players, info.password[0] != 0));
      return;
    }
    case 'l':
      app_debug_print("l message from steam -> %.*s\n", static_cast<int>(strnlen(reinterpret_cast<const char*>(d + 5), n - 5)),
                      reinterpret_cast<const char*>(d + 5));
      return;
    default:
      return;
  }
}

// Collects what is due and leaves the sending to the caller. Outside a network game and the dojo
// browser only the LAN entries are pruned. The master parts are skipped in LAN mode; the announce
// below runs in both modes.
void master_run_timers(uint32_t now, MasterSends* out, bool* announce) {
  *announce = false;
  const MasterView v = master_view();
  master_prune_lan_entries(now);
  const bool browsing = v.game_state == STATE_DOJO_BROWSER && v.front_end_step >= 4 && v.front_end_step <= 6;
  if (!v.net_game && !browsing) return;
  if (!v.lan_mode) {
    bool want_list = false;
    {
      std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
      const uint32_t waited = since(now, g_list_time);
      // A finished list is renewed after the refresh time. One still in progress is asked for
      // again, from the last seed, when no part has come for the stall time.
      const bool due = g_list_complete ? waited > MASTER_LIST_REFRESH_MS : waited > MASTER_LIST_STALL_MS;
      if (due && v.game_state == STATE_DOJO_BROWSER) {
        g_list_complete = 0;
        // Stamped before the address is known, so a master that cannot be found is tried again
        // after the stall time and not on every pass. The lock is released first, because finding
        // the address resolves a host and may post a message.
        g_list_time = now;
        want_list = true;
      }
    }
    if (want_list && master_ensure_address()) {
      std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
      out->push_back(master_build_list_request(g_list_seed));
    }
    if (v.hosting) {
      bool challenge = false;
      {
        std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
        // Hosting repeats this for as long as it lasts: each challenge request brings an 's'
        // reply, and that reply triggers the heartbeat.
        if (since(now, g_challenge_time) > MASTER_CHALLENGE_MS) {
          g_challenge_time = now;
          challenge = true;
        }
      }
      if (challenge && master_ensure_address()) {
        app_debug_print("sending challenge request\n");
        out->push_back({'q', '\n'});
      }
    }
  }
  // The flag lets the first announce go at once, whatever the tick count is; after that the
  // interval rules.
  if (v.hosting && (!g_announce_sent || since(now, g_announce_time) > MASTER_ANNOUNCE_MS)) {
    g_announce_sent = 1;
    g_announce_time = now;
    *announce = true;
  }
}

// ---------------------------------------------------------------- the master server

int32_t master_find_address() {
  char text[64];
  if (!config_get("master_server", text, sizeof text) || !text[0]) return 3;
  char* colon = std::strrchr(text, ':');
  if (!colon) return 3;
  *colon = '\0';
  uint16_t port = 0;
  if (!sock_parse_port(colon + 1, &port)) return 3;
  const NetAddress a = sock_resolve_address(text, port);
  if (a.ip == 0) return 3;
  g_master_address.store(a.ip);
  g_master_port.store(port);
  return 1;
}

// False in LAN mode, which keeps callers from contacting the master. A found address is kept, so
// the setting is not read again while both values are nonzero.
bool master_ensure_address() {
  if (master_view().lan_mode) return false;
  if (g_master_address.load() != 0 && g_master_port.load() != 0) return true;
  // The setting is read at once: there is nothing to wait for.
  const int32_t r = master_find_address();
  if (r != 1) {
    msglog_post("Can't find Master Server IP", 100, 0);
    return false;
  }
  app_debug_print("master server = %08x:%d\n", g_master_address.load(), g_master_port.load());
  return true;
}

// The letter and a zero, the seed as dotted text, then the filter on the game directory, a zero
// and a line feed. A seed of 7 characters gives 2 + 8 + 9 + 9 + 2 + 1 = 31 bytes.
std::vector<uint8_t> master_build_list_request(uint32_t seed) {
  std::vector<uint8_t> m = {'1', 0};
  char dotted[16];
  format_dotted(seed, dotted);
  append(&m, dotted, true);
  append(&m, "\\gamedir\\", false);
  append(&m, kGameDir, false);
  append(&m, "\\", true);
  m.push_back('\n');
  return m;
}

std::vector<uint8_t> master_build_heartbeat(int32_t players, int32_t maximum, bool password) {
  char info[MASTER_INFO_BYTES] = {};
  char number[16];
  // Pairs are appended in the order of these calls. A pair that no longer fits the buffer is left
  // out silently, since none of these keys is protected and may evict another.
  master_set_info_key(info, "protocol", "1", sizeof info);
  int32_t challenge;
  {
    std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
    challenge = g_challenge;
  }
  std::snprintf(number, sizeof number, "%d", challenge);
  master_set_info_key(info, "challenge", number, sizeof info);
  std::snprintf(number, sizeof number, "%d", players);
  master_set_info_key(info, "players", number, sizeof info);
  std::snprintf(number, sizeof number, "%d", maximum);
  master_set_info_key(info, "max", number, sizeof info);
  master_set_info_key(info, "bots", "0", sizeof info);
  master_set_info_key(info, "gamedir", kGameDir, sizeof info);
  master_set_info_key(info, "map", "zodizarevav", sizeof info);
  master_set_info_key(info, "type", "l", sizeof info);
  master_set_info_key(info, "password", password ? "1" : "0", sizeof info);
  master_set_info_key(info, "os", "w", sizeof info);
  master_set_info_key(info, "secure", "0", sizeof info);
  master_set_info_key(info, "lan", "0", sizeof info);
  master_set_info_key(info, "region", "0", sizeof info);
  master_set_info_key(info, "version", "1.0.0.0", sizeof info);
  master_set_info_key(info, "product", "vlmr", sizeof info);
  std::vector<uint8_t> m = {'0', '\n'};
  append(&m, info, false);
  m.push_back('\n');
  return m;
}

// ---------------------------------------------------------------- info strings

namespace {

// A backslash separates keys from values, so one inside a text would shift every pair after it.
bool text_allowed(const char* t) {
  return std::strlen(t) <= static_cast<size_t>(MASTER_INFO_TEXT_MAX) && !std::strchr(t, '\\') && !std::strstr(t, "..") &&
         !std::strchr(t, '"');
}

// Takes a length for a because keys inside an info string end at a backslash, not at a terminator.
// Folds only A to Z, independent of the locale.
bool equal_ignoring_case(const char* a, size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// One pair of an info string: where it starts, its key and its value.
struct InfoPair {
  const char* start;
  const char* key;
  size_t key_length;
  const char* value;
  size_t value_length;
  const char* end;
};

// The pair at p (which points at its backslash); false at the end of the string.
bool next_pair(const char* p, InfoPair* out) {
  if (!p || *p != '\\') return false;
  out->start = p;
  out->key = p + 1;
  const char* k = std::strchr(out->key, '\\');
  if (!k) return false;
  out->key_length = static_cast<size_t>(k - out->key);
  out->value = k + 1;
  const char* v = std::strchr(out->value, '\\');
  out->end = v ? v : out->value + std::strlen(out->value);
  out->value_length = static_cast<size_t>(out->end - out->value);
  return true;
}

}  // namespace

// Protected keys are never evicted for space, and only they may evict others.
bool master_info_is_protected(const char* key) {
  if (!key) return false;
  return key[0] == '*' || equal_ignoring_case(key, std::strlen(key), "tracker");
}

void master_info_remove_key(char* info, const char* key) {
  if (!info || !key || std::strchr(key, '\\')) return;
  InfoPair p;
  for (const char* at = info; next_pair(at, &p); at = p.end) {
    if (equal_ignoring_case(p.key, p.key_length, key)) {
      char* start = const_cast<char*>(p.start);
      // Closes the gap in place, with the terminator: "\max\8\map\x" without "max" becomes
      // "\map\x". The ranges overlap, hence memmove. The pointers in p are stale afterwards, so
      // the walk has to end here.
      std::memmove(start, p.end, std::strlen(p.end) + 1);
      return;
    }
  }
}

// Finds the longest unprotected pair, key and value together; among equals the first wins. When
// there is none, key_out is left untouched.
bool master_info_largest_key(const char* info, char* key_out, int32_t key_size) {
  if (!info || !key_out || key_size < 1) return false;
  InfoPair p, best = {};
  bool found = false;
  for (const char* at = info; next_pair(at, &p); at = p.end) {
    char key[MASTER_INFO_BYTES];
    std::snprintf(key, sizeof key, "%.*s", static_cast<int>(p.key_length), p.key);
    if (master_info_is_protected(key)) continue;
    if (!found || p.key_length + p.value_length > best.key_length + best.value_length) {
      best = p;
      found = true;
    }
  }
  if (found) std::snprintf(key_out, static_cast<size_t>(key_size), "%.*s", static_cast<int>(best.key_length), best.key);
  return found;
}

// Removes the old pair and appends the new one, so a changed key moves to the end. A null or empty
// value just removes the key. A text that is not allowed leaves the string as it was.
void master_info_set(char* info, const char* key, const char* value, int32_t capacity) {
  if (!info || !key || capacity < 1) return;
  if (!text_allowed(key) || (value && !text_allowed(value))) return;
  master_info_remove_key(info, key);
  if (!value || !value[0]) return;
  // Two texts of the greatest length, two backslashes and the terminator, so snprintf never cuts
  // the pair.
  char pair[2 * MASTER_INFO_TEXT_MAX + 3];
  std::snprintf(pair, sizeof pair, "\\%s\\%s", key, value);
  // Reduced to 7 bits, without control characters up to 13.
  size_t n = 0;
  for (const char* c = pair; *c; ++c) {
    const char v = static_cast<char>(*c & 0x7F);
    if (static_cast<uint8_t>(v) > 13) pair[n++] = v;
  }
  pair[n] = '\0';
  // Needs room for the terminator too. With capacity 20, "\max\8" (6) and "\players\3" (10) make
  // 16 and fit; another "\region\0" (9) would make 25 and does not. Each eviction shortens the
  // string, so the loop ends.
  while (std::strlen(info) + n >= static_cast<size_t>(capacity)) {
    if (!master_info_is_protected(key)) return;
    char evict[MASTER_INFO_BYTES];
    if (!master_info_largest_key(info, evict, sizeof evict)) return;
    master_info_remove_key(info, evict);
  }
  std::memcpy(info + std::strlen(info), pair, n + 1);
}

void master_set_info_key(char* info, const char* key, const char* value, int32_t capacity) {
  // Keys with a star can be set only through master_info_set directly.
  if (key && key[0] == '*') return;
  master_info_set(info, key, value, capacity);
}
