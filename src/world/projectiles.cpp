// The projectile and blast types.
//
// rand is util_random: the simulation stream inside a step, drawn in the order written. Sounds
// and damage flashes leave as events. Every slot read from a p-word is range-checked, and an
// owner word outside the fighter slots becomes "none" (-1), so that a victim is never credited
// to a slot that does not exist.
#include "world/projectiles.h"

#include <cmath>

#include "sim/fighter.h"
#include "util/util.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/geometry.h"
#include "world/sound.h"

namespace {

constexpr int32_t BLEND_ADD = 1;
constexpr float HALF_PI = 1.5707964f;
constexpr SampleId SAMPLE_EXPLOSION = 30;

// A shot or fire puff starts with health 2 and loses 0.05 a step.
constexpr float BURN_PER_STEP = 0.05f;
// An explosion's alpha falls by 8 from 255: at least 241 only on its first update, at least
// 129 for its first 15.
constexpr float BLAST_FADE = 8.0f;
constexpr float BLAST_FIRST_STEP_ALPHA = 241.0f;
constexpr float BLAST_SPAWNING_ALPHA = 129.0f;
constexpr float BLAST_REACH = 600.0f;     // fighters pushed and blackened
constexpr float BLAST_HURT_REACH = 400.0f;  // humanoids hurt
constexpr int32_t KIND_FIRE = 0;
constexpr int32_t KIND_LIGHTNING = 1;

int32_t rnd() { return util_random(); }
float pf(uint32_t w) { return ent_float(w); }
int32_t pi(uint32_t w) { return ent_int(w); }

void set_size(Entity& e, float width, float height) {
  e.width.prev = e.width.cur = width;
  e.height.prev = e.height.cur = height;
}

void glow(Entity& e) {
  e.blend = BLEND_ADD;
  e.unlit = 1;
}

// A fighter slot, or -1 for anything else (the owner field's "none").
int32_t owner_or_none(int32_t v) { return (v >= 0 && v < FIGHTER_COUNT) ? v : -1; }

void set_velocity(Entity& e, float length, float angle) {
  e.velocity.length = length;
  e.velocity.angle = angle;
}

void play_at(int32_t channel, SampleId sample, const Entity& e) {
  snd_raise_positional(channel, sample, e.proj_x, e.proj_y);
}

int32_t spawn(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
              uint32_t p3 = 0) {
  return ent_spawn_effect(type, x, y, depth, p0, p1, p2, p3);
}

// The shared ending of the shot and the fire puff. 2 - 40 x 0.05 in f32 is just above 0, so
// each goes at its 41st update.
void burn_down(Entity& e) {
  e.health = e.health - BURN_PER_STEP;
  if (e.health <= 0.0f) ent_remove(e);
}

// ---------------------------------------------------------------- fireball

void init_fireball(Entity& e) {
  e.max_speed = 64.0f;
  set_size(e, 256.0f, 64.0f);
  e.impulse.length = pf(e.p3);
  e.impulse.angle = pf(e.p2) - UTIL_PI;
  e.angle.cur = pf(e.p2) - UTIL_PI;
  e.sprite_set = 32;
  e.gravity.length = 0.5f;
  e.gravity.angle = UTIL_PI;
  glow(e);
  e.radius = 40;
  e.mass = 10.0f;
  e.team = util_float_to_int(pf(e.p5));
  e.owner = owner_or_none(util_float_to_int(pf(e.p6)));
}

void update_fireball(Entity& e) {
  e.red.cur = 255.0f;
  e.green.cur = static_cast<float>(128 + rnd() % 128);
  e.blue.cur = 0.0f;
  e.angle.cur = e.velocity.angle + HALF_PI;
  e.width.cur = e.velocity.length * 8.0f + 64.0f;
  spawn(ENT_FLAME, e.x.cur, e.y.cur, 0.99f, ent_word_i(64), ent_word_i(32));
  spawn(ENT_TRAIL, e.x.cur, e.y.cur, e.depth.cur + 0.01f, ent_word_i(e.slot), ent_word_i(64), ent_word_f(4.0f));
  // A landing while falling bursts it at once; one that bounces up rolls on for a few steps.
  const bool lands = e.ground_steps >= 1 && e.velocity.dy > 0.0f;
  if (!lands && e.ground_steps < 5) return;
  spawn(ENT_EXPLOSION, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(KIND_FIRE), ent_word_i(e.team),
        ent_word_f(static_cast<float>(e.owner)));
  play_at(CH_EFFECT_1, SAMPLE_EXPLOSION, e);
  ent_remove(e);
}

// ---------------------------------------------------------------- shot and dragon fire

void init_shot(Entity& e) {
  e.max_speed = 96.0f;
  set_size(e, 64.0f, 64.0f);
  set_velocity(e, pf(e.p4), pf(e.p3));
  e.sprite_set = 15;
  ent_set_gravity(e);
  e.alpha.cur = 255.0f;
  e.team = pi(e.p0);
  e.owner = owner_or_none(pi(e.p1));
  glow(e);
  e.radius = 32;
  e.health = 2.0f;
  e.no_ground = 1;
}

void update_shot(Entity& e) {
  spawn(ENT_TRAIL, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(e.slot), ent_word_i(255), ent_word_f(16.0f));
  e.alpha.cur = 255.0f;
  e.red.cur = static_cast<float>(rnd() % 255);
  e.green.cur = static_cast<float>(rnd() % 255);
  e.blue.cur = 255.0f;
  e.angle.cur = e.velocity.angle + HALF_PI;
  e.width.cur = e.velocity.length * 4.0f + e.health * 64.0f + 16.0f;
  e.height.cur = 64.0f;
  if (e.y.cur >= FLOOR_Y) e.health = 0.0f;
  burn_down(e);
}

void init_dragon_fire(Entity& e) {
  e.max_speed = 32.0f;
  set_size(e, 64.0f, 64.0f);
  set_velocity(e, pf(e.p4), pf(e.p3));
  e.sprite_set = 130;
  ent_set_gravity(e);
  e.alpha.cur = 64.0f;
  glow(e);
  e.radius = 32;
  e.health = 2.0f;
  e.team = pi(e.p0);
  e.red.cur = 255.0f;
  e.green.cur = 255.0f;
  e.blue.cur = 128.0f;
}

void update_dragon_fire(Entity& e) {
  float alpha = static_cast<float>(util_float_to_int(e.health * 32.0f));
  if (alpha > 255.0f) alpha = 255.0f;
  e.alpha.cur = alpha;
  e.scale.cur = e.scale.cur + 0.2f;
  e.angle.cur = e.angle.cur + 0.2f;
  if (e.y.cur >= FLOOR_Y) e.velocity = world_polar_flip_y(e.velocity);
  burn_down(e);
}

// ---------------------------------------------------------------- explosion

void init_explosion(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 32.0f, 32.0f);
  e.sprite_set = 56;
  e.alpha.cur = 255.0f;
  e.team = pi(e.p1);
  glow(e);
  e.owner = owner_or_none(util_float_to_int(pf(e.p2)));
}

