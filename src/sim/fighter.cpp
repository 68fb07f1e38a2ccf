// The fighter table and its slots: spawning, the character, resets, the match ball and the
// check of records restored from outside.
#include "sim/fighter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim/items.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/party.h"

// Owns the table of body records and decides which slot a body gets. A slot is free while its
// body_type is BODY_NONE; fighter_spawn looks for that marker and hands the slot to body_build,
// and fighter_reset brings the marker back by clearing the record. The ball search reads the same
// field. The record check works apart from this cycle: it tests the counts and indices of a
// restored record so that other code can index arrays with them.
Fighter g_fighters[FIGHTER_COUNT] = {};
int32_t g_nest_count = 0;
void (*g_body_set_frame)(int32_t slot, int32_t frame) = ent_set_frame;

int32_t fighter_spawn(int32_t type, int32_t x, int32_t y, int32_t controller, float depth) {
  if (type <= BODY_NONE || type >= BODY_TYPE_COUNT) {
    std::fprintf(stderr, "fighter_spawn: no body kind %d\n", type);
    return FIGHTER_NO_SLOT;
  }
  int32_t slot = FIGHTER_NO_SLOT;
  // A seat whose own slot is taken fails and does not fall through to 8-15. Any controller outside
  // 0-7, such as -1, takes the first free slot of the upper half.
  if (controller >= 0 && controller < 8) {
    // A seat's body goes only into the seat's own slot.
    if (g_fighters[controller].body_type == BODY_NONE) slot = controller;
  } else {
    for (int32_t s = 8; s < FIGHTER_SLOTS; ++s) {
      if (g_fighters[s].body_type == BODY_NONE) {
        slot = s;
        break;
      }
    }
  }
  if (slot == FIGHTER_NO_SLOT) return FIGHTER_NO_SLOT;
  body_build(slot, type, static_cast<float>(x), static_cast<float>(y), depth);
  g_fighters[slot].controller = controller;
  return slot;
}

void fighter_set_character(Fighter* f, int32_t index) {
  // Wraps by one end only, not by distance: -1 and -5 both give the last row, and CHARACTER_NONE
  // (255) gives row 0.
  if (index < 0) index = CHARACTER_ROWS - 1;
  if (index >= CHARACTER_ROWS) index = 0;
  f->character = index;
  // Only a humanoid owns body-part sprites; elsewhere these fields are 0 (seat 0's pointer)
  // or -1, and writing through them would change another entity.
  if (f->body_type == BODY_HUMANOID) {
    for (int32_t i = 0; i < LIMB_SPRITES; ++i) {
      if (f->limb_ents[i] >= 0) g_body_set_frame(f->limb_ents[i], index);
    }
  }
  for (int32_t i = 0; i < FIGHTER_STATS; ++i) f->stats[i] = g_character_stats[index][i];
}

void fighter_reset(Fighter* f) {
  const int32_t round_wins = f->round_wins;
  // Takes the target, not the displayed value, so a score still counting up is not cut short. 12.7
  // becomes 12; NaN or infinity becomes 0.
  float score = std::trunc(f->score_curve.target);
  if (!std::isfinite(score)) score = 0.0f;
  // Zero is BODY_NONE, so this also frees the slot. It leaves entity fields at 0, which is a real
  // entity index and not "none", so readers must test the body kind first.
  std::memset(f, 0, sizeof(*f));
  f->round_wins = round_wins;
  util_curve_snap(&f->score_curve, score);
}

void fighter_reset_all() {
  // The spare slots 16 and 17 keep their contents.
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) fighter_reset(&g_fighters[s]);
}

void fighter_find_ball() {
  // Counts down so that the highest slot wins. With no ball in the table, g_ball_slot keeps its
  // former value.
  for (int32_t s = FIGHTER_SLOTS - 1; s >= 0; --s) {
    const int32_t type = g_fighters[s].body_type;
    if (type == BODY_SOCCER_BALL || type == BODY_RUGBY_BALL) {
      g_ball_slot = s;
      return;
    }
  }
}

