// The portable transcendental functions against the C library (a reference here only), against
// correctly rounded values where the C library itself is off, and on their special values and
// symmetries.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "util/util_math.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double QNAN = std::numeric_limits<double>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();
constexpr float QNAN_F = std::numeric_limits<float>::quiet_NaN();

// Distance in representable values; NaN against NaN is 0, NaN against a number is huge.
uint64_t ulp_distance(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
  auto ordered = [](double v) {
    int64_t i = std::bit_cast<int64_t>(v);
    return i < 0 ? -(i & INT64_MAX) : i;  // -0 and +0 both map to 0
  };
  int64_t d = ordered(a) - ordered(b);
  return static_cast<uint64_t>(d < 0 ? -d : d);
}

uint64_t ulp_distance_f(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
  auto ordered = [](float v) {
    int64_t i = std::bit_cast<int32_t>(v);
    return i < 0 ? -(i & INT32_MAX) : i;
  };
  int64_t d = ordered(a) - ordered(b);
  return static_cast<uint64_t>(d < 0 ? -d : d);
}

bool same_bits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Bit-equal, or both NaN: signed zeros must match.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || same_bits(a, b); }

// A fixed stream of test inputs (splitmix64), the same on every run.
struct Inputs {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Spread evenly over the logarithm of [lo, hi], lo > 0, so every binade is reached.
  double log_uniform(double lo, double hi) {
    double l = std::log2(lo), h = std::log2(hi);
    double v = std::exp2(l + (h - l) * unit());
    return v < lo ? lo : (v > hi ? hi : v);
  }
  double signed_log_uniform(double lo, double hi) {
    double v = log_uniform(lo, hi);
    return (next() & 1) ? -v : v;
  }
};

// Both sides are almost always correctly rounded, so the results are identical but for the rare
// inputs within a small fraction of an ulp of a rounding boundary; an error of even a quarter ulp
// in a kernel or a reduction shows as many more differences long before any reaches 2 ulp.
constexpr int SWEEP = 100000;
constexpr int MOSTLY_IDENTICAL = 20;  // at most one result in 20 may differ by an ulp

struct Sweep {
  const char* name;
  double (*mine)(double);
  double (*ref)(double);
  double lo, hi;
  bool negative_too;
};

double c_sin(double x) { return std::sin(x); }
double c_cos(double x) { return std::cos(x); }
double c_tan(double x) { return std::tan(x); }
double c_atan(double x) { return std::atan(x); }
double c_exp(double x) { return std::exp(x); }
double c_log(double x) { return std::log(x); }

TEST(UtilMath, DoubleFormsAgreeWithTheCLibraryWithinTwoUlp) {
  const Sweep sweeps[] = {
      {"sin", util_sin, c_sin, 1e-12, 4.0, true},
      {"sin", util_sin, c_sin, 4.0, 1.5e6, true},    // the three-part reduction
      {"sin", util_sin, c_sin, 1.5e6, 1e300, true},  // the long reduction
      {"cos", util_cos, c_cos, 1e-12, 4.0, true},
      {"cos", util_cos, c_cos, 4.0, 1.5e6, true},
      {"cos", util_cos, c_cos, 1.5e6, 1e300, true},
      {"tan", util_tan, c_tan, 1e-12, 4.0, true},
      {"tan", util_tan, c_tan, 4.0, 1.5e6, true},
      {"tan", util_tan, c_tan, 1.5e6, 1e300, true},
      {"atan", util_atan, c_atan, 1e-300, 1e300, true},
      {"atan", util_atan, c_atan, 0.25, 4.0, true},  // every reduction interval, densely
      {"exp", util_exp, c_exp, 1e-18, 709.7, true},
      {"exp", util_exp, c_exp, 700.0, 745.0, true},  // overflow edge and subnormal results
      {"log", util_log, c_log, 4.9e-324, 1.7e308, false},
      {"log", util_log, c_log, 0.5, 2.0, false},  // around 1, where the result is small
  };
  Inputs in{1};
  for (const Sweep& s : sweeps) {
    uint64_t worst = 0;
    double worst_x = 0;
    int differ = 0;
    for (int i = 0; i < SWEEP; i++) {
      double x = s.negative_too ? in.signed_log_uniform(s.lo, s.hi) : in.log_uniform(s.lo, s.hi);
      uint64_t d = ulp_distance(s.mine(x), s.ref(x));
      differ += d != 0;
      if (d > worst) {
        worst = d;
        worst_x = x;
      }
    }
    EXPECT_LE(worst, 2u) << s.name << " on [" << s.lo << ", " << s.hi << "] at " << std::hexfloat
                         << worst_x << ": " << s.mine(worst_x) << " against " << s.ref(worst_x);
    EXPECT_LE(differ, SWEEP / MOSTLY_IDENTICAL) << s.name << " on [" << s.lo << ", " << s.hi << "]";
  }
}

