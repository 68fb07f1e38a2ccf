// The per-state operations: what each GameState runs in the fixed step and draws in the frame.
#pragma once
#include <cstdint>

struct StateOps {
  void (*update)();  // null: no update
  void (*draw)();    // null: nothing drawn
};

constexpr int32_t STATE_COUNT = 21;

// Indexed by GameState; values outside 0-20 run nothing and draw nothing.
extern StateOps g_state_ops[STATE_COUNT];
