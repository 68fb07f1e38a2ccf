// Runs a fuzz target without libFuzzer: over the files named on the command line, or, with
// none, over each of the target's seeds and a fixed set of mutations of it (bytes overwritten,
// the end cut or pseudo-random bytes appended), so ordinary and sanitizer builds exercise every
// parser on every run. With --write-seeds DIR it writes the seeds as files instead: the
// starting corpus of a libFuzzer run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

int write_seeds(const char* dir) {
  const std::vector<std::string> seeds = fuzz_seeds();
  for (size_t i = 0; i < seeds.size(); ++i) {
    const std::string path = std::string(dir) + "/seed_" + std::to_string(i);
    std::ofstream out(path, std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write the seed %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return write_seeds(argv[2]);
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
  }
  std::vector<std::string> seeds = fuzz_seeds();
  seeds.emplace_back();
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<uint8_t>(state >> 16);
  };
  auto next_index = [&](size_t size) { return ((size_t{next()} << 16) | (size_t{next()} << 8) | next()) % size; };
  int runs = 0;
  for (const std::string& seed : seeds) {
    for (int i = 0; i < 400; ++i) {
      std::vector<uint8_t> bytes(seed.begin(), seed.end());
      // The first run takes the seed as it is; the others change a few bytes and then cut the
      // end or, more often, append bytes.
      if (i > 0 && !bytes.empty()) {
        for (int k = 0; k < i % 4; ++k) bytes[next_index(bytes.size())] = next();
        if (i % 5 == 0) bytes.resize(next_index(bytes.size()));
      }
      if (i > 0 && i % 5 != 0 && i % 2 == 1) {
        const size_t extra = next() * 4u;
        for (size_t k = 0; k < extra; ++k) bytes.push_back(next());
      }
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++runs;
    }
  }
  std::printf("%d inputs\n", runs);
  return 0;
}
