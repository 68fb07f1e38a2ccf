// The setting's entity types.
//
// rand is util_random: the simulation stream inside a step, each set-up drawing in the order
// written. Inside a step the interpolated values equal the current ones, so the behaviours read
// and write the current halves (the light levels' current halves among them). A scenery object
// reads its kind's row every step: the row comes through scenery_kind, which gives an all-zero
// row for a kind outside the table, and its sprite-set row is read only inside the table.
#include "world/backdrops.h"

#include <utility>

#include "sim/character.h"
#include "util/util.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/pulses.h"
#include "world/scenery.h"

namespace {

constexpr int32_t BLEND_ALPHA = 0;
constexpr int32_t BLEND_ADD = 1;
constexpr float DEFAULT_P7 = 1.3f;
constexpr float ORBIT_RADIUS = 12000.0f;  // the sun's and the moon's circle about the floor line
constexpr int32_t FLAT_DECAL_SET = 81;
constexpr int32_t SPRITE_ROW_END = 999;
constexpr int32_t SWAY_PHASES = 7;

int32_t rnd() { return util_random(); }
float pf(uint32_t w) { return ent_float(w); }
int32_t pi(uint32_t w) { return ent_int(w); }

void set_size(Entity& e, float width, float height) {
  e.width.cur = width;
  e.height.cur = height;
}

// The level width times n, as a size: the backdrops span the level and beyond.
float level_times(int32_t n) { return static_cast<float>(static_cast<int64_t>(g_level_width) * n); }
float level_middle() { return static_cast<float>(g_level_width / 2); }

// ---------------------------------------------------------------- sky, sun and moon, space

void init_sky(Entity& e, int32_t sprite_set) {
  set_size(e, level_times(16), 9600.0f);
  e.alpha.cur = 255.0f;
  e.sprite_set = sprite_set;
  e.reflect = 1;
  e.unlit = 1;
  e.user_a = -6.0f;
}

void init_sky_2(Entity& e) { init_sky(e, 64); }
void init_sky_1(Entity& e) { init_sky(e, 65); }

// The evening sky: bright by day, dimming and turning blue into the night.
void update_sky_2(Entity& e) {
  e.alpha.cur = static_cast<float>(util_float_to_int((g_dark_level[1] + 1.0f) * 255.0f));
  e.red = e.alpha;
  e.green = e.alpha;
}

// The day sky over it.
void update_sky_1(Entity& e) { e.alpha.cur = static_cast<float>(util_float_to_int(g_light_level[1] * 255.0f)); }

void init_space_backdrop(Entity& e) {
  set_size(e, level_times(7), 9600.0f);
  e.x.cur = level_middle();
  e.y.cur = -19000.0f;
  e.alpha.cur = 255.0f;
  e.unlit = 1;
  e.sprite_set = 67;
  e.user_a = -5.0f;
}

void init_orb(Entity& e, float size, int32_t sprite_set) {
  e.max_speed = 0.0f;
  set_size(e, size, size);
  e.sprite_set = sprite_set;
  e.unlit = 1;
  e.blend = BLEND_ADD;
  e.no_ground = 1;
  e.user_a = -5.0f;
}

void init_sun(Entity& e) { init_orb(e, 3000.0f, 88); }

void init_moon(Entity& e) {
  init_orb(e, 4000.0f, 87);
  e.alpha.cur = 255.0f;
}

// The sun's place on its circle at the day phase: over the level's middle at midday (0.75).
void orbit(float* x, float* y) {
  const float a = UTIL_TWO_PI * g_day_phase;
  *x = util_cosf(a) * ORBIT_RADIUS + level_middle();
  *y = util_sinf(a) * ORBIT_RADIUS + FLOOR_Y;
}

void update_sun(Entity& e) {
  orbit(&e.x.cur, &e.y.cur);
  e.angle.cur = e.angle.cur + 0.01f;
}

// Opposite the sun: the same x, the sun's y mirrored about the floor line.
void update_moon(Entity& e) {
  float sun_y;
  orbit(&e.x.cur, &sun_y);
  e.y.cur = FLOOR_Y - (sun_y - FLOOR_Y);
  e.angle.cur = e.angle.cur + 0.001f;
}

void init_space_layer(Entity& e) {
  e.max_speed = 32.0f;
  const float size = static_cast<float>(pi(e.p0));
  set_size(e, size, size);
  e.sprite_set = 133;
  e.scale.cur = 1.0f;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 300 - 150) * 0.0005f);  // spin
  e.alpha.cur = 0.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
}

