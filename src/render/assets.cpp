// Asset tables. The sprite sets are not filled yet (their textures come with the asset list);
// the character rows are the game's fixed attributes.
#include "render/assets.h"

int32_t g_sprite_sets[SPRITE_SET_COUNT][SPRITE_SET_LENGTH] = {};

namespace {

constexpr StatWord I(int32_t v) {
  StatWord w{};
  w.i = v;
  return w;
}

constexpr StatWord F(float v) {
  StatWord w{};
  w.f = v;
  return w;
}

#define CHARACTER_ROW(stride, lift, aim, a, b, c, d) \
  { I(stride), F(lift), F(aim), I(a), I(b), I(c), I(d) }
#define USER_CHARACTER_ROW CHARACTER_ROW(128, 4.0f, 1.0f, 998, 500, 700, 900)

}  // namespace

StatWord g_character_stats[CHARACTER_ROWS][CHARACTER_STAT_WORDS] = {
    CHARACTER_ROW(96, 2.0f, 0.05f, 900, 990, 700, 990),   // the Master
    CHARACTER_ROW(128, 4.0f, 1.0f, 800, 900, 700, 990),
    CHARACTER_ROW(256, 0.8f, 0.15f, 990, 980, 700, 400),
    CHARACTER_ROW(64, 1.0f, 0.2f, 998, 500, 700, 990),
    CHARACTER_ROW(280, 2.0f, 0.1f, 950, 995, 700, 900),
    CHARACTER_ROW(256, 1.0f, 0.1f, 990, 995, 700, 980),   // the ninja
    CHARACTER_ROW(80, 4.0f, 0.2f, 995, 999, 700, 950),
    CHARACTER_ROW(200, 0.5f, 0.2f, 980, 997, 700, 400),
    USER_CHARACTER_ROW, USER_CHARACTER_ROW, USER_CHARACTER_ROW, USER_CHARACTER_ROW,
    USER_CHARACTER_ROW, USER_CHARACTER_ROW, USER_CHARACTER_ROW, USER_CHARACTER_ROW,
};

int32_t g_poses[POSE_COUNT][6] = {
    {-96, -69, 96, -69, -346, 0},  // the butterfly
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {-97, 71, 97, 71, -20, 0},
    {-103, -32, -80, 40, -96, 0},
    {103, -32, 80, 40, 96, 0},
    {-14, 89, 14, 89, 49, 0},
};
