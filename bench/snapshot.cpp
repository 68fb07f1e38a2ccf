// The world snapshot over a dojo-like scene (8 humanoids steered by opponents, about 400 live
// entities, after 200 steps) and over a full pool: full write, compact write alone and with the
// state hash, restore with its checks, and zlib at level 9 of the full form. Lengths are
// reported as counters.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "app/app.h"
#include "sim/ai.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/snapshot.h"
#include "world/world.h"

namespace {

void build_dojo_scene() {
  world_reset();
  g_game_state = STATE_PLAYING;
  g_body_spawn = ent_spawn;
  g_body_set_frame = ent_set_frame;
  for (PlayerInput& in : g_player_inputs) in.raw_mouse = RAW_MOUSE_NONE;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t slot = fighter_spawn(BODY_HUMANOID, 400 + 300 * i, 670, 8 + i, 1.0f);
    if (slot == FIGHTER_NO_SLOT) continue;
    g_fighters[slot].team = i;
    AiController& ai = g_ai_controllers[8 + i];
    util_curve_snap(&ai.aim_curve_x, 400.0f + 300.0f * static_cast<float>(i));
    util_curve_snap(&ai.aim_curve_y, 300.0f);
    ai.left_button = 1;
  }
  while (ent_spawn(ENT_PARTICLE_SPRITE, 100.0f, 100.0f, 1.5f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1) >= 0) {
    int32_t live = 0;
    for (const Entity& e : g_entities) live += e.type != ENT_NONE ? 1 : 0;
    if (live >= 400) break;
  }
  for (int32_t s = 0; s < 200; ++s) app_step();
}

void build_full_pool() {
  world_reset();
  g_game_state = STATE_PLAYING;
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    ent_spawn(ENT_PARTICLE_SPRITE, static_cast<float>(s), 50.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f),
              s < ENT_FIXED_SLOTS ? s : -1);
  }
}

void build(int64_t scene) { scene == 0 ? build_dojo_scene() : build_full_pool(); }

void BM_SnapshotFull(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  int32_t length = 0;
  for (auto _ : state) {
    world_serialize(buf.data(), &length, false, false);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["full_bytes"] = length;
}

void BM_SnapshotCompact(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  int32_t length = 0;
  for (auto _ : state) {
    world_serialize(buf.data(), &length, false, true);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["compact_bytes"] = length;
}

void BM_SnapshotCompactHash(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  uint32_t hash = 0;
  for (auto _ : state) {
    hash = world_state_hash(buf.data());
    benchmark::DoNotOptimize(hash);
  }
  int32_t length = 0;
  world_serialize(buf.data(), &length, false, true);
  state.counters["compact_bytes"] = length;
}

// The two parts of the checksum apart, for comparison with the one pass above: the compact
// write followed by util_hash over the written block (how the checksum was first taken), and
// util_hash alone over that block, the floor the one pass can reach.
void BM_SnapshotWriteThenHash(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  uint32_t hash = 0;
  for (auto _ : state) {
    int32_t length = 0;
    world_serialize(buf.data(), &length, false, true);
    hash = util_hash(buf.data(), static_cast<uint32_t>(length), 0);
    benchmark::DoNotOptimize(hash);
  }
  if (hash != world_state_hash(buf.data())) state.SkipWithError("the two ways gave different hashes");
}

void BM_SnapshotHashOnly(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  int32_t length = 0;
  world_serialize(buf.data(), &length, false, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(util_hash(buf.data(), static_cast<uint32_t>(length), 0));
  }
}

void BM_SnapshotRestore(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  int32_t length = 0;
  world_serialize(buf.data(), &length, false, false);
  bool ok = true;
  for (auto _ : state) {
    int32_t n = length;
    ok = world_serialize(buf.data(), &n, true, false) && ok;
  }
  if (!ok) state.SkipWithError("the block was refused");
}

void BM_SnapshotCompress(benchmark::State& state) {
  build(state.range(0));
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  int32_t length = 0;
  world_serialize(buf.data(), &length, false, false);
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(length)));
  uLongf packed_length = 0;
  for (auto _ : state) {
    packed_length = packed.size();
    compress2(packed.data(), &packed_length, buf.data(), static_cast<uLong>(length), 9);
  }
  state.counters["full_bytes"] = length;
  state.counters["compressed_bytes"] = static_cast<double>(packed_length);
}

}  // namespace

// Argument 0: the dojo-like scene; 1: a full pool of 2000 live entities.
BENCHMARK(BM_SnapshotFull)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotCompact)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotCompactHash)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotWriteThenHash)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotHashOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotRestore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
