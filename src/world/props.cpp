// The prop and pickup types.
//
// rand is util_random: the simulation stream inside a step; a compound condition stops at its
// first deciding term, so a draw happens only where it is reached. Sounds leave as events
// (snd_raise_positional at the entity's projected point). Every slot, fighter or particle read
// from a p-word is range-checked: a cannon or helmet with a stale one removes itself.
#include "world/props.h"

#include <cmath>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/help_topic.h"
#include "world/pulses.h"
#include "world/scenery.h"
#include "world/sound.h"
#include "world/spawners.h"

namespace {

constexpr int32_t BLEND_ALPHA = 0;
constexpr int32_t BLEND_ADD = 1;
constexpr float DEFAULT_P7 = 1.3f;

constexpr SampleId SAMPLE_FOOTSTEP_GRASS = 26;
constexpr SampleId SAMPLE_EXPLOSION = 30;
constexpr SampleId SAMPLE_BANJO = 32;
constexpr SampleId SAMPLE_BREAK_VASE = 33;
constexpr SampleId SAMPLE_CRUNCH = 35;
constexpr SampleId SAMPLE_SHOT = 42;

int32_t rnd() { return util_random(); }
float pf(uint32_t w) { return ent_float(w); }
int32_t pi(uint32_t w) { return ent_int(w); }

// Both prev and cur are written, so a new entity starts at its full size with no leftover value
// from whatever used the slot before.
void set_size(Entity& e, float width, float height) {
  e.width.prev = e.width.cur = width;
  e.height.prev = e.height.cur = height;
}

void play_at(int32_t channel, SampleId sample, const Entity& e) {
  snd_raise_positional(channel, sample, e.proj_x, e.proj_y);
}

// Returns the new entity's slot, or a negative number when it was refused. Test the result before
// storing it as a reference, as the bomb's shadow in release_content does.
int32_t spawn(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
              uint32_t p3 = 0, uint32_t p4 = 0) {
  return ent_spawn_effect(type, x, y, depth, p0, p1, p2, p3, p4);
}

// Fading out by `step` below 1. True when removed.
bool fade_out(Entity& e, float step) {
  // The alpha is tested after the subtraction: from 255 in steps of 4, 63 calls leave 3 and the
  // 64th reaches -1 and removes the entity. A caller must not go on using the entity after a true
  // result.
  e.alpha.cur = e.alpha.cur - step;
  if (util_float_to_int(e.alpha.cur) < 1) {
    ent_remove(e);
    return true;
  }
  return false;
}

// p1 - 1, held at 0; once there the pickup fades by 4. True when removed.
bool count_down_and_fade(Entity& e) {
  // A lifetime of 600 reaches 0 on the 600th update, and that same update takes the first fade
  // step. Zero and negative words count as expired, and comparing before subtracting keeps the
  // lowest 32-bit value from overflowing.
  const int32_t p1 = pi(e.p1);
  const int32_t left = p1 > 1 ? p1 - 1 : 0;
  e.p1 = ent_word_i(left);
  return left == 0 && fade_out(e, 4.0f);
}

// Pops up: velocity 25 at angle 0.
void pop_up(Entity& e) {
  e.velocity.length = 25.0f;
  e.velocity.angle = 0.0f;
}

// The landing puff and thud of the first ground-contact step.
void landing(const Entity& e, SampleId sample) {
  // ground_steps is 1 for a single step of a contact, so an entity lying on the ground doesn't
  // puff and thud again on every update.
  if (e.ground_steps != 1) return;
  ent_spawn_dust(e.x.cur, e.ground_y, e.depth.cur, 128, 87, 100.0f, 14.0f);
  play_at(CH_UI, sample, e);
}

// ---------------------------------------------------------------- butterfly

void init_butterfly(Entity& e) {
  set_size(e, 96.0f, 96.0f);
  e.sprite_set = 38;
  // A random starting frame keeps butterflies spawned together from beating their wings in unison.
  e.frame = static_cast<float>(rnd() % 4);
  e.alpha.cur = 255.0f;
  // max_speed doubles as the butterfly's state: above 0 it flies, exactly 0 it sits.
  // update_butterfly writes 0 on landing and 12 on take-off, and the rest of the flock reads the
  // leader's value to decide whether to land.
  e.max_speed = 12.0f;
  e.blue.cur = static_cast<float>(128 + rnd() % 128);
  e.green.cur = static_cast<float>(128 + rnd() % 128);
  e.red.cur = static_cast<float>(128 + rnd() % 128);
  e.reflect = 0;
  e.blend = BLEND_ALPHA;
}

void update_butterfly(Entity& e) {
  // In flight the five-frame cycle takes about 12.5 steps (5 / 0.4), with the beat's impulse set
  // in its last fifth; a sitting butterfly hardly moves its wings.
  e.frame = e.frame + (e.max_speed > 0.0f ? 0.4f : 0.01f);
  if (e.frame > 4.0f) e.impulse.length = 0.4f;  // a wing beat
  if (e.frame > 5.0f) e.frame = e.frame - 5.0f;
  e.angle.cur = e.velocity.dx * 0.2f;

  // The followed slot may hold something other than a butterfly; the flock then has no leader and
  // wanders. For the followed butterfly itself, leader points back at the same entity.
  const bool followed = e.slot == g_followed_entity;
  const Entity* leader = ent_at(g_followed_entity);
  if (leader && leader->type != ENT_BUTTERFLY) leader = nullptr;
  if (!followed) {
    e.scale.cur = e.scale.cur - 0.02f;
    if (e.scale.cur < 1.0f) e.scale.cur = 1.0f;
  } else {
    ent_spawn_afterimage(e, 1.0f, 128, 8.0f, 0.05f);
    e.scale.cur = e.scale.cur + 0.02f;
    if (e.scale.cur > 2.0f) e.scale.cur = 2.0f;
  }

  // Near the leader, or without one, the heading is redrawn in 19 of 100 steps (81 to 99). Further
  // than 400 away it is aimed at the leader on every step and nothing is drawn from the random
  // stream.
  if (followed || !leader || world_distance(e.x.cur, e.y.cur, leader->x.cur, leader->y.cur) < 400.0f) {
    if (rnd() % 100 >= 81) e.impulse.angle = ent_random_angle();
  } else {
    e.impulse.angle = world_angle_to(e.x.cur, e.y.cur, leader->x.cur, leader->y.cur);  // the flock follows
  }
  // Runs after the steering so that it overrides it: above y -4000 the heading is straight down.
  if (e.y.cur < -4000.0f) e.impulse.angle = UTIL_PI;

  const float width = static_cast<float>(g_level_width);
  if (e.x.cur < 0.0f) {
    e.x.cur = 0.0f;
    e.velocity = world_polar_flip_x(e.velocity);
  } else if (e.x.cur > width) {
    e.x.cur = width;
    e.velocity = world_polar_flip_x(e.velocity);
  }

  // The height of the centre at which the lower edge touches the ground. With height 96 that is 48
  // above ground_y at scale 1 and 96 above it at the followed butterfly's full scale of 2.
  const float line = e.ground_y - e.scale.cur * e.height.cur / 2.0f;
  if (e.y.cur >= line) {
    // At the ground the followed butterfly settles in 29 of 100 steps, while the others land once
    // their leader sits and otherwise bounce. Since the followed one is its own leader, the second
    // term keeps it down after it has settled, whatever the draw says.
    const bool lands = (followed && rnd() % 100 >= 71) || (leader && leader->max_speed == 0.0f);
    if (!lands) {
      e.velocity = world_polar_flip_y(e.velocity);
    } else if (e.velocity.dy > 0.0f) {
      e.max_speed = 0.0f;
      e.velocity.length = 0.0f;
      e.y.cur = line;
    }
  }

  if (e.max_speed == 0.0f) {
    const Entity& p = g_entities[0];
    // Slot 0 is checked to be a pointer before its p2 is used. A pointer within 100 units on both
    // axes with p2 above 3 startles the butterfly, and the draw is then skipped; otherwise it
    // leaves by itself in 3 of 10000 steps.
    const bool near = p.type == ENT_POINTER && std::fabs(p.x.cur - e.x.cur) < 100.0f &&
                      std::fabs(p.y.cur - e.y.cur) < 100.0f && pf(p.p2) > 3.0f;
    if (near || rnd() % 10000 >= 9997) {
      // Gives -0.785 to 0.784 radians, so the take-off heading lies within 45 degrees of straight
      // up.
      e.impulse.angle = static_cast<float>(rnd() % 1570) * 0.001f - 0.7853982f;
      e.max_speed = 12.0f;
    }
  }
  // Comes after the take-off, which sets 12, so the followed butterfly is held to 8 from its first
  // step in the air. A sitting one keeps its 0.
  if (followed && e.max_speed > 8.0f) e.max_speed = 8.0f;
  if (e.health <= 0.0f) ent_remove(e);  // caught
}

// ---------------------------------------------------------------- mushroom

void init_mushroom(Entity& e) {
  e.max_speed = 48.0f;
  // Heights run from 64 to 95 and the width is half of that, so the proportions stay the same for
  // every mushroom.
  const float h = static_cast<float>(64 + rnd() % 32);
  set_size(e, h / 2.0f, h);
  e.frame = 0.0f;
  e.sprite_set = 40;
  e.scale.cur = 0.01f;
  e.red.cur = static_cast<float>(128 + rnd() % 128);
  e.green.cur = static_cast<float>(128 + rnd() % 128);
  e.blue.cur = static_cast<float>(128 + rnd() % 128);
  e.angle.cur = static_cast<float>(rnd() % 2000 - 1000) * 0.001f;
  e.p3 = ent_word_f(0.0f);
  e.reflect = 0;
  // An individual growth bonus of 0 to 0.004 on top of the 0.01 a step in update_mushroom: from
  // scale 0.01 to 1 takes about 99 steps without it and about 71 with the largest.
  e.p2 = ent_word_f(static_cast<float>(rnd() % 5) * 0.001f);
}

void update_mushroom(Entity& e) {
  e.scale.cur = e.scale.cur + pf(e.p2) + 0.01f;
  if (e.scale.cur > g_mushroom_size) {
    e.scale.cur = g_mushroom_size;
    if (rnd() % 200 == 199) ent_spawn_afterimage(e, e.depth.cur + 0.01f, 96, 8.0f, 0.2f);  // ripe
  }
  e.frame = 0.0f;
  const int32_t height = util_float_to_int(e.ground_y - e.y.cur);
  // p1 keeps the greatest height above the ground reached so far; it rises and is not lowered
  // here.
  if (height > pi(e.p1)) e.p1 = ent_word_i(height);
  const float spin = pf(e.p3);
  e.angle.cur = e.angle.cur + spin;
  e.p3 = ent_word_f(spin * 0.98f);
  const float line = e.ground_y - e.scale.cur * e.height.cur / 2.0f;
  // Touching the ground is harmless while the mushroom stands still, which is how it can grow
  // there. Once it has any speed, the same contact destroys it, as does losing its health.
  if ((e.y.cur >= line && e.velocity.length > 0.0f) || e.health <= 0.0f) {
    spawn(ENT_TWINKLE, e.x.cur, e.y.cur, 1.0f);
    ent_remove(e);
  }
}

// ---------------------------------------------------------------- fruit

void init_fruit(Entity& e) {
  e.max_speed = 32.0f;
  set_size(e, 128.0f, 128.0f);
  e.frame = static_cast<float>(pi(e.p0));
  pop_up(e);
  e.sprite_set = 108;
  ent_set_gravity(e);
}

void update_fruit(Entity& e) {
  // The fruit rests with its centre 50 above the ground. While it stays there the two branches
  // alternate: one step snaps it to the line and sets max_speed to 0, the next finds 0 and
  // restores 32, so it isn't frozen for good if the ground or its position changes.
  const float rest = e.ground_y - 50.0f;
  if (e.y.cur >= rest && e.max_speed > 0.0f) {
    e.y.cur = rest;
    e.max_speed = 0.0f;
  } else {
    e.max_speed = 32.0f;
  }
  count_down_and_fade(e);
}

// ---------------------------------------------------------------- pot and bomb

void init_pot(Entity& e) {
  e.max_speed = 64.0f;
  set_size(e, 192.0f, 192.0f);
  e.sprite_set = 12;
  ent_set_gravity(e);
  // Counted at set-up; breaking the pot in update_pot doesn't lower the number.
  g_pot_count += 1;
  // A random tilt of up to about 22.5 degrees to either side.
  e.angle.cur = static_cast<float>(rnd() % 785) * 0.001f - 0.3926991f;
  e.health = 1.0f;
  e.radius = 80;
  e.mass = 32.0f;
  // Starts invisible; update_pot adds 8 a step and reaches 255 on the 32nd update (31 x 8 = 248,
  // then held).
  e.alpha.cur = 0.0f;
}

// The kind goes to p0, which the pickup also uses as its sprite frame, and 600 to p1, the lifetime
// that count_down_and_fade runs down.
void spawn_pickup(const Entity& at, int32_t kind) {
  spawn(ENT_WEAPON_PICKUP, at.x.cur, at.y.cur, at.depth.cur, ent_word_i(kind), ent_word_i(600));
}

// The pot's content number is not the pickup kind: 4 gives kind 1, 6 gives 5, 7 gives 6 and 9
// gives 4, so the two numberings must not be mixed. A number without a case, such as 0, is an
// empty pot.
void release_content(const Entity& e) {
  const float x = e.x.cur, y = e.y.cur, depth = e.depth.cur;
  switch (pi(e.p0)) {
    case 1: spawn(ENT_FRUIT, x, y, depth, ent_word_i(rnd() % 2), ent_word_i(600)); break;
    case 2: spawn_pickup(e, 2); break;  // nunchuka
    case 3: spawn_pickup(e, 3); break;  // ball and chain
    case 4: spawn_pickup(e, 1); break;  // bendy pole
    case 5: spawn(ENT_SHURIKEN, x, y, depth); break;
    case 6: spawn_pickup(e, 5); break;  // head cannon
    case 7: spawn_pickup(e, 6); break;  // dog on a leash
    case 8: {
      const int32_t bomb = spawn(ENT_BOMB, x, y, depth);
      // The shadow finds its bomb by slot, so it is spawned only when the bomb got one.
      if (bomb >= 0) spawn(ENT_SHADOW, x, y, depth, ent_word_i(bomb));
      break;
    }
    case 9: spawn_pickup(e, 4); break;  // short sword
    default: break;
  }
}

void update_pot(Entity& e) {
  e.alpha.cur = e.alpha.cur + 8.0f;
  if (e.alpha.cur > 255.0f) e.alpha.cur = 255.0f;
  landing(e, SAMPLE_FOOTSTEP_GRASS);
  // Whatever breaks a pot just sets its health to 0, as the explosion does; the shards, the sound
  // and the content follow here at the pot's next update. The removal comes last because the calls
  // before it still read the pot's position and p0.
  if (e.health > 0.0f) return;
  ent_spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 200, 208, 202.0f, 184.0f, -4.0f);
  play_at(CH_EFFECT_2, SAMPLE_BREAK_VASE, e);
  ent_spawn_effects(64, ENT_POT_SHARD, e.x.cur, e.y.cur, e.depth.cur);
  release_content(e);
  ent_remove(e);
}

