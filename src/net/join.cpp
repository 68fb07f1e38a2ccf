// Joining and leaving. The join messages arrive inside the lockstep like turns do, with the
// simulation's random stream active, so the fighters, dust and teams they make come out the same
// on every machine. Every field a peer sends is range-checked before it indexes anything.
#include "net/join.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/app.h"
#include "app/save.h"
#include "net/dojo.h"
#include "net/dojo_server.h"
#include "net/master.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/server.h"
#include "platform/content.h"
#include "platform/socket.h"
#include "render/image.h"
#include "render/skin.h"
#include "render/texture.h"
#include "sim/character.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/voice.h"
#include "ui/msglog.h"
#include "util/util.h"
#include "world/effects.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/snapshot.h"
#include "world/world.h"

ServerInfo g_session_info = {};

namespace {

constexpr int32_t kSkinSlotBase = 50;     // texture slot 50 + seat: the seat's custom skin
constexpr int32_t kUserSkinSlotBase = 34;  // texture slot of a user character: character + 34
constexpr int32_t kPartySoccer = 2;        // g_party_game of soccer
constexpr int32_t kAppearSample = 92;
constexpr int32_t kAppearChannel = 35;
constexpr int32_t kLocalNoSeat = 255;

bool seat_ok(int32_t s) { return s >= 0 && s < NET_SLOTS; }

void post(const char* text) { msglog_post(text, 100, 0); }

bool local_has_custom_skin() {
  const int32_t c = g_player_character;
  return c >= ROSTER_USER_FIRST && c < ROSTER_USER_FIRST + ROSTER_USER_COUNT &&
         g_character_roster.custom_skin[c - ROSTER_USER_FIRST] == 1;
}

// 16 dust puffs at random offsets around the seat's pointer, and the arrival sound.
void puff_around_pointer(int32_t seat) {
  const Entity& p = g_entities[seat];
  const float x = util_lerp(&p.x);
  const float y = util_lerp(&p.y);
  for (int32_t i = 0; i < 16; ++i) {
    const float dx = static_cast<float>(util_random() % 512 - 256);
    const float dy = static_cast<float>(util_random() % 512 - 256);
    const int32_t red = util_random() % 255;
    const float green = static_cast<float>(util_random() % 255);
    const float blue = static_cast<float>(util_random() % 255);
    ent_spawn_dust(x + dx, y + dy, 0.99f, 255, red, green, blue);
  }
  sim_event_sound(kAppearChannel, kAppearSample);
}

void update_player_count() { g_session_info.players = static_cast<int8_t>(dojo_count_players()); }

// The team a new fighter joins, from the humanoids of each team (the new one included).
int32_t pick_team() {
  int32_t members[8] = {};
  for (int32_t f = 0; f < FIGHTER_SLOTS; ++f) {
    const Fighter& k = g_fighters[f];
    if (k.body_type == BODY_HUMANOID && k.team >= 0 && k.team < 8) members[k.team] += 1;
  }
  return dojo_pick_team(members, g_party_game);
}

}  // namespace

// ---------------------------------------------------------------- records

void join_reset_session_info() {
  g_session_info = ServerInfo{};
  g_session_info.ping = -1;
  g_session_info.version = static_cast<int32_t>(NET_VERSION);
}

int32_t dojo_pick_team(const int32_t members[8], int32_t party_game) {
  // Soccer balances teams 0 and 1; anything else takes the first team with nobody on it.
  if (party_game == kPartySoccer) return members[0] >= members[1] ? 1 : 0;
  for (int32_t t = 0; t < 8; ++t) {
    if (members[t] == 0) return t;
  }
  return 0;
}

int32_t dojo_count_players() {
  if (!g_net_game) return 0;
  int32_t n = 0;
  for (const SessionPlayer& p : g_session_players) n += seat_ok(p.seat) ? 1 : 0;
  return n;
}

void dojo_local_skin_hash(uint32_t* low, uint32_t* high) {
  *low = *high = 0;
  if (!local_has_custom_skin()) return;
  const SkinHash h = gfx_get_slot_hash(g_player_character + kUserSkinSlotBase);
  *low = h.low;
  *high = h.high;
}

void dojo_fill_local_player(int32_t seat) {
  if (!seat_ok(seat)) return;
  SessionPlayer& p = g_session_players[seat];
  const int32_t c = g_player_character >= 0 && g_player_character < ROSTER_CHARACTERS ? g_player_character : 0;
  std::snprintf(p.name, sizeof p.name, "%.31s", g_character_roster.names[c]);
  dojo_local_skin_hash(&p.skin_hash_low, &p.skin_hash_high);
  for (int32_t row = 0; row < ROSTER_BODY_PARTS; ++row) p.appearance[row] = g_sprite_sets[44 + row][c];
  p.own_texture = g_sprite_sets[0][c];
}