// Fades in far off and flies at the viewer; past the viewer a new layer starts far off.
void update_space_layer(Entity& e) {
  e.frame = 0.0f;
  e.velocity.length = 0.0f;
  float fade = pf(e.p3) + 1.0f;
  if (fade > 128.0f) fade = 128.0f;
  e.p3 = ent_word_f(fade);
  if (e.depth.cur > -9.0f) {
    e.alpha.cur = static_cast<float>(util_float_to_int(fade));
  } else {
    e.alpha.cur = e.alpha.cur - 4.0f;
  }
  e.angle.cur = e.angle.cur + pf(e.p2);
  e.depth.cur = e.depth.cur - 0.1f;
  if (e.depth.cur < -10.0f) {
    ent_remove(e);
    ent_spawn(ENT_SPACE_LAYER, level_middle(), -16000.0f, 10.0f, ent_word_i(8192), ent_word_i(1), 0, 0, 0, 0, 0,
              ent_word_f(DEFAULT_P7), -1);
  }
}

// ---------------------------------------------------------------- clouds

// p0 size, p1 alpha lost per step, p2 spin, p3 approach speed.
void init_cloud(Entity& e) {
  e.max_speed = 32.0f;
  const float size = static_cast<float>(pi(e.p0));
  set_size(e, size, size);
  e.sprite_set = 39;
  e.scale.cur = 0.01f;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 20 - 10) * 0.0005f);
  rnd();  // drawn and not used: the stream keeps its place
  e.p3 = ent_word_f(0.01f);
  e.alpha.cur = 96.0f;
  e.blend = BLEND_ALPHA;
  e.unlit = 0;
  e.user_a = -7.0f;
}

