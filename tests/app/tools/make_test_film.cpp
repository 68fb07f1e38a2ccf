// Writes a test film for the whole-program tests: make_test_film PATH WIDTH HEIGHT FRAMES.
#include <cstdlib>

#include "support/test_film.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_test_film PATH WIDTH HEIGHT FRAMES\n");
    return 2;
  }
  const int w = std::atoi(argv[2]);
  const int h = std::atoi(argv[3]);
  const int frames = std::atoi(argv[4]);
  if (w <= 0 || h <= 0 || frames <= 0 || w > 4096 || h > 4096 || frames > 100000) {
    std::fprintf(stderr, "make_test_film: bad size or frame count\n");
    return 2;
  }
  return test_film::write(argv[1], w, h, frames) ? 0 : 1;
}
