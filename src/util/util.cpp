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

inline void hash_mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= b; a -= c; a ^= (c >> 13);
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

uint32_t util_hash(const void* data, uint32_t length, uint32_t initial) {
  const uint8_t* k = static_cast<const uint8_t*>(data);
  uint32_t a = 0x9e3779b9u;
  uint32_t b = 0x9e3779b9u;
  uint32_t c = initial;
  uint32_t len = length;
  while (len >= 12) {
    a += load_le32(k);
    b += load_le32(k + 4);
    c += load_le32(k + 8);
    hash_mix(a, b, c);
    k += 12;
    len -= 12;
  }
  c += length;
  switch (len) {  // every case falls through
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
  hash_mix(a, b, c);
  return c;
}

void util_reset_state() {
  g_sim_seed = 23;
  g_view_seed = 23;
  g_in_sim_step = 0;
  g_render_fraction = 1.0f;
}
