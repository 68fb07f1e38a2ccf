// The effect types.
//
// rand is util_random: the simulation stream inside a step. Each set-up draws its values in a
// fixed order, and a compound condition stops at its first deciding term, so a draw happens
// only where it is reached and every machine's stream advances alike. Every slot or fighter read from a p-word is range-checked: a stale
// word leaves the effect its common values, and it fades by its rule all the same.
#include "world/effects.h"

#include "sim/fighter.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/pulses.h"

namespace {

// Gives each effect type a set-up and a per-step behaviour, picked by type number in the two
// look-ups near the end. A spawn helper packs its arguments into the p-words as raw ints or
// floats; set-up reads them back with the matching accessor and fixes size, sprite, colour and
// first motion. Several set-ups then store a random spin or depth drift in p2, p3 or p4, so a word
// can mean one thing at spawn and another afterwards. The behaviours age the effect step by step,
// mostly by lowering alpha until it is removed.
constexpr int32_t BLEND_ALPHA = 0;
constexpr int32_t BLEND_ADD = 1;
constexpr float DEFAULT_P7 = 1.3f;
constexpr float HALF_PI = 1.5707964f;

int32_t rnd() { return util_random(); }

// Previous and current are written together, so a new effect shows no change of size between the
// two; set_colour touches the current value only.
void set_size(Entity& e, float width, float height) {
  e.width.prev = e.width.cur = width;
  e.height.prev = e.height.cur = height;
}

void set_colour(Entity& e, float r, float g, float b) {
  e.red.cur = r;
  e.green.cur = g;
  e.blue.cur = b;
}

// Two draws, x first. flip_x does more than mirror the picture: the dust puff, smoke and lightning
// flash also choose their turning direction by it.
void random_flips(Entity& e) {
  e.flip_x = static_cast<uint8_t>(rnd() % 2);
  e.flip_y = static_cast<uint8_t>(rnd() % 2);
}

float pf(uint32_t w) { return ent_float(w); }
int32_t pi(uint32_t w) { return ent_int(w); }

// Fading out: alpha - step; removed once the truncated alpha falls below `limit`. True when
// the effect was removed.
bool fade_out(Entity& e, float step, int32_t limit) {
  e.alpha.cur = e.alpha.cur - step;
  // The truncation decides the last step. With limit 0 an alpha of -0.5 becomes 0 and the effect
  // stays one step more; with limit 1 an alpha of 0.5 also becomes 0 and it goes at once.
  if (util_float_to_int(e.alpha.cur) < limit) {
    e.alpha.cur = 0.0f;
    ent_remove(e);
    return true;
  }
  return false;
}

bool on_ground(const Entity& e) { return e.ground_steps >= 1; }

// The pointer of fighter `slot` (the entity in the slot of its controller); null for a stale
// slot or when no pointer sits there.
const Entity* fighter_pointer(int32_t slot) {
  const Fighter* f = fighter_at(slot);
  return f ? ent_pointer_of(*f) : nullptr;
}

// Here p0 is a fighter slot, not an entity slot as in copy_look. The colours are copied as whole
// previous and current pairs; without a pointer the effect keeps the colours it has.
void take_pointer_colour(Entity& e) {
  if (const Entity* p = fighter_pointer(ent_int(e.p0))) {
    e.red = p->red;
    e.green = p->green;
    e.blue = p->blue;
  }
}

// Copies the look of the source in p0 (afterimage and trail). False for a stale p0.
const Entity* copy_look(Entity& e) {
  // The position comes from the source too and replaces the one given at spawn, which therefore
  // counts only when p0 is stale. Alpha is left out, so each caller sets its own.
  const Entity* src = ent_at(ent_int(e.p0));
  if (!src) return nullptr;
  e.width = src->width;
  e.height = src->height;
  e.x = src->x;
  e.y = src->y;
  e.scale = src->scale;
  e.angle = src->angle;
  e.flip_x = src->flip_x;
  e.flip_y = src->flip_y;
  e.tex_u0 = src->tex_u0;
  e.tex_v0 = src->tex_v0;
  e.tex_u1 = src->tex_u1;
  e.tex_v1 = src->tex_v1;
  e.sprite_set = src->sprite_set;
  e.frame = src->frame;
  // Replaces the current depth given at spawn; the small offset keeps the copy from sharing its
  // source's exact depth.
  e.depth.cur = src->depth.cur + 0.01f;
  return src;
}

// The ground line of a falling shard: ground y - height x scale / 2.
bool below_ground_line(const Entity& e) {
  // y grows downwards, so this is the moment the lower edge reaches the ground: with ground 400,
  // height 32 and scale 1 it holds from y 384 on.
  return e.y.cur >= e.ground_y - e.height.cur * e.scale.cur / 2.0f;
}

// ---------------------------------------------------------------- set-up

void init_nothing(Entity&) {}

void init_dust_puff(Entity& e) {
  set_size(e, 64.0f, 64.0f);
  random_flips(e);
  e.sprite_set = 34;
  e.alpha.cur = static_cast<float>(pi(e.p0));
  // Red travels as an int but green and blue as floats, just as ent_spawn_dust packs them; reading
  // a word with the other accessor would reinterpret its bits. The floats are cut to whole
  // numbers, 12.7 to 12.
  set_colour(e, static_cast<float>(pi(e.p1)), static_cast<float>(util_float_to_int(pf(e.p2))),
             static_cast<float>(util_float_to_int(pf(e.p3))));
  e.no_ground = 1;
}

void init_blood(Entity& e) {
  e.max_speed = 20.0f;
  set_size(e, static_cast<float>(8 + rnd() % 16), 16.0f);
  e.sprite_set = 33;
  e.alpha.cur = 128.0f;
  e.scale.cur = 1.0f;
  // Spreads the drops about the heading in p3, from 0.5 rad below it to 0.499 above.
  e.velocity.angle = pf(e.p3) - 0.5f + static_cast<float>(rnd() % 1000) * 0.001f;
  ent_set_gravity(e);
  // The speed is p4 plus 0 to 1.9, in steps of 0.1.
  e.velocity.length = pf(e.p4) + static_cast<float>(rnd() % 20) * 0.1f;
  set_colour(e, static_cast<float>(pi(e.p0)), static_cast<float>(pi(e.p1)),
             static_cast<float>(util_float_to_int(pf(e.p2))));
}

// The flame's set-up, shared with the hand lightning.
void init_flame_like(Entity& e, int32_t sprite_set) {
  e.max_speed = 16.0f;
  const int32_t size = pi(e.p0);
  const int32_t scatter = pi(e.p1);
  // Centres the scatter on the spawn point: a scatter of 20 gives offsets from -10 to 9. x, y,
  // size, impulse and spin are drawn in that order, and moving one would hand the later values
  // different draws.
  e.x.cur = e.x.cur + static_cast<float>(ent_draw_rem(rnd(), scatter) - scatter / 2);
  e.y.cur = e.y.cur + static_cast<float>(ent_draw_rem(rnd(), scatter) - scatter / 2);
  // The size lies between p0 and just under twice p0, 32 giving 32 to 63; one draw serves both
  // sides, so the sprite stays square.
  const float h = static_cast<float>(size + ent_draw_rem(rnd(), size));
  set_size(e, h, h);
  e.frame = 0.0f;
  e.sprite_set = sprite_set;
  e.scale.cur = 1.0f;
  // The division is on ints, so the result is a whole number from 4 to 12: a draw of 899 gives 8 +
  // 4.
  e.impulse.length = static_cast<float>((rnd() % 900) / 100 + 4);
  set_colour(e, 255.0f, 255.0f, 128.0f);
  // From here on p2 is the spin, -0.5 to 0.49 rad a step, which the flame's and the hand
  // lightning's updates add to the angle.
  e.p2 = ent_word_f(static_cast<float>(rnd() % 100 - 50) * 0.01f);
  e.alpha.cur = 128.0f;
  e.blend = BLEND_ADD;
}

void init_flame(Entity& e) {
  init_flame_like(e, 41);
  e.no_ground = 1;
}

// Leaves no_ground as it is, unlike the flame.
void init_hand_lightning(Entity& e) { init_flame_like(e, 128); }

void init_twinkle(Entity& e) {
  e.max_speed = 1.0f;
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 42;
  e.scale.cur = 0.1f;
  e.alpha.cur = 22.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
  e.no_ground = 1;
}

// p0 is the starting alpha; p1, the alpha lost a step, and p2, the growth a step, are left for
// update_smack.
void init_smack(Entity& e) {
  e.max_speed = 1.0f;
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 56;
  e.scale.cur = 0.1f;
  e.alpha.cur = static_cast<float>(pi(e.p0));
  e.blend = BLEND_ADD;
  e.unlit = 1;
  e.no_ground = 1;
}

void init_impact_spark(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 15;
  e.alpha.cur = 255.0f;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 10) * 0.1f);
  e.blend = BLEND_ADD;
  e.unlit = 1;
}

