// Every sound of the sample table, plus the loading piece (sample 0) and the record crackle
// (sample 100). The ten music loops are one piece in ten parts, of one tempo, key and length,
// so that any mix of layers plays in time; they are rendered together and scaled together, so
// that all ten at full volume stay below full scale.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "mkdata.h"
#include "modes/cinema.h"
#include "synth.h"
#include "util/util_math.h"

namespace {

// Synthesises each sound in code and queues the jobs that write the files, with sounds_add_jobs as
// the way in. A music layer adds its notes to a buffer at beat positions derived from a Piece, and
// what runs past the end wraps to the start, so the buffer repeats without a seam. Effects and
// voices come from maker functions listed in kFiles. The cinema clips are built from the clip
// table and the script instead. The jobs share one vector of ten loops, which early jobs fill and
// late jobs read, in that order.
constexpr double LOOP_SECONDS = 32.0;
constexpr int32_t BEAT = SYN_RATE / 2;  // 120 beats a minute
constexpr float MUSIC_PEAK = 0.25f;      // -12 dBFS
constexpr float MUSIC_SUM_PEAK = 0.85f;  // all ten layers together
constexpr float EFFECT_PEAK = 0.7f;      // -3 dBFS

// ---------------------------------------------------------------- the music

struct Piece {
  // In samples. Keep it a whole number of bars, since bars() drops a remainder and the notes would
  // stop short of the end.
  int32_t frames;
  int32_t chords[4][3];  // one chord a bar, four bars round
  int32_t scale[7];      // the melody's notes
  uint32_t seed;
  bool bright;
};

const Piece kPiece = {static_cast<int32_t>(LOOP_SECONDS * SYN_RATE),
                      {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 48, 52}},
                      {62, 65, 67, 69, 72, 74, 77},
                      11,
                      false};
const Piece kCompletePiece = {16 * SYN_RATE,
                              {{50, 54, 57}, {43, 47, 50}, {45, 49, 52}, {50, 54, 57}},
                              {62, 64, 66, 69, 71, 74, 76},
                              23,
                              true};

// A bar is four beats of half a second, so 32 s make 16 bars and 16 s make 8.
int32_t bars(const Piece& p) { return p.frames / (4 * BEAT); }
const int32_t* chord(const Piece& p, int32_t bar) { return p.chords[bar % 4]; }

// Puts a falling sweep on the first and third beat of a bar, noise with a low tone on the second
// and fourth, and two ticks in each beat. The seeds grow with the beat, so that no two hits share
// one.
void layer_drums(const Piece& p, Signal& out) {
  for (int32_t b = 0; b < bars(p) * 4; ++b) {
    const int64_t at = static_cast<int64_t>(b) * BEAT;
    if (b % 4 == 0 || b % 4 == 2) syn_mix(out, syn_sweep(110, 45, 0.35, 0.3), at, 1.0f, true);
    if (b % 4 == 1 || b % 4 == 3) {
      Signal s = syn_noise_burst(1000 + b, 0.2, 0.002, 0.15);
      syn_bandpass(s, 1800, 0.8, false);
      syn_mix(out, s, at, 1.6f, true);
      syn_mix(out, syn_tone(180, 0.12, 0.002, 0.1), at, 0.3f, true);
    }
    for (int32_t h = 0; h < 2; ++h) {
      Signal s = syn_noise_burst(5000 + b * 2 + h, 0.05, 0.001, 0.04);
      syn_highpass(s, 7000, false);
      syn_mix(out, s, at + h * BEAT / 2, p.bright ? 0.6f : 0.4f, true);
    }
  }
}

// Walks through the beats in random notes of one or two. One draw in five is a rest, which skips
// the note draw too. A two-beat note may begin on the last beat; its tail then wraps to the start.
void layer_flute(const Piece& p, Signal& out) {
  SynNoise r(p.seed);
  const float parts[] = {1.0f, 0.25f, 0.08f};
  const float ratios[] = {1.0f, 2.0f, 3.0f};
  int32_t beat = 0;
  while (beat < bars(p) * 4) {
    const int32_t len = 1 + r.below(2);
    if (r.below(5) != 0) {
      const double hz = syn_note_hz(p.scale[r.below(7)]);
      // A beat is half a second, and 5 percent is kept as a gap before the next note: two beats
      // sound for 0.95 s.
      const double seconds = len * 0.5 * 0.95;
      syn_mix(out, syn_tone(hz, seconds, 0.06, 4.0, parts, ratios, 3), static_cast<int64_t>(beat) * BEAT, 1.0f, true);
      Signal breath = syn_noise_burst(p.seed * 31 + beat, seconds, 0.05, 1.0);
      syn_bandpass(breath, hz * 2, 3.0, false);
      syn_mix(out, breath, static_cast<int64_t>(beat) * BEAT, 0.3f, true);
    }
    beat += len;
  }
}

void layer_chords(const Piece& p, Signal& out) {
  const float parts[] = {1.0f, 0.3f, 0.1f};
  const float ratios[] = {1.0f, 2.0f, 3.0f};
  for (int32_t bar = 0; bar < bars(p); ++bar) {
    for (int32_t k = 0; k < 3; ++k) {
      syn_mix(out, syn_tone(syn_note_hz(chord(p, bar)[k] + 12), 2.2, 0.3, 6.0, parts, ratios, 3),
              static_cast<int64_t>(bar) * 4 * BEAT, 0.5f, true);
    }
  }
}

void layer_bass(const Piece& p, Signal& out) {
  const float parts[] = {1.0f, 0.5f, 0.2f};
  const float ratios[] = {1.0f, 2.0f, 3.0f};
  const int32_t steps[] = {0, 3, 4, 6};  // in half beats
  for (int32_t bar = 0; bar < bars(p); ++bar) {
    const double hz = syn_note_hz(chord(p, bar)[0] - 12);
    for (int32_t s : steps) {
      // The product is formed before the halving, so that step 3 lands at 0.75 s, between two
      // beats; s / 2 * BEAT would move it to a whole beat.
      syn_mix(out, syn_tone(hz, 0.45, 0.005, 0.6, parts, ratios, 3),
              static_cast<int64_t>(bar) * 4 * BEAT + s * BEAT / 2, 1.0f, true);
    }
  }
}

