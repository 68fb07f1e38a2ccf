// libFuzzer target: a valid full block of a small fight, patched by the input (records of a
// 32-bit offset and a 32-bit value), then restored. A block the checks accept must then survive
// a step of the fighters, the entity passes and the camera.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game_state.h"
#include "world/snapshot.h"
#include "world/world.h"

namespace {

std::vector<uint8_t> g_base;
std::vector<uint8_t> g_block(SNAPSHOT_BYTES);

void build_base() {
  world_reset();
  g_game_state = STATE_PLAYING;
  for (PlayerInput& in : g_player_inputs) in.raw_mouse = RAW_MOUSE_NONE;
  ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
  fighter_spawn(BODY_HUMANOID, 1000, 670, 0, 1.0f);
  fighter_spawn(BODY_HUMANOID, 1400, 670, 8, 1.0f);
  fighter_spawn(BODY_PUNCH_BAG, 1200, 400, -1, 1.0f);
  g_base.assign(SNAPSHOT_BYTES, 0);
  int32_t length = 0;
  world_serialize(g_base.data(), &length, false, false);
  g_base.resize(static_cast<size_t>(length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_base.empty()) build_base();
  std::memcpy(g_block.data(), g_base.data(), g_base.size());
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t off, value;
    std::memcpy(&off, data + i, 4);
    std::memcpy(&value, data + i + 4, 4);
    off %= static_cast<uint32_t>(g_base.size() - 3);
    std::memcpy(g_block.data() + off, &value, 4);
  }
  int32_t length = static_cast<int32_t>(g_base.size());
  if (world_serialize(g_block.data(), &length, true, false)) {
    cam_update();
    for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) fighter_update(&g_fighters[s]);
    ent_run_passes();
    world_serialize(g_block.data(), &length, false, true);
  }
  return 0;
}
