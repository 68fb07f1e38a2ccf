// The shared stadium. Every piece is a stadium piece or a scenery object in a free slot, with
// the draw scale word 1.3; the stadium pieces' size, repeat counts and sprite set are f32 words.
#include "world/stadium.h"

#include "world/entity.h"
#include "world/scenery.h"

namespace {

// The kind number every end_scenery object carries in its first word.
constexpr int32_t SCENERY_END_KIND = 33;

void piece(float x, float y, float depth, float width, float height, float repeat_x, float sprite_set) {
  ent_spawn(ENT_STADIUM_PIECE, x, y, depth, ent_word_f(width), ent_word_f(height), ent_word_f(repeat_x),
            ent_word_f(1.0f), ent_word_f(sprite_set), 0, 0, ent_word_f(1.3f), -1);
}

void end_scenery(float x, float y, float depth, int32_t size, bool mirrored) {
  ent_spawn(ENT_SCENERY, x, y, depth, ent_word_i(SCENERY_END_KIND), ent_word_i(size), ent_word_f(1.0f), 0, 0, 0,
            ent_word_f(mirrored ? 1.0f : 0.0f), ent_word_f(1.3f), -1);
}

}  // namespace

// Any selector outside 0 to 2, negative ones included, falls to the default length.
int32_t stadium_length_factor(int32_t track) {
  switch (track) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 7;
    default: return 2;
  }
}

// Spawns 112 entities whatever the length, plus 52 for each section, so f = 7 asks for 476 slots.
void stadium_build(int32_t f) {
  g_level_width = STADIUM_SECTION * f;
  const int32_t w = g_level_width;
  const float mid = static_cast<float>(w / 2);
  // Placed at mid, this width reaches 2048 past each end of the level. For f = 1 that is 7296
  // wide, from -2048 to 5248, the same x values where the outer end scenery stands.
  const float wide = static_cast<float>(w + 4096);
  const float near = static_cast<float>(w + 2048);
  // The repeat count is an integer division made before the cast, so it stays whole: 7296 / 2048
  // gives 3 for f = 1.
  piece(mid, -1000.0f, 6.8f, wide, 3000.0f, static_cast<float>((w + 4096) / 2048), 100.0f);
  piece(mid, -1000.0f, 6.0f, wide, 3000.0f, static_cast<float>((w + 4096) / 2048), 122.0f);
  for (int32_t i = 0; i < 6; ++i) {
    // Depths run from 5.5 to 6.5, so these six lie on both sides of the wall at 6.0 and in front
    // of the one at 6.8.
    piece(mid, -2500.0f, 5.5f + 0.2f * static_cast<float>(i), wide, 768.0f, static_cast<float>((w + 4096) / 1024), 92.0f);
  }
  piece(mid, 490.0f, 2.4f, near, 512.0f, static_cast<float>((w + 2048) / 2048), 98.0f);
  piece(mid, 156.0f, 5.0f, wide, 1576.0f, static_cast<float>((w + 4096) / 2048), 98.0f);
  // Each row is 150 higher on the screen and 0.5 deeper than the one before, so nearer rows sort
  // in front of those behind.
  const float row_y[4] = {400.0f, 250.0f, 100.0f, -50.0f};
  const float row_depth[4] = {3.0f, 3.5f, 4.0f, 4.5f};
  for (int32_t i = 0; i < 4; ++i) {
    piece(mid, row_y[i], row_depth[i], near, 800.0f, static_cast<float>((w + 2048) / 1576), 91.0f);
  }
  for (int32_t i = 0; i < 30; ++i) {
    // The 30 pairs step from depth 5.0 forward to 0.65.
    const float depth = 5.0f - 0.15f * static_cast<float>(i);
    end_scenery(-2048.0f, 160.0f, depth, 1024, false);
    end_scenery(static_cast<float>(w + 2048), 160.0f, depth, 1024, true);
  }
  for (int32_t j = 0; j < 18; ++j) {
    // The 18 inner pairs step from depth 2.4 to -0.15, closer to the track ends than the outer
    // ones.
    const float depth = 2.4f - 0.15f * static_cast<float>(j);
    end_scenery(-768.0f, 490.0f, depth, 96, false);
    end_scenery(static_cast<float>(w + 768), 490.0f, depth, 96, true);
  }
  piece(mid, 770.0f, 2.0f, static_cast<float>(w), 400.0f, static_cast<float>(w / 256), 99.0f);
  // The same surface again, shifted by 128, half of the 256 that the repeat count divides by.
  piece(mid + 128.0f, 770.0f, 2.0f, static_cast<float>(w), 400.0f, static_cast<float>(w / 256), 99.0f);
  for (int32_t k = 0; k < f; ++k) {
    const float c = static_cast<float>(1584 + STADIUM_SECTION * k);
    for (int32_t v = 0; v < 26; ++v) {
      const float fv = static_cast<float>(v);
      // The two pieces of a pass are 0.15 apart in depth and passes are 0.3 apart, so together
      // they fill an even series from 5.65 down to -2.0, alternating between two x positions 256
      // apart.
      piece(c - 256.0f, 794.0f, 5.5f - 0.3f * fv, 9200.0f, 400.0f, 17.0f, 70.0f);
      piece(c, 794.0f, 5.65f - 0.3f * fv, 9200.0f, 400.0f, 17.0f, 70.0f);
    }
  }
}
