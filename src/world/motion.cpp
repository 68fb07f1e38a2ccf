// Entity motion, the spatial grid and collisions.
//
// The grid is a table of chain heads over fixed cells; chains are threaded through the
// entities' grid_link, so the rebuild, the walks and the unlink allocate nothing. Free slots
// stay in the grid (in the cell of 0, 0): they have radius 0 and are skipped by the walks, and
// keeping them spares the rebuild a type test.
//
// Collision reactions are rules over pairs of types, tried in table order for every touching
// pair; each row that names the pair sets its bounce and keep-other flags (a later row sees
// them as earlier rows left them; a projectile's rows only against another team) and applies
// its effect when its condition holds. Reactions
// run for both orders of a pair, while the bounce happens once: the second order finds the
// first in the other's contacts.
#include "world/motion.h"

#include <cmath>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "sim/combat.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/weapon.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/geometry.h"
#include "world/scenery.h"
#include "world/sound.h"
#include "world/stage.h"
#include "world/story.h"

int32_t g_entity_grid[ENTITY_GRID_CELLS] = {};

namespace {

// A copy of every grid_link the rebuild wrote, in one small table: the collision walk reads it
// to fetch the entities a few links ahead while it tests the current one. Only a hint: the walk
// itself follows grid_link, so a chain changed since the rebuild is still walked as it stands.
int32_t g_grid_link_hint[MAX_ENTITIES] = {};

// The first slot the last rebuild pushed (g_first_grid_entity then); -1 before any.
int32_t g_grid_first = -1;

// The collision pass's shortcuts past the entities of radius 0, which a walk only steps over:
// for each busy slot outside the clean free slots' cell, whether it had a radius at the rebuild
// and the next slot down its chain that had one (-1 none). They hold while no entity's radius
// or link changes, that is until the first spawn, removal or reaction after the rebuild
// (ent_grid_touched); ent_collide_all uses them only until then and walks the links after.
uint8_t g_had_radius[MAX_ENTITIES] = {};
int32_t g_next_collider[MAX_ENTITIES] = {};
int32_t g_shortcut_free_cell = -1;  // the cell the shortcuts leave out
bool g_shortcuts_ready = false;     // set by the rebuild, cleared by any change
bool g_shortcuts_live = false;      // inside ent_collide_all while they hold

constexpr int32_t PREFETCH_LINKS = 5;

inline int32_t hinted_link(int32_t slot) { return ent_slot_valid(slot) ? g_grid_link_hint[slot] : -1; }
inline int32_t hinted_collider(int32_t slot) { return ent_slot_valid(slot) ? g_next_collider[slot] : -1; }

// A hint to the processor to fetch the line holding p. Written out because GCC 12 at -O2 drops
// __builtin_prefetch in the walk below; a prefetch changes no value, so results are the same.
inline void prefetch_line(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 (%0)" : : "r"(p));
#elif defined(__aarch64__)
  asm volatile("prfm pldl1keep, [%0]" : : "r"(p));
#else
  __builtin_prefetch(p);
#endif
}

// The lines of the entity the walk reads first: its radius and link, then its position.
inline void prefetch_entity(int32_t slot) {
  if (!ent_slot_valid(slot)) return;
  const Entity& e = g_entities[slot];
  prefetch_line(&e.radius);
  prefetch_line(&e.grid_link);
  prefetch_line(&e.x);
}

constexpr float DEFAULT_P7 = 1.3f;
constexpr int32_t DOG_JAW_SET = 112;
constexpr int32_t LAST_BODY_PARTICLE = 17;  // a limb over particles above this is a weapon's
constexpr int32_t SAMPLE_EXPLOSION = 30;
constexpr int32_t SAMPLE_SLASH_IMPACT = 36;
constexpr int32_t SAMPLE_SHOT = 42;
constexpr int32_t SAMPLE_DOG_BITE = 46;
constexpr int32_t SAMPLE_WASP = 51;
constexpr int32_t SAMPLE_ROCK_CLACK = 52;

int32_t cell_of(const Entity& e) {
  const int32_t c = ent_grid_cell_x(util_float_to_int(util_lerp(&e.x)));
  const int32_t r = ent_grid_cell_y(util_float_to_int(util_lerp(&e.y)));
  return c * ENTITY_GRID_SIZE + r;
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// ---------------------------------------------------------------- reactions

// One touching pair as the reactions see it: q's interpolated position and depth for spawned
// effects and q's projected position for sounds, taken before any reaction could remove q.
struct Pair {
  Entity& q;
  Entity& o;
  float x, y, depth;
  float sx, sy;
};

// The fighter whose limb sprite o is.
Fighter* limb_fighter(const Entity& o) { return fighter_at(util_float_to_int(ent_float(o.p6))); }

int32_t limb_a(const Entity& o) { return ent_int(o.p0); }
int32_t limb_b(const Entity& o) { return ent_int(o.p1); }

bool body_hit(const Entity& o) { return limb_a(o) <= LAST_BODY_PARTICLE || limb_b(o) <= LAST_BODY_PARTICLE; }

bool other_team(const Pair& c) { return c.q.team != c.o.team; }

float speed(const Entity& e) { return e.velocity.length; }

void sound(const Pair& c, int32_t channel, int32_t sample) {
  snd_raise_positional(channel, sample, c.sx, c.sy);
}

int32_t effect(const Pair& c, int32_t type, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0,
               uint32_t p4 = 0) {
  return ent_spawn(type, c.x, c.y, c.depth, p0, p1, p2, p3, p4, 0, 0, ent_word_f(DEFAULT_P7), -1);
}

// A spawn a full pool refuses changes nothing, so the later ones would be refused as well: the
// loop stops asking (each refusal is a scan of the whole pool).
void effects(const Pair& c, int32_t type, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    if (effect(c, type) < 0) return;
  }
}

// Both particles of the limb get q's velocity times k as force.
void push_limb(Fighter& f, const Entity& o, const Entity& q, float k) {
  for (int32_t i : {limb_a(o), limb_b(o)}) {
    if (!fighter_particle_valid(f, i)) continue;
    f.particles[i].force_x = f.particles[i].force_x + q.velocity.dx * k;
    f.particles[i].force_y = f.particles[i].force_y + q.velocity.dy * k;
  }
}

void blame_owner(Fighter& f, const Entity& q) {
  if (f.health > 0.0f && q.owner >= 0 && q.owner < FIGHTER_SLOTS) f.last_attacker = q.owner;
}

void clear_hit(Fighter& f, int32_t particle) {
  if (fighter_particle_valid(f, particle)) f.particles[particle].hit_state = 0;
}

// Row 1: a chi strike breaks a pot, and the striker's pot bonus pays out.
void pot_by_chi_strike(Pair& c) {
  c.q.health = 0.0f;
  if (Fighter* s = fighter_at(ent_int(c.o.p0))) {
    clear_hit(*s, ent_int(c.o.p1));
    s->stun_ticks = 8;
    fighter_add_score(s, static_cast<float>(s->pot_bonus), 1.0f);
    if (s->pot_bonus >= 1) {
      // The pop-up shows the striker's colour, not the pot's contents.
      effect(c, ENT_SCORE_POPUP, ent_word_i(s->slot), ent_word_i(s->pot_bonus), ent_word_f(1.0f), ent_word_f(0.01f));
    }
    s->pot_bonus = 200;
    s->striking = 0;
  }
  ent_remove(c.o);
}

// Row 2.
void flyer_by_chi_strike(Pair& c) {
  if (!other_team(c)) return;
  c.q.health = c.q.health - 4.0f;
  Fighter* s = fighter_at(ent_int(c.o.p0));
  if (s) clear_hit(*s, ent_int(c.o.p1));
  const PolarVec kick = {16.0f, util_lerp(&c.o.angle), 0.0f, 0.0f};
  c.q.velocity = world_polar_add(c.q.velocity, kick);
  if (s) {
    s->stun_ticks = 8;
    s->striking = 0;
  }
  c.q.user_b = 16.0f;
  ent_remove(c.o);
}

// Row 3.
void flyer_by_weapon(Pair& c) {
  if (!other_team(c) || ent_float(c.o.p2) != 0.0f) return;
  c.q.health = c.q.health - 4.0f;
  Fighter* s = fighter_at(ent_int(c.o.p0));
  if (s) clear_hit(*s, ent_int(c.o.p1));
  const PolarVec kick = {16.0f, util_lerp(&c.o.angle), 0.0f, 0.0f};
  c.q.velocity = world_polar_add(c.q.velocity, kick);
  if (s) s->stun_ticks = 8;
  c.q.user_b = 32.0f;
  c.o.p2 = ent_word_f(16.0f);
  sound(c, CH_UI, (s && s->weapon == WEAPON_SHORT_SWORD) ? SAMPLE_SLASH_IMPACT : SAMPLE_CRUNCH_IMPACT);
}

// Row 4: a wasp stings a limb.
void flyer_on_limb(Pair& c) {
  Fighter* f = limb_fighter(c.o);
  if (!f || f->body_type != BODY_HUMANOID || !(f->health > 0.0f) || !body_hit(c.o) || c.q.user_b != 0.0f) return;
  const bool wrist = limb_a(c.o) == POINT_LEFT_WRIST || limb_a(c.o) == POINT_RIGHT_WRIST ||
                     limb_b(c.o) == POINT_LEFT_WRIST || limb_b(c.o) == POINT_RIGHT_WRIST;
  if (!wrist) {
    push_limb(*f, c.o, c.q, 0.1f);
    if (f->bleed_ticks < 8) f->bleed_ticks += 2;
    f->health = f->health - f->damage_factor * 0.02f;
    f->bleed_particle = limb_a(c.o);
    sim_event_damage_flash(f->slot, 0.2f);
    sound(c, CH_UI, SAMPLE_BODY_IMPACT);
  }
  sound(c, f->voice_channel + 2, SAMPLE_WASP);
  c.q.user_b = 32.0f;
}

// Row 5: shots and dragon fire; hands only take the push.
void shot_on_limb(Pair& c) {
  Fighter* f = limb_fighter(c.o);
  if (!f || !other_team(c)) return;
  push_limb(*f, c.o, c.q, f->body_type == BODY_HUMANOID ? 0.4f : 0.2f);
  const int32_t a = limb_a(c.o);
  const int32_t b = limb_b(c.o);
  if (!body_hit(c.o) || a == POINT_LEFT_WRIST || a == POINT_LEFT_HAND || b == POINT_RIGHT_WRIST ||
      b == POINT_RIGHT_HAND) {
    return;
  }
  blame_owner(*f, c.q);
  f->bleed_ticks += 2;
  f->bleed_particle = a;
  f->health = f->health - f->damage_factor * 0.01f;
  sim_event_damage_flash(f->slot, 0.1f);
  c.q.health = c.q.health - 1.0f;
  if (c.q.type == ENT_SHOT) {
    effect(c, ENT_IMPACT_SPARK);
    sound(c, CH_UI, SAMPLE_BODY_IMPACT);
  }
}

// Row 6.
void fireball_on_limb(Pair& c) {
  if (!other_team(c)) return;
  effect(c, ENT_EXPLOSION, 0, ent_word_i(c.q.team), ent_word_f(static_cast<float>(c.q.owner)));
  sound(c, CH_EFFECT_1, SAMPLE_EXPLOSION);
  ent_remove(c.q);
}

// Row 7: the local player's humanoid takes a secret star.
void star_on_limb(Pair& c) {
  Fighter* f = limb_fighter(c.o);
  if (!f || f->body_type != BODY_HUMANOID || f->slot != g_local_fighter) return;
  effect(c, ENT_STAR_BURST, ent_word_i(32), ent_word_i(128));
  sound(c, CH_EFFECT_1, SAMPLE_WELL_DONE);
  sim_event_secret(ent_int(c.q.p0));
  ent_remove(c.q);
}

// Rows 8 and 13: a fast rock or shuriken on a limb.
bool throwable_hits(const Pair& c, float min_speed) {
  return speed(c.q) > min_speed && (ent_int(c.q.p1) == 0 || other_team(c));
}

void rock_on_limb(Pair& c) {
  Fighter* f = limb_fighter(c.o);
  if (!f || !throwable_hits(c, 48.0f)) return;
  const int32_t a = limb_a(c.o);
  const int32_t b = limb_b(c.o);
  // A rock that meets the forearm of the wrist the player holds is caught.
  for (int32_t w : {POINT_LEFT_WRIST, POINT_RIGHT_WRIST}) {
    if (f->selected_limb == w && (a == w || b == w)) return;
  }
  push_limb(*f, c.o, c.q, 0.2f);
  c.q.p1 = ent_word_i(16);
  ent_scale_velocity(c.q, 0.8f);
  c.q.health = c.q.health - 1.0f;
  if (!body_hit(c.o)) return;
  blame_owner(*f, c.q);
  f->hit_by_throw = 1;  // whatever the health: a knocked-out troll still feels the rock
  f->bleed_ticks += 64;
  f->bleed_particle = a;
  f->health = f->health - f->damage_factor * 0.15f;
  sound(c, CH_UI, SAMPLE_BODY_IMPACT);
  sim_event_damage_flash(f->slot, 0.3f);
}

// Row 9: one draw per processed order of a fast pair.
void rock_on_rock(Pair& c) {
  if (!(speed(c.q) > 10.0f)) return;
  if (util_random() % 10 >= 8) sound(c, CH_EFFECT_1, SAMPLE_ROCK_CLACK);
}

// Row 10.
void throwable_on_pot(Pair& c) {
  if (!(speed(c.q) > 60.0f)) return;
  c.o.health = c.o.health - 1.0f;
  c.q.health = c.q.health - 8.0f;
}

// Row 11.
void throwable_on_boulder(Pair& c) {
  if (!throwable_hits(c, 60.0f)) return;
  c.q.health = c.q.health - 0.05f;
  c.o.health = c.o.health - 0.05f;
  effect(c, ENT_IMPACT_SPARK);
  effects(c, ENT_ROCK_SHARD, 2);
}

// Row 12.
void pot_on_boulder(Pair& c) {
  c.q.health = c.q.health - 1.0f;
  c.o.health = c.o.health - 0.05f;
  effects(c, ENT_ROCK_SHARD, 3);
}

// Row 13.
void shuriken_on_limb(Pair& c) {
  Fighter* f = limb_fighter(c.o);
  if (!f || !throwable_hits(c, 60.0f)) return;
  push_limb(*f, c.o, c.q, 0.2f);
  c.q.p1 = ent_word_i(16);
  ent_scale_velocity(c.q, 0.5f);
  c.q.health = c.q.health - 8.0f;
  if (!body_hit(c.o)) return;
  blame_owner(*f, c.q);
  f->hit_by_throw = 1;
  f->bleed_ticks += 128;
  f->bleed_particle = limb_a(c.o);
  f->health = f->health - f->damage_factor * 0.3f;
  sim_event_damage_flash(f->slot, 0.6f);
  sound(c, CH_UI, SAMPLE_BODY_IMPACT);
  for (float p4 : {16.0f, 24.0f, 10.0f, 10.0f}) {
    const float direction = static_cast<float>(util_random() % 400) * 0.01f;
    ent_spawn(ENT_BLOOD, c.x, c.y, 1.0f, ent_word_i(255), ent_word_i(64), ent_word_f(64.0f), ent_word_f(direction),
              ent_word_f(p4), 0, 0, ent_word_f(DEFAULT_P7), -1);
  }
}

// Row 14: the dog's jaw bites another team's body.
void jaw_on_limb(Pair& c) {
  if (!other_team(c)) return;
  Fighter* biter = limb_fighter(c.q);
  Fighter* f = limb_fighter(c.o);
  if (!biter || !f || !(biter->health > 0.0f) || biter->dog_bite_ticks != 0 || biter->dog_bite_cooldown != 0) return;
  const int32_t a = limb_a(c.o);
  const int32_t b = limb_b(c.o);
  if (!(a >= 0 && a <= LAST_BODY_PARTICLE && b >= 0 && b <= LAST_BODY_PARTICLE) || !(f->health > 0.0f)) return;
  f->health = f->health - f->damage_factor * 0.05f;
  f->bleed_ticks = 32;
  f->bleed_particle = a;
  sim_event_damage_flash(f->slot, 0.3f);
  biter->dog_bite_target = f->slot;
  biter->dog_bite_particle = a;
  biter->dog_bite_ticks = 32;
  sound(c, CH_UI, SAMPLE_DOG_BITE);
  f->last_attacker = biter->slot;
}

// Row 17.
void shot_on_egg(Pair& c) {
  c.q.health = c.q.health - 1.0f;
  effect(c, ENT_IMPACT_SPARK);
  sound(c, CH_EFFECT_2, SAMPLE_SHOT);
}

// Row 18: fire on a flyer; a flyer downed while the time bonus runs pays player 0.
void fire_on_flyer(Pair& c) {
  if (!other_team(c)) return;
  const bool fireball = c.q.type == ENT_FIREBALL;
  c.o.health = c.o.health - (fireball ? 4.0f : 1.0f);
  c.o.user_b = 16.0f;
  c.q.health = c.q.health - 1.0f;
  effect(c, ENT_IMPACT_SPARK);
  if (!fireball) sound(c, CH_EFFECT_2, SAMPLE_SHOT);
  if (c.o.health <= 0.0f && c.q.team == 1 && g_time_bonus > 0) {
    fighter_add_score(&g_fighters[0], 100.0f, 0.5f);
    // The points go to fighter 0, and so does the pop-up's colour.
    effect(c, ENT_SCORE_POPUP, ent_word_i(0), ent_word_i(100), ent_word_f(1.0f), ent_word_f(0.01f));
  }
}

// Row 19.
void fire_on_pot(Pair& c) {
  c.o.health = c.o.health - 0.5f;
  c.q.health = c.q.health - 1.0f;
  effect(c, ENT_IMPACT_SPARK);
}

// Row 20.
void fire_on_rock(Pair& c) {
  c.o.health = c.o.health - 0.2f;
  c.q.health = c.q.health - 0.5f;
  effect(c, ENT_IMPACT_SPARK);
  effects(c, ENT_ROCK_SHARD, 2);
}

// Row 21.
void fire_on_boulder(Pair& c) {
  c.q.health = c.q.health - 0.05f;
  c.o.health = c.o.health - 0.05f;
  effect(c, ENT_IMPACT_SPARK);
  effects(c, ENT_ROCK_SHARD, 3);
}

// Row 22.
void shot_on_nest(Pair& c) {
  if (!other_team(c)) return;
  c.o.p3 = ent_word_f(ent_float(c.o.p3) + 0.1f);
  effect(c, ENT_IMPACT_SPARK);
  sound(c, CH_UI, SAMPLE_CRUNCH_IMPACT);
  ent_remove(c.q);
}

// Row 23.
void fireball_on_nest(Pair& c) {
  c.o.p3 = ent_word_f(ent_float(c.o.p3) + 1.0f);
  effect(c, ENT_EXPLOSION, 0, ent_word_i(255), ent_word_f(static_cast<float>(c.q.owner)));
  sound(c, CH_EFFECT_1, SAMPLE_EXPLOSION);
  ent_remove(c.q);
}

void nothing(Pair&) {}

constexpr int32_t ANY_SET = -1;

struct ReactionRow {
  int32_t q_types[3];  // 0 ends the list
  int32_t o_types[2];
  int32_t q_sprite_set;  // ANY_SET or the sprite set q must show
  bool bounce;
  bool keep_other;
  void (*apply)(Pair&);  // checks the row's condition itself
  // The row's flags count only against another team. A shot or a puff of dragon fire is born
  // inside what fired it (the cannon sits on its wearer's head, a flyer shoots from its own
  // middle) with its velocity not yet in components: a bounce there would stop it dead.
  bool own_team_passes = false;
};

constexpr ReactionRow REACTIONS[] = {
    {{ENT_POT}, {ENT_CHI_STRIKE}, ANY_SET, false, true, pot_by_chi_strike},                        // 1
    {{ENT_FLYER}, {ENT_CHI_STRIKE}, ANY_SET, false, true, flyer_by_chi_strike},                    // 2
    {{ENT_FLYER}, {ENT_WEAPON_STRIKE}, ANY_SET, false, true, flyer_by_weapon},                     // 3
    {{ENT_FLYER}, {ENT_LIMB}, ANY_SET, true, true, flyer_on_limb},                                 // 4
    {{ENT_SHOT, ENT_DRAGON_FIRE}, {ENT_LIMB}, ANY_SET, true, true, shot_on_limb, true},            // 5
    {{ENT_FIREBALL}, {ENT_LIMB}, ANY_SET, false, true, fireball_on_limb},                          // 6
    {{ENT_SECRET_STAR}, {ENT_LIMB}, ANY_SET, false, true, star_on_limb},                           // 7
    {{ENT_ROCK}, {ENT_LIMB}, ANY_SET, true, true, rock_on_limb},                                   // 8
    {{ENT_ROCK}, {ENT_ROCK}, ANY_SET, true, false, rock_on_rock},                                  // 9
    {{ENT_SHURIKEN, ENT_ROCK}, {ENT_POT}, ANY_SET, true, false, throwable_on_pot},                 // 10
    {{ENT_SHURIKEN, ENT_ROCK}, {ENT_BOULDER}, ANY_SET, true, false, throwable_on_boulder},         // 11
    {{ENT_POT}, {ENT_BOULDER}, ANY_SET, true, false, pot_on_boulder},                              // 12
    {{ENT_SHURIKEN}, {ENT_LIMB}, ANY_SET, true, true, shuriken_on_limb},                           // 13
    {{ENT_LIMB}, {ENT_LIMB}, DOG_JAW_SET, false, true, jaw_on_limb},                               // 14
    {{ENT_DRAGON_EGG}, {ENT_DRAGON_EGG}, ANY_SET, true, false, nothing},                           // 15
    {{ENT_DRAGON_HEAD}, {ENT_DRAGON_HEAD}, ANY_SET, true, false, nothing},                         // 16
    {{ENT_SHOT}, {ENT_DRAGON_EGG}, ANY_SET, true, false, shot_on_egg},                             // 17
    {{ENT_SHOT, ENT_DRAGON_FIRE, ENT_FIREBALL}, {ENT_FLYER}, ANY_SET, true, false, fire_on_flyer, true},  // 18
    {{ENT_SHOT, ENT_DRAGON_FIRE}, {ENT_POT}, ANY_SET, true, false, fire_on_pot},                   // 19
    {{ENT_SHOT, ENT_DRAGON_FIRE}, {ENT_ROCK}, ANY_SET, true, false, fire_on_rock},                 // 20
    {{ENT_SHOT, ENT_DRAGON_FIRE}, {ENT_BOULDER}, ANY_SET, true, false, fire_on_boulder},           // 21
    {{ENT_SHOT}, {ENT_WASP_NEST}, ANY_SET, false, false, shot_on_nest},                            // 22
    {{ENT_FIREBALL}, {ENT_WASP_NEST}, ANY_SET, false, false, fireball_on_nest},                    // 23
    {{ENT_FLYER}, {ENT_FLYER}, ANY_SET, true, false, nothing},                                     // 24
    {{ENT_BUTTERFLY}, {ENT_BUTTERFLY}, ANY_SET, true, false, nothing},                             // 25
};

template <size_t N>
constexpr bool lists(const int32_t (&types)[N], int32_t type) {
  for (int32_t t : types) {
    if (t != ENT_NONE && t == type) return true;
  }
  return false;
}

bool row_names(const ReactionRow& row, const Entity& q, const Entity& o) {
  return lists(row.q_types, q.type) && lists(row.o_types, o.type) &&
         (row.q_sprite_set == ANY_SET || q.sprite_set == row.q_sprite_set);
}

// ---------------------------------------------------------------- the reaction index

// For each (q type, o type) pair, the rows whose type lists name it, in table order: react looks
// its pair up instead of trying all rows. The sprite-set condition is still checked row by row.
// Built at compile time from REACTIONS, so a row added there is indexed with no other change.
constexpr int32_t REACTION_ROWS = static_cast<int32_t>(sizeof REACTIONS / sizeof REACTIONS[0]);
constexpr int32_t INDEXED_TYPES = ENT_TYPE_LAST + 1;
static_assert(REACTION_ROWS < 256, "row numbers are kept in bytes");

// A type's first place in a row's list, so that a type listed twice counts once.
template <size_t N>
constexpr bool first_listing(const int32_t (&types)[N], size_t k) {
  if (types[k] <= ENT_NONE || types[k] >= INDEXED_TYPES) return false;
  for (size_t j = 0; j < k; ++j) {
    if (types[j] == types[k]) return false;
  }
  return true;
}

// Calls f(q type, o type) for every pair a row names.
template <class F>
constexpr void for_each_pair(const ReactionRow& row, F f) {
  for (size_t i = 0; i < std::size(row.q_types); ++i) {
    if (!first_listing(row.q_types, i)) continue;
    for (size_t j = 0; j < std::size(row.o_types); ++j) {
      if (first_listing(row.o_types, j)) f(row.q_types[i], row.o_types[j]);
    }
  }
}

constexpr int32_t indexed_entries() {
  int32_t n = 0;
  for (const ReactionRow& row : REACTIONS) for_each_pair(row, [&n](int32_t, int32_t) { ++n; });
  return n;
}

struct ReactionIndex {
  uint16_t first[INDEXED_TYPES][INDEXED_TYPES];  // into rows
  uint8_t count[INDEXED_TYPES][INDEXED_TYPES];
  uint8_t rows[indexed_entries() + 1];
};

// Counted per pair, laid out pair by pair, then filled row by row: each pair's rows stay in
// table order.
constexpr ReactionIndex build_reaction_index() {
  ReactionIndex index = {};
  for (const ReactionRow& row : REACTIONS) {
    for_each_pair(row, [&index](int32_t qt, int32_t ot) { ++index.count[qt][ot]; });
  }
  int32_t n = 0;
  uint16_t fill[INDEXED_TYPES][INDEXED_TYPES] = {};
  for (int32_t qt = 0; qt < INDEXED_TYPES; ++qt) {
    for (int32_t ot = 0; ot < INDEXED_TYPES; ++ot) {
      index.first[qt][ot] = fill[qt][ot] = static_cast<uint16_t>(n);
      n += index.count[qt][ot];
    }
  }
  for (int32_t r = 0; r < REACTION_ROWS; ++r) {
    for_each_pair(REACTIONS[r], [&](int32_t qt, int32_t ot) { index.rows[fill[qt][ot]++] = static_cast<uint8_t>(r); });
  }
  return index;
}

constexpr ReactionIndex REACTION_INDEX = build_reaction_index();

// Whether an entity of each type can react as q at all: no row names the type as q
// (Q_NEVER), some row does whatever q's sprite set (Q_ALWAYS), or only rows that ask for a
// sprite set do (Q_BY_SET, checked against q's).
enum QRule : uint8_t { Q_NEVER = 0, Q_ALWAYS = 1, Q_BY_SET = 2 };

struct QRules {
  uint8_t rule[INDEXED_TYPES];
};

constexpr QRules build_q_rules() {
  QRules out = {};
  for (int32_t qt = 0; qt < INDEXED_TYPES; ++qt) {
    uint8_t rule = Q_NEVER;
    for (const ReactionRow& row : REACTIONS) {
      if (!lists(row.q_types, qt)) continue;
      if (row.q_sprite_set == ANY_SET) rule = Q_ALWAYS;
      if (rule == Q_NEVER) rule = Q_BY_SET;
    }
    out.rule[qt] = rule;
  }
  return out;
}

constexpr QRules Q_RULES = build_q_rules();

// False when no row can name q with any o: then its walk would find no reaction and no bounce
// (q's type and sprite set change only through a reaction), and the walk is left out.
bool may_react(const Entity& q) {
  if (q.type < 0 || q.type >= INDEXED_TYPES) return true;
  switch (Q_RULES.rule[q.type]) {
    case Q_NEVER: return false;
    case Q_ALWAYS: return true;
    default:
      for (const ReactionRow& row : REACTIONS) {
        if (lists(row.q_types, q.type) && (row.q_sprite_set == ANY_SET || row.q_sprite_set == q.sprite_set)) return true;
      }
      return false;
  }
}

// The reach of an entity: its radius, or its speed rounded up when it moves further per step.
int64_t reach(const Entity& e) {
  if (static_cast<float>(e.radius) <= e.velocity.length) return util_float_to_int(e.velocity.length + 1.0f);
  return e.radius;
}

bool contacts_hold(const Entity& e, int32_t slot) {
  const int32_t n = e.contact_count < 0 ? 0 : (e.contact_count > ENT_CONTACTS ? ENT_CONTACTS : e.contact_count);
  for (int32_t k = 0; k < n; ++k) {
    if (e.contacts[k] == slot) return true;
  }
  return false;
}

// The reactions and the bounce of one touching pair: every row that names the pair, in table
// order, as a scan of REACTIONS would find them. The pair's rows come from the index; should a
// reaction change q's or o's type, the rest of the table is scanned as before, since the index
// was looked up for the old types. False when no row applied and nothing bounced: then neither
// entity changed.
bool react(Entity& q, Entity& o, float dx, float dy, float d) {
  const int32_t qt = q.type;
  const int32_t ot = o.type;
  const bool indexed = qt >= 0 && qt < INDEXED_TYPES && ot >= 0 && ot < INDEXED_TYPES;
  const int32_t count = indexed ? REACTION_INDEX.count[qt][ot] : REACTION_ROWS;
  if (count == 0) return false;  // no row: no reaction and no bounce
  const uint8_t* listed = indexed ? &REACTION_INDEX.rows[REACTION_INDEX.first[qt][ot]] : nullptr;
  const int32_t qs = static_cast<int32_t>(&q - g_entities);
  // The pair's values are taken before the first reaction, as the scan took them on entry.
  std::optional<Pair> c;
  bool bounce = false;
  bool keep_other = false;
  bool rescan = !indexed;
  int32_t next_row = 0;  // the next row of a plain scan
  for (int32_t k = 0;; ++k) {
    int32_t r = 0;
    if (rescan) {
      if (next_row >= REACTION_ROWS) break;
      r = next_row++;
    } else {
      if (k >= count) break;
      r = listed[k];
    }
    const ReactionRow& row = REACTIONS[r];
    if (!row_names(row, q, o)) continue;
    if (!c) c.emplace(Pair{q, o, util_lerp(&q.x), util_lerp(&q.y), util_lerp(&q.depth), q.proj_x, q.proj_y});
    if (!row.own_team_passes || other_team(*c)) {
      bounce = row.bounce;
      keep_other = row.keep_other;
    }
    ent_grid_touched();  // a reaction may change any entity
    row.apply(*c);
    if (q.type == ENT_NONE) return true;
    if (!rescan && (q.type != qt || o.type != ot)) {
      rescan = true;
      next_row = r + 1;
    }
  }
  if (!c) return false;  // no row named the pair (a sprite-set condition failed)
  if (o.type == ENT_NONE || contacts_hold(o, qs)) return true;
  if (bounce) ent_bounce(q, o, dx, dy, d, keep_other);
  return true;
}

// The velocity (vx, vy) scaled by 0.9, written as length and angle only: the motion step's next
// addition turns them into components.
void set_velocity(Entity& e, float vx, float vy) {
  vx = vx * 0.9f;
  vy = vy * 0.9f;
  e.velocity.length = std::sqrt(vx * vx + vy * vy);
  e.velocity.angle = UTIL_PI - util_atan2f(vx, vy);
}

}  // namespace

