// The camera's step. Fighters are read as (body_x, interpolated y of the head sprite); a
// fighter counts as alive with health above 0 (in story scene 5 the troll's body counts too).
// Every entry read from the follow list is range-checked: a list of -1 frames nothing.
#include "world/camera.h"

#include <cmath>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/help_topic.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/story.h"

// Works out each step where the view should be and eases it there. cam_update takes a target from
// frame_followed or the manual camera, hands it to the curves in g_camera, advances them and
// copies their values into the current halves of the pairs; it then holds these to the level's
// edges before update_tilt turns the view. cam_store_prev_state has to run before it in a step, or
// the previous halves would already hold the new values. While g_cam_tracking is 0 no new framing
// target is set, so the curves finish the move they were last given.
Camera g_camera = {};
InterpPair g_cam_x = {1600.0f, 1600.0f};
InterpPair g_cam_y = {600.0f, 600.0f};
InterpPair g_cam_zoom = {-0.5f, -0.5f};
InterpPair g_cam_yaw = {};
InterpPair g_cam_pitch = {};
int32_t g_cam_follow[CAM_FOLLOW_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1};
uint8_t g_cam_tracking = 0;
float g_cam_min_zoom = 0.0f;
float g_manual_zoom_level = 0.0f;
uint8_t g_cam_force_auto = 0;
float g_cam_depth = 1.0f;

