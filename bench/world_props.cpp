// One entity step over a pool full of effects, one full of props, one full of projectiles and
// one with 64 explosions: the first step of the pool as built, restored before each measured
// step (the effects fade and the props break, so a pool left to run would measure a different
// world every time). Compare with BM_EntityStepEmpty (entity_step).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "sim/fighter.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/scenery.h"

namespace {

// Every effect type, in equal shares.
constexpr int32_t EFFECT_TYPES[27] = {
    4,           10,           45,           83,           ENT_DUST_PUFF, ENT_BLOOD,      ENT_FLAME,
    ENT_TWINKLE, ENT_SMACK,    ENT_POT_SHARD, ENT_FUSE_SPARK, ENT_SMOKE,    ENT_BOMB_SHARD, ENT_FLARE,
    ENT_STAR,    ENT_STAR_BURST, ENT_AFTERIMAGE, ENT_PUKE,  ENT_SCORE_POPUP, ENT_POSE_DROP, ENT_TRAIL,
    ENT_IMPACT_SPARK, ENT_LIGHTNING_FLASH, ENT_HAND_LIGHTNING, ENT_ROCK_SHARD, ENT_RISING_STAR, ENT_SPIRIT};

constexpr int32_t PROP_TYPES[8] = {ENT_POT,       ENT_ROCK,     ENT_SHURIKEN, ENT_BOULDER,
                                   ENT_BUTTERFLY, ENT_MUSHROOM, ENT_FRUIT,    ENT_WEAPON_PICKUP};

struct PoolImage {
  Entity entities[MAX_ENTITIES];
  int32_t free_head;
  uint32_t seed;
};

void empty_world() {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  g_level_width = 3200;
  g_cam_zoom = {1.0f, 1.0f};
  g_in_sim_step = 1;
  g_sim_seed = 1234;
  ent_remove_all();
}

std::unique_ptr<PoolImage> take_image() {
  auto image = std::make_unique<PoolImage>();
  std::memcpy(image->entities, g_entities, sizeof g_entities);
  image->free_head = g_entity_free_head;
  image->seed = g_sim_seed;
  return image;
}

void put_back(const PoolImage& image) {
  std::memcpy(g_entities, image.entities, sizeof g_entities);
  ent_pool_rescan();  // the table was written wholesale
  g_entity_free_head = image.free_head;
  g_sim_seed = image.seed;
}

template <class Build>
void measure_first_step(benchmark::State& state, Build build) {
  empty_world();
  build();
  const std::unique_ptr<PoolImage> image = take_image();
  for (auto _ : state) {
    state.PauseTiming();
    put_back(*image);
    state.ResumeTiming();
    ent_store_prev_state_all();
    ent_run_passes();
    benchmark::ClobberMemory();
  }
  g_in_sim_step = 0;
  state.SetItemsProcessed(state.iterations() * (MAX_ENTITIES - ENT_FIXED_SLOTS));
}

// 1992 effects over a 3200-wide level; the puke and bomb shards' trails recycle the first
// effects from slot 8, the star bursts' stars likewise.
void BM_EffectsFullPool(benchmark::State& state) {
  measure_first_step(state, [] {
    for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
      const int32_t type = EFFECT_TYPES[i % 27];
      const float x = static_cast<float>((i * 1607) % 3200);
      const float y = static_cast<float>((i * 331) % 600);
      const int32_t source = ENT_FIXED_SLOTS + (i * 7) % (MAX_ENTITIES - ENT_FIXED_SLOTS);
      uint32_t p0 = ent_word_i(128), p1 = ent_word_i(16), p2 = ent_word_f(4.0f), p3 = ent_word_f(1.0f);
      if (type == ENT_AFTERIMAGE || type == ENT_TRAIL || type == 10) p0 = ent_word_i(source);
      if (type == ENT_SCORE_POPUP || type == 45) p0 = ent_word_i(i % 8);
      if (type == ENT_SCORE_POPUP) p3 = ent_word_f(0.01f);
      if (type == ENT_STAR_BURST) p0 = ent_word_i(8);
      if (type == ENT_SMACK) p2 = ent_word_f(0.5f);
      ent_spawn(type, x, y, 1.0f, p0, p1, p2, p3, ent_word_f(2.0f), 0, 0, ent_word_f(1.3f), -1);
    }
  });
}
BENCHMARK(BM_EffectsFullPool);

