// The scenery maps' sizes and level widths.
#pragma once
#include <cstdint>

constexpr int32_t MAP_COUNT = 9;
constexpr int32_t MAP_RECORDS = 2000;
constexpr int32_t MAP_RECORD_WORDS = 13;

// Map 3 is wide enough for scene 10's nests (x 3984 and 6944) and its scroll (x 7260), which
// lie beyond the body clamp of a 3200-wide level.
constexpr int32_t kMapWidths[MAP_COUNT] = {4900, 3800, 3200, 7600, 3200, 3600, 3200, 3200, 3200};

// Fills MAP_COUNT x MAP_RECORDS x MAP_RECORD_WORDS words.
void maps_build(int32_t* words);
