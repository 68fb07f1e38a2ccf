// Menus answering seat 0's pointer: set-up, the hovered row and its click sound, the sticky
// hover of a held button, hover levels, the flash counter, slider drags, and the item arrays
// never indexed by the "no item" values.
#include <string>

#include "ui/panel_fixture.h"

namespace {

class MenuTest : public PanelTest {
 protected:
  // Centre (400, 300), 2 x 2 tiles: the frame runs from (304, 204) to (496, 396).
  void SetUp() override {
    PanelTest::SetUp();
    ui_setup_menu(&menu_, 400, 300, 2, 2,
                  {{MENU_ITEM_BUTTON, "PLAY"}, {MENU_ITEM_LABEL, "label"}, {MENU_ITEM_HEADING, "TITLE"}});
    settle(menu_);
  }
  SampleId update() {
    return step([&] { menu_.update(); });
  }
  MenuPanel menu_{SLIDE_RIGHT_TO_LEFT};
};

TEST_F(PanelTest, SetupStoresItemsAndResetsTheirState) {
  MenuPanel m;
  m.locked[1] = m.slider[1] = m.item_flash[4] = 1;
  m.slider_value[1] = 0.9f;
  m.flash_counter = 40;
  m.draw_frame = 0;
  type("xy");
  const std::string long_key(200, 'k');
  ui_setup_menu(&m, 120, 80, 3, 0,
                {{MENU_ITEM_BUTTON, "OKAY"}, {MENU_ITEM_LABEL, long_key.c_str()}, {MENU_ITEM_HEADING, nullptr}});
  EXPECT_FALSE(input_has_char());
  EXPECT_EQ(m.centre_x, 120);
  EXPECT_EQ(m.centre_y, 80);
  EXPECT_EQ(m.width, 3);
  EXPECT_EQ(m.height, 0);
  EXPECT_EQ(m.draw_frame, 1);
  ASSERT_EQ(m.item_count, 3);
  EXPECT_STREQ(m.item_text[0], "OKAY");
  EXPECT_EQ(std::string(m.item_text[1]), long_key.substr(0, 127));
  EXPECT_STREQ(m.item_text[2], "");
  const MenuItemKind kinds[3] = {MENU_ITEM_BUTTON, MENU_ITEM_LABEL, MENU_ITEM_HEADING};
  const float levels[3] = {0.0f, 1.0f, 1.0f};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m.item_kind[i], kinds[i]);
    EXPECT_EQ(m.hover_level[i], levels[i]);
    EXPECT_EQ(m.locked[i], 0);
    EXPECT_EQ(m.slider[i], 0);
    EXPECT_EQ(m.slider_value[i], 0.5f);
  }
  for (uint8_t f : m.item_flash) EXPECT_EQ(f, 0);
  EXPECT_EQ(m.flash_counter, 0);
}

TEST_F(PanelTest, SetupKeepsAtMost18Items) {
  MenuItemSpec items[20];
  for (MenuItemSpec& it : items) it = {MENU_ITEM_BUTTON, "x"};
  MenuPanel m;
  ui_setup_menu(&m, 400, 300, 1, 1, 20, items);
  EXPECT_EQ(m.item_count, MENU_MAX_ITEMS);
  ui_setup_menu(&m, 400, 300, 1, 1, -3, items);
  EXPECT_EQ(m.item_count, 0);
  ui_setup_menu(&m, 400, 300, 1, 1, 5, nullptr);
  EXPECT_EQ(m.item_count, 0);
}

TEST_F(MenuTest, HoveredIsNoneWhileSlidingAndItemsAnswerOnlyWhenSettled) {
  MenuPanel m(SLIDE_TOP_TO_TOP);
  ui_setup_menu(&m, 400, 300, 2, 2, {{MENU_ITEM_BUTTON, "A"}, {MENU_ITEM_BUTTON, "B"}});
  m.slider[0] = 1;
  point(352, 230);  // row 0, the left end of the 96-long bar
  hold(true);
  g_active_menu = nullptr;
  // In the 23rd step the update still sees the panel moving; it settles at that step's end.
  for (int32_t i = 0; i < 23; ++i) {
    EXPECT_EQ(step([&] { m.update(); }), i == 0 ? SWIPE : SAMPLE_NONE) << i;
    EXPECT_EQ(m.hovered, MENU_NO_ITEM) << i;
    EXPECT_EQ(m.hover_level[0], 0.0f) << i;
    EXPECT_EQ(m.slider_value[0], 0.5f) << i;
    EXPECT_EQ(m.flash_counter, 0) << i;
    EXPECT_EQ(g_active_menu, nullptr) << i;
  }
  // Settled: a button held since before the menu was reachable hovers nothing...
  EXPECT_EQ(step([&] { m.update(); }), SAMPLE_NONE);
  EXPECT_EQ(m.hovered, MENU_NO_ITEM);
  EXPECT_EQ(g_active_menu, &m);
  // ...until it is let go; then the item answers and its slider follows the button.
  hold(false);
  EXPECT_EQ(step([&] { m.update(); }), CLICK);
  EXPECT_EQ(m.hovered, 0);
  hold(true);
  step([&] { m.update(); });
  EXPECT_EQ(m.slider_value[0], 0.0f);
}