TEST(UtilMath, Atan2AgreesWithTheCLibraryWithinTwoUlp) {
  Inputs in{2};
  uint64_t worst = 0;
  double wy = 0, wx = 0;
  int differ = 0;
  for (int i = 0; i < 3 * SWEEP; i++) {
    double y = in.signed_log_uniform(1e-300, 1e300);
    double x;
    switch (i % 3) {
      case 0:
        x = in.signed_log_uniform(1e-300, 1e300);
        break;  // any ratio
      case 1:
        x = y * in.signed_log_uniform(1e-3, 1e3);
        break;  // moderate ratios
      default:
        x = y * in.signed_log_uniform(0.5, 2.0);
        break;  // near the diagonals
    }
    uint64_t d = ulp_distance(util_atan2(y, x), std::atan2(y, x));
    differ += d != 0;
    if (d > worst) {
      worst = d;
      wy = y;
      wx = x;
    }
  }
  EXPECT_LE(worst, 2u) << std::hexfloat << "atan2(" << wy << ", " << wx << ")";
  EXPECT_LE(differ, 3 * SWEEP / MOSTLY_IDENTICAL);
}

// util_atan2f takes a quicker road than util_atan2 and must still give exactly its result
// rounded to f32: arbitrary bit patterns, the sizes bodies use, ratios at the sixteenths its
// table is built on and on both sides of the diagonals, and pinned bit patterns.
TEST(UtilMath, Atan2fIsTheDoubleFormRoundedOnce) {
  auto expected = [](float y, float x) { return static_cast<float>(util_atan2(y, x)); };
  Inputs in{5};
  int differ = 0;
  float dy = 0, dx = 0;
  for (int i = 0; i < 2000000; i++) {
    float y, x;
    switch (i % 4) {
      case 0:
        y = std::bit_cast<float>(static_cast<uint32_t>(in.next()));
        x = std::bit_cast<float>(static_cast<uint32_t>(in.next()));
        break;
      case 1:  // body-sized differences
        y = static_cast<float>(in.signed_log_uniform(1e-4, 4000.0));
        x = static_cast<float>(in.signed_log_uniform(1e-4, 4000.0));
        break;
      case 2: {  // a few ulps off k/16 of the other side, k = 0..16, either way round
        x = static_cast<float>(in.signed_log_uniform(1e-3, 1e3));
        const int k = static_cast<int>(in.next() % 17);
        const int ulps = static_cast<int>(in.next() % 9) - 4;
        y = x * (static_cast<float>(k) / 16.0f);
        for (int u = 0; u < (ulps < 0 ? -ulps : ulps); u++) {
          y = std::nextafter(y, ulps < 0 ? 0.0f : INF_F);
        }
        if (in.next() & 1) std::swap(x, y);
        break;
      }
      default:  // near the diagonals and the half-way points between sixteenths
        x = static_cast<float>(in.signed_log_uniform(1e-3, 1e3));
        const double share = (in.next() & 1) ? 1.0 : 0.03125;
        y = x * static_cast<float>(in.signed_log_uniform(0.9, 1.1) * share);
        break;
    }
    const float got = util_atan2f(y, x), want = expected(y, x);
    const bool both_nan = std::isnan(got) && std::isnan(want);
    if (std::bit_cast<uint32_t>(got) != std::bit_cast<uint32_t>(want) && !both_nan) {
      if (differ++ == 0) {
        dy = y;
        dx = x;
      }
    }
  }
  EXPECT_EQ(differ, 0) << std::hexfloat << "first at atan2f(" << dy << ", " << dx << ")";
  // A zero y takes a short road of its own: 0 or pi with the sign of y, NaN for a NaN x.
  for (const float y : {0.0f, -0.0f}) {
    for (const float x : {1.0f, -1.0f, 0.0f, -0.0f, 0x1p-149f, -3e38f, INF_F, -INF_F, QNAN_F}) {
      EXPECT_TRUE(same(util_atan2f(y, x), expected(y, x))) << std::hexfloat << y << ", " << x;
    }
  }

  struct Pinned {
    float y, x;
    uint32_t bits;
  };
  const Pinned pinned[] = {
      {0x1p+0f, 0x1p+0f, 0x3f490fdbu},             // pi/4
      {-0x1p+0f, 0x1p+0f, 0xbf490fdbu},
      {0x1p+0f, -0x1p+0f, 0x4016cbe4u},            // 3 pi/4
      {-0x1p+0f, -0x1p+0f, 0xc016cbe4u},
      {0x1.8p+1f, 0x1p+2f, 0x3f24bc7du},           // atan(3/4) = 0.643501103
      {-0x1.e2p+6f, 0x1.2ap+5f, 0xbfa2afaau},      // -1.27098584
      {0x1p-6f, -0x1.f4p+7f, 0x40490ed4u},         // 3.14153004
      {0x1.4p+9f, 0x1.0624dep-10f, 0x3fc90fceu},   // 1.57079482
      {-0x1.4484cp-100f, 0x1.4p+2f, 0x8c81ceb3u},  // -2e-31: the quotient
      {0x1.cp+2f, -0x1.79ca1p-67f, 0x3fc90fdbu},   // pi/2
      {0x1.93e594p+99f, 0x1.e4ad18p+97f, 0x3fa3c166u},
      {-0x1.5c73p-132f, 0x1.5c73p-130f, 0xbe7adbb0u},  // subnormal arguments: atan(-1/4)
      {0x1p-4f, 0x1p+0f, 0x3d7faadeu},             // atan(1/16), a table point
      {0x1.08p+5f, -0x1.080002p+5f, 0x4016cbe4u},
      {0x1p-149f, 0x1.2ced32p+126f, 0x00000000u},  // underflows to +0
      {-0x1p-149f, -0x1.2ced32p+126f, 0xc0490fdbu},  // -pi
  };
  for (const Pinned& p : pinned) {
    EXPECT_EQ(std::bit_cast<uint32_t>(util_atan2f(p.y, p.x)), p.bits)
        << std::hexfloat << p.y << ", " << p.x;
  }
}

