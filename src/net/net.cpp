// The dojo client. Every machine, the host included, runs the shared world only from the turns
// the server sends; everything a message changes is applied to the confirmed state, inside the
// lockstep (g_in_sim_step set), so that every machine draws the same random numbers.
#include "net/net.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/app.h"
#include "net/dojo.h"
#include "net/dojo_server.h"
#include "net/join.h"
#include "net/master.h"
#include "net/protocol.h"
#include "net/server.h"
#include "platform/socket.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "util/util.h"
#include "world/bans.h"
#include "world/camera.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/scenery.h"
#include "world/settings.h"
#include "world/snapshot.h"
#include "world/speech_bubble.h"

std::atomic<uint8_t> g_hosting{0};
uint8_t g_prediction_on = 1;  // prediction is always on
uint8_t g_lan_mode = 0;
int32_t g_desync_ticks[16] = {};
uint8_t g_net_slot = NET_NO_SLOT;
std::vector<uint8_t> g_skin_side_buffer;
int32_t g_predicted_turns = 0;
void (*g_net_turn_probe)(int32_t, uint32_t) = nullptr;

namespace {

std::unique_ptr<Connection> g_client;
// The connection has been made for this session: an idle client polls nothing, or every idle
// pass would count as a lost game.
bool g_client_connected = false;
std::unique_ptr<uint8_t[]> g_prediction_snapshot;
std::unique_ptr<uint8_t[]> g_checksum_scratch;

constexpr uint8_t kNoSeat = 255;

int32_t steps_per_turn() {
  const int32_t n = g_options.mouse_update_speed;
  return n < 1 ? 1 : (n > 7 ? 7 : n);
}

void enter_turn_context() {
  util_fp_reset();
  g_in_sim_step = 1;
  g_render_fraction = 1.0f;
}

void send_chat_format(const char* format, long a, long b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  net_send_chat(text);
}

// MSG_TURN: the desync reports, then every occupied seat's input, this machine's own input
// back to the server, and N fixed steps.
void on_turn(const std::vector<uint8_t>& m, bool* turn_ran) {
  NetTurn t;
  if (!net_parse_turn(m.data(), m.size(), &t)) return;
  for (int32_t& d : g_desync_ticks) {
    if (d > 0) d -= 1;
  }
  g_turn_number += 1;
  const int32_t local = static_cast<int32_t>(g_state_checksum);
  if (t.checksum != 0 && local != 0 && t.checksum != local) {
    send_chat_format("CHECKSUM OUT OF SYNC %ld / %ld!", local, t.checksum);
  }
  if (t.turn != g_turn_number) {
    send_chat_format("CHECKSUM OUT OF SYNC %ld / %ld (gameturn)!", g_turn_number, t.turn);
  }
  net_update_checksum();

  // Check the whole turn before any seat takes its input: a correct server never sends a cursor
  // the simulation could not hold, so one that does is not a server to play with.
  PlayerInput next[INPUT_SEATS];
  int32_t taken = 0;
  for (int32_t seat = 0; seat < INPUT_SEATS; ++seat) {
    next[seat] = g_player_inputs[seat];
    if (g_session_players[seat].seat == -1 || taken >= t.count) continue;
    const TurnInput& in = t.inputs[taken++];
    PlayerInput& p = next[seat];
    p.prev_left = p.left;
    p.prev_right = p.right;
    p.x = p.x_copy = in.x;
    p.y = p.y_copy = in.y;
    p.left = in.left != 0 ? 1 : 0;
    p.right = in.right != 0 ? 1 : 0;
    if (!cursor_input_valid(p)) return net_fail_session("a turn carried a cursor outside the world");
  }
  std::memcpy(g_player_inputs, next, sizeof next);

  cursor_send_net_input();
  const int32_t n = steps_per_turn();
  for (g_turn_step = 0; g_turn_step < n; ++g_turn_step) {
    app_step();
    if (!g_net_game) break;
  }
  g_turn_step = 0;
  g_prev_sim_clock_ms = g_sim_clock_ms;
  g_sim_clock_ms = net_clock_after_turn(g_sim_clock_ms, n, g_game_speed);
  enter_turn_context();
  *turn_ran = true;
  if (g_net_turn_probe) g_net_turn_probe(g_turn_number, g_state_checksum);
}

void on_pause(const std::vector<uint8_t>& m) {
  uint8_t paused = 0;
  if (!net_parse_slot_byte(m.data(), m.size(), MSG_PAUSE, &paused)) return;
  if (paused) {
    g_paused = 1;
    // The camera swings out over the whole level while the game stands.
    util_curve_start(&g_camera.x, static_cast<float>(g_level_width) * 0.5f, 0.0f, 0.5f);
    util_curve_start(&g_camera.y, -4000.0f, 0.0f, 0.5f);
    util_curve_start(&g_camera.zoom, 0.5f, 0.0f, 0.5f);
    g_cam_tracking = 0;
  } else {
    g_paused = 0;
  }
  g_pause_ticks = 0;
}

void on_chat(const std::vector<uint8_t>& m) {
  if (!net_message_well_formed(m.data(), m.size())) return;
  const uint8_t slot = m[1];
  // Only seats 0-7 have a fighter to speak; 255 is a sender without a slot.
  if (slot >= NET_SLOTS) return;
  const char* text = reinterpret_cast<const char*>(m.data() + NET_HEADER_BYTES);
  if (std::strncmp(text, "CHECKSUM OUT OF SYNC", 20) == 0) {
    g_desync_ticks[slot] = 2;
    return;
  }
  // The text is shown as it stands, never used as a format; the setter cuts it to the bubble's
  // 255 characters and speaks only for seats 0-7.
  speech_set_line(slot, text, m.size() - NET_HEADER_BYTES);
}

}  // namespace

