// The message log's posting and ageing.
#include <gtest/gtest.h>

#include <string>

#include "ui/msglog.h"

namespace {

class MsgLogTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log_count = 0; }
};

}  // namespace

TEST_F(MsgLogTest, ValueReplacesItsOwnLineInPlace) {
  msglog_post_value("mouse sensitivity = ", 1.2f, 50);
  ASSERT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  1.2");
  for (int i = 0; i < 3; ++i) msglog_fade();
  const int32_t alpha = g_log_lines[0].alpha;
  EXPECT_EQ(alpha, 16 + 3 * 32);
  msglog_post_value("mouse sensitivity = ", 1.4f, 50);
  EXPECT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  1.4");
  EXPECT_EQ(g_log_lines[0].alpha, alpha);
  EXPECT_EQ(g_log_lines[0].steps_left, 50);
}

TEST_F(MsgLogTest, SamePrefixIgnoresCase) {
  msglog_post("hello there", 10, 0);
  msglog_post("HELLO THERE", 10, 0);
  EXPECT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "HELLO THERE");
  msglog_post("hello you", 10, 0);
  EXPECT_EQ(g_log_count, 2);
}

TEST_F(MsgLogTest, EighthMessagePushesTheOldestOutOfView) {
  for (int i = 0; i < 8; ++i) msglog_post(("message " + std::to_string(i)).c_str(), 100, 0);
  EXPECT_EQ(g_log_count, 7);
  EXPECT_STREQ(g_log_lines[0].text, "message 7");
  EXPECT_STREQ(g_log_lines[6].text, "message 1");
}

TEST_F(MsgLogTest, ZeroStepLineFadesAndIsRemovedAtTheFourthAgeing) {
  msglog_post("brief", 0, 0);
  const int32_t expected[] = {12, 8, 4};
  for (int32_t a : expected) {
    msglog_fade();
    ASSERT_EQ(g_log_count, 1);
    EXPECT_EQ(g_log_lines[0].alpha, a);
  }
  msglog_fade();
  EXPECT_EQ(g_log_count, 0);
}

TEST_F(MsgLogTest, RemovalAgesTheNextLineInTheSamePass) {
  msglog_post("older", 100, 0);
  msglog_post("brief", 0, 0);
  for (int i = 0; i < 3; ++i) msglog_fade();
  const int32_t before = g_log_lines[1].alpha;
  msglog_fade();
  ASSERT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "older");
  EXPECT_EQ(g_log_lines[0].alpha, before + 32 > 255 ? 255 : before + 32);
  EXPECT_EQ(g_log_lines[0].steps_left, 96);
}

TEST_F(MsgLogTest, LongTextKeeps255Characters) {
  const std::string text(300, 'x');
  msglog_post(text.c_str(), 10, 0);
  EXPECT_EQ(std::string(g_log_lines[0].text).size(), 255u);
}