// The f32 sine and cosine take a quick road; every f32 argument must still give the double
// form rounded once (all 2^32 of them did when the quick road was written). Here: random bits,
// body angles, arguments a few ulps from multiples of pi/4 (where the quadrant and the kernel
// change and the results come closest to zero or one), tiny and huge ones.
TEST(UtilMath, SinfAndCosfAreTheDoubleFormsRoundedOnce) {
  Inputs in{11};
  int differ = 0;
  float first = 0;
  for (int i = 0; i < 1000000; i++) {
    float x;
    switch (i % 4) {
      case 0:
        x = std::bit_cast<float>(static_cast<uint32_t>(in.next()));
        break;
      case 1:
        x = static_cast<float>(in.signed_log_uniform(1e-9, 64.0));
        break;
      case 2: {
        x = static_cast<float>(static_cast<double>(in.next() % 400) * 0.78539816339744831);
        const int ulps = static_cast<int>(in.next() % 9) - 4;
        for (int u = 0; u < (ulps < 0 ? -ulps : ulps); u++) x = std::nextafter(x, ulps < 0 ? 0.0f : INF_F);
        if (in.next() & 1) x = -x;
        break;
      }
      default:
        x = static_cast<float>(in.signed_log_uniform(1e5, 3e38));
        break;
    }
    const float want_s = static_cast<float>(util_sin(x)), want_c = static_cast<float>(util_cos(x));
    float both_s, both_c;
    util_sincosf(x, &both_s, &both_c);
    if (!same(util_sinf(x), want_s) || !same(util_cosf(x), want_c) || !same(both_s, want_s) ||
        !same(both_c, want_c)) {
      if (differ++ == 0) first = x;
    }
  }
  EXPECT_EQ(differ, 0) << std::hexfloat << "first at " << first;
  // The edges of the quick road: the arguments the double forms answer without a reduction,
  // signed zeros, infinities and NaN.
  for (const float x : {0.0f, -0.0f, 0x1p-27f, -0x1p-27f, 0x1.fffffep-27f, 0x1p-26f, -0x1p-26f,
                        0x1p-149f, INF_F, -INF_F, QNAN_F, 0x1.921fb6p+0f, 0x1.921fb6p+1f, 3e38f}) {
    float both_s, both_c;
    util_sincosf(x, &both_s, &both_c);
    EXPECT_TRUE(same(util_sinf(x), static_cast<float>(util_sin(x))) && same(both_s, util_sinf(x)))
        << std::hexfloat << x;
    EXPECT_TRUE(same(util_cosf(x), static_cast<float>(util_cos(x))) && same(both_c, util_cosf(x)))
        << std::hexfloat << x;
  }
}