void update_cloud(Entity& e) {
  e.frame = 0.0f;
  e.velocity.length = 0.0f;
  // 1.1 at normal speed, about 91 in the slowest slow motion: the sky rushes while a fighter
  // flies on mushroom power.
  const float h = (1.0f - g_game_speed) * 128.0f + 1.1f;
  float scale = e.scale.cur + h * 0.001f;
  if (scale > 1.0f) scale = 1.0f;
  e.scale.cur = scale;
  e.alpha.cur = e.alpha.cur - static_cast<float>(pi(e.p1));
  e.angle.cur = e.angle.cur + h * pf(e.p2) * 0.25f;
  e.depth.cur = e.depth.cur - h * pf(e.p3) * 0.25f;
  if (e.alpha.cur < 1.0f) {
    ent_remove(e);
    return;
  }
  const bool gone_by = pi(e.p1) >= 1 && e.x.cur > static_cast<float>(g_level_width) + 4000.0f;
  if (!gone_by && !(e.depth.cur < -4.0f)) return;
  const float x = e.x.cur;
  const float y = e.y.cur;
  const int32_t size = 128 + rnd() % 2048;
  ent_spawn(ENT_CLOUD, x, y, 18.0f, ent_word_i(size), 0, 0, 0, 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
  ent_remove(e);
}

// ---------------------------------------------------------------- backdrops and static scenery

void init_aerial(Entity& e) {
  set_size(e, level_times(15), 7200.0f);
  e.alpha.cur = 255.0f;
  e.reflect = 0;
  e.sprite_set = 66;
  e.user_a = -4.0f;
}

void init_matte_3(Entity& e) {
  set_size(e, level_times(3), 2400.0f);
  e.alpha.cur = 255.0f;
  e.reflect = 0;
  e.sprite_set = 68;
}

// Mirrored about y 850 by its reflection.
void init_matte_1(Entity& e) {
  set_size(e, 4096.0f, 2048.0f);
  e.alpha.cur = 255.0f;
  e.sprite_set = 69;
  e.reflect = 1;
}

void init_path(Entity& e) {
  set_size(e, 800.0f, 800.0f);
  e.sprite_set = 71;
  e.scale.cur = 1.0f;
}

void init_gold_buddha(Entity& e) {
  set_size(e, 700.0f, 1000.0f);
  e.sprite_set = 72;
  e.scale.cur = 1.0f;
}

// p0 angle, p1 scale.
void init_rocks(Entity& e) {
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 73;
  e.angle.cur = pf(e.p0);
  e.scale.cur = pf(e.p1);
  e.red.cur = static_cast<float>(100 + rnd() % 155);
  e.green.cur = static_cast<float>(200 + rnd() % 55);
  e.blue.cur = static_cast<float>(200 + rnd() % 55);
}

void init_egg_nest(Entity& e) {
  set_size(e, 650.0f, 350.0f);
  e.sprite_set = 123;
  e.no_ground = 1;
}

// p0, p1 size, p2, p3 the texture's repeat counts, p4 the sprite set (all f32).
void init_stadium_piece(Entity& e) {
  e.frame = 0.0f;
  e.wrap = 1;
  e.sprite_set = util_float_to_int(pf(e.p4));
  set_size(e, pf(e.p0), pf(e.p1));
  e.tex_u0 = 0.0f;
  e.tex_v0 = 0.0f;
  e.tex_u1 = pf(e.p2);
  e.tex_v1 = pf(e.p3);
}

void init_grass(Entity& e) {
  e.width.cur = static_cast<float>(256 + rnd() % 256);
  e.height.cur = static_cast<float>(200 + rnd() % 64);
  e.sprite_set = 70;
  e.frame = static_cast<float>(rnd() % 8);
  e.scale.cur = 0.5f;
  e.red.cur = static_cast<float>(200 + rnd() % 55);
  e.green.cur = static_cast<float>(200 + rnd() % 55);
  e.blue.cur = static_cast<float>(200 + rnd() % 55);
}

// Eight frames of waving grass.
void update_grass(Entity& e) {
  e.frame = e.frame + 0.3f;
  if (e.frame >= 8.0f) e.frame = e.frame - 8.0f;
}

void init_screen_overlay(Entity& e) {
  set_size(e, 800.0f, 600.0f);
  e.x.cur = 0.0f;
  e.y.cur = 0.0f;
  e.alpha.cur = 255.0f;
  e.sprite_set = 26;
}

// A four-frame animation over the whole view, wherever the camera looks.
void update_screen_overlay(Entity& e) {
  e.x = g_cam_x;
  e.y = g_cam_y;
  e.depth = g_cam_zoom;
  e.frame = e.frame + 1.0f;
  if (e.frame > 3.0f) e.frame = 0.0f;
}

// ---------------------------------------------------------------- platforms

// p0 length, p2 slope angle; p3, p4 the left end and p5, p6 the right end, from the set-up.
void init_platform(Entity& e) {
  const float width = static_cast<float>(pi(e.p0));
  const float angle = pf(e.p2);
  set_size(e, width, 4.0f);
  e.angle.cur = angle;
  e.sprite_set = 37;
  const float c = util_cosf(angle);
  const float s = util_sinf(angle);
  float x0 = e.x.cur - c * width / 2.0f;
  float y0 = e.y.cur - s * width / 2.0f;
  float x1 = e.x.cur + c * width / 2.0f;
  float y1 = e.y.cur + s * width / 2.0f;
  if (x0 > x1) {  // the left end comes first
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  e.p3 = ent_word_f(x0);
  e.p4 = ent_word_f(y0);
  e.p5 = ent_word_f(x1);
  e.p6 = ent_word_f(y1);
  e.p1 = 0;
}

// Platforms are ground, never seen in play; the world editor shows them.
void update_platform(Entity& e) { e.alpha.cur = g_game_state == STATE_WORLD_EDITOR ? 255.0f : 0.0f; }

// ---------------------------------------------------------------- scenery objects

bool tiles_across(int32_t kind) {
  switch (kind) {
    case 3: case 4: case 10: case 11: case 12: case 14: case 16: case 23: case 25: case 26: case 27: case 32: case 40:
      return true;
    default:
      return false;
  }
}

bool tiles_down(int32_t kind) {
  switch (kind) {
    case 12: case 16: case 23: case 25: case 32: return true;
    default: return false;
  }
}

// p0 kind, p1 shade, p2 angle, p3 width added, p4 height added, p5 sway amount, p6 mirror (1.0).
void init_scenery(Entity& e) {
  const int32_t kind = pi(e.p0);
  const SceneryKind& k = scenery_kind(kind);
  const float base_width = static_cast<float>(k.width);
  const float base_height = static_cast<float>(k.height);
  set_size(e, base_width + pf(e.p3), base_height + pf(e.p4));
  e.sprite_set = k.sprite_set;
  e.angle.cur = pf(e.p2);
  // A shade beyond 0-255 would make a colour outside the channel's range.
  const int64_t shade = 255 - static_cast<int64_t>(pi(e.p1));
  const float colour = static_cast<float>(shade < 0 ? 0 : (shade > 255 ? 255 : shade));
  e.red.cur = e.green.cur = e.blue.cur = colour;
  e.flip_x = pf(e.p6) == 1.0f ? 1 : 0;
  if (e.sprite_set == FLAT_DECAL_SET) {
    e.flat = 1;
    e.flip_y = 1;
    e.alpha.cur = 128.0f;
  }
  if (e.width.cur > base_width * 2.0f && tiles_across(kind)) {
    e.wrap = 1;
    e.tex_u0 = 0.0f;
    e.tex_u1 = static_cast<float>(util_float_to_int(e.width.cur / base_width));
    if (kind == 3) e.p5 = ent_word_f(0.0f);  // tiled grass does not sway
  }
  if (e.height.cur > base_height * 2.0f && tiles_down(kind)) {
    e.tex_v0 = 0.0f;
    e.wrap = 1;
    e.tex_v1 = static_cast<float>(util_float_to_int(e.height.cur / base_height));
  }
}

void update_scenery(Entity& e) {
  e.frame = e.frame + scenery_kind(pi(e.p0)).rate;
  const int32_t f = util_float_to_int(e.frame);
  const bool in_row = e.sprite_set >= 0 && e.sprite_set < SPRITE_SET_COUNT && f >= 0 && f < SPRITE_SET_LENGTH;
  if (!in_row || g_sprite_sets[e.sprite_set][f] == SPRITE_ROW_END) e.frame = 0.0f;  // the animation loops
  const float sway = pf(e.p5);
  if (sway > 0.0f) {
    // Objects at different x sway out of step.
    const int32_t x = util_float_to_int(e.x.cur);
    const int32_t w = x > 0 ? x % SWAY_PHASES : 0;
    e.angle.cur = pf(e.p2) + g_pulse_sines[w] * sway * 0.01f;
  }
}

// ---------------------------------------------------------------- water drops

// p2 direction, p3 speed, p5 the height at which it splashes.
void init_water_drop(Entity& e) {
  e.max_speed = 64.0f;
  set_size(e, 64.0f, 32.0f);
  e.sprite_set = 85;
  e.alpha.cur = 192.0f;
  e.angle.cur = pf(e.p2) - UTIL_PI / 2.0f;
  e.impulse.length = pf(e.p3);
  e.impulse.angle = pf(e.p2);
  e.gravity.length = 0.5f;
  e.gravity.angle = UTIL_PI;  // down
  e.reflect = 1;
  e.blend = BLEND_ADD;
  e.no_ground = 1;
}

// It stretches as it falls.
void update_water_drop(Entity& e) {
  e.angle.cur = e.velocity.angle + UTIL_PI;
  e.height.cur = e.velocity.length * 8.0f + 64.0f;
  e.width.cur = e.velocity.length * 4.0f + 64.0f;
  if (e.y.cur >= pf(e.p5)) {
    ent_spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 128, 255, 255.0f, 255.0f);
    ent_remove(e);
  }
}

}  // namespace