TEST_F(MenuTest, ActiveMenuIsTheLastUpdatedWhileSettled) {
  MenuPanel other(SLIDE_PLAIN);
  for (int32_t i = 0; i < 23; ++i) {
    step([&] {
      other.update();
      menu_.update();
    });
  }
  step([&] {
    other.update();
    menu_.update();
  });
  EXPECT_EQ(g_active_menu, &menu_);
  step([&] { other.update(); });
  EXPECT_EQ(g_active_menu, &other);
  // A menu still sliding in does not take over.
  MenuPanel late(SLIDE_PLAIN);
  step([&] {
    other.update();
    late.update();
  });
  EXPECT_EQ(g_active_menu, &other);
}

TEST_F(MenuTest, ActiveMenuHoverBlocksLimbSelectionOverItsRows) {
  point(-100, -100);
  update();
  EXPECT_FALSE(ui_active_menu_hovered());
  point(400, 259);
  update();
  EXPECT_TRUE(ui_active_menu_hovered());
  point(400, 330);  // below the items, inside the frame
  update();
  EXPECT_TRUE(ui_active_menu_hovered());
  g_active_menu = nullptr;
  EXPECT_FALSE(ui_active_menu_hovered());
}

TEST_F(MenuTest, HoverRowFromThePointer) {
  struct Case {
    float x, y;
    int32_t row;
  };
  const Case cases[] = {
      {400, 259, 1},     // (259 - 204 - 18) / 32 = 1.16
      {400, 222, 0},     // the first row's top
      {400, 205, 0},     // above it, still inside the frame: clamped to 0
      {400, 253.9f, 0},
      {400, 254, 1},
      {400, 286, 2},
      {400, 318, 3},     // the row after the last item: item_count, no item
      {400, 395, 3},     // further down: still item_count
      {400, 204, MENU_NO_ITEM},  // on the frame's edge
      {400, 396, MENU_NO_ITEM},
      {304, 259, MENU_NO_ITEM},
      {496, 259, MENU_NO_ITEM},
      {305, 259, 1},
      {-100, -100, MENU_NO_ITEM},
  };
  for (const Case& c : cases) {
    point(c.x, c.y);
    update();
    EXPECT_EQ(menu_.hovered, c.row) << c.x << ", " << c.y;
  }
}

TEST_F(MenuTest, NewRowClicksOnceAndAHeldButtonKeepsTheFirstItem) {
  point(400, 230);
  EXPECT_EQ(update(), CLICK);
  EXPECT_EQ(snd_get_volume(CH_UI), 64);
  EXPECT_EQ(menu_.hovered, 0);
  EXPECT_EQ(update(), SAMPLE_NONE);  // same row: no sound
  hold(true);
  for (float y : {259.0f, 290.0f, 259.0f}) {
    point(400, y);
    EXPECT_EQ(update(), SAMPLE_NONE) << y;
    EXPECT_EQ(menu_.hovered, 0) << y;
  }
  hold(false);
  EXPECT_EQ(update(), CLICK);
  EXPECT_EQ(menu_.hovered, 1);
  EXPECT_EQ(menu_.last_hovered, 1);
  // Off the menu and back onto the same row: no new click.
  point(-100, -100);
  EXPECT_EQ(update(), SAMPLE_NONE);
  EXPECT_EQ(menu_.hovered, MENU_NO_ITEM);
  point(400, 259);
  EXPECT_EQ(update(), SAMPLE_NONE);
  EXPECT_EQ(menu_.hovered, 1);
}

TEST_F(MenuTest, HoverLevelsRiseOnTheHoveredItemAndFallElsewhere) {
  point(400, 230);  // the button
  const float expect[][3] = {{0.10f, 0.95f, 0.95f}, {0.15f, 0.90f, 0.90f}, {0.20f, 0.85f, 0.85f}};
  for (const auto& e : expect) {
    update();
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(menu_.hover_level[i], e[i], 1e-5f) << i;
  }
  for (int32_t i = 0; i < 30; ++i) update();
  EXPECT_EQ(menu_.hover_level[0], 1.0f);  // held at the top
  EXPECT_EQ(menu_.hover_level[1], 0.0f);  // and at the bottom
  point(-100, -100);
  update();
  EXPECT_NEAR(menu_.hover_level[0], 0.95f, 1e-5f);
}

TEST_F(MenuTest, FlashCounterRunsInStepsOfThreeAndWrapsPast100) {
  for (int32_t k = 1; k <= 33; ++k) {
    update();
    EXPECT_EQ(menu_.flash_counter, 3 * k);
  }
  update();
  EXPECT_EQ(menu_.flash_counter, 0);
  update();
  EXPECT_EQ(menu_.flash_counter, 3);
}