void dojo_map_player_skins() {
  for (int32_t s = 0; s < NET_SLOTS; ++s) {
    const SessionPlayer& p = g_session_players[s];
    const int32_t c = 8 + s;
    const bool skin = p.skin_hash_low != 0 || p.skin_hash_high != 0;
    for (int32_t row = 0; row < ROSTER_BODY_PARTS; ++row) {
      const int32_t word = skin ? kSkinSlotBase + s : p.appearance[row];
      // A peer's appearance word names a texture slot: keep the row's own value for any other.
      if (gfx_texture_slot_valid(word)) g_sprite_sets[44 + row][c] = word;
    }
    const int32_t own = skin ? kSkinSlotBase + s : p.own_texture;
    if (gfx_texture_slot_valid(own)) g_sprite_sets[0][c] = own;
  }
}

// ---------------------------------------------------------------- opening and joining

void dojo_send_join(const char* password) {
  SkinHash skin = {};
  dojo_local_skin_hash(&skin.low, &skin.high);
  const size_t n = password ? std::strlen(password) : 0;
  const std::vector<uint8_t> m = net_build_join(g_net_slot, NET_VERSION, skin, password ? password : "", n);
  net_send(m[0], m.data() + NET_HEADER_BYTES, m.size() - NET_HEADER_BYTES);
}

bool dojo_open() { return dojo_open_on(sock_dojo_port()); }

bool dojo_open_on(uint32_t port) {
  std::lock_guard<std::recursive_mutex> lock(g_game_lock);
  // A new dojo starts with every seat free: a fresh program's records read as seat 0, and the
  // dojo's answers to the LAN would count eight players.
  session_reset_players();
  dojo_fill_local_player(0);
  master_clear_server_list();
  g_dojo_server_settings.max_players = g_session_info.max_players > 0 ? g_session_info.max_players : NET_SLOTS;
  g_dojo_server_settings.lan_mode = g_lan_mode;
  g_dojo_server_settings.game_speed = g_game_speed;
  master_publish_state();  // the browser thread answers for this dojo from its start
  bool ok = net_start_server_on(port);
  const uint32_t listening = net_server_port();
  ok = ok && net_connect("127.0.0.1", listening);
  if (!ok) {
    net_end_session();
    post("Failed to create a server");
    return false;
  }
  g_net_game = 1;
  char password[33];
  std::snprintf(password, sizeof password, "%.32s", g_session_info.password);
  dojo_send_join(password[0] ? password : nullptr);
  master_clear_server_list();
  g_local_seat = kLocalNoSeat;
  world_reset();
  g_session_running = 1;
  g_turn_number = 0;
  g_net_game = 1;
  master_publish_state();
  master_request_challenge();  // the master lists the dojo from its first heartbeat
  return true;
}

bool dojo_join(const char* host, uint32_t port, const char* password) {
  std::lock_guard<std::recursive_mutex> lock(g_game_lock);
  if (!net_connect(host, port)) {
    net_end_session();
    post("Failed to join that dojo");
    return false;
  }
  g_net_game = 1;
  // A guest keeps only whether the dojo has a password; the password itself is the argument.
  std::memset(g_session_info.password, 0, sizeof g_session_info.password);
  g_session_info.password[0] = password && password[0] ? 1 : 0;
  dojo_send_join(password);
  g_local_seat = kLocalNoSeat;
  world_reset();
  g_session_running = 1;
  g_turn_number = 0;
  for (int32_t& w : g_games_won) w = 0;
  return true;
}

// ---------------------------------------------------------------- the join messages

void join_on_refused(const std::vector<uint8_t>& m) {
  char reason[256];
  const bool parsed = net_parse_refused(m.data(), m.size(), reason, sizeof reason);
  net_disconnect();
  post(parsed && reason[0] ? reason : "Connection failed.");
  g_session_return_state = STATE_DOJO_BROWSER;
  g_session_lost = 1;
}

