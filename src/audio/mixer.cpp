// The software mixer. Everything here is arithmetic over the channel records; nothing waits on
// files or decoding, so the audio callback can hold the lock for one buffer.
#include "audio/mixer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "util/util.h"
#include "util/util_math.h"

namespace {

// Rendering walks the active channels in passes of at most this many frames, adding each one to a
// float buffer that is then clamped and written out as 16-bit. Positions live in the channel
// records, so consecutive passes join without a gap: a request for 1200 frames runs as 512, 512
// and 176. Control calls from other threads change the same records under the mixer's lock.
constexpr int32_t RENDER_CHUNK = 512;          // frames mixed per pass over the channels
// One over 2^32: turns the low 32 bits of a position into a fraction of a frame, so 0x80000000
// becomes 0.5.
constexpr float FRACTION_SCALE = 1.0f / 4294967296.0f;

// Reads channel_count before the lock is taken, which relies on only mixer_init writing it; set
// the mixer up before other threads use it.
bool valid_channel(const Mixer* mixer, int32_t channel) {
  return channel >= 0 && channel < mixer->channel_count;
}

// Resetting the whole record also nulls the sample and ring pointers, so a stopped channel holds
// no reference to memory its owner may free next.
void channel_clear(MixerChannel* ch) { *ch = MixerChannel{}; }

// A fresh start with the defaults: full volume, centred, at the source's rate, from frame 0.
void channel_start(MixerChannel* ch, const MixerSample* sample, MixerRing* ring, int32_t rate) {
  *ch = MixerChannel{};
  ch->sample = sample;
  ch->ring = ring;
  ch->frequency = rate;
  ch->volume = 255;
  ch->pan = 128;
  ch->active = 1;
}

// Runs f on the channel under the lock when something plays there; idle channels ignore calls.
template <typename F>
void with_active(Mixer* mixer, int32_t channel, F f) {
  if (!valid_channel(mixer, channel)) return;
  std::lock_guard<std::mutex> guard(mixer->lock);
  MixerChannel* ch = &mixer->channels[channel];
  if (ch->active) f(ch);
}

// f of the channel while something plays there, else idle.
template <typename F>
int32_t read_active(Mixer* mixer, int32_t channel, int32_t idle, F f) {
  if (!valid_channel(mixer, channel)) return idle;
  std::lock_guard<std::mutex> guard(mixer->lock);
  const MixerChannel* ch = &mixer->channels[channel];
  return ch->active ? f(ch) : idle;
}

// 32.32 step for a frequency at the output rate.
uint64_t position_step(int32_t frequency, int32_t output_rate) {
  // A step of 0 means the position would never move; the renderer skips channels with no frequency
  // before it gets here.
  if (frequency <= 0 || output_rate <= 0) return 0;
  // The frequency is widened before the shift so the upper half holds whole frames. 22050 Hz at an
  // output of 44100 gives 2^31, which is half a source frame per output frame.
  return (static_cast<uint64_t>(frequency) << 32) / static_cast<uint64_t>(output_rate);
}

// Adds one sample to acc by linear interpolation between neighbouring frames. It needs the
// whole-frame part of the position to be below the sample's length on entry; channel_start,
// mixer_set_position and the wrap below all keep that true, so d[i] needs no check.
void mix_sample(MixerChannel* ch, float* acc, int32_t frames, float gl, float gr, uint64_t step) {
  const MixerSample* s = ch->sample;
  const uint64_t length = static_cast<uint64_t>(s->frames);
  const int16_t* d = s->data;
  uint64_t pos = ch->position;
  for (int32_t k = 0; k < frames; ++k) {
    const uint64_t i = pos >> 32;
    // The last frame of a loop blends towards frame 0, which avoids a click at the seam. A
    // one-shot sample blends its last frame with itself rather than reading past the data.
    const uint64_t j = i + 1 < length ? i + 1 : (s->looping ? 0 : i);
    const float frac = static_cast<float>(pos & 0xffffffffu) * FRACTION_SCALE;
    float l, r;
    if (s->channels == 2) {
      const float l0 = d[2 * i], r0 = d[2 * i + 1];
      l = l0 + (d[2 * j] - l0) * frac;
      r = r0 + (d[2 * j + 1] - r0) * frac;
    } else {
      const float v0 = d[i];
      l = r = v0 + (d[j] - v0) * frac;
    }
    acc[2 * k] += l * gl;
    acc[2 * k + 1] += r * gr;
    pos += step;
    // Checked after each step so the next read is in range. A looping sample of 100 frames at
    // position 250.25 continues at 50.25, keeping its fraction.
    if ((pos >> 32) >= length) {
      if (!s->looping) {
        // The early return skips the store of pos at the end, which would otherwise leave a stale
        // position in the cleared channel.
        channel_clear(ch);
        return;
      }
      // A step may be longer than the whole sample: wrap by the remainder.
      pos = (((pos >> 32) % length) << 32) | (pos & 0xffffffffu);
    }
  }
  ch->position = pos;
}

// Mixes from the stream's ring. Unlike a sample's, the position here is relative to read_count, so
// it is rebased at the end when the used frames are handed back to the producer.
void mix_ring(MixerChannel* ch, float* acc, int32_t frames, float gl, float gr, uint64_t step) {
  MixerRing* ring = ch->ring;
  // Relaxed is enough because the renderer is the only writer of read_count. The acquire load of
  // write_count pairs with a release by the producer, making the frames behind the count visible
  // before they are read.
  const uint64_t read = ring->read_count.load(std::memory_order_relaxed);
  const uint64_t available = ring->write_count.load(std::memory_order_acquire) - read;
  const uint64_t cap = static_cast<uint64_t>(ring->capacity);
  uint64_t pos = ch->position;
  for (int32_t k = 0; k < frames; ++k) {
    const uint64_t i = pos >> 32;
    // Running out of frames has two meanings: with ended set the stream is over and the channel is
    // freed, otherwise the channel stays active and resumes once more frames arrive.
    if (i >= available) {
      if (ring->ended.load(std::memory_order_acquire)) {
        channel_clear(ch);
        return;
      }
      break;  // underrun: the rest of the buffer is silent
    }
    // The next frame may not be written yet, so the newest one is held instead of blending with
    // old ring contents.
    const uint64_t j = i + 1 < available ? i + 1 : i;
    // The counts never wrap, so the remainder by the capacity finds the slot, and the factor 2
    // skips whole stereo frames.
    const int16_t* a = ring->data + 2 * ((read + i) % cap);
    const int16_t* b = ring->data + 2 * ((read + j) % cap);
    const float frac = static_cast<float>(pos & 0xffffffffu) * FRACTION_SCALE;
    acc[2 * k] += (a[0] + (b[0] - a[0]) * frac) * gl;
    acc[2 * k + 1] += (a[1] + (b[1] - a[1]) * frac) * gr;
    pos += step;
  }
  // Only frames wholly passed are released; the one the position still lies in stays in the ring
  // for the next interpolation.
  uint64_t consumed = pos >> 32;
  // A large step can jump beyond what was available. With 3 frames ready and a step of 2.5, the
  // position reaches 5.0: 3 frames are consumed and 2.0 remains, so the next pass skips two frames
  // and the pitch holds.
  if (consumed > available) consumed = available;
  ch->position = pos - (consumed << 32);
  // The release order keeps the reads above ahead of the new count, so the producer cannot
  // overwrite a frame still being mixed.
  ring->read_count.store(read + consumed, std::memory_order_release);
}

}  // namespace

