// Computer opponents: one AiController per seat drives a virtual cursor (two aim curves) and two
// virtual buttons, which the cursor code copies into the seat's PlayerInput every step.
#pragma once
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

struct AiController {
  int32_t controller;  // the seat driven, also the fighter slot it steers
  AiAction action;
  int32_t stage;
  AiAction requested_action;  // AI_IDLE = none
  float aim_x;
  float aim_y;
  MotionCurve aim_curve_x;  // the virtual cursor, never angular
  MotionCurve aim_curve_y;
  int32_t item_ent;
  int32_t item_type;
  int32_t pot_ent;
  uint8_t aim_arrived;
  uint8_t aim_near;
  uint8_t left_button;   // 1 = down
  uint8_t right_button;
  int32_t left_ticks;
  int32_t action_ticks;
  int32_t enemy;
  int32_t target_particle;
  float enemy_dist;
  uint8_t throw_started;
  uint8_t leap_ready;
  uint8_t lob_placed;
  int32_t attack_limb;
  int32_t wait_ticks;
  int32_t target_x;
  int32_t target_y;
  float aim_time;
  int32_t ball;  // -1 none
  float ball_dist;
  uint8_t team_zero;
};

constexpr int32_t AI_CONTROLLERS = 16;

// Index = seat = fighter slot.
extern AiController g_ai_controllers[AI_CONTROLLERS];

// One step of the opponent: decides, moves the aim curves and sets the two buttons.
void ai_think(AiController& ai);