// ---------------------------------------------------------------- connection

Connection* net_client_connection() {
  if (!g_client) g_client = std::make_unique<Connection>();
  return g_client.get();
}

bool net_connect(const char* host, uint32_t port) {
  net_free_snapshot();
  Connection* c = net_client_connection();
  sock_reset_connection(c);
  g_client_connected = false;
  g_session_lost = 0;
  const NetAddress to = sock_resolve_address(host, port);
  if (to.ip == 0) {
    app_debug_print("net: cannot resolve the dojo's address\n");
    return false;
  }
  if (g_hosting.load()) {
    // Only the connection from this endpoint takes slot 0 on our own server.
    if (!sock_bind_connection(c, to.ip, 0)) return false;
    net_publish_host_endpoint(to.ip, sock_local_port(c));
  }
  if (!sock_connect(c, to)) return false;
  g_client_connected = true;
  return true;
}

void net_disconnect() {
  if (g_client) sock_reset_connection(g_client.get());
  g_client_connected = false;
  g_net_slot = NET_NO_SLOT;
  g_skin_side_buffer.clear();
  g_skin_side_buffer.shrink_to_fit();
  net_free_snapshot();
}

bool net_send(int32_t type, const uint8_t* bytes, size_t length) {
  if (!g_client_connected) return false;
  std::vector<uint8_t> m(NET_HEADER_BYTES + length);
  m[0] = static_cast<uint8_t>(type);
  m[1] = g_net_slot;
  if (length > 0) std::memcpy(m.data() + NET_HEADER_BYTES, bytes, length);
  return sock_send_vector(g_client.get(), m);
}

void net_send_input(float x, float y, uint8_t left, uint8_t right) {
  TurnInput t;
  net_init_turn_input(&t);
  t.x = x;
  t.y = y;
  t.left = left;
  t.right = right;
  const std::vector<uint8_t> m = net_build_input(g_net_slot, t, static_cast<int32_t>(g_state_checksum));
  net_send(m[0], m.data() + NET_HEADER_BYTES, m.size() - NET_HEADER_BYTES);
}

void net_send_chat(const char* text) {
  if (!text) return;
  const std::vector<uint8_t> m = net_build_chat(g_net_slot, text);
  net_send(m[0], m.data() + NET_HEADER_BYTES, m.size() - NET_HEADER_BYTES);
}

void net_send_pause(uint8_t paused) {
  const uint8_t b = paused ? 1 : 0;
  net_send(MSG_PAUSE, &b, 1);
}

bool net_poll() {
  if (!g_client_connected) return true;
  Connection* c = g_client.get();
  sock_read_available(c);
  sock_flush(c);
  if (sock_is_lost(c) || sock_is_bad(c)) {
    g_session_lost = 1;
    return false;
  }
  return true;
}

