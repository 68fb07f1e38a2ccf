// The scenery-map builder and the spawners. Each draw is its own statement, in the order the
// behaviour fixes (an argument list would leave the order to the compiler).
//
// The maps hold only records the loader checked; the builder still skips a kind outside the
// template table and a level width no modulo could divide by, so that a table written some other
// way never puts an entity in the world that a snapshot restore would refuse.
#include "world/spawners.h"

#include "util/util.h"
#include "util/util_math.h"
#include "world/athletics.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/scenery.h"
#include "world/settings.h"
#include "world/soccer.h"

int32_t g_sun_entity = 0;
int32_t g_moon_entity = 0;
float g_mushroom_size = 1.0f;
int32_t g_mushroom_potency = 30;
int32_t g_scenery_map_number = 0;

namespace {

constexpr float DEFAULT_P7 = 1.3f;
constexpr int32_t MAP_SOCCER_PITCH = 255;
constexpr int32_t MAP_STADIUM = 256;
constexpr int32_t POT_LIMIT = 4;
constexpr int32_t POT_KINDS = 9;  // fruit, bendy pole, nunchuka, ball and chain, shuriken, head
                                  // cannon, dog on a leash, bomb, short sword
constexpr float MUSHROOM_Y = 654.0f;
constexpr int32_t MUSHROOM_SPREAD = 140;

int32_t rnd() { return util_random(); }

// The level width as a divisor: the loader and the snapshot restore keep it at 1 or more.
int32_t level_width() { return g_level_width >= 1 ? g_level_width : 1; }
float level_middle() { return static_cast<float>(g_level_width / 2); }

int32_t spawn(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
              uint32_t p3 = 0, uint32_t p4 = 0, uint32_t p5 = 0, uint32_t p6 = 0) {
  return ent_spawn(type, x, y, depth, p0, p1, p2, p3, p4, p5, p6, ent_word_f(DEFAULT_P7), -1);
}

float at(int32_t v) { return static_cast<float>(v); }

void spawn_scenery(const SceneryMapRecord& r, int32_t kind, uint32_t flip) {
  const int32_t slot = spawn(ENT_SCENERY, at(r.x), at(r.y), r.depth, ent_word_i(kind), ent_word_i(r.shade),
                             ent_word_f(r.angle), ent_word_f(at(r.width_add)), ent_word_f(at(r.height_add)),
                             ent_word_f(at(scenery_kind(kind).sway)), flip);
  // What the in-game recount sets: the slot of the last scenery object, from which the spatial
  // grid is filled (the objects below it, fighters' sprites among them, stay in the grid).
  if (slot >= 0) g_first_grid_entity = slot;
}

void build_map(const SceneryMapRecord (&map)[SCENERY_MAP_RECORDS]) {
  const bool editor = g_game_state == STATE_WORLD_EDITOR;
  int32_t entered = 0;
  for (const SceneryMapRecord& r : map) {
    if (r.kind < 0 || r.kind >= SCENERY_KIND_COUNT) continue;
    switch (r.kind) {
      case SCENERY_KIND_EMPTY:
      case SCENERY_KIND_NOTHING:
        break;
      case SCENERY_KIND_PLATFORM: {
        const int32_t length = static_cast<int32_t>(static_cast<int64_t>(r.width_add) + 256);
        const int32_t slot = spawn(ENT_PLATFORM, at(r.x), at(r.y), r.depth, ent_word_i(length), 0, ent_word_f(r.angle));
        if (slot < 0) break;
        // Past 32 platforms the slot goes to the first spare word, which the ground never reads.
        if (entered < PLATFORM_ENTRIES) {
          g_platforms[entered++] = slot;
        } else {
          g_platforms[PLATFORM_ENTRIES] = slot;
        }
        break;
      }
      case SCENERY_KIND_LEVEL_WIDTH:
        if (r.x >= 1 && r.x <= SCENERY_MAX_LEVEL_WIDTH) g_level_width = r.x;
        if (editor) spawn_scenery(r, SCENERY_KIND_LEVEL_WIDTH, 0);  // the editor shows the marker
        break;
      default:
        spawn_scenery(r, r.kind, r.flip);
        break;
    }
  }
}

// A dojo game's pot settings: the draw must exceed this per mille for a pot to fall.
int32_t pot_threshold() {
  if (!g_mode_dojo) return 995;
  const int32_t frequency = g_pot_mushroom_settings.pot_frequency;
  if (frequency == 0) return 1000;  // never
  if (frequency == 1) return 995;
  if (frequency >= 2) return 950;
  return 995;
}

// The contents a pot may hold, in kind order; their count.
int32_t allowed_pot_kinds(int32_t kinds[POT_KINDS]) {
  int32_t n = 0;
  for (int32_t k = 1; k <= POT_KINDS; ++k) {
    if (!g_mode_dojo || g_pot_mushroom_settings.pot_contents[k - 1] == 1) kinds[n++] = k;
  }
  return n;
}

struct MushroomRules {
  int32_t cap, threshold, batch, potency;
  float size;
};

MushroomRules mushroom_rules() {
  MushroomRules m = {32, 990, 8, 30, 1.0f};
  if (!g_mode_dojo) return m;
  const PotMushroomSettings& s = g_pot_mushroom_settings;
  if (s.mushroom_growth == 0) {
    m.cap = 0;
    m.threshold = 1000;
  } else if (s.mushroom_growth == 1) {
    m.cap = 4;
    m.threshold = 998;
  }
  if (s.mushroom_amount == 0) {
    m.batch = 3;
  } else if (s.mushroom_amount >= 1) {
    m.batch = 10;
  }
  if (s.mushroom_potency == 1) {
    m.potency = 60;
  } else if (s.mushroom_potency >= 2) {
    m.potency = 120;
  }
  if (s.mushroom_size == 0) {
    m.size = 0.5f;
  } else if (s.mushroom_size == 1) {
    m.size = 1.5f;
  } else if (s.mushroom_size >= 2) {
    m.size = 3.0f;
  }
  return m;
}

// One drip: its chance, then its speed, height and place.
void maybe_drip(int32_t y_base, int32_t x_base, float depth, float splash_y) {
  if (rnd() % 10 < 7) return;
  const float speed = at(rnd() % 400 / 100 + 2);
  const int32_t y = rnd() % 64 + y_base;
  const int32_t x = rnd() % 32 + x_base;
  spawn(ENT_WATER_DROP, at(x), at(y), depth, 0, 0, ent_word_f(-UTIL_PI / 2.0f), ent_word_f(speed), ent_word_f(32.0f),
        ent_word_f(splash_y));
}

}  // namespace

