// The list widget's steps on their own: seat 0's pointer and left button written as a step
// leaves them, the rows filled as a screen fills them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "screens/list.h"
#include "sim/cursor.h"
#include "support/program_reset.h"
#include "support/seat_pointer.h"
#include "ui/panel.h"
#include "world/entity.h"

namespace {

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    ui_setup_text_entry(&g_shared_entry, 250, 500, 5, 0, "IMPORT USER SKIN", "filename");
  }
  void TearDown() override { program_reset_all_state(); }

  static void fill(int32_t n) {
    for (int32_t r = 0; r < n; ++r) std::snprintf(g_list_rows[r], LIST_ROW_BYTES, "row %d", r);
    g_list_count = n;
  }
  // One step of the using screen with the pointer at (x, y) and the button as given.
  static void step(float x, float y, bool left) {
    seat0_pointer_at(x, y, left);
    menu_scroll_list();
    menu_pick_list_row();
  }
  static void click(float x, float y) {
    step(x, y, true);
    step(x, y, false);
  }
};

TEST_F(ListTest, ClicksOnTheDownArrowScrollToTheLastPage) {
  fill(20);
  click(400.0f, 422.0f);
  EXPECT_EQ(g_list_top, 1) << "one click, one row";
  for (int32_t i = 0; i < 10; ++i) click(400.0f, 422.0f);
  EXPECT_EQ(g_list_top, 5);  // rows 5-19 show
  for (int32_t i = 0; i < 10; ++i) click(400.0f, 70.0f);
  EXPECT_EQ(g_list_top, 0);
}

TEST_F(ListTest, AShortListDoesNotScroll) {
  fill(15);
  click(400.0f, 422.0f);
  EXPECT_EQ(g_list_top, 0);
}

TEST_F(ListTest, ClicksBesideTheArrowBoxesDoNothing) {
  fill(40);
  for (float x : {384.0f, 416.0f}) click(x, 422.0f);  // the boxes are open intervals
  for (float y : {406.0f, 438.0f}) click(400.0f, y);
  EXPECT_EQ(g_list_top, 0);
}

TEST_F(ListTest, HoldingScrollsAtThe26thStepThenEveryThird) {
  fill(100);
  int32_t scrolled_at[4] = {};
  int32_t n = 0;
  for (int32_t s = 1; s <= 34 && n < 4; ++s) {
    const int32_t before = g_list_top;
    step(400.0f, 422.0f, true);
    if (g_list_top != before) scrolled_at[n++] = s;
  }
  EXPECT_EQ(scrolled_at[0], 26);
  EXPECT_EQ(scrolled_at[1], 29);
  EXPECT_EQ(scrolled_at[2], 32);
}

TEST_F(ListTest, CountsPastTheShownRowsAreBroughtDown) {
  fill(LIST_MAX_ROWS);
  step(0.0f, 0.0f, false);
  EXPECT_EQ(g_list_count, LIST_SHOWN_MAX);
}

TEST_F(ListTest, TheRowUnderThePointerIsSelectedBeyondRow99) {
  fill(200);
  g_list_top = 90;
  step(400.0f, 395.0f, false);  // the 15th row
  EXPECT_EQ(g_list_selected, 104);
  step(400.0f, 100.0f, false);  // the band is open at both ends
  EXPECT_EQ(g_list_selected, LIST_NONE);
  step(400.0f, 400.0f, false);
  EXPECT_EQ(g_list_selected, LIST_NONE);
}

TEST_F(ListTest, TheFifteenthRowOfAListOf120FromRow90IsRow103) {
  fill(120);
  g_list_top = 90;
  step(400.0f, 99.0f + 20.0f * 14.0f, false);  // where the 15th row is drawn
  EXPECT_EQ(g_list_selected, 103);
}

TEST_F(ListTest, AReleaseOnARowCopiesAtMost32Bytes) {
  fill(3);
  std::memset(g_list_rows[1], 'x', LIST_ROW_BYTES - 1);
  click(400.0f, 125.0f);  // row 1
  EXPECT_EQ(std::strlen(g_shared_entry.text), 32u);
  click(400.0f, 105.0f);  // row 0
  EXPECT_STREQ(g_shared_entry.text, "row 0");
}

TEST_F(ListTest, AReleaseOffTheRowsKeepsTheTypedText) {
  fill(3);
  std::strcpy(g_shared_entry.text, "typed");
  click(400.0f, 185.0f);  // row 4: past the rows in use
  click(400.0f, 422.0f);  // the down arrow: no row
  EXPECT_STREQ(g_shared_entry.text, "typed");
  fill(0);  // an empty list: no row is in use
  click(400.0f, 105.0f);
  EXPECT_STREQ(g_shared_entry.text, "typed");
}

}  // namespace