// One pluck each half beat, two octaves above the chord. The order table walks up and down its
// three notes: 50, 53, 57 makes the bar begin 74, 77, 81, 77.
void layer_zither(const Piece& p, Signal& out) {
  for (int32_t e = 0; e < bars(p) * 8; ++e) {
    const int32_t* c = chord(p, e / 8);
    const int32_t order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    const double hz = syn_note_hz(c[order[e % 8]] + 24);
    syn_mix(out, syn_pluck(p.seed * 101 + e, hz, 1.2, 0.996), static_cast<int64_t>(e) * BEAT / 2, 1.0f, true);
  }
}

// Two falling sweeps on the last beat of each odd bar, counted from zero, lead into the next bar.
// The gong rings for 8 s, once in eight bars, so a piece of 16 bars has it at bars 0 and 8.
void layer_toms_gong(const Piece& p, Signal& out) {
  for (int32_t bar = 1; bar < bars(p); bar += 2) {
    const int64_t at = static_cast<int64_t>(bar) * 4 * BEAT;
    syn_mix(out, syn_sweep(220, 140, 0.5, 0.4), at + 3 * BEAT, 1.0f, true);
    syn_mix(out, syn_sweep(170, 105, 0.5, 0.4), at + 3 * BEAT + BEAT / 2, 1.0f, true);
  }
  const float parts[] = {1.0f, 0.7f, 0.5f, 0.4f, 0.3f};
  const float ratios[] = {1.0f, 1.48f, 2.13f, 2.79f, 3.52f};
  for (int32_t bar = 0; bar < bars(p); bar += 8) {
    syn_mix(out, syn_tone(90, 8.0, 0.01, 7.0, parts, ratios, 5), static_cast<int64_t>(bar) * 4 * BEAT, 0.8f, true);
  }
}

void layer_bells(const Piece& p, Signal& out) {
  SynNoise r(p.seed + 7);
  const float parts[] = {1.0f, 0.5f, 0.3f};
  const float ratios[] = {1.0f, 2.76f, 5.4f};
  const int32_t every = p.bright ? 1 : 2;
  for (int32_t b = 0; b < bars(p) * 4; b += every) {
    // One place in four is a rest. The skip comes before the note draw, so a rest uses one random
    // number and a note two; another order would change the whole melody.
    if (r.below(4) == 0) continue;
    const double hz = syn_note_hz(p.scale[r.below(7)] + 12);
    syn_mix(out, syn_tone(hz, 3.0, 0.002, 2.5, parts, ratios, 3), static_cast<int64_t>(b) * BEAT, 1.0f, true);
  }
}

void layer_hand_percussion(const Piece& p, Signal& out) {
  // Ten hits a bar. Every fourth place is accented, but place 12 is a rest, so the accents fall on
  // the first three beats.
  const char* pattern = "x.xxx.x.x.xx.xx.";  // sixteenths of one bar
  for (int32_t bar = 0; bar < bars(p); ++bar) {
    for (int32_t i = 0; i < 16; ++i) {
      if (pattern[i] != 'x') continue;
      const int64_t at = static_cast<int64_t>(bar) * 4 * BEAT + i * BEAT / 4;
      const bool accent = i % 4 == 0;
      syn_mix(out, syn_sweep(accent ? 330 : 420, accent ? 250 : 360, 0.18, 0.15), at, accent ? 1.0f : 0.6f, true);
      Signal slap = syn_noise_burst(9000 + bar * 16 + i, 0.03, 0.001, 0.02);
      syn_bandpass(slap, 3000, 1.0, false);
      syn_mix(out, slap, at, 0.8f, true);
    }
  }
}

// Tones held for the whole loop have a whole number of cycles in it.
double loop_hz(double hz, int32_t frames) {
  // Adding a half and cutting rounds to the nearest count: 73.42 Hz over 32 s is 2349.44 cycles,
  // kept as 2349, which gives 73.406 Hz. A part cycle left over would make a jump at the seam.
  const double cycles = static_cast<int64_t>(hz * frames / SYN_RATE + 0.5);
  return cycles * SYN_RATE / frames;
}

// Writes samples straight into out, without syn_mix and its wrapping, so the buffer needs at least
// p.frames samples. In a longer one, as loading_piece passes, the rest stays untouched.
void layer_drone(const Piece& p, Signal& out) {
  const int32_t notes[] = {38, 45, 50};
  const float gains[] = {1.0f, 0.6f, 0.4f};
  for (int32_t k = 0; k < 3; ++k) {
    const double hz = loop_hz(syn_note_hz(notes[k]), p.frames);
    for (int32_t i = 0; i < p.frames; ++i) {
      const double t = static_cast<double>(i) / p.frames;
      const double swell = 0.7 + 0.3 * syn_sin01(4 * t + 0.25 * k);
      out[i] += static_cast<float>(gains[k] * swell * syn_sin01(hz * i / SYN_RATE));
    }
  }
}

void layer_pad(const Piece& p, Signal& out) {
  for (int32_t bar = 0; bar < bars(p); ++bar) {
    for (int32_t k = 0; k < 3; ++k) {
      syn_mix(out, syn_tone(syn_note_hz(chord(p, bar)[k] + 24), 2.6, 1.0, 5.0), static_cast<int64_t>(bar) * 4 * BEAT,
              0.4f, true);
    }
  }
  Signal air = syn_noise_burst(p.seed + 99, static_cast<double>(p.frames) / SYN_RATE, 0.0, 0.0);
  syn_bandpass(air, 1500, 2.0, true);
  syn_mix(out, air, 0, 0.5f, true);
}

using Layer = void (*)(const Piece&, Signal&);
// Loops 1-10: drums, flute, chords, bass, zither, toms and gong, bells, hand percussion, drone, pad.
const Layer kLayers[10] = {layer_drums,  layer_flute,     layer_chords, layer_bass,  layer_zither,
                           layer_toms_gong, layer_bells, layer_hand_percussion, layer_drone, layer_pad};

// ---------------------------------------------------------------- loops

Signal silence(double seconds) { return Signal(static_cast<size_t>(seconds * SYN_RATE), 0.0f); }

// The buffer length of a loop of about the given seconds, so that modulation of k cycles fits.
struct LoopCtx {
  double seconds;
  double base;
  double depth;
};

// Three and seven whole cycles fit into the loop, so the centre ends where it began. The weights
// 0.6 and 0.4 add up to 1, which keeps the swing within depth.
double wind_centre(double t, void* c) {
  const LoopCtx* w = static_cast<LoopCtx*>(c);
  return w->base * (1.0 + w->depth * (0.6 * syn_sin01(3 * t / w->seconds) + 0.4 * syn_sin01(7 * t / w->seconds + 0.3)));
}