void init_flare(Entity& e) {
  e.max_speed = 0.0f;
  const int32_t size = pi(e.p0);
  // The size is p0 plus up to half of it: 64 gives 64 to 95.
  const float s = static_cast<float>(ent_draw_rem(rnd(), size) / 2 + size);
  set_size(e, s, s);
  e.sprite_set = 19;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 50 - 25) * 0.001f);
  e.alpha.cur = 27.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
  e.no_ground = 1;
}

// Smoke and the lightning flash: random flips, alpha, a random heading, speed and depth drift.
void init_cloud_like(Entity& e, float size, int32_t sprite_set, int32_t speed_range) {
  set_size(e, size, size);
  random_flips(e);
  e.sprite_set = sprite_set;
  e.alpha.cur = static_cast<float>(200 + rnd() % 55);
  // One draw serves both the heading and the picture's angle, so the sprite starts out turned the
  // way it flies.
  const float a = ent_random_angle();
  e.velocity.angle = a;
  e.angle.cur = a;
  e.velocity.length = static_cast<float>(rnd() % speed_range) * 0.1f;
  // Overwrites p3 with the depth drift, -0.04 to 0.039 a step, which the updates of both types
  // read.
  e.p3 = ent_word_f(static_cast<float>(rnd() % 80) * 0.001f - 0.04f);
  e.blend = BLEND_ADD;
  e.unlit = 1;
}

