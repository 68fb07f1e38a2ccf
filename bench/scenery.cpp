// The setting's cost: one entity step over map 0 with its backdrop and the rest of the pool
// swaying, animated scenery (and, for scale, the same step over a full pool of entities that do
// nothing and collide with nothing); building a 2000-record map into an empty pool; parsing the
// map file. Compare the steps with BM_EntityStepEmpty (entity_step).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tools/mkdata/maps.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/game_state.h"
#include "world/scenery.h"
#include "world/spawners.h"
#include "world/world.h"

namespace {

// Kinds that sway and animate (31: sway 1, 0.3 frames a step; 3: sway 2; 17: sway 3), one that
// only animates (14) and one that does neither (6).
constexpr int32_t KINDS[5] = {31, 3, 17, 14, 6};

void fresh_world() {
  world_reset();
  g_game_state = STATE_PLAYING;
  g_in_sim_step = 1;
  g_sim_seed = 1234;
}

template <class Fill>
void measure_steps(benchmark::State& state, Fill fill) {
  fresh_world();
  fill();
  for (auto _ : state) {
    ent_store_prev_state_all();
    ent_run_passes();
    benchmark::ClobberMemory();
  }
  g_in_sim_step = 0;
  state.SetItemsProcessed(state.iterations() * MAX_ENTITIES);
}

void BM_SceneryMapBackdropFullPool(benchmark::State& state) {
  const std::vector<uint8_t> file = maps_file_bytes();
  if (!world_parse_scenery_maps(file.data(), file.size(), g_scenery_maps, nullptr)) {
    state.SkipWithError("the map file was refused");
    return;
  }
  measure_steps(state, [] {
    world_spawn_scenery_map(0);
    ent_spawn_outdoor_backdrop();
    for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
      const int32_t kind = KINDS[i % 5];
      const float x = static_cast<float>((i * 1607) % g_level_width);
      const float y = static_cast<float>((i * 331) % 900) - 200.0f;
      ent_spawn(ENT_SCENERY, x, y, 1.0f + static_cast<float>(i % 7) * 0.1f, ent_word_i(kind), ent_word_i(i % 60),
                ent_word_f(0.0f), 0, 0, ent_word_f(static_cast<float>(g_scenery_kinds[kind].sway)), 0,
                ent_word_f(1.3f), -1);
    }
  });
}
BENCHMARK(BM_SceneryMapBackdropFullPool)->Unit(benchmark::kMicrosecond);

void BM_InertFullPool(benchmark::State& state) {
  measure_steps(state, [] {
    for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
      ent_spawn(4, static_cast<float>((i * 1607) % 3200), 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    }
  });
}
BENCHMARK(BM_InertFullPool)->Unit(benchmark::kMicrosecond);

// Map 0 of 2000 records: its width, 32 platforms and 1967 scenery objects, built into an
// emptied pool (which takes 1992 of them).
void BM_BuildFullMap(benchmark::State& state) {
  fresh_world();
  std::memset(&g_scenery_maps, 0, sizeof g_scenery_maps);
  for (int32_t j = 0; j < SCENERY_MAP_RECORDS; ++j) {
    SceneryMapRecord& r = g_scenery_maps[0][j];
    r.kind = j == 0 ? SCENERY_KIND_LEVEL_WIDTH : (j <= 32 ? SCENERY_KIND_PLATFORM : KINDS[j % 5]);
    r.x = j == 0 ? 6000 : (j * 97) % 6000;
    r.y = 200 + j % 400;
    r.depth = 1.0f + static_cast<float>(j % 9) * 0.1f;
    r.width_add = j <= 32 ? 144 : j % 300;
    r.angle = 0.01f * static_cast<float>(j % 5);
  }
  for (auto _ : state) {
    state.PauseTiming();
    ent_remove_all();
    state.ResumeTiming();
    world_spawn_scenery_map(0);
    benchmark::ClobberMemory();
  }
  g_in_sim_step = 0;
  state.SetItemsProcessed(state.iterations() * SCENERY_MAP_RECORDS);
}
BENCHMARK(BM_BuildFullMap)->Unit(benchmark::kMicrosecond);

void BM_ParseMapFile(benchmark::State& state) {
  const std::vector<uint8_t> file = maps_file_bytes();
  for (auto _ : state) {
    SceneryMapReport report;
    benchmark::DoNotOptimize(world_parse_scenery_maps(file.data(), file.size(), g_scenery_maps, &report));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ParseMapFile)->Unit(benchmark::kMicrosecond);

}  // namespace