Signal wind_loop(uint32_t seed, double seconds, double base, double q) {
  Signal s = syn_noise_burst(seed, seconds, 0.0, 0.0);
  LoopCtx ctx{seconds, base, 0.4};
  syn_bandpass_moving(s, wind_centre, &ctx, q, true);
  return s;
}

// Low noise under twelve chirping groups at random places. A group has three to six chirps a tenth
// of a second apart, by turns gliding up to 1.3 times its pitch and down to 0.8. One drawn near
// the end goes on at the start.
Signal ambience_day() {
  const double L = 10.0;
  Signal s = syn_noise_burst(21, L, 0.0, 0.0);
  syn_lowpass(s, 400, true);
  syn_gain(s, 0.5f);
  SynNoise r(22);
  for (int32_t k = 0; k < 12; ++k) {
    const int64_t at = r.below(static_cast<int32_t>(L * SYN_RATE));
    const double f0 = 2500 + r.below(1500);
    const int32_t chirps = 3 + r.below(4);
    for (int32_t c = 0; c < chirps; ++c) {
      syn_mix(s, syn_sweep(f0, f0 * (c % 2 ? 0.8 : 1.3), 0.08, 0.1), at + c * SYN_RATE / 10, 0.25f, true);
    }
  }
  return s;
}

Signal ambience_night() {
  const double L = 10.0;
  Signal s = syn_noise_burst(31, L, 0.0, 0.0);
  syn_lowpass(s, 250, true);
  syn_gain(s, 0.3f);
  for (int32_t g = 0; g < 12; ++g) {
    for (int32_t voice = 0; voice < 2; ++voice) {
      // Groups start 0.8 s apart and the second voice 0.37 s after the first. The last group
      // starts at 8.8 s, so its pulses are over before the 10 s seam.
      const int64_t at = static_cast<int64_t>(g) * SYN_RATE * 8 / 10 + voice * SYN_RATE * 37 / 100;
      for (int32_t pulse = 0; pulse < 3; ++pulse) {
        syn_mix(s, syn_tone(voice ? 4200 : 4700, 0.015, 0.002, 0.02), at + pulse * SYN_RATE * 3 / 100, 0.2f, true);
      }
    }
  }
  return s;
}

Signal crowd_loop() {
  const double L = 8.0;
  Signal a = syn_noise_burst(41, L, 0.0, 0.0);
  Signal b = a;
  syn_bandpass(a, 500, 1.5, true);
  syn_bandpass(b, 1500, 2.0, true);
  Signal s(a.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A fraction of the loop, not seconds, so 5 * t makes five swells, between 0.6 and 1.0, that
    // close at the seam.
    const double t = static_cast<double>(i) / s.size();
    s[i] = static_cast<float>((a[i] + 0.6 * b[i]) * (0.8 + 0.2 * syn_sin01(5 * t)));
  }
  SynNoise r(42);
  for (int32_t k = 0; k < 60; ++k) {
    Signal v = syn_pulse_voice(100 + r.below(150), 0.3, 4, 0.05);
    syn_bandpass(v, 700, 3.0, false);
    syn_fade_ends(v, 0.05, 0.1);
    syn_mix(s, v, r.below(static_cast<int32_t>(L * SYN_RATE)), 0.15f, true);
  }
  return s;
}

// The voice loops' pitches of the eight story characters (the Master, Ha Ji Mi, Fat Zevi, Vori
// Didu, Zaz Bul Zuz, Mon Kee, Ro Tan Vad, the troll): the cinema clips' murmurs speak in them too.
constexpr double kVoicePitch[8] = {105, 165, 92, 240, 78, 140, 152, 68};

// Sends one buzzing source through two moving bands and shapes the sum into syllables. The pitch
// is moved to fit the loop: 105 Hz would make 262.5 cycles in 2.5 s, so 263 are taken and 105.2 Hz
// sounds.
Signal voice_loop(double pitch, uint32_t seed) {
  const double L = 2.5;
  // The pitch, its vibrato and the syllables all repeat a whole number of times in the loop.
  const double hz = static_cast<int64_t>(pitch * L + 0.5) / L;
  Signal src = syn_pulse_voice(hz, L, 2.0 / L * 2, 0.03);
  Signal f1 = src, f2 = src;
  struct VowelCtx {
    double base;
    double swing;
    double phase;
  };
  // A lambda without captures turns into a plain function pointer, so it cannot see L and carries
  // the 2.5 itself. Change both together; 5 * t / 2.5 makes five swings in the loop.
  auto centre = [](double t, void* c) {
    const VowelCtx* v = static_cast<VowelCtx*>(c);
    return v->base * (1.0 + v->swing * syn_sin01(5 * t / 2.5 + v->phase));
  };
  // The seed moves the two centres, so that voices of like pitch still differ: seed 7 gives 580
  // and 1400 Hz, seed 8 gives 620 and 1460.
  VowelCtx c1{500.0 + seed % 5 * 40, 0.35, 0.0};
  VowelCtx c2{1400.0 + seed % 7 * 60, 0.25, 0.4};
  syn_bandpass_moving(f1, centre, &c1, 5.0, true);
  syn_bandpass_moving(f2, centre, &c2, 7.0, true);
  Signal s(src.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / s.size();
    const double syllable = 0.55 + 0.45 * syn_sin01(6 * t);
    s[i] = static_cast<float>((f1[i] + 0.6 * f2[i]) * syllable);
  }
  return s;
}

Signal record_crackle() {
  const double L = 4.0;
  Signal s = syn_noise_burst(51, L, 0.0, 0.0);
  syn_highpass(s, 3000, true);
  syn_gain(s, 0.08f);
  SynNoise r(52);
  for (int32_t k = 0; k < 40; ++k) {
    Signal click = syn_noise_burst(600 + k, 0.004, 0.0005, 0.003);
    syn_mix(s, click, r.below(static_cast<int32_t>(L * SYN_RATE)), 0.3f + 0.7f * (r.below(100) / 100.0f), true);
  }
  // A low rumble of whole cycles.
  for (int32_t i = 0; i < static_cast<int32_t>(s.size()); ++i) {
    // 30 Hz over 4 s is 120 cycles. If the length changes, the product has to stay whole.
    s[i] += static_cast<float>(0.05 * syn_sin01(30.0 * i / SYN_RATE));
  }
  return s;
}

// ---------------------------------------------------------------- one-shots

Signal thud(uint32_t seed, double hz, double seconds) {
  Signal s = syn_sweep(hz * 1.5, hz, seconds, seconds * 0.8);
  Signal n = syn_noise_burst(seed, seconds * 0.5, 0.001, seconds * 0.3);
  syn_lowpass(n, 1200, false);
  syn_mix(s, n, 0, 0.8f, false);
  return s;
}

