// The flyers' motion scripts: the shipped table, its index, and the index's cap of 255 scripts.
#include <gtest/gtest.h>

#include "support/sim_reset.h"
#include "world/scenery.h"

namespace {

class MotionScripts : public ::testing::Test {
 protected:
  void SetUp() override { sim_reset_all_state(); }
  void TearDown() override { sim_reset_all_state(); }
};

TEST_F(MotionScripts, TheShippedTableHoldsFiveScriptsAndZerosAfterWord162) {
  EXPECT_EQ(ent_index_motion_scripts(), 5);
  const int32_t starts[] = {0, 23, 46, 69, 116};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(g_motion_script_starts[i], starts[i]) << i;
  EXPECT_EQ(g_motion_script_starts[5], 0);
  for (int32_t i = 163; i < MOTION_SCRIPT_WORDS; ++i) ASSERT_EQ(g_motion_scripts[i], 0) << i;
  // Every script closes with its loop just before the next header.
  const int32_t ends[] = {22, 45, 68, 115, 162};
  for (int32_t end : ends) EXPECT_EQ(g_motion_scripts[end], MOTION_LOOP) << end;
}

TEST_F(MotionScripts, HeadersAndMovesReadAsTheirDirectionsAndLifetimes) {
  ent_index_motion_scripts();
  // Script 0: max speed 20.00, fire threshold 990, health 3, lifetime 2000, then four moves.
  const int32_t h = g_motion_script_starts[0];
  const int32_t header[] = {MOTION_HEADER, 2000, 990, 3, 2000, 0};
  for (int32_t i = 0; i < MOTION_HEADER_WORDS; ++i) EXPECT_EQ(g_motion_scripts[h + i], header[i]) << i;
  // The direction word d points (d / 100) x 30 degrees, integer division: 450 is 120 degrees.
  struct Move {
    int32_t script, index, degrees, steps;
  };
  const Move moves[] = {{0, 0, 90, 50}, {0, 1, 180, 12}, {0, 2, 270, 50}, {0, 3, 0, 6},
                        {3, 4, 120, 50}, {3, 9, 210, 50}, {4, 4, 210, 50}, {4, 9, 120, 50}};
  for (const Move& m : moves) {
    const int32_t at = g_motion_script_starts[m.script] + MOTION_HEADER_WORDS + m.index * MOTION_MOVE_WORDS;
    SCOPED_TRACE(at);
    EXPECT_EQ(g_motion_scripts[at], MOTION_MOVE);
    EXPECT_EQ(g_motion_scripts[at + 1], 100);
    EXPECT_EQ(g_motion_scripts[at + 2] / 100 * 30, m.degrees);
    EXPECT_EQ(g_motion_scripts[at + 3], m.steps);
  }
  const int32_t thresholds[] = {990, 1000, 1000, 995, 995};
  const int32_t lifetimes[] = {2000, 500, 500, 500, 500};
  for (int32_t s = 0; s < 5; ++s) {
    EXPECT_EQ(g_motion_scripts[g_motion_script_starts[s] + 2], thresholds[s]) << s;
    EXPECT_EQ(g_motion_scripts[g_motion_script_starts[s] + 4], lifetimes[s]) << s;
  }
}

TEST_F(MotionScripts, PastThe255thHeaderLaterOnesOverwriteEntry255) {
  g_motion_scripts.fill(0);
  for (int32_t i = 0; i < 256; ++i) g_motion_scripts[i * 10] = MOTION_HEADER;
  EXPECT_EQ(ent_index_motion_scripts(), 255);
  EXPECT_EQ(g_motion_script_starts[254], 2540);
  EXPECT_EQ(g_motion_script_starts[255], 2550);
  for (int32_t i = 2560; i < 4000; i += 10) g_motion_scripts[i] = MOTION_HEADER;
  EXPECT_EQ(ent_index_motion_scripts(), 255);
  EXPECT_EQ(g_motion_script_starts[255], 3990);
  // Reset gives the shipped table back.
  sim_reset_all_state();
  EXPECT_EQ(ent_index_motion_scripts(), 5);
}

}  // namespace
