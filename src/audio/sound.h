// Sound samples on the fixed 42-channel plan: the numbered sample slots and their files, every
// channel operation the game uses, the one file stream, positional sound and the fighters' voice
// and wind loops. The music layers and the per-step mixer are in audio/music.h; the channel plan,
// the sample numbers and the positional rule belong to the simulation (world/sound.h).
#pragma once
#include <cstdint>

#include "audio/decode.h"
#include "audio/music.h"
#include "audio/stream.h"
#include "sim/voice.h"
#include "world/sound.h"

static_assert(VOICE_NO_BASE == SND_CHANNELS, "the no-voice base lies past every channel");
static_assert(VOICE_LAST_BASE == SND_LAST_VOICE_BASE, "the voice plan and the channel plan agree");

using SndStream = MixerStream;

// ---- the library: start, stop, rendering
// Starts the mixer with channels channels (at most 42) at rate Hz and opens the audio device
// (the dummy driver when no device opens). False only when no device at all could be opened;
// the channels still work and play out.
bool snd_init(int32_t rate, int32_t channels);
void snd_shutdown();
Mixer* snd_mixer();
// Renders frames stereo 16-bit frames of the current mix (tests and the device callback).
void snd_render(int16_t* out, int32_t frames);
// Where sample and stream files are read from; null restores the file layer's callbacks.
void snd_set_file_callbacks(const SndFileCallbacks* files);

// The five file callbacks over the file layer (file_open (name, "rb"), file_close, file_read
// (buffer, 1, size, handle), file_seek, file_tell).
intptr_t snd_file_open(const char* name);
void snd_file_close(intptr_t handle);
int32_t snd_file_read(void* buffer, int32_t size, intptr_t handle);
int32_t snd_file_seek(intptr_t handle, int32_t position, int32_t origin);
int32_t snd_file_tell(intptr_t handle);

// ---- samples (any thread: decoding runs outside every lock)
// Decodes the file into the sample number, replacing (and stopping) what was there; a missing
// or bad file leaves the number empty. False when nothing was loaded.
bool snd_load_sample(SampleId sample, const char* path, bool looping);
void snd_free_sample(SampleId sample);
bool snd_sample_loaded(SampleId sample);
// Frames of a loaded sample, 0 when empty.
int32_t snd_sample_frames(SampleId sample);
// Puts a sample made in memory into a number (tests, generated sounds); takes ownership.
void snd_put_sample(SampleId sample, MixerSample* data);

// ---- channels (main thread)
// Starts the sample on exactly that channel with volume 255, pan 128, its own rate, position 0;
// an empty or invalid sample number changes nothing.
void snd_play_sample(int32_t channel, SampleId sample);
void snd_stop_sound(int32_t channel);
void snd_set_volume(int32_t channel, int32_t volume);
void snd_set_pan(int32_t channel, int32_t pan);
void snd_set_frequency(int32_t channel, int32_t hz);
void snd_set_paused(int32_t channel, bool paused);
void snd_set_position(int32_t channel, int32_t frame);
bool snd_is_playing(int32_t channel);
// The set frequency while a sound is on the channel (paused too), 0 when idle.
int32_t snd_get_frequency(int32_t channel);
bool snd_channel_has_frequency(int32_t channel);
int32_t snd_get_volume(int32_t channel);
int32_t snd_get_pan(int32_t channel);
SampleId snd_channel_sample(int32_t channel);

// ---- the stream
// The movie soundtrack while one is open (null none): the movie files open and close it, the
// movie maker's mix plays it on the crowd channel.
extern SndStream* g_soundtrack_stream;
SndStream* snd_stream_open(const char* name, bool looping);
void snd_stream_play(int32_t channel, SndStream* stream);
void snd_stream_stop(SndStream* stream);
void snd_stream_close(SndStream* stream);

// ---- the sample table and sound files
constexpr int32_t SND_TABLE_ENTRIES = 71;
// Loads the fixed table (loading thread), adding 1/295 to g_load_progress per entry.
void snd_load_samples();
// The path with its last extension replaced by ".wav", ".mp3" or ".ogg", the first that exists;
// null when none does, the name has no extension or is 260 characters or longer. The result
// lives in a buffer of the calling thread until its next call.
const char* snd_find_sound_file(const char* path);
// The voice loop of a character (0-15) with the roster's voice index; a voice outside 0-15
// counts as the character's own number. custom_skin: the user character's custom-skin flag.
SampleId snd_voice_sample(int32_t character, int32_t voice, bool custom_skin);
// The same with the voice index and skin flag of g_character_roster.
SampleId snd_roster_voice_sample(int32_t character);

// ---- positional sound (the rule is snd_positional_rule)
// Sets the channel's volume and pan from the position, with the interpolated camera zoom.
void snd_set_positional(int32_t channel, int32_t volume, float x, float y);

// ---- the fighters' loops
// The levels come from the simulation (sim/voice.h); these apply them to the channels.
// Applies a rule's output to the fighter's channels base and base + 1 at its sound position.
void snd_apply_fighter_loop(int32_t base, const VoiceLoopOutput* out, float x, float y);
// Gives each humanoid slot (in slot order) a voice channel base 0, 3, ..., 21 and starts its
// voice (voice_sample[slot]) and wind loops silent; later humanoids and the rest get -1.
// Returns how many fighters got loops.
int32_t snd_assign_fighter_loops(const uint8_t humanoid[16], const SampleId voice_sample[16], int32_t base_out[16]);
// A fighter without loops (a ninth humanoid) gets this voice_channel: its channels, the two
// above and its spare, are outside the plan, so its sounds do nothing.
constexpr int32_t SND_NO_VOICE_BASE = VOICE_NO_BASE;
// The loops of the humanoid slots in the mask (bit = slot) with their roster voices: the
// drain of SIM_EVENT_FIGHTER_LOOPS_START, after the step gave them their voice_channel.
void snd_start_fighter_loops(uint32_t humanoid_mask);
// Every live entry of g_voice_loop_levels on its channels: the drain of
// SIM_EVENT_FIGHTER_LOOPS_UPDATE. g_paused and g_world_frozen count as clear.
void snd_update_fighter_loops();
void snd_stop_fighter_channels();