TEST(UtilMath, PowAgreesWithTheCLibraryWithinTwoUlp) {
  Inputs in{3};
  uint64_t worst = 0;
  double wx = 0, wy = 0;
  int differ[4] = {};
  for (int i = 0; i < 4 * SWEEP; i++) {
    double x, y;
    switch (i % 4) {
      case 0:  // anything that stays finite and non-zero
        x = in.log_uniform(1e-300, 1e300);
        y = in.signed_log_uniform(1e-3, 600.0) / std::abs(std::log(x) + 1e-3);
        break;
      case 1:  // bases near 1 with large exponents: needs log(x) to far more than 53 bits
        x = 1.0 + in.signed_log_uniform(1e-15, 1e-3);
        y = in.signed_log_uniform(1.0, 1e14);
        break;
      case 2:  // negative bases with integer exponents
        x = -in.log_uniform(1e-3, 1e3);
        y = std::round(in.signed_log_uniform(1.0, 90.0));
        break;
      default:  // results near the overflow and underflow edges
        x = in.log_uniform(1.5, 1e10);
        y = ((in.next() & 1) ? 1.0 : -1.0) * in.log_uniform(700.0, 745.0) / std::log(x);
        break;
    }
    uint64_t d = ulp_distance(util_pow(x, y), std::pow(x, y));
    differ[i % 4] += d != 0;
    if (d > worst) {
      worst = d;
      wx = x;
      wy = y;
    }
  }
  EXPECT_LE(worst, 2u) << std::hexfloat << "pow(" << wx << ", " << wy << ")";
  for (int k = 0; k < 4; k++) EXPECT_LE(differ[k], SWEEP / MOSTLY_IDENTICAL) << "kind " << k;
}

TEST(UtilMath, AnglesNearMultiplesOfHalfPiKeepTheirRelativeAccuracy) {
  // The doubles next to n pi/2 leave the most cancellation for the three-part reduction.
  uint64_t worst = 0;
  double worst_x = 0;
  for (int n = 1; n < (1 << 20); n += 7) {
    double x = n * 0x1.921fb54442d18p+0;
    const double xs[] = {std::nextafter(x, 0.0), x, std::nextafter(x, INF)};
    for (double v : xs) {
      uint64_t d = ulp_distance(util_sin(v), std::sin(v));
      d = std::max(d, ulp_distance(util_cos(v), std::cos(v)));
      d = std::max(d, ulp_distance(util_tan(v), std::tan(v)));
      if (d > worst) {
        worst = d;
        worst_x = v;
      }
    }
  }
  EXPECT_LE(worst, 2u) << std::hexfloat << worst_x;
}

