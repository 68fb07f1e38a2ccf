// Hand weapons, weapon pickups, the head cannon's mounting and the dog on a leash.
//
// A weapon is more body: particles from 19, sticks from 17, angle joints 2-4, limb sprites
// whose p6 names the fighter, and one ENT_WEAPON_STRIKE whose p3 carries the durability. Each
// weapon is a table of particles, sticks and joints built in table order, so that the spawn
// order (and with it every slot) is the same on every machine. rand is util_random on the
// simulation stream; sounds leave as events on the fighter's voice channel + 2.
#include "sim/weapon.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "sim/body.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/motion.h"
#include "world/sound.h"

namespace {

constexpr float DEFAULT_P7 = 1.3f;
constexpr int32_t BODY_LAST_POINT = 18;   // a humanoid's own particles are 0-18
constexpr int32_t BODY_OWN_PARTICLES = 19;
constexpr int32_t BODY_OWN_STICKS = 17;
constexpr float PICKUP_REACH = 70.0f;
constexpr int32_t PICKUPS_AT_ONCE = 64;   // more than the 3 x 3 cells could sensibly hold

constexpr SampleId SAMPLE_BARK = 44;
constexpr SampleId SAMPLE_PANTING = 45;
constexpr SampleId SAMPLE_WEAPON_CLANK = 48;
constexpr SampleId SAMPLE_CHAIN_CLANK = 49;
constexpr SampleId SAMPLE_SWORD_DRAW = 53;
constexpr SampleId SAMPLE_CANNON_MOUNT = 54;

// The dog's particles.
constexpr int32_t DOG_NECK = 26;
constexpr int32_t DOG_BODY = 27;
constexpr int32_t DOG_HEAD = 28;
constexpr int32_t DOG_TAIL = 29;
constexpr int32_t DOG_LEG_1 = 30;
constexpr int32_t DOG_LEG_2 = 31;
constexpr int32_t DOG_BITE_COOLDOWN = 100;
constexpr int32_t DOG_CHASE_RANGE = 800;
constexpr int32_t DOG_SEARCH_RANGE = 8000;

// One weapon particle at (cx + dx, cy + dy) from the chest; at_side puts it at the holding
// hand's side (+50 or -50) instead of dx.
struct WeaponPoint {
  int32_t index;
  float dx, dy;
  bool at_side;
  float mass;
  int32_t radius;
};

// A stick and its sprite: a and b the stick, sprite from `from` to `to` (p0, p1), drawn at
// the fighter's depth + depth. HAND stands for the holding hand. `role` says which fighter
// field keeps the sprite (or, for the tail, its shadow).
enum SpriteRole : uint8_t { ROLE_NONE, ROLE_DOG_BODY, ROLE_DOG_HEAD, ROLE_DOG_TAIL, ROLE_DOG_LEG_1, ROLE_DOG_LEG_2 };
constexpr int32_t HAND = -1;

struct WeaponStick {
  int32_t a, b;
  int32_t from, to;
  int32_t set, size;
  int32_t p5;
  float depth;
  float p7;
  bool shadow;
  SpriteRole role;
};

struct WeaponJoint {
  int32_t index;
  int32_t a, b, c;  // HAND for the holding hand, -2 for its wrist
  float stiffness;
};
constexpr int32_t WRIST = -2;

struct WeaponBody {
  const WeaponPoint* points;
  int32_t point_count;
  const WeaponStick* sticks;
  int32_t stick_count;
  const WeaponJoint* joints;
  int32_t joint_count;
  bool chosen_hand;  // hangs from the hand of the selected wrist (else always the left hand)
  int32_t tip;
  int32_t particle_count, total_sticks;
};

constexpr WeaponPoint POLE_POINTS[] = {
    {19, -50, 20, false, 1, 0},  {20, -50, 40, false, 1, 0},  {21, -50, 60, false, 1, 0},
    {22, -50, 80, false, 1, 32}, {23, -50, 100, false, 1, 32}, {24, -50, 160, false, 20, 32}};
constexpr WeaponStick POLE_STICKS[] = {
    {8, 19, 8, 19, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {19, 20, 19, 20, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {20, 21, 20, 21, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {21, 22, 21, 22, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {22, 23, 22, 23, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {23, 24, 23, 24, 55, 80, 1, 0.0f, DEFAULT_P7, true, ROLE_NONE},
    {8, 11, 8, 11, 54, 15, 1, -0.01f, DEFAULT_P7, false, ROLE_NONE}};

constexpr WeaponPoint NUNCHUKA_POINTS[] = {
    {19, -178, 0, false, 0.2f, 32}, {20, -306, 0, false, 0.2f, 32}, {21, -434, 0, false, 0.2f, 32}};
constexpr WeaponStick NUNCHUKA_STICKS[] = {
    {8, 11, 8, 11, 54, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {8, 19, 8, 19, 54, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {19, 20, 19, 20, 54, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {20, 21, 20, 21, 54, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE}};
constexpr WeaponJoint NUNCHUKA_JOINTS[] = {
    {2, 11, 8, 19, 0.01f}, {3, 8, 19, 20, 0.01f}, {4, 19, 20, 21, 0.01f}};

constexpr WeaponPoint CHAIN_POINTS[] = {
    {19, 0, 80, true, 1, 0},   {20, 0, 100, true, 1, 0},  {21, 0, 120, true, 1, 0},
    {22, 0, 140, true, 1, 32}, {23, 0, 220, true, 5, 32}};
constexpr WeaponStick CHAIN_STICKS[] = {
    {HAND, 19, HAND, 19, 54, 20, 0, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {19, 20, 19, 20, 43, 15, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {20, 21, 20, 21, 43, 15, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {21, 22, 21, 22, 43, 15, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {22, 23, 22, 23, 54, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE}};

constexpr WeaponPoint SWORD_POINTS[] = {{19, 0, 120, true, 3, 32}};
// Stick 18 stays empty: the sword's count of 19 sticks covers it.
constexpr WeaponStick SWORD_STICKS[] = {{HAND, 19, 19, HAND, 30, 64, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE}};
constexpr WeaponJoint SWORD_JOINTS[] = {{2, WRIST, HAND, 19, 0.005f}};

constexpr WeaponPoint DOG_POINTS[] = {
    {19, -50, 40, false, 1, 0},  {20, -50, 0, false, 1, 0},   {21, -50, 40, false, 1, 0},
    {22, -50, 0, false, 1, 0},   {23, -50, 40, false, 1, 0},  {24, -50, 0, false, 1, 0},
    {25, -50, 40, false, 1, 0},  {26, -50, 0, false, 10, 0},  {27, -50, 100, false, 20, 64},
    {28, -50, 200, false, 10, 0}, {29, -50, 270, false, 1, 0}, {30, -80, 80, false, 1, 0},
    {31, -20, 80, false, 1, 0}};
constexpr WeaponStick DOG_STICKS[] = {
    {8, 19, 19, 8, 54, 25, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {19, 20, 19, 20, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {20, 21, 20, 21, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {21, 22, 21, 22, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {22, 23, 22, 23, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {23, 24, 23, 24, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {24, 25, 24, 25, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {25, 26, 25, 26, 43, 20, 1, 0.0f, DEFAULT_P7, false, ROLE_NONE},
    {26, 27, 27, 26, 112, 140, 0, -0.02f, DEFAULT_P7, true, ROLE_DOG_BODY},
    {27, 28, 28, 27, 113, 120, 0, -0.01f, 1.4f, true, ROLE_DOG_HEAD},
    {28, 29, 28, 29, 114, 64, 0, -0.01f, DEFAULT_P7, true, ROLE_DOG_TAIL},
    {26, 30, 30, 26, 115, 40, 0, -0.021f, 0.8f, false, ROLE_DOG_LEG_1},
    {26, 31, 31, 26, 115, 40, 0, -0.019f, 0.8f, false, ROLE_DOG_LEG_2}};

template <class T, size_t N>
constexpr int32_t count_of(const T (&)[N]) { return static_cast<int32_t>(N); }

constexpr WeaponBody WEAPON_BODIES[6] = {
    {nullptr, 0, nullptr, 0, nullptr, 0, false, 0, BODY_OWN_PARTICLES, BODY_OWN_STICKS},
    {POLE_POINTS, count_of(POLE_POINTS), POLE_STICKS, count_of(POLE_STICKS), nullptr, 0, false, 24, 25, 24},
    {NUNCHUKA_POINTS, count_of(NUNCHUKA_POINTS), NUNCHUKA_STICKS, count_of(NUNCHUKA_STICKS), NUNCHUKA_JOINTS,
     count_of(NUNCHUKA_JOINTS), false, 21, 22, 21},
    {CHAIN_POINTS, count_of(CHAIN_POINTS), CHAIN_STICKS, count_of(CHAIN_STICKS), nullptr, 0, true, 23, 24, 22},
    {SWORD_POINTS, count_of(SWORD_POINTS), SWORD_STICKS, count_of(SWORD_STICKS), SWORD_JOINTS,
     count_of(SWORD_JOINTS), true, 19, 20, 19},
    {DOG_POINTS, count_of(DOG_POINTS), DOG_STICKS, count_of(DOG_STICKS), nullptr, 0, false, 27, 32, 30},
};

int32_t rnd() { return util_random(); }

void place(BodyParticle& p, float x, float y) {
  p.x = p.prev_x = x;
  p.y = p.prev_y = y;
  p.force_x = p.force_y = 0.0f;
}

int32_t limb_fighter(const Entity& e) { return util_float_to_int(ent_float(e.p6)); }

// A weapon's sprite: it joins a particle beyond the body's own, or the two hands (the grip).
bool is_weapon_sprite(const Entity& e) {
  const int32_t a = ent_int(e.p0);
  const int32_t b = ent_int(e.p1);
  const bool grip = (a == POINT_LEFT_HAND && b == POINT_RIGHT_HAND) || (a == POINT_RIGHT_HAND && b == POINT_LEFT_HAND);
  return a > BODY_LAST_POINT || b > BODY_LAST_POINT || grip;
}

// Removes the weapon's sprites with their ground shadows, then its strike entity. The shadows
// name their sprite in p0: left behind, they would follow a free slot, and each new weapon
// would leave more of them in the pool.
void remove_weapon_entities(const Fighter& f) {
  uint8_t removed[MAX_ENTITIES];
  bool any = false;
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    Entity& e = g_entities[s];
    removed[s] = 0;
    if (e.type != ENT_LIMB || limb_fighter(e) != f.slot || !is_weapon_sprite(e)) continue;
    ent_remove(e);
    removed[s] = 1;
    any = true;
  }
  for (int32_t s = 0; s < MAX_ENTITIES && any; ++s) {
    Entity& e = g_entities[s];
    if (e.type == ENT_LIMB_SHADOW && ent_slot_valid(ent_int(e.p0)) && removed[ent_int(e.p0)]) ent_remove(e);
  }
  for (Entity& e : g_entities) {
    if (e.type == ENT_WEAPON_STRIKE && ent_int(e.p0) == f.slot) ent_remove(e);
  }
}

int32_t spawn_sprite(const Fighter& f, const WeaponStick& s, int32_t hand, int32_t* shadow) {
  const int32_t from = s.from == HAND ? hand : s.from;
  const int32_t to = s.to == HAND ? hand : s.to;
  const float depth = f.depth + s.depth;
  const int32_t ent = ent_spawn(ENT_LIMB, 0.0f, 0.0f, depth, ent_word_i(from), ent_word_i(to),
                                ent_word_f(static_cast<float>(s.set)), ent_word_f(static_cast<float>(s.size)),
                                ent_word_f(0.0f), ent_word_f(static_cast<float>(s.p5)),
                                ent_word_f(static_cast<float>(f.slot)), ent_word_f(s.p7), -1);
  *shadow = -1;
  if (s.shadow) {
    *shadow = ent_spawn(ENT_LIMB_SHADOW, 0.0f, 0.0f, depth, ent_word_i(ent), 0, 0, 0, 0, 0, 0,
                        ent_word_f(DEFAULT_P7), -1);
  }
  return ent;
}

void keep_dog_sprite(Fighter& f, SpriteRole role, int32_t ent, int32_t shadow) {
  switch (role) {
    case ROLE_DOG_BODY:
      f.dog_body_ent = ent;
      if (Entity* e = ent_at(ent)) {
        e->radius = 64;
        e->mass = 20.0f;
      }
      break;
    case ROLE_DOG_HEAD: f.dog_head_ent = ent; break;
    case ROLE_DOG_TAIL: f.dog_tail_shadow_ent = shadow; break;
    case ROLE_DOG_LEG_1: f.dog_leg_ents[0] = ent; break;
    case ROLE_DOG_LEG_2: f.dog_leg_ents[1] = ent; break;
    case ROLE_NONE: break;
  }
}

// The arms straight out at chest height, at rest, with the wrist joints as the builder makes them.
void lay_out_arms(Fighter& f, float cx, float cy) {
  BodyParticle* p = f.particles;
  place(p[POINT_LEFT_ELBOW], cx - 64.0f, cy);
  place(p[POINT_LEFT_WRIST], cx - 120.0f, cy);
  place(p[POINT_LEFT_HAND], cx - 50.0f, cy);
  place(p[POINT_RIGHT_ELBOW], cx + 64.0f, cy);
  place(p[POINT_RIGHT_WRIST], cx + 120.0f, cy);
  place(p[POINT_RIGHT_HAND], cx + 50.0f, cy);
  f.joints[0] = AngleJoint{POINT_RIGHT_ELBOW, POINT_RIGHT_WRIST, POINT_RIGHT_HAND, 0.0f, 0.0005f};
  f.joints[1] = AngleJoint{POINT_LEFT_ELBOW, POINT_LEFT_WRIST, POINT_LEFT_HAND, 0.0f, 0.0005f};
}

void build_weapon(Fighter& f, const WeaponBody& w, float cx, float cy) {
  const bool left = !w.chosen_hand || f.selected_limb == POINT_LEFT_WRIST;
  const int32_t hand = left ? POINT_LEFT_HAND : POINT_RIGHT_HAND;
  const int32_t wrist = left ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
  const float side = left ? -50.0f : 50.0f;
  for (int32_t i = 0; i < w.point_count; ++i) {
    const WeaponPoint& pt = w.points[i];
    BodyParticle& p = f.particles[pt.index];
    place(p, cx + (pt.at_side ? side : pt.dx), cy + pt.dy);
    p.mass = pt.mass;
    p.radius = pt.radius;
  }
  for (int32_t i = 0; i < w.stick_count; ++i) {
    const WeaponStick& s = w.sticks[i];
    f.sticks[BODY_OWN_STICKS + i] =
        body_make_stick(s.a == HAND ? hand : s.a, s.b == HAND ? hand : s.b, 1, 1.0f, f.slot);
    int32_t shadow = -1;
    const int32_t ent = spawn_sprite(f, s, hand, &shadow);
    keep_dog_sprite(f, s.role, ent, shadow);
  }
  for (int32_t i = 0; i < w.joint_count; ++i) {
    const WeaponJoint& j = w.joints[i];
    auto pick = [&](int32_t v) { return v == HAND ? hand : (v == WRIST ? wrist : v); };
    f.joints[j.index] = AngleJoint{pick(j.a), pick(j.b), pick(j.c), 0.0f, j.stiffness};
  }
}

void sound_at(const Fighter& f, SampleId sample, float x, float y) {
  snd_raise_positional(f.voice_channel + 2, sample, x, y);
}

// The cannon this fighter wears: its cannon_ent names a head cannon that names it back.
Entity* mounted_cannon(const Fighter& f) {
  if (f.cannon_ent < 1) return nullptr;
  Entity* e = ent_at(f.cannon_ent);
  return (e && e->type == ENT_HEAD_CANNON && ent_int(e->p0) == f.slot) ? e : nullptr;
}

void mount_cannon(Fighter& f) {
  if (Entity* cannon = mounted_cannon(f)) {
    // A second cannon makes the mounted one fire faster and mends it.
    cannon->p2 = ent_word_f(ent_float(cannon->p2) - 3.0f);
    cannon->health = 1.0f;
    return;
  }
  f.helmet_ent = ent_spawn(ENT_HELMET, 0.0f, 0.0f, f.depth, ent_word_i(f.limb_ents[0]), ent_word_i(104), 0, 0, 0, 0,
                           0, ent_word_f(DEFAULT_P7), -1);
  f.cannon_ent = ent_spawn(ENT_HEAD_CANNON, 0.0f, 0.0f, f.depth - 0.01f, ent_word_i(f.slot), 0, ent_word_f(8.0f), 0,
                           0, 0, 0, ent_word_f(DEFAULT_P7), -1);
}

void take(Fighter& f, Entity& pickup) {
  const int32_t kind = ent_int(pickup.p0);
  const float sx = pickup.proj_x;
  const float sy = pickup.proj_y;
  ent_remove(pickup);
  switch (kind) {
    case WEAPON_BENDY_POLE:
    case WEAPON_NUNCHUKA:
    case WEAPON_BALL_AND_CHAIN:
    case WEAPON_SHORT_SWORD: {
      fighter_equip_weapon(&f, kind);
      const SampleId sample = kind == WEAPON_SHORT_SWORD ? SAMPLE_SWORD_DRAW
                              : kind == WEAPON_NUNCHUKA  ? SAMPLE_WEAPON_CLANK
                                                         : SAMPLE_CHAIN_CLANK;
      sound_at(f, sample, sx, sy);
      break;
    }
    case 5:
      sound_at(f, SAMPLE_CANNON_MOUNT, sx, sy);
      mount_cannon(f);
      break;
    case 6:
      fighter_equip_weapon(&f, WEAPON_DOG_ON_A_LEASH);
      break;
    default:
      break;  // an unknown kind is taken and gives nothing
  }
}

// ---------------------------------------------------------------- the dog

void dog_sound(const Fighter& f, SampleId sample) {
  const Entity* body = ent_at(f.dog_body_ent);
  sound_at(f, sample, body ? body->proj_x : 0.0f, body ? body->proj_y : 0.0f);
}

void set_facing(int32_t slot, bool left) {
  if (Entity* e = ent_at(slot)) e->p4 = ent_word_f(left ? 1.0f : 0.0f);
}

void toward(BodyParticle& p, float x, float y, float rate, float step) {
  const float ox = p.x;
  p.y = fighter_step_toward(p.y, y, rate, step);
  p.x = fighter_step_toward(ox, x, rate, step);
}

// Runs after `goal_x` (the owner's or the enemy's body_x): the head is pushed toward it and
// the body faces it; the front end hops now and then with its sound.
void run_after(Fighter& f, float goal_x, float margin, float push, int32_t hop_at, SampleId sample) {
  BodyParticle* p = f.particles;
  const float head_x = p[DOG_HEAD].x;
  const float depth = ent_lerp_depth(f.dog_body_ent);
  bool left;
  if (head_x - goal_x > margin) {
    left = true;
    p[DOG_HEAD].force_x = p[DOG_HEAD].force_x - push;
  } else if (goal_x - head_x > margin) {
    left = false;
    p[DOG_HEAD].force_x = p[DOG_HEAD].force_x + push;
  } else {
    return;
  }
  set_facing(f.dog_body_ent, left);
  // The far leg is drawn behind the body, the near one in front.
  const float near = left ? 0.001f : -0.001f;
  if (Entity* leg = ent_at(f.dog_leg_ents[0])) leg->depth.cur = depth + near;
  if (Entity* leg = ent_at(f.dog_leg_ents[1])) leg->depth.cur = depth - near;
  const bool head_leads = left ? head_x < p[DOG_BODY].x : head_x > p[DOG_BODY].x;
  if (head_leads) {
    p[DOG_NECK].force_y = p[DOG_NECK].force_y - 8.0f;
  } else if (rnd() % 100 >= hop_at) {
    p[DOG_NECK].force_y = p[DOG_NECK].force_y - 20.0f;
    dog_sound(f, sample);
  }
}

// The nearest living humanoid of another team, by whole-unit distance from the dog's body to
// its head sprite; SLOT_NONE when none is nearer than 8000.
int32_t nearest_enemy(const Fighter& f, int32_t* distance) {
  const int32_t x = util_float_to_int(f.particles[DOG_BODY].x);
  const int32_t y = util_float_to_int(f.particles[DOG_BODY].y);
  int32_t best = SLOT_NONE;
  int32_t best_d = DOG_SEARCH_RANGE;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const Fighter& o = g_fighters[s];
    if (s == f.slot || o.body_type != BODY_HUMANOID || !(o.health > 0.0f) || o.team == f.team) continue;
    const Entity* head = ent_at(o.head_ent);
    if (!head) continue;
    const float dx = static_cast<float>(util_float_to_int(util_lerp(&head->x))) - static_cast<float>(x);
    const float dy = static_cast<float>(util_float_to_int(util_lerp(&head->y))) - static_cast<float>(y);
    const int32_t d = util_float_to_int(util_hypot(dx, dy));
    if (d < best_d) {
      best_d = d;
      best = s;
    }
  }
  *distance = best_d;
  return best;
}

void step_gait(Fighter& f) {
  const bool chasing = f.dog_mode == 2;
  if (chasing && f.dog_bite_target < FIGHTER_SLOTS) return;
  f.dog_gait_ticks -= 1;
  if (f.dog_gait_ticks > 0) return;
  f.dog_gait_ticks = chasing ? 5 : 8;
  Entity* body = ent_at(f.dog_body_ent);
  if (!body) return;
  float frame = body->frame + 1.0f;
  if (!chasing && frame > 1.0f) frame = 0.0f;
  if (chasing && frame > 5.0f) {
    frame = 2.0f;
    dog_sound(f, SAMPLE_BARK);
  }
  body->frame = frame;
}

}  // namespace

void fighter_equip_weapon(Fighter* f, int32_t type) {
  if (!f || f->body_type != BODY_HUMANOID || type < WEAPON_NONE || type > WEAPON_DOG_ON_A_LEASH) return;
  remove_weapon_entities(*f);
  f->particle_count = BODY_OWN_PARTICLES;
  f->stick_count = BODY_OWN_STICKS;
  for (int32_t i = BODY_OWN_STICKS; i < BODY_STICKS; ++i) {
    f->sticks[i].a = f->sticks[i].b = 0;
    f->sticks[i].enable = 0.0f;
  }
  for (AngleJoint& j : f->joints) j.a = j.b = j.c = 0;
  for (int32_t i = BODY_OWN_PARTICLES; i < BODY_PARTICLES; ++i) {
    f->particles[i].mass = 1.0f;
    f->particles[i].radius = 0;
    f->particles[i].hit_state = 0;
  }
  f->weapon = WEAPON_NONE;
  if (type == WEAPON_NONE) return;

  const float cx = f->particles[POINT_CHEST].x;
  const float cy = f->particles[POINT_CHEST].y;
  const WeaponBody& w = WEAPON_BODIES[type];
  lay_out_arms(*f, cx, cy);
  build_weapon(*f, w, cx, cy);
  if (type == WEAPON_DOG_ON_A_LEASH) {
    f->dog_bite_particle = 0;
    f->dog_bite_ticks = 0;
    f->dog_bite_target = SLOT_NONE;
    f->dog_target = SLOT_NONE;  // not 0, which is slot 0
  }
  f->weapon = type;
  f->particle_count = w.particle_count;
  f->stick_count = w.total_sticks;
  f->weapon_ent = ent_spawn(ENT_WEAPON_STRIKE, 0.0f, 0.0f, f->depth, ent_word_i(f->slot), ent_word_i(w.tip), 0,
                            ent_word_f(1.0f), 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
  // Without its strike entity the weapon has no durability to wear and would never break.
  if (f->weapon_ent < 0) fighter_equip_weapon(f, WEAPON_NONE);
}

void fighter_take_pickup(Fighter* f) {
  if (!f || !fighter_is_wrist(f->selected_limb) || !fighter_particle_valid(*f, f->selected_limb)) return;
  const BodyParticle& wrist = f->particles[f->selected_limb];
  const int32_t c = ent_grid_cell_x(util_float_to_int(wrist.x));
  const int32_t r = ent_grid_cell_y(util_float_to_int(wrist.y));
  // Collected first, taken after: a removal cuts the grid chain being walked, and an equip
  // removes sprites and strikes that may sit in the same chains.
  int32_t found[PICKUPS_AT_ONCE];
  int32_t n = 0;
  for (int32_t cc = c - 1; cc <= c + 1; ++cc) {
    for (int32_t rr = r - 1; rr <= r + 1; ++rr) {
      int32_t at = ent_grid_cell_head(cc, rr);
      for (int32_t k = 0; k < MAX_ENTITIES && ent_slot_valid(at) && n < PICKUPS_AT_ONCE; ++k) {
        const Entity& e = g_entities[at];
        if (e.type == ENT_WEAPON_PICKUP && std::abs(util_lerp(&e.x) - wrist.x) < PICKUP_REACH &&
            std::abs(util_lerp(&e.y) - wrist.y) < PICKUP_REACH) {
          found[n++] = at;
        }
        at = e.grid_link;
      }
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    Entity& e = g_entities[found[i]];
    if (e.type == ENT_WEAPON_PICKUP) take(*f, e);
  }
}

void fighter_update_dog(Fighter* f) {
  if (!f || f->weapon != WEAPON_DOG_ON_A_LEASH || !(f->health > 0.0f) || f->particle_count < BODY_PARTICLES) return;
  BodyParticle* p = f->particles;
  if (f->dog_bite_cooldown > 0) f->dog_bite_cooldown -= 1;
  if (f->stun_ticks > 0) {
    // A stunned dog lets go (the fighter's update pins or frees every particle each step).
    f->dog_bite_ticks = 0;
    f->dog_bite_target = SLOT_NONE;
  }
  const bool biting = f->dog_bite_target < FIGHTER_SLOTS;
  if (biting) {
    const Fighter* bitten = fighter_at(f->dog_bite_target);
    if (bitten && fighter_particle_valid(*bitten, f->dog_bite_particle)) {
      const BodyParticle& q = bitten->particles[f->dog_bite_particle];
      place(p[DOG_NECK], q.x, q.y);
      p[DOG_NECK].pinned = 1;
    }
    f->dog_bite_ticks -= 1;
    if (f->dog_bite_ticks <= 0) {
      f->dog_bite_target = SLOT_NONE;
      p[DOG_NECK].pinned = 0;
      f->dog_bite_cooldown = DOG_BITE_COOLDOWN;
    }
  }

  const bool grounded = p[DOG_HEAD].y >= body_probe_floor(f, DOG_HEAD) - 32.0f;
  if (grounded && !biting) {
    p[DOG_NECK].y = fighter_step_toward(p[DOG_NECK].y, p[DOG_BODY].y - 90.0f, 4.0f, 32.0f);
    p[DOG_NECK].x = fighter_step_toward(p[DOG_NECK].x, p[DOG_BODY].x, 4.0f, 128.0f);
    toward(p[DOG_LEG_1], p[DOG_BODY].x - 70.0f, p[DOG_BODY].y - 64.0f, 16.0f, 32.0f);
    toward(p[DOG_LEG_2], p[DOG_BODY].x + 70.0f, p[DOG_BODY].y - 64.0f, 16.0f, 32.0f);
    toward(p[DOG_TAIL], p[DOG_HEAD].x, p[DOG_HEAD].y - 90.0f, 16.0f, 32.0f);
    if (f->dog_mode == 0) {
      run_after(*f, static_cast<float>(f->body_x), 300.0f, 10.0f, 91, SAMPLE_PANTING);
    } else if (f->dog_mode == 2) {
      if (const Fighter* enemy = fighter_live_at(f->dog_target)) {
        run_after(*f, static_cast<float>(enemy->body_x), 0.0f, 12.0f, 81, SAMPLE_BARK);
      }
    }
    int32_t distance = 0;
    f->dog_target = nearest_enemy(*f, &distance);
    f->dog_mode = f->dog_target != SLOT_NONE && distance < DOG_CHASE_RANGE ? 2 : 0;
    set_facing(f->dog_head_ent, p[DOG_HEAD].x > p[DOG_BODY].x);
  } else if (rnd() % 100 >= 97) {
    dog_sound(*f, SAMPLE_BARK);
  }
  step_gait(*f);
}