namespace {

// At this rate a curve of duration 0.5 takes 25 calls of cam_update, one of 5.0 takes 250.
constexpr float CAM_DT = 0.02f;

// Null counts as dead, so callers can pass the result of fighter_live_at unchecked.
bool counts_alive(const Fighter* f) {
  if (!f) return false;
  if (f->health > 0.0f) return true;
  // Scene 5's troll lies down in the scene and must stay framed.
  return g_story_state == STORY_SCENE_5 && !g_mode_dojo && f->character == STORY_CHARACTER_TROLL;
}

float fighter_x(const Fighter& f) { return static_cast<float>(f.body_x); }

float head_sprite_y(const Fighter& f) {
  if (ent_slot_valid(f.head_ent)) return util_lerp(&g_entities[f.head_ent].y);
  return f.particles[POINT_HEAD].y;
}

// The exact comparison needs the elapsed time to stop at the duration. A zeroed curve passes too,
// as 0 equals 0.
bool arrived(const MotionCurve& c) { return c.elapsed == c.duration; }

// The seat whose cursor and fighter tilt the view: the local seat in an unpaused network game.
int32_t tilt_seat() {
  // The seat goes on to index g_fighters, so one out of range falls back to 0 here.
  if (g_net_game && !g_paused && g_local_seat >= 0 && g_local_seat < FIGHTER_SLOTS) return g_local_seat;
  return 0;
}

struct Framing {
  bool valid;
  float cx, cy;
  float z;
};

// Grows a box around entry 0 and each further fighter that counts as alive. Entry 0 is not put
// through counts_alive; when it names no fighter the result is invalid and cam_update sets no
// automatic target.
Framing frame_followed() {
  Framing out = {false, 0.0f, 0.0f, 0.0f};
  // An empty main entry names fighter -1: nothing to frame.
  const Fighter* main = fighter_live_at(g_cam_follow[0]);
  if (!main) return out;
  float x0 = fighter_x(*main), x1 = x0;
  float y0 = head_sprite_y(*main), y1 = y0;
  for (int32_t i = 1; i < CAM_FOLLOW_SLOTS; ++i) {
    const Fighter* f = fighter_live_at(g_cam_follow[i]);
    if (!counts_alive(f)) continue;
    const float x = fighter_x(*f);
    const float y = head_sprite_y(*f);
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  const float dx = x1 - x0;
  float dy = y1 - y0;
  out.valid = true;
  out.cx = (x0 + x1) * 0.5f;
  out.cy = (y0 + y1) * 0.5f;
  // A box taller than 2000 is given up for a single fighter. Only then is dy cut to 2000; when no
  // such fighter is alive the whole box stays framed, and a dy of 2600 gives zoom 5.125.
  if (dy > 2000.0f) {
    bool moved = false;
    if ((!g_mode_dojo || ent_count_pointers() < 2) && counts_alive(main)) {
      out.cx = fighter_x(*main);
      out.cy = main->particles[POINT_HEAD].y;
      moved = true;
    } else if (g_net_game && g_mode_dojo) {
      // One fighter for both coordinates: the follow list's entry s is often empty.
      const Fighter* own = fighter_live_at(g_local_seat);
      if (counts_alive(own)) {
        out.cx = fighter_x(*own);
        out.cy = own->particles[POINT_HEAD].y;
        moved = true;
      }
    }
    if (moved) dy = 2000.0f;
  }
  // The larger spread picks the rule: 1000 wide and 200 high gives 1600 * 0.00125 = 2.0. The test
  // against 2000 keeps the height rule after the cut above: with dx 3000 it yields 4.375, where
  // the width rule would yield 4.5.
  float z = (dy > dx || dy >= 2000.0f) ? (dy + 1500.0f) * 0.00125f : (dx + 600.0f) * 0.00125f;
  if (z < g_cam_min_zoom) z = g_cam_min_zoom;
  // Reads where the camera is now, not the new centre, so the wider view starts once the camera
  // itself has climbed that far.
  if (util_lerp(&g_cam_y) < -8000.0f && z < 4.0f) z = 4.0f;
  out.z = z;
  return out;
}

// g_net_game keeps this and manual_net from holding at once; g_cam_force_auto turns both off.
bool manual_local() { return g_options.camera_mode == 1 && !g_cam_force_auto && !g_net_game; }
bool manual_net() { return g_net_game && g_manual_zoom_net && !g_cam_force_auto; }

void update_tilt(float zl) {
  const int32_t seat = tilt_seat();
  // The screen's middle adds no tilt, so without a cursor the yaw rests on the fighter alone.
  float mx = 400.0f, my = 300.0f;
  if (ent_slot_valid(seat)) {
    mx = util_lerp(&g_entities[seat].screen_x);
    my = util_lerp(&g_entities[seat].screen_y);
  }
  mx = util_clampf(mx, 0.0f, 800.0f);
  my = util_clampf(my, 0.0f, 600.0f);
  const float fx = util_clampf(g_fighters[seat].sound_x, 0.0f, 800.0f);
  const float h = util_lerp(&g_cam_y) - 670.0f;
  // The fighter weighs twice as much as the cursor: both at the right edge give -0.2 - 0.4 = -0.6.
  float yaw = (mx - 400.0f) * -0.0005f + (fx - 400.0f) * -0.001f;
  float pitch = (my - 300.0f) * 0.001f - h * 0.000011f;
  // The lowest pitch allowed at this height: at camera y 600, h is -70 and p0 is 0.06.
  float p0 = h * 0.001f + 0.13f;
  if (zl > 1.0f) p0 = p0 / zl;
  if (p0 < -0.5f) p0 = -0.5f;
  if (pitch < p0) pitch = p0;
  // Beyond zoom 2 the tilt fades: at 3.5 half of it is left, from 5 on none.
  if (zl > 2.0f) {
    float k = 1.0f - (zl - 2.0f) * 0.33333334f;
    if (k < 0.0f) k = 0.0f;
    yaw = yaw * k;
    pitch = pitch * k;
  }
  float duration = 2.0f;
  const int32_t s = g_game_state;
  if (!g_cam_tracking || g_help_topic > 0 || s == STATE_MAIN_MENU || s == STATE_DOJO ||
      s == STATE_WORLD_EDITOR || s == STATE_BACK_TO_MENU) {
    yaw = pitch = 0.0f;
    duration = 0.5f;
  }
  // A NaN fails every comparison above and so slips through the limits; it must not become a
  // curve's target.
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) yaw = pitch = 0.0f;
  util_curve_start(&g_camera.yaw, yaw, 0.0f, duration);
  util_curve_start(&g_camera.pitch, pitch, 0.0f, duration);
  util_curve_advance(&g_camera.yaw, CAM_DT);
  util_curve_advance(&g_camera.pitch, CAM_DT);
  g_cam_yaw.cur = util_curve_value(&g_camera.yaw);
  g_cam_pitch.cur = util_curve_value(&g_camera.pitch);
}

}  // namespace