// 1992 props over 3200 x 2000, those that collide with their radii.
void BM_PropsFullPool(benchmark::State& state) {
  measure_first_step(state, [] {
    for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
      const int32_t type = PROP_TYPES[i % 8];
      const float x = static_cast<float>((i * 1607) % 3200);
      const float y = static_cast<float>((i * 977) % 2000) - 1330.0f;
      const uint32_t p0 = type == ENT_POT ? ent_word_i(i % 10) : (type == ENT_WEAPON_PICKUP ? ent_word_i(1 + i % 6) : 0);
      ent_spawn(type, x, y, 1.0f, p0, ent_word_i(600), 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    }
  });
}
BENCHMARK(BM_PropsFullPool);

// A full pool of shots, fireballs and fire puffs in equal shares over 3200 x 1300, flying every
// way, each followed by a trail of it and a flame (a third of the pool each): the step's new
// trails and flames recycle the old ones.
void BM_ProjectilesFullPool(benchmark::State& state) {
  measure_first_step(state, [] {
    constexpr int32_t TYPES[3] = {ENT_SHOT, ENT_FIREBALL, ENT_DRAGON_FIRE};
    for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
      const int32_t type = TYPES[i % 3];
      const float x = static_cast<float>((i * 1607) % 3200);
      const float y = static_cast<float>((i * 977) % 1300) - 630.0f;
      const float angle = static_cast<float>(i % 628) * 0.01f;
      const uint32_t p2 = type == ENT_FIREBALL ? ent_word_f(angle) : 0;
      const uint32_t p3 = type == ENT_FIREBALL ? ent_word_f(20.0f) : ent_word_f(angle);
      const int32_t s = ent_spawn(type, x, y, 1.0f, ent_word_i(i % 4), ent_word_i(i % 16), p2, p3, ent_word_f(30.0f),
                                  ent_word_f(static_cast<float>(i % 4)), ent_word_f(static_cast<float>(i % 16)),
                                  ent_word_f(1.3f), -1);
      if (s < 0 || g_entity_free_head < 0) break;
      ent_spawn(ENT_TRAIL, x, y, 1.01f, ent_word_i(s), ent_word_i(64), ent_word_f(4.0f), 0, 0, 0, 0,
                ent_word_f(1.3f), -1);
      if (g_entity_free_head < 0) break;
      ent_spawn(ENT_FLAME, x, y, 0.99f, ent_word_i(64), ent_word_i(32), 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    }
  });
}
BENCHMARK(BM_ProjectilesFullPool);

// 64 explosions on their first update (each walks the pool for what it reaches) among 1928 dust
// puffs that their smoke and flares recycle.
void BM_ExplosionsFullPool(benchmark::State& state) {
  measure_first_step(state, [] {
    for (int32_t i = 0; i < 64; ++i) {
      const float x = static_cast<float>((i * 1607) % 3200);
      ent_spawn(ENT_EXPLOSION, x, 400.0f, 1.0f, ent_word_i(i % 2), ent_word_i(i % 8), ent_word_f(-1.0f), 0, 0, 0, 0,
                ent_word_f(1.3f), -1);
    }
    for (int32_t i = 0; g_entity_free_head >= 0; ++i) {
      const float x = static_cast<float>((i * 1607) % 3200);
      const float y = static_cast<float>((i * 331) % 600);
      ent_spawn(ENT_DUST_PUFF, x, y, 1.0f, ent_word_i(128), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    }
  });
}
BENCHMARK(BM_ExplosionsFullPool);

}  // namespace