void init_smoke(Entity& e) { init_cloud_like(e, 64.0f, 34, 300); }
void init_lightning_flash(Entity& e) { init_cloud_like(e, 256.0f, 128, 400); }

// Falling shards and sparks: gravity, a position scatter, a size, a random heading, a speed,
// the depth drift and the spin, drawn in that order.
void init_shard(Entity& e, int32_t scatter, int32_t size_base, int32_t size_range, int32_t sprite_set,
                int32_t speed_range, int32_t drift_range, float drift_offset) {
  ent_set_gravity(e);
  // A scatter of 0 skips both position draws, so a fuse spark takes two draws fewer from the
  // stream than a pot shard.
  if (scatter > 0) {
    e.x.cur = e.x.cur + static_cast<float>(rnd() % (scatter * 2) - scatter);
    e.y.cur = e.y.cur + static_cast<float>(rnd() % (scatter * 2) - scatter);
  }
  const float s = static_cast<float>(size_base + rnd() % size_range);
  set_size(e, s, s);
  e.sprite_set = sprite_set;
  e.velocity.angle = ent_random_angle();
  e.velocity.length = static_cast<float>(rnd() % speed_range) * 0.1f;
  // Each caller passes a drift_offset worth half its drift_range, which centres the drift on 0: 40
  // and 0.02 give -0.02 to 0.019.
  e.p3 = ent_word_f(static_cast<float>(rnd() % drift_range) * 0.001f - drift_offset);
  e.max_speed = 32.0f;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 10) * 0.1f);
}

void init_pot_shard(Entity& e) { init_shard(e, 128, 32, 32, 13, 200, 40, 0.02f); }
void init_rock_shard(Entity& e) { init_shard(e, 128, 32, 48, 125, 200, 40, 0.02f); }

void init_bomb_shard(Entity& e) {
  init_shard(e, 32, 16, 16, 13, 400, 80, 0.04f);
  set_colour(e, 10.0f, 10.0f, 10.0f);
}

void init_fuse_spark(Entity& e) {
  // p0 chooses the size, 96 to 127 below 120 and 48 to 63 from 120 up. init_shard writes only p2
  // and p3, so p0 is still there for update_fuse_spark to derive the green from.
  if (pi(e.p0) < 120) {
    init_shard(e, 0, 96, 32, 15, 100, 10, 0.005f);
  } else {
    init_shard(e, 0, 48, 16, 15, 100, 10, 0.005f);
  }
  e.angle.cur = e.velocity.angle;
  e.alpha.cur = 255.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
}

void init_star(Entity& e) {
  e.max_speed = 32.0f;
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 22;
  e.alpha.cur = 128.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
  const float a = ent_random_angle();
  e.velocity.angle = a;
  e.angle.cur = a;
  ent_set_gravity(e);
  e.velocity.length = static_cast<float>(rnd() % 200) * 0.1f;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 10) * 0.1f);
}

// The burst itself stays invisible at alpha 0; it only releases stars from its update, for p0
// steps and over a spread of p1.
void init_star_burst(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 64.0f, 64.0f);
  e.sprite_set = 22;
  e.alpha.cur = 0.0f;
  e.blend = BLEND_ADD;
}

void init_rising_star(Entity& e) {
  e.max_speed = 3.0f;
  set_size(e, 64.0f, 64.0f);
  e.sprite_set = 22;
  e.scale.cur = 0.1f;
  e.alpha.cur = 255.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
  e.no_ground = 1;
}