namespace {

// The "none" value is tested separately because it lies outside the index range (-1 or 255,
// depending on the field).
bool particle_or(int32_t v, int32_t none) { return v == none || util_in_range(v, 0, BODY_PARTICLES - 1); }
bool slot_or(int32_t v, int32_t none) { return v == none || util_in_range(v, 0, FIGHTER_COUNT - 1); }

bool check_body(const Fighter* f) {
  if (!util_in_range(f->particle_count, 0, BODY_PARTICLES)) return false;
  if (!util_in_range(f->stick_count, 0, BODY_STICKS)) return false;
  // With no particles this is -1, so a single live stick makes the record fail. Sticks past
  // stick_count may hold leftovers, but these must still lie inside the array.
  const int32_t last = f->particle_count - 1;
  for (int32_t s = 0; s < BODY_STICKS; ++s) {
    const BodyStick& k = f->sticks[s];
    const int32_t top = s < f->stick_count ? last : BODY_PARTICLES - 1;
    if (!util_in_range(k.a, 0, top) || !util_in_range(k.b, 0, top)) return false;
  }
  for (int32_t j = 0; j < BODY_JOINTS; ++j) {
    // A joint with equal a and b, as in a zeroed record, counts as unsolved and passes even in a
    // body without particles.
    const AngleJoint& a = f->joints[j];
    // Solved joints must name live particles; the rest only stay inside the array.
    const int32_t top = (j < BODY_SOLVED_JOINTS && a.a != a.b) ? last : BODY_PARTICLES - 1;
    if (!util_in_range(a.a, 0, top) || !util_in_range(a.b, 0, top) || !util_in_range(a.c, 0, top)) return false;
  }
  for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
    const BodyParticle& p = f->particles[i];
    if (!slot_or(p.owner, -1) || !slot_or(p.hit_by_fighter, -1)) return false;
    if (!particle_or(p.hit_by_particle, -1)) return false;
    for (int32_t e = 0; e < BODY_CONTACTS; ++e) {
      if (!particle_or(f->contact_particle[i][e], -1)) return false;
      if (!slot_or(f->contact_fighter[i][e], -1)) return false;
    }
  }
  return true;
}

}  // namespace

// Stops at the first bad field. The text ends are written before any test, so even a rejected
// record comes back changed.
bool fighter_check_record(Fighter* f) {
  f->speech[sizeof(f->speech) - 1] = 0;
  f->speech_prev[sizeof(f->speech_prev) - 1] = 0;
  f->display_name[sizeof(f->display_name) - 1] = 0;
  if (!check_body(f)) return false;
  if (!util_in_range(f->body_type, 0, BODY_TYPE_COUNT - 1)) return false;
  if (!util_in_range(f->slot, 0, FIGHTER_COUNT - 1)) return false;
  // slot_or also lets the spare slots 16 and 17 through, so the second test narrows a controller
  // to 0-15.
  if (!slot_or(f->controller, -1) || f->controller >= FIGHTER_SLOTS) return false;
  if (f->character != CHARACTER_NONE && !util_in_range(f->character, 0, CHARACTER_ROWS - 1)) return false;
  if (!util_in_range(f->floor_platform, -1, PLATFORM_ENTRIES - 1)) return false;
  if (!particle_or(f->lowest_particle, -1)) return false;
  const int32_t limbs[] = {f->last_strike_limb, f->last_limb, f->selected_limb, f->strike_limb,
                           f->hover_limb};
  for (int32_t limb : limbs) {
    if (!particle_or(limb, LIMB_NONE)) return false;
  }
  if (!particle_or(f->bleed_particle, -1)) return false;
  if (!slot_or(f->link_fighter, -1)) return false;
  if (!particle_or(f->link_particle, -1) || !particle_or(f->link_own_particle, -1)) return false;
  if (!slot_or(f->last_attacker, SLOT_NONE)) return false;
  if (!slot_or(f->dog_target, SLOT_NONE) || !slot_or(f->dog_bite_target, SLOT_NONE)) return false;
  if (!particle_or(f->dog_bite_particle, -1)) return false;
  if (!util_in_range(f->weapon, 0, 5)) return false;
  if (!util_in_range(f->power, POWER_NONE, POWER_LIGHTNING) || !util_in_range(f->charges, 0, POWER_CHARGES)) return false;
  if (f->dog_mode != 0 && f->dog_mode != 2) return false;
  const int32_t dog_counts[] = {f->dog_gait_ticks, f->dog_bite_ticks, f->dog_bite_cooldown};
  for (int32_t n : dog_counts) {
    if (!util_in_range(n, 0, 255)) return false;
  }
  const int32_t ents[] = {f->attack_line_ent, f->highlight_ent, f->hand_ent, f->head_ent,
                          f->weapon_ent, f->cannon_ent, f->helmet_ent, f->dog_body_ent,
                          f->dog_head_ent, f->dog_tail_shadow_ent, f->dog_leg_ents[0],
                          f->dog_leg_ents[1], f->held_ent};
  for (int32_t e : ents) {
    if (!ent_slot_or_none(e)) return false;
  }
  for (int32_t e : f->limb_ents) {
    if (!ent_slot_or_none(e)) return false;
  }
  return true;
}

void fighter_reset_state() {
  // Unlike fighter_reset, this covers the spare slots and drops round_wins and the score too.
  for (Fighter& f : g_fighters) f = Fighter{};
  g_nest_count = 0;
  g_body_set_frame = ent_set_frame;
}