// The world's other entities near the blast: flying things are blown away or killed on the
// first update, pots and boulders break whenever they are close.
void blast_entities(const Entity& e, bool first) {
  const bool lightning = pi(e.p0) == KIND_LIGHTNING;
  const int32_t from = g_first_grid_entity > 0 ? g_first_grid_entity : 0;
  for (int32_t s = from; s < MAX_ENTITIES; ++s) {
    Entity& o = g_entities[s];
    const int32_t type = o.type;
    const bool flies = type == ENT_BUTTERFLY || type == ENT_FLYER;
    if (!flies && type != ENT_MUSHROOM && type != ENT_WASP_NEST && type != ENT_POT && type != ENT_BOULDER) continue;
    const float d = world_distance(e.x.cur, e.y.cur, o.x.cur, o.y.cur);
    if (flies && first && d > 300.0f && d < 1000.0f) {
      const PolarVec kick = {16.0f, world_angle_to(e.x.cur, e.y.cur, o.x.cur, o.y.cur), 0.0f, 0.0f};
      o.velocity = world_polar_add(o.velocity, kick);
    }
    if ((flies || type == ENT_MUSHROOM) && first && d <= 300.0f) {
      o.health = 0.0f;
      ent_spawn_dust(o.x.cur, o.y.cur, o.depth.cur, 96, 0, 0.0f, 0.0f, 4.0f);
    }
    if (type == ENT_WASP_NEST && lightning && first && d <= 300.0f) o.p3 = ent_word_f(pf(o.p3) + 0.5f);
    if (type == ENT_POT && d < 300.0f) o.health = 0.0f;
    if (type == ENT_BOULDER && d < 200.0f) o.health = 0.0f;
  }
}

