// The asset lists: which texture slots every sprite set shows. Rows 44-53 are the ten body
// parts of each character (entry = character), row 0 words 0-15 each character's own texture.
#pragma once
#include <cstdint>

constexpr int32_t SPRITE_SET_COUNT = 136;
constexpr int32_t SPRITE_SET_LENGTH = 32;
constexpr int32_t SPRITE_SET_END = 999;  // ends an animation
constexpr int32_t SPRITE_SET_FIRST_BODY_PART = 44;
constexpr int32_t SPRITE_SET_BODY_PARTS = 10;

extern int32_t g_sprite_sets[SPRITE_SET_COUNT][SPRITE_SET_LENGTH];
