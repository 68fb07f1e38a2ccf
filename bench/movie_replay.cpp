// The movie maker's eight-seat recording: its headless playback through the program's fixed
// step (steps per second; the goal is 500 times real time, 25,000 steps a second), and the
// encoding and loading of its file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "modes/programs/movie_seats.h"

namespace {

// Records the full movie once and saves it; every benchmark then starts from that block.
bool recorded() {
  static const bool done = [] {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/velmora-bench-movie";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!movie_seats_set_up(dir)) return false;
    movie_start_recording();
    for (int32_t s = 0; s < MOVIE_SEATS_STEPS; ++s) {
      movie_seats_feed(s);
      app_step();
    }
    return movie_save();
  }();
  return done;
}

void BM_MoviePlayback(benchmark::State& state) {
  if (!recorded()) {
    state.SkipWithError("the recording failed");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    movie_start_playback();
    for (int32_t s = 0; s < MOVIE_SEATS_STEPS; ++s) app_step();
    steps += MOVIE_SEATS_STEPS;
  }
  state.SetItemsProcessed(steps);
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoviePlayback)->Unit(benchmark::kMillisecond);

void BM_MovieEncode(benchmark::State& state) {
  if (!recorded()) {
    state.SkipWithError("the recording failed");
    return;
  }
  static uint8_t out[MOVIE_ENCODE_BYTES];
  for (auto _ : state) {
    benchmark::DoNotOptimize(movie_compress(reinterpret_cast<const uint8_t*>(&g_movie), out, MOVIE_BYTES));
  }
  state.SetBytesProcessed(state.iterations() * MOVIE_BYTES);
}
BENCHMARK(BM_MovieEncode)->Unit(benchmark::kMillisecond);

void BM_MovieLoad(benchmark::State& state) {
  if (!recorded()) {
    state.SkipWithError("the recording failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(movie_load(nullptr));
  state.SetBytesProcessed(state.iterations() * MOVIE_BYTES);
}
BENCHMARK(BM_MovieLoad)->Unit(benchmark::kMillisecond);

}  // namespace
