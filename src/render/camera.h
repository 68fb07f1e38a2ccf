// The camera: position, zoom, tilt, each as a previous/current pair for drawing.
#pragma once
#include "util/util.h"

extern InterpPair g_cam_x;
extern InterpPair g_cam_y;
extern InterpPair g_cam_zoom;
extern InterpPair g_cam_yaw;
extern InterpPair g_cam_pitch;
extern float g_manual_zoom_level;
extern float g_cam_depth;  // the fighters' plane: 1.0

// previous := current for every camera pair (start of a step).
void cam_store_prev_state();
