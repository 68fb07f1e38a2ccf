// One entity step and one entity frame over a full pool: 8 dressed humanoids with their seats'
// pointers, and limb sprites with their shadows in every other slot.
#include <benchmark/benchmark.h>

#include <cstring>

#include "render/entity_draw.h"
#include "render/world_sprite.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/scenery.h"

namespace {

bool null_sink(float, float, float, float, float, float, float, int32_t, int32_t, int32_t, int32_t,
               int32_t, bool, bool, float, float, float, float, bool, bool, float, int32_t, bool) {
  return true;
}

void build_full_pool() {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  g_level_width = 3200;
  g_cam_zoom = {1.0f, 1.0f};
  ent_remove_all();
  for (int32_t seat = 0; seat < 8; ++seat) {
    g_player_inputs[seat].x_copy = 400.0f + 300.0f * static_cast<float>(seat);
    g_player_inputs[seat].y_copy = 300.0f;
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0,
              ent_word_f(1.3f), seat);
    fighter_spawn(BODY_HUMANOID, 400 + 300 * seat, 670, seat, 1.0f);
  }
  // The rest: extra sprites on the fighters' sticks, each followed by its shadow.
  for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
    const Fighter& f = g_fighters[i % 8];
    const BodyStick& st = f.sticks[i % 16];
    const int32_t limb = ent_spawn(ENT_LIMB, 0.0f, 0.0f, 1.0f, ent_word_i(st.a), ent_word_i(st.b),
                                   ent_word_f(46.0f), ent_word_f(64.0f), 0, 0,
                                   ent_word_f(static_cast<float>(i % 8)), ent_word_f(1.3f), -1);
    if (limb >= 0 && g_entity_free_head >= 0) {
      ent_spawn(ENT_LIMB_SHADOW, 0.0f, 0.0f, 1.0f, ent_word_i(limb), 0, 0, 0, 0, 0, 0, 0, -1);
    }
  }
}

void BM_EntityStep(benchmark::State& state) {
  build_full_pool();
  for (auto _ : state) {
    ent_store_prev_state_all();
    ent_run_passes();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MAX_ENTITIES);
  state.counters["per_entity"] = benchmark::Counter(
      static_cast<double>(MAX_ENTITIES), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EntityStep);

void BM_EntityFrame(benchmark::State& state) {
  build_full_pool();
  ent_store_prev_state_all();
  ent_run_passes();
  g_world_sprite_sink = null_sink;
  for (auto _ : state) {
    ent_draw_all();
    benchmark::ClobberMemory();
  }
  g_world_sprite_sink = nullptr;
  state.SetItemsProcessed(state.iterations() * MAX_ENTITIES);
  state.counters["per_entity"] = benchmark::Counter(
      static_cast<double>(MAX_ENTITIES), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EntityFrame);

}  // namespace

namespace {

// The passes over a pool emptied by ent_remove_all: the floor the full-pool benchmarks are
// measured against.
void BM_EntityStepEmpty(benchmark::State& state) {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  g_level_width = 3200;
  g_cam_zoom = {1.0f, 1.0f};
  ent_remove_all();
  for (auto _ : state) {
    ent_store_prev_state_all();
    ent_run_passes();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EntityStepEmpty);

}  // namespace

namespace {

// 16 humanoids 60 apart on alternating teams (body_step's scene), the first 8 with their seats'
// pointers, each with the sprites, shadows and lines its body spawns (552 live entities in the
// 2000-slot pool); crowded: the rest of the pool filled with more limb sprites and their shadows
// on the fighters' sticks, so that every sprite touches the sprites of its body and its
// neighbours'. Issue 22's goals: at most 0.5 ms and 2 ms; BM_EntityStepEmpty at most 30 us.
void build_sixteen(bool crowded) {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  g_level_width = 3200;
  g_cam_zoom = {1.0f, 1.0f};
  ent_remove_all();
  for (int32_t seat = 0; seat < 8; ++seat) {
    g_player_inputs[seat].x_copy = 400.0f + 300.0f * static_cast<float>(seat);
    g_player_inputs[seat].y_copy = 300.0f;
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0,
              ent_word_f(1.3f), seat);
  }
  for (int32_t i = 0; i < FIGHTER_SLOTS; ++i) {
    const int32_t slot = fighter_spawn(BODY_HUMANOID, 1000 + 60 * i, 670, i < 8 ? i : -1, 1.0f);
    if (slot != FIGHTER_NO_SLOT) g_fighters[slot].team = i % 2;
  }
  if (!crowded) return;
  for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
    const int32_t fs = i % FIGHTER_SLOTS;
    const BodyStick& st = g_fighters[fs].sticks[(i / FIGHTER_SLOTS) % 16];
    const int32_t limb = ent_spawn(ENT_LIMB, 0.0f, 0.0f, 1.0f, ent_word_i(st.a), ent_word_i(st.b),
                                   ent_word_f(46.0f), ent_word_f(64.0f), 0, 0,
                                   ent_word_f(static_cast<float>(fs)), ent_word_f(1.3f), -1);
    if (limb >= 0 && g_entity_free_head >= 0) {
      ent_spawn(ENT_LIMB_SHADOW, 0.0f, 0.0f, 1.0f, ent_word_i(limb), 0, 0, 0, 0, 0, 0, 0, -1);
    }
  }
}

void measure_sixteen(benchmark::State& state, bool crowded) {
  build_sixteen(crowded);
  int32_t live = 0;
  for (const Entity& e : g_entities) live += e.type != ENT_NONE ? 1 : 0;
  for (auto _ : state) {
    ent_store_prev_state_all();
    ent_run_passes();
    benchmark::ClobberMemory();
  }
  state.counters["live"] = live;
}

void BM_EntityStep16Humanoids(benchmark::State& state) { measure_sixteen(state, false); }
BENCHMARK(BM_EntityStep16Humanoids)->Unit(benchmark::kMicrosecond);

void BM_EntityStep16HumanoidsCrowded(benchmark::State& state) { measure_sixteen(state, true); }
BENCHMARK(BM_EntityStep16HumanoidsCrowded)->Unit(benchmark::kMicrosecond);

}  // namespace
