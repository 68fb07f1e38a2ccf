// Held items, eating and the butterfly powers.
//
// Every search walks the grid around one point in the grid's own order and takes the first
// object that qualifies, so that every machine of a network game takes the same one. Reach
// tests use interpolated positions and are strict on both axes.
#include "sim/items.h"

#include <cmath>

#include "sim/combat.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/grid_search.h"
#include "world/sound.h"
#include "world/spawners.h"

namespace {

constexpr float DEFAULT_P7 = 1.3f;
constexpr float GRAB_REACH = 40.0f;
constexpr float MOUTH_REACH = 50.0f;
constexpr float BUTTERFLY_REACH = 80.0f;
constexpr int32_t MOUTH_TICKS = 32;
constexpr float FRUIT_HEALTH = 0.3f;
constexpr int32_t MUSHROOM_LIMIT = 500;
constexpr int32_t PUKE_TICKS = 100;
constexpr int32_t PUKE_COST = 4;
constexpr int32_t BUTTERFLY_POINTS = 50;
constexpr float SHURIKEN_WHOOSH_SPEED = 16.0f;
constexpr uint32_t NO_OWNER = 255;

constexpr int32_t SAMPLE_MUNCH = 29;
constexpr int32_t SAMPLE_PICK_MUSHROOM = 38;
constexpr int32_t SAMPLE_PICK_BUTTERFLY = 39;
constexpr int32_t SAMPLE_PUKE = 41;
constexpr int32_t SAMPLE_SHURIKEN_THROW = 94;

void voice(const Fighter* f, int32_t sample) {
  snd_raise_positional(f->voice_channel + 2, sample, f->sound_x, f->sound_y);
}

int32_t spawn_at(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0,
                 uint32_t p2 = 0, uint32_t p3 = 0, uint32_t p4 = 0) {
  return ent_spawn(type, x, y, depth, p0, p1, p2, p3, p4, 0, 0, ent_word_f(DEFAULT_P7), -1);
}

// A motion vector from its length and angle, the components filled as the motion step reads them.
PolarVec polar(float length, float angle) {
  return PolarVec{length, angle, length * util_sinf(angle), -(length * util_cosf(angle))};
}

bool within(const Entity& e, float x, float y, float reach) {
  return std::abs(util_lerp(&e.x) - x) < reach && std::abs(util_lerp(&e.y) - y) < reach;
}

// Fully grown: both sides stay f32 so that a mushroom grown to the cap compares equal.
bool grown(const Entity& e) {
  const float scale = util_lerp(&e.scale);
  return scale == g_mushroom_size;
}

// Lifted above its resting line: a mushroom or fruit lying on the ground is not eaten.
bool lifted(const Entity& e) {
  return util_lerp(&e.y) < e.ground_y - util_lerp(&e.height) * util_lerp(&e.scale) * 0.5f;
}

// The selected limb when it is a wrist that exists in this body; null otherwise.
const BodyParticle* selected_wrist(const Fighter* f) {
  if (!fighter_is_wrist(f->selected_limb) || !fighter_particle_valid(*f, f->selected_limb)) return nullptr;
  return &f->particles[f->selected_limb];
}

// The first object within grabbing reach of the selected wrist that `match` accepts, in grid
// order; -1 when none does, when no wrist is selected or while the hand already holds something.
template <typename Match>
int32_t free_hand_search(const Fighter* f, Match match) {
  if (!f || f->held_ent != 0) return -1;
  const BodyParticle* w = selected_wrist(f);
  if (!w) return -1;
  const float x = w->x;
  const float y = w->y;
  return ent_grid_search(util_float_to_int(x), util_float_to_int(y),
                         [&](const Entity& e) { return within(e, x, y, GRAB_REACH) && match(e); });
}

Entity* held(const Fighter* f) { return f->held_ent != 0 ? ent_at(f->held_ent) : nullptr; }

int32_t held_type(const Fighter* f) {
  const Entity* e = held(f);
  return e ? e->type : ENT_NONE;
}

void take(Fighter* f, int32_t slot) {
  Entity& e = g_entities[slot];
  f->held_ent = slot;
  e.depth.cur = f->depth - 0.01f;
}

// Removes an eaten entity; the hand lets go of it first so that held_ent never names a slot
// the next spawn of this step may reuse.
void swallow(Fighter* f, int32_t slot) {
  if (f->held_ent == slot) f->held_ent = 0;
  ent_remove(g_entities[slot]);
}

}  // namespace

