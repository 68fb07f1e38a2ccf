// World geometry shared by fighters and entities: the floor and the one-way platforms that
// serve as ground, the ground-height query, the PolarVec motion vector, distances and angles,
// and the projection between world and screen through the camera. All pure functions of
// their arguments and of the camera and platform tables.
#pragma once
#include <cstdint>

#include "util/util.h"

constexpr float FLOOR_Y = 670.0f;          // the ground wherever no platform is below
constexpr float WORLD_TOP_Y = -17000.0f;   // the highest y a body may reach
constexpr int32_t PLATFORM_ENTRIES = 32;   // entries the ground query reads
constexpr int32_t PLATFORM_WORDS = 34;     // the entries and two spare words

// Entity slots of the platforms, 0 = empty entry. Words 32 and 33 are spare: the map builder
// parks the overflow there and the ground query never reads them.
extern int32_t g_platforms[PLATFORM_WORDS];

// A motion vector. Angle in radians clockwise from straight up; dx = length sin(angle),
// dy = -length cos(angle) (y grows downward). 16 bytes.
struct PolarVec {
  float length;
  float angle;
  float dx;
  float dy;
};
static_assert(sizeof(PolarVec) == 16, "PolarVec is four floats");

// The ground height under (x, y): the highest platform surface under x that lies at most a
// margin (radius + 8, clamped to 8..128) above the point and, unless it is prev_entry, at
// least that margin below prev_y. FLOOR_Y when none qualifies. *entry (may be null) gets
// the g_platforms index that gave the height, -1 for the floor.
float world_ground_height(float x, float y, float radius, float prev_y, int32_t prev_entry,
                          int32_t* entry);

// The platforms the ground query can stand on, gathered once for many queries made while the
// table and the platform entities stay as they are (one body's floor pass): the live platform
// entries with a top line of positive width, in table order, with the line's extents.
struct GroundLines {
  int32_t count;
  int32_t entry[PLATFORM_ENTRIES];  // g_platforms index
  float x1[PLATFORM_ENTRIES], x2[PLATFORM_ENTRIES], y1[PLATFORM_ENTRIES];
  float width[PLATFORM_ENTRIES], rise[PLATFORM_ENTRIES];  // x2 - x1 and y2 - y1
};
void world_gather_ground_lines(GroundLines* lines);
// world_ground_height over gathered lines: the same height and entry, bit for bit.
float world_ground_height_on(const GroundLines& lines, float x, float y, float radius,
                             float prev_y, int32_t prev_entry, int32_t* entry);

// Screen position of a world point at a depth; returns the depth factor (0 when the view
// distance is exactly 0). The globals it reads are listed in entity.cpp's FreeViewInputs too:
// the update pass projects the clean free slots once while those stay the same.
float world_project(float x, float y, float depth, float* screen_x, float* screen_y);
// The world point seen at a screen position at a depth; returns the view distance. Ignores
// the view's yaw and pitch, as the cursor code expects.
float world_unproject(float screen_x, float screen_y, float depth, float* x, float* y);

PolarVec world_polar_make(float dx, float dy);  // completes length and angle from dx, dy
PolarVec world_polar_add(PolarVec a, PolarVec b);
PolarVec world_polar_add_xy(PolarVec v, float dx, float dy);
PolarVec world_polar_flip_y(PolarVec v);  // a bounce off a floor or ceiling
PolarVec world_polar_flip_x(PolarVec v);  // a bounce off a wall

float world_distance(float x1, float y1, float x2, float y2);
// Direction from point 1 to point 2 as a PolarVec angle: 0 straight up, pi/2 to the right.
float world_angle_to(float x1, float y1, float x2, float y2);
// The drawing read of an angle pair, taking the shorter way round (not wrapped again).
float world_lerp_angle_pair(const InterpPair* pair);

// Every global of this module back to its start value (a fresh program's); tests call it.
void geometry_reset_state();