Signal whoosh(uint32_t seed, double seconds, double from, double to) {
  Signal s = syn_noise_burst(seed, seconds, seconds * 0.3, seconds * 0.7);
  struct Sweep {
    double from, to, seconds;
  } ctx{from, to, seconds};
  syn_bandpass_moving(
      s,
      [](double t, void* c) {
        const Sweep* w = static_cast<Sweep*>(c);
        // Moves by equal ratios in equal times: from 800 to 5000 Hz the midpoint is 2000 Hz, not
        // 2900. Both ends have to be above zero.
        return w->from * util_pow(w->to / w->from, t / w->seconds);
      },
      &ctx, 2.0, false);
  return s;
}

Signal metal(double hz, double seconds) {
  const float parts[] = {1.0f, 0.6f, 0.4f, 0.3f};
  const float ratios[] = {1.0f, 2.32f, 3.91f, 5.4f};
  return syn_tone(hz, seconds, 0.001, seconds * 0.9, parts, ratios, 4);
}

Signal arpeggio(const int32_t* notes, int32_t count, double step, double ring, bool bell) {
  const float parts[] = {1.0f, 0.4f, 0.2f};
  const float bell_ratios[] = {1.0f, 2.76f, 5.4f};
  const float harm_ratios[] = {1.0f, 2.0f, 3.0f};
  Signal s = silence(step * count + ring);
  for (int32_t i = 0; i < count; ++i) {
    syn_mix(s, syn_tone(syn_note_hz(notes[i]), ring, 0.003, ring * 0.8, parts, bell ? bell_ratios : harm_ratios, 3),
            static_cast<int64_t>(i * step * SYN_RATE), 1.0f, false);
  }
  return s;
}

Signal bark(uint32_t seed, int32_t count) {
  Signal s = silence(0.3 * count + 0.1);
  for (int32_t k = 0; k < count; ++k) {
    Signal v = syn_pulse_voice(420 - k * 30, 0.18, 30, 0.1);
    syn_bandpass(v, 900, 2.0, false);
    Signal n = syn_noise_burst(seed + k, 0.18, 0.002, 0.15);
    syn_bandpass(n, 1500, 1.0, false);
    syn_mix(v, n, 0, 0.5f, false);
    syn_fade_ends(v, 0.003, 0.08);
    syn_mix(s, v, static_cast<int64_t>(k * 0.3 * SYN_RATE), 1.0f, false);
  }
  return s;
}

Signal fanfare() {
  const int32_t notes[] = {62, 66, 69, 74};
  Signal s = silence(1.6);
  const float parts[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.2f};
  const float ratios[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  for (int32_t i = 0; i < 4; ++i) {
    const double len = i == 3 ? 1.0 : 0.2;
    syn_mix(s, syn_tone(syn_note_hz(notes[i]), len, 0.01, i == 3 ? 1.5 : 0.0, parts, ratios, 5),
            static_cast<int64_t>(i * 0.18 * SYN_RATE), 1.0f, false);
  }
  return s;
}

Signal banjo_tune() {
  const int32_t notes[] = {62, 66, 69, 66, 71, 69, 66, 62, 64, 66, 62};
  Signal s = silence(2.8);
  for (int32_t i = 0; i < 11; ++i) {
    syn_mix(s, syn_pluck(700 + i, syn_note_hz(notes[i] + 12), 0.8, 0.99), static_cast<int64_t>(i * 0.18 * SYN_RATE),
            1.0f, false);
  }
  return s;
}

Signal explosion() {
  Signal s = syn_noise_burst(81, 2.2, 0.002, 1.6);
  syn_lowpass(s, 900, false);
  Signal rumble = syn_sweep(60, 30, 2.2, 1.8);
  syn_mix(s, rumble, 0, 0.6f, false);
  return s;
}

Signal lightning() {
  Signal crack = syn_noise_burst(91, 0.3, 0.0005, 0.2);
  syn_highpass(crack, 2000, false);
  Signal s = syn_noise_burst(92, 2.0, 0.05, 1.7);
  syn_lowpass(s, 300, false);
  syn_mix(s, crack, 0, 1.5f, false);
  return s;
}

// A noise bed and 24 voices that start within the first quarter second. Cheering voices glide up
// to 1.4 times a pitch of 250 to 449 Hz; booing ones buzz at 110 to 179 Hz.
Signal crowd_shout(uint32_t seed, bool cheer) {
  const double L = 2.5;
  Signal s = syn_noise_burst(seed, L, 0.005, 2.0);
  syn_bandpass(s, cheer ? 2200 : 500, cheer ? 1.0 : 1.5, false);
  SynNoise r(seed + 1);
  for (int32_t k = 0; k < 24; ++k) {
    const double pitch = cheer ? 250 + r.below(200) : 110 + r.below(70);
    Signal v = cheer ? syn_sweep(pitch, pitch * 1.4, 1.2, 1.5) : syn_pulse_voice(pitch, 1.6, 3, 0.02);
    syn_bandpass(v, cheer ? 1200 : 400, 2.0, false);
    syn_fade_ends(v, 0.1, 0.4);
    syn_mix(s, v, r.below(SYN_RATE / 4), 0.2f, false);
  }
  return s;
}

Signal gong_swell() {
  const float parts[] = {1.0f, 0.7f, 0.5f, 0.4f, 0.3f};
  const float ratios[] = {1.0f, 1.48f, 2.13f, 2.79f, 3.52f};
  Signal s = syn_tone(110, 4.0, 0.0, 0.0, parts, ratios, 5);
  // Rising: the level grows as the square of time, then a short release.
  const int32_t n = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // Both branches give 1 at t = 0.92, so there is no step between them. In the 4 s tone the peak
    // falls at 3.68 s, and at 1.84 s the level is a quarter.
    s[i] *= static_cast<float>(t < 0.92 ? (t / 0.92) * (t / 0.92) : (1.0 - t) / 0.08);
  }
  return s;
}

// The loading piece: it starts with the logo and lasts until the loading sequence's white fade,
// about 25 s later, and is played once. The loops' instruments in their key enter one after
// another over twelve bars, and the gong swell rises into the fade.
constexpr double LOADING_SECONDS = 26.0;
constexpr double LOADING_FADE_AT = 25.0;  // where the swell peaks
const Piece kLoadingPiece = {12 * 4 * BEAT, {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 48, 52}},
                             {62, 65, 67, 69, 72, 74, 77}, 31, false};