void world_spawn_scenery_map(int32_t n) {
  for (int32_t i = 0; i < PLATFORM_ENTRIES; ++i) g_platforms[i] = 0;
  g_scenery_map_number = n;
  g_level_width = 3200;
  if (n == MAP_SOCCER_PITCH) {
    soccer_build_pitch();
    return;
  }
  if (n == MAP_STADIUM) {
    athletics_build_stadium();
    return;
  }
  if (n > MAP_STADIUM) return;
  if (n < 0) n = 0;
  if (n >= SCENERY_MAP_COUNT) n = rnd() % (SCENERY_MAP_COUNT - 1);
  build_map(g_scenery_maps[n]);
}

void ent_spawn_outdoor_backdrop() {
  const int32_t w = level_width();
  // Four rows of twelve clouds, each row around its own place and depth.
  for (int32_t row = 0; row < 4; ++row) {
    const int32_t bx = rnd() % w;
    const int32_t cy = rnd();
    const int32_t cz = rnd();
    const int32_t x_base = 4 * bx - 2 * w;
    const int32_t y_base = cy % 2000 - 5000;
    const int32_t depth_base = cz % 16 + 2;
    for (int32_t i = 0; i < 12; ++i) {
      const int32_t size = rnd() % 1024 + 512;
      const float depth = at(rnd() % 35) * 0.1f + at(depth_base);
      const int32_t y = rnd() % 300 + y_base;
      const int32_t x = rnd() % 2000 + x_base;
      spawn(ENT_CLOUD, at(x), at(y), depth, ent_word_i(size));
    }
  }
  const float mid = level_middle();
  // 52 ulps above 20: the evening sky sorts behind the day sky.
  spawn(ENT_SKY_2, mid, -3950.0f, 20.0000992f);
  spawn(ENT_SKY_1, mid, -3950.0f, 20.0f);
  spawn(ENT_BACKDROP_AERIAL, mid, 2950.0f, 19.0f);
  spawn(ENT_BACKDROP_MATTE_3, mid, 450.0f, 7.0f);
  g_moon_entity = spawn(ENT_MOON, 1000.0f, 500.0f, 19.5f);
  g_sun_entity = spawn(ENT_SUN, 1000.0f, 500.0f, 19.5f);
  spawn(ENT_SPACE_BACKDROP, 800.0f, -8000.0f, 20.0f);
  for (const float depth : {10.0f, 5.0f, 0.0f, -5.0f, -10.0f}) {
    spawn(ENT_SPACE_LAYER, mid, -16000.0f, depth, ent_word_i(8192), ent_word_i(1));
  }
}

