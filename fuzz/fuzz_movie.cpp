// Fuzz target: a whole movie file through the reader the movie loader uses. A file it accepts
// holds fields that pass their checks, and re-encodes and decodes to itself.
#include <cstdlib>
#include <cstring>

#include "fuzz_targets.h"
#include "modes/movie_file.h"
#include "world/movie.h"

namespace {

Movie g_read;
Movie g_again;
uint8_t g_encoded[MOVIE_ENCODE_BYTES];

// A movie that passes every check: two seats, a few recorded frames, one line, zeros elsewhere
// (so its file is short and mutations reach every kind of run).
void valid_movie(Movie* m) {
  std::memset(m, 0, sizeof *m);
  m->player_count = 2;
  for (int32_t j = 0; j < MOVIE_SEATS; ++j) m->teams[j] = j < 2 ? j : -1;
  m->characters[1] = 5;
  m->location = 2;
  m->length = 150;
  for (int32_t f = 0; f < 150; ++f) m->tracks[f].x = static_cast<float>(f);
  for (int32_t i = 0; i < MOVIE_SCRIPT_LINES; ++i) m->script_frame[i] = MOVIE_NO_LINE;
  std::strcpy(m->script_text[0], "hello");
  m->script_frame[0] = 3;
  std::strcpy(m->name, "FUZZ");
  std::strcpy(m->soundtrack, "NONE");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  if (movie_read_file_bytes(data, static_cast<int32_t>(size), &g_read)) return 0;
  if (movie_check_fields(g_read)) std::abort();
  const int32_t n = movie_compress(reinterpret_cast<const uint8_t*>(&g_read), g_encoded, MOVIE_BYTES);
  if (n > 1 + MOVIE_BYTES + MOVIE_BYTES / 256) std::abort();
  if (movie_decompress(g_encoded, reinterpret_cast<uint8_t*>(&g_again), n, MOVIE_BYTES) != MOVIE_BYTES) std::abort();
  if (std::memcmp(&g_read, &g_again, sizeof g_read) != 0) std::abort();
  return 0;
}

// A length alone, and one whole valid movie file: random bytes would never decode to exactly
// one block, so the field checks would go unexercised.
std::vector<std::string> fuzz_seeds() {
  std::vector<std::string> seeds = {std::string("\x05\x00\x00\x00\x00\x00\x10\x41", 8)};
  valid_movie(&g_read);
  const int32_t n = movie_compress(reinterpret_cast<const uint8_t*>(&g_read), g_encoded, MOVIE_BYTES);
  std::string file = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  file.append(reinterpret_cast<const char*>(g_encoded), static_cast<size_t>(n));
  seeds.push_back(file);
  return seeds;
}