void fighter_grab_object(Fighter* f) {
  const int32_t slot = free_hand_search(f, [](const Entity& e) {
    return e.type == ENT_ROCK || e.type == ENT_SHURIKEN || e.type == ENT_FRUIT ||
           (e.type == ENT_MUSHROOM && grown(e));
  });
  if (slot < 0) return;
  Entity& e = g_entities[slot];
  if (e.type == ENT_MUSHROOM) {
    const BodyParticle& w = f->particles[f->selected_limb];
    spawn_at(ENT_TWINKLE, w.x, w.y, 1.0f);
    voice(f, SAMPLE_PICK_MUSHROOM);
  }
  take(f, slot);
  if (e.type == ENT_ROCK || e.type == ENT_SHURIKEN) {
    e.p0 = ent_word_i(f->slot);
    e.p3 = 0;
  }
}

void fighter_grab_bomb(Fighter* f) {
  const int32_t slot = free_hand_search(f, [](const Entity& e) { return e.type == ENT_BOMB; });
  if (slot >= 0) f->held_ent = slot;
}

void fighter_carry_object(Fighter* f) {
  if (!f || f->held_ent == 0) return;
  Entity* e = held(f);
  if (!e || e->type == ENT_NONE) {
    f->held_ent = 0;
    return;
  }
  if (const BodyParticle* w = selected_wrist(f)) {
    e->x.cur = w->x;
    e->y.cur = w->y;
    e->p3 = 0;
    e->owner = f->slot;
    return;
  }
  // The button was let go: the object leaves with the cursor's swing of this step, whatever
  // its motion while it was carried.
  const FighterControl c = fighter_read_control(f);
  const Entity* pointer = ent_at(c.pointer);
  e->gravity = polar(1.0f, UTIL_PI);
  e->velocity = polar(c.speed, c.direction);
  if (e->type == ENT_SHURIKEN && c.speed > SHURIKEN_WHOOSH_SPEED) voice(f, SAMPLE_SHURIKEN_THROW);
  if (e->type == ENT_MUSHROOM || e->type == ENT_ROCK || e->type == ENT_SHURIKEN) {
    e->p3 = pointer ? pointer->p5 : 0;
  }
  if (e->type == ENT_ROCK || e->type == ENT_SHURIKEN) e->p0 = NO_OWNER;
  f->held_ent = 0;
}

void fighter_eat(Fighter* f) {
  if (!f || !fighter_particle_valid(*f, POINT_NECK)) return;
  const float x = f->particles[POINT_NECK].x;
  const float y = f->particles[POINT_NECK].y;
  // A head held by its player eats nothing, so there is nothing to look for.
  if (f->selected_limb == POINT_HEAD) return;
  // The type first: it rules out nearly every entity before any position is read.
  const int32_t slot = ent_grid_search(util_float_to_int(x), util_float_to_int(y), [&](const Entity& e) {
    if (e.type != ENT_MUSHROOM && e.type != ENT_FRUIT) return false;
    if (!within(e, x, y, MOUTH_REACH)) return false;
    return e.type == ENT_MUSHROOM ? grown(e) && lifted(e) : lifted(e);
  });
  if (slot < 0) return;
  Entity& e = g_entities[slot];
  const float ex = util_lerp(&e.x);
  const float ey = util_lerp(&e.y);
  spawn_at(ENT_TWINKLE, ex, ey, 1.0f);
  voice(f, SAMPLE_MUNCH);
  f->mouth_timer = MOUTH_TICKS;
  if (e.type == ENT_FRUIT) {
    f->health = f->health + FRUIT_HEALTH;  // the next update clamps it to 1.0
  } else {
    f->mushroom += g_mushroom_potency;
    f->mushrooms_eaten += 1;
    // Not its own: the mushroom was thrown into the mouth and scores by its spin and height.
    if (held_type(f) != ENT_MUSHROOM) {
      const float points = std::abs(ent_float(e.p3)) * 5.0f + static_cast<float>(ent_int(e.p1));
      fighter_add_score(f, points, 1.0f);
      spawn_at(ENT_SCORE_POPUP, ex, ey, 1.0f, ent_word_i(f->slot), ent_word_i(util_float_to_int(points)),
               ent_word_f(1.0f), ent_word_f(0.01f));
    }
  }
  swallow(f, slot);
}

