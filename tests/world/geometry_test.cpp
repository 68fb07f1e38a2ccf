// Ground heights over platforms, PolarVec operations, angles and the camera projection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "util/matrix.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/view.h"

namespace {

constexpr float PI = 3.14159265358979f;

// Clears the platform table and the entity pool around each test, so each one starts on the bare
// floor at 670 and places only the platforms it names.
class Ground : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zero names slot 0, which does not count as a platform, so a zeroed table is an empty one.
    std::memset(g_platforms, 0, sizeof(g_platforms));
    ent_remove_all();
  }
  void TearDown() override { SetUp(); }
  // Puts a platform entity in `slot` and names it in entry `entry`, its line written after the
  // spawn exactly as given.
  static void platform(int32_t entry, int32_t slot, float x0, float y0, float x1, float y1) {
    // A failed ASSERT returns from this helper only: the entry then stays unset and the calling
    // test goes on.
    ASSERT_EQ(ent_spawn(ENT_PLATFORM, x0, y0, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), slot), slot);
    Entity& e = g_entities[slot];
    // The ends go in as float words, the first in p3 and p4, the second in p5 and p6, replacing
    // whatever the spawn left there.
    e.p3 = ent_word_f(x0);
    e.p4 = ent_word_f(y0);
    e.p5 = ent_word_f(x1);
    e.p6 = ent_word_f(y1);
    g_platforms[entry] = slot;
  }
};

TEST_F(Ground, NoPlatformsGiveTheFloor) {
  // Starts at neither -1 nor a real result, so the check below proves that the call writes -1 when
  // only the floor is found.
  int32_t entry = 7;
  EXPECT_EQ(world_ground_height(100.0f, 0.0f, 32.0f, -17000.0f, -1, &entry), 670.0f);
  EXPECT_EQ(entry, -1);
  EXPECT_EQ(world_ground_height(-5000.0f, 900.0f, 0.0f, 0.0f, -1, nullptr), 670.0f);
}

// One flat platform at y 500 from x 100 to 300. A previous height of -17000 lies far above it, so
// those cases test only the span and the margin.
TEST_F(Ground, PlatformCases) {
  platform(0, 40, 100.0f, 500.0f, 300.0f, 500.0f);
  struct Case {
    const char* what;
    float x, y, radius, prev_y;
    int32_t prev_entry;
    float ground;
    int32_t entry;
  };
  // The radius, held to 8..128, is how far below the line a point may be and still stand on it:
  // with 32, y 530 (30 below) counts and 550 does not. Radius -100 acts as 8, so 7 below counts;
  // radius 1000 acts as 128, so 127 counts and 129 does not. A previous height of 560 is under the
  // line and rules the platform out, unless the previous entry already names it.
  const Case cases[] = {
      {"left end counts", 100.0f, 480.0f, 32.0f, -17000.0f, -1, 500.0f, 0},
      {"right end counts", 300.0f, 480.0f, 32.0f, -17000.0f, -1, 500.0f, 0},
      {"past the end", 300.5f, 480.0f, 32.0f, -17000.0f, -1, 670.0f, -1},
      {"falling onto it", 200.0f, 520.0f, 32.0f, 480.0f, -1, 500.0f, 0},
      {"came from below", 200.0f, 520.0f, 32.0f, 560.0f, -1, 670.0f, -1},
      {"came from below, stood on it", 200.0f, 520.0f, 32.0f, 560.0f, 0, 500.0f, 0},
      {"30 below counts", 200.0f, 530.0f, 32.0f, -17000.0f, -1, 500.0f, 0},
      {"50 below does not", 200.0f, 550.0f, 32.0f, -17000.0f, -1, 670.0f, -1},
      {"far above counts", 200.0f, -3000.0f, 32.0f, -17000.0f, -1, 500.0f, 0},
      {"margin is at least 8", 200.0f, 507.0f, -100.0f, -17000.0f, -1, 500.0f, 0},
      {"margin at most 128", 200.0f, 627.0f, 1000.0f, -17000.0f, -1, 500.0f, 0},
      {"beyond 128 below", 200.0f, 629.0f, 1000.0f, -17000.0f, -1, 670.0f, -1},
  };
  for (const Case& c : cases) {
    int32_t entry = 99;
    EXPECT_EQ(world_ground_height(c.x, c.y, c.radius, c.prev_y, c.prev_entry, &entry), c.ground)
        << c.what;
    EXPECT_EQ(entry, c.entry) << c.what;
  }
}

TEST_F(Ground, VerticalAndBelowFloorPlatformsNeverCount) {
  platform(0, 41, 200.0f, 300.0f, 200.0f, 600.0f);
  // This line is 30 under the floor, and since y grows downward the floor is the higher surface
  // and wins.
  platform(1, 42, 0.0f, 700.0f, 1000.0f, 700.0f);
  EXPECT_EQ(world_ground_height(200.0f, 100.0f, 32.0f, -17000.0f, -1, nullptr), 670.0f);
  EXPECT_EQ(world_ground_height(500.0f, 660.0f, 32.0f, -17000.0f, -1, nullptr), 670.0f);
}

