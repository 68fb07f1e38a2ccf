// Sound-file decoding through libsndfile over the game's five file callbacks, so that every
// sound is read through the file layer. Whole samples for the slots, and a frame reader for
// the stream. Every size in a file is checked before anything is allocated from it.
#pragma once
#include <cstdint>

#include "audio/mixer.h"

// The five file callbacks: open ("rb") returns 0 on failure; read returns the bytes read;
// seek (origin 0 start, 1 current, 2 end) returns 0 on success; tell returns -1 on failure.
struct SndFileCallbacks {
  intptr_t (*open)(const char* name);
  void (*close)(intptr_t handle);
  int32_t (*read)(void* buffer, int32_t size, intptr_t handle);
  int32_t (*seek)(intptr_t handle, int32_t position, int32_t origin);
  int32_t (*tell)(intptr_t handle);
};

constexpr int32_t SND_MIN_RATE = 1000;
constexpr int32_t SND_MAX_RATE = 192000;
constexpr int32_t SND_MAX_FILE_CHANNELS = 64;
constexpr int32_t SND_MAX_SECONDS = 600;  // a whole sample of more is refused

// What a file's header claims; true when it can be decoded and kept.
bool snd_decode_check_format(int32_t channels, int32_t rate, int64_t frames);

// Decodes the whole file to 16-bit at its own rate, 1 or 2 channels (more are mixed down to
// one). Null when the file is missing (silently) or bad (a line on standard error).
MixerSample* snd_decode_sample(const SndFileCallbacks* files, const char* name, bool looping);

// A file read frame by frame, for the stream.
struct SndDecoder;
SndDecoder* snd_decode_open(const SndFileCallbacks* files, const char* name);
int32_t snd_decode_rate(const SndDecoder* decoder);
// Reads up to frames stereo frames (mono is doubled); returns the frames read, 0 at the end.
int32_t snd_decode_read_stereo(SndDecoder* decoder, int16_t* out, int32_t frames);
bool snd_decode_rewind(SndDecoder* decoder);
void snd_decode_close(SndDecoder* decoder);
