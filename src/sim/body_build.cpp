// The body builder: the shape, masses, radii, sticks, joints and body-part sprites of every
// body kind, and the chains hung from a fighter's neck. Particles are placed first and the
// sticks made from them, so every rest length is the built distance.
#include <cmath>

#include "sim/fighter.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/party.h"
#include "world/scenery.h"

// Every sprite this module makes goes through this pointer, by way of spawn below, so replacing it
// redirects them all until body_build_reset_state puts ent_spawn back.
BodySpawnFn g_body_spawn = ent_spawn;

namespace {

constexpr float DEFAULT_P7 = 1.3f;

// One body-part sprite: an ENT_LIMB between two particles.
struct LimbSprite {
  int32_t a, b;      // particles the sprite joins (p0, p1)
  int32_t set;       // row of g_sprite_sets
  int32_t size;
  int32_t p4, p5;
  float depth;       // offset from the body's depth
  float p7;
  uint8_t shadow;    // followed by an ENT_LIMB_SHADOW
  // Not the stick number: row 7 of the humanoid table, for example, goes to place 10. Bodies other
  // than the humanoid leave it 0 and do not use it.
  int32_t limb_ent;  // place in limb_ents
};

// Sticks 0-15 of the humanoid, in stick order.
constexpr LimbSprite HUMANOID_LIMBS[16] = {
    {0, 1, 44, 150, 1, 1, -0.001f, 2.1f, 1, 0},
    {1, 2, 45, 96, 0, 0, -0.0001f, 2.0f, 0, 1},
    {2, 3, 46, 128, 0, 1, 0.0f, 1.3f, 1, 2},
    {3, 4, 47, 128, 0, 1, 0.0009f, 1.5f, 1, 3},
    {2, 6, 48, 64, 0, 1, 0.00091f, 1.3f, 1, 4},
    {6, 7, 49, 64, 0, 1, -0.002f, 1.3f, 1, 5},
    {7, 8, 50, 96, 1, 1, -0.003f, 1.3f, 1, 6},
    {2, 9, 48, 64, 1, 1, 0.00091f, 1.3f, 1, 10},
    {9, 10, 49, 64, 1, 1, -0.002f, 1.3f, 1, 11},
    {10, 11, 50, 96, 0, 1, -0.003f, 1.3f, 1, 12},
    {4, 12, 51, 128, 1, 1, 0.001f, 1.3f, 1, 7},
    {12, 13, 52, 128, 1, 1, 0.0012f, 1.3f, 1, 8},
    {13, 14, 53, 100, 0, 1, 0.0013f, 1.3f, 1, 9},
    {4, 15, 51, 128, 0, 1, 0.001f, 1.3f, 1, 13},
    {15, 16, 52, 128, 0, 1, 0.0012f, 1.3f, 1, 14},
    {16, 17, 53, 100, 0, 1, 0.0013f, 1.3f, 1, 15},
};

struct PointSpec {
  // Offset from the x, y given to body_build. y grows downward, so -256 is the highest point.
  float dx, dy;
  // Weighs the particle against the other end of a stick: in stick 0 the masses are 10 and 1, so
  // particle 0 takes 1/11 of each correction and particle 1 takes 10/11.
  float mass;
  int32_t radius;
};

// Index = particle. The distances here become the rest lengths: particles 2 and 6 give 64, 6 and 7
// give 56. Points 5 and 18 belong to no stick, and body_apply_gravity moves 5 to the origin every
// step.
constexpr PointSpec HUMANOID_POINTS[19] = {
    {0, -256, 10, 48},    {0, -200, 1, 64},     {0, -185, 1, 64},    {0, -130, 1, 64},
    {0, -100, 1, 64},     {0, -60, 1, 0},       {-64, -185, 1, 0},   {-120, -185, 10, 64},
    {-50, -185, 1, 0},    {64, -185, 1, 0},     {120, -185, 10, 64}, {50, -185, 1, 0},
    {-90, -100, 1, 64},   {-180, -100, 15, 64}, {-250, -100, 1, 0},  {90, -100, 1, 64},
    {180, -100, 15, 64},  {250, -100, 1, 0},    {0, -60, 1, 0},
};

// The rings, clockwise from the top.
constexpr float SOCCER_RING[8][2] = {{0, -100}, {70, -70}, {100, 0}, {70, 70},
                                     {0, 100},  {-70, 70}, {-100, 0}, {-70, -70}};
constexpr float RUGBY_RING[8][2] = {{0, -105}, {55, -70}, {80, 0}, {55, 70},
                                    {0, 105},  {-55, 70}, {-80, 0}, {-55, -70}};
// Point 0 lies 150 above the centre but point 4 only 100 below it, so this ring is not symmetric
// top to bottom.
constexpr float NEST_RING[8][2] = {{0, -150}, {70, -100}, {100, 0}, {70, 70},
                                   {0, 100},  {-70, 70},  {-100, 0}, {-70, -100}};

// p0 to p6 are raw 32-bit words, so the caller must wrap each with ent_word_i or ent_word_f to
// suit the entity type; only p7 is converted here.
int32_t spawn(int32_t type, float depth, uint32_t p0, uint32_t p1 = 0, uint32_t p2 = 0,
              uint32_t p3 = 0, uint32_t p4 = 0, uint32_t p5 = 0, uint32_t p6 = 0,
              float p7 = DEFAULT_P7) {
  return g_body_spawn(type, 0.0f, 0.0f, depth, p0, p1, p2, p3, p4, p5, p6, ent_word_f(p7), -1);
}

// Spawns the sprite (and its shadow) at `depth` plus the sprite's offset; returns the sprite
// and, when asked, the shadow. Either may be -1 when the pool is full.
int32_t spawn_limb(int32_t slot, float depth, const LimbSprite& l, int32_t* shadow_out) {
  const float d = depth + l.depth;
  const int32_t ent = spawn(ENT_LIMB, d, ent_word_i(l.a), ent_word_i(l.b),
                            ent_word_f(static_cast<float>(l.set)),
                            ent_word_f(static_cast<float>(l.size)),
                            ent_word_f(static_cast<float>(l.p4)),
                            ent_word_f(static_cast<float>(l.p5)),
                            ent_word_f(static_cast<float>(slot)), l.p7);
  int32_t shadow = -1;
  // Has to follow the sprite's own spawn, because the shadow finds its sprite by the entity index
  // in p0.
  if (l.shadow) shadow = spawn(ENT_LIMB_SHADOW, d, ent_word_i(ent));
  if (shadow_out) *shadow_out = shadow;
  return ent;
}

// With the previous position equal to the present one, the first integration sees no displacement
// and the body starts at rest.
void place(Fighter* f, int32_t i, float x, float y) {
  BodyParticle& p = f->particles[i];
  p.x = p.prev_x = x;
  p.y = p.prev_y = y;
  p.force_x = p.force_y = 0.0f;
}

// body_make_stick measures the particles through g_fighters[f->slot], so the slot must be set and
// both ends placed before this call. The stick works both ways, pushing as well as pulling.
void make_stick(Fighter* f, int32_t index, int32_t a, int32_t b) {
  f->sticks[index] = body_make_stick(a, b, 1, 1.0f, f->slot);
}

void build_humanoid(Fighter* f, float x, float y) {
  const int32_t slot = f->slot;
  f->attack_line_ent = spawn(ENT_ATTACK_LINE, 0.9f, ent_word_i(slot));
  f->highlight_ent = spawn(ENT_LIMB_HIGHLIGHT, 0.9f, ent_word_i(slot));
  f->hand_ent = spawn(ENT_OBJECTIVE_HAND, 1.0f, ent_word_i(slot), 0, ent_word_f(1000.0f),
                      ent_word_f(270.0f));
  f->hold_left_x = -100;
  f->hold_left_y = 30;
  f->hold_right_x = 100;
  f->hold_right_y = 30;
  for (int32_t i = 0; i < 19; ++i) {
    const PointSpec& s = HUMANOID_POINTS[i];
    place(f, i, x + s.dx, y + s.dy);
    f->particles[i].mass = s.mass;
    f->particles[i].radius = s.radius;
  }
  for (int32_t i = 0; i < 16; ++i) {
    const LimbSprite& l = HUMANOID_LIMBS[i];
    make_stick(f, i, l.a, l.b);
    // The sprite is filed by the table's limb_ent, while the stick above keeps the row number i.
    f->limb_ents[l.limb_ent] = spawn_limb(slot, f->depth, l, nullptr);
  }
  f->head_ent = f->limb_ents[0];
  // Stick 16 is empty; weapons add theirs from 17 and their particles from 19.
  f->sticks[16] = BodyStick{};
  // Counts the empty stick 16, which body_relax passes over because its enable is 0.
  f->stick_count = 17;
  f->particle_count = 19;
  // The wrist joints keep each hand in line with its forearm.
  f->joints[0] = AngleJoint{POINT_RIGHT_ELBOW, POINT_RIGHT_WRIST, POINT_RIGHT_HAND, 0.0f, 0.0005f};
  // A soft pull: each pass removes 0.0005 of the bend, so the 30 passes of one step take out about
  // 1.5 percent, and only the hand is moved.
  f->joints[1] = AngleJoint{POINT_LEFT_ELBOW, POINT_LEFT_WRIST, POINT_LEFT_HAND, 0.0f, 0.0005f};
  f->standing = 1;
  f->selected_limb = LIMB_NONE;
}

// A vertical line of nine particles hung from the first: sticks 0-4 are rope, 60 long each, and
// sticks 5-7 are the bag, 150 long each. The given y is the height of particle 5, where rope and
// bag meet.
void build_punch_bag(Fighter* f, float x, float y) {
  static constexpr float OFFSETS[9] = {-300, -240, -180, -120, -60, 0, 150, 300, 450};
  static constexpr int32_t RADII[9] = {0, 0, 0, 0, 0, 0, 96, 64, 64};
  for (int32_t i = 0; i < 9; ++i) {
    place(f, i, x, y + OFFSETS[i]);
    // Only the bag's three lower particles are heavy. Across stick 5 the masses are 1 and 20, so
    // the rope end takes 20/21 of the correction.
    if (i >= 6) f->particles[i].mass = 20.0f;
    f->particles[i].radius = RADII[i];
  }
  // Sticks may still shift this particle within a pass, but keep_in_bounds returns it to its
  // previous position, so the rope keeps its anchor.
  f->particles[0].pinned = 1;
  static constexpr float DEPTHS[8] = {0, 0.0001f, 0, 0.0002f, 0.0003f, 0, 0.0001f, 0.0002f};
  for (int32_t i = 0; i < 8; ++i) {
    make_stick(f, i, i, i + 1);
    const bool rope = i < 5;
    const LimbSprite l = {i, i + 1, rope ? 43 : 28, rope ? 32 : 120, 0, 1, DEPTHS[i], 1.3f,
                          static_cast<uint8_t>(rope ? 0 : 1), 0};
    int32_t shadow = -1;
    spawn_limb(f->slot, f->depth, l, &shadow);
    // Here head_ent is the shadow of the lowest segment, where the other bodies store a limb
    // sprite.
    if (i == 7) f->head_ent = shadow;
  }
  f->particle_count = 9;
  f->stick_count = 8;
}

// n particles 20 apart, going down from a pinned first one, with n - 1 sticks. The long chain's
// sprite sizes fall from 38 to 30; the short one has three sticks, matching the three entries of
// SHORT_SIZES.
void build_chain(Fighter* f, float x, float y, bool is_long) {
  const int32_t n = is_long ? 10 : 4;
  for (int32_t i = 0; i < n; ++i) place(f, i, x, y + 20.0f * static_cast<float>(i));
  f->particles[0].pinned = 1;
  for (int32_t i = 0; i < n - 1; ++i) {
    make_stick(f, i, i, i + 1);
    static constexpr int32_t SHORT_SIZES[3] = {20, 15, 10};
    const LimbSprite l = is_long ? LimbSprite{i, i + 1, 18, 38 - i, 0, 1, 0.0f, 1.6f, 0, 0}
                                 : LimbSprite{i, i + 1, 17, SHORT_SIZES[i], 0, 1, -0.002f, 1.3f, 0, 0};
    // The long chain hangs at a fixed depth whatever the owner's.
    const int32_t ent = spawn_limb(f->slot, is_long ? 1.002f : f->depth, l, nullptr);
    if (i == 0) f->head_ent = ent;
  }
  f->particle_count = n;
  f->stick_count = n - 1;
}

void build_ring(Fighter* f, float x, float y, const float (*ring)[2], float gravity,
                int32_t radius) {
  for (int32_t i = 0; i < 8; ++i) {
    place(f, i, x + ring[i][0], y + ring[i][1]);
    f->particles[i].mass = 0.2f;
    f->particles[i].gravity = gravity;
    f->particles[i].radius = radius;
  }
  // Braced across the ring: neighbours, then every second, then every third point.
  for (int32_t span = 1; span <= 3; ++span) {
    // Spans 1, 2 and 3 fill sticks 0-7, 8-15 and 16-23. Stick 22, for example, joins points 6 and
    // (6 + 3) % 8 = 1.
    for (int32_t i = 0; i < 8; ++i) make_stick(f, (span - 1) * 8 + i, i, (i + span) % 8);
  }
  f->stick_count = 24;
  f->particle_count = 8;
  // The floor still counts: keep_in_bounds leaves these particles alone, and body_apply_gravity
  // puts one that crossed it at rest there on the next step.
  f->no_floor = 1;
}

// A single sprite stretched between two opposite ring points stands for the whole body and so
// turns with it. Its shadow is a separate ENT_SHADOW, which is why the limb's own shadow flag is
// 0.
void build_ring_sprite(Fighter* f, int32_t from, int32_t to, float depth, int32_t set,
                       int32_t size, float p7) {
  const LimbSprite l = {from, to, set, size, 0, 0, 0.0f, p7, 0, 0};
  const int32_t ent = spawn_limb(f->slot, depth, l, nullptr);
  spawn(ENT_SHADOW, depth, ent_word_i(ent));
  f->head_ent = ent;
}

}  // namespace