int32_t ent_grid_cell_x(int32_t x) {
  const int64_t span = static_cast<int64_t>(g_level_width) + 2000;
  int64_t width = span / 64;
  if (width < 1) width = 1;  // a level narrower than the margins still has one-unit columns
  const int64_t c = clamp64(static_cast<int64_t>(x) + 1000, 0, span < 0 ? 0 : span) / width;
  return static_cast<int32_t>(clamp64(c, 0, ENTITY_GRID_SIZE - 1));
}

int32_t ent_grid_cell_y(int32_t y) {
  const int64_t r = clamp64(static_cast<int64_t>(y) + 17000, 0, 17670) / GRID_ROW_HEIGHT;
  return static_cast<int32_t>(r);
}

int32_t ent_grid_cell_head(int32_t column, int32_t row) {
  if (column < 0 || column >= ENTITY_GRID_SIZE || row < 0 || row >= ENTITY_GRID_SIZE) return -1;
  return g_entity_grid[column * ENTITY_GRID_SIZE + row];
}

void ent_grid_clear() {
  for (int32_t& head : g_entity_grid) head = -1;
}

void ent_rebuild_grid() {
  ent_grid_clear();
  const int32_t first = g_first_grid_entity < 0 ? 0 : g_first_grid_entity;
  // Pushing every slot from `first` up in order gives each slot the previous slot of its cell.
  // A clean free slot lies at (0, 0), so in a run of them each one's link is the slot before it,
  // and only the run's first slot links elsewhere: the rebuild writes the run's first slot and
  // those of the others that may not hold their link yet (g_ent_grid_stale). A change of `first`
  // moves where runs start, so it makes every link stale.
  if (first != g_grid_first) {
    g_grid_first = first;
    for (uint64_t& w : g_ent_grid_stale) w = ~uint64_t{0};
  }
  const Entity cleared = {};
  const int32_t free_cell = cell_of(cleared);
  int32_t s = first - 1;
  for (;;) {
    const int32_t next = ent_next_busy(s);
    if (next > s + 1) {
      // The clean free slots s + 1 .. next - 1.
      int32_t& head = g_entity_grid[free_cell];
      const int32_t a = s + 1;
      g_entities[a].grid_link = head;
      g_grid_link_hint[a] = head;
      ent_clear_bit(g_ent_grid_stale, a);
      for (int32_t w = (a + 1) >> 6; w <= (next - 1) >> 6; ++w) {
        uint64_t bits = g_ent_grid_stale[w];
        if (bits == 0) continue;
        const int32_t lo = w << 6;
        if (a + 1 > lo) bits &= ~uint64_t{0} << (a + 1 - lo);
        if (next - lo < 64) bits &= (uint64_t{1} << (next - lo)) - 1;
        g_ent_grid_stale[w] &= ~bits;
        while (bits != 0) {
          const int32_t t = lo + std::countr_zero(bits);
          bits &= bits - 1;
          g_entities[t].grid_link = t - 1;
          g_grid_link_hint[t] = t - 1;
        }
      }
      head = next - 1;
    }
    if (next >= MAX_ENTITIES) break;
    Entity& e = g_entities[next];
    const int32_t cell = cell_of(e);
    int32_t& head = g_entity_grid[cell];
    e.grid_link = head;
    g_grid_link_hint[next] = head;
    g_had_radius[next] = e.radius >= 1 ? 1 : 0;
    // Links run to lower slots, which the rebuild has passed: their shortcuts are known.
    if (cell != free_cell) g_next_collider[next] = head < 0 ? -1 : (g_had_radius[head] ? head : g_next_collider[head]);
    head = next;
    s = next;
  }
  g_shortcut_free_cell = free_cell;
  g_shortcuts_ready = true;
}

