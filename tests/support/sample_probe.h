// Sounds as the tests see them: every sample number filled with a short silent sample, so that
// snd_channel_sample tells which sample a channel last started.
#pragma once
#include "audio/mixer.h"
#include "audio/sound.h"

inline void probe_samples_load() {
  mixer_init(snd_mixer(), MIXER_OUTPUT_RATE, SND_CHANNELS);
  for (SampleId s = 1; s < MIXER_SAMPLE_SLOTS; ++s) snd_put_sample(s, mixer_sample_create(64, 1, 44100, false));
}

inline void probe_samples_clear() {
  for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
  mixer_init(snd_mixer(), MIXER_OUTPUT_RATE, SND_CHANNELS);
}