// Keeps its own colours and blends additively whatever the source does; the trail below takes over
// the source's colours, blend and wrap as well.
void init_afterimage(Entity& e) {
  copy_look(e);
  e.max_speed = 0.0f;
  e.blend = BLEND_ADD;
  e.alpha.cur = static_cast<float>(pi(e.p1));
  e.no_ground = 1;
}

void init_trail(Entity& e) {
  e.max_speed = 0.0f;
  // Set before the copy so that a trail with a stale source still has a blend mode; a valid source
  // replaces it.
  e.blend = BLEND_ADD;
  if (const Entity* src = copy_look(e)) {
    e.red = src->red;
    e.green = src->green;
    e.blue = src->blue;
    e.blend = src->blend;
    e.wrap = src->wrap;
  }
  e.alpha.cur = static_cast<float>(pi(e.p1));
  e.no_ground = 1;
}

// The puke blob and the pose drop: thrown along p2 at speed p3, spinning by p4.
void init_thrown_drop(Entity& e, float size, int32_t sprite_set) {
  e.max_speed = 64.0f;
  set_size(e, size, size);
  e.sprite_set = sprite_set;
  e.alpha.cur = 200.0f;
  e.angle.cur = pf(e.p2) - HALF_PI;
  e.impulse.length = pf(e.p3);
  e.impulse.angle = pf(e.p2);
  ent_set_gravity(e);
  // Replaces whatever p4 held at spawn with a spin of -0.5 to 0.49 rad a step, which update_puke
  // applies.
  e.p4 = ent_word_f(static_cast<float>(rnd() % 100 - 50) * 0.01f);
}

void init_puke(Entity& e) {
  init_thrown_drop(e, 16.0f, 29);
  // The three draws are separate statements on purpose: as arguments of one call their order would
  // be left to the compiler, and two builds could give red and blue different draws.
  const float r = static_cast<float>(128 + rnd() % 128);
  const float g = static_cast<float>(128 + rnd() % 128);
  const float b = static_cast<float>(128 + rnd() % 128);
  set_colour(e, r, g, b);
}

void init_pose_drop(Entity& e) {
  init_thrown_drop(e, 8.0f, 85);
  set_colour(e, 255.0f, 255.0f, 128.0f);
}

void init_score_popup(Entity& e) {
  e.impulse.length = 4.0f;
  // Angle 0 points up, opposite to the gravity that ent_set_gravity sets along UTIL_PI, so the
  // popup is pushed upwards.
  e.impulse.angle = 0.0f;
  e.max_speed = 16.0f;
  set_size(e, 64.0f, 64.0f);
  e.sprite_set = 24;
  e.no_ground = 1;
}

void init_spirit(Entity& e) {
  e.max_speed = 64.0f;
  set_size(e, 128.0f, 128.0f);
  e.frame = static_cast<float>(pi(e.p0));
  e.sprite_set = 44;
  e.alpha.cur = 255.0f;
  // 12566 steps of 0.0005 rad cover one full turn, here starting from -1.
  const float a = static_cast<float>(rnd() % 12566) * 0.0005f - 1.0f;
  e.velocity.angle = a;
  e.angle.cur = a;
  ent_set_gravity(e);
  e.velocity.length = static_cast<float>(rnd() % 500) * 0.1f + 4.0f;
  // The texture window is one cell of a four by four grid, second column and third row; p0 chooses
  // the frame.
  e.tex_u0 = 0.25f;
  e.tex_v0 = 0.5f;
  e.tex_u1 = 0.5f;
  e.tex_v1 = 0.75f;
  e.p2 = ent_word_f(static_cast<float>(rnd() % 10) * 0.01f);
}

void init_type_10(Entity& e) {
  set_size(e, 96.0f, 32.0f);
  e.sprite_set = 32;
  e.alpha.cur = 0.0f;
  // p0 names the entity to sit on and p2 and p3 the offset from it. The place is taken once, as
  // this type's update does nothing; with a stale p0 the spawn position stands.
  if (const Entity* src = ent_at(ent_int(e.p0))) {
    e.x.cur = src->x.cur + pf(e.p2);
    e.y.cur = src->y.cur + pf(e.p3);
  }
  e.angle.cur = pf(e.p4);
  e.no_ground = 1;
}

void init_type_45(Entity& e) {
  e.max_speed = 0.0f;
  set_size(e, 128.0f, 128.0f);
  e.sprite_set = 19;
  e.alpha.cur = 128.0f;
  e.blend = BLEND_ALPHA;
  e.unlit = 1;
  e.no_ground = 1;
}