// The first update's push on the bodies of other teams: each particle's motion is replaced by
// a push away from the blast, and the body is blackened by how close it stood.
void blast_fighters(const Entity& e) {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& f = g_fighters[s];
    if (f.body_type == BODY_NONE) continue;
    const Entity* head = ent_at(f.head_ent);
    if (!head) continue;
    const float h = world_distance(e.x.cur, e.y.cur, head->x.cur, head->y.cur);
    if (!(h < BLAST_REACH) || f.team == e.team) continue;
    const float push = 620.0f - h > 32.0f ? 64.0f : 620.0f - h;
    for (BodyParticle& p : f.particles) {
      const PolarVec out = {push, world_angle_to(e.x.cur, e.y.cur, p.x, p.y), 0.0f, 0.0f};
      const PolarVec sum = world_polar_add(out, world_polar_make(p.prev_x - p.x, p.prev_y - p.y));
      p.force_x = sum.dx;
      p.force_y = sum.dy;
    }
    f.smoke = (BLAST_REACH - h) / BLAST_REACH;
    if (f.body_type != BODY_HUMANOID || !(h < BLAST_HURT_REACH)) continue;
    if (e.owner >= 0 && e.owner < FIGHTER_SLOTS && f.health > 0.0f) f.last_attacker = e.owner;
    f.bleed_ticks += 3;
    f.health = f.health - f.smoke * 0.7f;
    sim_event_damage_flash(f.slot, f.smoke);
  }
}

void update_explosion(Entity& e) {
  e.scale.cur = e.scale.cur + 3.0f;
  e.alpha.cur = e.alpha.cur - BLAST_FADE;
  if (e.alpha.cur < 0.0f) {
    e.alpha.cur = 0.0f;
    ent_remove(e);
    return;
  }
  if (e.alpha.cur >= BLAST_SPAWNING_ALPHA) {
    const int32_t puff = pi(e.p0) == KIND_LIGHTNING ? ENT_LIGHTNING_FLASH : ENT_SMOKE;
    if (pi(e.p0) == KIND_FIRE || pi(e.p0) == KIND_LIGHTNING) {
      spawn(puff, e.x.cur, e.y.cur, e.depth.cur);
      spawn(puff, e.x.cur, e.y.cur, e.depth.cur);
      spawn(ENT_FLARE, e.x.cur, e.y.cur, e.depth.cur - 0.1f, ent_word_i(256));
    }
  }
  const bool first = e.alpha.cur >= BLAST_FIRST_STEP_ALPHA;
  blast_entities(e, first);
  if (first) blast_fighters(e);
}

// ---------------------------------------------------------------- lightning

void init_lightning_bolt(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 1.0f, 1.0f);
  e.sprite_set = 128;
  glow(e);
  e.wrap = 1;
  e.p3 = ent_word_f(32.0f);
  e.alpha.cur = 0.0f;
  e.no_ground = 1;
}