// Renders each layer from the first bar on and lets a ramp hold it silent until its entry, so that
// a late layer is still in step with the chords of the others.
Signal loading_piece() {
  struct Entry {
    Layer layer;
    int32_t bar;  // the bar it comes in at, over one bar
    float gain;
  };
  const Entry entries[] = {{layer_drone, 0, 0.5f},  {layer_pad, 0, 0.4f},   {layer_zither, 2, 0.35f},
                           {layer_bells, 4, 0.3f},  {layer_flute, 6, 0.4f}, {layer_bass, 8, 0.35f}};
  const int32_t frames = static_cast<int32_t>(LOADING_SECONDS * SYN_RATE);
  Signal s(static_cast<size_t>(frames), 0.0f);
  for (const Entry& e : entries) {
    // Room past the last bar, so that its notes ring out instead of wrapping to the start.
    Signal part(static_cast<size_t>(kLoadingPiece.frames + 8 * SYN_RATE), 0.0f);
    e.layer(kLoadingPiece, part);
    syn_normalise(part, e.gain);
    const int64_t from = static_cast<int64_t>(e.bar) * 4 * BEAT;
    for (int64_t i = 0; i < static_cast<int64_t>(part.size()); ++i) {
      // Zero before the entry bar, then up to 1 over 2 s: the bells at bar 4 begin at 8 s and are
      // at full level at 10 s.
      const double in = std::clamp(static_cast<double>(i - from) / (4 * BEAT), 0.0, 1.0);
      part[static_cast<size_t>(i)] *= static_cast<float>(in);
    }
    part.resize(static_cast<size_t>(frames));
    syn_mix(s, part, 0, 1.0f, false);
  }
  Signal swell = gong_swell();
  // Placed by its end: the 4 s swell starts at 21 s, peaks at 24.68 s and is over at 25 s, where
  // the closing fade of 1 s begins.
  syn_mix(s, swell, static_cast<int64_t>(LOADING_FADE_AT * SYN_RATE) - static_cast<int64_t>(swell.size()), 1.2f,
          false);
  syn_fade_ends(s, 1.0, LOADING_SECONDS - LOADING_FADE_AT);
  return s;
}

// ---------------------------------------------------------------- the table

struct SoundFile {
  const char* path;
  // Set for a sound whose end joins its start. Its job leaves out the end fades, which would be
  // heard as a gap on each turn.
  bool looping;
  Signal (*make)();
};

// Wraps one call with fixed arguments in a lambda without captures, which turns into the function
// pointer that make needs. An expression that used a local variable would not compile.
#define ONE(expr) [] { return Signal(expr); }

