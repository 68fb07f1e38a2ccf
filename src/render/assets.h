// The asset lists: which texture slots every sprite set shows, and the characters' attribute
// rows. Rows 44-53 of the sprite sets are the ten body parts of each character (entry =
// character), row 0 words 0-15 each character's own texture.
#pragma once
#include <cstdint>

constexpr int32_t SPRITE_SET_COUNT = 136;
constexpr int32_t SPRITE_SET_LENGTH = 32;
constexpr int32_t SPRITE_SET_END = 999;  // ends an animation
constexpr int32_t SPRITE_SET_FIRST_BODY_PART = 44;
constexpr int32_t SPRITE_SET_BODY_PARTS = 10;
constexpr int32_t CHARACTER_ROWS = 16;
constexpr int32_t CHARACTER_STAT_WORDS = 24;

// One attribute word: some are integers, some floats. 4 bytes.
union StatWord {
  int32_t i;
  float f;
};
static_assert(sizeof(StatWord) == 4, "StatWord is one 32-bit word");

extern int32_t g_sprite_sets[SPRITE_SET_COUNT][SPRITE_SET_LENGTH];
// Per character 0-15: words 1-7 (indices 0-6) are stride (int), foot-lift divisor (f32),
// aim time in seconds (f32) and four per-mille thresholds (int); the rest are 0.
extern StatWord g_character_stats[CHARACTER_ROWS][CHARACTER_STAT_WORDS];

// The poses the fighters take: left wrist x, y and right wrist x, y from the chest, then the
// left ankle's x, y from the right ankle.
constexpr int32_t POSE_COUNT = 7;
extern int32_t g_poses[POSE_COUNT][6];