// Resets the slot's state to common defaults, then lets the builder for the type place particles
// and override what differs. An out-of-range slot changes nothing.
void body_build(int32_t slot, int32_t type, float x, float y, float depth) {
  if (slot < 0 || slot >= FIGHTER_COUNT) return;
  Fighter* f = &g_fighters[slot];
  const float right = static_cast<float>(g_level_width);
  // Limits the centre only. A humanoid built at -400 has a particle at -650, which the first
  // relaxation puts back at -399.
  if (x < -400.0f) x = -400.0f;
  if (x > right) x = right;
  f->spawn_x = x;
  f->spawn_y = y;
  f->body_type = type;
  // Slot and depth must be stored before the switch, since the builders take both from the record
  // for their sticks and sprites.
  f->slot = slot;
  f->depth = depth;

  f->character = CHARACTER_NONE;
  f->last_strike_limb = f->selected_limb = f->last_limb = f->strike_limb = LIMB_NONE;
  f->last_attacker = SLOT_NONE;
  f->lowest_y = FLOOR_Y;
  f->lowest_particle = 0;
  f->floor_platform = -1;

  f->bleed_ticks = 0;
  f->linked = 0;
  f->voice_channel = 0;
  f->sound_state = 0;
  f->speech[0] = 0;
  f->speech_prev[0] = 0;
  f->speech_timer = 0;
  f->pot_bonus = 0;
  f->mushrooms_eaten = 0;
  f->no_floor = 0;
  f->puke_ticks = 0;
  f->stun_ticks = 0;
  f->cannon_ent = 0;
  f->bleed_particle = 0;
  f->dog_body_ent = f->dog_head_ent = f->dog_tail_shadow_ent = 0;
  f->dog_leg_ents[0] = f->dog_leg_ents[1] = 0;
  f->dog_mode = f->dog_gait_ticks = f->dog_target = 0;
  f->dog_bite_target = f->dog_bite_particle = f->dog_bite_ticks = f->dog_bite_cooldown = 0;
  f->hurt = 0.0f;
  f->smoke = 0.0f;
  f->mouth_timer = 0;
  f->blocked = 0;
  f->death_ticks = 0;
  f->damage_factor = 1.0f;
  f->stats[STAT_MUSHROOM_THRESHOLD].i = 997;

  for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
    BodyParticle& p = f->particles[i];
    // Wipes what an earlier body left in the slot, including its pin and hit state, before the
    // defaults go in.
    p = BodyParticle{};
    p.owner = slot;
    p.damping = BODY_DAMPING;
    p.mass = 1.0f;
    p.gravity = 1.0f;
    p.floor_y = FLOOR_Y;
  }
  // Empty contact lists: zeros would claim a contact with particle 0 of slot 0 until the
  // body's first step.
  for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
    for (int32_t e = 0; e < BODY_CONTACTS; ++e) {
      f->contact_particle[i][e] = -1;
      f->contact_fighter[i][e] = -1;
    }
  }
  // Full counts are only a starting value; each builder below replaces them with its own.
  f->particle_count = BODY_PARTICLES;
  f->stick_count = BODY_STICKS;
  f->health = 1.0f;

  switch (type) {
    case BODY_HUMANOID:
      build_humanoid(f, x, y);
      break;
    case BODY_PUNCH_BAG:
      build_punch_bag(f, x, y);
      break;
    case BODY_SHORT_CHAIN:
      build_chain(f, x, y, false);
      break;
    case BODY_LONG_CHAIN:
      build_chain(f, x, y, true);
      break;
    case BODY_SOCCER_BALL:
      // Gravity is copied into the particles here, so a later change of g_ball_gravity does not
      // reach a ball already built through this value.
      build_ring(f, x, y, SOCCER_RING, g_ball_gravity, 48);
      build_ring_sprite(f, 0, 4, 0.8f, 23, 280, 1.4f);
      // The ball built last is the one recorded, whichever kind it is.
      g_ball_slot = slot;
      break;
    case BODY_RUGBY_BALL:
      build_ring(f, x, y, RUGBY_RING, g_ball_gravity, 48);
      build_ring_sprite(f, 0, 4, 0.8f, 27, 270, 1.2f);
      g_ball_slot = slot;
      break;
    case BODY_WASPS_NEST:
      build_ring(f, x, y, NEST_RING, 0.4f, 64);
      build_ring_sprite(f, 4, 0, 0.9f, 106, 320, 1.4f);
      f->nest_meter = 0.0f;
      g_nest_count += 1;
      break;
    default:
      break;
  }
}