void init_bomb(Entity& e) {
  e.max_speed = 64.0f;
  set_size(e, 128.0f, 128.0f);
  pop_up(e);
  e.sprite_set = 14;
  ent_set_gravity(e);
  e.p0 = ent_word_i(400);
}

void update_bomb(Entity& e) {
  const int32_t fuse = pi(e.p0);
  // The spark sits above the centre by fuse / 4 + 36, so it creeps down as the fuse burns: 136 at
  // 400, 49 at 52.
  spawn(ENT_FUSE_SPARK, e.x.cur, e.y.cur - static_cast<float>(fuse / 4 + 36), e.depth.cur - 0.00001f,
        ent_word_i(fuse));
  // From 400 the fuse falls by 2 for 174 updates to 52, and the 175th update explodes the bomb.
  if (fuse >= 53) {  // the fuse - 2 stays above 50 (written so that no restored word overflows)
    e.p0 = ent_word_i(fuse - 2);
    return;
  }
  // Kind 0 is the fire blast. Team 255 matters because the blast spares fighters of its own team:
  // a fighter is spared only if its team is also 255. The owner travels as a float since
  // init_explosion reads that word as one.
  spawn(ENT_EXPLOSION, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(0), ent_word_i(255),
        ent_word_f(static_cast<float>(e.owner)));
  ent_spawn_effects(32, ENT_BOMB_SHARD, e.x.cur, e.y.cur, e.depth.cur);
  play_at(CH_EFFECT_1, SAMPLE_EXPLOSION, e);
  ent_remove(e);
}