// The automatic framing is worked out first and stays in force when the manual camera finds no
// fighter. The level's limits come after the curves, because each step overwrites the pairs with
// the curves' values.
void cam_update() {
  // Integer division: a level 3200 wide gives 4, one 4799 wide gives 5. The view spans 800 * zoom,
  // so w is the widest whole zoom that fits the level.
  const float w = static_cast<float>(g_level_width / 800);
  const float m = w < 6.0f ? w : 6.0f;

  Framing fr = frame_followed();
  if (manual_local()) {
    const Fighter* f = fighter_live_at(g_local_fighter);
    if (f) {
      const Entity& p = g_entities[0];
      // The cursor drags the centre by a quarter of its distance from the screen's middle: at
      // screen x 800, by 100 to the right.
      fr.cx = fighter_x(*f) + (util_lerp(&p.screen_x) - 400.0f) * 0.25f;
      fr.cy = head_sprite_y(*f) + (util_lerp(&p.screen_y) - 300.0f) * 0.25f;
      fr.z = g_manual_zoom_level;
      fr.valid = true;
    }
  } else if (manual_net()) {
    const Fighter* f = fighter_live_at(g_local_seat);
    if (f) {
      fr.cx = fighter_x(*f);
      fr.cy = head_sprite_y(*f);
      fr.z = g_manual_zoom_level;
      fr.valid = true;
    }
  }
  if (g_manual_zoom_level > m) g_manual_zoom_level = m;
  if (g_manual_zoom_level < -0.5f) g_manual_zoom_level = -0.5f;

  if (fr.valid && g_cam_tracking && g_help_topic <= 0 && !g_world_frozen) {
    const bool manual = manual_local() || manual_net();
    float duration = 0.5f;
    if (!manual && !(util_lerp(&g_cam_zoom) < fr.z)) duration = 5.0f;  // zooming in is slow
    util_curve_start(&g_camera.zoom, fr.z, 0.0f, duration);
    // Within 128 on both axes the old centre target stands, so small movements do not shift the
    // view. Beyond that on either axis both curves get a new target.
    if (std::fabs(fr.cx - util_lerp(&g_cam_x)) > 128.0f || std::fabs(fr.cy - util_lerp(&g_cam_y)) > 128.0f) {
      util_curve_start(&g_camera.x, fr.cx, 0.0f, 0.5f);
      util_curve_start(&g_camera.y, fr.cy, 0.0f, 0.5f);
    }
  }

  // Advanced even when no target was set above, so a move begun elsewhere, such as by place_camera
  // in chuchu.cpp, runs to its end and can switch tracking on below.
  util_curve_advance(&g_camera.x, CAM_DT);
  util_curve_advance(&g_camera.y, CAM_DT);
  util_curve_advance(&g_camera.zoom, CAM_DT);
  g_cam_x.cur = util_curve_value(&g_camera.x);
  g_cam_y.cur = util_curve_value(&g_camera.y);
  g_cam_zoom.cur = util_curve_value(&g_camera.zoom);
  if (arrived(g_camera.x) && arrived(g_camera.y) && arrived(g_camera.zoom) && !g_world_frozen) {
    g_cam_tracking = 1;
  }

  float zl = util_lerp(&g_cam_zoom);
  if (g_game_state != STATE_BACK_TO_MENU) {
    // The view reaches 400 * zoom sideways and 300 * zoom downward. At zoom 2 in a level 3200
    // wide, x is held to 750..2450 and y to at most 243. Only the pairs change, not the curves.
    const float top = 843.0f - 300.0f * zl;
    if (util_lerp(&g_cam_y) > top) g_cam_y.cur = top;
    const float left = 400.0f * zl - 50.0f;
    if (util_lerp(&g_cam_x) < left) g_cam_x.cur = left;
    const float right = static_cast<float>(g_level_width + 50) - 400.0f * zl;
    if (util_lerp(&g_cam_x) > right) g_cam_x.cur = right;
  }
  if (zl >= w) g_cam_zoom.cur = w;

  update_tilt(zl);
  g_cam_depth = 1.0f;
}

