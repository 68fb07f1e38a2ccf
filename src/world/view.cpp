// The view the world is projected through.
#include "world/view.h"

#include <cstring>

// Holds the projection's shared values; the initialisers here and view_reset_state repeat the same
// numbers, so a new start value has to go into both.
float g_depth_scale = 1000.0f;
float g_depth_scale_inv = 0.001f;
float g_view_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float g_screen_shape = 1.0f;

void view_reset_state() {
  g_depth_scale = 1000.0f;
  g_depth_scale_inv = 0.001f;
  static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(g_view_matrix, kIdentity, sizeof g_view_matrix);
  g_screen_shape = 1.0f;
}
