// The dojo server. Every byte of a peer is untrusted: a frame is checked against the length
// table and the slot's state as soon as its header arrives (before the rest is buffered), and
// again whole before it is parsed. A peer that breaks the protocol loses its own connection,
// with one line on standard error; every other slot keeps getting its turns.
//
// Slot states instead of "a connection that holds a slot": slots are handed out at connect,
// so without them a peer that never joined could take the snapshot and a fighter past the
// password check.
#include "net/dojo_server.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "net/master.h"
#include "net/net.h"
#include "net/server.h"
#include "render/skin.h"
#include "util/util.h"
#include "world/bans.h"
#include "world/snapshot.h"

DojoServerSettings g_dojo_server_settings;
const char* (*g_net_join_refusal)(const SessionPlayer*, uint32_t) = nullptr;

namespace {

std::atomic<uint64_t> g_host_endpoint{0};  // ip << 16 | port; 0 none
// Slots the host's main thread asked to close (bit s for slot s), taken by the next pass.
std::atomic<uint32_t> g_drop_requests{0};

uint64_t endpoint_key(uint32_t ip, uint32_t port) { return static_cast<uint64_t>(ip) << 16 | (port & 0xFFFF); }

// Frames of types outside the table are read and ignored, up to this size.
constexpr uint32_t kUnknownTypeCeiling = 65536;

void drop(DojoServer* s, Connection* c, const char* why) {
  sock_log_drop(c, why);
  sock_server_remove(s, c);
}

void drop_malformed(DojoServer* s, Connection* c, const std::vector<uint8_t>& m) {
  char why[96];
  std::snprintf(why, sizeof why, "malformed message of type %d, %zu bytes", m.empty() ? -1 : m[0], m.size());
  drop(s, c, why);
}

// Every message on slot 0's connection counts into the host's backlog.
void send_to(DojoServer* s, int32_t slot, const std::vector<uint8_t>& m) {
  Connection* c = s->slots[slot].connection;
  if (!c) return;
  if (sock_send_vector(c, m) && slot == 0) g_host_backlog.fetch_add(1);
}

// Which table types a slot's state takes.
bool type_taken(const ClientSlot& slot, int32_t type) {
  switch (slot.state) {
    case SLOT_CONNECTED:
      return type == MSG_JOIN;
    case SLOT_ACCEPTED:
      return type == MSG_SKIN_REQUEST || type == MSG_PLAYER_INFO ||
             (type == MSG_SKIN_DATA && slot.want_skin && !slot.skin_uploaded);
    case SLOT_IN_GAME:
      return type == MSG_INPUT || type == MSG_CHECKSUM || type == MSG_PAUSE || type == MSG_CHAT ||
             type == MSG_SKIN_REQUEST;
    default:
      return false;
  }
}

// Counts an in-game slot's message against its budget; false when it is past it.
bool within_flood_budget(ClientSlot* slot, size_t length) {
  const double now = g_sock_clock();
  if (now - slot->flood_window_start >= NET_FLOOD_WINDOW_SECONDS || now < slot->flood_window_start) {
    slot->flood_window_start = now;
    slot->flood_messages = 0;
    slot->flood_bytes = 0;
  }
  slot->flood_messages += 1;
  slot->flood_bytes += static_cast<int64_t>(length) + 4;
  return slot->flood_messages <= NET_FLOOD_MESSAGES && slot->flood_bytes <= NET_FLOOD_BYTES;
}

void refuse(DojoServer* s, Connection* c, const char* reason) {
  sock_send_vector(c, net_build_refused(reason));
  sock_flush(c);
  sock_server_remove(s, c);
}

void on_join(DojoServer* s, int32_t i, Connection* c, const std::vector<uint8_t>& m) {
  NetJoin join;
  if (!net_parse_join(m.data(), m.size(), &join)) return drop_malformed(s, c, m);
  ClientSlot& slot = s->slots[i];
  if (i == 0) {
    // The host's own client sets the password (an empty one too) and is always admitted.
    std::memcpy(s->password, join.password, sizeof s->password);
    s->password_length = join.password_length;
  } else {
    // Players past their join, and this one: connections that have not joined yet do not
    // count, or two guests connecting together to the last seat would refuse each other.
    int32_t count = 1;
    for (int32_t k = 0; k < NET_SLOTS; ++k) count += k != i && s->slots[k].state >= SLOT_ACCEPTED ? 1 : 0;
    const bool password_ok = join.password_length == s->password_length &&
                             std::memcmp(join.password, s->password, static_cast<size_t>(s->password_length)) == 0;
    if (join.version != NET_VERSION) return refuse(s, c, "Wrong version");
    if (count > s->settings.max_players) return refuse(s, c, "Server full");
    if (!password_ok) return refuse(s, c, "Wrong password");
  }
  slot.skin_hash = join.skin;
  // A player without a custom skin (hash 0) has nothing to send.
  slot.want_skin = !skin_hash_none(join.skin) && !gfx_has_cached_skin(join.skin, nullptr) ? 1 : 0;
  slot.state = SLOT_ACCEPTED;
  SkinHash hashes[NET_SLOTS];
  int32_t n = 0;
  for (const ClientSlot& k : s->slots) {
    if (k.connection && k.state >= SLOT_ACCEPTED && !skin_hash_none(k.skin_hash)) hashes[n++] = k.skin_hash;
  }
  send_to(s, i, net_build_accepted(slot.want_skin, hashes, n));
}

// Waits, with g_game_lock released between 1-ms sleeps, until the host's client has taken every
// message sent to it, so that the host's state includes every turn already broadcast. Returns
// with the lock held, or false (lock not held) when hosting ends, the host's client goes, or the
// wait passes its limit.
bool take_lock_after_backlog(DojoServer* s, const char** why) {
  const double start = g_sock_clock();
  const int32_t max_sleeps = static_cast<int32_t>(NET_SNAPSHOT_WAIT_SECONDS * 1000.0);
  for (int32_t n = 0;; ++n) {
    g_game_lock.lock();
    if (g_host_backlog.load() <= 0) return true;
    g_game_lock.unlock();
    if (!g_hosting.load()) {
      *why = "the dojo closed while its snapshot waited";
      return false;
    }
    Connection* host = s->slots[0].connection;
    if (!host || sock_is_closed(host->fd, true)) {
      *why = "the host's client went while its snapshot waited";
      return false;
    }
    if (n >= max_sleeps || g_sock_clock() - start >= NET_SNAPSHOT_WAIT_SECONDS) {
      *why = "the host's client took nothing for 5 s while its snapshot waited";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

std::vector<uint8_t> dojo_build_snapshot() {
  std::unique_ptr<uint8_t[]> raw(new uint8_t[SNAPSHOT_BYTES]);
  int32_t length = 0;
  if (!world_serialize(raw.get(), &length, false, false) || length <= 0) return {};
  uLongf packed = compressBound(static_cast<uLong>(length));
  std::vector<uint8_t> m(NET_HEADER_BYTES + packed);
  m[0] = MSG_SNAPSHOT;
  m[1] = 0;
  if (compress2(m.data() + NET_HEADER_BYTES, &packed, raw.get(), static_cast<uLong>(length), 9) != Z_OK) return {};
  if (packed > static_cast<uLongf>(NET_SNAPSHOT_MAX_COMPRESSED)) return {};
  m.resize(NET_HEADER_BYTES + packed);
  return m;
}

const char* net_ban_refusal(const SessionPlayer& joiner, uint32_t address) {
  // The joiner's texts as everybody will hold them: a peer's, so bounded first.
  SessionPlayer p = joiner;
  net_bound_name(p.name);
  net_bound_name(p.account_name);
  const int32_t at = dojo_find_ban(dojo_make_ban_entry(p.name, p.user_id, address, p.account_name));
  if (at < 0) return nullptr;
  return g_ban_list[at].expiry < 0 ? "You are banned from this dojo." : "You were kicked from this dojo. Try again later.";
}

void net_server_request_drop(int32_t slot) {
  if (slot < 1 || slot >= NET_SLOTS) return;  // slot 0 is the host's own client
  g_drop_requests.fetch_or(1u << slot);
  net_server_wake();
}

void net_server_take_drop_requests(DojoServer* s) {
  const uint32_t asked = g_drop_requests.exchange(0);
  for (int32_t i = 1; i < NET_SLOTS; ++i) {
    Connection* c = s->slots[i].connection;
    if ((asked >> i & 1u) && c) drop(s, c, "the host kicked or banned its player");
  }
}

namespace {

void on_player_info(DojoServer* s, int32_t i, Connection* c, const std::vector<uint8_t>& m) {
  SessionPlayer p;
  if (!net_parse_player_info(m.data(), m.size(), &p)) return drop_malformed(s, c, m);
  ClientSlot& slot = s->slots[i];
  const char* why = nullptr;
  if (!take_lock_after_backlog(s, &why)) return drop(s, c, why);
  std::vector<uint8_t> snapshot;
  // The host's own client is never refused: on loopback it shares every guest's address.
  const char* refusal = i == 0 ? nullptr : net_ban_refusal(p, c->peer.ip);
  if (!refusal && g_net_join_refusal) refusal = g_net_join_refusal(&p, c->peer.ip);
  if (!refusal) {
    net_predict(0);  // the host's confirmed state, not its prediction
    g_in_sim_step = 0;
    if (g_hosting.load()) master_request_challenge();
    snapshot = dojo_build_snapshot();
    if (!snapshot.empty()) {
      send_to(s, i, snapshot);
      slot.state = SLOT_IN_GAME;
      slot.flood_window_start = g_sock_clock();
    }
  }
  g_game_lock.unlock();
  if (refusal) return refuse(s, c, refusal);
  if (snapshot.empty()) return drop(s, c, "the snapshot could not be built or is too large");

  // The record as everybody will hold it: placed by the server, its texts bounded.
  p.address = c->peer.ip;
  p.seat = i;
  p.character = i + 8;
  p.skin_hash_low = slot.skin_hash.low;
  p.skin_hash_high = slot.skin_hash.high;
  net_bound_name(p.name);
  net_bound_name(p.account_name);
  slot.player = p;
  net_server_broadcast(s, net_build_player_info(0, p));
  send_to(s, i, net_build_your_slot(static_cast<uint8_t>(i)));
  slot.new_input = 1;
  net_server_broadcast_turn(s, false);
}

// Thumbnails go out at once in the reply; the full skins join the queue and stream behind turns.
void on_skin_request(DojoServer* s, int32_t i, Connection* c, const std::vector<uint8_t>& m) {
  if (!net_message_well_formed(m.data(), m.size())) return drop_malformed(s, c, m);
  SkinHash wanted[NET_SKIN_REQUEST_SERVED];
  const int32_t n = net_parse_skin_request(m.data(), m.size(), wanted);
  ClientSlot& slot = s->slots[i];
  std::vector<uint8_t> reply = net_build_skin_data(0);
  for (int32_t k = 0; k < n; ++k) {
    const SkinHash h = wanted[k];
    if (skin_hash_none(h)) continue;
    if (std::find(slot.skin_queue.begin(), slot.skin_queue.end(), h) != slot.skin_queue.end()) continue;
    if (static_cast<int32_t>(slot.skin_queue.size()) >= NET_SKIN_QUEUE_MAX) continue;
    slot.skin_queue.push_back(h);
    SkinBlob full, thumb = {};
    if (gfx_fetch_cached_blob(h, &full, nullptr, 0)) {
      GfxImage image;
      if (gfx_parse_blob(full.data, full.size, &image)) {
        gfx_pack_image(&image, true, &thumb);
        gfx_image_free(&image);
      }
      gfx_blob_free(&full);
    }
    if (thumb.data && thumb.size > 0) {
      net_append_skin_block(&reply, h, 1, thumb.data, static_cast<uint32_t>(thumb.size));
    }
    gfx_blob_free(&thumb);
  }
  send_to(s, i, reply);
}

// The joiner's own skin, asked for by its MSG_ACCEPTED: one full block under the hash of its
// join, kept only when the bytes hash to it and unpack. Thumbnails cannot be checked against
// anything, so none from a client is ever kept.
void on_skin_upload(DojoServer* s, int32_t i, Connection* c, const std::vector<uint8_t>& m) {
  ClientSlot& slot = s->slots[i];
  slot.skin_uploaded = 1;
  size_t at = NET_HEADER_BYTES;
  NetSkinBlock b;
  bool kept = false;
  while (!kept && net_next_skin_block(m.data(), m.size(), &at, &b)) {
    if (b.thumbnail != 0 || !(b.hash == slot.skin_hash) || b.size == 0 || b.size > 0x7FFFFFFF) continue;
    const int32_t size = static_cast<int32_t>(b.size);
    GfxImage image;
    if (!(gfx_hash_blob(b.data, size) == slot.skin_hash) || !gfx_parse_blob(b.data, size, &image)) continue;
    gfx_image_free(&image);
    kept = gfx_write_cache_file(b.data, size, b.hash, 0);
  }
  if (!kept) {
    char ip[16];
    sock_format_ip(c->peer.ip, ip, sizeof ip);
    std::fprintf(stderr, "net: %s:%u: its skin upload held no good full skin %08x-%08x; nothing kept\n", ip,
                 c->peer.port, slot.skin_hash.low, slot.skin_hash.high);
  }
}

void on_input(DojoServer* s, int32_t i, Connection* c, const std::vector<uint8_t>& m) {
  ClientSlot& slot = s->slots[i];
  TurnInput in;
  int32_t checksum = 0;
  if (m[0] == MSG_INPUT) {
    if (!net_parse_input(m.data(), m.size(), &in, &checksum)) return drop_malformed(s, c, m);
    slot.input = net_sanitise_input(in, slot.input);
  } else if (!net_parse_checksum(m.data(), m.size(), &checksum)) {
    return drop_malformed(s, c, m);
  }
  slot.reported_checksum = checksum;
  slot.new_input = 1;
  net_server_broadcast_turn(s, false);
}

void reset_slot(ClientSlot* slot) { net_init_client_slot(slot); }

// Starts the next full skin of a slot's queue as its stream; a skin that cannot be fetched is
// dropped so that the ones behind it are not stuck.
void start_stream(ClientSlot* slot) {
  while (!slot->skin_queue.empty() && slot->skin_stream.empty()) {
    const SkinHash h = slot->skin_queue.front();
    SkinBlob blob;
    if (!gfx_fetch_cached_blob(h, &blob, nullptr, 0) || !blob.data || blob.size <= 0) {
      gfx_blob_free(&blob);
      slot->skin_queue.pop_front();
      continue;
    }
    std::vector<uint8_t> m = net_build_skin_data(0);
    net_append_skin_block(&m, h, 0, blob.data, static_cast<uint32_t>(blob.size));
    gfx_blob_free(&blob);
    slot->skin_stream.resize(4 + m.size());
    net_put_u32(slot->skin_stream.data(), static_cast<uint32_t>(m.size()));
    std::memcpy(slot->skin_stream.data() + 4, m.data(), m.size());
    slot->stream_sent = 0;
  }
}

}  // namespace

void net_publish_host_endpoint(uint32_t ip, uint16_t port) {
  g_host_endpoint.store(ip || port ? endpoint_key(ip, port) : 0);
}
uint64_t net_host_endpoint() { return g_host_endpoint.load(); }

DojoServer::DojoServer(const DojoServerSettings& s) : settings(s) {
  settings.max_players = std::clamp(settings.max_players, 1, NET_SLOTS);
  for (ClientSlot& slot : slots) net_init_client_slot(&slot);
  g_drop_requests.store(0);  // a request left from an earlier dojo names nobody here
}
void DojoServer::on_connect(Connection* c) { net_on_connect(this, c); }
void DojoServer::on_disconnect(Connection* c) { net_on_disconnect(this, c); }
void DojoServer::on_message(Connection* c, const std::vector<uint8_t>& m) { net_on_message(this, c, m); }
bool DojoServer::frame_allowed(Connection* c, uint32_t length, int32_t type) {
  return net_frame_allowed(this, c, length, type);
}
void DojoServer::on_pass() {
  net_server_take_drop_requests(this);
  net_server_check_timers(this);
}

SocketServer* net_make_dojo_server() { return new DojoServer(g_dojo_server_settings); }

void net_init_client_slot(ClientSlot* slot) {
  *slot = ClientSlot{};
  net_init_turn_input(&slot->input);
  net_init_player(&slot->player);
}

int32_t net_server_slot_index(const DojoServer* s, const Connection* c) {
  if (!s || !c) return -1;
  for (int32_t i = 0; i < NET_SLOTS; ++i) {
    if (s->slots[i].connection == c) return i;
  }
  return -1;
}

ClientSlot* net_server_find_slot(DojoServer* s, const Connection* c) {
  const int32_t i = net_server_slot_index(s, c);
  return i >= 0 ? &s->slots[i] : nullptr;
}

void net_on_connect(DojoServer* s, Connection* c) {
  if (s->settings.lan_mode && !sock_is_local_address(c->peer.ip)) {
    return drop(s, c, "it is not on the local network and the dojo is LAN-only");
  }
  // Slot 0 is the host's own client's, known by the endpoint it published; nobody else gets it.
  const uint64_t host = g_host_endpoint.load();
  const bool is_host = host != 0 && endpoint_key(c->peer.ip, c->peer.port) == host;
  int32_t i = -1;
  if (is_host) {
    if (!s->slots[0].connection) i = 0;
  } else {
    for (int32_t k = 1; k < NET_SLOTS && i < 0; ++k) {
      if (!s->slots[k].connection) i = k;
    }
  }
  if (i < 0) return drop(s, c, "every slot is taken");
  ClientSlot& slot = s->slots[i];
  net_init_client_slot(&slot);
  slot.connection = c;
  slot.state = SLOT_CONNECTED;
  slot.connected_at = g_sock_clock();
}

void net_on_disconnect(DojoServer* s, Connection* c) {
  const int32_t i = net_server_slot_index(s, c);
  if (i < 0) return;
  const bool was_in_game = s->slots[i].state == SLOT_IN_GAME;
  reset_slot(&s->slots[i]);
  // Nobody takes what was left unread on the host's connection now: later joins must not wait
  // for it.
  if (i == 0) g_host_backlog.store(0);
  if (was_in_game) net_server_broadcast(s, net_build_player_left(static_cast<uint8_t>(i)));
  net_server_broadcast_turn(s, false);
  if (g_hosting.load()) master_request_challenge();  // the listed player count changed
}

bool net_frame_allowed(DojoServer* s, Connection* c, uint32_t length, int32_t type) {
  const ClientSlot* slot = net_server_find_slot(s, c);
  if (!slot || length < NET_HEADER_BYTES || type < 0) return false;
  const NetLengthRule* rule = net_length_rule(type);
  if (!rule) return length <= kUnknownTypeCeiling;  // ignored once it is in
  return type_taken(*slot, type) && net_length_ok(type, length);
}

void net_on_message(DojoServer* s, Connection* c, const std::vector<uint8_t>& m) {
  const int32_t i = net_server_slot_index(s, c);
  if (i < 0 || m.size() < NET_HEADER_BYTES) return drop_malformed(s, c, m);
  ClientSlot& slot = s->slots[i];
  const int32_t type = m[0];
  // Frames of types outside the table count too: ignoring them must not make them free.
  if (slot.state == SLOT_IN_GAME && type != MSG_SKIN_REQUEST && !within_flood_budget(&slot, m.size())) {
    return drop(s, c, "it sent more than 200 messages or 64 KiB a second");
  }
  if (!net_length_rule(type)) return;  // not part of the protocol: ignored
  if (!type_taken(slot, type)) {
    char why[96];
    std::snprintf(why, sizeof why, "a message of type %d, %zu bytes, is not taken in its state %d", type, m.size(),
                  slot.state);
    return drop(s, c, why);
  }
  if (!net_message_well_formed(m.data(), m.size())) return drop_malformed(s, c, m);
  switch (type) {
    case MSG_JOIN:
      return on_join(s, i, c, m);
    case MSG_PLAYER_INFO:
      return on_player_info(s, i, c, m);
    case MSG_SKIN_REQUEST:
      return on_skin_request(s, i, c, m);
    case MSG_SKIN_DATA:
      return on_skin_upload(s, i, c, m);
    case MSG_INPUT:
    case MSG_CHECKSUM:
      return on_input(s, i, c, m);
    case MSG_PAUSE:
      // Only the host's seat may pause the dojo; a guest's request goes nowhere.
      if (i != 0) return;
      [[fallthrough]];
    case MSG_CHAT: {
      std::vector<uint8_t> relay = m;
      relay[1] = static_cast<uint8_t>(i);
      return net_server_broadcast(s, relay);
    }
    default:
      return;
  }
}

void net_server_check_timers(DojoServer* s) {
  const double now = g_sock_clock();
  for (int32_t i = 0; i < NET_SLOTS; ++i) {
    ClientSlot& slot = s->slots[i];
    if (!slot.connection || slot.state == SLOT_IN_GAME) continue;
    if (now - slot.connected_at >= NET_JOIN_TIMEOUT_SECONDS) {
      drop(s, slot.connection, "it was not in the game 60 s after it connected");
    }
  }
}

void net_server_broadcast(DojoServer* s, const std::vector<uint8_t>& m) {
  for (int32_t i = 0; i < NET_SLOTS; ++i) {
    if (s->slots[i].connection && s->slots[i].state == SLOT_IN_GAME) send_to(s, i, m);
  }
}

int32_t net_skin_chunk_size(float game_speed, int32_t downloading) {
  const float j = static_cast<float>(std::max(downloading, 1));
  const float v = 3072.0f / (game_speed * j * 50.0f);
  if (!(v < static_cast<float>(NET_SKIN_CHUNK_MAX))) return NET_SKIN_CHUNK_MAX;  // NaN too
  if (v < static_cast<float>(NET_SKIN_CHUNK_MIN)) return NET_SKIN_CHUNK_MIN;
  return static_cast<int32_t>(v);
}

int32_t net_server_chunk_size(const DojoServer* s) {
  int32_t j = 0;
  for (const ClientSlot& slot : s->slots) {
    j += slot.connection && slot.state == SLOT_IN_GAME && !slot.skin_queue.empty() ? 1 : 0;
  }
  return net_skin_chunk_size(s->settings.game_speed, j);
}

TurnInput net_sanitise_input(const TurnInput& in, const TurnInput& last_good) {
  TurnInput out;
  net_init_turn_input(&out);
  out.x = std::isfinite(in.x) ? std::clamp(in.x, -NET_COORD_LIMIT, NET_COORD_LIMIT) : last_good.x;
  out.y = std::isfinite(in.y) ? std::clamp(in.y, -NET_COORD_LIMIT, NET_COORD_LIMIT) : last_good.y;
  out.left = in.left ? 1 : 0;
  out.right = in.right ? 1 : 0;
  return out;
}

void net_server_broadcast_turn(DojoServer* s, bool force) {
  int32_t n = 0;
  TurnInput inputs[NET_SLOTS];
  for (ClientSlot& slot : s->slots) {
    if (slot.connection && slot.state == SLOT_IN_GAME) inputs[n++] = slot.input;
  }
  // Nobody to send it to: a turn now would put the count ahead of the host's for good.
  if (n == 0) return;
  const ClientSlot& host = s->slots[0];
  const bool host_in_game = host.connection && host.state == SLOT_IN_GAME;
  if (host_in_game && !host.new_input && !force) return;
  s->turn_number += 1;
  const std::vector<uint8_t> turn = net_build_turn(s->turn_number, host.reported_checksum, inputs, n);
  for (ClientSlot& slot : s->slots) {
    if (slot.connection && slot.state == SLOT_IN_GAME) slot.new_input = 0;
  }
  const int32_t chunk = net_server_chunk_size(s);
  std::vector<uint8_t> copy;
  for (int32_t i = 0; i < NET_SLOTS; ++i) {
    ClientSlot& slot = s->slots[i];
    if (!slot.connection || slot.state != SLOT_IN_GAME) continue;
    start_stream(&slot);
    if (slot.skin_stream.empty()) {
      send_to(s, i, turn);
      continue;
    }
    const size_t take = std::min(static_cast<size_t>(chunk), slot.skin_stream.size() - slot.stream_sent);
    copy = turn;
    copy.insert(copy.end(), slot.skin_stream.begin() + static_cast<std::ptrdiff_t>(slot.stream_sent),
                slot.skin_stream.begin() + static_cast<std::ptrdiff_t>(slot.stream_sent + take));
    slot.stream_sent += take;
    if (slot.stream_sent >= slot.skin_stream.size()) {
      slot.skin_stream.clear();
      slot.stream_sent = 0;
      slot.skin_queue.pop_front();
    }
    send_to(s, i, copy);
  }
}

bool net_server_slots_consistent(const DojoServer* s) {
  for (int32_t i = 0; i < NET_SLOTS; ++i) {
    const ClientSlot& slot = s->slots[i];
    if (!slot.connection) {
      if (slot.state != SLOT_FREE || !slot.skin_queue.empty() || !slot.skin_stream.empty()) return false;
      continue;
    }
    if (slot.state == SLOT_FREE) return false;
    if (std::count(s->connections.begin(), s->connections.end(), slot.connection) != 1) return false;
    for (int32_t k = i + 1; k < NET_SLOTS; ++k) {
      if (s->slots[k].connection == slot.connection) return false;
    }
    if (static_cast<int32_t>(slot.skin_queue.size()) > NET_SKIN_QUEUE_MAX) return false;
    if (slot.stream_sent > slot.skin_stream.size()) return false;
    if (!slot.skin_stream.empty() && slot.skin_queue.empty()) return false;
    if (slot.state != SLOT_IN_GAME && slot.new_input) return false;
  }
  for (const Connection* c : s->connections) {
    if (net_server_slot_index(s, c) < 0) return false;
  }
  return true;
}
