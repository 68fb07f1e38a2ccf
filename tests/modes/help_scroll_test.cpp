// A help scroll in play, through the real app_step: seat 0's pointer resting on it opens its
// topic with a double click, the camera flies to it, the banjo plays at the first opening only,
// the scroll blinks until read, and only a fresh click after the camera has arrived closes it.
#include <gtest/gtest.h>

#include "scenario.h"
#include "support/sample_probe.h"
#include "world/help_topic.h"

namespace {

constexpr int32_t TOPIC = 3;
constexpr SampleId SAMPLE_BANJO = 32;

class HelpScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario_build();
    probe_samples_load();
    // On the fighters' plane where the cursor rests, so that both project to the same point.
    scroll = ent_spawn(ENT_HELP_SCROLL, 1000.0f, 300.0f, 1.0f, ent_word_i(TOPIC), 0, 0, 0, 0, 0, 0,
                       ent_word_f(1.3f), -1);
    ASSERT_GE(scroll, 0);
    // The pointer settles on its place, and the start's click wait runs out.
    for (int32_t k = 0; k < 20; ++k) scenario_step(0, 0, false);
  }
  void TearDown() override {
    probe_samples_clear();
    scenario_reset_globals();
  }
  // Left down, up, down again, up: the second press is a double click, which the step after
  // it sees (a step reads the buttons its predecessor refreshed).
  static void double_click() {
    scenario_step(0, 0, true);
    scenario_step(0, 0, false);
    scenario_step(0, 0, true);
    scenario_step(0, 0, false);
  }
  static int32_t afterimages_of(int32_t slot) {
    int32_t n = 0;
    for (const Entity& e : g_entities) n += e.type == ENT_AFTERIMAGE && ent_int(e.p0) == slot ? 1 : 0;
    return n;
  }
  int32_t scroll = -1;
};

TEST_F(HelpScroll, ADoubleClickOnItOpensTheTopicAndTheCameraFliesToIt) {
  snd_stop_sound(CH_EFFECT_1);
  double_click();
  EXPECT_EQ(g_help_topic, TOPIC);
  EXPECT_EQ(ent_int(g_entities[scroll].p1), 1) << "visited";
  EXPECT_EQ(g_cam_tracking, 0);
  EXPECT_EQ(util_curve_target(&g_camera.zoom), -1.1f);
  EXPECT_EQ(g_camera.zoom.duration, 0.6f);
  EXPECT_EQ(util_curve_target(&g_camera.x), 1000.0f);
  EXPECT_EQ(util_curve_target(&g_camera.y), 300.0f - 16.0f);
  EXPECT_EQ(g_camera.x.duration, 0.5f);
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_1), SAMPLE_BANJO);
  // Visited: it blinks no more.
  const float counter = ent_float(g_entities[scroll].p2);
  for (int32_t k = 0; k < 4; ++k) scenario_step(0, 30, false);
  EXPECT_EQ(ent_float(g_entities[scroll].p2), counter);
}

TEST_F(HelpScroll, ASingleClickOpensNothing) {
  scenario_step(0, 0, true);
  for (int32_t k = 0; k < 3; ++k) scenario_step(0, 0, false);
  EXPECT_EQ(g_help_topic, 0);
  EXPECT_EQ(ent_int(g_entities[scroll].p1), 0);
}

TEST_F(HelpScroll, OnlyAFreshClickAfterTheCameraArrivedClosesIt) {
  double_click();
  ASSERT_EQ(g_help_topic, TOPIC);
  scenario_step(0, 0, false);
  ASSERT_FALSE(cam_is_settled());
  scenario_step(0, 0, true);  // a click while the camera still flies: the help stays
  EXPECT_EQ(g_help_topic, TOPIC);
  EXPECT_EQ(g_cam_tracking, 0);
  for (int32_t k = 0; k < 200 && !cam_is_settled(); ++k) scenario_step(0, 0, false);
  ASSERT_TRUE(cam_is_settled());
  scenario_step(0, 0, false);
  EXPECT_EQ(g_help_topic, TOPIC) << "no click, no closing";
  scenario_step(0, 0, true);
  EXPECT_EQ(g_help_topic, 0);
  EXPECT_EQ(g_cam_tracking, 1);
}

TEST_F(HelpScroll, TheBanjoPlaysAtTheFirstOpeningOnly) {
  double_click();
  ASSERT_EQ(g_help_topic, TOPIC);
  for (int32_t k = 0; k < 200 && !cam_is_settled(); ++k) scenario_step(0, 0, false);
  scenario_step(0, 0, true);
  ASSERT_EQ(g_help_topic, 0);
  snd_stop_sound(CH_EFFECT_1);
  for (int32_t k = 0; k < 20; ++k) scenario_step(0, 0, false);
  // The camera went back to the fighter; the pointer comes back to the scroll and rests.
  for (int32_t k = 0; k < 100; ++k) {
    int32_t dx = 0, dy = 0;
    scenario_aim(1000.0f, 300.0f, 20.0f, &dx, &dy);
    scenario_step(dx, dy, false);
  }
  for (int32_t k = 0; k < 3; ++k) scenario_step(0, 0, false);
  double_click();
  EXPECT_EQ(g_help_topic, TOPIC);
  EXPECT_NE(snd_channel_sample(CH_EFFECT_1), SAMPLE_BANJO);
}

TEST_F(HelpScroll, ItBlinksUntilVisitedAndNotWhenThePointerIsAway) {
  // The pointer away from it (more than 40 on screen): it blinks, 8 steps on in every 17.
  for (int32_t k = 0; k < 4; ++k) scenario_step(0, 30, false);
  for (int32_t k = 0; k < 3; ++k) scenario_step(0, 0, false);
  // Its counter runs 1..16 and starts again; from 9 on it leaves an afterimage each step, and
  // eight steps without one let the last fade away.
  const Entity& e = g_entities[scroll];
  for (int32_t k = 0; k < 40 && ent_float(e.p2) != 0.0f; ++k) scenario_step(0, 0, false);
  ASSERT_EQ(ent_float(e.p2), 0.0f);
  for (int32_t k = 1; k <= 34; ++k) {
    scenario_step(0, 0, false);
    ASSERT_EQ(ent_float(e.p2), static_cast<float>(k % 17)) << k;
    if (k % 17 == 8) {
      EXPECT_EQ(afterimages_of(scroll), 0) << k;
    }
    if (k % 17 == 16) {
      EXPECT_GE(afterimages_of(scroll), 1) << k;
    }
  }
  EXPECT_EQ(g_help_topic, 0);
  // A double click away from it opens nothing.
  double_click();
  EXPECT_EQ(g_help_topic, 0);
  EXPECT_EQ(ent_int(g_entities[scroll].p1), 0);
}

}  // namespace