void cam_store_prev_state() {
  g_cam_x.prev = g_cam_x.cur;
  g_cam_y.prev = g_cam_y.cur;
  g_cam_zoom.prev = g_cam_zoom.cur;
  g_cam_yaw.prev = g_cam_yaw.cur;
  g_cam_pitch.prev = g_cam_pitch.cur;
}

void cam_follow_living_fighters() {
  int32_t n = 0;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const Fighter& f = g_fighters[s];
    // Packs the living to the front: slots 2 and 5 give 2, 5, -1 and so on, which makes the lowest
    // living slot the main subject.
    if (f.body_type != BODY_NONE && counts_alive(&f)) g_cam_follow[n++] = s;
  }
  for (int32_t i = n; i < CAM_FOLLOW_SLOTS; ++i) g_cam_follow[i] = -1;
}

void cam_set_follow_list(const int32_t slots[CAM_FOLLOW_SLOTS]) {
  for (int32_t i = 0; i < CAM_FOLLOW_SLOTS; ++i) {
    // Positions are kept, not packed: a bad first entry becomes -1 and leaves nothing to frame. A
    // null list empties every entry.
    const int32_t s = slots ? slots[i] : -1;
    g_cam_follow[i] = (s >= 0 && s < FIGHTER_SLOTS) ? s : -1;
  }
}

void cam_wheel_zoom(int32_t delta) {
  const bool manual_zoom = g_net_game ? g_manual_zoom_net == 1 : g_options.camera_mode == 1;
  if (!manual_zoom) return;
  // Only the sign of delta counts, however far the wheel turned.
  if (delta > 0) g_manual_zoom_level -= 0.4f;
  if (delta < 0) g_manual_zoom_level += 0.4f;
}

bool cam_is_settled() {
  return g_camera.x.value == g_camera.x.target && g_camera.y.value == g_camera.y.target &&
         g_camera.zoom.value == g_camera.zoom.target;
}

void cam_snap(float x, float y, float zoom) {
  // Curves and pairs are set together: cam_update copies the curves into the pairs, so pairs set
  // alone would be lost at its next call. Tilt and tracking stay as they are.
  util_curve_snap(&g_camera.x, x);
  util_curve_snap(&g_camera.y, y);
  util_curve_snap(&g_camera.zoom, zoom);
  g_cam_x = {x, x};
  g_cam_y = {y, y};
  g_cam_zoom = {zoom, zoom};
}

void cam_reset_state() {
  g_camera = Camera{};
  g_cam_x = {1600.0f, 1600.0f};
  g_cam_y = {600.0f, 600.0f};
  g_cam_zoom = {-0.5f, -0.5f};
  g_cam_yaw = {};
  g_cam_pitch = {};
  // Empty is -1, since 0 would name the first fighter.
  for (int32_t& s : g_cam_follow) s = -1;
  g_cam_tracking = 0;
  g_cam_min_zoom = 0.0f;
  g_manual_zoom_level = 0.0f;
  g_cam_force_auto = 0;
  g_cam_depth = 1.0f;
}