void mixer_pan_gains(int32_t pan, float* left, float* right) {
  struct PanTable {
    float left[256];
    float right[256];
  };
  // Built once, on the first call, and read-only afterwards, so any thread can use it without the
  // mixer's lock.
  static const PanTable table = [] {
    PanTable t;
    for (int32_t i = 0; i < 256; ++i) {
      // 128 is the centre; the right half has one step fewer than the left.
      const double p = i < 128 ? (i - 128) / 128.0 : (i - 128) / 127.0;
      // Maps -1..1 onto 0..90 degrees. The centre falls at 45 degrees, where both gains are about
      // 0.707 and their squares add up to 1; pan 0 gives 1 and 0.
      const double theta = (p + 1.0) * (3.14159265358979323846 / 4.0);
      t.left[i] = static_cast<float>(util_cos(theta));
      t.right[i] = static_cast<float>(util_sin(theta));
    }
    return t;
  }();
  if (pan < 0) pan = 0;
  if (pan > 255) pan = 255;
  *left = table.left[pan];
  *right = table.right[pan];
}

void mixer_init(Mixer* mixer, int32_t output_rate, int32_t channel_count) {
  std::lock_guard<std::mutex> guard(mixer->lock);
  mixer->output_rate = output_rate > 0 ? output_rate : MIXER_OUTPUT_RATE;
  if (channel_count < 0) channel_count = 0;
  if (channel_count > MIXER_MAX_CHANNELS) channel_count = MIXER_MAX_CHANNELS;
  mixer->channel_count = channel_count;
  // Clears the entire array, including channels above channel_count, because the slot and ring
  // functions scan all of it.
  for (MixerChannel& ch : mixer->channels) channel_clear(&ch);
}

