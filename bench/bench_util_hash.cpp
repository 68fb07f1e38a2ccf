// The block hash over a compact world snapshot's size, hashed every network turn.
#include <benchmark/benchmark.h>

#include <vector>

#include "util/util.h"

static void BM_HashSnapshot(benchmark::State& state) {
  std::vector<uint8_t> block(883439);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 131 + 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(util_hash(block.data(), static_cast<uint32_t>(block.size()), 0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_HashSnapshot);