int32_t net_count_messages() {
  if (!g_client_connected) return 0;
  return static_cast<int32_t>(sock_count_messages(g_client.get()));
}

bool net_receive(std::vector<uint8_t>* out) {
  // The side buffer is a stream: a frame is taken once its length and bytes are all there, and
  // whatever follows stays for the next.
  if (g_skin_side_buffer.size() >= 4) {
    const uint32_t n = net_get_u32(g_skin_side_buffer.data());
    if (n > NET_SIDE_BUFFER_MAX - 4) {
      net_fail_session("the skin stream announced a frame above the limit");
      return false;
    }
    if (g_skin_side_buffer.size() >= 4 + static_cast<size_t>(n)) {
      out->assign(g_skin_side_buffer.begin() + 4, g_skin_side_buffer.begin() + 4 + n);
      g_skin_side_buffer.erase(g_skin_side_buffer.begin(), g_skin_side_buffer.begin() + 4 + n);
      return true;
    }
  }
  if (!g_client_connected) return false;
  if (!sock_receive_message(g_client.get(), out)) return false;
  if (g_hosting.load()) g_host_backlog.fetch_sub(1);
  if (out->size() >= 11 && (*out)[0] == MSG_TURN) {
    const size_t inputs = 11 + TURN_INPUT_BYTES * static_cast<size_t>((*out)[10]);
    if (out->size() > inputs) {
      if (g_skin_side_buffer.size() + (out->size() - inputs) > NET_SIDE_BUFFER_MAX) {
        net_fail_session("the skin stream passed the frame limit");
        return false;
      }
      g_skin_side_buffer.insert(g_skin_side_buffer.end(), out->begin() + static_cast<std::ptrdiff_t>(inputs),
                                out->end());
      out->resize(inputs);
    }
  }
  return true;
}

void net_update_checksum() {
  if (!g_checksum_scratch) g_checksum_scratch.reset(new uint8_t[SNAPSHOT_BYTES]);
  g_state_checksum = world_state_hash(g_checksum_scratch.get());
}

void net_fail_session(const char* why) {
  app_debug_print("net: leaving the dojo: %s\n", why);
  net_disconnect();
  msglog_post("Connection failed.", 100, 0);
  g_session_return_state = STATE_DOJO_BROWSER;
  g_session_lost = 1;
}

// ---------------------------------------------------------------- turns

void net_dispatch(const std::vector<uint8_t>& m, bool* turn_ran) {
  if (m.size() < NET_HEADER_BYTES) return;
  switch (m[0]) {
    case MSG_REFUSED: return join_on_refused(m);
    case MSG_ACCEPTED: return join_on_accepted(m);
    case MSG_SNAPSHOT: return join_on_snapshot(m);
    case MSG_PLAYER_INFO: return join_on_player_info(m);
    case MSG_YOUR_SLOT: return join_on_your_slot(m);
    case MSG_PLAYER_LEFT: return join_on_player_left(m);
    case MSG_SKIN_DATA: return join_on_skin_data(m);
    case MSG_PAUSE: return on_pause(m);
    case MSG_CHAT: return on_chat(m);
    case MSG_TURN: return on_turn(m, turn_ran);
    default: return;  // not ours to handle
  }
}

bool net_process_turn() {
  net_poll();
  enter_turn_context();
  bool took = false;
  bool turn_ran = false;
  std::vector<uint8_t> m;
  while (!turn_ran && net_receive(&m)) {
    net_predict(0);  // every message applies to the state all machines share
    took = true;
    g_in_sim_step = 1;
    net_dispatch(m, &turn_ran);
    if (!g_client_connected && !turn_ran) break;  // left the game
  }
  if (!took) {
    g_in_sim_step = 0;
    return false;
  }
  net_save_snapshot();
  g_in_sim_step = 0;
  return turn_ran;
}

int32_t net_clock_after_turn(int32_t clock, int32_t steps, float game_speed) {
  // In double: in f32 the sum rounds once the clock passes 2^24 ms.
  const double speed = static_cast<double>(game_speed);
  if (!(speed > 0.0)) return clock + 1;
  const double next = static_cast<double>(clock) + static_cast<double>(steps) / (speed * 50.0) * 1000.0;
  if (!(next < 2147483647.0)) return clock;
  return static_cast<int32_t>(next);
}

