// The fighter's step and the limb control.
//
// Order matters for lockstep: the steps below run in the order written, every value is f32 as
// written, random draws come only from util_random, and float-to-int truncations go through
// util_float_to_int (body_x, the pelvis height, the hold offsets may see NaN from a broken body).
//
// Feet are planted by the steering at the end of a step and counted at the start of the next,
// so planted_feet always describes the previous step.
#include "sim/fighter_control.h"

#include <cmath>

#include "sim/character.h"
#include "sim/combat.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/hooks.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/sound.h"
#include "world/speech_bubble.h"

// Advances one body by one step and turns a player's cursor and button into limb movement.
// fighter_update ages the timers, branches on the body kind and ends with the physics; a living
// humanoid first runs its actions, then senses the floor, then steers. selected_limb ties the
// input code together: it is picked when the button goes down, kept while it is held and cleared
// on release, and the hold, steering and flying code all read it. Floors must be sensed before
// steering, because the feet are pinned to the heights found there. The variable below counts down
// the steps for which slot 0's clicks stay blocked after a menu.
int32_t g_limb_click_block = 0;

namespace {

constexpr float DT = 0.02f;
constexpr float DEFAULT_P7 = 1.3f;
constexpr int32_t ANKLES[2] = {POINT_LEFT_ANKLE, POINT_RIGHT_ANKLE};

BodyParticle& part(Fighter* f, int32_t i) { return f->particles[i]; }

bool is_ankle(int32_t limb) { return limb == POINT_LEFT_ANKLE || limb == POINT_RIGHT_ANKLE; }

// Squared, so callers compare it with a squared range and need no root.
float dist2(float ax, float ay, float bx, float by) {
  const float dx = ax - bx;
  const float dy = ay - by;
  return dx * dx + dy * dy;
}

float dist2_to(const Fighter* f, int32_t i, float x, float y) {
  return dist2(f->particles[i].x, f->particles[i].y, x, y);
}

// Moves a particle toward (x, y); both coordinates from its old position, y first.
void move_toward(BodyParticle& p, float x, float y, float rate, float max_step) {
  const float ox = p.x;
  const float oy = p.y;
  p.y = fighter_step_toward(oy, y, rate, max_step);
  p.x = fighter_step_toward(ox, x, rate, max_step);
}

int32_t spawn_effect(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p2 = 0,
                     uint32_t p3 = 0, uint32_t p4 = 0) {
  return ent_spawn(type, x, y, depth, p0, 0, p2, p3, p4, 0, 0, ent_word_f(DEFAULT_P7), -1);
}

Entity* pointer_entity(const FighterControl& c) {
  return ent_at(c.pointer);
}

// The selected particle is free to move: something is selected and no strike holds it.
bool selected_free(const Fighter* f) {
  // The index test has to come first: LIMB_NONE is 255 and must not reach the particle array.
  return fighter_particle_valid(*f, f->selected_limb) && f->particles[f->selected_limb].hit_state == 0;
}

// The nearest candidate to the cursor: the head first, then wrists, ankles and, while the
// cursor moves slowly, the pelvis; a later one only when strictly nearer.
int32_t nearest_limb(const Fighter* f, const FighterControl& c) {
  // Starting from the head means there is always an answer, and on a tie the earlier candidate
  // stays.
  int32_t best = POINT_HEAD;
  float best_d = dist2_to(f, POINT_HEAD, c.x, c.y);
  const int32_t n = f->particle_count < BODY_PARTICLES ? f->particle_count : BODY_PARTICLES;
  for (int32_t i = 1; i < n; ++i) {
    const bool candidate = fighter_is_wrist(i) || is_ankle(i) || (i == POINT_PELVIS && c.speed < 1.0f);
    if (!candidate) continue;
    const float d = dist2_to(f, i, c.x, c.y);
    if (d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

bool beyond(const Fighter* f, const FighterControl& c, float range) {
  return dist2_to(f, POINT_PELVIS, c.x, c.y) > range * range;
}

// Close to the pelvis the real distance to each limb decides; farther out only the direction of
// the cursor counts.
int32_t pick_limb(Fighter* f, const FighterControl& c) {
  return beyond(f, c, LIMB_NEAR_RANGE) ? fighter_pick_limb_by_angle(f) : nearest_limb(f, c);
}

// The lift-off line of the selected limb for margin m; false when that limb cannot lift.
bool lift_line(const Fighter* f, float m, float* line) {
  // Y grows downward, so subtracting raises the line. With the pelvis at 1000 and an armed wrist
  // (margin 450) the line is 1000 - 320 - 450 = 230, and the cursor must be above it to lift the
  // body.
  const BodyParticle& pelvis = f->particles[POINT_PELVIS];
  const int32_t s = f->selected_limb;
  if (s == POINT_HEAD) {
    *line = pelvis.y - 245.0f - m;
  } else if (s == POINT_PELVIS) {
    *line = pelvis.y - 32.0f - m;
  } else if (fighter_is_wrist(s)) {
    *line = pelvis.y - 320.0f - m;
  } else if (is_ankle(s)) {
    // For an ankle the line hangs from the ground under the pelvis, not from the pelvis itself, so
    // raising the pelvis over level ground does not move it.
    const float floor = world_ground_height(pelvis.prev_x, pelvis.prev_y, 32.0f, WORLD_TOP_Y, -1, nullptr);
    *line = floor - 500.0f - m;
  } else {
    return false;
  }
  return true;
}

float margin(const Fighter* f) {
  float m = f->held_ent != 0 ? 500.0f : 0.0f;
  // An armed wrist replaces the 500 of a held object and is not added to it. The result raises the
  // lift-off line and also widens the distance at which the body takes a step.
  if (fighter_is_wrist(f->selected_limb) && f->weapon != WEAPON_NONE) m = 450.0f;
  return m;
}

void butterfly_pose(Fighter* f, const FighterControl& c) {
  // A wrist must have been let go recently: fighter_update_hand_holds starts these ticks on
  // release, and grabbing the wrist again zeroes them.
  if (!(f->hold_ticks_left > 0 || f->hold_ticks_right > 0)) return;
  const bool pose0 = fighter_check_pose(f, 0, 48, 0);
  // Six must be tested before three, since a count of six would satisfy both. With 4 butterflies
  // the second branch runs and leaves 1.
  if (pose0 && f->butterflies >= 6) {
    if (f->power == POWER_NONE) {
      f->power = POWER_LIGHTNING;
      f->charges = POWER_CHARGES;
      snd_raise_positional(CH_EFFECT_1, SAMPLE_LIGHTNING_POSE, f->sound_x, f->sound_y);
    }
    f->butterflies -= 6;
  } else if (pose0 && f->butterflies >= 3) {
    fighter_start_butterfly_power(f, POWER_FLAME);
    f->butterflies -= 3;
  }
  if (fighter_check_pose(f, 6, 32, 0) && c.chi > 0.7f) {
    const BodyParticle& pelvis = f->particles[POINT_PELVIS];
    spawn_effect(ENT_POSE_DROP, pelvis.x, pelvis.y + 16.0f, f->depth - 0.001f, 0,
                 ent_word_f(c.direction), ent_word_f(c.speed * 0.25f));
    f->posing = 1;
  }
}

void lift_and_fly(Fighter* f, const FighterControl& c) {
  Entity* pointer = pointer_entity(c);
  // Uses the planted_feet counted at the start of the step, not the pins fighter_steer_body has
  // just set, so a foot that lands in this step stops the flight only in the next.
  const bool steerable = fighter_particle_valid(*f, f->selected_limb) && f->planted_feet == 0 &&
                         f->stun_ticks == 0 && c.left && selected_free(f);
  // Each step in the air costs one unit, so an energy of 8 gives eight steps of pulling the limb
  // to the cursor.
  if (steerable && f->lift_energy >= 1) {
    move_toward(part(f, f->selected_limb), c.x, c.y, 4.0f, 32.0f);
    f->lift_energy -= 1;
    if (f->lift_energy < 0) f->lift_energy = 0;
    if (pointer) pointer->p5 = ent_word_f(ent_float(pointer->p5) * 0.88f);
  }
  if (f->particles[POINT_LEFT_ANKLE].pinned || f->particles[POINT_RIGHT_ANKLE].pinned) {
    // A planted foot refills the energy, but not while the button is held with the cursor 320 or
    // more above the pelvis. A chi of 0.5 gives 16 units; below 0.3 it is a flat 8.
    if (c.y > f->particles[POINT_PELVIS].y - 320.0f || !c.left) {
      f->lift_energy = c.chi < 0.3f ? 8 : util_float_to_int(c.chi * 32.0f);
    }
  }
  // Mushrooms take over once the energy is gone, which can happen in the very step that spent the
  // last unit.
  if (steerable && f->lift_energy == 0 && f->mushroom >= 1) {
    BodyParticle& p = part(f, f->selected_limb);
    move_toward(p, c.x, c.y, 4.0f, 32.0f);
    f->mushroom -= 1;
    spawn_effect(ENT_TWINKLE, p.x, p.y, 1.0f);
    f->flying = 1;
    // This is one value for the whole game, so every flying body lowers it. From 1.0 it reaches
    // the 0.3 limit after about 35 flown steps.
    g_game_speed = g_game_speed - 0.02f;
    if (g_game_speed < 0.3f) g_game_speed = 0.3f;
  }
}

void update_wasps_nest(Fighter* f) {
  // Refilled every step, so damage to a nest never adds up.
  f->health = 1.0f;
  float hx = f->particles[0].x;
  float hy = f->particles[0].y;
  if (ent_slot_valid(f->head_ent)) {
    hx = util_lerp(&g_entities[f->head_ent].x);
    hy = util_lerp(&g_entities[f->head_ent].y);
  }
  ent_spawn(ENT_AFTERIMAGE, hx, hy, f->depth + 0.01f, ent_word_i(f->head_ent),
            ent_word_i(util_float_to_int(f->nest_meter * 100.0f)), ent_word_f(16.0f),
            ent_word_f(f->nest_meter * 0.2f), 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
  // The slot is kept after the last nest goes: only a nest that is still there counts.
  const int32_t nest = g_egg_nest_slot;
  if (nest >= 1 && nest < MAX_ENTITIES && g_entities[nest].type == ENT_EGG_NEST) {
    const Entity& e = g_entities[nest];
    if (world_distance(util_lerp(&e.x), util_lerp(&e.y), hx, hy) < 256.0f) {
      // Near the egg nest the meter goes from 0 to full in about 1000 steps.
      f->nest_meter = f->nest_meter + 0.001f;
    }
  }
  if (f->nest_meter >= 1.0f) {
    f->nest_meter = 1.0f;
    // True for 981 to 999, just under 2% of steps. The second draw happens only on success, so
    // reordering or merging the two would shift the shared random sequence. The force lies between
    // -50 and -149, which is upward.
    if (util_random() % 1000 > 980) {
      f->particles[0].force_y = -50.0f - static_cast<float>(util_random() % 100);
    }
  }
}

void update_living_humanoid(Fighter* f, const FighterControl& c) {
  BodyParticle& la = part(f, POINT_LEFT_ANKLE);
  BodyParticle& ra = part(f, POINT_RIGHT_ANKLE);
  f->death_ticks = 0;
  f->body_x = util_float_to_int((la.x + ra.x) * 0.5f);
  float sy = 0.0f;
  world_project(static_cast<float>(f->body_x), 0.0f, 1.0f, &f->sound_x, &sy);
  if (ent_slot_valid(f->head_ent)) f->sound_y = util_lerp(&g_entities[f->head_ent].screen_y);

  // Reads as 0 during the bubble, label and power calls; the true count follows below.
  f->planted_feet = 0;
  speech_update_bubble(f);
  speech_place_label(f);
  if (f->health > 1.0f) f->health = 1.0f;
  fighter_emit_power_effects(f);

  // Must run before the loop that overwrites the pins, which still hold what the last step's
  // steering left.
  f->planted_feet = (la.pinned ? 1 : 0) + (ra.pinned ? 1 : 0);
  f->stun_ticks -= 1;
  if (f->stun_ticks < 0) f->stun_ticks = 0;
  // A stun pins the whole body, ankles included, so the next step counts two planted feet. The
  // tick is taken off first: a stun of 1 drops to 0 here and pins nothing.
  const uint8_t pin = f->stun_ticks > 0 ? 1 : 0;
  for (int32_t i = 0; i < f->particle_count && i < BODY_PARTICLES; ++i) f->particles[i].pinned = pin;

  fighter_eat(f);
  fighter_update_puking(f);
  fighter_grab_bomb(f);
  fighter_take_pickup(f);
  fighter_grab_object(f);
  fighter_catch_butterfly(f);
  fighter_carry_object(f);
  fighter_strike(f);
  fighter_select_strike_limb(f);
  // Must come before fighter_select_limb, which clears selected_limb on release; this call needs
  // to know which wrist was let go.
  fighter_update_hand_holds(f);
  fighter_meditate(f);
  fighter_select_limb(f);
  fighter_hover_limb(f);

  // weapon_ent of an unarmed fighter is 0, seat 0's pointer: read it only with a weapon.
  if (f->weapon != WEAPON_NONE && f->weapon_ent >= 0 && ent_slot_valid(f->weapon_ent) &&
      g_entities[f->weapon_ent].type == ENT_WEAPON_STRIKE &&
      ent_float(g_entities[f->weapon_ent].p3) <= 0.0f) {
    fighter_equip_weapon(f, WEAPON_NONE);
  }
  fighter_update_dog(f);

  if (f->selected_limb != LIMB_NONE) f->last_limb = f->selected_limb;
  f->pot_bonus -= 1;
  if (f->pot_bonus < 0) f->pot_bonus = 0;
  // The combo falls back to 1 on the step after the ticks reach 0: from 2 ticks that is the third
  // step.
  f->combo_ticks -= 1;
  if (f->combo_ticks < 0) {
    f->combo_ticks = 0;
    f->combo = 1;
  }
  fighter_sense_ground(f);
  // Landing needs both ankles less than 4 above their floors, or below them, and no bleeding. The
  // floors come from the call just above.
  if (f->standing == 0 && ra.y > f->floor_right - 4.0f && la.y > f->floor_left - 4.0f && f->bleed_ticks <= 0) {
    f->standing = 1;
  }
  // Tested after the flag may have been set, so a body that lands is steered in the same step.
  if (f->standing == 1) {
    fighter_steer_body(f);
    butterfly_pose(f, c);
    lift_and_fly(f, c);
  }
  fighter_bleed(f);
}

}  // namespace

FighterControl fighter_read_control(const Fighter* f) {
  FighterControl c = {};
  // Without a usable seat everything stays zero and pointer stays -1, so the button reads as up
  // and no limb gets selected.
  c.pointer = -1;
  // A controller outside the seats (-1 for bodies nobody steers) has no input at all.
  if (!f || f->controller < 0 || f->controller >= INPUT_CONTROLLERS) return c;
  const PlayerInput& in = g_player_inputs[f->controller];
  c.has_input = 1;
  c.left = in.left ? 1 : 0;
  c.prev_left = in.prev_left ? 1 : 0;
  // A seat's pointer lives in the entity slot with the seat's own number, but the slot may hold
  // something else, hence the type test.
  const Entity& e = g_entities[f->controller];
  if (e.type == ENT_POINTER) {
    c.pointer = f->controller;
    c.x = util_lerp(&e.x);
    c.y = util_lerp(&e.y);
    c.speed = ent_float(e.p2);
    c.direction = ent_float(e.p3);
    c.chi = ent_float(e.p4);
  } else {
    // Without a pointer entity the position comes from the raw input, while speed, direction and
    // chi stay 0. Actions that need chi, such as meditating, therefore cannot start.
    c.x = in.x_copy;
    c.y = in.y_copy;
  }
  return c;
}

void fighter_update(Fighter* f) {
  if (!f || f->body_type == BODY_NONE) return;
  const FighterControl c = fighter_read_control(f);
  // A living humanoid soon replaces this with the midpoint of its ankles; for a dead one and for
  // other kinds the head's position stands.
  if (ent_slot_valid(f->head_ent)) f->body_x = util_float_to_int(util_lerp(&g_entities[f->head_ent].x));
  util_curve_advance(&f->score_curve, DT);
  util_curve_advance(&f->label_curve, DT);
  util_curve_advance(&f->bubble_curve, DT);
  f->mouth_timer -= 1;
  if (f->mouth_timer < 0) f->mouth_timer = 0;
  if (f->mouth_timer > 32) f->mouth_timer = 32;
  // Fades from 1 to 0 in about 500 steps.
  f->hurt = f->hurt - 0.002f;
  if (f->hurt < 0.0f) f->hurt = 0.0f;
  if (f->hurt > 1.0f) f->hurt = 1.0f;
  // These three last from one update to the next, so whoever needs them must read them before this
  // body's next update.
  f->last_attacker = SLOT_NONE;
  f->blocked = 0;
  f->hit_by_throw = 0;
  if (f->linked && f->link_fighter >= 0 && f->link_fighter < FIGHTER_COUNT &&
      fighter_particle_valid(*f, f->link_own_particle) && f->link_particle >= 0 && f->link_particle < BODY_PARTICLES) {
    // Runs before the floor and physics calls so that they start from the attached position. Only
    // x and y are copied; the particle's previous position stays its own.
    const BodyParticle& at = g_fighters[f->link_fighter].particles[f->link_particle];
    f->particles[f->link_own_particle].x = at.x;
    f->particles[f->link_own_particle].y = at.y;
  }
  f->smoke = f->smoke - 0.002f;
  if (f->smoke <= 0.0f) f->smoke = 0.0f;
  // The count test guards the modulo against zero. The random draw happens only above 0.3, so
  // changing this limit also changes the random sequence. A smoke of 0.5 passes 100 to the puff.
  if (f->smoke > 0.3f && f->particle_count > 0) {
    const int32_t n = f->particle_count < BODY_PARTICLES ? f->particle_count : BODY_PARTICLES;
    const BodyParticle& p = f->particles[util_random() % n];
    ent_spawn(ENT_DUST_PUFF, p.x, p.y, f->depth + 0.1f, ent_word_i(util_float_to_int(f->smoke * 200.0f)), 0, 0, 0,
              ent_word_f(4.0f), 0, 0, ent_word_f(DEFAULT_P7), -1);
  }
  // These flags describe a single step; the actions below set them again while they last.
  f->flying = f->meditating = f->posing = f->puking = 0;
  body_update_floors(f);

  switch (f->body_type) {
    case BODY_HUMANOID:
      if (f->health > 0.0f) update_living_humanoid(f, c);
      // Not an else: the update above can take the last health, and the death handling then runs
      // in the same step.
      if (f->health <= 0.0f) fighter_update_death(f);
      break;
    case BODY_PUNCH_BAG:
      f->health = 1.0f;
      break;
    case BODY_WASPS_NEST:
      update_wasps_nest(f);
      break;
    default:
      break;
  }
  // Comes last so that the physics works with all the moves, pins and forces set above.
  body_simulate(f);
}

// True means the click must not reach the limbs. Outside play, hovering over a menu arms the
// countdown, which goes on blocking after the cursor has left. With 2 steps remaining, two more
// calls are blocked and the third is let through; letting go of the button ends the block at once.
bool fighter_click_guard(int32_t state, bool menu_hovered, uint8_t left, uint8_t prev_left, int32_t* block) {
  if (state == STATE_PLAYING) return false;
  if (state == STATE_CHARACTER_EDITOR) return true;
  if (menu_hovered) {
    *block = LIMB_CLICK_BLOCK_STEPS;
    return true;
  }
  if (prev_left && !left) {
    *block = 0;
  } else if (*block > 0) {
    *block -= 1;
    return true;
  }
  return false;
}

void fighter_select_limb(Fighter* f) {
  const FighterControl c = fighter_read_control(f);
  // Only slot 0 goes through the guard, so the single global countdown has one user.
  if (f->slot == 0 &&
      fighter_click_guard(g_game_state, sim_hook_menu_hovered(), c.left, c.prev_left, &g_limb_click_block)) {
    f->selected_limb = LIMB_NONE;
    return;
  }
  if (!c.left) {
    f->selected_limb = LIMB_NONE;
    return;
  }
  // In the air with nothing left to fly on, no new limb can be taken, but one already held stays
  // selected.
  if (f->planted_feet == 0 && f->mushroom == 0 && f->lift_energy == 0) return;
  // Keeps the first choice until release, so dragging the cursor across another limb does not
  // switch to it. The button's state is tested, not the moment of pressing, so a button held since
  // before landing picks a limb once a foot is planted.
  if (f->selected_limb != LIMB_NONE) return;
  if (f->planted_feet > 0 || f->mushroom > 0 || f->lift_energy > 0) f->selected_limb = pick_limb(f, c);
}

// The angle starts at 0 straight up and reaches pi straight down. Straight down gives the ankle
// when near but the wrist when far, because a far cursor never picks an ankle.
int32_t fighter_limb_for_angle(float a, bool far, int32_t wrist, int32_t ankle) {
  if (far) return (a > UTIL_PI / 2.0f && a < UTIL_PI * 1.5f) ? wrist : POINT_HEAD;
  if (a <= UTIL_PI / 3.0f) return POINT_HEAD;
  if (a <= UTIL_PI * 2.0f / 3.0f) return wrist;
  if (a <= UTIL_PI * 1.5f) return ankle;
  if (a <= UTIL_PI * 5.0f / 3.0f) return wrist;
  return POINT_HEAD;
}

// Chooses the nearer wrist and the nearer ankle first, so the angle only has to decide between
// head, arm and leg. On a tie the right side is taken.
int32_t fighter_pick_limb_by_angle(Fighter* f) {
  const FighterControl c = fighter_read_control(f);
  const int32_t wrist = dist2_to(f, POINT_LEFT_WRIST, c.x, c.y) < dist2_to(f, POINT_RIGHT_WRIST, c.x, c.y)
                            ? POINT_LEFT_WRIST
                            : POINT_RIGHT_WRIST;
  const int32_t ankle = dist2_to(f, POINT_LEFT_ANKLE, c.x, c.y) < dist2_to(f, POINT_RIGHT_ANKLE, c.x, c.y)
                            ? POINT_LEFT_ANKLE
                            : POINT_RIGHT_ANKLE;
  const BodyParticle& pelvis = f->particles[POINT_PELVIS];
  // With dx passed first and y growing downward, the result runs from 0 to 2 pi: up is 0, right
  // pi/2, down pi and left 3 pi/2.
  const float a = UTIL_PI - util_atan2f(c.x - pelvis.x, c.y - pelvis.y);
  return fighter_limb_for_angle(a, beyond(f, c, LIMB_FAR_RANGE), wrist, ankle);
}

// Does not look at the button, so the field is kept up to date while nothing is held.
void fighter_hover_limb(Fighter* f) { f->hover_limb = pick_limb(f, fighter_read_control(f)); }

void fighter_sense_ground(Fighter* f) {
  f->floor_pelvis = body_probe_floor(f, POINT_PELVIS);
  f->floor_left = body_probe_floor(f, POINT_LEFT_ANKLE);
  f->floor_right = body_probe_floor(f, POINT_RIGHT_ANKLE);
  const float py = f->particles[POINT_PELVIS].prev_y;
  // Both foot floors lie above the pelvis, so they belong to something the body is under. One
  // floor, found at body_x, then serves both feet.
  if (py > f->floor_left && py > f->floor_right) {
    const float on = body_floor_on_segment(f, static_cast<float>(f->body_x));
    f->floor_left = on;
    f->floor_right = on;
  }
  // Feet cannot usefully stand on floors this far apart: at 500 and 800 both take the pelvis's
  // floor instead.
  if (std::fabs(f->floor_left - f->floor_right) > 256.0f) {
    f->floor_left = f->floor_pelvis;
    f->floor_right = f->floor_pelvis;
  }
}

// The wider the stance, the lower the hips: a gap of 0 gives 215, 100 gives 165, and from 390 on
// it stays at 20.
int32_t fighter_pelvis_height(float ankle_gap) {
  const int32_t h = util_float_to_int(215.0f - ankle_gap * 0.5f);
  return h < 20 ? 20 : h;
}

void fighter_steer_body(Fighter* f) {
  // Returns before the pins are cleared further down, so a stunned body stays fixed through the
  // physics.
  if (f->stun_ticks != 0) return;
  const FighterControl c = fighter_read_control(f);
  const int32_t s = f->selected_limb;
  BodyParticle& head = part(f, POINT_HEAD);
  BodyParticle& chest = part(f, POINT_CHEST);
  BodyParticle& pelvis = part(f, POINT_PELVIS);
  BodyParticle& la = part(f, POINT_LEFT_ANKLE);
  BodyParticle& ra = part(f, POINT_RIGHT_ANKLE);

  // Pulls the upper body upright while either foot is on or near its floor. It is skipped while
  // the head is dragged, which would otherwise fight the cursor. The targets add up to a head 227
  // above the pelvis.
  if (s != POINT_HEAD && (ra.y > f->floor_right - 8.0f || la.y > f->floor_left - 8.0f)) {
    move_toward(head, chest.x, chest.y - 77.0f, 4.0f, 128.0f);
    move_toward(chest, pelvis.x, pelvis.y - 150.0f, 4.0f, 128.0f);
    // A free hand returns to its stored offset from the chest; the one being dragged is left to
    // the cursor.
    if (s != POINT_LEFT_WRIST) {
      move_toward(part(f, POINT_LEFT_WRIST), chest.x + static_cast<float>(f->hold_left_x),
                  chest.y + static_cast<float>(f->hold_left_y), 4.0f, 128.0f);
    }
    if (s != POINT_RIGHT_WRIST) {
      move_toward(part(f, POINT_RIGHT_WRIST), chest.x + static_cast<float>(f->hold_right_x),
                  chest.y + static_cast<float>(f->hold_right_y), 4.0f, 128.0f);
    }
  }
  // Dragging the pelvis does not skip this: it is pulled to its standing height here and then
  // toward the cursor below. With the ankles 100 apart and a floor of 800 the target is 635.
  if (s != POINT_HEAD && !is_ankle(s)) {
    const int32_t h = fighter_pelvis_height(std::fabs(la.x - ra.x));
    move_toward(pelvis, static_cast<float>(f->body_x), f->floor_pelvis - static_cast<float>(h), 8.0f, 64.0f);
  }
  // The pull for a body on the ground. lift_and_fly has the one for the air and requires
  // planted_feet to be 0.
  if (fighter_particle_valid(*f, s) && f->planted_feet > 0 && c.left && selected_free(f)) {
    move_toward(part(f, s), c.x, c.y, 2.0f, 128.0f);
  }

  const float m = margin(f);
  bool lifts = false;
  float line = 0.0f;
  // With nothing selected there is no limb to lift by.
  if ((f->mushroom > 0 || f->lift_energy > 0) && c.left && selected_free(f) && lift_line(f, m, &line)) {
    lifts = c.y < line;
  }
  // Cleared before the early return, so a body that lifts off lets go of the ground and the next
  // step counts no planted feet.
  la.pinned = 0;
  ra.pinned = 0;
  if (lifts) return;

  for (int32_t ankle : ANKLES) {
    BodyParticle& p = part(f, ankle);
    const float floor = ankle == POINT_LEFT_ANKLE ? f->floor_left : f->floor_right;
    // A foot up to 16 above its floor, or below it, is snapped onto it: with a floor of 800, an
    // ankle at 784 is planted and one at 783 is not. The dragged ankle stays free so that it can
    // follow the cursor.
    if (p.y >= floor - 16.0f && f->standing == 1 && s != ankle && p.hit_state == 0 && f->health > 0.0f) {
      p.pinned = 1;
      p.y = floor;
    }
  }

  const bool steps_with = s == POINT_HEAD || s == POINT_PELVIS || fighter_is_wrist(s);
  // Starts a step when the cursor gets too far ahead of two planted feet: over 300 sideways, or
  // over 750 with an armed wrist.
  if (f->planted_feet == 2 && steps_with && std::fabs(c.x - static_cast<float>(f->body_x)) > m + 300.0f) {
    // With ankles at 500 (left) and 600 (right) and the cursor at 950 the right foot leads, so the
    // left is kicked upward. The unpinning must follow the loop above, which has just pinned both
    // feet.
    const bool right_leads = (ra.x > la.x && c.x > ra.x) || (ra.x < la.x && c.x < ra.x);
    BodyParticle& trailing = right_leads ? la : ra;
    trailing.force_y = trailing.force_y - 20.0f;
    trailing.pinned = 0;
  }
}

bool fighter_check_pose(const Fighter* f, int32_t pose, int32_t tolerance, int32_t hints) {
  (void)hints;  // every caller passes 0
  const BodyParticle& lw = f->particles[POINT_LEFT_WRIST];
  const BodyParticle& rw = f->particles[POINT_RIGHT_WRIST];
  const BodyParticle& pelvis = f->particles[POINT_PELVIS];
  // Poses 5 and 4 skip the table and the tolerance: both wrists only have to be more than 10 to
  // one side of the pelvis.
  if (pose == 5) return lw.x > pelvis.x + 10.0f && rw.x > pelvis.x + 10.0f;
  if (pose == 4) return lw.x < pelvis.x - 10.0f && rw.x < pelvis.x - 10.0f;
  if (pose < 0 || pose >= POSE_COUNT) return false;
  const Pose& row = g_poses[pose];
  const float t = static_cast<float>(tolerance);
  const BodyParticle& chest = f->particles[POINT_CHEST];
  // Tests a square around the pose's offset from the chest. The edges do not count: with a
  // tolerance of 48, being exactly 48 off fails.
  auto fits = [&](const BodyParticle& w, int32_t ox, int32_t oy) {
    const float dx = w.x - chest.x;
    const float dy = w.y - chest.y;
    const float x = static_cast<float>(ox);
    const float y = static_cast<float>(oy);
    return dx > x - t && dx < x + t && dy > y - t && dy < y + t;
  };
  // Either hand may take either position, so a mirrored or crossed pose counts too.
  const bool hands = (fits(lw, row.left_wrist_x, row.left_wrist_y) && fits(rw, row.right_wrist_x, row.right_wrist_y)) ||
                     (fits(rw, row.left_wrist_x, row.left_wrist_y) && fits(lw, row.right_wrist_x, row.right_wrist_y));
  const BodyParticle& la = f->particles[POINT_LEFT_ANKLE];
  const BodyParticle& ra = f->particles[POINT_RIGHT_ANKLE];
  const float gx = std::fabs(la.x - ra.x);
  const float gy = std::fabs(la.y - ra.y);
  // Only the left ankle's row is used, as the wanted gap between the feet. Absolute values make it
  // irrelevant which foot is in front: 60 with a tolerance of 32 accepts gaps between 28 and 92.
  const float fx = static_cast<float>(std::abs(row.left_ankle_x));
  const float fy = static_cast<float>(std::abs(row.left_ankle_y));
  const bool feet = gx > fx - t && gx < fx + t && gy > fy - t && gy < fy + t;
  return hands && feet;
}

void fighter_update_hand_holds(Fighter* f) {
  const FighterControl c = fighter_read_control(f);
  const BodyParticle& chest = f->particles[POINT_CHEST];
  const int32_t s = f->selected_limb;
  // On release the wrist's offset from the chest is stored, so the arm keeps its shape as the body
  // moves. A wrist at 140.6 with the chest at 100 stores 40. fighter_steer_body pulls the hand
  // back to this offset.
  if (!c.left && s == POINT_LEFT_WRIST) {
    f->hold_left_x = util_float_to_int(f->particles[s].x - chest.x);
    f->hold_left_y = util_float_to_int(f->particles[s].y - chest.y);
    f->hold_ticks_left = HOLD_TICKS;
  } else if (!c.left && s == POINT_RIGHT_WRIST) {
    f->hold_right_x = util_float_to_int(f->particles[s].x - chest.x);
    f->hold_right_y = util_float_to_int(f->particles[s].y - chest.y);
    f->hold_ticks_right = HOLD_TICKS;
  } else if (c.left && s == POINT_LEFT_WRIST) {
    f->hold_ticks_left = 0;
  } else if (c.left && s == POINT_RIGHT_WRIST) {
    f->hold_ticks_right = 0;
  }
  // Off the ground both hands fall back to 100 out and 30 below the chest, which also discards an
  // offset stored just above.
  if (f->planted_feet == 0) {
    f->hold_ticks_left = f->hold_ticks_right = 0;
    f->hold_left_x = -100;
    f->hold_left_y = 30;
    f->hold_right_x = 100;
    f->hold_right_y = 30;
  }
}

void fighter_meditate(Fighter* f) {
  const FighterControl c = fighter_read_control(f);
  const BodyParticle& la = f->particles[POINT_LEFT_ANKLE];
  const BodyParticle& ra = f->particles[POINT_RIGHT_ANKLE];
  const BodyParticle& pelvis = f->particles[POINT_PELVIS];
  // 2500 is 50 squared: the left ankle must be within 50 of both the right ankle and the pelvis,
  // as when sitting with the legs folded.
  if (!(dist2(la.x, la.y, ra.x, ra.y) < 2500.0f && dist2(la.x, la.y, pelvis.x, pelvis.y) < 2500.0f &&
        c.chi > 0.5f)) {
    return;
  }
  // May pass 1.0 for a moment; update_living_humanoid caps it in the next step. Half the health
  // takes about 250 steps to regain.
  f->health = f->health + 0.002f;
  spawn_effect(ENT_TWINKLE, pelvis.x, pelvis.y, 1.0f);
  spawn_effect(ENT_TWINKLE, f->particles[POINT_HEAD].x, f->particles[POINT_HEAD].y, 1.0f);
  f->meditating = 1;
}

void fighter_control_reset_state() {
  g_limb_click_block = 0;
}
