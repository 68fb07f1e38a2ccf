// Computer opponents: the decision table, the requests of the modes, the dispatch of the
// action routines and the aim curves; the searches; the routines themselves.
//
// Runs inside the fixed step on every machine of a network game and again in every movie
// replay, so the order and the number of util_random draws are part of the behaviour: a test
// that is written after a draw in a rule is only evaluated when the draw passed, and the other
// way round. Indices read from the fighters and the controller (head sprites, the attack line,
// held items, the enemy) may be -1 after a failed spawn or anything after a bad restore: they
// are all read through the checked accessors below.
#include "sim/ai.h"

#include <cmath>

#include "sim/body.h"
#include "sim/character.h"
#include "sim/fighter.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/grid_search.h"
#include "world/motion.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/soccer.h"

AiController g_ai_controllers[AI_CONTROLLERS] = {};

namespace {

constexpr float ITEM_RANGE = 400.0f;

int32_t draw() { return util_random() % 1000; }

// The steered fighter; a seat outside 0-15 reads the spare record, which holds no body.
Fighter& fighter_of(const AiController& ai) {
  return (ai.controller >= 0 && ai.controller < FIGHTER_SLOTS) ? g_fighters[ai.controller] : g_fighters[FIGHTER_NO_SLOT];
}

bool is_ball(const Fighter& f) { return f.body_type == BODY_SOCCER_BALL || f.body_type == BODY_RUGBY_BALL; }

// The enemy as last found; null when the slot is not a fighter slot (a bad restore).
Fighter* enemy_of(const AiController& ai) { return fighter_live_at(ai.enemy); }

bool enemy_is_ball(const AiController& ai) {
  const Fighter* e = enemy_of(ai);
  return e && is_ball(*e);
}

// The position of the fighter's head sprite; false without one.
bool head_sprite(const Fighter& f, float* x, float* y) {
  const Entity* head = ent_at(f.head_ent);
  if (!head) return false;
  *x = util_lerp(&head->x);
  *y = util_lerp(&head->y);
  return true;
}

// The head sprite's x, the head particle's when the sprite is missing.
float head_x(const Fighter& f) {
  float x = f.particles[POINT_HEAD].x;
  float y = 0.0f;
  head_sprite(f, &x, &y);
  return x;
}

// A particle of a body with fewer particles is taken modulo the count: a chain or a nest has
// none above 9, and an unused particle sits at the origin.
const BodyParticle& particle_of(const Fighter& f, int32_t i) {
  const int32_t n = f.particle_count > 0 && f.particle_count <= BODY_PARTICLES ? f.particle_count : BODY_PARTICLES;
  if (i < 0) i = 0;
  return f.particles[i < n ? i : i % n];
}

void aim_at(AiController& ai, float x, float y) {
  ai.aim_x = x;
  ai.aim_y = y;
}

void aim_at_particle(AiController& ai, const Fighter& f, int32_t i) {
  const BodyParticle& p = particle_of(f, i);
  aim_at(ai, p.x, p.y);
}

// Entity position through the interpolation (the current values inside a step).
void entity_pos(const Entity& e, float* x, float* y) {
  *x = util_lerp(&e.x);
  *y = util_lerp(&e.y);
}

bool free_kick() {
  return soccer_running() && (g_soccer_phase == SOCCER_TEAM1_FREE_KICK || g_soccer_phase == SOCCER_TEAM2_FREE_KICK);
}

// On its own side of the ball: team 0 plays toward larger x, every other team toward smaller.
bool own_side_of(const AiController& ai, const Fighter& f, const Fighter& ball) {
  const float fx = head_x(f);
  const float bx = head_x(ball);
  return ai.team_zero ? fx < bx : fx > bx;
}

bool wrong_side_of(const AiController& ai, const Fighter& f, const Fighter& ball) {
  const float fx = head_x(f);
  const float bx = head_x(ball);
  return ai.team_zero ? fx > bx : fx < bx;
}

bool is_loose_item(int32_t type) {
  return type == ENT_WEAPON_PICKUP || type == ENT_SHURIKEN || type == ENT_ROCK || type == ENT_BOMB ||
         type == ENT_MUSHROOM;
}

int32_t held_type(const Fighter& f) {
  const Entity* e = ent_at(f.held_ent);
  return e ? e->type : ENT_NONE;
}

int32_t attack_line_alpha(const Fighter& f) {
  const Entity* line = ent_at(f.attack_line_ent);
  return line ? util_lerp_int(&line->alpha) : 0;
}

// A lift divisor that is not a positive finite number (a fighter whose words were never set)
// would send the foot, and the cursor with it, to infinity.
float lift_divisor(const Fighter& f) {
  const float d = f.stats[STAT_LIFT_DIVISOR].f;
  return (std::isfinite(d) && d > 0.0f) ? d : 1.0f;
}

// Drawn until it is not 5.
int32_t draw_target_particle() {
  int32_t t = util_random() % 18;
  while (t == 5) t = util_random() % 18;
  return t;
}

bool curve_finite(const MotionCurve& c) {
  const float v[] = {c.value,   c.target,      c.target_rate, c.rate,       c.spare, c.elapsed,
                     c.duration, c.start_value, c.start_rate,  c.c1,        c.c2,    c.c3};
  for (float x : v) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- the decision

// Each rule below leaves the action alone unless it is still AI_IDLE and the rule's tests pass;
// the tests run left to right and stop at the first that fails, so a draw written after a test
// is only taken when that test passed.

// Every decision starts afresh: no action ticks, the fighter's aim time, the aim on its own head.
void start_decision(AiController& ai, const Fighter& f) {
  ai.action_ticks = 0;
  ai.aim_time = f.stats[STAT_AIM_TIME].f;
  aim_at_particle(ai, f, POINT_HEAD);
}

// A held mushroom is eaten and a held rock, shuriken or bomb thrown; with empty hands the left
// button is let go. The right button is always let go.
void use_held_item(AiController& ai, const Fighter& f) {
  if (f.held_ent != 0) {
    const int32_t t = held_type(f);
    if (t == ENT_MUSHROOM) {
      ai.action = AI_EAT_HELD_ITEM;
    } else if (t == ENT_ROCK || t == ENT_SHURIKEN || t == ENT_BOMB) {
      ai.action = AI_THROW_OBJECT;
      ai.throw_started = 0;
    }
  } else {
    ai.left_button = 0;
  }
  ai.right_button = 0;
}

// Hurt, with an enemy within 600, it leaps away to a random point.
void leap_away_when_hurt(AiController& ai, const Fighter& f) {
  if (ai.action == AI_IDLE && f.hurt > 0.3f && ai_find_nearest_enemy(ai) && ai.enemy_dist < 600.0f) {
    const int32_t w = g_level_width > 0 ? g_level_width : 1;
    ai.aim_x = static_cast<float>(util_random() % w);
    ai.aim_y = f.particles[POINT_HEAD].y - 500.0f + static_cast<float>(util_random() % 500);
    ai.leap_ready = 0;
    ai.action = AI_LEAP;
  }
}

// Outside soccer, an enemy within 300 is run past.
void run_past_close_enemy(AiController& ai) {
  if (ai.action == AI_IDLE && !soccer_running() && ai_find_nearest_enemy(ai) && ai.enemy_dist < 300.0f) {
    ai.action = AI_RUN_PAST;
  }
}

// A pole or a sword is swung at an enemy within 1000, as often as the fighter's stat 3 allows.
void swing_weapon(AiController& ai, const Fighter& f) {
  if (ai.action == AI_IDLE && f.weapon >= WEAPON_BENDY_POLE && f.weapon <= WEAPON_SHORT_SWORD &&
      draw() > f.stats[STAT_ACTION_THRESHOLD].i && ai_find_nearest_enemy(ai) && ai.enemy_dist < 1000.0f) {
    ai.action = AI_SWING_WEAPON;
  }
}

// The nearest enemy is a ball within 1000: no time for items and butterflies.
bool ball_at_hand(AiController& ai) {
  return ai_find_nearest_enemy(ai) && ai.enemy_dist < 1000.0f && enemy_is_ball(ai);
}

// A loose item in reach is fetched: weapons and bombs always, rocks and shurikens as often as
// stat 3 allows, mushrooms by stat 6 while the fighter has had few, or rarely at any time.
void fetch_item(AiController& ai, const Fighter& f) {
  if (ai.action != AI_IDLE || !ai_find_item(ai)) return;
  switch (ai.item_type) {
    case ENT_MUSHROOM:
      if ((draw() > f.stats[STAT_MUSHROOM_THRESHOLD].i && f.mushroom < 200) || util_random() % 100 > 97) ai.action = AI_FETCH_ITEM;
      break;
    case ENT_WEAPON_PICKUP:
    case ENT_BOMB:
      ai.action = AI_FETCH_ITEM;
      break;
    case ENT_ROCK:
    case ENT_SHURIKEN:
      if (draw() > f.stats[STAT_ACTION_THRESHOLD].i) ai.action = AI_FETCH_ITEM;
      break;
    default:
      break;
  }
}

// Now and then a butterfly nearby is chased.
void catch_butterfly(AiController& ai) {
  if (ai.action == AI_IDLE && draw() > 900 && ai_is_butterfly_near(ai)) ai.action = AI_CATCH_BUTTERFLY;
}

// Rarely, a head item (the cannon) is used.
void use_head_item(AiController& ai, const Fighter& f) {
  if (ai.action == AI_IDLE && draw() > 980 && f.cannon_ent > 0) ai.action = AI_USE_HEAD_ITEM;
}

// Now and then a pot nearby is kicked.
void kick_pot(AiController& ai) {
  if (ai.action == AI_IDLE && draw() > 800 && ai_find_pot(ai)) ai.action = AI_KICK_POT;
}

// Three butterflies and no power yet, away from the level's ends: the pose that takes a power.
void take_butterfly_pose(AiController& ai, const Fighter& f) {
  if (ai.action == AI_IDLE && f.body_x > 100 && f.body_x < g_level_width - 100 && draw() > f.stats[STAT_ACTION_THRESHOLD].i &&
      f.butterflies >= 3 && f.power == POWER_NONE) {
    ai.action = AI_BUTTERFLY_POSE;
    ai.stage = 0;
  }
}

// An enemy further than 1000, with lift left: a leap toward a point 500 above its neck.
void leap_at_far_enemy(AiController& ai, const Fighter& f) {
  if (ai.action == AI_IDLE && draw() > f.stats[STAT_LEAP_THRESHOLD].i && ai_find_nearest_enemy(ai) && ai.enemy_dist > 1000.0f &&
      f.lift_energy > 0) {
    if (const Fighter* e = enemy_of(ai)) {
      const BodyParticle& neck = particle_of(*e, POINT_NECK);
      aim_at(ai, neck.x, neck.y - 500.0f);
    }
    ai.leap_ready = 0;
    ai.action = AI_LEAP;
  }
}

// A strike: at a ball within 900 from the fighter's own side of it (a foot or the head, stat 5),
// else at an enemy within 500 (any of five limbs, stat 3) or, with a power, from any distance
// with the left wrist.
void strike(AiController& ai, const Fighter& f) {
  const bool found = ai_find_nearest_enemy(ai);
  if (found && enemy_is_ball(ai)) {
    if (own_side_of(ai, f, *enemy_of(ai)) && ai.action == AI_IDLE && draw() > f.stats[STAT_BALL_THRESHOLD].i &&
        ai_find_nearest_enemy(ai) && ai.enemy_dist < 900.0f) {
      ai.lob_placed = 0;
      ai.attack_limb = ai_pick_strike_limb(ai, 3);
      ai.action = AI_ATTACK;
      ai.target_particle = util_random() % 8;
      if (ai.target_particle == 5) ai.target_particle = 4;
    }
  } else if (ai.action == AI_IDLE && draw() > f.stats[STAT_ACTION_THRESHOLD].i && ai_find_nearest_enemy(ai)) {
    if (ai.enemy_dist < 500.0f) {
      ai.lob_placed = 0;
      ai.attack_limb = ai_pick_strike_limb(ai, 5);
      ai.target_particle = draw_target_particle();
      ai.right_button = 0;
      ai.action = AI_ATTACK;
    } else if (f.power != POWER_NONE) {
      ai.lob_placed = 0;
      ai.target_particle = draw_target_particle();
      ai.attack_limb = POINT_LEFT_WRIST;
      ai.right_button = 0;
      ai.action = AI_ATTACK;
    }
  }
}

// After a mushroom, an enemy further than 400 whose neck is more than 300 above the fighter's is
// flown at.
void fly_at_enemy_above(AiController& ai, const Fighter& f) {
  if (ai.action == AI_IDLE && ai_find_nearest_enemy(ai) && ai.enemy_dist > 400.0f && f.mushroom > 0) {
    const Fighter* e = enemy_of(ai);
    if (e && f.particles[POINT_NECK].y - 300.0f > particle_of(*e, POINT_NECK).y) ai.action = AI_FLY_AT_ENEMY;
  }
}

// Now and then the fighter closes in on an enemy further than 600 (50 for a ball).
void close_in(AiController& ai) {
  if (ai.action == AI_IDLE) {
    const float t = enemy_is_ball(ai) ? 50.0f : 600.0f;
    if (draw() > 900 && ai_find_nearest_enemy(ai) && ai.enemy_dist > t) ai.action = AI_CLOSE_IN;
  }
}

// The decision table, in its fixed order: the first rule that sets an action wins; every later
// rule checks the action before it draws.
void decide(AiController& ai, Fighter& f) {
  start_decision(ai, f);
  use_held_item(ai, f);
  leap_away_when_hurt(ai, f);
  run_past_close_enemy(ai);
  swing_weapon(ai, f);
  if (!ball_at_hand(ai)) {
    fetch_item(ai, f);
    catch_butterfly(ai);
  }
  use_head_item(ai, f);
  kick_pot(ai);
  take_butterfly_pose(ai, f);
  leap_at_far_enemy(ai, f);
  strike(ai, f);
  fly_at_enemy_above(ai, f);
  close_in(ai);
}

void take_request(AiController& ai) {
  const AiAction r = ai.requested_action;
  if (r == AI_IDLE || r == ai.action) return;
  switch (r) {
    case AI_TAKE_POSE_4:
    case AI_TAKE_POSE_5:
    case AI_BUTTERFLY_POSE:
      ai.action = r;
      ai.stage = 0;
      break;
    case AI_WALK_TO:
    case AI_FLY_TO:
      ai.action = r;
      break;
    default:
      return;  // stays pending
  }
  ai.requested_action = AI_IDLE;
}

void end_if(AiController& ai, bool done) {
  if (done) ai.action = AI_IDLE;
}

// The current action's row, in the table's order: an action ended by one row is not matched
// by a later one.
void dispatch(AiController& ai, Fighter& f) {
  const float s = f.stats[STAT_AIM_TIME].f;
  if (ai.action == AI_THROW_OBJECT) {
    ai.aim_time = s * 0.5f < 0.3f ? 0.3f : s * 0.5f;
    end_if(ai, ai_throw_held_object(ai));
  }
  if (ai.action == AI_RUN_PAST) {
    const Fighter* e = nullptr;
    if (ai_find_nearest_enemy(ai) && ai.enemy_dist < 500.0f && (e = enemy_of(ai)) != nullptr) {
      ai.aim_time = s;
      const float ex = head_x(*e);
      ai.target_x = util_float_to_int(head_x(f) > ex ? ex + 500.0f : ex - 500.0f);
      end_if(ai, ai_walk_to(ai));
    } else {
      ai.action = AI_IDLE;
    }
  }
  if (ai.action == AI_CATCH_BUTTERFLY) {
    ai.aim_time = s;
    end_if(ai, ai_catch_butterfly(ai));
  }
  if (ai.action == AI_SWING_WEAPON) {
    ai.aim_time = util_clampf(s * 0.5f, 0.1f, 0.3f);
    end_if(ai, ai_swing_weapon(ai));
  }
  if (ai.action == AI_USE_HEAD_ITEM) {
    ai.aim_time = s;
    end_if(ai, !ai_use_head_item(ai));
  }
  if (ai.action == AI_KICK_POT) {
    ai.aim_time = s * 0.5f;
    end_if(ai, ai_kick_pot(ai));
  }
  if (ai.action == AI_EAT_HELD_ITEM) {
    ai.aim_time = util_clampf(s * 0.5f, 0.1f, 0.3f);
    end_if(ai, ai_eat_held_item(ai));
  }
  if (ai.action == AI_FETCH_ITEM) {
    ai.aim_time = util_clampf(s * 0.5f, 0.1f, 0.3f);
    end_if(ai, ai_fetch_item(ai));
  }
  if (ai.action == AI_FLY_AT_ENEMY) {
    ai.aim_time = s;
    if (const Fighter* e = enemy_of(ai)) {
      const BodyParticle& neck = particle_of(*e, POINT_NECK);
      aim_at(ai, neck.x, neck.y - 1000.0f);
    }
    end_if(ai, ai_fly_at_enemy(ai));
  }
  if (ai.action == AI_LEAP) {
    ai.aim_time = util_clampf(s * 0.5f, 0.2f, 0.4f);
    end_if(ai, ai_leap(ai));
  }
  if (ai.action == AI_CLOSE_IN) {
    ai.aim_time = s;
    if (const Fighter* e = enemy_of(ai)) {
      const float ex = head_x(*e);
      ai.target_x = util_float_to_int(is_ball(*e) ? (ai.team_zero ? ex - 500.0f : ex + 500.0f) : ex);
      end_if(ai, ai_walk_to(ai));
    } else {
      ai.action = AI_IDLE;
    }
  }
  if (ai.action == AI_FLY_TO) {
    ai.aim_time = s;
    end_if(ai, ai_fly_to_point(ai));
  }
  if (ai.action == AI_WALK_TO) {
    ai.aim_time = s;
    end_if(ai, ai_walk_to(ai));
  }
  if (ai.action == AI_ATTACK) {
    ai.aim_time = s;
    end_if(ai, ai_attack(ai));
  }
  if (ai.action == AI_BUTTERFLY_POSE) {
    ai.aim_time = s;
    end_if(ai, ai_take_pose(ai, 0));
  }
  if (ai.action == AI_TAKE_POSE_4) {
    ai.aim_time = s;
    end_if(ai, ai_take_pose(ai, 4));
  }
  if (ai.action == AI_TAKE_POSE_5) {
    ai.aim_time = s;
    end_if(ai, ai_take_pose(ai, 5));
  }
}

void move_aim_curves(AiController& ai) {
  if (ai.aim_curve_x.target != ai.aim_x) util_curve_move_to(&ai.aim_curve_x, ai.aim_x, ai.aim_time);
  if (ai.aim_curve_y.target != ai.aim_y) util_curve_move_to(&ai.aim_curve_y, ai.aim_y, ai.aim_time);
  util_curve_advance(&ai.aim_curve_x, 0.02f);
  util_curve_advance(&ai.aim_curve_y, 0.02f);
}

bool near_value(float value, float aim) { return value + 4.0f > aim && value - 4.0f < aim; }

void bookkeeping(AiController& ai, const Fighter& f) {
  ai.left_ticks += 1;
  if (ai.left_button == 0) ai.left_ticks = 0;
  ai.team_zero = f.team == 0 ? 1 : 0;
  const MotionCurve& cx = ai.aim_curve_x;
  const MotionCurve& cy = ai.aim_curve_y;
  const bool finished = cx.elapsed == cx.duration && cy.elapsed == cy.duration;
  const bool there = cx.value == ai.aim_x && cy.value == ai.aim_y;
  ai.aim_arrived = (finished || there) ? 1 : 0;
  ai.aim_near = (near_value(cx.value, ai.aim_x) && near_value(cy.value, ai.aim_y)) ? 1 : 0;
  ai.wait_ticks -= 1;
  if (ai.wait_ticks < 0) ai.wait_ticks = 0;
}

// One stage of a pose that brings a wrist to the chest + (dx, dy); true once it moves on.
bool pose_wrist_stage(AiController& ai, Fighter& f, int32_t wrist, int32_t hold_ticks, int32_t dx, int32_t dy) {
  const BodyParticle& chest = f.particles[POINT_CHEST];
  const float ax = chest.x + static_cast<float>(dx);
  const float ay = chest.y + static_cast<float>(dy);
  const bool near = ai_is_particle_near(ai, wrist, util_float_to_int(ax), util_float_to_int(ay), 16);
  if (near && hold_ticks != 0) {
    // Already resting at its spot (left by an earlier pose): nothing to move.
    ai.left_button = 0;
    return true;
  }
  if (!near) {
    if (ai_select_limb(ai, wrist)) aim_at(ai, ax, ay);
    return false;
  }
  if (ai.wait_ticks == 0) {
    ai.wait_ticks = 16;
    return false;
  }
  if (ai.wait_ticks > 1) return false;
  // Let go in place: the wrist keeps this spot as its rest offset.
  ai.left_button = 0;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- ai_think

void ai_think(AiController& ai) {
  if (ai.controller < 0 || ai.controller >= FIGHTER_SLOTS) return;
  Fighter& f = fighter_of(ai);
  bookkeeping(ai, f);
  if (f.bleed_ticks > 0) {
    ai.action = AI_IDLE;
    ai.left_button = 0;
    ai.right_button = 0;
    ai.requested_action = AI_IDLE;
  } else {
    ai.action_ticks += 1;
    const bool kick = free_kick();
    if (kick) {
      ai.action = AI_IDLE;
      ai.left_button = 0;
      ai.right_button = 0;
    }
    if (ai.action == AI_IDLE && f.stun_ticks == 0 && f.standing != 0 && !kick) decide(ai, f);
    take_request(ai);
    dispatch(ai, f);
  }
  move_aim_curves(ai);
}

bool ai_controller_valid(const AiController& ai) {
  return util_in_range(ai.controller, 0, AI_CONTROLLERS - 1) && util_in_range(ai.enemy, 0, FIGHTER_SLOTS - 1) &&
         util_in_range(ai.ball, -1, FIGHTER_SLOTS - 1) && util_in_range(ai.item_ent, 0, MAX_ENTITIES - 1) &&
         util_in_range(ai.pot_ent, 0, MAX_ENTITIES - 1) &&
         util_in_range(ai.target_particle, 0, BODY_PARTICLES - 1) &&
         util_in_range(ai.attack_limb, 0, BODY_PARTICLES - 1) && std::isfinite(ai.aim_x) &&
         std::isfinite(ai.aim_y) && std::isfinite(ai.aim_time) && curve_finite(ai.aim_curve_x) &&
         curve_finite(ai.aim_curve_y);
}

// ---------------------------------------------------------------- searches

bool ai_find_nearest_enemy(AiController& ai) {
  const Fighter& f = fighter_of(ai);
  ai.ball = -1;
  float fx = 0.0f, fy = 0.0f;
  if (!head_sprite(f, &fx, &fy)) return false;
  float dist[FIGHTER_SLOTS];
  bool candidate[FIGHTER_SLOTS];
  bool any = false;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const Fighter& c = g_fighters[s];
    float cx = 0.0f, cy = 0.0f;
    candidate[s] = c.body_type != BODY_NONE && c.team != f.team && c.health > 0.0f && head_sprite(c, &cx, &cy);
    if (!candidate[s]) continue;
    dist[s] = world_distance(fx, fy, cx, cy);
    ai.enemy = s;
    ai.enemy_dist = dist[s];
    if (is_ball(c)) {
      ai.ball = s;
      ai.ball_dist = dist[s];
    }
    any = true;
  }
  if (!any) return false;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    if (!candidate[s]) continue;
    // The present enemy is always a candidate of the first pass.
    if (dist[s] < std::fabs(dist[ai.enemy])) {
      ai.enemy = s;
      ai.enemy_dist = dist[s];
      if (is_ball(g_fighters[s])) {
        ai.ball = s;
        ai.ball_dist = dist[s];
      }
    }
  }
  if (ai.ball != -1) {
    const Fighter& ball = g_fighters[ai.ball];
    if (ai.ball_dist > 800.0f || wrong_side_of(ai, f, ball)) {
      ai.enemy = ai.ball;
      ai.enemy_dist = ai.ball_dist;
    }
  }
  return true;
}

bool ai_find_item(AiController& ai) {
  const Fighter& f = fighter_of(ai);
  const float px = static_cast<float>(f.body_x);
  const float py = f.particles[POINT_PELVIS].y;
  const int32_t slot = ent_grid_search(f.body_x, util_float_to_int(py), [&](const Entity& e) {
    if (!is_loose_item(e.type)) return false;
    float x, y;
    entity_pos(e, &x, &y);
    return world_distance(x, y, px, py) < ITEM_RANGE;
  });
  if (slot < 0) return false;
  ai.item_ent = slot;
  ai.item_type = g_entities[slot].type;
  return true;
}

bool ai_find_pot(AiController& ai) {
  const Fighter& f = fighter_of(ai);
  const BodyParticle& pelvis = f.particles[POINT_PELVIS];
  const float bx = static_cast<float>(f.body_x);
  const float neck_y = f.particles[POINT_NECK].y;
  const int32_t slot = ent_grid_search(util_float_to_int(pelvis.x), util_float_to_int(pelvis.y), [&](const Entity& e) {
    if (e.type != ENT_POT) return false;
    float x, y;
    entity_pos(e, &x, &y);
    return bx - 128.0f < x && x < bx + 128.0f && neck_y - 150.0f < y && y < neck_y + 250.0f;
  });
  if (slot < 0) return false;
  ai.pot_ent = slot;
  return true;
}

bool ai_is_butterfly_near(AiController& ai) {
  const Fighter& f = fighter_of(ai);
  if (g_butterfly_count <= 0 || g_followed_entity <= 0 || g_followed_entity >= MAX_ENTITIES) return false;
  float x, y;
  entity_pos(g_entities[g_followed_entity], &x, &y);
  const BodyParticle& pelvis = f.particles[POINT_PELVIS];
  return world_distance(x, y, pelvis.x, pelvis.y) < ITEM_RANGE;
}

int32_t ai_pick_strike_limb(AiController&, int32_t n) {
  static constexpr int32_t kLimbs[5] = {POINT_LEFT_ANKLE, POINT_RIGHT_ANKLE, POINT_HEAD, POINT_LEFT_WRIST,
                                        POINT_RIGHT_WRIST};
  if (n < 1) n = 1;
  if (n > 5) n = 5;
  return kLimbs[util_random() % n];
}

// ---------------------------------------------------------------- common steps

bool ai_select_limb(AiController& ai, int32_t limb) {
  Fighter& f = fighter_of(ai);
  if (f.selected_limb == limb) return true;
  ai.left_button = 0;
  aim_at_particle(ai, f, limb);
  if (!ai.aim_near) return false;
  ai.left_button = 1;
  return true;
}

bool ai_select_strike_limb(AiController& ai, int32_t limb) {
  if (ai.right_button == 1) return true;
  aim_at_particle(ai, fighter_of(ai), limb);
  if (!ai.aim_near) return false;
  ai.right_button = 1;
  return true;
}

bool ai_build_chi(AiController& ai) {
  const Fighter& f = fighter_of(ai);
  if (!ent_slot_valid(f.controller)) return false;
  Entity& pointer = g_entities[f.controller];
  if (pointer.type != ENT_POINTER || ent_int(pointer.p1) != f.controller) return false;
  const float chi = ent_float(pointer.p4);
  pointer.p5 = ent_word_f(ent_float(pointer.p5) + 0.04f);
  pointer.aux_f = pointer.aux_f + chi * 0.05f;
  return chi > 0.8f;
}

bool ai_is_particle_near(AiController& ai, int32_t particle, int32_t x, int32_t y, int32_t d) {
  const BodyParticle& p = particle_of(fighter_of(ai), particle);
  return static_cast<float>(x - d) < p.x && p.x < static_cast<float>(x + d) && static_cast<float>(y - d) < p.y &&
         p.y < static_cast<float>(y + d);
}

// ---------------------------------------------------------------- routines

bool ai_walk_to(AiController& ai) {
  Fighter& f = fighter_of(ai);
  const float t = static_cast<float>(ai.target_x);
  const float hx = head_x(f);
  if (hx + 200.0f > t && hx - 200.0f < t) return true;
  if (f.selected_limb == POINT_LEFT_ANKLE || f.selected_limb == POINT_RIGHT_ANKLE) {
    // Carry the held foot: lifted by its remaining distance, pressed into the ground near the aim.
    const float d = std::fabs(f.particles[f.selected_limb].x - ai.aim_x);
    const int32_t h = f.stats[STAT_STRIDE].i / 2;
    const float g = world_ground_height(ai.aim_x, f.particles[POINT_PELVIS].y, 32.0f, WORLD_TOP_Y, -1, nullptr);
    ai.aim_y = d > static_cast<float>(h) ? g - d / lift_divisor(f) : g + 8.0f;
    if (ai.aim_arrived) ai.action = AI_IDLE;
    return false;
  }
  // A new step with the foot farther from the target; a tie takes the right.
  const BodyParticle& left = f.particles[POINT_LEFT_ANKLE];
  const BodyParticle& right = f.particles[POINT_RIGHT_ANKLE];
  const bool take_left = std::fabs(right.x - t) < std::fabs(left.x - t);
  const int32_t ankle = take_left ? POINT_LEFT_ANKLE : POINT_RIGHT_ANKLE;
  const BodyParticle& moving = take_left ? left : right;
  const BodyParticle& standing = take_left ? right : left;
  if (ai_select_limb(ai, ankle)) {
    const float stride = static_cast<float>(f.stats[STAT_STRIDE].i);
    ai.aim_x = t > moving.x ? standing.x + stride : standing.x - stride;
  }
  return false;
}

bool ai_attack(AiController& ai) {
  Fighter& f = fighter_of(ai);
  ai_find_nearest_enemy(ai);
  if ((ai.enemy_dist > 1000.0f && f.power == POWER_NONE) || ai.enemy_dist > 4000.0f) return true;
  const Fighter* e = enemy_of(ai);
  if (!e) return true;
  const bool ball = is_ball(*e);
  if (ball && wrong_side_of(ai, f, *e)) return true;
  if (f.strike_limb == LIMB_NONE) {
    if (ai_select_strike_limb(ai, ai.attack_limb)) {
      if (ball) {
        // The nearer the ball, the higher the aim: it is struck from below.
        int32_t v = util_float_to_int(600.0f - ai.enemy_dist);
        if (v < 0) v = 0;
        const float x1 = particle_of(*e, POINT_NECK).x;
        ai.aim_x = ai.team_zero ? x1 + 400.0f : x1 - 400.0f;
        ai.aim_y = particle_of(*e, ai.target_particle).y - static_cast<float>(v);
      } else if (e->body_type == BODY_PUNCH_BAG) {
        aim_at_particle(ai, *e, POINT_LEFT_WRIST);
      } else {
        aim_at_particle(ai, *e, ai.target_particle);
      }
    }
    return false;
  }
  if (ai.lob_placed == 0 && f.power == POWER_FLAME &&
      (f.strike_limb == POINT_LEFT_WRIST || f.strike_limb == POINT_RIGHT_WRIST)) {
    // A fireball is lobbed: aimed well away from the body and above the target.
    const float floor = body_probe_floor(&f, POINT_PELVIS);
    const float bx = static_cast<float>(f.body_x);
    if (world_distance(ai.aim_x, ai.aim_y, bx, floor) < 600.0f) {
      if (bx > ai.aim_x) {
        ai.aim_x = bx - 600.0f;
      } else if (bx < ai.aim_x) {
        ai.aim_x = bx + 600.0f;
      }
    }
    const float gap = world_distance(static_cast<float>(e->body_x), body_probe_floor(e, POINT_PELVIS), bx, floor);
    ai.aim_y = particle_of(*e, ai.target_particle).y - 0.5f * gap;
    if (floor - 500.0f < ai.aim_y) ai.aim_y = floor - 500.0f;
    ai.lob_placed = 1;
  }
  if (ai.aim_arrived && f.strike_limb != LIMB_NONE && ai_build_chi(ai) && attack_line_alpha(f) > 200) {
    ai.right_button = 0;  // the release strikes
    return true;
  }
  return false;
}

bool ai_leap(AiController& ai) {
  if (ai.action_ticks > 300) return true;
  if (ai.leap_ready == 0) {
    if (ai_build_chi(ai)) ai.leap_ready = 1;
    return false;
  }
  if (!ai.aim_arrived) return false;
  // The button goes down with the cursor at the leap point; it stays down for four steps.
  ai.left_button = 1;
  return ai.left_ticks > 2;
}

bool ai_take_pose(AiController& ai, int32_t pose) {
  if (ai.stage == AI_STAGE_DONE || ai.action_ticks > 1000 || ai.left_ticks > 800) return true;
  if (pose < 0 || pose >= POSE_COUNT) return true;
  Fighter& f = fighter_of(ai);
  const Pose& row = g_poses[pose];
  if (ai.stage == 0) {
    if (pose_wrist_stage(ai, f, POINT_LEFT_WRIST, f.hold_ticks_left, row.left_wrist_x, row.left_wrist_y)) ai.stage = 1;
    return false;
  }
  if (ai.stage == 1) {
    if (pose_wrist_stage(ai, f, POINT_RIGHT_WRIST, f.hold_ticks_right, row.right_wrist_x, row.right_wrist_y)) ai.stage = 2;
    return false;
  }
  if (ai_select_limb(ai, POINT_LEFT_ANKLE)) {
    const BodyParticle& ra = f.particles[POINT_RIGHT_ANKLE];
    aim_at(ai, ra.x + static_cast<float>(row.left_ankle_x), ra.y + static_cast<float>(row.left_ankle_y));
  }
  if (ai.aim_arrived && f.selected_limb == POINT_LEFT_ANKLE) {
    ai.left_button = 0;
    ai.stage = AI_STAGE_DONE;
    return true;
  }
  return false;
}

bool ai_fly_to_point(AiController& ai) {
  Fighter& f = fighter_of(ai);
  const float tx = static_cast<float>(ai.target_x);
  const float ty = static_cast<float>(ai.target_y);
  aim_at(ai, tx, ty);
  ai.left_button = ai.aim_arrived;
  if (f.mushroom <= 0) {
    ai.left_button = 0;
    return true;
  }
  float hx = f.particles[POINT_HEAD].x, hy = f.particles[POINT_HEAD].y;
  head_sprite(f, &hx, &hy);
  return hx + 200.0f > tx && hx - 200.0f < tx && hy + 200.0f > ty && hy - 200.0f < ty;
}

bool ai_fly_at_enemy(AiController& ai) {
  Fighter& f = fighter_of(ai);
  if (ai.action_ticks > 100 && f.selected_limb != POINT_HEAD) return true;
  const Fighter* e = enemy_of(ai);
  if (e && ai_select_limb(ai, POINT_HEAD)) {
    const BodyParticle& head = particle_of(*e, POINT_HEAD);
    const float x = head.x;
    const float y = head.y - 200.0f;
    aim_at(ai, x, y);
    if (draw() > f.stats[STAT_ACTION_THRESHOLD].i) ai.right_button = 1;
    if (ai.right_button == 1 && ai_build_chi(ai)) {
      if (draw() > f.stats[STAT_ACTION_THRESHOLD].i &&
          world_distance(x, y, ai.aim_curve_x.value, ai.aim_curve_y.value) < 1000.0f) {
        ai.right_button = 0;  // a head-first strike
      }
    }
  }
  ai_find_nearest_enemy(ai);
  if (f.mushroom > 0 && ai.enemy_dist >= 400.0f) return false;
  ai.left_button = 0;
  ai.right_button = 0;
  return true;
}

bool ai_use_head_item(AiController& ai) {
  Fighter& f = fighter_of(ai);
  if (draw() > 996 || !ai_find_nearest_enemy(ai) || f.cannon_ent <= 0) {
    ai.right_button = 0;
    return false;
  }
  const Fighter* e = enemy_of(ai);
  if (!e) {
    ai.right_button = 0;
    return false;
  }
  if (f.strike_limb == POINT_HEAD) {
    aim_at_particle(ai, *e, POINT_PELVIS);
    ai.right_button = 1;
    return true;
  }
  if (ai_select_strike_limb(ai, POINT_HEAD)) aim_at_particle(ai, *e, POINT_PELVIS);
  return true;
}

bool ai_throw_held_object(AiController& ai) {
  Fighter& f = fighter_of(ai);
  if (f.held_ent == 0) return true;
  const float floor = f.particles[POINT_PELVIS].floor_y;
  const float bx = static_cast<float>(f.body_x);
  if (ai.throw_started == 0) {
    const Fighter* e = nullptr;
    if (ai_find_nearest_enemy(ai) && ai.enemy_dist > 500.0f && (e = enemy_of(ai)) != nullptr &&
        e->body_type == BODY_HUMANOID) {
      // Wind up away from the enemy, then swing over toward it.
      const float side = e->body_x < f.body_x ? 1.0f : -1.0f;
      aim_at(ai, bx + 300.0f * side, floor - 100.0f);
      if (ai.aim_arrived) {
        ai.throw_started = 1;
        aim_at(ai, bx - 400.0f * side, floor - 400.0f);
      }
    } else {
      aim_at(ai, bx, floor - 50.0f);
      if (ai.aim_arrived) {
        ai.throw_started = 1;
        aim_at(ai, bx, floor - 450.0f);
      }
    }
    return false;
  }
  // Let go halfway through the swing.
  if (ai.aim_time * 0.5f < ai.aim_curve_x.elapsed || ai.aim_arrived) {
    ai.left_button = 0;
    return true;
  }
  return false;
}

bool ai_swing_weapon(AiController& ai) {
  Fighter& f = fighter_of(ai);
  if (draw() > 980 || f.weapon == WEAPON_NONE) return true;
  if (!ai_select_limb(ai, POINT_LEFT_WRIST)) return false;
  ai.right_button = 0;
  if (ai.aim_arrived) {
    // A new swing point, always on the other side of the body.
    const int32_t x = static_cast<float>(f.body_x) > ai.aim_x ? f.body_x + 50 + util_random() % 500
                                                              : f.body_x - 550 + util_random() % 500;
    ai.aim_x = static_cast<float>(x);
    ai.aim_y = f.particles[POINT_PELVIS].y - static_cast<float>(util_random() % 400) + 50.0f;
  }
  return false;
}

bool ai_kick_pot(AiController& ai) {
  Fighter& f = fighter_of(ai);
  const Entity* pot = ent_at(ai.pot_ent);
  if (!pot) return true;
  float x, y;
  entity_pos(*pot, &x, &y);
  if (world_distance(x, y, f.particles[POINT_HEAD].x, f.particles[POINT_HEAD].y) > 900.0f) return true;
  if (f.strike_limb == LIMB_NONE) {
    if (ai_select_strike_limb(ai, POINT_LEFT_ANKLE)) aim_at(ai, x, y);
    return false;
  }
  if (ai.aim_arrived && ai_build_chi(ai)) {
    ai.right_button = 0;
    return true;
  }
  return false;
}

bool ai_catch_butterfly(AiController& ai) {
  if (!ai_is_butterfly_near(ai)) return true;
  if (!ai_select_limb(ai, POINT_LEFT_WRIST)) return false;
  float x, y;
  entity_pos(g_entities[g_followed_entity], &x, &y);
  aim_at(ai, x, y);
  return ai.left_ticks > 200 || draw() > 998;
}

bool ai_fetch_item(AiController& ai) {
  Fighter& f = fighter_of(ai);
  const Entity* item = ent_at(ai.item_ent);
  float x = 0.0f, y = 0.0f;
  if (item) entity_pos(*item, &x, &y);
  if (!item || item->type != ai.item_type ||
      world_distance(x, y, static_cast<float>(f.body_x), f.particles[POINT_PELVIS].y) >= ITEM_RANGE) {
    ai.action = AI_IDLE;
    return false;
  }
  if (f.held_ent != 0) return true;
  if (ai_select_limb(ai, POINT_LEFT_WRIST)) aim_at(ai, x, y);
  return ai.aim_arrived != 0;
}

bool ai_eat_held_item(AiController& ai) {
  if (!ai_fetch_item(ai)) return false;
  aim_at_particle(ai, fighter_of(ai), POINT_NECK);
  return ai.aim_arrived != 0;
}

void ai_reset_state() {
  for (AiController& c : g_ai_controllers) c = AiController{};
}
