// Fuzz target: any datagram on the browser's LAN or query socket ("A", "B", "C", "D" and the
// rest), from a sender chosen by the first bytes, into a list that already holds dojos with
// outstanding queries. Whatever the bytes, every entry's texts stay terminated, its counts stay
// in range, the view holds only listed dojos, and no answer is sent while not hosting.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "net/master.h"
#include "net/net.h"
#include "net/server_list.h"
#include "world/game_state.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_lan_datagram: %s\n", what);
  std::abort();
}

uint32_t fixed_clock() { return 50000; }

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  g_master_clock = fixed_clock;
  master_clear_server_list();
  master_reset_answer_limits();
  // Three listed dojos with queries out; the sender is one of them or a stranger.
  const uint32_t listed[3] = {0x0100007f, 0x0500000a, 0x0201a8c0};
  for (uint32_t ip : listed) master_add_server(ip, 4242, 2000, (ip & 1) != 0);
  master_due_queries(50000);
  const uint8_t flags = data[0];
  g_hosting = flags & 1;
  g_lan_mode = (flags >> 1) & 1;
  g_game_state = flags & 4 ? STATE_DOJO_BROWSER : STATE_PLAYING;
  master_publish_state();
  const uint32_t from = (flags >> 3) & 3 ? listed[((flags >> 3) & 3) - 1] : 0x08080808;
  const uint16_t own[1] = {5000};
  const LanAction act = master_handle_lan_datagram(data + 1, size - 1, from, static_cast<uint16_t>(4242 + (flags >> 5)),
                                                   own, 1, 50000 + data[1]);
  check(g_hosting || act.answer.empty(), "an answer while not hosting");
  check(act.answer.size() <= 16 + 32 * 9, "an answer longer than a dojo's description");
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  for (const auto& [ip, e] : g_server_list) {
    const ServerInfo& i = e.info;
    check(terminated(i.name, sizeof i.name) && terminated(i.host, sizeof i.host), "an unterminated text");
    for (const auto& n : i.player_names) check(terminated(n, sizeof n), "an unterminated player name");
    check(i.players >= 0 && i.players <= 8 && i.max_players >= 0 && i.max_players <= 8, "a count out of range");
  }
  for (uint32_t ip : g_server_view) check(g_server_list.count(ip) == 1, "a view row without its dojo");
  check(g_server_list.size() <= 4, "an entry from nowhere");
  return 0;
}

std::vector<std::string> fuzz_seeds() {
  std::string b("\x08" "B\x03\x04\x00\x01\xd0\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00" "Dojo\0Ann\0Bo", 29);
  return {std::string("\x01" "A", 2), b, std::string("\x04" "C\xd0\x07\x00\x00", 6), std::string("\x00" "D", 2),
          std::string("\x18" "B\x09\x09", 4)};
}
