// World geometry: ground heights over the platform table, PolarVec operations, angles and the
// camera projection. Every expression is f32 as written; sines and cosines come from util_math
// so that all machines agree on the last bit.
#include "world/geometry.h"

#include <cmath>
#include <cstring>

#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/view.h"

int32_t g_platforms[PLATFORM_WORDS] = {};

namespace {

// One ground query: its point, margin and reference, and the best surface found so far.
struct GroundQuery {
  float x, y, m, prev_y;
  int32_t prev_entry;
  float best;
  int32_t best_entry;
};

GroundQuery ground_query(float x, float y, float radius, float prev_y, int32_t prev_entry) {
  float m = radius + 8.0f;
  if (m < 8.0f) m = 8.0f;
  if (m > 128.0f) m = 128.0f;
  return {x, y, m, prev_y, prev_entry, FLOOR_Y, -1};
}

// Platform entry i, a top line of positive width from (x1, y1) to (x2, y1 + rise), against
// the query: the rule both forms of the query share.
inline void ground_try(GroundQuery& q, int32_t i, float x1, float x2, float y1, float width,
                       float rise) {
  if (!(x1 <= q.x && q.x <= x2)) return;
  const float t = y1 + (q.x - x1) / width * rise;
  if (t < q.best && t > q.y - q.m && (t > q.prev_y - q.m || i == q.prev_entry)) {
    q.best = t;
    q.best_entry = i;
  }
}

// A map or a snapshot may hold anything in the table, and ent_remove_all leaves stale slots:
// only a live ENT_PLATFORM counts, and a line without width holds no x.
bool standing_line(int32_t i, float* x1, float* y1, float* x2, float* y2) {
  return ent_platform_line(g_platforms[i], x1, y1, x2, y2) && *x2 > *x1;
}

}  // namespace

float world_ground_height(float x, float y, float radius, float prev_y, int32_t prev_entry,
                          int32_t* entry) {
  // Most stages have no platforms at all: an empty table is the floor for every query, found
  // without looking at the entries one by one.
  int32_t any = 0;
  for (int32_t i = 0; i < PLATFORM_ENTRIES; ++i) any |= g_platforms[i];
  if (any == 0) {
    if (entry) *entry = -1;
    return FLOOR_Y;
  }
  GroundQuery q = ground_query(x, y, radius, prev_y, prev_entry);
  for (int32_t i = 0; i < PLATFORM_ENTRIES; ++i) {
    float x1, y1, x2, y2;
    if (!standing_line(i, &x1, &y1, &x2, &y2)) continue;
    ground_try(q, i, x1, x2, y1, x2 - x1, y2 - y1);
  }
  if (entry) *entry = q.best_entry;
  return q.best;
}

void world_gather_ground_lines(GroundLines* lines) {
  lines->count = 0;
  for (int32_t i = 0; i < PLATFORM_ENTRIES; ++i) {
    float x1, y1, x2, y2;
    if (!standing_line(i, &x1, &y1, &x2, &y2)) continue;
    const int32_t n = lines->count++;
    lines->entry[n] = i;
    lines->x1[n] = x1;
    lines->x2[n] = x2;
    lines->y1[n] = y1;
    lines->width[n] = x2 - x1;
    lines->rise[n] = y2 - y1;
  }
}

float world_ground_height_on(const GroundLines& lines, float x, float y, float radius,
                             float prev_y, int32_t prev_entry, int32_t* entry) {
  GroundQuery q = ground_query(x, y, radius, prev_y, prev_entry);
  for (int32_t n = 0; n < lines.count; ++n) {
    ground_try(q, lines.entry[n], lines.x1[n], lines.x2[n], lines.y1[n], lines.width[n],
               lines.rise[n]);
  }
  if (entry) *entry = q.best_entry;
  return q.best;
}

float world_project(float x, float y, float depth, float* screen_x, float* screen_y) {
  const float rx = x - util_lerp(&g_cam_x);
  const float ry = y - util_lerp(&g_cam_y);
  const float rz = (depth - g_cam_depth) * g_depth_scale;
  const float* m = g_view_matrix;  // row vector on the left
  const float vx = rx * m[0] + ry * m[4] + rz * m[8] + m[12];
  const float vy = rx * m[1] + ry * m[5] + rz * m[9] + m[13];
  const float vz = rx * m[2] + ry * m[6] + rz * m[10] + m[14];
  const float w = rx * m[3] + ry * m[7] + rz * m[11] + m[15];
  const float d = vz / w * g_depth_scale_inv + util_lerp(&g_cam_zoom) + g_cam_depth;
  const float f = (d == 0.0f) ? 0.0f : 1.0f / d;
  *screen_x = f / g_screen_shape * vx / w + 400.0f;
  *screen_y = g_screen_shape * f * vy / w + 300.0f;
  return f;
}

float world_unproject(float screen_x, float screen_y, float depth, float* x, float* y) {
  const float d = util_lerp(&g_cam_zoom) + depth;
  *x = (screen_x - 400.0f) * g_screen_shape * d + util_lerp(&g_cam_x);
  *y = (screen_y - 300.0f) / g_screen_shape * d + util_lerp(&g_cam_y);
  return d;
}

PolarVec world_polar_make(float dx, float dy) {
  PolarVec v = {};
  v.dx = dx;
  v.dy = dy;
  v.length = std::sqrt(dx * dx + dy * dy);
  v.angle = UTIL_PI - util_atan2f(dx, dy);
  return v;
}

PolarVec world_polar_add(PolarVec a, PolarVec b) {
  float sa, ca, sb, cb;
  util_sincosf(a.angle, &sa, &ca);
  util_sincosf(b.angle, &sb, &cb);
  const float dx = a.length * sa + b.length * sb;
  const float dy = -(a.length * ca) - b.length * cb;
  return world_polar_make(dx, dy);
}

PolarVec world_polar_add_xy(PolarVec v, float dx, float dy) {
  float s, c;
  util_sincosf(v.angle, &s, &c);
  return world_polar_make(v.length * s + dx, -v.length * c + dy);
}

PolarVec world_polar_flip_y(PolarVec v) {
  float s, c;
  util_sincosf(v.angle, &s, &c);
  return world_polar_make(v.length * s, v.length * c);
}

PolarVec world_polar_flip_x(PolarVec v) {
  float s, c;
  util_sincosf(v.angle, &s, &c);
  return world_polar_make(-v.length * s, -v.length * c);
}

float world_distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

float world_angle_to(float x1, float y1, float x2, float y2) {
  return -util_atan2f(x1 - x2, y1 - y2);
}

float world_lerp_angle_pair(const InterpPair* pair) {
  float d = pair->cur - pair->prev;
  if (d >= UTIL_PI) {
    d -= UTIL_TWO_PI;
  } else if (d < -UTIL_PI) {
    d += UTIL_TWO_PI;
  }
  return pair->prev + d * g_render_fraction;
}

void geometry_reset_state() {
  std::memset(g_platforms, 0, sizeof g_platforms);
}
