// The sound generator's toolkit: mono 44,100 Hz float signals, a sine table, noise, filters and
// envelopes. Every function is plain arithmetic with util's portable functions, so the samples
// come out the same on every machine. Loops are rendered circularly: what runs past the end of
// a loop wraps to its start, and filters run twice round it, so the seam never clicks.
#pragma once
#include <cstdint>
#include <vector>

#include "mkdata.h"

constexpr int32_t SYN_RATE = 44100;
using Signal = std::vector<float>;

double syn_sin01(double phase);  // sin(2 pi phase), from a table
double syn_note_hz(double midi);  // equal temperament, A4 = 69 = 440 Hz
// The per-frame factor that falls by 60 dB over the time; 1 (no decay) for 0 or less.
double syn_decay_factor(double seconds_to_minus_60db);

struct SynNoise {
  uint32_t s;
  explicit SynNoise(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  float next();           // -1..1
  int32_t below(int32_t n);  // 0..n-1
};

// Adds src at offset into dst; circular wraps past the end, otherwise it is cut off.
void syn_mix(Signal& dst, const Signal& src, int64_t offset, float gain, bool circular);

// Tones, each with its own attack and exponential decay.
Signal syn_tone(double hz, double seconds, double attack, double decay_60, const float* partials = nullptr,
                const float* ratios = nullptr, int32_t partial_count = 0);
Signal syn_sweep(double hz_from, double hz_to, double seconds, double decay_60);  // pitch glide, sine
Signal syn_noise_burst(uint32_t seed, double seconds, double attack, double decay_60);
Signal syn_pluck(uint32_t seed, double hz, double seconds, double damping);  // plucked string
Signal syn_pulse_voice(double hz, double seconds, double vibrato_hz, double vibrato_depth);  // buzzy source

// Filters in place. circular: run twice round the buffer and keep the second pass.
void syn_lowpass(Signal& s, double hz, bool circular);
void syn_highpass(Signal& s, double hz, bool circular);
void syn_bandpass(Signal& s, double hz, double q, bool circular);
// A bandpass whose centre follows centre(t) (Hz), updated every 32 frames.
void syn_bandpass_moving(Signal& s, double (*centre)(double t, void* ctx), void* ctx, double q, bool circular);

void syn_gain(Signal& s, float g);
float syn_peak(const Signal& s);
void syn_normalise(Signal& s, float peak);
// Short fades at both ends of a one-shot so it starts and ends on silence without a click.
void syn_fade_ends(Signal& s, double in_seconds, double out_seconds);

// Files: 16-bit PCM WAV (libsndfile) and Ogg Vorbis (fixed stream serial), both mono 44,100 Hz.
Bytes syn_encode_wav(const Signal& s);
// quality: libvorbisenc's VBR quality, -0.1..1.
Bytes syn_encode_ogg(const Signal& s, uint32_t serial, float quality);