void join_on_accepted(const std::vector<uint8_t>& m) {
  NetAccepted a;
  if (!net_parse_accepted(m.data(), m.size(), &a)) return;
  if (!net_is_hosting()) post("Connected!");
  SkinHash wanted[NET_SLOTS];
  int32_t n = 0;
  for (int32_t i = 0; i < a.count && i < NET_SLOTS; ++i) {
    if (!gfx_has_cached_skin(a.hashes[i], nullptr)) wanted[n++] = a.hashes[i];
  }
  if (n > 0) {
    const std::vector<uint8_t> r = net_build_skin_request(g_net_slot, wanted, n);
    net_send(r[0], r.data() + NET_HEADER_BYTES, r.size() - NET_HEADER_BYTES);
  }
  const int32_t c = g_player_character >= 0 && g_player_character < ROSTER_CHARACTERS ? g_player_character : 0;
  const bool custom = local_has_custom_skin();
  if (a.want_skin && custom) {
    // The very blob that the announced hash names (a slot filled from a blob keeps it): a fresh
    // pack could give other bytes, which the server would cache under a hash nobody asks for.
    SkinHash own = {};
    dojo_local_skin_hash(&own.low, &own.high);
    SkinBlob blob = {};
    if (gfx_fetch_cached_blob(own, &blob, nullptr, 0)) {
      std::vector<uint8_t> d = net_build_skin_data(g_net_slot);
      net_append_skin_block(&d, blob.hash, 0, blob.data, static_cast<uint32_t>(blob.size));
      net_send(d[0], d.data() + NET_HEADER_BYTES, d.size() - NET_HEADER_BYTES);
      gfx_blob_free(&blob);
    }
  }
  SessionPlayer p;
  net_init_player(&p);
  std::snprintf(p.name, sizeof p.name, "%.31s", g_character_roster.names[c]);
  p.seat = -1;
  p.character = -1;
  if (custom) {
    dojo_local_skin_hash(&p.skin_hash_low, &p.skin_hash_high);
  } else {
    for (int32_t row = 0; row < ROSTER_BODY_PARTS; ++row) p.appearance[row] = g_sprite_sets[44 + row][c];
  }
  p.own_texture = g_sprite_sets[0][c];
  char account[128] = {};
  int32_t length = 0;
  ContentError err = {};
  if (!content_get_user(account, sizeof account, &length, p.user_id, &err) || length <= 0 || !account[0]) {
    std::snprintf(p.account_name, sizeof p.account_name, "<unknown>");
  } else {
    std::snprintf(p.account_name, sizeof p.account_name, "%.*s", length < 31 ? length : 31, account);
  }
  const std::vector<uint8_t> info = net_build_player_info(g_net_slot, p);
  net_send(info[0], info.data() + NET_HEADER_BYTES, info.size() - NET_HEADER_BYTES);
}

void join_on_snapshot(const std::vector<uint8_t>& m) {
  if (m.size() <= NET_HEADER_BYTES) return net_fail_session("an empty snapshot");
  std::unique_ptr<uint8_t[]> raw(new uint8_t[SNAPSHOT_BYTES]);
  uLongf size = SNAPSHOT_BYTES;
  // The whole full form and nothing else: a block that unpacks to anything but its exact size
  // is no snapshot (and the buffer bounds what a hostile one could unpack to).
  const int rc = uncompress(raw.get(), &size, m.data() + NET_HEADER_BYTES, static_cast<uLong>(m.size() - NET_HEADER_BYTES));
  if (rc != Z_OK || size != static_cast<uLongf>(SNAPSHOT_FULL_LENGTH)) {
    return net_fail_session("the snapshot did not unpack");
  }
  int32_t length = SNAPSHOT_FULL_LENGTH;
  // Without the host's world this machine would play on an empty one, out of step for good.
  if (!world_serialize(raw.get(), &length, true, false)) return net_fail_session("the snapshot was refused");
  util_fp_reset();
  g_in_sim_step = 1;
  g_render_fraction = 1.0f;
  for (int32_t s = 0; s < NET_SLOTS; ++s) {
    const SessionPlayer& p = g_session_players[s];
    if (p.skin_hash_low != 0 || p.skin_hash_high != 0) {
      gfx_load_cached_skin(kSkinSlotBase + s, SkinHash{p.skin_hash_low, p.skin_hash_high}, true);
    }
  }
  dojo_map_player_skins();
}

