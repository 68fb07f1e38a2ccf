// The per-state operations: what each GameState runs in the fixed step and draws in the frame.
#pragma once
#include <cstdint>

#include "world/game_state.h"

struct StateOps {
  void (*update)();  // null: no update
  void (*draw)();    // null: nothing drawn
};

// Indexed by GameState; values outside 0-20 run nothing and draw nothing.
extern StateOps g_state_ops[STATE_COUNT];