// ---------------------------------------------------------------- weapon pickup

void init_weapon_pickup(Entity& e) {
  g_weapon_pickup_count += 1;
  e.max_speed = 32.0f;
  set_size(e, 192.0f, 192.0f);
  pop_up(e);
  e.sprite_set = 16;
  ent_set_gravity(e);
}

void update_weapon_pickup(Entity& e) {
  e.green.cur = static_cast<float>(rnd() % 255);  // the icon flickers
  e.blue.cur = static_cast<float>(rnd() % 255);
  e.frame = static_cast<float>(pi(e.p0));
  // The counter runs 1 to 17 and restarts, leaving afterimages on steps 9 to 17: eight steps
  // without, nine with.
  float blink = pf(e.p2) + 1.0f;
  if (blink > 8.0f) ent_spawn_afterimage(e, e.depth.cur, 128, 16.0f, 0.1f);
  if (blink > 16.0f) blink = 0.0f;
  e.p2 = ent_word_f(blink);
  count_down_and_fade(e);
}

// ---------------------------------------------------------------- boulder, rock, shuriken

void init_boulder(Entity& e) {
  g_boulder_count += 1;
  e.max_speed = 128.0f;
  set_size(e, 300.0f, 300.0f);
  e.p2 = 0;
  e.sprite_set = 125;
  e.health = 1.0f;
  ent_set_gravity(e);
  e.radius = 75;
  e.mass = 25.0f;
  e.bounce = 0.6f;
}

