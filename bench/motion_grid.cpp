// The grid rebuild with the collision pass over 2000 live entities of radius 16-64 (spread over
// a 3200-wide level, crowded into 3 x 3 cells, and half of them near the origin beside 1000
// free slots, which all chain into the cell of (0, 0)), and the motion step over the full pool.
#include <benchmark/benchmark.h>

#include "util/util.h"
#include "world/entity.h"
#include "world/motion.h"
#include "world/scenery.h"

namespace {

enum Layout { SPREAD, CROWDED, HALF_FREE };

// Butterflies bounce off each other (and nothing else happens between them).
void build(Layout layout) {
  g_level_width = 3200;
  g_in_sim_step = 0;
  ent_remove_all();
  uint32_t seed = 99;
  const int32_t live = layout == HALF_FREE ? 1000 : MAX_ENTITIES - ENT_FIXED_SLOTS;
  for (int32_t i = 0; i < live; ++i) {
    float x = 0.0f, y = 0.0f;
    switch (layout) {
      case SPREAD:
        x = static_cast<float>(util_rng_next(&seed) % 3200);
        y = static_cast<float>(-static_cast<int32_t>(util_rng_next(&seed) % 2000) + 600);
        break;
      case CROWDED:  // three columns of 81 by three rows of 276
        x = static_cast<float>(1000 + util_rng_next(&seed) % 243);
        y = static_cast<float>(-200 - static_cast<int32_t>(util_rng_next(&seed) % 828));
        break;
      case HALF_FREE:
        x = static_cast<float>(static_cast<int32_t>(util_rng_next(&seed) % 160) - 80);
        y = static_cast<float>(static_cast<int32_t>(util_rng_next(&seed) % 160) - 80);
        break;
    }
    const int32_t s = ent_spawn(ENT_BUTTERFLY, x, y, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    if (s < 0) break;
    Entity& e = g_entities[s];
    e.radius = 16 + static_cast<int32_t>(util_rng_next(&seed) % 49);
    e.velocity = world_polar_make(static_cast<float>(util_rng_next(&seed) % 9) - 4.0f, 0.0f);
    e.gravity = {0.5f, UTIL_PI, 0.0f, 0.0f};
  }
  g_first_grid_entity = 0;
}

void collide_pass(benchmark::State& state, Layout layout) {
  build(layout);
  for (auto _ : state) {
    ent_rebuild_grid();
    for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_collide(g_entities[s]);
    benchmark::DoNotOptimize(g_entities[MAX_ENTITIES - 1].contact_count);
  }
}

void BM_GridAndCollideSpread(benchmark::State& state) { collide_pass(state, SPREAD); }
void BM_GridAndCollideCrowded(benchmark::State& state) { collide_pass(state, CROWDED); }
void BM_GridAndCollideHalfFree(benchmark::State& state) { collide_pass(state, HALF_FREE); }

void BM_MoveFullPool(benchmark::State& state) {
  build(SPREAD);
  for (auto _ : state) {
    for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
      if (g_entities[s].type != ENT_NONE) ent_move(g_entities[s]);
    }
    benchmark::DoNotOptimize(g_entities[MAX_ENTITIES - 1].y.cur);
  }
}

}  // namespace

BENCHMARK(BM_GridAndCollideSpread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridAndCollideCrowded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridAndCollideHalfFree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveFullPool)->Unit(benchmark::kMicrosecond);
