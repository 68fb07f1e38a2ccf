// The camera's pairs. Its update is not built yet.
#include "render/camera.h"

InterpPair g_cam_x = {};
InterpPair g_cam_y = {};
InterpPair g_cam_zoom = {1.0f, 1.0f};
InterpPair g_cam_yaw = {};
InterpPair g_cam_pitch = {};
float g_manual_zoom_level = 1.0f;
float g_cam_depth = 1.0f;

void cam_store_prev_state() {
  g_cam_x.prev = g_cam_x.cur;
  g_cam_y.prev = g_cam_y.cur;
  g_cam_zoom.prev = g_cam_zoom.cur;
  g_cam_yaw.prev = g_cam_yaw.cur;
  g_cam_pitch.prev = g_cam_pitch.cur;
}
