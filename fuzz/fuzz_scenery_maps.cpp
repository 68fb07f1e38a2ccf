// Fuzz target: the scenery map file (players may edit it). The input is parsed as it is (the
// length check), then zero-padded or cut to the file's 936,000 bytes so that short inputs reach
// the record checks; what the parse keeps is built, map by map, into an emptied pool, each map
// followed by one entity pass, so every kept record is spawned and stepped.
#include "fuzz_targets.h"

#include <algorithm>
#include <cstring>

#include "../tools/mkdata/maps.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/scenery.h"
#include "world/spawners.h"
#include "world/world.h"

namespace {

std::vector<uint8_t> g_padded(SCENERY_MAP_FILE_BYTES);

void put_word(std::string& file, int32_t map, int32_t record, int32_t word, uint32_t v) {
  const size_t at = (static_cast<size_t>(map) * SCENERY_MAP_RECORDS + static_cast<size_t>(record)) *
                        sizeof(SceneryMapRecord) +
                    static_cast<size_t>(word) * 4;
  for (int32_t i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SceneryMapReport report;
  world_parse_scenery_maps(data, size, g_scenery_maps, &report);
  std::fill(g_padded.begin(), g_padded.end(), 0);
  if (size) std::memcpy(g_padded.data(), data, std::min(size, g_padded.size()));
  if (!world_parse_scenery_maps(g_padded.data(), g_padded.size(), g_scenery_maps, &report)) return 0;
  g_in_sim_step = 1;
  for (int32_t map = 0; map < SCENERY_MAP_COUNT; ++map) {
    ent_remove_all();
    world_spawn_scenery_map(map);
    ent_store_prev_state_all();
    ent_run_passes();
  }
  g_in_sim_step = 0;
  return 0;
}

// The shipped maps, a copy cut short, and copies with one bad record each: a kind of 1000, a
// level width of 0, a platform's width add of 2^31 - 1 (its length would overflow) and a NaN depth.
std::vector<std::string> fuzz_seeds() {
  world_reset();
  const std::vector<uint8_t> bytes = maps_file_bytes();
  if (bytes.empty()) return {};
  const std::string shipped(bytes.begin(), bytes.end());
  std::vector<std::string> seeds = {shipped, shipped.substr(0, 104000 + 52 * 7 + 11)};
  std::string kind = shipped;
  put_word(kind, 1, 3, 0, 1000);
  std::string marker = shipped;
  put_word(marker, 2, 0, 1, 0);
  std::string length = shipped;
  put_word(length, 3, 1, 4, 0x7fffffffu);
  std::string depth = shipped;
  put_word(depth, 4, 5, 3, 0x7fc00000u);
  seeds.insert(seeds.end(), {kind, marker, length, depth});
  return seeds;
}
