// The camera: it frames the fighters it follows (centre of their box, zoom by their spread),
// keeps inside the level and tilts the view toward the cursor and the first fighter. Every
// value moves through a MotionCurve advanced once per fixed step; drawing reads the pairs.
#pragma once
#include <cstdint>

#include "util/util.h"

constexpr int32_t CAM_FOLLOW_SLOTS = 16;

// The five curves; none is angular. 260 bytes.
struct Camera {
  MotionCurve x;
  MotionCurve y;
  MotionCurve zoom;
  MotionCurve yaw;
  MotionCurve pitch;
};

extern Camera g_camera;
extern InterpPair g_cam_x;     // starts at 1600: half the first level's width
extern InterpPair g_cam_y;     // 600
extern InterpPair g_cam_zoom;  // a distance: larger shows more; starts at -0.5
extern InterpPair g_cam_yaw;   // radians
extern InterpPair g_cam_pitch;
extern int32_t g_cam_follow[CAM_FOLLOW_SLOTS];  // fighter slots, -1 empty; entry 0 the main subject
extern uint8_t g_cam_tracking;    // the automatic framing runs (set once the curves arrive)
extern float g_cam_min_zoom;      // the automatic camera's lowest zoom (the modes set it)
extern float g_manual_zoom_level; // the manual camera's zoom, changed by the wheel
extern uint8_t g_cam_force_auto;  // two or more local players share the screen
extern float g_cam_depth;         // the depth the camera looks at: the fighters' plane, 1.0

// Once per fixed step in every screen that shows the world.
void cam_update();
// previous := current for every camera pair (start of a step).
void cam_store_prev_state();
// The follow list := the live fighters' slots in order, the rest -1.
void cam_follow_living_fighters();
void cam_set_follow_list(const int32_t slots[CAM_FOLLOW_SLOTS]);
// A wheel turn of the system mouse (delta > 0 up, < 0 down): while the manual camera is chosen
// (g_manual_zoom_net in a network game, the camera mode otherwise) up zooms in by 0.4 and down
// out by 0.4; cam_update holds the level to its range.
void cam_wheel_zoom(int32_t delta);
// The x, y and zoom curves have each reached their targets.
bool cam_is_settled();
// Puts the camera at rest on (x, y, zoom) with no interpolation: scene entries and tests.
void cam_snap(float x, float y, float zoom);
// The start-up state: pairs at (1600, 600, -0.5), curves zero, nothing followed, tracking off.
void cam_reset_state();
