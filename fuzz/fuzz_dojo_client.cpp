// Fuzz target: any message into the dojo client's dispatcher, as a server (or anything posing as
// one) could send it. Whatever the bytes, the seats' tables stay in range and the client either
// plays on or leaves the game cleanly.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "net/dojo.h"
#include "net/net.h"
#include "net/protocol.h"
#include "world/game.h"
#include "world/game_state.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_dojo_client: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    dojo_reset_players();
    ready = true;
  }
  g_net_game = 1;
  g_session_running = 1;
  g_game_state = STATE_PLAYING;
  g_session_lost = 0;
  const std::vector<uint8_t> m(data, data + size);
  bool ran = false;
  net_dispatch(m, &ran);
  for (const SessionPlayer& p : g_session_players) check(p.seat >= -1 && p.seat < 8, "a seat outside -1..7");
  check(g_local_players >= 0 && g_local_players <= 8 + 8, "a player count out of range");
  check(g_skin_side_buffer.size() <= NET_SIDE_BUFFER_MAX, "the side buffer past its cap");
  check(g_session_return_state == 1 || g_session_return_state == 3, "a return state that strands the player");
  return 0;
}

std::vector<std::string> fuzz_seeds() {
  auto str = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  TurnInput in[2] = {{10.0f, -20.0f, 1, 0, {0, 0}}, {0.5f, 600.0f, 0, 1, {0, 0}}};
  SessionPlayer p;
  net_init_player(&p);
  std::strcpy(p.name, "seed");
  p.seat = 3;
  return {str(net_build_refused("Server full")), str(net_build_player_info(0, p)), str(net_build_your_slot(2)),
          str(net_build_player_left(3)), str(net_build_pause(1, 1)), str(net_build_chat(4, "hi")),
          str(net_build_turn(1, 0, in, 2)), str(net_build_skin_data(0)), std::string("\x0a\x00\x78\x9c", 4)};
}