void net_turn_pass() {
  if (g_session_lost) {
    g_game_state = g_session_return_state;
    if (g_game_state != STATE_DOJO_BROWSER) {
      menu_enter_main();
      g_game_state = STATE_MAIN_MENU;
    } else {
      g_net_game = 0;
      dojo_enter_front_end();
    }
    g_session_lost = 0;
    return;
  }
  const bool host = g_hosting.load() != 0;
  if (g_now_ms < g_sim_clock_ms) {
    if (net_count_messages() > 0 && !host) g_sim_clock_ms -= 1;
    return;
  }
  const bool due_exactly = g_now_ms == g_sim_clock_ms;
  int32_t ran = 0;
  // Bounded: each turn moves the clock on by at least a millisecond.
  while (g_now_ms > g_sim_clock_ms && g_net_game && net_process_turn()) ran += 1;
  if ((ran == 0 || due_exactly) && !host) g_sim_clock_ms += 1;
}

bool net_is_hosting() { return g_hosting.load() != 0; }
void net_set_own_slot(uint8_t slot) { g_net_slot = slot; }

// ---------------------------------------------------------------- prediction

bool net_has_snapshot() { return g_prediction_snapshot != nullptr; }

void net_free_snapshot() {
  g_prediction_snapshot.reset();
  g_predicted_turns = 0;
}

void net_save_snapshot() {
  if (!g_prediction_snapshot) g_prediction_snapshot.reset(new uint8_t[SNAPSHOT_BYTES]);
  int32_t length = 0;
  world_serialize(g_prediction_snapshot.get(), &length, false, false);
  g_predicted_turns = 0;
}

void net_predict(int32_t turns) {
  if (turns > NET_PREDICT_MAX_TURNS) turns = NET_PREDICT_MAX_TURNS;
  if (turns < 0) turns = 0;
  if (!g_prediction_snapshot) {
    const uint8_t was = g_in_sim_step;
    g_in_sim_step = 1;
    net_save_snapshot();
    g_in_sim_step = was;
  }
  if (g_predicted_turns > turns) {
    int32_t length = SNAPSHOT_FULL_LENGTH;
    if (!world_serialize(g_prediction_snapshot.get(), &length, true, false)) {
      app_debug_print("net: the confirmed state did not restore\n");
    }
    g_predicted_turns = 0;
  }
  while (g_predicted_turns < turns) {
    if (g_local_seat != kNoSeat) {
      PlayerInput* p = cursor_input_at(g_local_seat);
      if (p) {
        p->prev_left = p->left;
        p->prev_right = p->right;
        p->left = g_mouse_left ? 1 : 0;
        p->right = g_mouse_right ? 1 : 0;
        p->x = p->x_copy = g_net_input.x;
        p->y = p->y_copy = g_net_input.y;
      }
    }
    g_in_sim_step = 1;
    const int32_t n = steps_per_turn();
    for (g_turn_step = 0; g_turn_step < n; ++g_turn_step) {
      app_step();
      if (!g_net_game) break;
    }
    g_turn_step = 0;
    g_predicted_turns += 1;
    if (!g_net_game) break;
  }
}

// ---------------------------------------------------------------- leaving

void net_end_session() {
  const bool hosted = g_hosting.load() != 0;
  if (hosted) master_send_leaving();
  g_hosting = 0;
  net_stop_server();
  g_net_game = 0;
  g_session_running = 0;
  g_session_lost = 0;
  g_session_return_state = STATE_MAIN_MENU;
  net_disconnect();
  dojo_reset_players();
  if (hosted) {
    // The host's list is its own and outlives the game; the next game counts turns from 0.
    dojo_end_hosted_bans(g_turn_number);
    world_keep_game_bans();
  }
  world_put_back_local_settings();
}

void net_reset_state() {
  if (g_client) sock_reset_connection(g_client.get());
  g_client_connected = false;
  g_hosting = 0;
  g_prediction_on = 1;
  g_lan_mode = 0;
  std::memset(g_desync_ticks, 0, sizeof g_desync_ticks);
  g_net_slot = NET_NO_SLOT;
  g_skin_side_buffer.clear();
  net_free_snapshot();
  g_net_turn_probe = nullptr;
}