void init_type_83(Entity& e) {
  e.sprite_set = 44;
  e.frame = static_cast<float>(pi(e.p0));
  set_size(e, 32.0f, 32.0f);
  e.tex_u0 = 0.0f;
  e.tex_v0 = 0.0f;
  e.tex_u1 = 0.25f;
  e.tex_v1 = 0.25f;
}

// ---------------------------------------------------------------- behaviour

void update_dust_puff(Entity& e) {
  e.scale.cur = e.scale.cur + 0.2f;
  // The flip drawn at set-up sends puffs of one cloud turning opposite ways and drifting apart in
  // depth.
  if (e.flip_x) {
    e.angle.cur = e.angle.cur + 0.01f;
    e.depth.cur = e.depth.cur - 0.001f;
  } else {
    e.angle.cur = e.angle.cur - 0.01f;
    e.depth.cur = e.depth.cur + 0.001f;
  }
  // p4 is the rise a step; a positive value moves the puff up, since y grows downwards.
  e.y.cur = e.y.cur - pf(e.p4);
  fade_out(e, 2.0f, 0);
}

void update_blood(Entity& e) {
  // On the ground a drop loses 17 a step in all, in the air 1: from 128 it lasts 8 steps lying and
  // 128 flying.
  if (on_ground(e)) e.alpha.cur = e.alpha.cur - 16.0f;
  e.angle.cur = e.velocity.angle;
  // Stretches the drop along its flight: speed 10 gives a height of 34, and a drop at rest shrinks
  // to 4.
  e.height.cur = e.velocity.length * 3.0f + 4.0f;
  fade_out(e, 1.0f, 1);
}

float less_at_least_0(float v, float by) {
  const float r = v - by;
  return r < 0.0f ? 0.0f : r;
}

void update_flame(Entity& e) {
  e.frame = 0.0f;
  e.scale.cur = e.scale.cur - 0.02f;
  e.impulse.angle = 0.0f;
  // Blue runs out after 8 steps and green after 32, so the flame goes from pale yellow through
  // orange to red.
  e.green.cur = less_at_least_0(e.green.cur, 8.0f);
  e.blue.cur = less_at_least_0(e.blue.cur, 16.0f);
  e.angle.cur = e.angle.cur + pf(e.p2);
  fade_out(e, 2.0f, 0);
}

void update_hand_lightning(Entity& e) {
  e.frame = 0.0f;
  e.scale.cur = e.scale.cur + 0.1f;
  e.impulse.angle = 0.0f;
  e.green.cur = less_at_least_0(e.green.cur, 8.0f);
  e.red.cur = less_at_least_0(e.red.cur, 16.0f);
  e.angle.cur = e.angle.cur + pf(e.p2);
  // Ends at half brightness: from 128 the alpha reaches 64 after 16 steps and the 17th removes it.
  // By then red is used up while blue still stands at 128.
  fade_out(e, 4.0f, 64);
}

void update_twinkle(Entity& e) {
  e.scale.cur = e.scale.cur + 0.3f;
  e.depth.cur = e.depth.cur + 0.01f;
  // From alpha 22 this gives 23 steps, the last but one at alpha 0.
  fade_out(e, 1.0f, 0);
}

void update_smack(Entity& e) {
  e.scale.cur = e.scale.cur + pf(e.p2);
  // The life follows from p0 and p1: a start of 100 losing 10 a step reaches 0 after 10 steps and
  // is removed on the 11th.
  fade_out(e, static_cast<float>(pi(e.p1)), 0);
}

void update_impact_spark(Entity& e) {
  e.scale.cur = e.scale.cur + 0.3f;
  e.angle.cur = e.angle.cur + pf(e.p2);
  fade_out(e, 18.0f, 1);
}

void update_flare(Entity& e) {
  e.scale.cur = e.scale.cur + 0.3f;
  e.angle.cur = e.angle.cur + pf(e.p2);
  fade_out(e, 2.0f, 0);
}

void turn_by_flip(Entity& e) { e.angle.cur = e.angle.cur + (e.flip_x ? 0.1f : -0.01f); }