// The mutex is not recursive: code that already holds it must call mixer_render_locked instead.
void mixer_render(Mixer* mixer, int16_t* out, int32_t frames) {
  std::lock_guard<std::mutex> guard(mixer->lock);
  mixer_render_locked(mixer, out, frames);
}

void mixer_render_locked(Mixer* mixer, int16_t* out, int32_t frames) {
  float acc[RENDER_CHUNK * 2];
  while (frames > 0) {
    const int32_t n = frames < RENDER_CHUNK ? frames : RENDER_CHUNK;
    std::memset(acc, 0, sizeof(float) * 2 * static_cast<size_t>(n));
    for (int32_t c = 0; c < mixer->channel_count; ++c) {
      MixerChannel* ch = &mixer->channels[c];
      // Paused and zero-frequency channels are skipped without losing their position, and they
      // still count as playing.
      if (!ch->active || ch->paused || ch->frequency <= 0) continue;
      float gl, gr;
      mixer_pan_gains(ch->pan, &gl, &gr);
      const float v = static_cast<float>(ch->volume) / 255.0f;
      gl *= v;
      gr *= v;
      const uint64_t step = position_step(ch->frequency, mixer->output_rate);
      if (ch->ring) {
        mix_ring(ch, acc, n, gl, gr, step);
      } else if (ch->sample) {
        mix_sample(ch, acc, n, gl, gr, step);
      }
    }
    // The sum is clamped only once all channels are in. Two centred full-scale channels reach
    // about 46340, which becomes 32767 instead of wrapping to a negative value.
    for (int32_t k = 0; k < 2 * n; ++k) {
      float x = acc[k];
      if (x > 32767.0f) x = 32767.0f;
      if (x < -32768.0f) x = -32768.0f;
      out[k] = static_cast<int16_t>(std::lrintf(x));
    }
    out += 2 * n;
    frames -= n;
  }
}

MixerSample* mixer_sample_create(int32_t frames, int32_t channels, int32_t rate, bool looping) {
  if (frames <= 0 || (channels != 1 && channels != 2) || rate <= 0) return nullptr;
  MixerSample* s = static_cast<MixerSample*>(std::calloc(1, sizeof(MixerSample)));
  if (!s) return nullptr;
  // Both factors are widened before multiplying, so a long stereo sample does not overflow 32-bit
  // arithmetic.
  s->data = static_cast<int16_t*>(std::calloc(static_cast<size_t>(frames) * static_cast<size_t>(channels),
                                              sizeof(int16_t)));
  if (!s->data) {
    std::free(s);
    return nullptr;
  }
  s->frames = frames;
  s->channels = channels;
  s->rate = rate;
  s->id = -1;
  s->looping = looping ? 1 : 0;
  return s;
}

// Call it only once no slot or channel points at the sample, as for the pointer mixer_slot_replace
// returns.
void mixer_sample_destroy(MixerSample* sample) {
  if (!sample) return;
  std::free(sample->data);
  std::free(sample);
}

MixerSample* mixer_slot_replace(Mixer* mixer, int32_t slot, MixerSample* sample) {
  if (slot < 0 || slot >= MIXER_SAMPLE_SLOTS) return sample;
  std::lock_guard<std::mutex> guard(mixer->lock);
  MixerSample* old = mixer->slots[slot];
  // Set under the lock, since mixer_channel_sample reads the id through a playing channel.
  if (sample) sample->id = slot;
  mixer->slots[slot] = sample;
  // Putting the same sample back must not stop its channels, and the null returned in that case
  // keeps the caller from destroying a sample still in the slot.
  if (old && old != sample) {
    for (MixerChannel& ch : mixer->channels) {
      if (ch.sample == old) channel_clear(&ch);
    }
  }
  return old == sample ? nullptr : old;
}

// The lock is released on return, so the pointer stays good only until the slot is replaced and
// the old sample destroyed.
const MixerSample* mixer_slot_get(Mixer* mixer, int32_t slot) {
  if (slot < 0 || slot >= MIXER_SAMPLE_SLOTS) return nullptr;
  std::lock_guard<std::mutex> guard(mixer->lock);
  return mixer->slots[slot];
}