TEST(UtilMath, LargeArgumentsMatchCorrectlyRoundedValues) {
  // Correctly rounded from a 2600-bit evaluation. The first is the double closest to a multiple
  // of pi/2 (cos and tan there are wrong by several ulp in some C libraries).
  struct Case {
    double x, sin, cos, tan;
  };
  const Case cases[] = {
      {0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61,
       -0x1.d9ba9a7975636p+60},
      {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1, -0x1.4530cfe729484p-8},
      {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1, -0x1.a0f79c1b6b257p+0},
      {0x1.921fb54442d18p+1023, 0x1.85bd7e7a60dc2p-1, -0x1.4c08b34d42540p-1, -0x1.2c7de7630721fp+0},
      {0x1.8p+1023, 0x1.3f5dd1b2ae20cp-1, 0x1.902faf66a7398p-1, 0x1.98994c5969627p-1},
      {0x1.921fb54442d18p+20, -0x1.1a62633145c07p-34, 0x1.0000000000000p+0, -0x1.1a62633145c07p-34},
      {0x1.7f7ec53a8d491p+20, -0x1.eacd7c60e9693p-34, 0x1.0000000000000p+0, -0x1.eacd7c60e9693p-34},
      {0x1.b1f0c6f2d8e8bp+511, 0x1.bf6475316d5adp-1, 0x1.f1ee8cdf9da3fp-2, 0x1.cc085d77c832fp+0},
      {0x1.0p+60, -0x1.a94adab06665cp-1, -0x1.1d146047d6947p-1, 0x1.7de90e3bee983p+0},
      {0x1.5bd1c4dd2a9f1p+102, 0x1.296676c65d5fcp-2, 0x1.e9ee4e87e1525p-1, 0x1.36cbf7edbd8cdp-2},
      {0x1.921fb5444463ap+40, 0x1.ffffffef05dcap-1, 0x1.07b373e2bcb55p-14, 0x1.f10c3daf5dc47p+13},
      {0x1.2624770214dd8p+48, 0x1.ffffcf0478693p-1, -0x1.bfeb853a56af5p-10, -0x1.249f8d9c4a878p+9},
      {0x1.17078bfda7a84p+57, 0x1.bfd2dadd14822p-1, -0x1.f060f89a1c301p-2, -0x1.cdeab4343408fp+0},
  };
  for (const Case& c : cases) {
    EXPECT_LE(ulp_distance(util_sin(c.x), c.sin), 1u) << std::hexfloat << c.x;
    EXPECT_LE(ulp_distance(util_cos(c.x), c.cos), 1u) << std::hexfloat << c.x;
    EXPECT_LE(ulp_distance(util_tan(c.x), c.tan), 1u) << std::hexfloat << c.x;
    EXPECT_LE(ulp_distance(util_sin(-c.x), -c.sin), 1u) << std::hexfloat << c.x;
  }
}

struct FloatSweep {
  const char* name;
  float (*mine)(float);
  float (*ref)(float);
  float lo, hi;
};

float c_sinf(float x) { return std::sin(x); }
float c_cosf(float x) { return std::cos(x); }
float c_tanf(float x) { return std::tan(x); }
float c_atanf(float x) { return std::atan(x); }
float c_expf(float x) { return std::exp(x); }
float c_logf(float x) { return std::log(x); }

TEST(UtilMath, FloatFormsAgreeWithTheCLibraryWithinOneUlp) {
  const FloatSweep sweeps[] = {
      {"sinf", util_sinf, c_sinf, -INF_F, INF_F},   {"cosf", util_cosf, c_cosf, -INF_F, INF_F},
      {"tanf", util_tanf, c_tanf, -INF_F, INF_F},   {"atanf", util_atanf, c_atanf, -INF_F, INF_F},
      {"expf", util_expf, c_expf, -110.0f, 100.0f}, {"logf", util_logf, c_logf, 0.0f, INF_F},
  };
  for (const FloatSweep& s : sweeps) {
    uint64_t worst = 0;
    float worst_x = 0;
    // Every 4099th bit pattern: all binades, both signs, subnormals, infinities and NaNs.
    for (uint64_t b = 0; b <= 0xffffffffu; b += 4099) {
      float x = std::bit_cast<float>(static_cast<uint32_t>(b));
      if (!std::isnan(x) && (x < s.lo || x > s.hi)) continue;
      uint64_t d = ulp_distance_f(s.mine(x), s.ref(x));
      if (d > worst) {
        worst = d;
        worst_x = x;
      }
    }
    EXPECT_LE(worst, 1u) << s.name << " at " << std::hexfloat << worst_x;
  }
  Inputs in{4};
  uint64_t worst2 = 0, worstp = 0;
  for (int i = 0; i < 200000; i++) {
    float y = std::bit_cast<float>(static_cast<uint32_t>(in.next()));
    float x = std::bit_cast<float>(static_cast<uint32_t>(in.next()));
    worst2 = std::max(worst2, ulp_distance_f(util_atan2f(y, x), std::atan2(y, x)));
    const float sy = static_cast<float>(in.signed_log_uniform(1e-4, 4000.0));  // body-sized
    const float sx = static_cast<float>(in.signed_log_uniform(1e-4, 4000.0));
    worst2 = std::max(worst2, ulp_distance_f(util_atan2f(sy, sx), std::atan2(sy, sx)));
    float bx = static_cast<float>(in.log_uniform(1e-6, 1e6));
    float by =
        static_cast<float>(in.signed_log_uniform(1e-3, 80.0) / std::abs(std::log(bx) + 1e-3));
    if (i & 1) {  // negative bases with integer exponents
      bx = -bx;
      by = std::round(by);
    }
    worstp = std::max(worstp, ulp_distance_f(util_powf(bx, by), std::pow(bx, by)));
  }
  EXPECT_LE(worst2, 1u) << "atan2f";
  EXPECT_LE(worstp, 1u) << "powf";
}