TEST_F(Ground, HigherSurfaceWinsAndSlopesInterpolate) {
  platform(0, 50, 0.0f, 500.0f, 1000.0f, 500.0f);
  // The higher surface sits in the later entry, so taking the first match would fail here.
  platform(3, 51, 0.0f, 400.0f, 1000.0f, 200.0f);  // 300 at x 500
  int32_t entry = -1;
  EXPECT_NEAR(world_ground_height(500.0f, 0.0f, 32.0f, -17000.0f, -1, &entry), 300.0f, 1e-3f);
  EXPECT_EQ(entry, 3);
  // Below the slope, only the flat one qualifies.
  EXPECT_EQ(world_ground_height(500.0f, 450.0f, 32.0f, -17000.0f, -1, &entry), 500.0f);
  EXPECT_EQ(entry, 0);
}

TEST_F(Ground, StaleOrForeignEntriesAreSkipped) {
  // Slot 60 held a platform that was removed, slot 61 holds another type with the same words;
  // slot 0, negative and out-of-pool slots are not platforms either.
  platform(0, 60, 0.0f, 500.0f, 1000.0f, 500.0f);
  // Entry 0 goes on naming slot 60 after this, so the lookup has to check what the slot holds now.
  ent_remove(g_entities[60]);
  platform(4, 61, 0.0f, 500.0f, 1000.0f, 500.0f);
  g_entities[61].type = ENT_SCENERY;
  platform(5, 0, 0.0f, 500.0f, 1000.0f, 500.0f);
  g_platforms[1] = -5;
  g_platforms[2] = 2000;
  // Used as an index unchecked, this would read far outside the pool.
  g_platforms[3] = 1 << 30;
  EXPECT_EQ(world_ground_height(500.0f, 0.0f, 32.0f, -17000.0f, -1, nullptr), 670.0f);
  // The spare words after the 32 entries are never read.
  platform(32, 70, 0.0f, 500.0f, 1000.0f, 500.0f);
  platform(33, 71, 0.0f, 500.0f, 1000.0f, 500.0f);
  EXPECT_EQ(world_ground_height(500.0f, 0.0f, 32.0f, -17000.0f, -1, nullptr), 670.0f);
}

TEST(Polar, Operations) {
  // Angle 0 points up, which is negative y, and angles grow clockwise on screen: right is PI / 2,
  // down is PI and left is 3 PI / 2.
  const PolarVec up = {1.0f, 0.0f, 0.0f, -1.0f};
  const PolarVec right = {1.0f, PI / 2, 1.0f, 0.0f};
  const PolarVec sum = world_polar_add(up, right);
  EXPECT_NEAR(sum.length, std::sqrt(2.0f), 1e-6f);
  EXPECT_NEAR(sum.angle, PI / 4, 1e-6f);
  EXPECT_NEAR(sum.dx, 1.0f, 1e-6f);
  EXPECT_NEAR(sum.dy, -1.0f, 1e-6f);
  EXPECT_NEAR(world_polar_flip_y(up).angle, PI, 1e-6f);
  EXPECT_NEAR(world_polar_flip_x(right).angle, 3 * PI / 2, 1e-6f);
  // The inputs' dx and dy are not read: only length and angle.
  const PolarVec stale = {2.0f, PI / 2, 123.0f, 456.0f};
  // Length 2 at PI / 2 is (2, 0); adding (0, 3) gives (2, 3), whose length is the root of 13.
  const PolarVec moved = world_polar_add_xy(stale, 0.0f, 3.0f);
  EXPECT_NEAR(moved.dx, 2.0f, 1e-6f);
  EXPECT_NEAR(moved.dy, 3.0f, 1e-6f);
  EXPECT_NEAR(moved.length, std::sqrt(13.0f), 1e-6f);
}

TEST(Polar, AnglesLieInZeroToTwoPi) {
  for (int i = 0; i < 16; ++i) {
    // Runs from -7 to 6.5, past a full turn at both ends; adding a zero vector is enough to bring
    // the angle into range.
    const float a = -7.0f + 0.9f * static_cast<float>(i);
    const PolarVec v = world_polar_add_xy(PolarVec{3.0f, a, 0.0f, 0.0f}, 0.0f, 0.0f);
    EXPECT_GE(v.angle, 0.0f);
    EXPECT_LT(v.angle, 2 * PI + 1e-6f);
    EXPECT_NEAR(v.length, 3.0f, 1e-5f);
  }
}

