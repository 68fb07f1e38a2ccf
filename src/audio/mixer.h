// The software mixer: numbered sample slots played on numbered channels with volume, pan,
// frequency, pause and position, plus one ring-buffered stream. mixer_render is a pure function
// of the channel records; the audio device's callback only calls it.
//
// Design note: channels point straight at their sample. Replacing or freeing a slot stops every
// channel that points at the old sample inside the same locked section, so the renderer never
// sees a freed sample; the caller frees it after the lock is released.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

constexpr int32_t MIXER_MAX_CHANNELS = 42;
constexpr int32_t MIXER_SAMPLE_SLOTS = 128;  // sample numbers 0-127
constexpr int32_t MIXER_OUTPUT_RATE = 44100;

// One decoded sound: 16-bit frames, interleaved when stereo.
struct MixerSample {
  int16_t* data;    // frames x channels values, owned
  int32_t frames;   // > 0
  int32_t channels; // 1 or 2
  int32_t rate;     // the file's own rate, Hz
  int32_t id;       // the slot it was loaded for, -1 when not in a slot yet
  uint8_t looping;
  uint8_t pad[3];
};

// A single-producer, single-consumer ring of stereo frames: the stream's feeder writes,
// the renderer reads. Indices count frames from the start and never wrap.
struct MixerRing {
  int16_t* data;  // capacity x 2 values
  int32_t capacity;
  int32_t rate;   // source rate of the frames
  std::atomic<uint64_t> write_count;
  std::atomic<uint64_t> read_count;
  std::atomic<uint8_t> ended;  // the producer will write no more; the channel stops once drained
};

struct MixerChannel {
  const MixerSample* sample;  // null while idle or while the ring plays
  MixerRing* ring;            // the stream, or null
  uint64_t position;          // 32.32 fixed-point source frame
  int32_t frequency;          // source frames per second of output
  int32_t volume;             // 0-255
  int32_t pan;                // 0 left, 128 centre, 255 right
  uint8_t active;
  uint8_t paused;
  uint8_t pad[2];
};

struct Mixer {
  std::mutex lock;  // guards channels and slots; held by the renderer for one buffer
  int32_t output_rate;
  int32_t channel_count;
  MixerChannel channels[MIXER_MAX_CHANNELS];
  MixerSample* slots[MIXER_SAMPLE_SLOTS];
};

// Gains of the constant-power pan law for pan 0-255.
void mixer_pan_gains(int32_t pan, float* left, float* right);

void mixer_init(Mixer* mixer, int32_t output_rate, int32_t channel_count);
// Renders frames stereo 16-bit frames into out, advancing every channel. Takes the lock.
void mixer_render(Mixer* mixer, int16_t* out, int32_t frames);
// The same without taking the lock (the caller holds it).
void mixer_render_locked(Mixer* mixer, int16_t* out, int32_t frames);

// Allocates a sample of frames x channels values, zeroed; null when the sizes are bad.
MixerSample* mixer_sample_create(int32_t frames, int32_t channels, int32_t rate, bool looping);
void mixer_sample_destroy(MixerSample* sample);

// Puts sample into slot (null empties it); stops the channels that played the old one and
// returns it for the caller to destroy outside the lock. An index outside the slots returns
// sample itself, untouched, so the caller frees it.
MixerSample* mixer_slot_replace(Mixer* mixer, int32_t slot, MixerSample* sample);
const MixerSample* mixer_slot_get(Mixer* mixer, int32_t slot);

// Channel operations; a channel outside 0..channel_count-1 does nothing.
// Starts the slot's sample on the channel with its defaults; a null slot changes nothing.
bool mixer_play(Mixer* mixer, int32_t channel, int32_t slot);
// Puts the ring on the channel (replacing what played there) at the ring's rate.
void mixer_play_ring(Mixer* mixer, int32_t channel, MixerRing* ring);
// Stops every channel that plays the ring.
void mixer_stop_ring(Mixer* mixer, MixerRing* ring);
void mixer_stop(Mixer* mixer, int32_t channel);
void mixer_set_volume(Mixer* mixer, int32_t channel, int32_t volume);
void mixer_set_pan(Mixer* mixer, int32_t channel, int32_t pan);
void mixer_set_frequency(Mixer* mixer, int32_t channel, int32_t hz);
void mixer_set_paused(Mixer* mixer, int32_t channel, bool paused);
void mixer_set_position(Mixer* mixer, int32_t channel, int32_t frame);
bool mixer_is_playing(Mixer* mixer, int32_t channel);
int32_t mixer_get_frequency(Mixer* mixer, int32_t channel);
int32_t mixer_get_volume(Mixer* mixer, int32_t channel);
int32_t mixer_get_pan(Mixer* mixer, int32_t channel);
// The slot number of the sample on the channel, -1 when idle or streaming.
int32_t mixer_channel_sample(Mixer* mixer, int32_t channel);