void fighter_update_puking(Fighter* f) {
  if (!f) return;
  if (f->mushroom > MUSHROOM_LIMIT) {
    f->puke_ticks = PUKE_TICKS;
    voice(f, SAMPLE_PUKE);
    f->stun_ticks = PUKE_TICKS;
    f->mushroom = MUSHROOM_LIMIT;
  }
  f->puke_ticks -= 1;
  if (f->puke_ticks < 0 || f->mushroom <= 0) f->puke_ticks = 0;
  if (f->puke_ticks <= 0 || f->mushroom <= 0 || f->puke_ticks % 2 != 0) return;
  if (!fighter_particle_valid(*f, POINT_NECK)) return;
  const FighterControl c = fighter_read_control(f);
  const Entity* pointer = ent_at(c.pointer);
  const BodyParticle& neck = f->particles[POINT_NECK];
  spawn_at(ENT_PUKE, neck.x, neck.y, f->depth - 0.1f, 0, 0, ent_word_f(c.direction), ent_word_f(c.speed * 0.25f),
           pointer ? pointer->p5 : 0);
  f->mushroom -= PUKE_COST;
  f->puking = 1;
}

void fighter_catch_butterfly(Fighter* f) {
  if (!f) return;
  const BodyParticle* w = selected_wrist(f);
  if (!w || g_followed_entity < 1 || g_followed_entity >= MAX_ENTITIES) return;
  Entity& e = g_entities[g_followed_entity];
  if (e.type != ENT_BUTTERFLY || !within(e, w->x, w->y, BUTTERFLY_REACH)) return;
  spawn_at(ENT_TWINKLE, w->x, w->y, 1.0f);
  voice(f, SAMPLE_PICK_BUTTERFLY);
  f->butterflies += 1;
  ent_remove(e);
  fighter_add_score(f, static_cast<float>(BUTTERFLY_POINTS), 1.0f);
}

void fighter_emit_power_effects(Fighter* f) {
  if (!f || (f->power != POWER_FLAME && f->power != POWER_LIGHTNING)) return;
  const int32_t wrists[2] = {POINT_LEFT_WRIST, POINT_RIGHT_WRIST};
  for (int32_t i : wrists) {
    if (!fighter_particle_valid(*f, i)) continue;
    const BodyParticle& p = f->particles[i];
    const float depth = f->depth - 0.01f;
    if (f->power == POWER_FLAME) {
      spawn_at(ENT_FLAME, p.x, p.y, depth, ent_word_i(64), ent_word_i(32));
    } else {
      spawn_at(ENT_HAND_LIGHTNING, p.x, p.y, depth, ent_word_i(32), ent_word_i(32));
    }
    spawn_at(ENT_FLARE, p.x, p.y, depth, ent_word_i(128));
  }
}

void fighter_start_butterfly_power(Fighter* f, int32_t power) {
  if (!f || (power != POWER_FLAME && power != POWER_LIGHTNING)) return;
  if (f->power != POWER_NONE) return;
  f->power = power;
  f->charges = POWER_CHARGES;
  snd_raise_positional(CH_EFFECT_1, power == POWER_FLAME ? SAMPLE_FLAME : SAMPLE_LIGHTNING, f->sound_x, f->sound_y);
}