TEST(UtilMath, SpecialValuesFollowTheCLibrary) {
  struct Unary {
    const char* name;
    double (*f)(double);
    double x, expected;
  };
  const double tiny = 0x1p-1074;
  const Unary unary[] = {
      {"sin", util_sin, -QNAN, QNAN},
      {"sin", util_sin, INF, QNAN},
      {"sin", util_sin, -INF, QNAN},
      {"sin", util_sin, 0.0, 0.0},
      {"sin", util_sin, -0.0, -0.0},
      {"sin", util_sin, tiny, tiny},
      {"cos", util_cos, QNAN, QNAN},
      {"cos", util_cos, INF, QNAN},
      {"cos", util_cos, -0.0, 1.0},
      {"cos", util_cos, tiny, 1.0},
      {"tan", util_tan, -INF, QNAN},
      {"tan", util_tan, -0.0, -0.0},
      {"tan", util_tan, QNAN, QNAN},
      {"atan", util_atan, QNAN, QNAN},
      {"atan", util_atan, INF, 0x1.921fb54442d18p+0},
      {"atan", util_atan, -INF, -0x1.921fb54442d18p+0},
      {"atan", util_atan, -0.0, -0.0},
      {"atan", util_atan, 1.0, 0x1.921fb54442d18p-1},
      {"atan", util_atan, -tiny, -tiny},
      {"exp", util_exp, QNAN, QNAN},
      {"exp", util_exp, -INF, 0.0},
      {"exp", util_exp, INF, INF},
      {"exp", util_exp, 0.0, 1.0},
      {"exp", util_exp, -0.0, 1.0},
      {"exp", util_exp, 710.0, INF},
      {"exp", util_exp, -746.0, 0.0},
      {"exp", util_exp, -745.1, 0x1p-1074},  // the smallest subnormal
      {"log", util_log, QNAN, QNAN},
      {"log", util_log, 0.0, -INF},
      {"log", util_log, -0.0, -INF},
      {"log", util_log, -1.0, QNAN},
      {"log", util_log, -INF, QNAN},
      {"log", util_log, INF, INF},
      {"log", util_log, 1.0, 0.0},
      {"log", util_log, tiny, -0x1.74385446d71c3p+9},
  };
  for (const Unary& u : unary) {
    // NaN results are all the same quiet NaN, whatever the input's bits
    if (std::isnan(u.expected)) {
      EXPECT_TRUE(same_bits(u.f(u.x), QNAN)) << u.name << "(" << u.x << ")";
    }
    EXPECT_TRUE(same(u.f(u.x), u.expected))
        << u.name << "(" << u.x << ") = " << u.f(u.x) << ", expected " << u.expected;
  }

  struct Binary {
    const char* name;
    double (*f)(double, double);
    double a, b, expected;
  };
  const double pi = 0x1.921fb54442d18p+1, pio2 = 0x1.921fb54442d18p+0;
  const double pio4 = 0x1.921fb54442d18p-1, three_pio4 = 0x1.2d97c7f3321d2p+1;
  const Binary binary[] = {
      {"atan2", util_atan2, QNAN, 1.0, QNAN},
      {"atan2", util_atan2, 1.0, QNAN, QNAN},
      {"atan2", util_atan2, 0.0, 0.0, 0.0},
      {"atan2", util_atan2, -0.0, 0.0, -0.0},
      {"atan2", util_atan2, 0.0, -0.0, pi},
      {"atan2", util_atan2, -0.0, -0.0, -pi},
      {"atan2", util_atan2, 0.0, -3.0, pi},
      {"atan2", util_atan2, -0.0, -3.0, -pi},
      {"atan2", util_atan2, 0.0, 3.0, 0.0},
      {"atan2", util_atan2, -0.0, 3.0, -0.0},
      {"atan2", util_atan2, 2.0, 0.0, pio2},
      {"atan2", util_atan2, -2.0, -0.0, -pio2},
      {"atan2", util_atan2, 2.0, -INF, pi},
      {"atan2", util_atan2, -2.0, -INF, -pi},
      {"atan2", util_atan2, 2.0, INF, 0.0},
      {"atan2", util_atan2, -2.0, INF, -0.0},
      {"atan2", util_atan2, INF, 5.0, pio2},
      {"atan2", util_atan2, -INF, -5.0, -pio2},
      {"atan2", util_atan2, INF, INF, pio4},
      {"atan2", util_atan2, -INF, -INF, -three_pio4},
      {"atan2", util_atan2, 1.0, 1.0, pio4},
      {"atan2", util_atan2, 1.0, -1.0, three_pio4},
      {"atan2", util_atan2, 1e300, 1e-300, pio2},
      {"atan2", util_atan2, 1e-300, -1e300, pi},
      {"atan2", util_atan2, tiny, 4.0, 0.0},  // underflows to zero
      {"pow", util_pow, QNAN, 0.0, 1.0},
      {"pow", util_pow, QNAN, -0.0, 1.0},
      {"pow", util_pow, 1.0, QNAN, 1.0},
      {"pow", util_pow, 1.0, -INF, 1.0},
      {"pow", util_pow, QNAN, 2.0, QNAN},
      {"pow", util_pow, 2.0, QNAN, QNAN},
      {"pow", util_pow, -1.0, INF, 1.0},
      {"pow", util_pow, -1.0, -INF, 1.0},
      {"pow", util_pow, 0.5, INF, 0.0},
      {"pow", util_pow, 0.5, -INF, INF},
      {"pow", util_pow, -2.0, INF, INF},
      {"pow", util_pow, -2.0, -INF, 0.0},
      {"pow", util_pow, 0.0, -3.0, INF},
      {"pow", util_pow, -0.0, -3.0, -INF},
      {"pow", util_pow, -0.0, -2.0, INF},
      {"pow", util_pow, -0.0, -0.5, INF},
      {"pow", util_pow, -0.0, 3.0, -0.0},
      {"pow", util_pow, -0.0, 2.0, 0.0},
      {"pow", util_pow, 0.0, 0.5, 0.0},
      {"pow", util_pow, -INF, 3.0, -INF},
      {"pow", util_pow, -INF, 2.0, INF},
      {"pow", util_pow, -INF, -3.0, -0.0},
      {"pow", util_pow, -INF, -2.0, 0.0},
      {"pow", util_pow, INF, -1.0, 0.0},
      {"pow", util_pow, INF, 0.5, INF},
      {"pow", util_pow, -8.0, 1.0 / 3.0, QNAN},
      {"pow", util_pow, -2.0, 3.0, -8.0},
      {"pow", util_pow, -2.0, -3.0, -0.125},
      {"pow", util_pow, -3.0, 4.0, 81.0},
      {"pow", util_pow, -2.0, 0x1p60, INF},
      {"pow", util_pow, -1.0, 0x1p60 + 0x1p8, 1.0},  // huge exponents are even integers
      {"pow", util_pow, -1.0, 0x1p52 + 1.0, -1.0},
      {"pow", util_pow, 10.0, 400.0, INF},
      {"pow", util_pow, 10.0, -400.0, 0.0},
      {"pow", util_pow, -10.0, 401.0, -INF},
      {"pow", util_pow, -10.0, -401.0, -0.0},
      {"pow", util_pow, 4.0, 0.5, 2.0},
      {"pow", util_pow, 2.0, 1e300, INF},
      {"pow", util_pow, 0.5, 1e300, 0.0},
      {"pow", util_pow, 1.0 + 0x1p-52, 0x1p62, INF},
      {"pow", util_pow, 2.0, -1074.0, tiny},
      {"pow", util_pow, 2.0, -1075.0, 0.0},
  };
  for (const Binary& b : binary) {
    if (std::isnan(b.expected)) {
      EXPECT_TRUE(same_bits(b.f(b.a, b.b), QNAN)) << b.name << "(" << b.a << ", " << b.b << ")";
    }
    EXPECT_TRUE(same(b.f(b.a, b.b), b.expected))
        << b.name << "(" << b.a << ", " << b.b << ") = " << b.f(b.a, b.b) << ", expected "
        << b.expected;
  }

  // The f-forms round once, so overflow gives inf and NaN stays NaN.
  EXPECT_EQ(util_expf(100.0f), INF_F);
  EXPECT_EQ(util_powf(10.0f, 39.0f), INF_F);
  EXPECT_EQ(util_powf(-10.0f, 39.0f), -INF_F);
  EXPECT_EQ(util_expf(-110.0f), 0.0f);
  EXPECT_TRUE(std::isnan(util_sinf(INF_F)));
  EXPECT_TRUE(std::isnan(util_logf(-1.0f)));
  EXPECT_TRUE(std::isnan(util_atan2f(QNAN_F, 1.0f)));
  EXPECT_EQ(util_logf(0.0f), -INF_F);
}