void update_smoke(Entity& e) {
  e.depth.cur = e.depth.cur + pf(e.p3);
  // Green follows alpha and blue half of it, read before this step's loss, so the cloud reddens as
  // it fades: alpha 200 gives green 200 and blue 100.
  e.green.cur = e.alpha.cur;
  e.blue.cur = static_cast<float>(util_float_to_int(e.alpha.cur) / 2);
  e.scale.cur = e.scale.cur + 0.3f;
  turn_by_flip(e);
  e.alpha.cur = e.alpha.cur - 20.0f;
  if (e.alpha.cur < 0.0f) {
    // The smoke leaves a black puff of alpha 96 rising 8 a step. It is spawned first, while the
    // smoke's position is still its own to read.
    ent_spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 96, 0, 0.0f, 0.0f, 8.0f);
    ent_remove(e);
  }
}

void update_lightning_flash(Entity& e) {
  e.depth.cur = e.depth.cur + pf(e.p3);
  e.red.cur = e.alpha.cur;
  e.green.cur = e.alpha.cur;
  e.scale.cur = e.scale.cur * 0.9f;
  turn_by_flip(e);
  // With a starting alpha of 200 to 254 the flash lasts 18 to 24 steps, shrinking by a tenth each
  // time.
  fade_out(e, 8.0f, 64);
}

// The pot and rock shards' ending: alpha - 1; removed on the ground line or below alpha 1.
void shard_fall(Entity& e) {
  e.alpha.cur = e.alpha.cur - 1.0f;
  if (below_ground_line(e) || util_float_to_int(e.alpha.cur) < 1) ent_remove(e);
}

void spin_and_drift(Entity& e) {
  e.angle.cur = e.angle.cur + pf(e.p2);
  e.depth.cur = e.depth.cur + pf(e.p3);
}

void update_shard(Entity& e) {
  spin_and_drift(e);
  shard_fall(e);
}

// The words match what init_trail and update_trail read: p0 the source's slot, p1 the starting
// alpha, p2 the loss a step.
void spawn_own_trail(Entity& e, int32_t alpha, float fade) {
  ent_spawn_effect(ENT_TRAIL, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(e.slot), ent_word_i(alpha),
                   ent_word_f(fade));
}

void update_bomb_shard(Entity& e) {
  spin_and_drift(e);
  // Comes before shard_fall, which may remove the shard: the trail finds its source by slot and
  // copies the look from there. It starts at half the shard's alpha, so trails weaken as the shard
  // fades.
  spawn_own_trail(e, util_float_to_int(e.alpha.cur) / 2, 8.0f);
  shard_fall(e);
}

void update_fuse_spark(Entity& e) {
  spin_and_drift(e);
  // A spark is held at the ground line and burns out there, where the other shards are removed on
  // reaching it. From alpha 255 it lasts 32 steps.
  if (e.y.cur >= e.ground_y) e.y.cur = e.ground_y;
  e.blue.cur = static_cast<float>(rnd() % 255);
  // A higher p0 gives a redder spark: 100 leaves green at 205, 200 at 155.
  e.green.cur = static_cast<float>(255 - pi(e.p0) / 2);
  e.alpha.cur = e.alpha.cur - 8.0f;
  e.scale.cur = e.scale.cur * 0.97f;
  if (util_float_to_int(e.alpha.cur) < 1) ent_remove(e);
}

void update_star(Entity& e) {
  // Nine draws in a hundred recolour the star, and only those steps take the three further draws,
  // in red, green, blue order.
  if (rnd() % 100 >= 91) {
    const float r = static_cast<float>(rnd() % 255);
    const float g = static_cast<float>(rnd() % 255);
    const float b = static_cast<float>(rnd() % 255);
    set_colour(e, r, g, b);
  }
  e.scale.cur = e.scale.cur - 0.01f;
  e.depth.cur = e.depth.cur + 0.025f;
  e.angle.cur = e.angle.cur + pf(e.p2);
  fade_out(e, 1.0f, 1);
}

void update_star_burst(Entity& e) {
  // Holds the source at least 100 above the ground, so stars are not released at floor level.
  if (e.y.cur > e.ground_y - 100.0f) e.y.cur = e.ground_y - 100.0f;
  const int32_t spread = pi(e.p1);
  // A star a full pool refuses leaves the pool as it was, so the later ones would be refused
  // as well; their places are drawn all the same.
  bool refused = false;
  for (int32_t k = 0; k < 4; ++k) {
    // Centred like the flame's scatter: a spread of 100 gives -50 to 49. Both places are drawn
    // even after a refusal, so the loop itself takes eight draws a step.
    const float x = e.x.cur - static_cast<float>(spread / 2) + static_cast<float>(ent_draw_rem(rnd(), spread));
    const float y = e.y.cur - static_cast<float>(spread / 2) + static_cast<float>(ent_draw_rem(rnd(), spread));
    if (!refused) refused = ent_spawn_effect(ENT_STAR, x, y, 0.8f) < 0;
  }
  const int32_t steps = pi(e.p0);
  // p0 counts the steps left, this one included: 3 releases up to 12 stars over three steps, while
  // 0 or 1 still gives one round of four.
  if (steps <= 1) {
    ent_remove(e);
    return;
  }
  e.p0 = ent_word_i(steps - 1);
}

