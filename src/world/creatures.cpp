// The creature types.
//
// rand is util_random: the simulation stream inside a step, drawn in the order written; where
// one call takes two draws they are taken into locals first, so that the order does not rest
// on the compiler's order of arguments. Sounds leave as events, positioned at the entity's
// projected point. Every slot, fighter and script word read from a p-word is range-checked:
// a flyer's script number outside 0..255 reads script 0, and an instruction that does not fit
// in the table counts as an unknown word, so the flyer waits there.
#include "world/creatures.h"

#include <cmath>

#include "sim/character.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/scenery.h"
#include "world/soccer.h"
#include "world/sound.h"
#include "world/stage.h"

namespace {

constexpr float HALF_PI = 1.5707964f;
constexpr float TWO_PI = 6.2831855f;
constexpr float SECTOR = 0.5235988f;  // a direction word's unit: pi/6 per 100

constexpr SampleId SAMPLE_FOOTSTEP_GRASS = 26;
constexpr SampleId SAMPLE_EXPLOSION = 30;
constexpr SampleId SAMPLE_BREAK_VASE = 33;
constexpr SampleId SAMPLE_CRUNCH = 35;
constexpr SampleId SAMPLE_FIREBALL = 40;
constexpr SampleId SAMPLE_SHOT_2 = 43;
constexpr SampleId SAMPLE_DRAGON_HATCH = 93;

constexpr int32_t NO_OWNER = 255;
constexpr int32_t HUMANOID_SLOTS = 16;  // the fighters a dragon adopts and an egg is warmed by

constexpr float FLYER_FIRE_REACH = 2000.0f;
constexpr float FLYER_HOME_REACH = 256.0f;
constexpr float DRAGON_ROAM = 512.0f;

int32_t rnd() { return util_random(); }
float pf(uint32_t w) { return ent_float(w); }
int32_t pi(uint32_t w) { return ent_int(w); }

void set_size(Entity& e, float width, float height) {
  e.width.prev = e.width.cur = width;
  e.height.prev = e.height.cur = height;
}

void set_colour(Entity& e, float red, float green, float blue) {
  e.red.cur = red;
  e.green.cur = green;
  e.blue.cur = blue;
}

void play_at(int32_t channel, SampleId sample, const Entity& e) {
  snd_raise_positional(channel, sample, e.proj_x, e.proj_y);
}

// The channel's volume and pan moved to the entity's projected point, without a new play.
void position_channel(int32_t channel, const Entity& e) {
  int32_t volume = 0, pan = 128;
  snd_positional_rule(255, e.proj_x, e.proj_y, util_lerp(&g_cam_zoom), &volume, &pan);
  sim_event_sound_volume(channel, volume);
  sim_event_sound_pan(channel, pan);
}

int32_t spawn(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
              uint32_t p3 = 0, uint32_t p4 = 0) {
  return ent_spawn_effect(type, x, y, depth, p0, p1, p2, p3, p4);
}

// The flip that follows a horizontal velocity: 0 moving right, 1 moving left, kept at rest.
void flip_by(Entity& e, float vx) {
  if (vx > 0.0f) e.flip_x = 0;
  if (vx < 0.0f) e.flip_x = 1;
}

// The entity in `slot` when it is of `type`; null otherwise.
Entity* of_type(int32_t slot, int32_t type) {
  Entity* e = ent_at(slot);
  return (e && e->type == type) ? e : nullptr;
}

// The live head sprite of a fighter; null without one.
const Entity* head_sprite(const Fighter& f) {
  const Entity* h = ent_at(f.head_ent);
  return (h && h->type != ENT_NONE) ? h : nullptr;
}

// Both halves of x, y and depth, copied from the entity that `e` follows.
void copy_place(Entity& e, const Entity& from) {
  e.x = from.x;
  e.y = from.y;
  e.depth = from.depth;
}

// ---------------------------------------------------------------- motion scripts

// A word of the script table; 0 outside it.
int32_t script_word(int64_t at) {
  return (at >= 0 && at < MOTION_SCRIPT_WORDS) ? g_motion_scripts[static_cast<size_t>(at)] : 0;
}

// The header's word index of the flyer's script: script 0 for a number outside the index.
int32_t script_start(int32_t script) {
  return g_motion_script_starts[util_in_range(script, 0, MOTION_SCRIPT_STARTS - 1) ? script : 0];
}

// The code at h, or 0 (an unknown word) when the instruction's words would run past the table.
int32_t instruction_at(int64_t h) {
  if (h < 0 || h + 3 >= MOTION_SCRIPT_WORDS) return 0;
  return g_motion_scripts[static_cast<size_t>(h)];
}

// ---------------------------------------------------------------- flyer

void init_flyer(Entity& e) {
  set_size(e, 128.0f, 128.0f);
  e.p1 = ent_word_i(0);
  e.p2 = ent_word_f(0.0f);
  e.p4 = ent_word_f(0.0f);
  e.p5 = ent_word_f(e.x.cur);
  e.p6 = ent_word_f(e.y.cur);
  e.radius = 32;
  e.mass = 10.0f;
  const int32_t set = util_float_to_int(pf(e.p3));
  e.sprite_set = util_in_range(set, 0, SPRITE_SET_COUNT - 1) ? set : 0;
  e.alpha.cur = 0.0f;
  e.user_b = 0.0f;
}

// Frame + 0.5, back to 0 where the sprite set's row ends (999) or the row runs out.
void animate_flyer(Entity& e) {
  e.frame = e.frame + 0.5f;
  const int32_t at = util_float_to_int(e.frame);
  if (!util_in_range(at, 0, SPRITE_SET_LENGTH - 1) || !util_in_range(e.sprite_set, 0, SPRITE_SET_COUNT - 1) ||
      g_sprite_sets[e.sprite_set][at] == SPRITE_SET_END) {
    e.frame = 0.0f;
  }
}

// One step of the script at h = H + p1. Only a header passes on to the next instruction in the
// same step; a loop takes a step of its own.
void run_script_step(Entity& e, int32_t start) {
  int64_t h = static_cast<int64_t>(start) + pi(e.p1);
  int32_t code = instruction_at(h);
  if (code == MOTION_HEADER) {
    e.max_speed = static_cast<float>(script_word(h + 1)) * 0.01f;
    e.health = static_cast<float>(script_word(h + 3));
    e.p1 = ent_word_i(pi(e.p1) + MOTION_HEADER_WORDS);
    h += MOTION_HEADER_WORDS;
    code = instruction_at(h);
  }
  if (code == MOTION_MOVE) {
    e.impulse.length = static_cast<float>(script_word(h + 1)) * 0.01f;
    e.impulse.angle = static_cast<float>(script_word(h + 2) / 100) * SECTOR;
    const float steps = pf(e.p2) + 1.0f;
    if (steps >= static_cast<float>(script_word(h + 3))) {
      e.p1 = ent_word_i(pi(e.p1) + MOTION_MOVE_WORDS);
      e.p2 = ent_word_f(0.0f);
    } else {
      e.p2 = ent_word_f(steps);
    }
  } else if (code == MOTION_LOOP) {
    e.p1 = ent_word_i(MOTION_HEADER_WORDS);
    e.p2 = ent_word_f(0.0f);
  }
}

// The fire chance is drawn on every script step, before the distance is looked at.
void flyer_fire(Entity& e, int32_t threshold) {
  if (rnd() % 1000 < threshold) return;
  const Entity* head = ent_at(g_fighters[0].head_ent);
  if (g_fighters[0].body_type == BODY_NONE || !head || head->type == ENT_NONE) return;
  if (!(world_distance(e.x.cur, e.y.cur, head->x.cur, head->y.cur) < FLYER_FIRE_REACH)) return;
  const float angle = world_angle_to(e.x.cur, e.y.cur, head->x.cur, head->y.cur);
  spawn(ENT_SHOT, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(255), ent_word_i(255), 0, ent_word_f(angle),
        ent_word_f(32.0f));
  play_at(CH_EFFECT_3, SAMPLE_SHOT_2, e);
}

// Shot down: a red puff, the crunch, pot shards and green blood, and now and then a head cannon.
void flyer_shot_down(Entity& e) {
  ent_spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 128, 255, 0.0f, 0.0f);
  play_at(CH_EFFECT_1, SAMPLE_CRUNCH, e);
  for (int32_t k = 0; k < 8; ++k) {
    spawn(ENT_POT_SHARD, e.x.cur, e.y.cur, e.depth.cur);
    const float direction = static_cast<float>(rnd() % 400) * 0.01f;
    spawn(ENT_BLOOD, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(64), ent_word_i(255), ent_word_f(64.0f),
          ent_word_f(direction), ent_word_f(16.0f));
  }
  if (g_head_cannon_drops && rnd() % 100 >= 51) {
    spawn(ENT_WEAPON_PICKUP, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(5), ent_word_i(600));
  }
  ent_remove(e);
}