void update_boulder(Entity& e) {
  landing(e, SAMPLE_CRUNCH);
  // The turn follows the horizontal speed, so the boulder rolls the way it moves and reverses when
  // it bounces back.
  e.angle.cur = e.angle.cur + e.velocity.dx / 64.0f;  // it rolls
  // Damage shows as shrinking: scale 1 at full health, 0.85 at half, 0.7 when it breaks.
  e.scale.cur = e.health * 0.3f + 0.7f;
  if (e.health > 0.0f) return;
  const float x = e.x.cur, y = e.y.cur, depth = e.depth.cur;
  spawn(ENT_ROCK, x - 128.0f, y - 128.0f, depth);
  spawn(ENT_ROCK, x + 128.0f, y - 128.0f, depth);
  spawn(ENT_ROCK, x - 128.0f, y + 32.0f, depth);
  spawn(ENT_ROCK, x + 128.0f, y + 32.0f, depth);
  bool refused = false;  // by a full pool: the rest would be too, but their places are drawn
  for (int32_t k = 0; k < 64; ++k) {
    // Two separate statements fix the order of the draws, x before y. All 128 draws happen even
    // when the pool is full, so the random stream advances by the same amount either way.
    const float sx = x - 128.0f + static_cast<float>(rnd() % 256);
    const float sy = y - 128.0f + static_cast<float>(rnd() % 256);
    if (!refused) refused = spawn(ENT_ROCK_SHARD, sx, sy, depth) < 0;
  }
  ent_remove(e);
}

