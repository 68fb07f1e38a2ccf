// Fuzz target: a world snapshot from a host. The bytes go in twice: as the data of a MSG_SNAPSHOT
// (zlib, unpacked into the snapshot buffer), and raw into the restore of the full form. A block
// either restores whole or is refused with nothing changed; a refused MSG_SNAPSHOT leaves the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "fuzz_targets.h"
#include "net/dojo.h"
#include "net/net.h"
#include "net/protocol.h"
#include "world/game_state.h"
#include "world/snapshot.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_snapshot_restore: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_net_game = 1;
  g_session_running = 1;
  g_session_lost = 0;
  std::vector<uint8_t> m(2 + size);
  m[0] = MSG_SNAPSHOT;
  m[1] = 0;
  if (size > 0) std::memcpy(m.data() + 2, data, size);
  bool ran = false;
  net_dispatch(m, &ran);
  check(!ran, "a snapshot counted as a turn");
  check(g_session_return_state == STATE_MAIN_MENU || g_session_return_state == STATE_DOJO_BROWSER,
        "a return state that strands the player");

  static std::vector<uint8_t> block(SNAPSHOT_BYTES);
  const size_t n = size < block.size() ? size : block.size();
  if (n > 0) std::memcpy(block.data(), data, n);  // an empty input may come as a null pointer
  int32_t length = static_cast<int32_t>(n);
  world_serialize(block.data(), &length, true, false);
  return 0;
}

std::vector<std::string> fuzz_seeds() {
  // A whole valid snapshot of a fresh world, compressed as the server sends it.
  std::vector<uint8_t> raw(SNAPSHOT_BYTES);
  int32_t length = 0;
  world_serialize(raw.data(), &length, false, false);
  uLongf packed = compressBound(static_cast<uLong>(length));
  std::vector<uint8_t> z(packed);
  compress2(z.data(), &packed, raw.data(), static_cast<uLong>(length), 9);
  z.resize(packed);
  return {std::string(z.begin(), z.end()), std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)};
}