void ent_grid_touched() {
  g_shortcuts_ready = false;
  g_shortcuts_live = false;
}

void ent_grid_unlink(Entity& e) {
  if (&e < g_entities || &e >= g_entities + MAX_ENTITIES) return;
  ent_grid_touched();
  const int32_t slot = static_cast<int32_t>(&e - g_entities);
  int32_t& head = g_entity_grid[cell_of(e)];
  if (head == slot) {
    head = e.grid_link;
    return;
  }
  // Bounded: a chain restored from outside may hold a cycle.
  int32_t at = head;
  for (int32_t n = 0; n < MAX_ENTITIES && ent_slot_valid(at); ++n) {
    Entity& link = g_entities[at];
    if (link.grid_link == slot) {
      link.grid_link = e.grid_link;
      return;
    }
    at = link.grid_link;
  }
}

void ent_bounce(Entity& q, Entity& o, float dx, float dy, float d, bool keep_other) {
  if (d > 0.0f) {
    const float nx = dx / d;
    const float ny = dy / d;
    const float tx = -ny;
    const float ty = nx;
    const float u1 = q.velocity.dx * nx + q.velocity.dy * ny;
    const float w1 = q.velocity.dx * tx + q.velocity.dy * ty;
    const float u2 = o.velocity.dx * nx + o.velocity.dy * ny;
    const float w2 = o.velocity.dx * tx + o.velocity.dy * ty;
    if (u1 <= u2) {
      const float m1 = q.mass;
      const float m2 = o.mass;
      const float v1 = (m1 * u1 + m2 * (2.0f * u2 - u1)) / (m1 + m2);
      const float v2 = (u2 * (m2 - m1) + 2.0f * m1 * u1) / (m1 + m2);
      set_velocity(q, v1 * nx + w1 * tx, v1 * ny + w1 * ty);
      if (!keep_other) set_velocity(o, v2 * nx + w2 * tx, v2 * ny + w2 * ty);
    }
  }
  if (q.contact_count >= 0 && q.contact_count < ENT_CONTACTS) {
    q.contacts[q.contact_count] = static_cast<int32_t>(&o - g_entities);
    q.contact_count += 1;
  }
}

