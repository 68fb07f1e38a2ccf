// Runs a fuzz target without libFuzzer: over the files named on the command line, or, with
// none, over a fixed set of mutated seeds (the format signatures followed by pseudo-random
// bytes), so ordinary and sanitizer builds exercise every parser on every run.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
  }
  static const std::string kSeeds[] = {
      std::string("DDS \x7c\0\0\0", 8), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "\xff\xd8\xff\xe0",
      "BM", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x28", 18), std::string("\0\0\x0a", 3), ""};
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<uint8_t>(state >> 16);
  };
  int runs = 0;
  for (const std::string& seed : kSeeds) {
    for (int i = 0; i < 400; ++i) {
      std::vector<uint8_t> bytes(seed.begin(), seed.end());
      const size_t extra = next() * 4u;
      for (size_t k = 0; k < extra; ++k) bytes.push_back(next());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++runs;
    }
  }
  std::printf("%d inputs\n", runs);
  return 0;
}
