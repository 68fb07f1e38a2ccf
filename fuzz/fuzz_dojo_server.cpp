// Fuzz target: the dojo server's message handling (what any peer can send), through in-memory
// connections that never touch the network. The host's client sits in game on slot 0; a guest
// starts in the state the first byte picks (connected, accepted with or without a skin wanted,
// or in game). The rest is frames: a sender byte (bit 0: the host), a u16 length, then the
// frame, each put through the header check and then the handler as the pump would. After
// every step the slot table must agree with the connection list.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "net/dojo_server.h"
#include "net/server.h"
#include "platform/content.h"

namespace {

constexpr uint32_t kHostIp = 0x0100007Fu;  // 127.0.0.1
constexpr uint16_t kHostPort = 40001;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_dojo_server: %s\n", what);
  std::abort();
}

// The skin cache lives in a user folder of this process's own.
std::string g_folder;
void remove_folder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}
bool mount_folder() {
  char tmpl[] = "/tmp/velmora-fuzz-dojo-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_folder = tmpl;
  std::filesystem::create_directories(g_folder + "/data");
  std::filesystem::create_directories(g_folder + "/user");
  std::atexit(remove_folder);
  ContentError err = {};
  content_startup(&err);
  return content_mount((g_folder + "/data").c_str(), (g_folder + "/user").c_str(), &err);
}

Connection* add(DojoServer* s, uint32_t ip, uint16_t port) {
  Connection* c = new Connection();
  c->peer = NetAddress(ip, port);
  s->connections.push_back(c);
  s->on_connect(c);
  return c;
}

bool listed(const DojoServer& s, const Connection* c) {
  for (const Connection* k : s.connections) {
    if (k == c) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool mounted = mount_folder();
  (void)mounted;
  if (size < 1) return 0;
  DojoServerSettings settings;
  settings.max_players = 1 + (data[0] >> 4) % 8;
  DojoServer s(settings);
  net_publish_host_endpoint(kHostIp, kHostPort);
  Connection* host = add(&s, kHostIp, kHostPort);
  Connection* guest = add(&s, 0x0200007Fu, 40002);
  check(s.slots[0].connection == host && s.slots[1].connection == guest, "the host takes slot 0, a guest slot 1");
  s.slots[0].state = SLOT_IN_GAME;
  ClientSlot& g = s.slots[1];
  switch (data[0] & 3) {
    case 1:
    case 2:
      g.state = SLOT_ACCEPTED;
      g.skin_hash = {0x1234u, 0x5678u};
      g.want_skin = (data[0] & 3) == 2;
      break;
    case 3:
      g.state = SLOT_IN_GAME;
      break;
    default:
      break;
  }
  check(net_server_slots_consistent(&s), "the table starts consistent");

  std::vector<uint8_t> m;
  size_t at = 1;
  while (at + 3 <= size) {
    Connection* from = (data[at] & 1) ? host : guest;
    const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    m.assign(data + at + 3, data + at + 3 + length);
    at += 3 + length;
    if (!listed(s, from)) continue;
    g_host_backlog = 0;  // the host's client takes everything at once
    const int32_t type = m.empty() ? -1 : m[0];
    if (!s.frame_allowed(from, static_cast<uint32_t>(m.size()), type)) {
      sock_server_remove(&s, from);
    } else {
      s.on_message(from, m);
    }
    check(net_server_slots_consistent(&s), "the slot table agrees with the connections");
    if (listed(s, guest)) {
      const ClientSlot* slot = net_server_find_slot(&s, guest);
      check(slot && slot->state != SLOT_FREE, "a listed guest holds a slot");
    }
  }
  net_server_broadcast_turn(&s, true);
  net_server_check_timers(&s);
  check(net_server_slots_consistent(&s), "the slot table agrees after a forced turn");
  g_host_backlog = 0;
  net_publish_host_endpoint(0, 0);
  return 0;
}

namespace {

std::string frame(bool from_host, const std::vector<uint8_t>& m) {
  std::string f;
  f += static_cast<char>(from_host ? 1 : 0);
  f += static_cast<char>(m.size() & 0xFF);
  f += static_cast<char>(m.size() >> 8);
  f.append(m.begin(), m.end());
  return f;
}

}  // namespace

// A guest's whole life in each starting state: its join, record, inputs, chat, skin traffic;
// the host's input and pause between.
std::vector<std::string> fuzz_seeds() {
  const SkinHash h = {0x1234u, 0x5678u};
  TurnInput t = {100.0f, 200.0f, 1, 0, {0, 0}};
  SessionPlayer p;
  net_init_player(&p);
  std::vector<uint8_t> upload = net_build_skin_data(NET_NO_SLOT);
  net_append_skin_block(&upload, h, 0, reinterpret_cast<const uint8_t*>("blob"), 4);
  const std::string life = frame(false, net_build_join(NET_NO_SLOT, NET_VERSION, h, "", 0)) +
                           frame(false, net_build_skin_request(NET_NO_SLOT, &h, 1)) + frame(false, upload) +
                           frame(false, net_build_player_info(NET_NO_SLOT, p)) +
                           frame(false, net_build_input(1, t, 3)) + frame(true, net_build_input(0, t, 3)) +
                           frame(false, net_build_chat(1, "hi")) + frame(true, net_build_pause(0, 1)) +
                           frame(false, net_build_checksum(1, 4)) + frame(true, net_build_input(0, t, 4));
  std::vector<std::string> seeds;
  for (char state : {'\x00', '\x11', '\x22', '\x33'}) seeds.push_back(std::string(1, state) + life);
  return seeds;
}
