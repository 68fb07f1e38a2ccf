// The falling-objects game. Not built yet: seams that change nothing.
#include "modes/chuchu.h"

#include "world/entity.h"

uint8_t g_head_cannon_drops = 0;

namespace {

// An emitter's words: the flyers' script, how many it releases, the steps between them, the
// spawn point's move per flyer and the flyers' sprite set.
struct Wave {
  int32_t script, count;
  float interval, step_x, step_y, sprite_set;
};
constexpr Wave WAVES[4] = {
    {1, 4, 16.0f, 0.0f, 0.0f, 117.0f},
    {2, 8, 16.0f, 0.0f, 0.0f, 117.0f},
    {3, 8, 16.0f, 0.0f, 0.0f, 116.0f},
    {4, 8, 8.0f, 0.0f, 0.0f, 116.0f},
};
// Variant 4: three emitters stacked 300 apart, their flyers stepping 300 to the right.
constexpr Wave SWARM = {0, 8, 4.0f, 300.0f, 0.0f, 107.0f};
constexpr int32_t SWARM_ROWS = 3;
constexpr float SWARM_ROW_GAP = 300.0f;

void spawn_wave(const Wave& w, float x, float y) {
  ent_spawn(ENT_FLYER_WAVE, x, y, 1.0f, ent_word_i(w.script), ent_word_i(w.count), ent_word_f(w.interval),
            ent_word_f(w.step_x), ent_word_f(w.step_y), ent_word_f(w.sprite_set), 0, ent_word_f(1.3f), -1);
}

}  // namespace

void chuchu_spawn_falling_object(int32_t variant, int32_t x, int32_t y) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (variant >= 0 && variant < 4) {
    spawn_wave(WAVES[variant], fx, fy);
  } else if (variant == 4) {
    for (int32_t i = 0; i < SWARM_ROWS; ++i) spawn_wave(SWARM, fx, fy - SWARM_ROW_GAP * static_cast<float>(i));
  }
}

void chuchu_start_game() {}
void chuchu_update() {}
void chuchu_draw_hud() {}

void chuchu_reset_state() { g_head_cannon_drops = 0; }