// The bolt stays invisible: every fourth step it lays a zig-zag of four segments from the
// source to the target, each bend jittered by up to a quarter of the distance. The draws are
// made every step so that the stream advances alike whether a zig-zag is laid or not.
void update_lightning_bolt(Entity& e) {
  // Without a source sprite (a full pool at the body's build) the bolt leaves from where it was
  // spawned, the striking hand.
  const Entity* src = ent_at(pi(e.p0));
  const float px = src ? src->x.cur : e.x.cur;
  const float py = src ? src->y.cur : e.y.cur;
  const float tx = static_cast<float>(pi(e.p1));
  const float ty = pf(e.p2);
  // The bends are worked in 64 bits: a restored target word may lie at either end of the
  // 32-bit range, where a jitter or the target's +/-8 would overflow.
  int64_t ax = util_float_to_int(px);
  int64_t ay = util_float_to_int(py);
  const int32_t jitter =
      util_float_to_int(world_distance(static_cast<float>(ax), static_cast<float>(ay), tx, ty) / 4.0f);
  const float step_x = (tx - px) / 4.0f;
  const float step_y = (ty - py) / 4.0f;
  int64_t bx = util_float_to_int(px + step_x);
  int64_t by = util_float_to_int(py + step_y);
  const bool lays = util_float_to_int(pf(e.p3)) % 4 == 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (i < 3) {
      bx += ent_draw_rem(rnd(), jitter) - jitter / 2;
      by += ent_draw_rem(rnd(), jitter) - jitter / 2;
    } else {
      bx = static_cast<int64_t>(pi(e.p1)) - 8 + rnd() % 16;
      by = util_float_to_int(ty - 8.0f + static_cast<float>(rnd() % 16));
    }
    if (lays) {
      spawn(ENT_LIGHTNING_SEGMENT, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(static_cast<int32_t>(bx)),
            ent_word_i(static_cast<int32_t>(by)), ent_word_f(static_cast<float>(ax)),
            ent_word_f(static_cast<float>(ay)));
    }
    ax = bx;
    ay = by;
    bx = util_float_to_int(static_cast<float>(bx) + step_x);
    by = util_float_to_int(static_cast<float>(by) + step_y);
  }
  e.alpha.cur = 0.0f;
  const float left = pf(e.p3) - 1.0f;
  e.p3 = ent_word_f(left);
  if (!(left > 0.0f)) ent_remove(e);
}

void init_lightning_segment(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 1.0f, 1.0f);
  e.sprite_set = 128;
  glow(e);
  e.wrap = 1;
  e.p4 = ent_word_f(16.0f);
  e.alpha.cur = 0.0f;
  e.no_ground = 1;
}

void update_lightning_segment(Entity& e) {
  e.red.cur = 255.0f;
  e.green.cur = static_cast<float>(128 + rnd() % 128);
  e.blue.cur = 255.0f;
  e.alpha.cur = 255.0f;
  e.width.cur = 128.0f;
  e.flip_x = static_cast<uint8_t>(rnd() % 2);
  const float x0 = static_cast<float>(pi(e.p0));
  const float y0 = static_cast<float>(pi(e.p1));
  const float x1 = pf(e.p2);
  const float y1 = pf(e.p3);
  e.x.cur = (x0 + x1) * 0.5f;
  e.y.cur = (y0 + y1) * 0.5f;
  e.angle.cur = world_angle_to(x0, y0, x1, y1) + UTIL_PI;
  e.height.cur = world_distance(x0, y0, x1, y1);
  // The texture scrolls along the segment.
  float v1 = e.tex_v1 + 0.05f;
  if (v1 > 1.0f) v1 -= 1.0f;
  e.tex_v1 = v1;
  e.tex_v0 = v1 - e.height.cur / 256.0f;
  const float left = pf(e.p4) - 1.0f;
  e.p4 = ent_word_f(left);
  if (!(left > 0.0f)) ent_remove(e);
}

}  // namespace

EntTypeHook ent_projectile_init(int32_t type) {
  switch (type) {
    case ENT_FIREBALL: return init_fireball;
    case ENT_SHOT: return init_shot;
    case ENT_DRAGON_FIRE: return init_dragon_fire;
    case ENT_EXPLOSION: return init_explosion;
    case ENT_LIGHTNING_BOLT: return init_lightning_bolt;
    case ENT_LIGHTNING_SEGMENT: return init_lightning_segment;
    default: return nullptr;
  }
}

EntTypeHook ent_projectile_update(int32_t type) {
  switch (type) {
    case ENT_FIREBALL: return update_fireball;
    case ENT_SHOT: return update_shot;
    case ENT_DRAGON_FIRE: return update_dragon_fire;
    case ENT_EXPLOSION: return update_explosion;
    case ENT_LIGHTNING_BOLT: return update_lightning_bolt;
    case ENT_LIGHTNING_SEGMENT: return update_lightning_segment;
    default: return nullptr;
  }
}