// The table has static storage, so the jobs can hold references to its entries. The path's bytes
// also go into serial_of, so even a change of case in an Ogg name alters that file's serial.
const SoundFile kFiles[] = {
    {"Sounds\\Atmos_Day_Time.ogg", true, ambience_day},
    {"Sounds\\Atmos_Night_Time.ogg", true, ambience_night},
    {"sounds\\Atmos_Crowd.ogg", true, crowd_loop},
    {"sounds\\Atmos_Crowd_Cheer.ogg", false, ONE(crowd_shout(61, true))},
    {"sounds\\Atmos_Crowd_Boo.ogg", false, ONE(crowd_shout(71, false))},
    {"Sounds\\Voice_Master_Loop.ogg", true, ONE(voice_loop(kVoicePitch[0], 1))},
    {"Sounds\\Voice_HaJiMi_Loop.ogg", true, ONE(voice_loop(kVoicePitch[1], 2))},
    {"Sounds\\Voice_FatZevi_Loop.ogg", true, ONE(voice_loop(kVoicePitch[2], 3))},
    {"Sounds\\Voice_VoriDidu_Loop.ogg", true, ONE(voice_loop(kVoicePitch[3], 4))},
    {"Sounds\\Voice_Zaz_Loop.ogg", true, ONE(voice_loop(kVoicePitch[4], 5))},
    {"Sounds\\Voice_Ninja1_Loop.ogg", true, ONE(voice_loop(kVoicePitch[5], 6))},
    {"Sounds\\Voice_Ninja2_Loop.ogg", true, ONE(voice_loop(kVoicePitch[6], 7))},
    {"Sounds\\Voice_Troll_Loop.ogg", true, ONE(voice_loop(kVoicePitch[7], 8))},
    {"Sounds\\Voice_Tulvin_Loop.ogg", true, ONE(voice_loop(128, 9))},
    {"Sounds\\foot_step_grass.wav", false, ONE(thud(101, 90, 0.12))},
    {"Sounds\\wind.wav", true, ONE(wind_loop(102, 3.0, 700, 1.5))},
    {"Sounds\\Smack_1.wav", false, [] {
       Signal s = thud(103, 140, 0.2);
       Signal crack = syn_noise_burst(104, 0.03, 0.0005, 0.02);
       syn_highpass(crack, 3000, false);
       syn_mix(s, crack, 0, 1.2f, false);
       return s;
     }},
    {"Sounds\\Munch.wav", false, [] {
       Signal s = silence(0.7);
       for (int32_t k = 0; k < 3; ++k) {
         Signal c = syn_noise_burst(110 + k, 0.12, 0.003, 0.1);
         syn_bandpass(c, 1800 - k * 300, 1.2, false);
         syn_mix(s, c, static_cast<int64_t>(k * 0.2 * SYN_RATE), 1.0f, false);
       }
       return s;
     }},
    {"Sounds\\explosion.wav", false, explosion},
    {"sounds\\well_done.wav", false, fanfare},
    {"sounds\\Curious_Banjo.ogg", false, banjo_tune},
    {"sounds\\breakvase.wav", false, [] {
       Signal s = syn_noise_burst(120, 0.6, 0.001, 0.4);
       syn_highpass(s, 2500, false);
       SynNoise r(121);
       for (int32_t k = 0; k < 12; ++k) {
         syn_mix(s, syn_tone(2500 + r.below(3000), 0.3, 0.001, 0.2), r.below(SYN_RATE / 5), 0.3f, false);
       }
       return s;
     }},
    {"sounds\\body_impact_1.wav", false, ONE(thud(130, 80, 0.25))},
    {"sounds\\body_impact_crunch.wav", false, [] {
       Signal s = thud(131, 75, 0.3);
       for (int32_t k = 0; k < 4; ++k) {
         Signal c = syn_noise_burst(132 + k, 0.03, 0.001, 0.02);
         syn_bandpass(c, 2500, 1.5, false);
         syn_mix(s, c, static_cast<int64_t>(k * 0.025 * SYN_RATE), 0.8f, false);
       }
       return s;
     }},
    {"sounds\\body_impact_slash.wav", false, [] {
       Signal s = whoosh(140, 0.25, 4000, 1500);
       syn_mix(s, thud(141, 90, 0.2), static_cast<int64_t>(0.1 * SYN_RATE), 0.8f, false);
       return s;
     }},
    {"sounds\\sword_slash.wav", false, ONE(whoosh(150, 0.35, 800, 5000))},
    {"sounds\\pick_mushroom.wav", false, [] {
       const int32_t n[] = {79, 86};
       return arpeggio(n, 2, 0.07, 0.25, true);
     }},
    {"sounds\\pick_butterfly.wav", false, [] {
       const int32_t n[] = {86, 90, 93, 98};
       return arpeggio(n, 4, 0.06, 0.3, true);
     }},
    {"sounds\\fireball.wav", false, [] {
       Signal s = whoosh(160, 0.8, 300, 1200);
       syn_mix(s, syn_sweep(90, 50, 0.8, 0.7), 0, 0.5f, false);
       return s;
     }},
    {"sounds\\puke.wav", false, [] {
       Signal s = syn_noise_burst(170, 0.8, 0.02, 0.7);
       syn_lowpass(s, 600, false);
       // Twelve waves a second between 0.2 and 1.0 make the noise gurgle.
       for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(0.6 + 0.4 * syn_sin01(12.0 * i / SYN_RATE));
       return s;
     }},
    {"sounds\\bullet_shoot_1.wav", false, [] {
       Signal s = syn_sweep(800, 150, 0.2, 0.15);
       syn_mix(s, syn_noise_burst(180, 0.05, 0.0005, 0.04), 0, 0.8f, false);
       return s;
     }},
    {"sounds\\bullet_shoot_2.wav", false, [] {
       Signal s = syn_sweep(500, 90, 0.25, 0.2);
       syn_mix(s, syn_noise_burst(181, 0.06, 0.0005, 0.05), 0, 0.8f, false);
       return s;
     }},
    {"sounds\\Dog_Bark.wav", false, ONE(bark(190, 2))},
    {"sounds\\Dog_Pant.wav", false, [] {
       Signal s = silence(1.4);
       for (int32_t k = 0; k < 4; ++k) {
         Signal b = syn_noise_burst(200 + k, 0.15, 0.03, 0.12);
         syn_bandpass(b, k % 2 ? 1200 : 900, 2.0, false);
         syn_mix(s, b, static_cast<int64_t>(k * 0.3 * SYN_RATE), 1.0f, false);
       }
       return s;
     }},
    {"sounds\\Dog_Bite.wav", false, [] {
       Signal s = syn_noise_burst(210, 0.04, 0.0005, 0.03);
       syn_highpass(s, 2000, false);
       Signal growl = syn_pulse_voice(90, 0.3, 8, 0.1);
       syn_bandpass(growl, 500, 2.0, false);
       syn_fade_ends(growl, 0.01, 0.1);
       syn_mix(s, growl, 0, 0.6f, false);
       return s;
     }},
    {"sounds\\Sword_Clank.wav", false, ONE(metal(1200, 0.8))},
    {"sounds\\Weapon_Clank.wav", false, [] {
       Signal s = metal(600, 0.4);
       syn_mix(s, thud(220, 200, 0.1), 0, 0.6f, false);
       return s;
     }},
    {"sounds\\Weapon_Clank_chain.wav", false, [] {
       Signal s = silence(0.6);
       for (int32_t k = 0; k < 5; ++k) {
         syn_mix(s, metal(1800 + k * 170, 0.15), static_cast<int64_t>(k * 0.07 * SYN_RATE), 0.6f, false);
       }
       return s;
     }},
    {"sounds\\Lightning.wav", false, lightning},
    {"sounds\\Wasp.wav", false, [] {
       Signal s = syn_pulse_voice(220, 1.0, 9, 0.04);
       syn_bandpass(s, 900, 1.5, false);
       syn_fade_ends(s, 0.005, 0.3);
       return s;
     }},
    {"sounds\\Rock_Clack.wav", false, [] {
       Signal s = syn_noise_burst(230, 0.06, 0.0005, 0.04);
       syn_bandpass(s, 2200, 4.0, false);
       Signal t = syn_noise_burst(231, 0.06, 0.0005, 0.04);
       syn_bandpass(t, 1900, 4.0, false);
       syn_mix(s, t, SYN_RATE / 14, 0.8f, false);
       return s;
     }},
    {"sounds\\Sword_Draw.wav", false, [] {
       Signal s = whoosh(240, 0.5, 3000, 6000);
       syn_mix(s, metal(2000, 0.5), static_cast<int64_t>(0.35 * SYN_RATE), 0.4f, false);
       return s;
     }},
    {"sounds\\Pick_Head_Cannon.wav", false, [] {
       Signal s = thud(250, 160, 0.15);
       const int32_t n[] = {72, 79};
       syn_mix(s, arpeggio(n, 2, 0.08, 0.3, true), static_cast<int64_t>(0.08 * SYN_RATE), 0.7f, false);
       return s;
     }},
    {"sounds\\Time_Bonus.wav", false, [] {
       const int32_t n[] = {74, 78, 81, 86, 90};
       return arpeggio(n, 5, 0.08, 0.4, true);
     }},
    {"Sounds\\body_impact_block.wav", false, [] {
       Signal s = thud(260, 110, 0.2);
       Signal knock = syn_tone(420, 0.1, 0.001, 0.08);
       syn_mix(s, knock, 0, 0.6f, false);
       return s;
     }},
    {"Sounds\\Voice_User_1_Loop.ogg", true, ONE(voice_loop(118, 11))},
    {"Sounds\\Voice_User_2_Loop.ogg", true, ONE(voice_loop(135, 12))},
    {"Sounds\\Voice_User_3_Loop.ogg", true, ONE(voice_loop(150, 13))},
    {"Sounds\\Voice_User_4_Loop.ogg", true, ONE(voice_loop(175, 14))},
    {"Sounds\\Voice_User_5_Loop.ogg", true, ONE(voice_loop(195, 15))},
    {"Sounds\\Voice_User_6_Loop.ogg", true, ONE(voice_loop(215, 16))},
    {"Sounds\\Voice_User_7_Loop.ogg", true, ONE(voice_loop(230, 17))},
    {"Sounds\\Voice_User_8_Loop.ogg", true, ONE(voice_loop(255, 18))},
    {"Sounds\\Atmos_Wind_Day.ogg", true, ONE(wind_loop(270, 10.0, 900, 6.0))},
    {"Sounds\\Atmos_Wind_Night.ogg", true, ONE(wind_loop(271, 10.0, 500, 6.0))},
    {"sounds\\menu_swipe.wav", false, ONE(whoosh(280, 0.3, 600, 3000))},
    {"sounds\\just_died.wav", false, [] {
       const float parts[] = {1.0f, 0.5f, 0.25f};
       const float ratios[] = {1.0f, 2.0f, 3.0f};
       Signal s = silence(1.1);
       const int32_t n[] = {69, 65, 62, 57};
       // Notes start 0.22 s apart but last 0.4 s, so they overlap; the fourth ends at 1.06 s of
       // the 1.1.
       for (int32_t i = 0; i < 4; ++i) {
         syn_mix(s, syn_tone(syn_note_hz(n[i]), 0.4, 0.005, 0.6, parts, ratios, 3),
                 static_cast<int64_t>(i * 0.22 * SYN_RATE), 1.0f, false);
       }
       return s;
     }},
    {"sounds\\player_appears.wav", false, [] {
       const int32_t n[] = {74, 81, 86, 93, 98};
       Signal s = arpeggio(n, 5, 0.07, 0.4, true);
       syn_mix(s, whoosh(290, 0.6, 500, 4000), 0, 0.5f, false);
       return s;
     }},
    {"sounds\\chuchu.wav", false, [] {
       Signal s = silence(0.6);
       syn_mix(s, syn_tone(syn_note_hz(76), 0.2, 0.01, 0.3), 0, 1.0f, false);
       syn_mix(s, syn_tone(syn_note_hz(72), 0.3, 0.01, 0.4), static_cast<int64_t>(0.25 * SYN_RATE), 1.0f, false);
       return s;
     }},
    {"sounds\\shuriken_throw.wav", false, ONE(whoosh(300, 0.25, 2000, 7000))},
    {"Sounds\\loading_screen.ogg", false, loading_piece},
    {"Sounds\\recordnoise.ogg", true, record_crackle},
};

