// The shared helpers: angle wrap, motion curves, interpolation, random streams, block hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "util/util.h"

namespace {

uint32_t bits_of(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

MotionCurve curve_at(float value, float rate) {
  MotionCurve c = {};
  util_curve_snap(&c, value);
  c.rate = rate;
  return c;
}

}  // namespace

TEST(Random, SeedSequenceAndZeroSeed) {
  uint32_t seed = 1234;
  EXPECT_EQ(util_rng_next(&seed), 3558);
  EXPECT_EQ(seed, 233191843u);
  // 4235699843 x 1103515245 + 12345 wraps to exactly 0, which must become 1.
  seed = 4235699843u;
  EXPECT_EQ(util_rng_next(&seed), 0);
  EXPECT_EQ(seed, 1u);
}

TEST(Random, StreamFollowsSimStepFlag) {
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_in_sim_step = 1;
  EXPECT_EQ(util_random(), 3558);
  EXPECT_EQ(g_sim_seed, 233191843u);
  EXPECT_EQ(g_view_seed, 1234u);
  g_in_sim_step = 0;
  EXPECT_EQ(util_random(), 3558);
  EXPECT_EQ(g_view_seed, 233191843u);
  for (int i = 0; i < 1000; ++i) {
    const int32_t r = util_random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

// The view stream's own draw leaves the simulation's stream alone even inside a step.
TEST(Random, ViewDrawIgnoresSimStepFlag) {
  g_sim_seed = 1234;
  g_view_seed = 1234;
  for (uint8_t in_step : {1, 0}) {
    g_in_sim_step = in_step;
    g_view_seed = 1234;
    EXPECT_EQ(util_view_random(), 3558);
    EXPECT_EQ(g_view_seed, 233191843u);
    EXPECT_EQ(g_sim_seed, 1234u);
  }
  g_in_sim_step = 0;
}

TEST(WrapAngle, OneStepOnly) {
  struct Case { float in, out; } cases[] = {
      {3.1415927f, -3.1415927f},
      {-3.1415927f, -3.1415927f},
      {7.0f, 7.0f - 6.2831855f},
      {20.0f, 20.0f - 6.2831855f},  // 13.7168145: one step, not into [-pi, pi)
      {-4.0f, -4.0f + 6.2831855f},
      {1.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(util_wrap_angle(c.in), c.out) << c.in;
  EXPECT_FLOAT_EQ(util_wrap_angle(20.0f), 13.7168145f);
}

TEST(MotionCurve, CoefficientsFollowTheSolverOrderNotTheClosedForm) {
  // Expected bits come from an f32 evaluation of the solver outside this code base; the closed
  // form would give 0x42f00000 for c1 here.
  MotionCurve c = curve_at(0.0f, 0.0f);
  util_curve_start(&c, 10.0f, 0.0f, 1.0f);
  EXPECT_EQ(bits_of(c.c1), 0x42f00008u);
  EXPECT_EQ(bits_of(c.c2), 0xc3f0000bu);
  EXPECT_EQ(bits_of(c.c3), 0x44340008u);

  MotionCurve d = curve_at(-0.3f, 1.25f);
  util_curve_start(&d, 2.2f, 0.5f, 0.46f);
  EXPECT_EQ(bits_of(d.c1), 0x42ede6c4u);
  EXPECT_EQ(bits_of(d.c2), 0xc483f3dbu);
  EXPECT_EQ(bits_of(d.c3), 0x455895b5u);
}

TEST(MotionCurve, OneSecondMoveArrivesAtThe51stAdvance) {
  // Fifty additions of 0.02 in f32 give 0.99999958, still short of the duration.
  MotionCurve c = curve_at(0.0f, 0.0f);
  util_curve_start(&c, 10.0f, 0.0f, 1.0f);
  for (int i = 0; i < 50; ++i) util_curve_advance(&c, 0.02f);
  EXPECT_LT(c.elapsed, c.duration);
  EXPECT_NEAR(c.value, 10.0f, 1e-3f);
  util_curve_advance(&c, 0.02f);
  EXPECT_EQ(c.value, 10.0f);
  EXPECT_EQ(c.rate, 0.0f);
  EXPECT_EQ(c.elapsed, c.duration);
  util_curve_advance(&c, 0.02f);
  EXPECT_EQ(c.value, 10.0f);
  EXPECT_EQ(c.target, 10.0f);
}

TEST(MotionCurve, ReachesTargetRate) {
  MotionCurve c = curve_at(1.5f, 2.0f);
  util_curve_start(&c, 10.0f, -3.0f, 0.7f);
  float previous = c.value;
  bool monotonic_start = true;
  for (int i = 0; i < 40; ++i) {
    util_curve_advance(&c, 0.02f);
    if (i < 5 && c.value < previous) monotonic_start = false;
    previous = c.value;
  }
  EXPECT_TRUE(monotonic_start);
  EXPECT_EQ(c.value, 10.0f);
  EXPECT_EQ(c.rate, -3.0f);
}

TEST(MotionCurve, ShortDurationSnapsAndDropsRate) {
  MotionCurve c = curve_at(2.0f, 5.0f);
  util_curve_start(&c, 7.0f, 3.0f, 0.0005f);
  EXPECT_EQ(c.value, 7.0f);
  EXPECT_EQ(c.target, 7.0f);
  EXPECT_EQ(c.rate, 0.0f);
  EXPECT_EQ(c.target_rate, 0.0f);
  EXPECT_EQ(c.duration, 0.0f);
}

TEST(MotionCurve, WritesIntoArrivedAndMovingCurves) {
  MotionCurve c = curve_at(1.0f, 0.0f);
  c.value = 4.0f;  // arrived: the written value becomes the target
  util_curve_advance(&c, 0.02f);
  EXPECT_EQ(c.target, 4.0f);
  EXPECT_EQ(c.value, 4.0f);

  util_curve_start(&c, 8.0f, 0.0f, 0.5f);
  util_curve_advance(&c, 0.02f);
  c.value = -100.0f;  // moving: the next advance overwrites it
  util_curve_advance(&c, 0.02f);
  EXPECT_GT(c.value, 4.0f);
  EXPECT_EQ(c.target, 8.0f);
}

TEST(MotionCurve, AngularTakesTheShortWayThroughPi) {
  MotionCurve c = {};
  c.angular = 1;
  util_curve_snap(&c, 3.0f);
  util_curve_start(&c, -3.0f, 0.0f, 0.5f);
  // The read value climbs toward pi and comes out just above -pi.
  bool passed_pi = false;
  bool read_wrapped = false;
  for (int i = 0; i < 30; ++i) {
    util_curve_advance(&c, 0.02f);
    const float read = util_curve_value(&c);
    EXPECT_GE(read, -UTIL_PI);
    EXPECT_LT(read, UTIL_PI);
    if (read > 3.12f) passed_pi = true;
    if (passed_pi && read < -3.12f) read_wrapped = true;
    EXPECT_GT(std::fabs(read), 2.9f) << "went through 0 at advance " << i;
  }
  EXPECT_TRUE(passed_pi);
  EXPECT_TRUE(read_wrapped);
  EXPECT_NEAR(util_curve_value(&c), -3.0f, 1e-5f);
  EXPECT_NEAR(util_curve_target(&c), -3.0f, 1e-5f);
}

TEST(Lerp, EndsAreExactAndIntTruncates) {
  const InterpPair pairs[] = {{1.0f, 2.0f}, {1e30f, 1e-30f}, {-0.1f, 0.3f}, {123.456f, -7.25f}};
  for (const InterpPair& p : pairs) {
    EXPECT_EQ(util_lerp_fraction(&p, 1.0f), p.cur);
    EXPECT_EQ(util_lerp_fraction(&p, 0.0f), p.prev);
  }
  const InterpPair half = {0.0f, 10.0f};
  EXPECT_EQ(util_lerp_fraction(&half, 0.25f), 2.5f);
  g_render_fraction = 1.0f;
  const InterpPair neg = {-2.7f, -2.7f};
  EXPECT_EQ(util_lerp_int(&neg), -2);
  const InterpPair pos = {2.7f, 2.7f};
  EXPECT_EQ(util_lerp_int(&pos), 2);
}

TEST(FloatToInt, GuardsNanAndRange) {
  EXPECT_EQ(util_float_to_int(NAN), 0);
  EXPECT_EQ(util_float_to_int(1e20f), INT32_MAX);
  EXPECT_EQ(util_float_to_int(-1e20f), INT32_MIN);
  EXPECT_EQ(util_float_to_int(-2.9f), -2);
}

// The float-to-int guard at the edges a NaN or a runaway value reaches: the int32 limits
// themselves, the first float past them, infinities and the truncation either side of 0.
TEST(FloatToInt, EdgeTable) {
  struct Case { float in; int32_t out; } cases[] = {
      {0.0f, 0},           {-0.0f, 0},           {0.999f, 0},          {-0.999f, 0},
      {-1.0f, -1},         {255.5f, 255},        {2147483520.0f, 2147483520},
      {2147483648.0f, INT32_MAX},                {-2147483648.0f, INT32_MIN},
      {INFINITY, INT32_MAX},                     {-INFINITY, INT32_MIN},
      {-NAN, 0},           {std::nanf("1"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(util_float_to_int(c.in), c.out) << c.in;
}

TEST(ClampByte, Table) {
  struct Case { int32_t in, out; } cases[] = {
      {INT32_MIN, 0}, {-1, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {INT32_MAX, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(util_clamp_byte(c.in), c.out) << c.in;
}

// Both ends included; a NaN passes through unchanged, as every caller of the clamp expects.
TEST(Clampf, EndsAndNan) {
  struct Case { float in, out; } cases[] = {
      {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f},
      {-INFINITY, 0.0f}, {INFINITY, 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(util_clampf(c.in, 0.0f, 1.0f), c.out) << c.in;
  EXPECT_TRUE(std::isnan(util_clampf(NAN, 0.0f, 1.0f)));
}

TEST(InRange, BothEndsIncluded) {
  struct Case { int32_t v; bool in; } cases[] = {
      {-2, false}, {-1, true}, {0, true}, {9, true}, {10, false}, {INT32_MIN, false}, {INT32_MAX, false},
  };
  for (const Case& c : cases) EXPECT_EQ(util_in_range(c.v, -1, 9), c.in) << c.v;
}

// ---- the block hash, checked against an independent reading of the published algorithm

namespace {

// The published mix, step by step as a table of (target, first, second, shift) rows.
void reference_mix(uint32_t v[3]) {
  struct Row { int dst, s1, s2, shift; } rows[] = {
      {0, 1, 2, -13}, {1, 2, 0, 8}, {2, 0, 1, -13}, {0, 1, 2, -12}, {1, 2, 0, 16},
      {2, 0, 1, -5},  {0, 1, 2, -3}, {1, 2, 0, 10}, {2, 0, 1, -15},
  };
  for (const Row& r : rows) {
    v[r.dst] -= v[r.s1];
    v[r.dst] -= v[r.s2];
    const uint32_t src = v[r.s2];
    v[r.dst] ^= r.shift < 0 ? (src >> -r.shift) : (src << r.shift);
  }
}

uint32_t reference_hash(const std::vector<uint8_t>& data, uint32_t initial) {
  uint32_t v[3] = {0x9e3779b9u, 0x9e3779b9u, initial};
  size_t pos = 0;
  while (data.size() - pos >= 12) {
    for (int w = 0; w < 3; ++w) {
      for (int b = 0; b < 4; ++b) v[w] += static_cast<uint32_t>(data[pos + w * 4 + b]) << (8 * b);
    }
    reference_mix(v);
    pos += 12;
  }
  v[2] += static_cast<uint32_t>(data.size());
  // The tail: bytes 0-3 into a, 4-7 into b, 8-10 into c one byte up (c's low byte is the length's).
  for (size_t i = 0; pos + i < data.size(); ++i) {
    const uint32_t byte = data[pos + i];
    if (i < 8) v[i / 4] += byte << (8 * (i % 4));
    else v[2] += byte << (8 * (i - 8 + 1));
  }
  reference_mix(v);
  return v[2];
}

}  // namespace

TEST(Hash, MatchesPublishedAlgorithm) {
  uint32_t empty_expected[3] = {0x9e3779b9u, 0x9e3779b9u, 0};
  reference_mix(empty_expected);
  EXPECT_EQ(util_hash(nullptr, 0, 0), empty_expected[2]);

  for (uint32_t length : {1u, 11u, 12u, 13u, 23u, 24u, 100u}) {
    std::vector<uint8_t> data(length);
    for (uint32_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    for (uint32_t initial : {0u, 1u, 0xdeadbeefu}) {
      EXPECT_EQ(util_hash(data.data(), length, initial), reference_hash(data, initial))
          << "length " << length << " initial " << initial;
    }
  }
}

// The block in pieces: every length up to four blocks and past, cut into pieces of sizes that
// fall before, on and after the 12-byte boundaries, from starts at every alignment.
TEST(Hash, PiecesGiveTheWholeBlocksHash) {
  std::vector<uint8_t> store(80);
  for (size_t i = 0; i < store.size(); ++i) store[i] = static_cast<uint8_t>(i * 151 + 3);
  for (uint32_t start = 0; start < 4; ++start) {
    for (uint32_t length = 0; length <= 61; ++length) {
      const std::vector<uint8_t> data(store.begin() + start, store.begin() + start + length);
      const uint32_t expected = reference_hash(data, 0x1234u);
      ASSERT_EQ(util_hash(store.data() + start, length, 0x1234u), expected) << start << " " << length;
      for (uint32_t piece : {1u, 3u, 4u, 11u, 12u, 13u, 25u}) {
        UtilHashStream h;
        util_hash_begin(&h, 0x1234u);
        for (uint32_t at = 0; at < length; at += piece) {
          util_hash_add(&h, store.data() + start + at, std::min(piece, length - at));
        }
        EXPECT_EQ(util_hash_end(&h), expected) << "start " << start << " length " << length << " piece " << piece;
      }
    }
  }
}

// Words gathered through offsets and masks hash as their little-endian bytes would, after any
// number of bytes already pending and for counts that end inside a block.
TEST(Hash, GatheredWordsHashAsTheirBytes) {
  uint8_t source[64];
  for (size_t i = 0; i < sizeof source; ++i) source[i] = static_cast<uint8_t>(i * 29 + 101);
  const uint32_t offsets[] = {0, 5, 60, 17, 17, 3, 40, 8, 1, 33, 22, 12, 0, 59};
  const uint32_t masks[] = {0xffffffffu, 0, 0x00ff00ffu, 0xffffff00u, 0x000000ffu, 0xffffffffu, 0xff000000u,
                            0xffffffffu, 0x0000ffffu, 0xffffffffu, 0xff00ff00u, 0xffffffffu, 0, 0xffffffffu};
  for (uint32_t before = 0; before < 14; ++before) {
    for (uint32_t count = 0; count <= 14; ++count) {
      std::vector<uint8_t> bytes(before, 0x77);
      for (uint32_t w = 0; w < count; ++w) {
        for (uint32_t k = 0; k < 4; ++k) bytes.push_back(source[offsets[w] + k] & static_cast<uint8_t>(masks[w] >> (8 * k)));
      }
      UtilHashStream h;
      util_hash_begin(&h, 9);
      util_hash_add(&h, bytes.data(), before);
      util_hash_add_words(&h, source, offsets, masks, count);
      EXPECT_EQ(util_hash_end(&h), reference_hash(bytes, 9)) << "before " << before << " count " << count;
    }
  }
}

TEST(Hash, EveryByteMatters) {
  std::vector<uint8_t> data(23, 0);
  const uint32_t base = util_hash(data.data(), 23, 0);
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = 1;
    EXPECT_NE(util_hash(data.data(), 23, 0), base) << "byte " << i;
    data[i] = 0;
  }
  EXPECT_NE(util_hash(data.data(), 22, 0), base);
}