void update_flyer(Entity& e) {
  e.team = 255;
  e.alpha.cur = e.alpha.cur + 8.0f;
  if (e.alpha.cur > 255.0f) e.alpha.cur = 255.0f;
  e.depth.cur = 0.89f;
  animate_flyer(e);
  flip_by(e, e.velocity.dx);
  e.user_b = e.user_b - 1.0f;
  if (e.user_b < 0.0f) e.user_b = 0.0f;

  const int32_t start = script_start(pi(e.p0));
  const float lifetime = static_cast<float>(script_word(static_cast<int64_t>(start) + 4));
  const float age = pf(e.p4) + 1.0f;
  if (age >= lifetime) {
    // Its time is up: it flies home and vanishes there.
    e.p4 = ent_word_f(lifetime);
    const float hx = pf(e.p5);
    const float hy = pf(e.p6);
    e.impulse.length = 1.0f;
    e.impulse.angle = world_angle_to(e.x.cur, e.y.cur, hx, hy);
    if (world_distance(e.x.cur, e.y.cur, hx, hy) < FLYER_HOME_REACH) {
      ent_remove(e);
      return;
    }
  } else {
    e.p4 = ent_word_f(age);
    if (e.user_b == 0.0f) {
      run_script_step(e, start);
      flyer_fire(e, script_word(static_cast<int64_t>(start) + 2));
    }
  }

  if (e.y.cur >= FLOOR_Y - e.height.cur * e.scale.cur / 2.0f) e.velocity = world_polar_flip_y(e.velocity);
  if (e.x.cur >= static_cast<float>(g_level_width) + 1000.0f || e.x.cur < -1000.0f) {
    e.velocity = world_polar_flip_x(e.velocity);
  }
  // It squashes and stretches with its climb and fall.
  e.angle.cur = e.velocity.dx * 0.033333335f;
  const float stretch = std::fabs(e.velocity.dy * 2.0f);
  e.height.cur = stretch + 192.0f;
  e.width.cur = 192.0f - stretch;

  if (e.health <= 0.0f) flyer_shot_down(e);
}