// Kind 0 hangs a short chain and kind 3 a long one; other kinds are ignored. The chain is a body
// of its own, in the first empty slot from 8 up.
void body_attach_chain(int32_t owner, int32_t kind) {
  if (owner < 0 || owner >= FIGHTER_COUNT) return;
  if (kind != 0 && kind != 3) return;
  const Fighter& o = g_fighters[owner];
  int32_t slot = FIGHTER_NO_SLOT;
  for (int32_t s = 8; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type == BODY_NONE) {
      slot = s;
      break;
    }
  }
  if (slot != FIGHTER_NO_SLOT) {
    if (kind == 0) {
      body_build(slot, BODY_SHORT_CHAIN, 0.0f, 0.0f, o.depth);
    } else {
      body_build(slot, BODY_LONG_CHAIN, 0.0f, 0.0f, 1.0f);
    }
    g_fighters[slot].controller = -1;
  }
  Fighter& c = g_fighters[slot];
  // These link fields and the health must be written after body_build, which sets linked to 0 and
  // health to 1. The linked end is particle 0, the pinned one.
  c.link_own_particle = 0;
  c.linked = 1;
  // Zero health keeps the chain out of body_find_contacts, both as the body being swept and as the
  // other side.
  c.health = 0.0f;
  c.link_fighter = owner;
  c.link_particle = POINT_NECK;
  c.team = o.team;
}

// Restores only the spawn pointer; built bodies, g_ball_slot and g_nest_count stay as they are.
void body_build_reset_state() {
  g_body_spawn = ent_spawn;
}
