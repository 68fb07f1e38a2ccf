// The cost of one network turn with 8 seats in a dojo-like scene (8 humanoids, about 400 live
// entities): the whole turn as the client runs it, and its parts: the state checksum, the N = 2
// fixed steps, and the save of the confirmed state for prediction.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/app.h"
#include "net/dojo.h"
#include "net/net.h"
#include "net/protocol.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/world.h"

namespace {

void build_scene() {
  world_reset();
  dojo_reset_players();
  g_game_state = STATE_PLAYING;
  g_net_game = 1;
  g_session_running = 1;
  g_local_seat = 255;  // sends nothing
  for (int32_t i = 0; i < 8; ++i) {
    g_session_players[i].seat = i;
    fighter_spawn(BODY_HUMANOID, 400 + 300 * i, 670, i, 1.0f);
  }
  while (ent_spawn(ENT_PARTICLE_SPRITE, 100.0f, 100.0f, 1.5f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1) >= 0) {
    int32_t live = 0;
    for (const Entity& e : g_entities) live += e.type != ENT_NONE ? 1 : 0;
    if (live >= 400) break;
  }
}

std::vector<uint8_t> eight_seat_turn(int32_t number) {
  TurnInput in[8];
  for (int32_t i = 0; i < 8; ++i) {
    net_init_turn_input(&in[i]);
    in[i].x = 400.0f + 300.0f * static_cast<float>(i);
    in[i].y = 400.0f;
    in[i].left = static_cast<uint8_t>((number / 20 + i) % 2);
  }
  return net_build_turn(number, 0, in, 8);
}

void BM_NetTurnWhole(benchmark::State& state) {
  build_scene();
  int32_t n = 0;
  for (auto _ : state) {
    bool ran = false;
    net_dispatch(eight_seat_turn(++n), &ran);
    net_save_snapshot();
    benchmark::DoNotOptimize(ran);
  }
}
BENCHMARK(BM_NetTurnWhole)->Unit(benchmark::kMicrosecond);

void BM_NetTurnChecksum(benchmark::State& state) {
  build_scene();
  for (auto _ : state) {
    net_update_checksum();
    benchmark::DoNotOptimize(g_state_checksum);
  }
}
BENCHMARK(BM_NetTurnChecksum)->Unit(benchmark::kMicrosecond);

void BM_NetTurnSteps(benchmark::State& state) {
  build_scene();
  for (auto _ : state) {
    for (g_turn_step = 0; g_turn_step < 2; ++g_turn_step) app_step();
    g_turn_step = 0;
  }
}
BENCHMARK(BM_NetTurnSteps)->Unit(benchmark::kMicrosecond);

void BM_NetTurnPredictionSave(benchmark::State& state) {
  build_scene();
  for (auto _ : state) net_save_snapshot();
}
BENCHMARK(BM_NetTurnPredictionSave)->Unit(benchmark::kMicrosecond);

}  // namespace