// ---------------------------------------------------------------- the cinema clips

// One subtitle of the script: its start and length in film frames and its speaker's character.
struct ScriptLine {
  int32_t start;
  int32_t frames;
  int32_t character;  // 0-7, -1 for a speaker without a voice
};

// The characters behind the script's speaker codes, in the order of their portraits.
int32_t character_of(const std::string& code) {
  // The place in this table is also the index into kVoicePitch, so the two have to keep one order:
  // MNG is 3 and speaks at 240 Hz. The match is exact, and a code not listed gives -1, which
  // cinema_clip skips.
  static const char* const kCodes[8] = {"ZEM", "HAJ", "FAT", "MNG", "ZAZ", "NJA", "ROT", "TRL"};
  for (int32_t c = 0; c < 8; ++c) {
    if (code == kCodes[c]) return c;
  }
  return -1;
}

// "start/duration/CODE/text" lines; the duration counts two film frames a unit.
std::vector<ScriptLine> script_lines() {
  std::vector<ScriptLine> out;
  const std::string script = texts_script();
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    // The last line may lack a newline. Then end is the script's size and at steps past it, which
    // ends the loop.
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(at, end - at);
    at = end + 1;
    const size_t a = line.find('/');
    // A missing slash makes the later positions npos as well, so one test drops blank and
    // incomplete lines. The search stops at the third slash, so the text itself may contain more.
    const size_t b = a == std::string::npos ? a : line.find('/', a + 1);
    const size_t c = b == std::string::npos ? b : line.find('/', b + 1);
    if (c == std::string::npos) continue;
    out.push_back({std::atoi(line.c_str()), 2 * std::atoi(line.c_str() + a + 1), character_of(line.substr(b + 1, c - b - 1))});
  }
  return out;
}

// A voice without words in the character's pitch: the buzzy source through two moving formants,
// in syllables, with soft ends.
Signal murmur(double pitch, int32_t frames, uint32_t seed) {
  // Here frames counts samples, not film frames. Unlike in voice_loop nothing is rounded to whole
  // cycles, since a murmur plays once and its ends are faded.
  const double seconds = static_cast<double>(frames) / SYN_RATE;
  Signal src = syn_pulse_voice(pitch, seconds, 5.0, 0.03);
  Signal f1 = src, f2 = src;
  struct Formant {
    double base, swing, rate, phase;
  };
  auto centre = [](double t, void* c) {
    const Formant* f = static_cast<Formant*>(c);
    return f->base * (1.0 + f->swing * syn_sin01(f->rate * t + f->phase));
  };
  Formant a{550.0 + seed % 5 * 40, 0.35, 2.3, 0.0};
  Formant b{1450.0 + seed % 7 * 50, 0.25, 3.1, 0.4};
  syn_bandpass_moving(f1, centre, &a, 5.0, false);
  syn_bandpass_moving(f2, centre, &b, 7.0, false);
  Signal s(src.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / SYN_RATE;
    const double syllable = 0.6 + 0.4 * syn_sin01(4.0 * t + 0.1 * (seed % 10));
    s[i] = static_cast<float>((f1[i] + 0.6 * f2[i]) * syllable);
  }
  // Brought to a peak of 1 first, so that CLIP_VOICE_LEVEL alone sets how loud the voice is in the
  // clip.
  syn_normalise(s, 1.0f);
  syn_fade_ends(s, 0.04, 0.08);
  return s;
}

// The clip jobs do not normalise, so these two levels go into the file as they are. One voice over
// the pad stays within 0.49; voices that overlap add up.
constexpr float CLIP_PAD_LEVEL = 0.04f;
constexpr float CLIP_VOICE_LEVEL = 0.45f;