void join_on_player_info(const std::vector<uint8_t>& m) {
  SessionPlayer in;
  if (!net_parse_player_info(m.data(), m.size(), &in)) return;
  const int32_t s = in.seat;
  if (!seat_ok(s)) return;  // a record placed nowhere
  net_bound_name(in.name);
  net_bound_name(in.account_name);
  SessionPlayer& p = g_session_players[s];
  // A record for a seat already taken replaces its player; it adds nobody to the count.
  const bool counted = seat_ok(p.seat);
  p.seat = s;
  std::memcpy(p.name, in.name, sizeof p.name);
  p.character = s + 8;
  p.address = in.address;
  std::memcpy(p.user_id, in.user_id, sizeof p.user_id);
  std::memcpy(p.account_name, in.account_name, sizeof p.account_name);
  p.order = in.order;
  p.own_texture = in.own_texture;
  p.skin_hash_low = in.skin_hash_low;
  p.skin_hash_high = in.skin_hash_high;
  const SkinHash hash = {in.skin_hash_low, in.skin_hash_high};
  // No earlier player's skin shows on the seat.
  gfx_clear_slot(kSkinSlotBase + s);
  if (skin_hash_none(hash)) {
    std::memcpy(p.appearance, in.appearance, sizeof p.appearance);
  } else if (!gfx_load_cached_skin(kSkinSlotBase + s, hash, false)) {
    const std::vector<uint8_t> r = net_build_skin_request(g_net_slot, &hash, 1);
    net_send(r[0], r.data() + NET_HEADER_BYTES, r.size() - NET_HEADER_BYTES);
    gfx_load_cached_skin(kSkinSlotBase + s, hash, true);
  }
  dojo_map_player_skins();

  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, ent_word_i(s), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), s);
  PlayerInput& input = g_player_inputs[s];
  input.x = input.x_copy = 400.0f;
  input.y = input.y_copy = 560.0f;
  input.left = input.right = input.prev_left = input.prev_right = 0;

  const int32_t width = g_level_width > 0 ? g_level_width : 1;
  const int32_t x = util_random() % width;
  const int32_t y = g_game_state == STATE_DOJO ? -830 : -16500;
  const int32_t slot = fighter_spawn(BODY_HUMANOID, x, y, s, 1.0f);
  if (slot >= 0 && slot < FIGHTER_COUNT) {
    Fighter& f = g_fighters[slot];
    f.team = pick_team();
    fighter_set_character(&f, s + 8);
    if (s != g_local_seat) {
      std::snprintf(f.speech, sizeof f.speech, "%s has entered the game!!!", p.name);
      f.speech_prev[0] = '\0';
    }
    g_seat_characters[s] = f.character;
    g_seat_teams[s] = f.team;
    f.health = 1.0f;
  }
  puff_around_pointer(s);
  std::memcpy(g_seat_names[s], p.name, sizeof g_seat_names[s]);
  voice_start_loops();
  if (!counted) g_local_players += 1;
  input.raw_mouse = static_cast<uint8_t>(s);
  update_player_count();
}

void join_on_your_slot(const std::vector<uint8_t>& m) {
  uint8_t slot = 0;
  if (!net_parse_slot_byte(m.data(), m.size(), MSG_YOUR_SLOT, &slot)) return;
  if (!seat_ok(slot)) return;
  g_local_seat = slot;
  net_set_own_slot(slot);
}

void join_on_player_left(const std::vector<uint8_t>& m) {
  if (m.size() != NET_HEADER_BYTES) return;
  const uint8_t s = m[1];
  if (s == 255) {
    g_last_leaver = 255;
    return;
  }
  if (!seat_ok(s)) return;
  g_last_leaver = s;
  g_games_won[s] = 0;
  puff_around_pointer(s);
  if (static_cast<int32_t>(s) != g_local_seat) {
    char text[128];
    dojo_format_ban(dojo_seat_ban_entry(s), text);
    char line[160];
    std::snprintf(line, sizeof line, "%s left the game.", text);
    post(line);
  }
  for (int32_t i = 0; i < MAX_ENTITIES; ++i) {
    Entity& e = g_entities[i];
    if (e.type == ENT_LIMB && e.owner == s) {
      ent_remove(e);
    } else if ((e.type == ENT_CHI_STRIKE || e.type == ENT_ATTACK_LINE || e.type == ENT_LIMB_HIGHLIGHT ||
                e.type == ENT_HEAD_CANNON) &&
               e.owner == s) {
      ent_remove(e);
    }
  }
  if (g_entities[s].type == ENT_POINTER) ent_remove(g_entities[s]);
  fighter_reset(&g_fighters[s]);
  const bool counted = seat_ok(g_session_players[s].seat);
  g_session_players[s].seat = -1;
  voice_start_loops();
  if (counted && g_local_players > 0) g_local_players -= 1;
  g_player_inputs[s].raw_mouse = RAW_MOUSE_NONE;
  update_player_count();
}

void join_on_skin_data(const std::vector<uint8_t>& m) {
  size_t offset = NET_HEADER_BYTES;
  NetSkinBlock b;
  while (net_next_skin_block(m.data(), m.size(), &offset, &b)) {
    const int32_t size = static_cast<int32_t>(b.size);
    // A full skin is cached only once its bytes hash to the block's hash (the cache checks) and
    // it parses; a thumbnail is never cached.
    GfxImage image = {};
    const bool parses = gfx_parse_blob(b.data, size, &image);
    gfx_image_free(&image);
    if (!parses) continue;
    if (!b.thumbnail) gfx_write_cache_file(b.data, size, b.hash, 0);
    for (int32_t s = 0; s < NET_SLOTS; ++s) {
      const SessionPlayer& p = g_session_players[s];
      if (seat_ok(p.seat) && p.skin_hash_low == b.hash.low && p.skin_hash_high == b.hash.high) {
        gfx_unpack_texture(kSkinSlotBase + s, b.thumbnail ? 1 : 0, b.data, size, b.hash, false);
      }
    }
  }
  dojo_map_player_skins();
}
