// The mixer's cost: nanoseconds per playing channel per second of output, for 1, 8 and 42
// channels, with a 44,100-Hz source at its own rate and a 22,050-Hz source at 44,100 Hz and
// 176,400 Hz (resampled); and one 512-frame device callback with all 42 channels playing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "audio/mixer.h"

namespace {

struct Bench {
  std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>();
  std::vector<int16_t> out;

  Bench(int32_t channels, int32_t source_rate, int32_t frequency, int32_t frames) : out(2 * frames) {
    mixer_init(mixer.get(), MIXER_OUTPUT_RATE, MIXER_MAX_CHANNELS);
    MixerSample* s = mixer_sample_create(source_rate, 1, source_rate, true);
    for (int32_t k = 0; k < s->frames; ++k) s->data[k] = static_cast<int16_t>((k * 37) % 20000 - 10000);
    mixer_slot_replace(mixer.get(), 1, s);
    for (int32_t c = 0; c < channels; ++c) {
      mixer_play(mixer.get(), c, 1);
      mixer_set_volume(mixer.get(), c, 40);
      mixer_set_pan(mixer.get(), c, (c * 41) % 256);
      mixer_set_frequency(mixer.get(), c, frequency);
    }
  }
  ~Bench() { mixer_sample_destroy(mixer_slot_replace(mixer.get(), 1, nullptr)); }
};

// Args: channels, source rate, frequency.
void BM_MixerSecond(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  Bench b(channels, static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(2)), MIXER_OUTPUT_RATE);
  for (auto _ : state) {
    mixer_render(b.mixer.get(), b.out.data(), MIXER_OUTPUT_RATE);
    benchmark::DoNotOptimize(b.out.data());
  }
  // Inverted rate: seconds per (channel x second of output), scaled to nanoseconds.
  state.counters["ns_per_channel_second"] = benchmark::Counter(
      static_cast<double>(channels) * static_cast<double>(state.iterations()) / 1e9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerSecond)
    ->ArgNames({"channels", "source_hz", "freq"})
    ->ArgsProduct({{1, 8, 42}, {44100}, {44100}})
    ->ArgsProduct({{1, 8, 42}, {22050}, {44100, 176400}})
    ->Unit(benchmark::kMicrosecond);

void BM_MixerCallback512(benchmark::State& state) {
  Bench b(MIXER_MAX_CHANNELS, 22050, 44100, 512);
  for (auto _ : state) {
    mixer_render(b.mixer.get(), b.out.data(), 512);
    benchmark::DoNotOptimize(b.out.data());
  }
}
BENCHMARK(BM_MixerCallback512)->Unit(benchmark::kMicrosecond);

}  // namespace