void init_rock(Entity& e) {
  e.max_speed = 128.0f;
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 125;
  ent_set_gravity(e);
  // Thrown straight up at 20 to 39.9, so the four pieces of a boulder rise to different heights.
  e.velocity.length = static_cast<float>(rnd() % 200 + 200) * 0.1f;
  e.velocity.angle = 0.0f;
  g_rock_count += 1;
  e.radius = 40;
  e.mass = 2.0f;
  e.p1 = ent_word_i(64);
  e.health = 1.0f;
  e.p3 = ent_word_f(static_cast<float>(rnd() % 10) * 0.1f);
}

void init_shuriken(Entity& e) {
  e.max_speed = 128.0f;
  set_size(e, 128.0f, 128.0f);
  e.velocity.length = 0.0f;
  e.sprite_set = 126;
  ent_set_gravity(e);
  e.radius = 40;
  e.mass = 2.0f;
  e.p1 = ent_word_i(32);
  e.health = 3.0f;
}

// The shared behaviour of the throwables.
void update_throwable(Entity& e, bool rock) {
  const float width = static_cast<float>(g_level_width);
  const float margin = rock ? 400.0f : 450.0f;
  const float back = rock ? 400.0f : 449.0f;
  // Throwables may leave the level by a margin before they are turned back with 80% of their
  // speed. In a level 2000 wide, a shuriken at 2450 is put back at 2449 and a rock at 2400 stays
  // at 2400, both with the horizontal motion reversed.
  if (e.x.cur >= width + margin || e.x.cur < -margin) {
    e.x.cur = e.x.cur < -margin ? -back : width + back;
    e.velocity = world_polar_flip_x(e.velocity);
    ent_scale_velocity(e, 0.8f);
  }
  const float spin = pf(e.p3);
  e.angle.cur = e.angle.cur + spin;
  const float kept = spin * (rock ? 0.993f : 0.98f);
  e.p3 = ent_word_f(kept);
  // The speed limit follows the spin: a shuriken spinning at 0.5 keeps 0.49 and may reach 126.7,
  // and the limit sinks to 64 as the spin dies (40 for a rock). This replaces the 128 given at
  // set-up.
  e.max_speed = std::fabs(kept * 128.0f) + (rock ? 40.0f : 64.0f);

  const int32_t holder = pi(e.p0);
  // A p0 of 255 means thrown; any other value is taken as the holder's slot. The team is copied
  // only from a live fighter, so after the throw it stays that of the last holder.
  if (holder != 255) {
    // Held or not yet thrown: it spares its holder's team.
    e.p1 = ent_word_i(12);
    if (const Fighter* f = fighter_live_at(holder)) e.team = f->team;
  } else if (!rock && e.velocity.length > 8.0f) {
    ent_spawn_afterimage(e, e.depth.cur + 0.01f, 64, 8.0f, 0.15f);
  }
  // While held, p1 is reset to 12 above and leaves here as 11 on every step, so it reaches 0 on
  // the 11th update after the throw.
  const int32_t p1 = pi(e.p1);
  e.p1 = ent_word_i(p1 > 1 ? p1 - 1 : 0);

  if (e.health <= 0.0f) {
    if (rock) {
      ent_spawn_effects(16, ENT_ROCK_SHARD, e.x.cur, e.y.cur, e.depth.cur);
    } else {
      ent_spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 64, 255, 0.0f, 0.0f);
    }
    ent_remove(e);
    return;
  }
  // Works on the spin already reduced above: on the ground a spin of 0.4 adds 2 to the horizontal
  // velocity and is then cut by another 5%, so rolling dies out faster than spinning in the air.
  if (rock && e.ground_steps >= 1) {
    // The spin turns into rolling.
    const float s = pf(e.p3);
    e.velocity = world_polar_add_xy(e.velocity, s * 5.0f, 0.0f);
    e.p3 = ent_word_f(s * 0.95f);
  }
}