void update_rising_star(Entity& e) {
  // Both parts of the impulse are set again each step, which keeps a steady upward push of 0.5.
  e.impulse.angle = 0.0f;
  e.impulse.length = 0.5f;
  e.scale.cur = e.scale.cur + 0.05f;
  // The sway comes from a shared pulse, so rising stars swing together rather than each in its own
  // rhythm.
  e.x.cur = e.x.cur + 4.0f * g_pulse_sines[4];
  fade_out(e, 4.0f, 0);
}

void update_afterimage(Entity& e) {
  e.scale.cur = e.scale.cur + pf(e.p3);
  // The fade is cut to a whole number before it is taken off: 8.5 counts as 8, and a value below 1
  // takes off nothing, so callers need a fade of at least 1.
  e.alpha.cur = e.alpha.cur - static_cast<float>(util_float_to_int(pf(e.p2)));
  if (e.alpha.cur <= 0.0f) ent_remove(e);
}

void update_trail(Entity& e) {
  e.alpha.cur = e.alpha.cur - static_cast<float>(util_float_to_int(pf(e.p2)));
  if (e.alpha.cur <= 0.0f) ent_remove(e);
}

void update_puke(Entity& e) {
  // Spawned before the blob changes, so the trail shows it as the last step left it. At alpha 64
  // losing 4 a step, each trail piece lasts 16 steps.
  spawn_own_trail(e, 64, 4.0f);
  e.angle.cur = e.angle.cur + pf(e.p4);
  e.scale.cur = e.scale.cur + 0.2f;
  e.depth.cur = e.depth.cur - 0.02f;
  e.alpha.cur = e.alpha.cur - 1.0f;
  if (on_ground(e) || util_float_to_int(e.alpha.cur) < 1) ent_remove(e);
}

void update_pose_drop(Entity& e) {
  e.scale.cur = e.scale.cur + 0.005f;
  e.alpha.cur = e.alpha.cur - 1.0f;
  e.angle.cur = e.velocity.angle + UTIL_PI;
  // The faster the drop, the longer it is drawn: speed 5 gives 36, while the width stays at 16.
  e.height.cur = e.velocity.length * 4.0f + 16.0f;
  e.width.cur = 16.0f;
  e.depth.cur = e.depth.cur - 0.005f;
  if (on_ground(e) || util_float_to_int(e.alpha.cur) < 1) ent_remove(e);
}

void update_score_popup(Entity& e) {
  take_pointer_colour(e);
  // p2 is the life left and p3 the part used up a step: 1.0 and 0.25 make four steps, the fourth
  // storing 0 and removing the popup.
  float life = pf(e.p2) - pf(e.p3);
  if (life <= 0.0f) {
    e.p2 = ent_word_f(0.0f);
    ent_remove(e);
    return;
  }
  e.p2 = ent_word_f(life);
  e.alpha.cur = 0.0f;  // the entity pass draws nothing; the scene draws the number
}

void update_spirit(Entity& e) {
  e.scale.cur = e.scale.cur + 0.1f;
  e.angle.cur = e.velocity.angle;
  fade_out(e, 6.0f, 1);
}

// Refreshes the colour each step so that it follows the pointer of the fighter in p0. Nothing here
// fades or removes the effect.
void update_type_45(Entity& e) { take_pointer_colour(e); }

void update_nothing(Entity&) {}

}  // namespace

// Null tells the caller that the type is not an effect. A new type needs a case here and in
// ent_effect_update, as the two switches cover the same types.
EntTypeHook ent_effect_init(int32_t type) {
  switch (type) {
    case 4: return init_nothing;
    case 10: return init_type_10;
    case 45: return init_type_45;
    case 83: return init_type_83;
    case ENT_DUST_PUFF: return init_dust_puff;
    case ENT_BLOOD: return init_blood;
    case ENT_FLAME: return init_flame;
    case ENT_HAND_LIGHTNING: return init_hand_lightning;
    case ENT_TWINKLE: return init_twinkle;
    case ENT_SMACK: return init_smack;
    case ENT_IMPACT_SPARK: return init_impact_spark;
    case ENT_FLARE: return init_flare;
    case ENT_SMOKE: return init_smoke;
    case ENT_LIGHTNING_FLASH: return init_lightning_flash;
    case ENT_POT_SHARD: return init_pot_shard;
    case ENT_ROCK_SHARD: return init_rock_shard;
    case ENT_BOMB_SHARD: return init_bomb_shard;
    case ENT_FUSE_SPARK: return init_fuse_spark;
    case ENT_STAR: return init_star;
    case ENT_STAR_BURST: return init_star_burst;
    case ENT_RISING_STAR: return init_rising_star;
    case ENT_AFTERIMAGE: return init_afterimage;
    case ENT_TRAIL: return init_trail;
    case ENT_PUKE: return init_puke;
    case ENT_POSE_DROP: return init_pose_drop;
    case ENT_SCORE_POPUP: return init_score_popup;
    case ENT_SPIRIT: return init_spirit;
    default: return nullptr;
  }
}

