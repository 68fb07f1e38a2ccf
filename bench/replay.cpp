// A replay's speed: a round of stage 7 of the ninja game (the player and seven ninjas) run on
// the simulation alone through world_step_headless, with no drawing and no sound, as a movie
// replay or a host would run it. The scripted game of the tests is played up to the start of
// stage 7 once and kept as a full snapshot; each iteration restores it and plays the round:
// FIGHT_STEPS steps of the ninjas fighting the player (who is kept alive, the system mouse
// circling with no button), then every ninja downed and the stage-clear sequence run until the
// next stage is due. Reported as steps per second and as a multiple of real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "../tests/modes/ninja_script.h"
#include "world/snapshot.h"
#include "world/step.h"

namespace {

constexpr int32_t FIGHT_STEPS = 1000;    // 20 s of play at the fixed rate
constexpr int32_t STEPS_PER_SECOND = 50;  // the fixed step rate at game speed 1
constexpr int32_t MAX_ROUND_STEPS = 5000;

bool stage_running() { return g_game_state == STATE_PLAYING && !g_mode_init_pending; }

// The world at the first step of stage 7, as a full snapshot; empty when the script never
// reached it.
const std::vector<uint8_t>& stage_7_start() {
  static std::vector<uint8_t> block;
  if (!block.empty()) return block;
  std::vector<uint8_t> buf(SNAPSHOT_BYTES);
  bool kept = false;
  ninja_script_play(3000, [&] {
    world_step_headless();
    if (!kept && g_stage_number == 7 && stage_running()) {
      int32_t length = 0;
      world_serialize(buf.data(), &length, false, false);
      buf.resize(static_cast<size_t>(length));
      kept = true;
    }
  });
  if (kept) block = buf;
  return block;
}

void step_with_script(int32_t i) {
  ninja_script_mouse(i, &g_mouse_dx, &g_mouse_dy);
  g_mouse_left = 0;
  world_step_headless();
  if (g_fighters[0].body_type != BODY_NONE) g_fighters[0].health = 1.0f;
}

// One round from the restored start; returns the steps played.
int32_t play_round() {
  int32_t steps = 0;
  for (; steps < FIGHT_STEPS && stage_running(); ++steps) step_with_script(steps);
  ninja_down_all();
  while (stage_running() && steps < MAX_ROUND_STEPS) step_with_script(steps++);
  return steps;
}

void BM_ReplayNinjaStage7Round(benchmark::State& state) {
  const std::vector<uint8_t>& start = stage_7_start();
  if (start.empty()) {
    state.SkipWithError("the scripted game did not reach stage 7");
    return;
  }
  std::vector<uint8_t> block(start);
  static uint8_t scratch[SNAPSHOT_BYTES];
  int64_t steps = 0;
  double seconds = 0.0;
  int32_t round_steps = 0;
  uint32_t first_hash = 0;
  bool same = true;
  for (auto _ : state) {
    int32_t length = static_cast<int32_t>(block.size());
    if (!world_serialize(block.data(), &length, true, false)) {
      state.SkipWithError("the stage-7 snapshot was refused");
      return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    round_steps = play_round();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    steps += round_steps;
    state.PauseTiming();
    const uint32_t hash = world_state_hash(scratch);
    if (first_hash == 0) first_hash = hash;
    same = same && hash == first_hash;  // every round replays the same bits
    state.ResumeTiming();
  }
  if (!same) state.SkipWithError("rounds from the same start ended differently");
  // The rates are of the rounds' own steps (the restore and the checks left out).
  const double rate = seconds > 0.0 ? static_cast<double>(steps) / seconds : 0.0;
  state.counters["round_steps"] = round_steps;
  state.counters["steps_per_s"] = rate;
  state.counters["x_real_time"] = rate / STEPS_PER_SECOND;
  state.counters["us_per_step"] = rate > 0.0 ? 1e6 / rate : 0.0;
}
// A round takes about half a second: a few of them even out a busy machine.
BENCHMARK(BM_ReplayNinjaStage7Round)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
