// Shared arithmetic helpers. Expressions are written in the order the results depend on:
// every stored intermediate is an f32, so a reordering changes the last bit.
#include "util/util.h"

#include <cfenv>
#include <cmath>
#include <cstring>

uint32_t g_sim_seed = 23;
uint32_t g_view_seed = 23;
uint8_t g_in_sim_step = 0;
float g_render_fraction = 1.0f;

void util_fp_reset() { fesetenv(FE_DFL_ENV); }

float util_wrap_angle(float x) {
  if (x >= UTIL_PI) return x - UTIL_TWO_PI;
  if (x < -UTIL_PI) return x + UTIL_TWO_PI;
  return x;
}

void util_curve_snap(MotionCurve* curve, float v) {
  if (curve->angular) v = util_wrap_angle(v);
  curve->value = v;
  curve->target = v;
  curve->start_value = v;
  curve->target_rate = 0.0f;
  curve->rate = 0.0f;
  curve->spare = 0.0f;
  curve->elapsed = 0.0f;
  curve->duration = 0.0f;
  curve->start_rate = 0.0f;
  curve->c1 = 0.0f;
  curve->c2 = 0.0f;
  curve->c3 = 0.0f;
}

void util_curve_start(MotionCurve* curve, float target, float target_rate, float duration) {
  if (duration < 0.001f) {
    util_curve_snap(curve, target);
    return;
  }
  if (curve->angular) {
    target = util_wrap_angle(target);
    float d = target - curve->value;
    if (d >= UTIL_PI) {
      curve->value = curve->value + UTIL_TWO_PI;
    } else if (d < -UTIL_PI) {
      curve->value = curve->value - UTIL_TWO_PI;
    }
  }
  curve->start_value = curve->value;
  curve->start_rate = curve->rate;
  curve->target = target;
  curve->target_rate = target_rate;
  curve->duration = duration;
  curve->elapsed = 0.0f;

  // Cramer's rule on value(T) = target, rate(T) = target rate, acceleration(T) = 0.
  const float T = duration;
  const float e = target - curve->start_value - curve->start_rate * T;
  const float g = target_rate - curve->start_rate;
  const float l = T * T / 2.0f;
  const float m = T * T * T / 6.0f;
  const float v = T * T * T * T / 4.0f;
  const float B = T * T * T * T / 24.0f;
  const float u = -(T * T) / 2.0f;
  const float o = T * T * T / 3.0f;
  const float w = m * T - v;
  const float q = m * l - B * T;
  const float k = 1.0f / (w * l + u * B + o * m);
  curve->c1 = k * (q * g + w * e);
  curve->c2 = k * ((B - v) * g + o * e);
  curve->c3 = k * (o * g + u * e);
}

void util_curve_move_to(MotionCurve* curve, float target, float duration) {
  util_curve_start(curve, target, 0.0f, duration);
}

void util_curve_advance(MotionCurve* curve, float dt) {
  const bool was_moving = curve->elapsed < curve->duration;
  curve->elapsed = curve->elapsed + dt;
  if (curve->elapsed >= curve->duration) {
    if (was_moving) {
      curve->value = curve->target;
      curve->rate = curve->target_rate;
      curve->spare = 0.0f;
    } else {
      // A value written straight into an arrived curve becomes its new target.
      curve->target = curve->value;
    }
    curve->elapsed = curve->duration;
    return;
  }
  const float t = curve->elapsed;
  const float t2h = t * t * 0.5f;
  const float t3s = t * t2h * 0.33333334f;
  const float t4 = t2h * t2h * 0.16666667f;
  curve->rate = curve->c2 * t2h + curve->c1 * t + curve->c3 * t3s + curve->start_rate;
  curve->value =
      curve->c3 * t4 + curve->start_rate * t + curve->c2 * t3s + curve->c1 * t2h + curve->start_value;
}

float util_curve_value(const MotionCurve* curve) {
  return curve->angular ? util_wrap_angle(curve->value) : curve->value;
}

float util_curve_target(const MotionCurve* curve) {
  return curve->angular ? util_wrap_angle(curve->target) : curve->target;
}

int32_t util_clamp_byte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

float util_clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool util_in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t util_lerp_int(const InterpPair* pair) { return util_float_to_int(util_lerp(pair)); }

int32_t util_rng_next(uint32_t* seed) {
  uint32_t s = *seed * 1103515245u + 12345u;
  if (s == 0) s = 1;
  *seed = s;
  return static_cast<int32_t>((s >> 16) & 0x7fffu);
}

int32_t util_random() { return util_rng_next(g_in_sim_step ? &g_sim_seed : &g_view_seed); }

int32_t util_view_random() { return util_rng_next(&g_view_seed); }