void ent_collide(Entity& q) {
  if (q.radius < 1) return;
  q.contact_count = 0;
  if (!may_react(q)) return;
  const int32_t qs = static_cast<int32_t>(&q - g_entities);
  // q's position and reach change only through a reaction: they are read again after one.
  float qx = util_lerp(&q.x);
  float qy = util_lerp(&q.y);
  int64_t q_reach = reach(q);
  const int32_t c = ent_grid_cell_x(util_float_to_int(qx));
  const int32_t r = ent_grid_cell_y(util_float_to_int(qy));
  for (int32_t cc = c - 1; cc <= c + 1; ++cc) {
    for (int32_t rr = r - 1; rr <= r + 1; ++rr) {
      int32_t at = ent_grid_cell_head(cc, rr);
      // Past the chain's entities of radius 0 while the shortcuts hold (see above).
      const bool skip = g_shortcuts_live && cc * ENTITY_GRID_SIZE + rr != g_shortcut_free_cell;
      if (skip && ent_slot_valid(at) && !g_had_radius[at]) at = g_next_collider[at];
      int32_t ahead = at;
      for (int32_t k = 0; k < PREFETCH_LINKS; ++k) {
        ahead = skip ? hinted_collider(ahead) : hinted_link(ahead);
        prefetch_entity(ahead);
      }
      for (int32_t n = 0; n < MAX_ENTITIES && ent_slot_valid(at); ++n) {
        Entity& o = g_entities[at];
        ahead = skip ? hinted_collider(ahead) : hinted_link(ahead);
        prefetch_entity(ahead);  // PREFETCH_LINKS + 1 links ahead of o
        if (o.radius >= 1 && at != qs) {
          float dx = qx - util_lerp(&o.x);
          float dy = qy - util_lerp(&o.y);
          if (dx == 0.0f && dy == 0.0f) dx = dy = 1.0f;
          const int64_t sum = q_reach + reach(o);
          const float d2 = dx * dx + dy * dy;
          if (d2 < static_cast<float>(sum * sum) && react(q, o, dx, dy, std::sqrt(d2))) {
            if (q.type == ENT_NONE) return;  // a reaction removed q
            qx = util_lerp(&q.x);
            qy = util_lerp(&q.y);
            q_reach = reach(q);
          }
        }
        at = (skip && g_shortcuts_live) ? g_next_collider[at] : o.grid_link;
      }
    }
  }
}