// ---------------------------------------------------------------- wave

void init_flyer_wave(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 32.0f, 32.0f);
  e.sprite_set = 0;
  e.p6 = ent_word_f(0.0f);
  e.p7 = ent_word_f(0.0f);
}

void update_flyer_wave(Entity& e) {
  const float counter = pf(e.p7) + 1.0f;
  e.p7 = ent_word_f(counter);
  if (!(counter >= pf(e.p2))) return;
  const int32_t flyer = ent_spawn(ENT_FLYER, e.x.cur, e.y.cur, e.depth.cur, e.p0, 0, 0, e.p5, 0, 0, 0,
                                  ent_word_f(1.3f), -1);
  if (flyer >= 0) spawn(ENT_SHADOW, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(flyer));
  e.x.cur = e.x.cur + pf(e.p3);
  e.y.cur = e.y.cur + pf(e.p4);
  e.p7 = ent_word_f(0.0f);
  const float released = pf(e.p6) + 1.0f;
  e.p6 = ent_word_f(released);
  if (released >= static_cast<float>(pi(e.p1))) ent_remove(e);
}

// ---------------------------------------------------------------- wasps' nest

void init_wasp_nest(Entity& e) {
  g_wasp_nest_count += 1;
  set_size(e, 512.0f, 512.0f);
  e.p2 = ent_word_f(0.0f);
  e.p3 = ent_word_f(0.0f);
  e.sprite_set = 124;
  e.health = 10000.0f;
  e.radius = 200;
  e.mass = 100.0f;
}

