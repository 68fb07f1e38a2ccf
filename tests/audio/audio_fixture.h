// Shared set-up for the sound tests: a clean mixer, and samples made in memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/sound.h"
#include "support/sim_reset.h"

// Every channel idle, every sample number empty, the file layer's callbacks. The simulation goes
// back to its start too, module by module: the sound layer reads its camera, fighters and
// options, so a value left by an earlier test would move what a test hears.
inline void audio_reset() {
  sim_reset_all_state();
  for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
  mixer_init(snd_mixer(), MIXER_OUTPUT_RATE, SND_CHANNELS);
  snd_set_file_callbacks(nullptr);
}

// A mono sample whose frame k is value(k).
template <typename F>
MixerSample* make_mono(int32_t frames, int32_t rate, bool looping, F value) {
  MixerSample* s = mixer_sample_create(frames, 1, rate, looping);
  for (int32_t k = 0; k < frames; ++k) s->data[k] = static_cast<int16_t>(value(k));
  return s;
}

// A ramp whose frames are all different: frame k is k mod 30000 - 15000.
inline int16_t ramp(int32_t k) { return static_cast<int16_t>(k % 30000 - 15000); }

inline void put_ramp(SampleId id, int32_t frames, int32_t rate, bool looping) {
  snd_put_sample(id, make_mono(frames, rate, looping, ramp));
}

// Renders frames stereo frames and returns them interleaved.
inline std::vector<int16_t> render(int32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  snd_render(out.data(), frames);
  return out;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { audio_reset(); }
  void TearDown() override { audio_reset(); }
};
