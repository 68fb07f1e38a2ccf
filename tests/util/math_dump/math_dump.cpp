// Prints a hash of the bits of every result of the portable math functions over a fixed set of
// inputs, one line a function. The build compiles it with util_math.cpp at -O0 and at -O2, and a
// test requires the two outputs to be identical.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "util/util_math.h"

namespace {

// One stream feeds every random input, so a draw added, removed or moved changes the inputs of all
// later draws, and with them the lines printed afterwards.
uint64_t g_state = 12345;

uint64_t next_bits() {
  uint64_t z = (g_state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// A double of either sign with a binary exponent drawn from [emin, emax] (normal range).
double random_double(int emin, int emax) {
  // Biased exponent field. For [-8, 8] the remainder is 0 to 16 and the field 1015 to 1031. emin
  // must be at least -1022 and emax at most 1023, which keeps the field within 1 to 2046, clear of
  // subnormals, infinities and NaN.
  uint64_t e =
      static_cast<uint64_t>(emin + static_cast<int>(next_bits() % (emax - emin + 1)) + 1023);
  uint64_t b = (e << 52) | (next_bits() & 0x000fffffffffffffull) | (next_bits() & (1ull << 63));
  return std::bit_cast<double>(b);
}

// Byte-wise xor and multiply, so the result depends on the order of the values as well as on their
// bits. Shifting takes the low byte first whatever the host's byte order.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  long count = 0;
  void add(uint64_t v) {
    for (int i = 0; i < 8; i++) {
      h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    count++;
  }
  // Hashing bits instead of comparing values lets -0.0 differ from 0.0 and one NaN pattern from
  // another.
  void add(double v) { add(std::bit_cast<uint64_t>(v)); }
  void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
};

constexpr double INF = std::numeric_limits<double>::infinity();
// Signed zeros, the smallest subnormal and normal, pi/2 and pi, arguments near the limits of exp,
// a huge near-multiple of pi/2, the largest finite value, infinities and NaN.
const double SPECIALS[] = {0.0,
                           -0.0,
                           0x1p-1074,
                           0x1p-1022,
                           0x1p-30,
                           1.0,
                           -1.0,
                           0.5,
                           2.0,
                           0x1.921fb54442d18p+0,
                           3.0,
                           0x1.921fb54442d18p+1,
                           100.0,
                           709.78,
                           -745.0,
                           0x1.6ac5b262ca1ffp+849,
                           0x1p60,
                           1e300,
                           0x1.fffffffffffffp+1023,
                           INF,
                           -INF,
                           std::numeric_limits<double>::quiet_NaN()};

void unary(const char* name, double (*f)(double), int emin, int emax) {
  Hash h;
  for (double x : SPECIALS) h.add(f(x));
  for (int i = 0; i < 100000; i++) h.add(f(random_double(-8, 8)));  // the usual angles and sizes
  for (int i = 0; i < 50000; i++) h.add(f(random_double(emin, emax)));
  std::printf("%-6s %ld %016llx\n", name, h.count, static_cast<unsigned long long>(h.h));
}

void unary_f(const char* name, float (*f)(float)) {
  Hash h;
  // 65537 * n puts n in both 16-bit halves, so 65536 steps run from 0 to exactly 0xffffffff and
  // meet each upper half once: both signs and every exponent. The counter is 64-bit because a
  // 32-bit one would wrap and never end the loop.
  for (uint64_t b = 0; b <= 0xffffffffu; b += 65537)
    h.add(f(std::bit_cast<float>(static_cast<uint32_t>(b))));
  std::printf("%-6s %ld %016llx\n", name, h.count, static_cast<unsigned long long>(h.h));
}

}  // namespace

int main() {
  unary("sin", util_sin, -1022, 1023);
  unary("cos", util_cos, -1022, 1023);
  unary("tan", util_tan, -1022, 1023);
  unary("atan", util_atan, -1022, 1023);
  // Magnitudes stay below 1024, since beyond that exp only overflows or gives zero.
  unary("exp", util_exp, -60, 9);
  unary("log", util_log, -1022, 1023);

  Hash a;
  // All 22 * 22 ordered pairs, 484 results ahead of the random ones.
  for (double y : SPECIALS) {
    for (double x : SPECIALS) a.add(util_atan2(y, x));
  }
  for (int i = 0; i < 100000; i++) {
    double y = random_double(-8, 8);
    a.add(util_atan2(y, random_double(-8, 8)));
    a.add(util_atan2(random_double(-1022, 1023), random_double(-1022, 1023)));
  }
  std::printf("atan2  %ld %016llx\n", a.count, static_cast<unsigned long long>(a.h));

  Hash p;
  for (double y : SPECIALS) {
    for (double x : SPECIALS) p.add(util_pow(x, y));
  }
  for (int i = 0; i < 100000; i++) {
    double x = random_double(-10, 10);
    double y = random_double(-6, 6);
    // A negative base with a fractional exponent gives only NaN, so the sign is dropped here.
    p.add(util_pow(x < 0 ? -x : x, y));
    // Whole exponents from -30 to 30 let the base keep its sign and reach both odd and even
    // powers.
    p.add(util_pow(x, static_cast<double>(static_cast<int>(next_bits() % 61) - 30)));
  }
  std::printf("pow    %ld %016llx\n", p.count, static_cast<unsigned long long>(p.h));

  unary_f("sinf", util_sinf);
  unary_f("cosf", util_cosf);
  unary_f("tanf", util_tanf);
  unary_f("atanf", util_atanf);
  unary_f("expf", util_expf);
  unary_f("logf", util_logf);
  Hash f2;
  for (int i = 0; i < 50000; i++) {
    // Raw bit patterns, so infinities, NaNs and subnormals turn up too.
    float y = std::bit_cast<float>(static_cast<uint32_t>(next_bits()));
    float x = std::bit_cast<float>(static_cast<uint32_t>(next_bits()));
    f2.add(util_atan2f(y, x));
    f2.add(util_powf(static_cast<float>(random_double(-10, 10)),
                     static_cast<float>(random_double(-4, 4))));
  }
  std::printf("floats %ld %016llx\n", f2.count, static_cast<unsigned long long>(f2.h));
  Hash f3;  // atan2f over the sizes bodies use, where its quick form answers
  for (int i = 0; i < 200000; i++) {
    float y = static_cast<float>(random_double(-12, 12));
    f3.add(util_atan2f(y, static_cast<float>(random_double(-12, 12))));
  }
  std::printf("atan2f %ld %016llx\n", f3.count, static_cast<unsigned long long>(f3.h));
  return 0;
}
