// Fuzz target: the world snapshot's restore of a whole full-form block (what a joiner receives
// from its host). A block the checks accept is written back in the compact form the state hash
// reads, so every restored field is read once more.
#include "fuzz_targets.h"
#include "sim/fighter.h"
#include "world/snapshot.h"
#include "world/world.h"

#include <cstring>

namespace {
std::vector<uint8_t> g_block(SNAPSHOT_BYTES);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > SNAPSHOT_BYTES) return 0;
  if (size) std::memcpy(g_block.data(), data, size);
  int32_t length = static_cast<int32_t>(size);
  if (world_serialize(g_block.data(), &length, true, false)) world_serialize(g_block.data(), &length, false, true);
  return 0;
}

// A valid block of two fighters and a punch bag: without it no input gets past the block's
// length and header checks.
std::vector<std::string> fuzz_seeds() {
  world_reset();
  fighter_spawn(BODY_HUMANOID, 1000, 670, 0, 1.0f);
  fighter_spawn(BODY_HUMANOID, 1400, 670, 8, 1.0f);
  fighter_spawn(BODY_PUNCH_BAG, 1200, 400, -1, 1.0f);
  std::vector<uint8_t> block(SNAPSHOT_BYTES);
  int32_t length = 0;
  if (!world_serialize(block.data(), &length, false, false)) return {};
  return {std::string(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(length))};
}
