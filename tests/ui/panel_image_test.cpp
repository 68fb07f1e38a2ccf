// The menu panel's snapshot image: a round trip keeps every field it carries, and an image from
// outside that would make a panel the kit cannot show is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ui/panel.h"
#include "ui/panel_image.h"

namespace {

// A menu panel is written to a byte image, checked and read into a second panel, whose own image
// must then come out the same. g_a is the source that fill() sets up, and g_b the target, built
// with another slide kind. The refusal test spoils one field at a time in a copy of a valid
// compact image, so a refusal can be put down to that field.
MenuPanel g_a(SLIDE_RIGHT_TO_LEFT, nullptr);
MenuPanel g_b(SLIDE_PLAIN, nullptr);

void fill(MenuPanel* m) {
  // Setup resets the item states and the flash counter, so the assignments below have to follow
  // it.
  ui_setup_menu(m, 410, 250, 6, 4, {{MENU_ITEM_HEADING, "DEATH MATCH"}, {MENU_ITEM_BUTTON, "KICK BUTT!"},
                                    {MENU_ITEM_LABEL, "AI PLAYERS:5"}});
  m->drawn = 1;
  util_curve_start(&m->slide, -1.0f, 0.0f, 0.45f);
  // Leaves the slide part-way, so the image has to carry a curve in motion and not one at rest.
  util_curve_advance(&m->slide, 0.1f);
  m->shown = 1;
  m->clickable = 1;
  m->flash = 4;
  m->hovered = 2;
  m->last_hovered = 1;
  m->flash_counter = 57;
  m->hover_level[1] = 0.25f;
  m->locked[2] = 1;
  m->slider[2] = 1;
  m->slider_value[2] = 0.8f;
  m->item_flash[1] = 1;
}

TEST(PanelImage, ARoundTripKeepsEveryFieldInBothForms) {
  for (bool full : {true, false}) {
    fill(&g_a);
    // The 0xEE filler exposes bytes the writer skips, since the second image starts from zeros.
    std::vector<uint8_t> image(PANEL_IMAGE_FULL_BYTES, 0xEE);
    ui_write_panel_image(g_a, image.data(), full);
    ASSERT_TRUE(ui_check_panel_image(image.data(), full));
    ui_setup_menu(&g_b, 0, 0, 1, 1, {});
    g_b.drawn = 0;
    ui_read_panel_image(image.data(), full, &g_b);
    EXPECT_EQ(g_b.drawn, full ? 1 : 0) << "the compact form leaves the drawn flag";
    EXPECT_EQ(std::memcmp(&g_b.slide, &g_a.slide, sizeof g_a.slide), 0);
    EXPECT_EQ(g_b.enter_x, g_a.enter_x);
    EXPECT_EQ(g_b.leave_x, g_a.leave_x);
    EXPECT_EQ(g_b.centre_x, 410);
    EXPECT_EQ(g_b.height, 4);
    EXPECT_EQ(g_b.item_count, 3);
    EXPECT_EQ(g_b.hovered, 2);
    EXPECT_EQ(g_b.last_hovered, 1);
    EXPECT_EQ(g_b.flash, 4);
    EXPECT_EQ(g_b.flash_counter, 57);
    EXPECT_STREQ(g_b.item_text[2], "AI PLAYERS:5");
    EXPECT_EQ(g_b.item_kind[0], MENU_ITEM_HEADING);
    EXPECT_EQ(g_b.hover_level[1], 0.25f);
    EXPECT_EQ(g_b.locked[2], 1);
    EXPECT_EQ(g_b.slider_value[2], 0.8f);
    EXPECT_EQ(g_b.item_flash[1], 1);
    // Written again, the image is the same bytes, its spare bytes zero.
    std::vector<uint8_t> again(PANEL_IMAGE_FULL_BYTES, 0);
    ui_write_panel_image(g_b, again.data(), full);
    // Past the compact form's end the two buffers still hold their different fillers, so the
    // comparison must stop at n.
    const size_t n = full ? PANEL_IMAGE_FULL_BYTES : PANEL_IMAGE_BYTES;
    EXPECT_EQ(std::memcmp(image.data(), again.data(), n), 0) << full;
    for (size_t i = n - 92; i < n; ++i) ASSERT_EQ(image[i], 0) << i;
  }
}

TEST(PanelImage, AnImageThatNoPanelCouldHoldIsRefused) {
  fill(&g_a);
  std::vector<uint8_t> good(PANEL_IMAGE_BYTES);
  ui_write_panel_image(g_a, good.data(), false);
  const auto put_i32 = [](std::vector<uint8_t>& b, int32_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
  const float nan = NAN;
  struct Case {
    const char* what;
    // Byte offset in the compact image. The texts start at 136 and take 128 bytes for each of 18
    // items, so the kinds start at 136 + 18 * 128 = 2440, and 2440 + 8 is the third item's. The
    // unterminated text belongs to item 5 of a three-item menu, so unused rows are checked too.
    int32_t at;
    int32_t value;  // -2: a NaN float there; -3: the item's text left unterminated
  } const cases[] = {
      {"19 items", 124, 19},          {"negative count", 124, -1}, {"hovered past the items", 128, 9},
      {"last hovered", 132, -5},      {"item kind", 2440 + 8, 7},  {"width", 80, 999},
      {"a NaN slider", 2620 + 8, -2}, {"a NaN slide", 0, -2},      {"unterminated text", 136 + 128 * 5, -3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.value == -2) {
      std::memcpy(bad.data() + c.at, &nan, 4);
    } else if (c.value == -3) {
      std::memset(bad.data() + c.at, 'A', MENU_KEY_SIZE);
    } else {
      put_i32(bad, c.at, c.value);
    }
    EXPECT_FALSE(ui_check_panel_image(bad.data(), false)) << c.what;
  }
  // No menu hovered, and below the last item, are both rows a panel shows.
  std::vector<uint8_t> none = good;
  put_i32(none, 128, MENU_NO_ITEM);
  EXPECT_TRUE(ui_check_panel_image(none.data(), false));
  // Three is the item count, so the limit includes it, while the 9 in the table is refused.
  put_i32(none, 128, 3);
  EXPECT_TRUE(ui_check_panel_image(none.data(), false));
}

}  // namespace
