// Seat 0's pointer and left button as a step leaves them for the menus and the list widget,
// which read entity slot 0's screen position and PlayerInput 0's buttons.
#pragma once
#include "sim/cursor.h"
#include "world/entity.h"

inline void seat0_pointer_at(float x, float y, bool left) {
  PlayerInput& in = g_player_inputs[0];
  in.prev_left = in.left;
  in.left = left ? 1 : 0;
  g_entities[0].screen_x.cur = x;
  g_entities[0].screen_y.cur = y;
}