EntTypeHook ent_backdrop_init(int32_t type) {
  switch (type) {
    case ENT_SKY_2: return init_sky_2;
    case ENT_SKY_1: return init_sky_1;
    case ENT_GRASS: return init_grass;
    case ENT_PATH: return init_path;
    case ENT_SCREEN_OVERLAY: return init_screen_overlay;
    case ENT_BACKDROP_AERIAL: return init_aerial;
    case ENT_PLATFORM: return init_platform;
    case ENT_GOLD_BUDDHA: return init_gold_buddha;
    case ENT_ROCKS: return init_rocks;
    case ENT_SPACE_BACKDROP: return init_space_backdrop;
    case ENT_CLOUD: return init_cloud;
    case ENT_SCENERY: return init_scenery;
    case ENT_BACKDROP_MATTE_3: return init_matte_3;
    case ENT_BACKDROP_MATTE_1: return init_matte_1;
    case ENT_WATER_DROP: return init_water_drop;
    case ENT_SUN: return init_sun;
    case ENT_MOON: return init_moon;
    case ENT_EGG_NEST: return init_egg_nest;
    case ENT_STADIUM_PIECE: return init_stadium_piece;
    case ENT_SPACE_LAYER: return init_space_layer;
    default: return nullptr;
  }
}

EntTypeHook ent_backdrop_update(int32_t type) {
  switch (type) {
    case ENT_SKY_2: return update_sky_2;
    case ENT_SKY_1: return update_sky_1;
    case ENT_GRASS: return update_grass;
    case ENT_SCREEN_OVERLAY: return update_screen_overlay;
    case ENT_PLATFORM: return update_platform;
    case ENT_CLOUD: return update_cloud;
    case ENT_SCENERY: return update_scenery;
    case ENT_WATER_DROP: return update_water_drop;
    case ENT_SUN: return update_sun;
    case ENT_MOON: return update_moon;
    case ENT_SPACE_LAYER: return update_space_layer;
    default: return nullptr;
  }
}