namespace {

// The next 12 bytes added (as three words) and lookup2's mix. The mix's first line is written
// out so that only one subtraction and the shift of the new c wait for the previous block's
// last c: everything else is ready earlier, and that line was the slowest link of the chain.
// The same value as a += w0; b += w1; c += w2 followed by the published mix, modulo 2^32.
inline void hash_block(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t w0, uint32_t w1, uint32_t w2) {
  uint32_t early = a + w0 - (b + w1) - w2;
  // Integer arithmetic gives the same value in any order; this only keeps the compiler from
  // folding the sum back into the chain.
  __asm__("" : "+r"(early));
  const uint32_t c_before = c;
  b += w1;
  c = c_before + w2;
  a = (early - c_before) ^ (c >> 13);
  b -= c; b -= a; b ^= (a << 8);
  c -= a; c -= b; c ^= (b >> 13);
  a -= b; a -= c; a ^= (c >> 12);
  b -= c; b -= a; b ^= (a << 16);
  c -= a; c -= b; c ^= (b >> 5);
  a -= b; a -= c; a ^= (c >> 3);
  b -= c; b -= a; b ^= (a << 10);
  c -= a; c -= b; c ^= (b >> 15);
}

inline uint32_t load_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void util_hash_begin(UtilHashStream* h, uint32_t initial) {
  *h = UtilHashStream{0x9e3779b9u, 0x9e3779b9u, initial, 0, 0, {}};
}

void util_hash_add(UtilHashStream* h, const void* data, uint32_t length) {
  if (length == 0) return;
  const uint8_t* k = static_cast<const uint8_t*>(data);
  h->length += length;
  uint32_t len = length;
  if (h->pending > 0) {  // finish the block an earlier piece began
    const uint32_t take = len < 12 - h->pending ? len : 12 - h->pending;
    std::memcpy(h->tail + h->pending, k, take);
    h->pending += take;
    k += take;
    len -= take;
    if (h->pending < 12) return;
    hash_block(h->a, h->b, h->c, load_le32(h->tail), load_le32(h->tail + 4), load_le32(h->tail + 8));
    h->pending = 0;
  }
  // In locals: the loop is one chain of dependent mixes, and a store per block would lengthen it.
  uint32_t a = h->a;
  uint32_t b = h->b;
  uint32_t c = h->c;
  while (len >= 12) {
    hash_block(a, b, c, load_le32(k), load_le32(k + 4), load_le32(k + 8));
    k += 12;
    len -= 12;
  }
  h->a = a;
  h->b = b;
  h->c = c;
  if (len > 0) std::memcpy(h->tail, k, len);
  h->pending = len;
}

void util_hash_add_words(UtilHashStream* h, const uint8_t* base, const uint32_t* offsets,
                         const uint32_t* masks, uint32_t count) {
  uint32_t i = 0;
  // Word by word through the bytes until a block boundary, and for the last words of a block.
  const auto one = [&](uint32_t w) {
    const uint32_t v = load_le32(base + offsets[w]) & masks[w];
    uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
    util_hash_add(h, bytes, 4);
  };
  while (i < count && h->pending != 0) one(i++);
  h->length += (count - i) / 3 * 12;
  // Whole blocks: the loads and masks stand beside the chain of mixes and cost it nothing.
  uint32_t a = h->a;
  uint32_t b = h->b;
  uint32_t c = h->c;
  for (; count - i >= 3; i += 3) {
    hash_block(a, b, c, load_le32(base + offsets[i]) & masks[i], load_le32(base + offsets[i + 1]) & masks[i + 1],
               load_le32(base + offsets[i + 2]) & masks[i + 2]);
  }
  h->a = a;
  h->b = b;
  h->c = c;
  while (i < count) one(i++);
}

uint32_t util_hash_end(UtilHashStream* h) {
  const uint8_t* k = h->tail;
  uint32_t a = h->a;
  uint32_t b = h->b;
  uint32_t c = h->c + h->length;
  switch (h->pending) {  // every case falls through
    case 11: c += static_cast<uint32_t>(k[10]) << 24; [[fallthrough]];
    case 10: c += static_cast<uint32_t>(k[9]) << 16; [[fallthrough]];
    case 9: c += static_cast<uint32_t>(k[8]) << 8; [[fallthrough]];
    case 8: b += static_cast<uint32_t>(k[7]) << 24; [[fallthrough]];
    case 7: b += static_cast<uint32_t>(k[6]) << 16; [[fallthrough]];
    case 6: b += static_cast<uint32_t>(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += static_cast<uint32_t>(k[3]) << 24; [[fallthrough]];
    case 3: a += static_cast<uint32_t>(k[2]) << 16; [[fallthrough]];
    case 2: a += static_cast<uint32_t>(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    default: break;
  }
  hash_block(a, b, c, 0, 0, 0);  // the final mix, the tail already added
  return c;
}

uint32_t util_hash(const void* data, uint32_t length, uint32_t initial) {
  UtilHashStream h;
  util_hash_begin(&h, initial);
  util_hash_add(&h, data, length);
  return util_hash_end(&h);
}

void util_reset_state() {
  g_sim_seed = 23;
  g_view_seed = 23;
  g_in_sim_step = 0;
  g_render_fraction = 1.0f;
}