// Clip k of the film: as long as the first row that names it, a quiet pad of the loops' chords,
// and under every script line that starts in a row of the clip a murmur at the line's time and
// length in its speaker's pitch.
Signal cinema_clip(const char* file) {
  // The name has to be in g_cinema_clips, or frames would still be -1 when it sizes the buffer.
  // The search stops at the first match, so a second row of the clip does not change the length.
  int32_t frames = -1;
  for (int32_t r = 0; r < CINEMA_CLIP_ROWS && frames < 0; ++r) {
    if (std::string(g_cinema_clips[r].file) == file) {
      frames = (g_cinema_clips[r].end - g_cinema_clips[r].first) * CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
    }
  }
  Signal s(static_cast<size_t>(frames), 0.0f);
  for (int32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / SYN_RATE;
    const int32_t* c = chord(kPiece, static_cast<int32_t>(t / 8.0));
    double v = 0;
    for (int32_t k = 0; k < 3; ++k) v += syn_sin01(syn_note_hz(c[k]) * t);
    // Divided by the three notes, so that the pad stays within CLIP_PAD_LEVEL. It moves between
    // half and full level once in 8 s, the time one chord lasts here.
    s[i] = static_cast<float>(CLIP_PAD_LEVEL / 3.0 * v * (0.75 + 0.25 * syn_sin01(t / 8.0)));
  }
  uint32_t seed = 0;
  for (const ScriptLine& line : script_lines()) {
    // Counted before the skip, so that a line keeps its seed, and with it its sound, whichever
    // clip is built and whether or not the lines before it have a voice.
    ++seed;
    if (line.character < 0 || line.frames <= 0) continue;
    for (int32_t r = 0; r < CINEMA_CLIP_ROWS; ++r) {
      const CinemaClip& row = g_cinema_clips[r];
      // The range is half open: a line that starts at end is outside the row. A clip with two rows
      // takes lines from both, each placed from its own row's first: start 130 in a row from 100
      // lies 30 film frames into the clip.
      if (std::string(row.file) != file || line.start < row.first || line.start >= row.end) continue;
      const int64_t at = static_cast<int64_t>(line.start - row.first) * CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
      const int32_t length = line.frames * CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
      syn_mix(s, murmur(kVoicePitch[line.character], length, seed), at, CLIP_VOICE_LEVEL, false);
    }
  }
  return s;
}

// An FNV-1a hash of the path, so that an Ogg stream's serial depends on its name and not on the
// run. The product is meant to wrap at 32 bits. The cast keeps bytes above 127 from being
// sign-extended, and the mask clears the top bit, so that the result also fits a signed integer.
uint32_t serial_of(const char* path) {
  uint32_t h = 2166136261u;
  for (const char* p = path; *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return h & 0x7fffffff;
}

bool is_ogg(const char* path) {
  const std::string p = path;
  return p.size() > 4 && p.compare(p.size() - 4, 4, ".ogg") == 0;
}

// Loops get a higher quality: coding noise at the seam would be heard on every turn.
void write_sound(const char* path, const Signal& s, bool looping) {
  // The extension picks the encoder. For a wave file looping makes no difference, as it sets
  // nothing but the Ogg quality.
  tree_write(path, is_ogg(path) ? syn_encode_ogg(s, serial_of(path), looping ? 0.6f : 0.3f) : syn_encode_wav(s));
}

}  // namespace

void sounds_add_jobs() {
  // The sixteen cinema clips, the longest jobs of the sounds.
  for (int32_t k = CINEMA_CLIP_ROWS - 1; k >= 0; --k) {
    const char* file = g_cinema_clips[k].file;
    // The comparison is with the neighbouring row alone, so the rows of one clip have to stand
    // together in the table, or it would be made twice. The first of them gets the job.
    if (k > 0 && std::string(file) == g_cinema_clips[k - 1].file) continue;  // one clip, two rows
    // The lambda keeps the pointer and not a copy of the name, so the table's strings have to live
    // until the job has run.
    jobs_add([file] { tree_write(file, syn_encode_ogg(cinema_clip(file), serial_of(file), 0.1f)); });
  }
  // The ten music loops are rendered first, then scaled together and written.
  auto loops = std::make_shared<std::vector<Signal>>(10, Signal(kPiece.frames, 0.0f));
  for (int32_t k = 0; k < 10; ++k) {
    jobs_add([loops, k] {
      // Each job writes its own element and the vector keeps its size, so no two of these jobs
      // touch the same buffer. The shared pointer keeps the buffers alive until the last job is
      // gone.
      kLayers[k](kPiece, (*loops)[k]);
      syn_normalise((*loops)[k], MUSIC_PEAK);
    });
    // Late because the sum needs all ten loops at their final peak of 0.25; earlier it would
    // measure buffers that are still silent. Each late job finds the same sum_peak by itself, and
    // so the same factor, which keeps the balance between the layers.
    jobs_add_late([loops, k] {
      float sum_peak = 0;
      for (int32_t i = 0; i < kPiece.frames; ++i) {
        float sum = 0;
        for (const Signal& l : *loops) sum += l[i];
        sum_peak = sum > sum_peak ? sum : (-sum > sum_peak ? -sum : sum_peak);
      }
      // A copy, because scaling the shared loop in place would change the sum that the other late
      // jobs measure.
      Signal s = (*loops)[k];
      // Ten peaks of 0.25 can add up to 2.5 at worst. A sum of 1.7 gives a factor of 0.5, which
      // takes each loop to 0.125; a sum within the limit leaves the loops as they are.
      if (sum_peak > MUSIC_SUM_PEAK) syn_gain(s, MUSIC_SUM_PEAK / sum_peak);
      // Loop 1 is the one wave file of the set.
      const std::string path = k == 0 ? std::string("Sounds\\music_loop_1.wav")
                                      : "Sounds\\music_loop_" + std::to_string(k + 1) + ".ogg";
      write_sound(path.c_str(), s, true);
    });
  }
  for (const SoundFile& f : kFiles) {
    jobs_add([&f] {
      Signal s = f.make();
      // Fades of 0.5 ms and 10 ms take the click from the ends of a one-shot. They come before the
      // scaling, which then brings the faded result to the full peak.
      if (!f.looping) syn_fade_ends(s, 0.0005, 0.01);
      syn_normalise(s, EFFECT_PEAK);
      write_sound(f.path, s, f.looping);
    });
  }
  jobs_add([] {
    // The game-complete loop: a brighter variation in the major key.
    Signal s(kCompletePiece.frames, 0.0f);
    const Layer bright[] = {layer_drums, layer_flute, layer_bass, layer_zither, layer_bells, layer_pad};
    for (Layer l : bright) {
      Signal part(kCompletePiece.frames, 0.0f);
      l(kCompletePiece, part);
      // Each layer gets the same peak before mixing, so that none drowns the others. Six of them
      // can add up to 1.8, which the last scaling brings to EFFECT_PEAK.
      syn_normalise(part, 0.3f);
      syn_mix(s, part, 0, 1.0f, true);
    }
    syn_normalise(s, EFFECT_PEAK);
    write_sound("Sounds\\Music_Loop_game_complete.ogg", s, true);
  });
}