void update_rock(Entity& e) { update_throwable(e, true); }
void update_shuriken(Entity& e) { update_throwable(e, false); }

// ---------------------------------------------------------------- head cannon and helmet

void init_head_cannon(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 50.0f, 100.0f);
  // p7 counts the steps until the next shot; 0 lets a new cannon fire at once. p2 holds the wait
  // set after a shot, and health counts the shots until that wait grows.
  e.p7 = ent_word_f(0.0f);
  e.sprite_set = 105;
  e.health = 1.0f;
  e.no_ground = 1;
}

void remove_helmet(Fighter& f) {
  // The type is checked because the remembered slot may by now hold another entity, which must not
  // be removed.
  Entity* helmet = ent_at(f.helmet_ent);
  if (helmet && helmet->type == ENT_HELMET) ent_remove(*helmet);
}

void update_head_cannon(Entity& e) {
  float cooldown = pf(e.p2);
  // Written as a negated comparison so that a NaN word also becomes 2.
  if (!(cooldown >= 2.0f)) cooldown = 2.0f;
  e.p2 = ent_word_f(cooldown);
  Fighter* f = fighter_live_at(pi(e.p0));
  const int32_t particle = pi(e.p1);
  // Must come before the particle is used as an index below.
  if (!f || !fighter_particle_valid(*f, particle)) {
    ent_remove(e);  // a stale fighter or particle
    return;
  }
  if (f->cannon_ent != e.slot) {
    // Left behind by a rebuilt body (or replaced): without this a fighter could wear two. Its
    // helmet goes too unless the fighter has mounted another cannon, whose helmet it names.
    if (f->cannon_ent < 1) remove_helmet(*f);
    ent_remove(e);
    return;
  }
  BodyParticle& head = f->particles[particle];
  e.x.cur = head.x;
  e.y.cur = head.y;
  const Entity* pointer = ent_pointer_of(*f);
  if (pointer) e.angle.cur = world_angle_to(e.x.cur, e.y.cur, pointer->x.cur, pointer->y.cur);
  // Counted down before the fire test: after a shot with a wait of 2 the next update finds 1 and
  // the one after finds 0, so the cannon fires every second step. Holding it at 0 is what lets the
  // test below compare for equality.
  float wait = pf(e.p7) - 1.0f;
  if (wait < 0.0f) wait = 0.0f;
  e.p7 = ent_word_f(wait);

  const PlayerInput* in = cursor_input_at(f->controller);
  if (in && in->right == 1 && f->health > 0.0f && f->strike_limb == POINT_HEAD && wait == 0.0f) {
    const float a = e.angle.cur;
    head.force_x = head.force_x - util_sinf(a) * 100.0f;  // recoil
    head.force_y = head.force_y + util_cosf(a) * 100.0f;
    // The shot's speed is an eighth of the distance to the pointer: 400 away gives 50. Without a
    // pointer it is 0.
    const float distance = pointer ? world_distance(e.x.cur, e.y.cur, pointer->x.cur, pointer->y.cur) : 0.0f;
    spawn(ENT_SHOT, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(f->team), ent_word_i(f->slot), 0, ent_word_f(a),
          ent_word_f(distance / 8.0f));
    play_at(CH_EFFECT_2, SAMPLE_SHOT, e);
    spawn(ENT_IMPACT_SPARK, e.x.cur, e.y.cur, e.depth.cur);
    e.p7 = ent_word_f(cooldown);
    // The subtraction is done in double and rounded back to float. Five shots therefore leave a
    // remainder just above 0 instead of 0, and the sixth goes below it; other arithmetic could
    // change the count.
    e.health = static_cast<float>(static_cast<double>(e.health) - 0.2);
    if (e.health <= 0.0f) {
      cooldown = cooldown + 1.0f;  // a step longer every sixth shot
      e.p2 = ent_word_f(cooldown);
      e.health = 1.0f;
    }
  }
  // A cannon that starts with a wait of 2 gains 1 every six shots and reaches 17 after 15 rises,
  // so it is used up by its 90th shot. The fighter's cannon_ent is cleared so that it no longer
  // names a freed slot.
  if (cooldown > 16.0f) {
    e.p2 = ent_word_f(16.0f);
    f->cannon_ent = 0;
    remove_helmet(*f);
    ent_remove(e);
  }
}

