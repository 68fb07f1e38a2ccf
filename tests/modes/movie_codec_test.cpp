// The movie block's layout and its run-length codec: the worked encodings, the run cap, the
// escape value's own runs, round trips of every kind of input, the size bound, and a decoder
// that never writes past its block whatever the runs add up to.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/sim_reset.h"
#include "util/util.h"
#include "world/movie.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const Bytes& in) {
  Bytes out(1 + in.size() + in.size() / 256 + 8, 0xEE);
  const int32_t n = movie_compress(in.data(), out.data(), static_cast<int32_t>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

Bytes decode(const Bytes& in, int32_t capacity) {
  Bytes out(static_cast<size_t>(capacity), 0);
  const int64_t n = movie_decompress(in.data(), out.data(), static_cast<int32_t>(in.size()), capacity);
  out.resize(static_cast<size_t>(n < capacity ? n : capacity));
  return out;
}

Bytes run(int32_t n, uint8_t v) { return Bytes(static_cast<size_t>(n), v); }

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every value but `absent`, once each: the escape value is then the one left out.
Bytes all_but(uint8_t absent) {
  Bytes b;
  for (int32_t v = 0; v < 256; ++v) {
    if (v != absent) b.push_back(static_cast<uint8_t>(v));
  }
  return b;
}

TEST(MovieBlock, TheSettingsHoldTheMushroomWordsFirst) {
  sim_reset_all_state();
  g_pot_mushroom_settings.pot_frequency = 11;
  g_pot_mushroom_settings.mushroom_growth = 44;
  g_pot_mushroom_settings.mushroom_size = 77;
  movie_reset();
  EXPECT_EQ(g_movie.settings[0], 44u);
  EXPECT_EQ(g_movie.settings[3], 77u);
  EXPECT_EQ(g_movie.settings[4], 11u);
}

struct CodecCase {
  const char* what;
  Bytes in;
  Bytes out;
};

TEST(MovieCodec, EncodesRunsAsTheFormatSays) {
  // With 00 absent it escapes; with 07 runs and escape 00 the counts show their one- and
  // two-byte forms. 32,769 zeros need a run cap; 01 is then the lowest absent value.
  const std::vector<CodecCase> cases = {
      {"five a, one b", {0x61, 0x61, 0x61, 0x61, 0x61, 0x62}, {0x00, 0x00, 0x04, 0x61, 0x62}},
      {"128 of 07", run(128, 7), {0x00, 0x00, 0x7F, 0x07}},
      {"129 of 07", run(129, 7), {0x00, 0x00, 0x80, 0x80, 0x07}},
      {"4 of 07", run(4, 7), {0x00, 0x00, 0x03, 0x07}},
      {"3 of 07", run(3, 7), {0x00, 0x07, 0x07, 0x07}},
      {"32,769 zeros", run(32769, 0), {0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00}},
      {"empty", {}, {}},
  };
  for (const CodecCase& c : cases) EXPECT_EQ(encode(c.in), c.out) << c.what;
}

TEST(MovieCodec, ShortRunsOfTheEscapeValueAreEscapeAndCountLessOne) {
  // Every other value three times: 00, seen at most three times, is the escape byte.
  const Bytes base = cat(cat(all_but(0), all_but(0)), all_but(0));
  for (int32_t c = 1; c <= 3; ++c) {
    const Bytes in = cat(run(c, 0), base);
    const Bytes out = encode(in);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x00) << c;
    EXPECT_EQ(out[2], c - 1) << c;
    EXPECT_EQ(out[3], 0x01) << c;
    EXPECT_EQ(decode(out, static_cast<int32_t>(in.size()) + 16), in) << c;
  }
}

TEST(MovieCodec, RoundTripsWithinTheBound) {
  Bytes every;  // every value 0-255 present, some more often: the rarest escapes
  for (int32_t k = 0; k < 3; ++k) {
    for (int32_t v = 0; v < 256; ++v) every.insert(every.end(), static_cast<size_t>(1 + (v * 7 + k) % 5), static_cast<uint8_t>(v));
  }
  Bytes random(70000);
  uint32_t seed = 99;
  for (uint8_t& b : random) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  Bytes runs = cat(cat(run(40000, 9), run(5, 0)), cat(run(70000, 255), {1, 2, 3}));
  for (const Bytes* in : {&every, &random, &runs}) {
    const Bytes out = encode(*in);
    EXPECT_LE(out.size(), 1 + in->size() + in->size() / 256);
    EXPECT_EQ(decode(out, static_cast<int32_t>(in->size())), *in);
  }
}

TEST(MovieCodec, TheStartUpBlockRoundTripsWithinTheBound) {
  // Every track record keeps its "no mouse" index through the reset, so the tracks are short
  // runs: about 4 bytes a record, not a small file.
  sim_reset_all_state();
  movie_reset();
  static_assert(RAW_MOUSE_NONE == 255);
  EXPECT_EQ(g_movie.tracks[0].raw_mouse, RAW_MOUSE_NONE);
  EXPECT_EQ(g_movie.tracks[MOVIE_TRACK_RECORDS - 1].raw_mouse, RAW_MOUSE_NONE);
  auto out = std::make_unique<uint8_t[]>(MOVIE_ENCODE_BYTES);
  const uint8_t* block = reinterpret_cast<const uint8_t*>(&g_movie);
  const int32_t n = movie_compress(block, out.get(), MOVIE_BYTES);
  EXPECT_LE(n, 1 + MOVIE_BYTES + MOVIE_BYTES / 256);
  EXPECT_GT(n, 300000);
  auto back = std::make_unique<Movie>();
  EXPECT_EQ(movie_decompress(out.get(), reinterpret_cast<uint8_t*>(back.get()), n, MOVIE_BYTES), MOVIE_BYTES);
  EXPECT_EQ(std::memcmp(back.get(), &g_movie, MOVIE_BYTES), 0);
}

TEST(MovieCodec, RunsPastTheCapacityAreCountedButNeverWritten) {
  // Three runs of 32,768 into a 50,000-byte buffer with a guard region behind it.
  const Bytes in = {0x01, 0x01, 0xFF, 0xFF, 0x05, 0x01, 0xFF, 0xFF, 0x05, 0x01, 0xFF, 0xFF, 0x05};
  constexpr int32_t capacity = 50000;
  Bytes buffer(capacity + 4096, 0xAA);
  EXPECT_EQ(movie_decompress(in.data(), buffer.data(), static_cast<int32_t>(in.size()), capacity), 3 * 32768);
  EXPECT_EQ(buffer[capacity - 1], 0x05);
  for (size_t i = capacity; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA) << i;
}

TEST(MovieCodec, CutSequencesEndTheDecoding) {
  const std::vector<CodecCase> cases = {
      {"escape alone", {0x00}, {}},
      {"escape at the end", {0x00, 0x41, 0x00}, {0x41}},
      {"count without value", {0x00, 0x00, 0x05}, {}},
      {"two-byte count cut", {0x00, 0x00, 0x80}, {}},
      {"escape runs", {0x00, 0x00, 0x02, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const CodecCase& c : cases) EXPECT_EQ(decode(c.in, 64), c.out) << c.what;
  // Length 0: nothing is read, not even the escape byte.
  EXPECT_EQ(movie_decompress(nullptr, nullptr, 0, 0), 0);
}

}  // namespace
