// Cost of the portable transcendental functions, with the C library's beside them for scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "util/util_math.h"

namespace {

// Angles and sizes of the kind the simulation uses, fixed so that runs compare.
std::vector<double> inputs(double lo, double hi) {
  std::vector<double> v(1024);
  // 389 is odd, so i * 389 % 1024 visits each of the 1024 fractions once, in scattered order. For
  // -10 to 10 the values start -10, -2.40, 5.20, -7.21; hi itself is never reached.
  for (size_t i = 0; i < v.size(); i++)
    v[i] = lo + (hi - lo) * static_cast<double>(i * 389 % 1024) / 1024.0;
  return v;
}

// F is a template argument, so the call's target is fixed at compile time.
template <double (*F)(double)>
void unary(benchmark::State& state, double lo, double hi) {
  std::vector<double> v = inputs(lo, hi);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(v[i]));
    // The mask wraps the index only because inputs() returns 1024 values, a power of two; change
    // both together.
    i = (i + 1) & 1023;
  }
}

double c_sin(double x) { return std::sin(x); }
double c_exp(double x) { return std::exp(x); }
double c_log(double x) { return std::log(x); }

void BM_util_sin(benchmark::State& s) { unary<util_sin>(s, -10.0, 10.0); }
void BM_c_sin(benchmark::State& s) { unary<c_sin>(s, -10.0, 10.0); }
void BM_util_sin_large(benchmark::State& s) { unary<util_sin>(s, 1e10, 1e12); }
void BM_util_cos(benchmark::State& s) { unary<util_cos>(s, -10.0, 10.0); }
// The range stops short of the poles at about ±1.571.
void BM_util_tan(benchmark::State& s) { unary<util_tan>(s, -1.5, 1.5); }
void BM_util_atan(benchmark::State& s) { unary<util_atan>(s, -4.0, 4.0); }
void BM_util_exp(benchmark::State& s) { unary<util_exp>(s, -20.0, 20.0); }
void BM_c_exp(benchmark::State& s) { unary<c_exp>(s, -20.0, 20.0); }
void BM_util_log(benchmark::State& s) { unary<util_log>(s, 0.01, 100.0); }
void BM_c_log(benchmark::State& s) { unary<c_log>(s, 0.01, 100.0); }

void BM_util_atan2(benchmark::State& state) {
  std::vector<double> a = inputs(-3.0, 3.0), b = inputs(-2.0, 2.5);
  size_t i = 0;
  for (auto _ : state) {
    // The shift by 7 puts b's fraction 675/1024 past a's, wrapping; with equal indices a positive
    // a would never meet a negative b.
    benchmark::DoNotOptimize(util_atan2(a[i], b[(i + 7) & 1023]));
    i = (i + 1) & 1023;
  }
}

void BM_util_pow(benchmark::State& state) {
  std::vector<double> a = inputs(0.1, 10.0), b = inputs(-3.0, 3.0);
  size_t i = 0;
  for (auto _ : state) {
    // Bases stay positive, so the fractional exponents give real results, between 0.001 and 1000.
    benchmark::DoNotOptimize(util_pow(a[i], b[(i + 7) & 1023]));
    i = (i + 1) & 1023;
  }
}

}  // namespace

// Benchmarks run in registration order, which puts each C library row right below its counterpart.
BENCHMARK(BM_util_sin);
BENCHMARK(BM_c_sin);
BENCHMARK(BM_util_sin_large);
BENCHMARK(BM_util_cos);
BENCHMARK(BM_util_tan);
BENCHMARK(BM_util_atan);
BENCHMARK(BM_util_atan2);
BENCHMARK(BM_util_exp);
BENCHMARK(BM_c_exp);
BENCHMARK(BM_util_log);
BENCHMARK(BM_c_log);
BENCHMARK(BM_util_pow);