void update_wasp_nest(Entity& e) {
  e.team = 255;
  const float counter = pf(e.p2) + 1.0f;
  e.p2 = ent_word_f(counter);
  if (counter >= pf(e.p1) && e.health > 0.0f) {
    e.p2 = ent_word_f(0.0f);
    chuchu_spawn_falling_object(pi(e.p0), util_float_to_int(e.x.cur), util_float_to_int(e.y.cur));
  }

  float burn = pf(e.p3);
  if (burn > 8.0f) burn = 8.0f;
  e.p3 = ent_word_f(burn);
  // ceil(burn) flames: a count from 0 runs while it is below the burn level.
  for (float k = 0.0f; k < burn; k += 1.0f) {
    const int32_t dx = rnd() % 256;
    const int32_t dy = rnd() % 256;
    spawn(ENT_FLAME, e.x.cur - 128.0f + static_cast<float>(dx), e.y.cur - 128.0f + static_cast<float>(dy),
          e.depth.cur - 0.01f, ent_word_i(64), ent_word_i(32));
    e.health = e.health - burn / 8.0f;
  }

  if (e.health > 0.0f) {
    const float shade = static_cast<float>(util_float_to_int(e.health * 0.0001f * 255.0f));  // it blackens
    set_colour(e, shade, shade, shade);
    return;
  }
  // Burnt out: it falls, and bursts once it has lain on the ground for two steps.
  e.health = 0.0f;
  ent_set_gravity(e);
  e.max_speed = 64.0f;
  if (e.ground_steps < 2) return;
  spawn(ENT_EXPLOSION, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(0), ent_word_i(255), ent_word_f(-1.0f));
  ent_spawn_effects(64, ENT_BOMB_SHARD, e.x.cur, e.y.cur, e.depth.cur);
  play_at(CH_EFFECT_1, SAMPLE_EXPLOSION, e);
  ent_remove(e);
}

// ---------------------------------------------------------------- egg

// Adds nothing to g_nest_limb_count: that counter counts the limb sprites of wasps'-nest
// bodies, and the story and the falling-objects game wait for it to reach 0.
void init_dragon_egg(Entity& e) {
  e.max_speed = 32.0f;
  set_size(e, 256.0f, 256.0f);
  e.sprite_set = 106;
  ent_set_gravity(e);
  e.angle.cur = static_cast<float>(rnd() % 785) * 0.001f - 0.3926991f;
  e.mass = 32.0f;
  e.p6 = ent_word_f(0.0f);
  e.health = 1.0f;
  e.radius = 90;
}

// A head, its shadow, a body and two wings at the egg.
void spawn_dragon(float x, float y, float depth) {
  const int32_t head = spawn(ENT_DRAGON_HEAD, x, y, depth);
  if (head >= 0) spawn(ENT_SHADOW, x, y, depth, ent_word_i(head));
  const int32_t body = spawn(ENT_DRAGON_BODY, x, y, depth, 0, ent_word_i(head));
  spawn(ENT_DRAGON_WING, x, y, depth, 0, ent_word_i(body), ent_word_f(0.0f));
  spawn(ENT_DRAGON_WING, x, y, depth, 0, ent_word_i(body), ent_word_f(1.0f));
}

