// The view the world is projected through.
#include "world/view.h"

float g_depth_scale = 1000.0f;
float g_depth_scale_inv = 0.001f;
float g_view_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float g_screen_shape = 1.0f;
