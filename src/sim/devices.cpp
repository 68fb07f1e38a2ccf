// The input devices as the fixed step reads them.
#include "sim/devices.h"

#include <cstring>

uint8_t g_key_down[256] = {};
int32_t g_key_presses[256] = {};

// Motion adds up here until a cursor takes it and sets it back to 0, so it isn't applied twice.
int32_t g_mouse_dx = 0;
int32_t g_mouse_dy = 0;
int32_t g_mouse_left = 0;
int32_t g_mouse_right = 0;
uint8_t g_mouse_captured = 0;
uint8_t g_window_active = 0;
uint8_t g_system_mouse_only = 1;

// Repeats the initial values above; change both together, notably g_system_mouse_only, which
// starts at 1.
void devices_reset_state() {
  std::memset(g_key_down, 0, sizeof g_key_down);
  std::memset(g_key_presses, 0, sizeof g_key_presses);
  g_mouse_dx = g_mouse_dy = 0;
  g_mouse_left = g_mouse_right = 0;
  g_mouse_captured = 0;
  g_window_active = 0;
  g_system_mouse_only = 1;
}