TEST_F(PanelTest, SliderValueAlongTheBar) {
  struct Case {
    float x, value;
  };
  for (const Case& c : {Case{368, 0.0f}, Case{400, 0.5f}, Case{432, 1.0f}, Case{384, 0.25f}, Case{300, 0.0f},
                        Case{500, 1.0f}, Case{384.9f, 0.25f}}) {
    EXPECT_EQ(ui_slider_value_at(400, 1, c.x), c.value) << c.x;
  }
  EXPECT_EQ(ui_slider_value_at(400, 3, 336), 0.0f);  // a 4-tile-wide menu's bar is 128 long
  EXPECT_EQ(ui_slider_value_at(400, 3, 464), 1.0f);
}

TEST_F(PanelTest, OnlyTheHoveredUnlockedSliderFollowsAHeldButton) {
  MenuPanel m;
  // Centre (400, 300), 1 x 1: frame 336-464 across and 236-364 down; row 0 from y 254, row 1
  // from 286, below the items from 318.
  ui_setup_menu(&m, 400, 300, 1, 1, {{MENU_ITEM_LABEL, "music"}, {MENU_ITEM_LABEL, "sound"}});
  m.slider[0] = m.slider[1] = 1;
  settle(m);
  struct Move {
    float x, y;
    bool held;
    float v0, v1;
  };
  const Move moves[] = {
      {384, 240, false, 0.5f, 0.5f},   // hovered, button up: nothing
      {384, 270, true, 0.25f, 0.5f},   // dragged
      {340, 270, true, 0.0f, 0.5f},    // past the bar's left end, still in the frame
      {460, 270, true, 1.0f, 0.5f},
      {384, 300, true, 0.25f, 0.5f},   // over the other slider: the drag stays on the first
      {400, 340, true, 0.5f, 0.5f},    // below both rows: still the first
      {368, 300, false, 0.5f, 0.5f},   // let go: the second is hovered, not dragged
  };
  for (const Move& mv : moves) {
    point(mv.x, mv.y);
    hold(mv.held);
    step([&] { m.update(); });
    EXPECT_EQ(m.slider_value[0], mv.v0) << mv.x << ", " << mv.y;
    EXPECT_EQ(m.slider_value[1], mv.v1) << mv.x << ", " << mv.y;
  }
  EXPECT_EQ(m.hovered, 1);
  m.locked[1] = 1;
  hold(true);
  step([&] { m.update(); });
  EXPECT_EQ(m.hovered, 1);
  EXPECT_EQ(m.slider_value[1], 0.5f);  // locked
  m.locked[1] = 0;
  step([&] { m.update(); });
  EXPECT_EQ(m.slider_value[1], 0.0f);
}

// hovered holds item_count for the row below the last item and 255 for none: neither may index
// the item arrays (run under the sanitizers).
TEST_F(PanelTest, FullMenuWithThePointerBelowItsLastRowTouchesNoItemPastTheEnd) {
  MenuPanel m;
  MenuItemSpec items[MENU_MAX_ITEMS];
  for (MenuItemSpec& it : items) it = {MENU_ITEM_LABEL, "row"};
  // 9 tiles high: the frame runs from y -20 to 620; the 19th row starts at -20 + 18 + 576 = 574.
  ui_setup_menu(&m, 400, 300, 4, 9, MENU_MAX_ITEMS, items);
  for (int32_t i = 0; i < MENU_MAX_ITEMS; ++i) m.slider[i] = 1;
  settle(m);
  point(400, 590);
  float before[MENU_MAX_ITEMS];
  std::memcpy(before, m.hover_level, sizeof before);
  step([&] { m.update(); });
  hold(true);  // and a slider drag would write past the end
  for (int32_t k = 0; k < 2; ++k) step([&] { m.update(); });
  EXPECT_EQ(m.hovered, MENU_MAX_ITEMS);
  for (int32_t i = 0; i < MENU_MAX_ITEMS; ++i) {
    EXPECT_NEAR(m.hover_level[i], before[i] - 0.15f, 1e-5f) << i;
    EXPECT_EQ(m.slider_value[i], 0.5f) << i;
  }
  g_gfx_recording = 1;
  gfx_record_clear();
  m.draw_frame = 0;
  m.draw();  // no slider bar: no item is hovered
  EXPECT_EQ(g_gfx_record_count, 0);
  g_gfx_recording = 0;
}

TEST_F(PanelTest, SlidingMenuUpdatesAndDrawsWithNoItemHovered) {
  MenuPanel m(SLIDE_RIGHT_TO_LEFT);
  MenuItemSpec items[MENU_MAX_ITEMS];
  for (MenuItemSpec& it : items) it = {MENU_ITEM_BUTTON, "row"};
  ui_setup_menu(&m, 400, 300, 4, 9, MENU_MAX_ITEMS, items);
  for (int32_t i = 0; i < MENU_MAX_ITEMS; ++i) m.slider[i] = 1;
  point(400, 300);
  hold(true);
  g_gfx_recording = 1;
  m.draw_frame = 0;
  for (int32_t k = 0; k < 5; ++k) {
    step([&] { m.update(); });
    EXPECT_EQ(m.hovered, MENU_NO_ITEM);
    gfx_record_clear();
    m.draw();
    EXPECT_EQ(g_gfx_record_count, 0);
  }
  g_gfx_recording = 0;
}

}  // namespace