void ent_spawn_butterflies(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const float depth = at(rnd() % 10) * 0.01f + 0.9f;
    const int32_t y = -(rnd() % 400) - 130;
    const int32_t x = rnd() % 400 + g_level_width / 2 - 200;
    spawn(ENT_BUTTERFLY, at(x), at(y), depth);
  }
}

void ent_spawn_star_pair(float x, float y) {
  for (int32_t i = 0; i < 2; ++i) {
    const float sy = y + at(rnd() % 200);
    const float sx = at(rnd() % 1000) + x - 500.0f;
    spawn(ENT_STAR, sx, sy, 1.0f);
  }
}

void ent_spawn_boulder_maybe() {
  if (g_boulder_count != 0) return;
  if (rnd() % 1000 < 998) return;
  const int32_t x = rnd() % level_width();
  spawn(ENT_BOULDER, at(x), -8000.0f, 0.8f);
}

void ent_spawn_pot_maybe() {
  const int32_t threshold = pot_threshold();
  if (!(rnd() % 1000 > threshold && g_pot_count < POT_LIMIT)) return;
  int32_t kinds[POT_KINDS];
  const int32_t n = allowed_pot_kinds(kinds);
  int32_t kind = 0;  // an empty pot
  if (n > 0) kind = kinds[rnd() % n];
  const int32_t y = rnd() % 10000 - 11000;
  const int32_t x = rnd() % level_width();
  spawn(ENT_POT, at(x), at(y), 0.9f, ent_word_i(kind));
}

void ent_spawn_mushrooms_maybe() {
  const MushroomRules m = mushroom_rules();
  g_mushroom_potency = m.potency;
  g_mushroom_size = m.size;
  if (g_mushroom_count >= m.cap) return;
  if (rnd() % 1000 <= m.threshold) return;
  const int32_t d = rnd() % level_width();
  for (int32_t i = 0; i < m.batch; ++i) {
    const float depth = 1.0f - at(rnd() % 20) * 0.01f;
    const int32_t x = d + rnd() % MUSHROOM_SPREAD;
    spawn(ENT_MUSHROOM, at(x), MUSHROOM_Y, depth);
  }
}

void ent_spawn_drips() {
  maybe_drip(120, 4300, 2.4f, 798.0f);
  maybe_drip(-700, 4800, 2.8f, 80.0f);
}

void spawners_reset_state() {
  g_sun_entity = 0;
  g_moon_entity = 0;
  g_mushroom_size = 1.0f;
  g_mushroom_potency = 30;
  g_scenery_map_number = 0;
}
