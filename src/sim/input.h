// Per-seat input records: one controller's cursor and buttons for one step.
#pragma once
#include <cstdint>

constexpr uint8_t RAW_MOUSE_NONE = 255;

// 24 bytes.
struct PlayerInput {
  float x;  // cursor, world units
  float y;
  float x_copy;
  float y_copy;
  uint8_t raw_mouse;  // RAW_MOUSE_NONE for none
  uint8_t left;
  uint8_t right;
  uint8_t prev_left;   // the buttons of the step before
  uint8_t prev_right;
  uint8_t spare[3];
};
static_assert(sizeof(PlayerInput) == 24, "PlayerInput is a 24-byte record");

// Seats 0-7, computer opponents 8-15.
extern PlayerInput g_player_inputs[16];
