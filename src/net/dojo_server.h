// The hosting machine's dojo server: eight client slots, the admission of joins, the snapshot a
// joiner starts from, lockstep turns paced by the host's own client, chat and pause relay, and
// skins streamed behind the turns. It runs on the dojo server thread; it reads the simulation
// only to snapshot it, under g_game_lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/protocol.h"
#include "platform/socket_server.h"

// A connection that is not in the game this long after it connected is closed: idle
// connections would otherwise hold every slot.
constexpr double NET_JOIN_TIMEOUT_SECONDS = 60.0;
// The longest the snapshot of a join waits for the host's client to take its messages.
constexpr double NET_SNAPSHOT_WAIT_SECONDS = 5.0;
// An in-game connection may send this much in each window of NET_FLOOD_WINDOW_SECONDS (a real
// client sends at most 50 inputs, about 1.1 KB, a second); the skin upload and skin requests
// are not counted.
constexpr double NET_FLOOD_WINDOW_SECONDS = 2.0;
constexpr int32_t NET_FLOOD_MESSAGES = 200 * 2;
constexpr int64_t NET_FLOOD_BYTES = 65536 * 2;
// Full skins queued for one client at most; later requests get no block until it drains.
constexpr int32_t NET_SKIN_QUEUE_MAX = 8;
constexpr int32_t NET_SKIN_CHUNK_MIN = 10;
constexpr int32_t NET_SKIN_CHUNK_MAX = 3072;

// A slot goes free -> connected (on connect) -> accepted (a join passed) -> in game (its
// snapshot went out) -> free. Each state takes only its own messages.
enum SlotState : uint8_t { SLOT_FREE = 0, SLOT_CONNECTED = 1, SLOT_ACCEPTED = 2, SLOT_IN_GAME = 3 };

struct ClientSlot {
  Connection* connection = nullptr;  // owned by the server's list; null when free
  SlotState state = SLOT_FREE;
  TurnInput input = {};     // the latest input, already sanitised
  SessionPlayer player = {};
  uint8_t new_input = 0;    // input arrived since the last turn
  int32_t reported_checksum = 0;
  SkinHash skin_hash = {};  // from the join
  uint8_t want_skin = 0;    // the join was answered "send your skin"
  uint8_t skin_uploaded = 0;
  // Full skins still to stream, oldest request first, and the framed MSG_SKIN_DATA under way.
  std::deque<SkinHash> skin_queue;
  std::vector<uint8_t> skin_stream;
  size_t stream_sent = 0;
  double connected_at = 0;  // sock clock
  double flood_window_start = 0;
  int32_t flood_messages = 0;
  int64_t flood_bytes = 0;
};

// What the server needs of the game, handed over when it starts so that the thread reads no
// main-thread variable while it runs.
struct DojoServerSettings {
  int32_t max_players = NET_SLOTS;
  uint8_t lan_mode = 0;    // refuse peers outside the local network
  float game_speed = 1.0f;
};
// What the next server starts with; the front end fills it before hosting (main thread).
extern DojoServerSettings g_dojo_server_settings;

// The host's own client binds to 127.0.0.1 on a port of its own before it connects and publishes
// that endpoint here; only the connection from it takes slot 0, whose join sets the password
// and whose input paces the turns. 0 = none published.
void net_publish_host_endpoint(uint32_t ip, uint16_t port);
uint64_t net_host_endpoint();

// A hook asked at MSG_PLAYER_INFO, under g_game_lock, after the ban check: a reason text
// refuses the join, null admits it. Null (the hook itself) refuses nobody more.
extern const char* (*g_net_join_refusal)(const SessionPlayer* joiner, uint32_t address);
// The ban check of a join (under g_game_lock): the refusal text when g_ban_list holds an active
// ban matching the joiner's record and the address its connection comes from, else null.
const char* net_ban_refusal(const SessionPlayer& joiner, uint32_t address);
// Main thread: the server thread is woken and closes slot 1-7's connection (its player was
// kicked or banned), whether or not that machine obeys; every machine sees it leave. Slot 0 is
// never closed this way.
void net_server_request_drop(int32_t slot);

class DojoServer : public SocketServer {
 public:
  explicit DojoServer(const DojoServerSettings& settings);
  void on_connect(Connection* c) override;
  void on_disconnect(Connection* c) override;
  void on_message(Connection* c, const std::vector<uint8_t>& message) override;
  bool frame_allowed(Connection* c, uint32_t length, int32_t type) override;
  void on_pass() override;

  DojoServerSettings settings;
  ClientSlot slots[NET_SLOTS];
  int32_t turn_number = 0;  // turns broadcast so far; the first is 1
  uint8_t password[NET_PASSWORD_BYTES] = {};
  int32_t password_length = 0;
};

// The factory the server thread is started with (g_net_server_factory): a DojoServer with
// g_dojo_server_settings.
SocketServer* net_make_dojo_server();

void net_on_connect(DojoServer* s, Connection* c);
void net_on_disconnect(DojoServer* s, Connection* c);
void net_on_message(DojoServer* s, Connection* c, const std::vector<uint8_t>& message);
// The frame-header check: the length table and what the slot's state takes.
bool net_frame_allowed(DojoServer* s, Connection* c, uint32_t length, int32_t type);
// Closes what the clock says is over: connections not in game after the join time-out.
void net_server_check_timers(DojoServer* s);
// Server thread: closes the connections whose drop was asked for since the last pass.
void net_server_take_drop_requests(DojoServer* s);

int32_t net_server_slot_index(const DojoServer* s, const Connection* c);
ClientSlot* net_server_find_slot(DojoServer* s, const Connection* c);
// Sends the message to every in-game slot, in slot order.
void net_server_broadcast(DojoServer* s, const std::vector<uint8_t>& message);
// Builds and sends a turn when one is due: some slot is in game, and slot 0 is not in game or
// has new input (or force).
void net_server_broadcast_turn(DojoServer* s, bool force);
// The skin bytes behind each turn for each downloading client.
int32_t net_server_chunk_size(const DojoServer* s);
// Pure form: 3072 / (speed x downloading x 50), truncated, within 10..3072.
int32_t net_skin_chunk_size(float game_speed, int32_t downloading);
// The input a peer sent, made safe for every machine: a coordinate that is not finite keeps the
// slot's last good value, one beyond +-1,000,000 is clamped, buttons become 0 or 1, spare 0.
TurnInput net_sanitise_input(const TurnInput& in, const TurnInput& last_good);
void net_init_client_slot(ClientSlot* slot);
// The whole simulation, compressed, as the MSG_SNAPSHOT a joiner receives; empty when it cannot
// be built. Called under g_game_lock.
std::vector<uint8_t> dojo_build_snapshot();
// Whether the slot table agrees with the connection list (each connection in one slot, free
// slots clean, queues within their cap); the fuzzer and tests check it.
bool net_server_slots_consistent(const DojoServer* s);