void update_dragon_egg(Entity& e) {
  e.angle.cur = e.velocity.dx * -0.033333335f;
  if (e.y.cur >= e.ground_y - 64.0f && e.velocity.length > 2.0f) {
    ent_spawn_dust(e.x.cur, e.ground_y, e.depth.cur, 128, 87, 100.0f, 14.0f);
    play_at(CH_UI, SAMPLE_FOOTSTEP_GRASS, e);
  }

  float warmth = pf(e.p6);
  if (pi(e.p1) == 0) {
    for (int32_t s = 0; s < HUMANOID_SLOTS; ++s) {
      const Entity& p = g_entities[s];
      const float chi = pf(p.p4);
      if (p.type != ENT_POINTER || !(chi > 0.2f)) continue;
      if (std::fabs(p.x.cur - e.x.cur) < 64.0f && std::fabs(p.y.cur - e.y.cur) < 96.0f) warmth = warmth + chi * 0.01f;
    }
  }
  warmth = warmth - 0.001f;
  if (warmth < 0.0f) warmth = 0.0f;
  if (warmth > 1.0f) warmth = 1.0f;
  e.p6 = ent_word_f(warmth);
  float energy = pf(e.p7);
  if (warmth > 0.2f) {
    energy = energy - warmth * 0.001f;
    e.p7 = ent_word_f(energy);
    ent_spawn_afterimage(e, e.depth.cur, util_float_to_int(warmth * 128.0f), warmth * 16.0f, warmth * 0.2f);
    const float jitter = static_cast<float>(rnd() % 1000);
    e.angle.cur = e.angle.cur + (warmth * HALF_PI - jitter * UTIL_PI * warmth * 0.001f) * 0.2f;  // it trembles
  }

  // It hops, higher as it nears hatching.
  if (rnd() % 1000 >= 951 && e.ground_y - e.y.cur < 256.0f) {
    e.impulse.length = (1.0f - energy) * 20.0f;
    e.impulse.angle = 0.0f;
  }

  if (energy <= 0.0f) {
    e.health = 0.0f;
    spawn_dragon(e.x.cur, e.y.cur, e.depth.cur + 0.01f);
    sim_event_sound(CH_EFFECT_3, SAMPLE_DRAGON_HATCH);
  }
  if (e.health > 0.0f) return;
  ent_spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 128, 255, 255.0f, 255.0f);
  play_at(CH_EFFECT_2, SAMPLE_BREAK_VASE, e);
  ent_spawn_effects(128, ENT_POT_SHARD, e.x.cur, e.y.cur, e.depth.cur);
  ent_remove(e);
}

// ---------------------------------------------------------------- dragon

void init_dragon_head(Entity& e) {
  g_dragon_count += 1;
  e.max_speed = 20.0f;
  set_size(e, 96.0f, 96.0f);
  e.mass = 20.0f;
  e.impulse.length = 20.0f;
  e.impulse.angle = 0.0f;
  e.p4 = ent_word_f(0.0f);
  e.p7 = ent_word_f(0.0f);
  e.sprite_set = 110;
  e.radius = 40;
  e.p0 = ent_word_i(NO_OWNER);
  e.health = 1.0f;
  e.alpha.cur = 255.0f;
  e.depth.cur = 0.85f;
}

// The dragon's owner: a humanoid of slots 0-15 named by p0; null for 255 or anything else.
Fighter* dragon_owner(const Entity& e) {
  const int32_t s = pi(e.p0);
  if (!util_in_range(s, 0, HUMANOID_SLOTS - 1) || g_fighters[s].body_type != BODY_HUMANOID) return nullptr;
  return &g_fighters[s];
}

// The humanoid whose head sprite is nearest, strictly: the lower slot wins a tie. -1 for none.
int32_t nearest_humanoid(const Entity& e) {
  int32_t best = -1;
  float best_d = 0.0f;
  for (int32_t s = 0; s < HUMANOID_SLOTS; ++s) {
    const Fighter& f = g_fighters[s];
    if (f.body_type != BODY_HUMANOID) continue;
    const Entity* h = head_sprite(f);
    if (!h) continue;
    const float d = world_distance(e.x.cur, e.y.cur, h->x.cur, h->y.cur);
    if (best < 0 || d < best_d) {
      best = s;
      best_d = d;
    }
  }
  return best;
}

// Wandering: now and then a nudge in a random direction.
void dragon_wander(Entity& e) {
  if (rnd() % 1000 >= 931) {
    e.impulse.length = 1.0f;
    e.impulse.angle = ent_random_angle();
  }
}

