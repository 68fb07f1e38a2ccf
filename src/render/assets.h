// Asset tables: the sprite sets (rows of texture slots per animation) and the characters'
// attribute rows.
#pragma once
#include <cstdint>

constexpr int32_t SPRITE_SETS = 136;
constexpr int32_t CHARACTER_ROWS = 16;
constexpr int32_t CHARACTER_STAT_WORDS = 24;

// One attribute word: some are integers, some floats. 4 bytes.
union StatWord {
  int32_t i;
  float f;
};
static_assert(sizeof(StatWord) == 4, "StatWord is one 32-bit word");

// Rows of 32 texture slots; 999 ends an animation.
extern int32_t g_sprite_sets[SPRITE_SETS][32];
// Per character 0-15: words 1-7 (indices 0-6) are stride (int), foot-lift divisor (f32),
// aim time in seconds (f32) and four per-mille thresholds (int); the rest are 0.
extern StatWord g_character_stats[CHARACTER_ROWS][CHARACTER_STAT_WORDS];
