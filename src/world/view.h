// The view the world is projected through (world_project, the sprite drawing): the view matrix
// the frame builds from the camera's yaw and pitch, the depth scale and its inverse, and the
// screen's shape factor the display chooses (1.0 in network play, so all machines agree).
#pragma once

extern float g_depth_scale;      // world depth units per camera depth unit: 1000
extern float g_depth_scale_inv;  // 0.001
extern float g_view_matrix[16];  // row-vector convention; the identity until the first frame
extern float g_screen_shape;     // 1.0 .. 1.1547005; 1.0 in network play

// Every global of this module back to its start value (a fresh program's); tests call it.
void view_reset_state();
