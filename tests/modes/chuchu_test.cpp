// The falling-objects game's wave table: the emitters each spawner variant releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modes/chuchu.h"
#include "support/sim_reset.h"
#include "world/entity.h"

namespace {

struct Emitter {
  float x, y;
  int32_t script, count;
  float interval, step_x, step_y, sprite_set;
};

std::vector<Emitter> emitters() {
  std::vector<Emitter> out;
  for (const Entity& e : g_entities) {
    if (e.type != ENT_FLYER_WAVE) continue;
    out.push_back({e.x.cur, e.y.cur, ent_int(e.p0), ent_int(e.p1), ent_float(e.p2), ent_float(e.p3),
                   ent_float(e.p4), ent_float(e.p5)});
  }
  return out;
}

class ChuchuWaves : public ::testing::Test {
 protected:
  void SetUp() override { sim_reset_all_state(); }
  void TearDown() override { sim_reset_all_state(); }
};

TEST_F(ChuchuWaves, VariantsZeroToThreeReleaseOneEmitterEach) {
  struct Case {
    int32_t variant, script, count;
    float interval, sprite_set;
  };
  const Case cases[] = {{0, 1, 4, 16.0f, 117.0f}, {1, 2, 8, 16.0f, 117.0f}, {2, 3, 8, 16.0f, 116.0f},
                        {3, 4, 8, 8.0f, 116.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    SetUp();
    chuchu_spawn_falling_object(c.variant, 1200, -400);
    const std::vector<Emitter> w = emitters();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].x, 1200.0f);
    EXPECT_EQ(w[0].y, -400.0f);
    EXPECT_EQ(w[0].script, c.script);
    EXPECT_EQ(w[0].count, c.count);
    EXPECT_EQ(w[0].interval, c.interval);
    EXPECT_EQ(w[0].step_x, 0.0f);
    EXPECT_EQ(w[0].step_y, 0.0f);
    EXPECT_EQ(w[0].sprite_set, c.sprite_set);
  }
}

TEST_F(ChuchuWaves, VariantFourStacksThreeEmittersAndOthersReleaseNothing) {
  chuchu_spawn_falling_object(4, 500, 100);
  std::vector<Emitter> w = emitters();
  ASSERT_EQ(w.size(), 3u);
  std::vector<float> ys;
  for (const Emitter& e : w) {
    ys.push_back(e.y);
    EXPECT_EQ(e.x, 500.0f);
    EXPECT_EQ(e.script, 0);
    EXPECT_EQ(e.count, 8);
    EXPECT_EQ(e.interval, 4.0f);
    EXPECT_EQ(e.step_x, 300.0f);
    EXPECT_EQ(e.step_y, 0.0f);
    EXPECT_EQ(e.sprite_set, 107.0f);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<float>{-500.0f, -200.0f, 100.0f}));

  for (int32_t variant : {-1, 5, 255}) {
    SetUp();
    chuchu_spawn_falling_object(variant, 500, 100);
    EXPECT_TRUE(emitters().empty()) << variant;
  }
}

}  // namespace