EntTypeHook ent_effect_update(int32_t type) {
  switch (type) {
    // These types have no behaviour of their own, yet they return a hook, so they are not mistaken
    // for types this module does not know.
    case 4: case 10: case 83: return update_nothing;
    case 45: return update_type_45;
    case ENT_DUST_PUFF: return update_dust_puff;
    case ENT_BLOOD: return update_blood;
    case ENT_FLAME: return update_flame;
    case ENT_HAND_LIGHTNING: return update_hand_lightning;
    case ENT_TWINKLE: return update_twinkle;
    case ENT_SMACK: return update_smack;
    case ENT_IMPACT_SPARK: return update_impact_spark;
    case ENT_FLARE: return update_flare;
    case ENT_SMOKE: return update_smoke;
    case ENT_LIGHTNING_FLASH: return update_lightning_flash;
    case ENT_POT_SHARD: case ENT_ROCK_SHARD: return update_shard;
    case ENT_BOMB_SHARD: return update_bomb_shard;
    case ENT_FUSE_SPARK: return update_fuse_spark;
    case ENT_STAR: return update_star;
    case ENT_STAR_BURST: return update_star_burst;
    case ENT_RISING_STAR: return update_rising_star;
    case ENT_AFTERIMAGE: return update_afterimage;
    case ENT_TRAIL: return update_trail;
    case ENT_PUKE: return update_puke;
    case ENT_POSE_DROP: return update_pose_drop;
    case ENT_SCORE_POPUP: return update_score_popup;
    case ENT_SPIRIT: return update_spirit;
    default: return nullptr;
  }
}

int32_t ent_spawn_effect(int32_t type, float x, float y, float depth, uint32_t p0, uint32_t p1, uint32_t p2,
                         uint32_t p3, uint32_t p4) {
  // Gives effects spawned through here the same p7 and passes on ent_spawn's result, which the
  // callers in this module test for a negative value as a refusal.
  return ent_spawn(type, x, y, depth, p0, p1, p2, p3, p4, 0, 0, ent_word_f(DEFAULT_P7), -1);
}

void ent_spawn_effects(int32_t n, int32_t type, float x, float y, float depth) {
  for (int32_t k = 0; k < n; ++k) {
    // A refusal ends the loop, since further spawns into a full pool would fail too; an n of 0 or
    // less spawns nothing.
    if (ent_spawn_effect(type, x, y, depth) < 0) return;
  }
}

int32_t ent_spawn_afterimage(const Entity& source, float depth, int32_t alpha, float fade, float growth) {
  // p0 carries the slot, not a pointer, and init_afterimage looks the source up again through it;
  // p1 to p3 are alpha, fade and growth.
  return ent_spawn_effect(ENT_AFTERIMAGE, source.x.cur, source.y.cur, depth, ent_word_i(source.slot),
                          ent_word_i(alpha), ent_word_f(fade), ent_word_f(growth));
}

int32_t ent_spawn_dust(float x, float y, float depth, int32_t alpha, int32_t red, float green, float blue,
                       float rise) {
  return ent_spawn_effect(ENT_DUST_PUFF, x, y, depth, ent_word_i(alpha), ent_word_i(red), ent_word_f(green),
                          ent_word_f(blue), ent_word_f(rise));
}

const Entity* ent_pointer_of(const Fighter& f) {
  const Entity* p = ent_at(f.controller);
  // The type check matters because the controller's slot may hold some other entity, whose colours
  // must not be taken for the pointer's.
  return (p && p->type == ENT_POINTER) ? p : nullptr;
}

// One draw, in thousandths of a radian: 0 to 6.282, just under a full turn.
float ent_random_angle() { return static_cast<float>(util_random() % 6283) * 0.001f; }

void ent_set_gravity(Entity& e) {
  e.gravity.length = 0.9f;
  e.gravity.angle = UTIL_PI;
}
