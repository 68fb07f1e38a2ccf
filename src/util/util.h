// Shared arithmetic helpers: the angle wrap, the MotionCurve tween, interpolated pairs,
// the two random streams and the block hash. Everything here must give identical bits on
// every machine: movies replay inputs and network games compare state hashes.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr float UTIL_PI = 3.1415927f;      // single-precision pi
constexpr float UTIL_TWO_PI = 6.2831855f;  // single-precision 2 pi

// A tween toward a target value and rate along a quartic in time. 52 bytes.
struct MotionCurve {
  float value;
  float target;
  float target_rate;
  float rate;
  float spare;  // zeroed by the snap and on arrival; nothing reads it
  float elapsed;
  float duration;
  float start_value;
  float start_rate;
  float c1, c2, c3;  // acceleration at the start and its first two derivatives
  uint8_t angular;   // holds an angle and takes the shorter way round
  uint8_t pad[3];
};
static_assert(sizeof(MotionCurve) == 52, "MotionCurve is a 52-byte record");

// A value kept as the previous and the current step's value; drawing blends the two.
struct InterpPair {
  float prev;
  float cur;
};
static_assert(sizeof(InterpPair) == 8, "InterpPair is two floats");

struct Rng {
  uint32_t seed;
};

extern uint32_t g_sim_seed;    // the simulation stream
extern uint32_t g_view_seed;   // drawing, menus, everything outside the simulation
extern uint8_t g_in_sim_step;  // set while a step, a turn or a prediction runs
extern float g_render_fraction;

// Round to nearest, every exception masked, no flush to zero: the floating-point state every
// step and every pass starts from, whatever a library left behind.
void util_fp_reset();

// One wrap step: x >= pi gives x - 2 pi, x < -pi gives x + 2 pi.
float util_wrap_angle(float x);

void util_curve_snap(MotionCurve* curve, float v);
void util_curve_start(MotionCurve* curve, float target, float target_rate, float duration);
// util_curve_start with target rate 0: a move that ends at rest.
void util_curve_move_to(MotionCurve* curve, float target, float duration);
void util_curve_advance(MotionCurve* curve, float dt);
float util_curve_value(const MotionCurve* curve);
float util_curve_target(const MotionCurve* curve);

// prev + (cur - prev) x fraction, computed in double and rounded once. Inline: the entity passes
// call these for every entity and every pair they test.
inline float util_lerp_fraction(const InterpPair* pair, float fraction) {
  // A fraction of exactly 1 must give the current value bit for bit, whatever the operands.
  if (fraction == 1.0f) return pair->cur;
  const double prev = pair->prev;
  const double cur = pair->cur;
  return static_cast<float>((cur - prev) * static_cast<double>(fraction) + prev);
}
// prev + (cur - prev) x g_render_fraction.
inline float util_lerp(const InterpPair* pair) { return util_lerp_fraction(pair, g_render_fraction); }
// Truncates toward zero; NaN gives 0 and values out of range saturate.
inline int32_t util_float_to_int(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}
int32_t util_lerp_int(const InterpPair* pair);
// v limited to 0-255, the range of a colour channel, a volume or a pan.
int32_t util_clamp_byte(int32_t v);
// v limited to lo-hi; NaN compares false both ways and comes back unchanged.
float util_clampf(float v, float lo, float hi);
// lo <= v <= hi, both ends included.
bool util_in_range(int32_t v, int32_t lo, int32_t hi);

int32_t util_rng_next(uint32_t* seed);
int32_t util_random();
// A draw from the view stream even inside a step: drawing must never move the simulation's stream.
int32_t util_view_random();

// Jenkins' lookup2 block hash.
uint32_t util_hash(const void* data, uint32_t length, uint32_t initial);

// The same hash taken over a block that arrives in pieces: begin, add the pieces in order, end
// gives util_hash of the pieces joined, whatever their sizes. The state checksum hashes the
// snapshot while writing it, so the block never has to be read back from memory. 32 bytes.
struct UtilHashStream {
  uint32_t a;
  uint32_t b;
  uint32_t c;
  uint32_t length;   // bytes added so far (modulo 2^32, as util_hash's length)
  uint32_t pending;  // bytes of an unfinished 12-byte block in `tail`, 0-11
  uint8_t tail[12];
};
void util_hash_begin(UtilHashStream* h, uint32_t initial);
void util_hash_add(UtilHashStream* h, const void* data, uint32_t length);
uint32_t util_hash_end(UtilHashStream* h);
// Adds `count` little-endian 32-bit words, word i being the 4 bytes at base + offsets[i] ANDed
// with masks[i]: a record's image hashed straight from the record, without writing it out.
// The same value as adding those words as bytes, whatever `count` and the bytes pending.
void util_hash_add_words(UtilHashStream* h, const uint8_t* base, const uint32_t* offsets,
                         const uint32_t* masks, uint32_t count);

// Every global of this module back to its start value (a fresh program's); tests call it.
void util_reset_state();