void ent_collide_all() {
  g_shortcuts_live = g_shortcuts_ready;
  // A clean free slot has radius 0: its collision turn returns at once.
  for (int32_t s = ent_next_busy(-1); s < MAX_ENTITIES; s = ent_next_busy(s)) ent_collide(g_entities[s]);
  g_shortcuts_live = false;
  g_shortcuts_ready = false;
}

void ent_move(Entity& e) {
  const int32_t extent = e.radius > 0 ? e.radius : util_float_to_int(util_lerp(&e.height) * 0.5f);
  const float b = util_lerp(&e.scale) * static_cast<float>(extent);
  e.velocity = world_polar_add(e.impulse, e.velocity);
  e.impulse.length = 0.0f;
  const bool airborne = e.y.cur + b < e.ground_y - 1.0f;
  if (airborne) e.velocity = world_polar_add(e.velocity, e.gravity);
  const bool rests = !airborne && e.gravity.length > 0.0f && e.no_ground == 0;
  if (!rests) {
    e.velocity.length = e.velocity.length * 0.999f;
    e.ground_steps = 0;
  }
  if (e.velocity.length > e.max_speed) e.velocity.length = e.max_speed;
  // The components are those of the additions: damping and the cap act at the next step.
  e.x.cur = e.x.cur + e.velocity.dx;
  e.y.cur = e.y.cur + e.velocity.dy;
  if (e.y.cur + b >= e.ground_y && e.gravity.length > 0.0f && e.no_ground == 0) {
    e.y.cur = e.ground_y - b;
    e.ground_steps += 1;
    e.velocity.length = e.velocity.length * e.bounce;
  }
}

void motion_reset_state() {
  std::memset(g_entity_grid, 0, sizeof g_entity_grid);
  std::memset(g_grid_link_hint, 0, sizeof g_grid_link_hint);
  g_grid_first = -1;
  ent_grid_touched();
}
