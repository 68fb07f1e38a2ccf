// The entity step of a world full of creatures: 8 humanoids, 1000 flyers released by 8 waves,
// 2 burning nests, 4 dragons and 32 spectators, the rest of the pool their effects; and, for
// scale, the step of a full pool of inert radius-32 entities. Each reports its time as a
// multiple of the empty pool's step measured in the same run (x_empty).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/soccer.h"
#include "world/stage.h"

namespace {

constexpr int32_t FLYERS = 1000;
constexpr int32_t WAVES = 8;
constexpr int32_t REBUILD_EVERY = 400;  // flyers of script 0 live 2000 steps: the scene stays whole

const uint32_t P7 = ent_word_f(1.3f);

void clear_world() {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  g_level_width = 3200;
  g_cam_zoom = {1.0f, 1.0f};
  g_in_sim_step = 1;
  g_sim_seed = 1234;
  ent_remove_all();
}

void step() {
  ent_store_prev_state_all();
  ent_run_passes();
}

// The empty pool's step, the best of a few batches, in seconds.
double empty_step_seconds() {
  clear_world();
  double best = 1e9;
  for (int32_t batch = 0; batch < 5; ++batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < 100; ++i) step();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 100.0;
    best = std::min(best, s);
  }
  return best;
}

void spawn_dragon(float x, float y) {
  const int32_t head = ent_spawn(ENT_DRAGON_HEAD, x, y, 1.0f, 0, 0, 0, 0, 0, 0, 0, P7, -1);
  ent_spawn(ENT_SHADOW, x, y, 1.0f, ent_word_i(head), 0, 0, 0, 0, 0, 0, P7, -1);
  const int32_t body = ent_spawn(ENT_DRAGON_BODY, x, y, 1.0f, 0, ent_word_i(head), 0, 0, 0, 0, 0, P7, -1);
  ent_spawn(ENT_DRAGON_WING, x, y, 1.0f, 0, ent_word_i(body), 0, 0, 0, 0, 0, P7, -1);
  ent_spawn(ENT_DRAGON_WING, x, y, 1.0f, 0, ent_word_i(body), ent_word_f(1.0f), 0, 0, 0, 0, P7, -1);
}

int32_t count_flyers() {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == ENT_FLYER ? 1 : 0;
  return n;
}

// The creature scene, its waves run out: every flyer released.
void build_creatures() {
  clear_world();
  ent_index_motion_scripts();
  for (int32_t seat = 0; seat < 8; ++seat) {
    g_player_inputs[seat].x_copy = 400.0f + 300.0f * static_cast<float>(seat);
    g_player_inputs[seat].y_copy = 300.0f;
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0, P7, seat);
    fighter_spawn(BODY_HUMANOID, 400 + 300 * seat, 670, seat, 1.0f);
  }
  for (int32_t n = 0; n < 2; ++n) {
    const int32_t nest = ent_spawn(ENT_WASP_NEST, 1000.0f + 1200.0f * static_cast<float>(n), -300.0f, 1.0f,
                                   ent_word_i(5), ent_word_f(1e9f), 0, 0, 0, 0, 0, P7, -1);
    g_entities[nest].p3 = ent_word_f(8.0f);
  }
  for (int32_t d = 0; d < 4; ++d) spawn_dragon(600.0f + 700.0f * static_cast<float>(d), 300.0f);
  g_crowd_focus_x = 1600;
  g_crowd_excitement = 0.5f;
  party_spawn_crowd(32);
  for (int32_t w = 0; w < WAVES; ++w) {
    ent_spawn(ENT_FLYER_WAVE, 100.0f + 400.0f * static_cast<float>(w), -200.0f - 50.0f * static_cast<float>(w), 1.0f,
              ent_word_i(0), ent_word_i(FLYERS / WAVES), ent_word_f(1.0f), ent_word_f(3.0f), ent_word_f(-2.0f),
              ent_word_f(107.0f), 0, P7, -1);
  }
  // A flyer's shadow would take a slot of its own: they make way, so that the pool holds all
  // 1000 flyers beside the bodies and their effects.
  for (int32_t k = 0; k < 2 * FLYERS / WAVES; ++k) {
    step();
    for (Entity& e : g_entities) {
      const Entity* parent = e.type == ENT_SHADOW ? ent_at(ent_int(e.p0)) : nullptr;
      if (parent && parent->type == ENT_FLYER) ent_remove(e);
    }
  }
}

// Steps timed one by one (the scene's rebuilds stay out); the mean in seconds.
template <class Build>
double timed_steps(benchmark::State& state, Build rebuild) {
  double total = 0.0;
  int64_t since = 0;
  for (auto _ : state) {
    if (++since == REBUILD_EVERY) {
      state.PauseTiming();
      rebuild();
      since = 0;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    step();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::ClobberMemory();
  }
  return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
}

void BM_CreaturesStep(benchmark::State& state) {
  const double empty = empty_step_seconds();
  build_creatures();
  const int32_t flyers = count_flyers();
  const double mean = timed_steps(state, build_creatures);
  state.counters["flyers"] = static_cast<double>(flyers);
  state.counters["empty_step_us"] = empty * 1e6;
  state.counters["x_empty"] = mean / empty;
}
BENCHMARK(BM_CreaturesStep)->Unit(benchmark::kMicrosecond);

// A full pool of entities with no behaviour of their own, each colliding at radius 32, spread
// over the level: the cost of the passes and the collision sweep alone.
void BM_InertPoolStep(benchmark::State& state) {
  const double empty = empty_step_seconds();
  clear_world();
  for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
    const float x = static_cast<float>((i * 37) % 3200);
    const float y = static_cast<float>(-1000 + (i * 53) % 1600);
    const int32_t s = ent_spawn(ENT_PATH, x, y, 1.0f, 0, 0, 0, 0, 0, 0, 0, P7, -1);
    if (s < 0) break;
    g_entities[s].radius = 32;
  }
  const double mean = timed_steps(state, [] {});
  state.counters["empty_step_us"] = empty * 1e6;
  state.counters["x_empty"] = mean / empty;
}
BENCHMARK(BM_InertPoolStep)->Unit(benchmark::kMicrosecond);

}  // namespace