TEST(UtilMath, ExactlyRepresentableResultsComeOutExact) {
  for (int k = -1074; k <= 1023; k++) {
    EXPECT_EQ(util_pow(2.0, k), std::ldexp(1.0, k)) << k;
  }
  double ten = 1.0;
  for (int k = 0; k <= 22; k++, ten *= 10.0) {
    EXPECT_EQ(util_pow(10.0, k), ten) << k;
  }
  EXPECT_EQ(util_pow(3.0, 33.0), 5559060566555523.0);
  EXPECT_EQ(util_pow(-7.0, 3.0), -343.0);
  EXPECT_EQ(util_pow(0.25, -1.5), 8.0);
  Inputs in{5};
  for (int i = 0; i < 20000; i++) {
    double x = in.log_uniform(1e-300, 1e300);
    EXPECT_EQ(util_pow(x, 1.0), x) << std::hexfloat << x;
  }
  EXPECT_EQ(util_exp(0.0), 1.0);
  EXPECT_EQ(util_log(1.0), 0.0);
  EXPECT_EQ(util_log(2.0), 0x1.62e42fefa39efp-1);
  EXPECT_EQ(util_cos(0.0), 1.0);
}

TEST(UtilMath, OddAndEvenSymmetriesAreExact) {
  Inputs in{6};
  for (int i = 0; i < 100000; i++) {
    double x = in.log_uniform(1e-20, i % 2 ? 1e300 : 100.0);
    EXPECT_TRUE(same(util_sin(-x), -util_sin(x))) << std::hexfloat << x;
    EXPECT_TRUE(same(util_cos(-x), util_cos(x))) << std::hexfloat << x;
    EXPECT_TRUE(same(util_tan(-x), -util_tan(x))) << std::hexfloat << x;
    EXPECT_TRUE(same(util_atan(-x), -util_atan(x))) << std::hexfloat << x;
    double y = in.log_uniform(1e-20, 1e20);
    EXPECT_TRUE(same(util_atan2(-y, x), -util_atan2(y, x))) << std::hexfloat << y << " " << x;
    EXPECT_TRUE(same(util_atan2(-y, -x), -util_atan2(y, -x))) << std::hexfloat << y << " " << x;
    if (x < 3e38) {
      float f = static_cast<float>(x);
      EXPECT_EQ(util_sinf(-f), -util_sinf(f));
      EXPECT_EQ(util_cosf(-f), util_cosf(f));
    }
  }
}

TEST(UtilMath, Atan2LandsInTheQuadrantOfItsArguments) {
  const double pi = 0x1.921fb54442d18p+1, pio2 = 0x1.921fb54442d18p+0;
  Inputs in{7};
  for (int i = 0; i < 50000; i++) {
    double y = in.log_uniform(1e-300, 1e300), x = in.log_uniform(1e-300, 1e300);
    double a = util_atan2(y, x), b = util_atan2(y, -x);
    EXPECT_TRUE(a >= 0.0 && a <= pio2) << std::hexfloat << y << " " << x;
    EXPECT_TRUE(b >= pio2 && b <= pi) << std::hexfloat << y << " " << x;
    EXPECT_TRUE(util_atan2(-y, -x) <= -pio2 && util_atan2(-y, -x) >= -pi);
    EXPECT_TRUE(util_atan2(-y, x) <= 0.0 && util_atan2(-y, x) >= -pio2);
    // atan2(y, -x) = pi - atan2(y, x) to within rounding
    EXPECT_LE(std::abs(b - (pi - a)), 4.5e-16);
  }
}

}  // namespace