void init_helmet(Entity& e) {
  if (const Entity* src = ent_at(pi(e.p0))) {
    e.x = src->x;
    e.width = src->width;
    e.y = src->y;
    e.height = src->height;
    e.angle.prev = src->angle.prev;
    e.depth.cur = src->depth.cur - 0.001f;
    e.angle.cur = src->angle.cur;
  }
  // Keeps a copy of the sprite set in p1. update_helmet compares the two and removes the helmet
  // once p1 is changed, so writing another value to p1 is a way to dismiss it.
  e.p2 = ent_word_f(static_cast<float>(pi(e.p1)));
  e.no_ground = 1;
}

void update_helmet(Entity& e) {
  const Entity* src = ent_at(pi(e.p0));
  if (!src || src->type == ENT_NONE || static_cast<float>(pi(e.p1)) != pf(e.p2)) {
    ent_remove(e);
    return;
  }
  // The whole values are copied, previous ones included, so the helmet moves between steps exactly
  // as its source does. The small depth offset keeps the two from sharing one depth.
  e.x = src->x;
  e.width = src->width;
  e.y = src->y;
  e.height = src->height;
  e.angle = src->angle;
  e.depth.cur = src->depth.cur - 0.001f;
  e.sprite_set = pi(e.p1);
  e.flip_x = src->flip_x;
  e.flip_y = src->flip_y;
}

// ---------------------------------------------------------------- help scroll and secret star

void init_help_scroll(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 256.0f, 256.0f);
  e.p1 = 0;
  e.sprite_set = 24;
  e.no_ground = 1;
}

