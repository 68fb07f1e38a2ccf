// Sound samples on the fixed channel plan, and the music layers.
#pragma once
#include <cstdint>

bool snd_init(int32_t rate, int32_t channels);
void snd_shutdown();
void snd_load_sample(int32_t sample, const char* path, bool looping);
void snd_play_sample(int32_t channel, int32_t sample);
bool snd_channel_has_frequency(int32_t channel);
void snd_set_frequency(int32_t channel, int32_t hz);
void snd_update_mixer();
void snd_reset_music_layers();
void snd_stop_music();
void snd_start_music();