void update_dragon_head(Entity& e) {
  const Fighter* owner = dragon_owner(e);
  const Entity* pointer = owner ? ent_pointer_of(*owner) : nullptr;
  if (!owner) {
    flip_by(e, e.velocity.dx);
  } else if (pointer) {
    e.flip_x = e.x.cur > pointer->x.cur ? 1 : 0;  // it faces its owner's cursor
  }
  e.angle.cur = e.velocity.dy * 0.03125f;
  if (e.flip_x) e.angle.cur = -e.angle.cur;

  e.frame = static_cast<float>(util_float_to_int(pf(e.p4)));
  if (rnd() % 100 == 99) e.p4 = ent_word_f(0.0f);
  if (rnd() % 100 == 99) e.p4 = ent_word_f(2.0f);

  // A dead owner is dropped: when the nearest humanoid is dead, it is picked and dropped again.
  if (!owner) {
    const int32_t s = nearest_humanoid(e);
    e.p0 = ent_word_i(s >= 0 ? s : NO_OWNER);
    owner = dragon_owner(e);
  }
  if (owner && owner->health <= 0.0f) {
    e.p0 = ent_word_i(NO_OWNER);
    owner = nullptr;
  }
  pointer = owner ? ent_pointer_of(*owner) : nullptr;

  const Entity* owner_head = owner ? head_sprite(*owner) : nullptr;
  if (owner) e.team = owner->team;
  if (owner_head && !(world_distance(e.x.cur, e.y.cur, owner_head->x.cur, owner_head->y.cur) < DRAGON_ROAM)) {
    e.impulse.length = 1.0f;
    e.impulse.angle = world_angle_to(e.x.cur, e.y.cur, owner_head->x.cur, owner_head->y.cur);
  } else {
    dragon_wander(e);
  }

  const float half = e.height.cur * e.scale.cur / 2.0f;
  if (e.y.cur >= 586.0f - half) {
    e.y.cur = 585.0f - half;
    e.velocity = world_polar_flip_y(e.velocity);
  }

  position_channel(CH_EFFECT_1, e);  // the fire sound follows the head
  if (!owner) return;
  // The owner's strike: a short delay, then three puffs of fire toward its cursor.
  if (owner->striking && pf(e.p7) == 0.0f && pf(e.p6) == 0.0f) {
    e.p7 = ent_word_f(static_cast<float>(32 + rnd() % 8));
    if (pointer) e.p5 = ent_word_f(world_angle_to(e.x.cur, e.y.cur, pointer->x.cur, pointer->y.cur));
  }
  float delay = pf(e.p7) - 1.0f;
  if (delay < 0.0f) delay = 0.0f;
  e.p7 = ent_word_f(delay);
  if (delay == 1.0f) {
    e.p6 = ent_word_f(3.0f);
    play_at(CH_EFFECT_1, SAMPLE_FIREBALL, e);
  }
  const float puffs = pf(e.p6);
  if (puffs > 0.0f) {
    spawn(ENT_DRAGON_FIRE, e.x.cur, e.y.cur, e.depth.cur - 0.01f, ent_word_i(e.team), 0, 0, e.p5, ent_word_f(32.0f));
    e.p6 = ent_word_f(puffs - 1.0f);
    e.impulse.length = 0.0f;
    e.frame = 1.0f;  // the mouth open
  }
}

// The body's and the wings' common set-up: they stand where the entity they follow stands.
void init_follower(Entity& e) {
  e.max_speed = 0.0f;
  e.health = 1.0f;
  e.impulse.length = 0.0f;
  e.p7 = ent_word_f(0.0f);
  e.p0 = ent_word_i(NO_OWNER);
  if (const Entity* from = ent_at(pi(e.p1))) copy_place(e, *from);
  e.alpha.cur = 255.0f;
}

void init_dragon_body(Entity& e) {
  set_size(e, 96.0f, 128.0f);
  e.sprite_set = 109;
  init_follower(e);
}

void update_dragon_body(Entity& e) {
  const Entity* head = of_type(pi(e.p1), ENT_DRAGON_HEAD);
  if (!head) return;
  const PolarVec& v = head->velocity;
  e.x.cur = head->x.cur - v.dx * 2.0f;
  e.y.cur = head->y.cur + 70.0f - v.dy * 0.5f;
  e.depth.cur = head->depth.cur + 0.001f;
  e.angle.cur = v.dx * 0.033333335f;
  flip_by(e, v.dx);
  float height = 128.0f - v.dy * 2.0f;
  if (height < 64.0f) height = 64.0f;
  e.height.cur = height;
  e.width.cur = 170.0f - height * 2.0f / 3.0f;
  e.frame = 0.0f;
  if (v.dy < -1.0f) e.frame = 1.0f;  // rising
  if (v.dy > 4.0f) e.frame = 2.0f;   // falling
  const float line = FLOOR_Y - height * e.scale.cur / 2.0f;
  if (e.y.cur >= line) e.y.cur = line;
}

void init_dragon_wing(Entity& e) {
  set_size(e, 100.0f, 50.0f);
  e.sprite_set = 111;
  init_follower(e);
}

