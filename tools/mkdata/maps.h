// The scenery map file's layout: 9 maps of 2000 records of 13 little-endian words (936,000
// bytes). Each map opens with its level-width record, then 3-6 platforms, each under a rock
// platform or a bridge (platforms themselves are invisible in play), then a little decoration.
// Header-only, so that the map reader's fuzz target seeds from the very maps the data set ships.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

constexpr int32_t MAP_COUNT = 9;
constexpr int32_t MAP_RECORDS = 2000;
constexpr int32_t MAP_RECORD_WORDS = 13;

// Map 3 is wide enough for scene 10's nests (x 3984 and 6944) and its scroll (x 7260), which
// lie beyond the body clamp of a 3200-wide level.
constexpr int32_t kMapWidths[MAP_COUNT] = {4900, 3800, 3200, 7600, 3200, 3600, 3200, 3200, 3200};

namespace maps_detail {

constexpr int32_t KIND_PLATFORM = 1;
constexpr int32_t KIND_LEVEL_WIDTH = 29;
constexpr int32_t KIND_GRASS = 3;
constexpr int32_t KIND_ROCKS_1 = 6;
constexpr int32_t KIND_ROCKS_2 = 7;
constexpr int32_t KIND_SMALL_BRIDGE = 15;
constexpr int32_t KIND_WHITE_FLOWER = 18;
constexpr int32_t KIND_BLUE_FLOWER = 28;
constexpr int32_t KIND_ROCK_PLATFORM = 37;
constexpr int32_t FLOOR = 670;

// A small fixed generator, so every map is laid out the same way on every machine.
struct Lcg {
  uint32_t s;
  int32_t next(int32_t n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(n));
  }
};

struct MapBuilder {
  int32_t* words;  // 2000 x 13
  int32_t count = 0;
  bool overflow = false;
  void add(int32_t kind, int32_t x, int32_t y, float depth, int32_t width_add, int32_t height_add, int32_t shade,
           bool flip) {
    if (count >= MAP_RECORDS) {
      overflow = true;
      return;
    }
    int32_t* r = words + count * MAP_RECORD_WORDS;
    r[0] = kind;
    r[1] = x;
    r[2] = y;
    r[3] = std::bit_cast<int32_t>(depth);
    r[4] = width_add;
    r[5] = height_add;
    r[6] = std::bit_cast<int32_t>(0.0f);
    r[9] = shade;
    r[11] = std::bit_cast<int32_t>(flip ? 1.0f : 0.0f);
    ++count;
  }
};

inline bool build_map(int32_t n, int32_t* words) {
  MapBuilder m{words};
  const int32_t w = kMapWidths[n];
  Lcg rng{static_cast<uint32_t>(n) * 7919u + 17u};
  m.add(KIND_LEVEL_WIDTH, w, FLOOR, 1.0f, 0, 0, 0, false);

  // Platforms spread over the level, each with a visible slab where it stands.
  const int32_t platforms = 3 + rng.next(4);
  const int32_t span = (w - 600) / platforms;
  for (int32_t i = 0; i < platforms; ++i) {
    const int32_t length = 400 + rng.next(9) * 100;  // 400-1200
    int32_t x = 300 + span * i + span / 2;
    if (x - length / 2 < 10) x = length / 2 + 10;
    if (x + length / 2 > w - 10) x = w - 10 - length / 2;
    const int32_t y = 150 + rng.next(5) * 100;  // 150-550
    m.add(KIND_PLATFORM, x, y, 1.0f, length - 256, 0, 0, false);
    if ((i + n) % 3 == 2) {
      m.add(KIND_SMALL_BRIDGE, x, y + 40, 1.0f, length - 500, 0, 0, false);
    } else {
      m.add(KIND_ROCK_PLATFORM, x, y + 100, 1.0f, length - 512, 0, 0, false);
    }
  }

  // Grass along the floor and a few rocks and flowers behind the fighters.
  for (int32_t x = 250; x < w; x += 500) m.add(KIND_GRASS, x, FLOOR - 130, 1.2f, 0, 0, rng.next(40), false);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = 200 + rng.next(w - 400);
    m.add(i % 2 ? KIND_ROCKS_1 : KIND_ROCKS_2, x, FLOOR - 200, 1.6f + 0.1f * static_cast<float>(i), 0, 0,
          rng.next(60), (i & 1) != 0);
  }
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t x = 100 + rng.next(w - 200);
    const bool white = i % 2 == 0;
    m.add(white ? KIND_WHITE_FLOWER : KIND_BLUE_FLOWER, x, FLOOR - (white ? 50 : 230), 1.1f, 0, 0, 0, (i & 2) != 0);
  }
  return !m.overflow;
}

}  // namespace maps_detail

// Fills MAP_COUNT x MAP_RECORDS x MAP_RECORD_WORDS words; false when a map would hold more than
// 2000 records.
inline bool maps_build(int32_t* words) {
  std::memset(words, 0, sizeof(int32_t) * MAP_COUNT * MAP_RECORDS * MAP_RECORD_WORDS);
  for (int32_t n = 0; n < MAP_COUNT; ++n) {
    if (!maps_detail::build_map(n, words + n * MAP_RECORDS * MAP_RECORD_WORDS)) return false;
  }
  return true;
}

// The whole file: the words of maps_build, little-endian. Empty when maps_build fails.
inline std::vector<uint8_t> maps_file_bytes() {
  std::vector<int32_t> words(MAP_COUNT * MAP_RECORDS * MAP_RECORD_WORDS);
  if (!maps_build(words.data())) return {};
  std::vector<uint8_t> bytes(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) {
    const uint32_t w = static_cast<uint32_t>(words[i]);
    for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(w >> (8 * b));
  }
  return bytes;
}
