// The stream's feeder: decode into the free part of the ring, sleep while it is full.
#include "audio/stream.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr int32_t FEED_CHUNK = 4096;   // frames decoded per pass
constexpr int32_t FEED_SLEEP_MS = 10;  // a 44.1-kHz ring of a second drains 441 frames meanwhile

}  // namespace

struct MixerStream {
  MixerRing ring;
  SndDecoder* decoder;
  std::thread feeder;
  std::atomic<uint8_t> quit;
  uint8_t looping;
};

namespace {

// Decodes as much as fits; false once the file has ended and will give no more.
bool feed_once(MixerStream* s) {
  MixerRing* r = &s->ring;
  const uint64_t cap = static_cast<uint64_t>(r->capacity);
  while (true) {
    const uint64_t write = r->write_count.load(std::memory_order_relaxed);
    const uint64_t used = write - r->read_count.load(std::memory_order_acquire);
    if (used >= cap) return true;
    uint64_t room = cap - used;
    const uint64_t to_edge = cap - write % cap;
    if (room > to_edge) room = to_edge;
    if (room > FEED_CHUNK) room = FEED_CHUNK;
    int16_t* dst = r->data + 2 * (write % cap);
    const int32_t got = snd_decode_read_stereo(s->decoder, dst, static_cast<int32_t>(room));
    if (got > 0) {
      r->write_count.store(write + static_cast<uint64_t>(got), std::memory_order_release);
      continue;
    }
    // The end of the file: a loop's next frame is its frame 0.
    if (!s->looping || !snd_decode_rewind(s->decoder)) {
      r->ended.store(1, std::memory_order_release);
      return false;
    }
  }
}

void feeder_main(MixerStream* s) {
  while (!s->quit.load(std::memory_order_acquire)) {
    if (!feed_once(s)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(FEED_SLEEP_MS));
  }
}

void start_feeding(MixerStream* s) {
  s->quit.store(0);
  s->ring.ended.store(0);
  if (!feed_once(s)) return;  // a short file fits whole: nothing more to feed
  try {
    s->feeder = std::thread(feeder_main, s);
  } catch (const std::system_error&) {
    std::fprintf(stderr, "sound: cannot start the stream feeder; the stream plays its first second\n");
    s->ring.ended.store(1);
  }
}

void stop_feeding(MixerStream* s) {
  s->quit.store(1, std::memory_order_release);
  if (s->feeder.joinable()) s->feeder.join();
}

}  // namespace

MixerStream* mixer_stream_open(const SndFileCallbacks* files, const char* name, bool looping) {
  SndDecoder* decoder = snd_decode_open(files, name);
  if (!decoder) return nullptr;
  MixerStream* s = new (std::nothrow) MixerStream{};
  if (!s) {
    snd_decode_close(decoder);
    return nullptr;
  }
  s->decoder = decoder;
  s->looping = looping ? 1 : 0;
  s->ring.rate = snd_decode_rate(decoder);
  s->ring.capacity = s->ring.rate;  // one second ahead
  s->ring.data = new (std::nothrow) int16_t[static_cast<size_t>(s->ring.capacity) * 2];
  if (!s->ring.data) {
    snd_decode_close(decoder);
    delete s;
    return nullptr;
  }
  start_feeding(s);
  return s;
}

void mixer_stream_play(Mixer* mixer, int32_t channel, MixerStream* stream) {
  if (!stream) return;
  mixer_play_ring(mixer, channel, &stream->ring);
}

void mixer_stream_stop(Mixer* mixer, MixerStream* stream) {
  if (!stream) return;
  mixer_stop_ring(mixer, &stream->ring);
  stop_feeding(stream);
  // Nothing reads the ring now: rewind the file and start again from its first frame.
  snd_decode_rewind(stream->decoder);
  stream->ring.read_count.store(0);
  stream->ring.write_count.store(0);
  start_feeding(stream);
}

void mixer_stream_close(Mixer* mixer, MixerStream* stream) {
  if (!stream) return;
  mixer_stop_ring(mixer, &stream->ring);
  stop_feeding(stream);
  snd_decode_close(stream->decoder);
  delete[] stream->ring.data;
  delete stream;
}

MixerRing* mixer_stream_ring(MixerStream* stream) { return stream ? &stream->ring : nullptr; }
