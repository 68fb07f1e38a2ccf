// Computer opponents: one AiController per seat decides what its fighter does, drives a virtual
// cursor along two eased aim curves and presses two virtual buttons; the cursor code copies
// them into the seat's PlayerInput every step, so an opponent plays exactly as a mouse would.
#pragma once
#include <cstddef>
#include <cstdint>

#include "util/util.h"

enum AiAction : int32_t {
  AI_IDLE = 0,
  AI_CLOSE_IN = 1,
  AI_WALK_TO = 2,
  AI_ATTACK = 3,
  AI_FETCH_ITEM = 6,
  AI_BUTTERFLY_POSE = 9,
  AI_TAKE_POSE_4 = 10,
  AI_TAKE_POSE_5 = 11,
  AI_LEAP = 12,
  AI_EAT_HELD_ITEM = 13,
  AI_FLY_AT_ENEMY = 14,
  AI_KICK_POT = 16,
  AI_USE_HEAD_ITEM = 17,
  AI_SWING_WEAPON = 18,
  AI_CATCH_BUTTERFLY = 19,
  AI_RUN_PAST = 20,
  AI_THROW_OBJECT = 21,
  AI_FLY_TO = 22,
};

constexpr int32_t AI_STAGE_DONE = 255;  // ai_take_pose has finished

// One opponent. Fields in the game's order with natural alignment, then 16 spare bytes; the
// pads are explicit so that the snapshot's image of a record is fully defined. 216 bytes.
struct AiController {
  int32_t controller;  // the seat driven, also the fighter slot it steers
  AiAction action;
  int32_t stage;                // ai_take_pose: 0, 1, 2, AI_STAGE_DONE
  AiAction requested_action;    // asked for by a game mode; AI_IDLE = none
  float aim_x;                  // where the virtual cursor is to go
  float aim_y;
  MotionCurve aim_curve_x;      // the virtual cursor, never angular
  MotionCurve aim_curve_y;
  int32_t item_ent;             // found by ai_find_item
  int32_t item_type;
  int32_t pot_ent;              // found by ai_find_pot
  uint8_t aim_arrived;
  uint8_t aim_near;             // within 4 of the aim on both axes
  uint8_t left_button;          // 1 = down
  uint8_t right_button;
  int32_t left_ticks;           // steps the left button has been down without a break
  int32_t action_ticks;         // steps since the last decision
  int32_t enemy;                // fighter slot
  int32_t target_particle;      // of the enemy, for AI_ATTACK
  float enemy_dist;
  uint8_t throw_started;
  uint8_t leap_ready;
  uint8_t lob_placed;
  uint8_t pad_progress;
  int32_t attack_limb;          // own particle AI_ATTACK strikes with
  int32_t wait_ticks;           // pose countdown, falls by 1 every step
  int32_t target_x;             // of walks and flights, written by the modes
  int32_t target_y;
  float aim_time;               // seconds the aim curves take to a new aim
  int32_t ball;                 // ball body seen by the last search, -1 none
  float ball_dist;
  uint8_t team_zero;            // the fighter is on team 0 (plays toward larger x)
  uint8_t pad_team[3];
  uint8_t spare[16];            // zero
};
static_assert(offsetof(AiController, aim_curve_x) == 24, "the aim curves follow the aim");
static_assert(offsetof(AiController, aim_arrived) == 140, "the flags follow the found entities");
static_assert(offsetof(AiController, attack_limb) == 168, "attack_limb follows the progress flags");
static_assert(offsetof(AiController, team_zero) == 196, "team_zero is the last field");
static_assert(sizeof(AiController) == 216, "AiController is a 216-byte record");

constexpr int32_t AI_CONTROLLERS = 16;

// Index = seat = fighter slot. All zero at start and never reset between games: a mode that
// wants an opponent to stop writes action and requested_action itself.
extern AiController g_ai_controllers[AI_CONTROLLERS];

// One step of the opponent: bookkeeping, a decision while idle, the pending request, the
// current action's routine, then the aim curves.
void ai_think(AiController& ai);

// Checks a record that came from outside (a restored snapshot): indices in range, aims,
// curves and aim_time finite. False when the caller must reject it.
bool ai_controller_valid(const AiController& ai);

// Searches. Each draws nothing.
// Sets enemy, enemy_dist, ball and ball_dist; false when no living fighter of another team has
// a head sprite (enemy and enemy_dist then keep their values).
bool ai_find_nearest_enemy(AiController& ai);
// The first rock, shuriken, bomb, mushroom or weapon pickup within 400, in grid order.
bool ai_find_item(AiController& ai);
// The first pot in a box around the fighter, in grid order.
bool ai_find_pot(AiController& ai);
// The followed butterfly lies within 400 of the pelvis.
bool ai_is_butterfly_near(AiController& ai);
// One draw: limb 13, 16, 0, 7 or 10 for a draw % n of 0-4 (n clamped to 1..5).
int32_t ai_pick_strike_limb(AiController& ai, int32_t n);

// Common steps of the routines.
bool ai_select_limb(AiController& ai, int32_t limb);
bool ai_select_strike_limb(AiController& ai, int32_t limb);
// Winds up the seat pointer's chi; true when its level exceeds 0.8. False, writing nothing,
// when the fighter's controller slot does not hold that seat's pointer.
bool ai_build_chi(AiController& ai);
bool ai_is_particle_near(AiController& ai, int32_t particle, int32_t x, int32_t y, int32_t d);

// The action routines: true = done (ai_use_head_item: true = go on).
bool ai_walk_to(AiController& ai);
bool ai_attack(AiController& ai);
bool ai_leap(AiController& ai);
bool ai_take_pose(AiController& ai, int32_t pose);
bool ai_fly_to_point(AiController& ai);
bool ai_fly_at_enemy(AiController& ai);
bool ai_use_head_item(AiController& ai);
bool ai_throw_held_object(AiController& ai);
bool ai_swing_weapon(AiController& ai);
bool ai_kick_pot(AiController& ai);
bool ai_catch_butterfly(AiController& ai);
bool ai_fetch_item(AiController& ai);
bool ai_eat_held_item(AiController& ai);

// Every global of this module back to its start value (a fresh program's); tests call it.
void ai_reset_state();