void update_dragon_wing(Entity& e) {
  const Entity* body = of_type(pi(e.p1), ENT_DRAGON_BODY);
  if (!body) return;
  float phase = pf(e.p3) + 0.1f;
  if (body->frame == 1.0f) phase = phase + 0.5f;  // beating harder while rising
  if (body->frame == 2.0f) phase = phase + 0.3f;
  if (phase > TWO_PI) phase = -TWO_PI;
  e.p3 = ent_word_f(phase);
  const float m = util_sinf(phase);
  const bool mirrored = pf(e.p2) == 1.0f;
  e.flip_x = mirrored ? 1 : 0;
  e.x = body->x;
  e.y.cur = body->y.cur - 32.0f;
  e.depth.cur = body->depth.cur + 0.001f;
  e.height.cur = 50.0f;
  e.width.cur = 100.0f - m * 32.0f;
  e.angle.cur = mirrored ? body->angle.cur + m / 2.0f : body->angle.cur - m / 2.0f;
}

// ---------------------------------------------------------------- spectator

// The spectator's place: the crowd's focus plus its own offset, summed wide so that no restored
// word overflows.
float spectator_place(const Entity& e) {
  return static_cast<float>(static_cast<int64_t>(g_crowd_focus_x) + pi(e.p0));
}

void init_spectator(Entity& e) {
  e.sprite_set = 129;
  const float width = static_cast<float>(200 + rnd() % 200);
  e.width.cur = width;
  e.height.cur = width * 2.0f;
  e.y.cur = static_cast<float>(pi(e.p1)) + (400.0f - e.height.cur) / 2.0f;
  e.p1 = ent_word_i(util_float_to_int(e.y.cur));
  ent_set_gravity(e);
  e.max_speed = 64.0f;
  e.x.cur = spectator_place(e);
}

void update_spectator(Entity& e) {
  if (g_crowd_excitement > 1.0f) g_crowd_excitement = 1.0f;
  const float line = static_cast<float>(pi(e.p1));
  if (line <= e.y.cur) {
    // On its line it shuffles back to its place as the focus moves.
    e.y.cur = line;
    const float place = spectator_place(e);
    if (e.x.cur > place) {
      e.impulse.length = 0.2f;
      e.impulse.angle = 3.0f * HALF_PI;
    } else if (e.x.cur < place) {
      e.impulse.length = 0.2f;
      e.impulse.angle = HALF_PI;
    }
  }
  e.flip_x = e.x.cur > static_cast<float>(g_crowd_focus_x) ? 1 : 0;  // it faces the action
  e.x.cur = util_clampf(e.x.cur, -800.0f, static_cast<float>(g_level_width) + 800.0f);
  if (rnd() % 1000 >= 951 && e.y.cur == line) {
    // It hops with the crowd's excitement.
    e.impulse.angle = 0.0f;
    const int32_t z = util_float_to_int(g_crowd_excitement * 64.0f);
    if (z >= 2) e.impulse.length = static_cast<float>(rnd() % z);
  }
  e.angle.cur = e.velocity.dx * 0.03125f;
}

}  // namespace

EntTypeHook ent_creature_init(int32_t type) {
  switch (type) {
    case ENT_FLYER: return init_flyer;
    case ENT_FLYER_WAVE: return init_flyer_wave;
    case ENT_WASP_NEST: return init_wasp_nest;
    case ENT_DRAGON_EGG: return init_dragon_egg;
    case ENT_DRAGON_HEAD: return init_dragon_head;
    case ENT_DRAGON_BODY: return init_dragon_body;
    case ENT_DRAGON_WING: return init_dragon_wing;
    case ENT_SPECTATOR: return init_spectator;
    default: return nullptr;
  }
}

EntTypeHook ent_creature_update(int32_t type) {
  switch (type) {
    case ENT_FLYER: return update_flyer;
    case ENT_FLYER_WAVE: return update_flyer_wave;
    case ENT_WASP_NEST: return update_wasp_nest;
    case ENT_DRAGON_EGG: return update_dragon_egg;
    case ENT_DRAGON_HEAD: return update_dragon_head;
    case ENT_DRAGON_BODY: return update_dragon_body;
    case ENT_DRAGON_WING: return update_dragon_wing;
    case ENT_SPECTATOR: return update_spectator;
    default: return nullptr;
  }
}