TEST(Angles, DistanceAngleToAndLerp) {
  EXPECT_NEAR(world_angle_to(0, 0, 10, 0), PI / 2, 1e-6f);
  EXPECT_NEAR(world_angle_to(0, 0, 0, -10), 0.0f, 1e-6f);
  // Left comes out as -PI / 2 here, where the polar operations give 3 PI / 2, so the two ranges
  // must not be mixed in comparisons.
  EXPECT_NEAR(world_angle_to(0, 0, -10, 0), -PI / 2, 1e-6f);
  EXPECT_EQ(world_distance(1, 2, 4, 6), 5.0f);
  const float saved = g_render_fraction;
  g_render_fraction = 0.5f;
  InterpPair pair = {3.0f, -3.0f};
  // The short way from 3 to -3 crosses PI, about 0.283 in all, so halfway is 3 + 0.1416. A plain
  // average would give 0, the opposite direction. The result continues from the first value
  // unwrapped, hence the negative sign once the pair is swapped.
  EXPECT_NEAR(world_lerp_angle_pair(&pair), 3.14159f, 1e-5f);
  pair = {-3.0f, 3.0f};
  EXPECT_NEAR(world_lerp_angle_pair(&pair), -3.14159f, 1e-5f);
  pair = {1.0f, 2.0f};
  EXPECT_NEAR(world_lerp_angle_pair(&pair), 1.5f, 1e-6f);
  g_render_fraction = saved;
}

class Projection : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_x_ = g_cam_x;
    saved_y_ = g_cam_y;
    saved_zoom_ = g_cam_zoom;
    saved_shape_ = g_screen_shape;
    saved_fraction_ = g_render_fraction;
    // Both halves of each pair are equal, so interpolation cannot move the camera whatever the
    // render fraction.
    g_cam_x = {1000.0f, 1000.0f};
    g_cam_y = {500.0f, 500.0f};
    g_cam_zoom = {0.0f, 0.0f};
    g_render_fraction = 1.0f;
    util_matrix_identity(g_view_matrix);
  }
  void TearDown() override {
    g_cam_x = saved_x_;
    g_cam_y = saved_y_;
    g_cam_zoom = saved_zoom_;
    g_screen_shape = saved_shape_;
    g_render_fraction = saved_fraction_;
  }
  InterpPair saved_x_, saved_y_, saved_zoom_;
  float saved_shape_, saved_fraction_;
};

TEST_F(Projection, ScreenPositionsAndFactors) {
  float sx, sy;
  g_screen_shape = 1.1547005f;
  // The point is 100 right of and 100 below the camera. The shape divides x and multiplies y: 400
  // + 100 / 1.1547 = 486.6 and 300 + 100 * 1.1547 = 415.47.
  EXPECT_NEAR(world_project(1100, 600, 1.0f, &sx, &sy), 1.0f, 1e-6f);
  EXPECT_NEAR(sx, 486.6025f, 1e-3f);
  EXPECT_NEAR(sy, 415.4701f, 1e-3f);
  g_screen_shape = 1.0f;
  world_project(1100, 600, 1.0f, &sx, &sy);
  EXPECT_NEAR(sx, 500.0f, 1e-3f);
  EXPECT_NEAR(sy, 400.0f, 1e-3f);
  EXPECT_NEAR(world_project(1100, 600, 2.0f, &sx, &sy), 0.5f, 1e-6f);
  // At this zoom the factor is 0, so the offset vanishes and the point falls on the screen centre.
  g_cam_zoom = {-1.0f, -1.0f};
  EXPECT_EQ(world_project(1100, 600, 1.0f, &sx, &sy), 0.0f);
  EXPECT_EQ(sx, 400.0f);
  EXPECT_EQ(sy, 300.0f);
}

TEST_F(Projection, UnprojectReturnsThePoint) {
  struct Case {
    float x, y, depth, shape, zoom;
  };
  const Case cases[] = {
      {1100, 600, 1.0f, 1.0f, 0.0f},       {-300, 2000, 1.0f, 1.1547005f, 0.0f},
      {1000, 500, 2.5f, 1.0f, 0.0f},       {4000, -9000, 0.9f, 1.1547005f, 0.3f},
      {1234.5f, 670, 1.2f, 1.0f, -0.5f},
  };
  for (const Case& c : cases) {
    g_screen_shape = c.shape;
    g_cam_zoom = {c.zoom, c.zoom};
    float sx, sy, x, y;
    const float f = world_project(c.x, c.y, c.depth, &sx, &sy);
    const float d = world_unproject(sx, sy, c.depth, &x, &y);
    // The two calls return reciprocal factors, which requires a factor other than 0; the cases
    // therefore stay clear of zoom -1.
    EXPECT_NEAR(f * d, 1.0f, 1e-5f);
    // The tolerance grows with the coordinate to allow for float rounding: 0.001 up to 1000, 0.009
    // at -9000.
    EXPECT_NEAR(x, c.x, 1e-3f * std::fmax(1.0f, std::fabs(c.x) / 1000.0f)) << c.x;
    EXPECT_NEAR(y, c.y, 1e-3f * std::fmax(1.0f, std::fabs(c.y) / 1000.0f)) << c.y;
  }
}

}  // namespace
