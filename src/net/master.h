// LAN discovery and the master-server client, run by the browser thread for the life of the
// program: the shared list of dojos heard of, the "A"/"B"/"C"/"D" datagrams, the master's list
// batches, challenges and heartbeats, and the key/value info strings a heartbeat carries.
// Every byte received here is a stranger's: lengths, counts and texts are bounded before use.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "net/join.h"
#include "world/session.h"

constexpr uint32_t MASTER_QUERY_TIMEOUT_MS = 10000;  // an unanswered "A" is given up
constexpr int32_t MASTER_MAX_QUERIES = 16;           // "A"s outstanding at once
constexpr uint32_t MASTER_ANNOUNCE_MS = 5000;        // a host's "C" every 5 s
constexpr uint32_t MASTER_LAN_PRUNE_MS = 15000;      // a LAN entry that missed three announces
constexpr uint32_t MASTER_CHALLENGE_MS = 180000;     // a hosted dojo asks for a challenge anew
constexpr uint32_t MASTER_LIST_REFRESH_MS = 5000;    // a complete list asked again while browsing
constexpr uint32_t MASTER_LIST_STALL_MS = 20000;     // an incomplete one started again
constexpr int32_t MASTER_INFO_BYTES = 512;           // an info string with its terminator
constexpr int32_t MASTER_INFO_TEXT_MAX = 127;        // a key or a value
constexpr int32_t MASTER_ANSWERS_PER_SECOND = 10;    // "B"s toward one address
constexpr size_t MASTER_DATAGRAM_MAX = 4096;

// One dojo in the browser's list.
struct ServerEntry {
  char address[16];         // dotted IPv4
  uint8_t spare[4];
  uint16_t port;            // as the source reported it; joins use the dojo_port setting
  ServerInfo info;
  uint32_t stamp;           // tick of the last refresh or query: the ping's and the time-out's start
  int32_t generation;       // the list generation it was last seen in
  uint8_t query_open;       // an "A" is outstanding (all queries share one socket)
  uint8_t query_needed;
  uint8_t lan;              // heard from a LAN announce: pruned when the announces stop
  uint8_t pad;
  uint32_t announce_stamp;  // tick of its last announce
};

// The list, the view of the browser screen and the list and challenge state below are all
// guarded by this lock. Recursive: adding an entry re-sorts the view while it holds it.
extern std::recursive_mutex g_server_list_lock;
extern std::map<uint32_t, ServerEntry> g_server_list;  // by IPv4 address in network byte order

extern std::atomic<uint32_t> g_master_address;  // network byte order, 0 until found
extern std::atomic<uint16_t> g_master_port;     // 0 until found
extern int32_t g_challenge;                     // the last challenge, -1 after a reset
extern uint32_t g_challenge_time;               // tick of the last challenge request
extern uint8_t g_list_complete;
extern uint32_t g_list_time;   // tick of the last list event
extern uint32_t g_list_seed;   // the last address of the last batch; 0 from the start
extern int32_t g_list_generation;

// Set by any thread; the browser thread, which alone sends on the master socket, services them.
extern std::atomic<uint8_t> g_master_challenge_wanted;
extern std::atomic<uint8_t> g_master_leaving_wanted;

// The tick count in milliseconds, compared by modular difference; tests put their own clock here.
extern uint32_t (*g_master_clock)();
uint32_t master_ticks();

// ---- what the browser thread reads of the program
// The main thread publishes, once a pass, the state the thread acts on: the screen, the front
// end's step, whether a network game runs, LAN mode, and a copy of the dojo's description and
// players for the "B" answers.
void master_publish_state();
struct MasterView {
  int32_t game_state;
  int32_t front_end_step;
  uint8_t net_game;
  uint8_t hosting;
  uint8_t lan_mode;
};
MasterView master_view();

// ---- the thread
// Stops a running thread, then starts one; false when it could not be made.
bool master_start_browser_thread();
// Wakes the thread, lets it send what is asked of it and waits at most 2 s for it to end.
void master_stop_browser_thread();
bool master_browser_running();
// Any thread: asks the browser thread for a new master-server challenge (stamped at once).
void master_request_challenge();
// Tells the master server that this machine's dojo goes away (sent by the browser thread).
void master_send_leaving();

// ---- the list
void master_lock_servers();
void master_unlock_servers();
void master_init_server_entry(ServerEntry* e);
// Adds or refreshes a dojo (from an announce, lan set, or a master list).
void master_add_server(uint32_t address, uint16_t port, int32_t version, bool lan);
// The end of a master list: entries not seen for two generations leave.
void master_prune_server_list();
// LAN entries whose announces stopped leave.
void master_prune_lan_entries(uint32_t now);
// Empties the list and the view and resets the list and challenge state; true.
bool master_clear_server_list();
void master_reset_server_list();

// ---- datagrams (the browser thread's dispatch; tests and the fuzzer call them directly)
// The "B" answer of a dojo: counts, password flag, version, then its name and its players' names.
std::vector<uint8_t> master_build_answer(const ServerInfo& info, const SessionPlayer players[8]);
// What a datagram on the LAN or query socket asks for: bytes to send back to the sender, and
// whether the thread stops. own_ports: this program's own sockets, the only senders of a "D".
struct LanAction {
  std::vector<uint8_t> answer;
  bool stop = false;
};
LanAction master_handle_lan_datagram(const uint8_t* d, size_t n, uint32_t from_ip, uint16_t from_port,
                                     const uint16_t* own_ports, int32_t own_count, uint32_t now);
// Datagrams to the master server that a reply, a timer or a request gives rise to.
using MasterSends = std::vector<std::vector<uint8_t>>;
void master_handle_master_reply(const uint8_t* d, size_t n, uint32_t from_ip, uint16_t from_port, MasterSends* out);
// The list and challenge timers and the LAN announce; *announce is set when a "C" is due.
void master_run_timers(uint32_t now, MasterSends* out, bool* announce);
// The queries due now: the addresses to send an "A" to (at most MASTER_MAX_QUERIES open at once).
std::vector<uint32_t> master_due_queries(uint32_t now);
// The tick of the last LAN announce, and whether one has left (browser thread only).
extern uint32_t g_announce_time;
extern uint8_t g_announce_sent;
// Forgets every answer limit and the last announce (tests).
void master_reset_answer_limits();

// ---- the master server
// The master_server setting ("host:port"): 1 found, 3 missing or not resolvable.
int32_t master_find_address();
// False in LAN mode, or when the address cannot be found ("Can't find Master Server IP" is
// posted for 100 steps); true when it is known.
bool master_ensure_address();
std::vector<uint8_t> master_build_list_request(uint32_t seed);
std::vector<uint8_t> master_build_heartbeat(int32_t players, int32_t maximum, bool password);

// ---- info strings: "\key\value" pairs, at most capacity bytes with the terminator
// Sets a pair (an empty or null value removes the key); a key or value with a backslash, "..",
// a double quote or more than 127 characters changes nothing, and a pair that does not fit is
// dropped unless its key is protected, which evicts the longest unprotected pairs.
void master_info_set(char* info, const char* key, const char* value, int32_t capacity);
// The same, ignoring keys that begin with '*'.
void master_set_info_key(char* info, const char* key, const char* value, int32_t capacity);
void master_info_remove_key(char* info, const char* key);
bool master_info_is_protected(const char* key);
// The key of the unprotected pair whose key and value are longest together (the first on ties);
// false when there is none.
bool master_info_largest_key(const char* info, char* key_out, int32_t key_size);