bool mixer_play(Mixer* mixer, int32_t channel, int32_t slot) {
  if (!valid_channel(mixer, channel) || slot < 0 || slot >= MIXER_SAMPLE_SLOTS) return false;
  std::lock_guard<std::mutex> guard(mixer->lock);
  const MixerSample* s = mixer->slots[slot];
  // An empty slot leaves whatever the channel was playing untouched.
  if (!s) return false;
  channel_start(&mixer->channels[channel], s, nullptr, s->rate);
  return true;
}

void mixer_play_ring(Mixer* mixer, int32_t channel, MixerRing* ring) {
  if (!valid_channel(mixer, channel) || !ring) return;
  std::lock_guard<std::mutex> guard(mixer->lock);
  // Two channels on one ring would both advance read_count and break its single-consumer rule.
  for (MixerChannel& other : mixer->channels) {
    if (other.ring == ring) channel_clear(&other);  // one ring feeds one channel
  }
  channel_start(&mixer->channels[channel], nullptr, ring, ring->rate);
}

// Call this before freeing a ring: the renderer holds the lock while it reads, so after the return
// no channel can reach it.
void mixer_stop_ring(Mixer* mixer, MixerRing* ring) {
  if (!ring) return;
  std::lock_guard<std::mutex> guard(mixer->lock);
  for (MixerChannel& ch : mixer->channels) {
    if (ch.ring == ring) channel_clear(&ch);
  }
}

void mixer_stop(Mixer* mixer, int32_t channel) {
  if (!valid_channel(mixer, channel)) return;
  std::lock_guard<std::mutex> guard(mixer->lock);
  channel_clear(&mixer->channels[channel]);
}

void mixer_set_volume(Mixer* mixer, int32_t channel, int32_t volume) {
  with_active(mixer, channel, [&](MixerChannel* ch) { ch->volume = util_clamp_byte(volume); });
}

void mixer_set_pan(Mixer* mixer, int32_t channel, int32_t pan) {
  with_active(mixer, channel, [&](MixerChannel* ch) { ch->pan = util_clamp_byte(pan); });
}

void mixer_set_frequency(Mixer* mixer, int32_t channel, int32_t hz) {
  // Zero freezes the channel in place rather than stopping it.
  with_active(mixer, channel, [&](MixerChannel* ch) { ch->frequency = hz < 0 ? 0 : hz; });
}

void mixer_set_paused(Mixer* mixer, int32_t channel, bool paused) {
  with_active(mixer, channel, [&](MixerChannel* ch) { ch->paused = paused ? 1 : 0; });
}

// Seeks to a whole frame and drops the fraction. Frame 250 of a 100-frame loop lands on 50, while
// on a one-shot sample it ends playback just as running off the end does.
void mixer_set_position(Mixer* mixer, int32_t channel, int32_t frame) {
  with_active(mixer, channel, [&](MixerChannel* ch) {
    if (!ch->sample) return;  // a stream keeps its own place
    if (frame < 0) frame = 0;
    const int32_t length = ch->sample->frames;
    if (frame >= length) {
      if (!ch->sample->looping) {
        channel_clear(ch);
        return;
      }
      frame %= length;
    }
    ch->position = static_cast<uint64_t>(frame) << 32;
  });
}

// True for a paused channel as well, since only active is tested.
bool mixer_is_playing(Mixer* mixer, int32_t channel) {
  return read_active(mixer, channel, 0, [](const MixerChannel*) { return 1; }) != 0;
}

int32_t mixer_get_frequency(Mixer* mixer, int32_t channel) {
  return read_active(mixer, channel, 0, [](const MixerChannel* ch) { return ch->frequency; });
}

int32_t mixer_get_volume(Mixer* mixer, int32_t channel) {
  return read_active(mixer, channel, 0, [](const MixerChannel* ch) { return ch->volume; });
}

// An idle channel reports the centre, the same pan a fresh start gets.
int32_t mixer_get_pan(Mixer* mixer, int32_t channel) {
  return read_active(mixer, channel, 128, [](const MixerChannel* ch) { return ch->pan; });
}

int32_t mixer_channel_sample(Mixer* mixer, int32_t channel) {
  return read_active(mixer, channel, -1, [](const MixerChannel* ch) { return ch->sample ? ch->sample->id : -1; });
}