void update_help_scroll(Entity& e) {
  const Entity& p = g_entities[0];
  // Compared at the projected points, so the 40-unit reach doesn't depend on the depth of either
  // entity. The pointer's p2 must be below 1, which keeps one that is sweeping past from
  // triggering the scroll.
  const bool rests = p.type == ENT_POINTER && std::fabs(p.proj_x - e.proj_x) < 40.0f &&
                     std::fabs(p.proj_y - e.proj_y) < 40.0f && pf(p.p2) < 1.0f;
  if (rests) {
    ent_spawn_afterimage(e, e.depth.cur, 255, 16.0f, 0.2f);
    // Opens when no other topic is open: the camera glides to the scroll and stops tracking. p1
    // marks the scroll as read, so the banjo plays on the first opening only and the blinking
    // ends.
    if (g_double_click && g_help_topic == 0) {
      util_curve_move_to(&g_camera.zoom, -1.1f, 0.6f);
      util_curve_move_to(&g_camera.x, e.x.cur, 0.5f);
      util_curve_move_to(&g_camera.y, e.y.cur - 16.0f, 0.5f);
      g_help_topic = pi(e.p0);
      g_cam_tracking = 0;
      if (pi(e.p1) == 0) play_at(CH_EFFECT_1, SAMPLE_BANJO, e);
      e.p1 = ent_word_i(1);
    }
  } else if (pi(e.p1) == 0) {
    // It blinks until read.
    float blink = pf(e.p2) + 1.0f;
    if (blink > 8.0f) ent_spawn_afterimage(e, e.depth.cur, 128, 16.0f, 0.2f);
    if (blink > 16.0f) blink = 0.0f;
    e.p2 = ent_word_f(blink);
  }
  // Only the scroll whose topic is open handles closing it, and topic 0 means none. This runs in
  // the opening step too, so the settled-camera condition matters: clicks made while the camera is
  // still gliding don't close the help.
  if (g_help_topic != 0 && g_help_topic == pi(e.p0)) {
    g_cam_tracking = 0;
    if (cursor_fresh_left_click(0) && cam_is_settled()) {
      g_help_topic = 0;
      g_cam_tracking = 1;
    }
  }
}

void init_secret_star(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 128.0f, 128.0f);
  if (pi(e.p0) == 255) g_star_count += 1;  // the recount counts only the bonus stars
  e.p1 = 0;
  e.sprite_set = 22;
  e.blend = BLEND_ADD;
  e.unlit = 1;
  e.radius = 64;
}

void update_secret_star(Entity& e) {
  e.red.cur = static_cast<float>(rnd() % 255);
  e.green.cur = static_cast<float>(rnd() % 255);
  e.blue.cur = static_cast<float>(rnd() % 255);
  ent_spawn_afterimage(e, e.depth.cur, 64, 8.0f, 0.5f);
  // Turn and sway use the same shared sine, so the star leans the way it drifts and stars on
  // screen together move in step. At a sine of 1 a step adds 0.125 radians and 16 units.
  e.angle.cur = e.angle.cur + g_pulse_sines[1] * 16.0f / 128.0f;
  e.x.cur = e.x.cur + g_pulse_sines[1] * 16.0f;  // it sways
}

}  // namespace

// Null tells the caller that the type is not a prop. A new type needs a case here and in
// ent_prop_update, which list the same types.
EntTypeHook ent_prop_init(int32_t type) {
  switch (type) {
    case ENT_BUTTERFLY: return init_butterfly;
    case ENT_MUSHROOM: return init_mushroom;
    case ENT_FRUIT: return init_fruit;
    case ENT_POT: return init_pot;
    case ENT_BOMB: return init_bomb;
    case ENT_WEAPON_PICKUP: return init_weapon_pickup;
    case ENT_BOULDER: return init_boulder;
    case ENT_ROCK: return init_rock;
    case ENT_SHURIKEN: return init_shuriken;
    case ENT_HEAD_CANNON: return init_head_cannon;
    case ENT_HELMET: return init_helmet;
    case ENT_HELP_SCROLL: return init_help_scroll;
    case ENT_SECRET_STAR: return init_secret_star;
    default: return nullptr;
  }
}

EntTypeHook ent_prop_update(int32_t type) {
  switch (type) {
    case ENT_BUTTERFLY: return update_butterfly;
    case ENT_MUSHROOM: return update_mushroom;
    case ENT_FRUIT: return update_fruit;
    case ENT_POT: return update_pot;
    case ENT_BOMB: return update_bomb;
    case ENT_WEAPON_PICKUP: return update_weapon_pickup;
    case ENT_BOULDER: return update_boulder;
    case ENT_ROCK: return update_rock;
    case ENT_SHURIKEN: return update_shuriken;
    case ENT_HEAD_CANNON: return update_head_cannon;
    case ENT_HELMET: return update_helmet;
    case ENT_HELP_SCROLL: return update_help_scroll;
    case ENT_SECRET_STAR: return update_secret_star;
    default: return nullptr;
  }
}
