// Sound. Not built yet: the seams the mixer fills; nothing plays.
#include "audio/sound.h"

bool snd_init(int32_t, int32_t) { return true; }
void snd_shutdown() {}
void snd_load_sample(int32_t, const char*, bool) {}
void snd_play_sample(int32_t, int32_t) {}
bool snd_channel_has_frequency(int32_t) { return false; }
void snd_set_frequency(int32_t, int32_t) {}
void snd_update_mixer() {}
void snd_reset_music_layers() {}
void snd_stop_music() {}
void snd_start_music() {}
