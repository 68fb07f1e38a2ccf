// What panels draw, through the recording back end with the real fonts: the tile frame and its
// knob, the item texts with their shadows, outlines and colours, the slider bar, the flash stars,
// the text entry, and a masked entry that never shows its secret.
#include <cstdio>
#include <cstring>

#include "ui/panel_fixture.h"

namespace {

// The tests draw a panel, or just its frame, in a known state and read the quads and texts back
// from the global record arrays. Records stand in draw order, so an index picks a layer: a shadow
// comes before its text, the tiles before the knob. The arrays grow until clear() empties them, so
// repeated draws in one test need it in between. The menu tests share a fixture that holds a menu
// at rest without its frame, which leaves the slider bar and the stars as the quads to count.
struct Tile {
  uint32_t slot;
  float x, y, w, h;
};

// x and y are the sprite's centre, not its corner. One grey value stands for red, green and blue,
// so a tinted sprite fails.
void expect_sprite(const DrawnSprite& s, uint32_t slot, float x, float y, float w, float h, int32_t grey,
                   int32_t alpha, const char* what) {
  EXPECT_EQ(s.texture, slot) << what;
  EXPECT_FLOAT_EQ(s.x, x) << what;
  EXPECT_FLOAT_EQ(s.y, y) << what;
  EXPECT_FLOAT_EQ(s.w, w) << what;
  EXPECT_FLOAT_EQ(s.h, h) << what;
  EXPECT_EQ(s.red, grey) << what;
  EXPECT_EQ(s.green, grey) << what;
  EXPECT_EQ(s.blue, grey) << what;
  EXPECT_EQ(s.alpha, alpha) << what;
}

TEST_F(PanelDrawTest, FrameOfOneTileWithItsKnob) {
  // One inner column and row plus the border make 3 x 3 tiles. The left column's centre is 400 -
  // 32 * (1 + 1) = 336. The right column is 128 wide, so its centre lies 32 + 64 = 96 past the
  // middle one, at 496; the bottom row follows the same rule.
  ui_draw_panel_frame(400, 300, 1, 1, PANEL_KNOB_SHOWN);
  const Tile tiles[] = {
      {566, 336, 236, 64, 64},  {567, 400, 236, 64, 64},  {568, 496, 236, 128, 64},
      {569, 336, 300, 64, 64},  {570, 400, 300, 64, 64},  {571, 496, 300, 128, 64},
      {572, 336, 396, 64, 128}, {573, 400, 396, 64, 128}, {574, 496, 396, 128, 128},
  };
  ASSERT_EQ(g_gfx_record_count, 10);
  for (int32_t i = 0; i < 9; ++i) {
    const DrawnSprite s = sprite(i);
    expect_sprite(s, tiles[i].slot, tiles[i].x, tiles[i].y, tiles[i].w, tiles[i].h, 102, 255, "tile");
    EXPECT_TRUE(s.no_mip) << i;
  }
  // The knob is recorded after the tiles, so it lies on top, at 400 + 64 + 16 = 480 across and 300
  // + 64 + 16 = 380 down.
  expect_sprite(sprite(9), 591, 480, 380, 40, 40, 102, 255, "knob");

  clear();
  ui_draw_panel_frame(400, 300, 1, 1, PANEL_KNOB_BRIGHT);
  ASSERT_EQ(g_gfx_record_count, 10);
  EXPECT_EQ(sprite(9).red, 255);
  clear();
  ui_draw_panel_frame(400, 300, 1, 1, PANEL_KNOB_NONE);
  EXPECT_EQ(g_gfx_record_count, 9);
}

TEST_F(PanelDrawTest, FrameRepeatsInnerTilesAcrossAndDown) {
  // Three inner columns give five tiles a row, and without inner rows the top and bottom remain: 5
  // * 2 = 10.
  ui_draw_panel_frame(400, 80, 3, 0, PANEL_KNOB_NONE);  // a title strip: no middle rows
  ASSERT_EQ(g_gfx_record_count, 10);
  // left = 400 - 128 = 272, top = 80 - 32 = 48
  const Tile top[] = {{566, 272, 48, 64, 64}, {567, 336, 48, 64, 64}, {567, 400, 48, 64, 64},
                      {567, 464, 48, 64, 64}, {568, 560, 48, 128, 64}};
  for (int32_t i = 0; i < 5; ++i) {
    expect_sprite(sprite(i), top[i].slot, top[i].x, top[i].y, top[i].w, top[i].h, 102, 255, "top");
  }
  // Tiles are recorded row by row, so index 5 starts the bottom row. Its centre is 48 + 32 + 64 =
  // 144, which makes it touch the top row's lower edge at 80.
  expect_sprite(sprite(5), 572, 272, 144, 64, 128, 102, 255, "bottom-left");
  expect_sprite(sprite(9), 574, 560, 144, 128, 128, 102, 255, "bottom-right");
}

TEST_F(PanelDrawTest, PanelFrameFollowsTheSlideAndShowsTheKnobWhileUpdated) {
  TextEntryPanel p(SLIDE_RIGHT_TO_LEFT);
  util_curve_snap(&p.slide, 0.5f);
  p.draw();
  // Moved right by 400 and drawn without a knob, since it has not been updated.
  EXPECT_FLOAT_EQ(sprite(0).x, 736);
  EXPECT_EQ(count_texture(591), 0);
  EXPECT_EQ(p.drawn, 1);

  // Back to the far end of the slide, so that settle() brings the panel in and the knob rests at
  // (480, 380).
  util_curve_snap(&p.slide, 1.0f);
  settle(p);
  // The knob is 40 wide, so 470 is 10 from its centre and on it, while 500 is exactly 20 away and
  // already counts as off.
  for (const auto& c : {std::pair{480.0f, 255}, std::pair{470.0f, 255}, std::pair{500.0f, 102}}) {
    point(c.first, 380);
    step([&] { p.update(); });
    clear();
    p.draw();
    // No sprite can have a grey of -1, so a missing knob fails the comparison below.
    int32_t grey = -1;
    for (int32_t i = 0; i < g_gfx_record_count; ++i) {
      if (sprite(i).texture == 591) grey = sprite(i).red;
    }
    EXPECT_EQ(grey, c.second) << c.first;
  }
  // Not updated any more: the knob goes on the 4th step.
  for (int32_t k = 1; k <= 5; ++k) {
    step();
    clear();
    p.draw();
    EXPECT_EQ(count_texture(591), k < 4 ? 1 : 0) << k;
  }
}

// The six texts of a label or heading: shadow, four outlines, text.
void expect_outlined(int32_t first, const GfxFont* font, int32_t x, int32_t y, int32_t shadow,
                     const int32_t outline[4][2], uint32_t colour, const char* text) {
  // Six records are read from first on, so callers assert the record count before calling.
  const GfxTextRecord* r = &g_gfx_text_record[first];
  EXPECT_EQ(r[0].font, font);
  EXPECT_FLOAT_EQ(r[0].x, static_cast<float>(x + shadow));
  EXPECT_FLOAT_EQ(r[0].y, static_cast<float>(y + shadow));
  EXPECT_EQ(r[0].colour, argb(0, 0, 0, 128));
  for (int32_t k = 0; k < 4; ++k) {
    // Outlines are compared by index, so the table must list them in draw order; labels and
    // headings swap the last two.
    EXPECT_FLOAT_EQ(r[1 + k].x, static_cast<float>(x + outline[k][0])) << k;
    EXPECT_FLOAT_EQ(r[1 + k].y, static_cast<float>(y + outline[k][1])) << k;
    EXPECT_EQ(r[1 + k].colour, argb(0, 0, 0, 255)) << k;
  }
  EXPECT_FLOAT_EQ(r[5].x, static_cast<float>(x));
  EXPECT_FLOAT_EQ(r[5].y, static_cast<float>(y));
  EXPECT_EQ(r[5].colour, colour);
  EXPECT_STREQ(r[5].text, text);
  EXPECT_EQ(r[5].font, font);
}

class MenuDrawTest : public PanelDrawTest {
 protected:
  // Centre (400, 300), 1 x 1, no frame: rows at y_i = 300 + 32 (i - 1).
  void setup(std::initializer_list<MenuItemSpec> items) {
    ui_setup_menu(&menu_, 400, 300, 1, 1, items);
    // Has to follow the setup, which turns draw_frame on again.
    menu_.draw_frame = 0;
    util_curve_snap(&menu_.slide, 0.0f);
    clear();
  }
  MenuPanel menu_;
};

TEST_F(MenuDrawTest, LabelInThePulseColour) {
  setup({{MENU_ITEM_LABEL, "Velmora"}});
  const int32_t x = 400 - width_of(g_font_small, "Velmora") / 2;
  // With a zero width the text would start at 400 however it was centred, and the position check
  // would prove nothing.
  ASSERT_GT(width_of(g_font_small, "Velmora"), 0);
  const int32_t outline[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  struct Case {
    float pulse;
    uint32_t colour;
  };
  // The colour runs from the base to white by the pulse's absolute value, so -1 is as white as 1.
  // At 0.5 red is 202 + 53 * 0.5 = 228.5, cut to 228.
  for (const Case& c : {Case{0.0f, argb(202, 139, 93, 255)}, Case{1.0f, argb(255, 255, 255, 255)},
                        Case{-1.0f, argb(255, 255, 255, 255)}, Case{0.5f, argb(228, 197, 174, 255)}}) {
    g_pulse_sines[0] = c.pulse;
    clear();
    menu_.draw();
    ASSERT_EQ(g_gfx_text_record_count, 6);
    expect_outlined(0, g_font_small, x, 268 - 16, 2, outline, c.colour, "Velmora");
  }
  EXPECT_EQ(g_gfx_record_count, 0);
}

TEST_F(MenuDrawTest, ItemPulsesFollowTheirIndexModulo8) {
  // Eight buttons (two texts each), then two labels (six each) reading pulses 0 and 1 again.
  MenuItemSpec items[10];
  for (MenuItemSpec& it : items) it = {MENU_ITEM_BUTTON, "x"};
  items[8] = items[9] = {MENU_ITEM_LABEL, "x"};
  ui_setup_menu(&menu_, 400, 300, 1, 1, 10, items);
  menu_.draw_frame = 0;
  // Item 8 reads pulse 8 % 8 = 0, left at 0 by the fixture, and keeps the base colour; item 9
  // reads pulse 1 and turns white.
  g_pulse_sines[1] = 1.0f;
  menu_.draw();
  ASSERT_EQ(g_gfx_text_record_count, 28);
  // The buttons fill records 0 to 15, so the labels start at 16 and 22, and the 5 skips shadow and
  // outlines.
  EXPECT_EQ(g_gfx_text_record[16 + 5].colour, argb(202, 139, 93, 255));
  EXPECT_EQ(g_gfx_text_record[22 + 5].colour, argb(255, 255, 255, 255));
}

TEST_F(MenuDrawTest, ButtonColoursAndShadow) {
  setup({{MENU_ITEM_BUTTON, "OKAY"}});
  const int32_t x = 400 - width_of(g_font_small, "OKAY") / 2;
  struct Case {
    float level;
    bool locked;
    uint32_t colour;
  };
  // The level blends between two colours, at 0.5 giving red 232 + 23 * 0.5 = 243.5, cut to 243. A
  // locked button has its own pair, from dark grey to red.
  const Case cases[] = {
      {0.0f, false, argb(232, 169, 123, 255)},
      {1.0f, false, argb(255, 255, 255, 255)},
      {0.5f, false, argb(243, 212, 189, 255)},
      {0.0f, true, argb(48, 48, 48, 255)},
      {1.0f, true, argb(248, 8, 8, 255)},
  };
  for (const Case& c : cases) {
    menu_.hover_level[0] = c.level;
    menu_.locked[0] = c.locked ? 1 : 0;
    clear();
    menu_.draw();
    ASSERT_EQ(g_gfx_text_record_count, 2);
    const GfxTextRecord& shadow = g_gfx_text_record[0];
    const GfxTextRecord& text = g_gfx_text_record[1];
    // The shadow moves away from the text as the level rises, from (1, 2) at 0 to (5, 6) at 1,
    // while the text stays put.
    EXPECT_FLOAT_EQ(shadow.x, static_cast<float>(x + 1) + 4 * c.level);
    EXPECT_FLOAT_EQ(shadow.y, 268.0f - 14.0f + 4 * c.level);
    EXPECT_EQ(shadow.colour, argb(0, 0, 0, 128));
    EXPECT_FLOAT_EQ(text.x, static_cast<float>(x));
    EXPECT_FLOAT_EQ(text.y, 268.0f - 16.0f);
    EXPECT_EQ(text.colour, c.colour) << c.level << " " << c.locked;
    EXPECT_EQ(text.font, g_font_small);
  }
}

TEST_F(MenuDrawTest, HeadingInTheLargeFontAndRowsBelowIt) {
  setup({{MENU_ITEM_HEADING, "HIGH SCORES"}, {MENU_ITEM_BUTTON, "BACK"}});
  const int32_t wide = width_of(g_font_large, "HIGH SCORES");
  // The fonts must measure differently, or a heading centred by the small font's width could pass.
  ASSERT_GT(wide, width_of(g_font_small, "HIGH SCORES"));
  menu_.draw();
  ASSERT_EQ(g_gfx_text_record_count, 8);
  const int32_t outline[4][2] = {{2, 2}, {-2, -2}, {-2, 2}, {2, -2}};
  expect_outlined(0, g_font_large, 400 - wide / 2, 268 - 22, 3, outline, argb(202, 139, 93, 255), "HIGH SCORES");
  EXPECT_FLOAT_EQ(g_gfx_text_record[7].y, 300.0f - 16.0f);  // the button's row, 32 lower
}

TEST_F(MenuDrawTest, TextsAreTranslated) {
  text_add_line("PLAY=SPIELEN");
  setup({{MENU_ITEM_BUTTON, "PLAY"}});
  menu_.draw();
  ASSERT_EQ(g_gfx_text_record_count, 2);
  EXPECT_STREQ(g_gfx_text_record[1].text, "SPIELEN");
  // Centring goes by the width of the translation, not of the key.
  EXPECT_FLOAT_EQ(g_gfx_text_record[1].x, static_cast<float>(400 - width_of(g_font_small, "SPIELEN") / 2));
}

TEST_F(MenuDrawTest, SliderBarOnlyForTheHoveredUnlockedSlider) {
  setup({{MENU_ITEM_LABEL, "music"}, {MENU_ITEM_LABEL, "sound"}});
  // Both rows are sliders, so the count of four quads also shows that the row not hovered draws no
  // bar.
  menu_.slider[0] = menu_.slider[1] = 1;
  menu_.slider_value[0] = 0.25f;
  menu_.hovered = 0;
  menu_.draw();
  ASSERT_EQ(g_gfx_record_count, 4);
  // y_0 = 268; B = 64
  expect_sprite(sprite(0), 523, 404, 283, 64, 12, 0, 128, "bar shadow");
  expect_sprite(sprite(1), 523, 400, 279, 64, 12, 128, 255, "bar");
  // The groove leaves 3 free on each side of the bar: 64 - 6 = 58 and 12 - 6 = 6.
  expect_sprite(sprite(2), 523, 400, 279, 58, 6, 32, 255, "groove");
  // The bar runs from 368 to 432, so a value of 0.25 puts the knob at 368 + 0.25 * 64 = 384.
  expect_sprite(sprite(3), 593, 384, 277, 24, 24, 255, 255, "knob");

  // Not a slider, no item, the row below the last item.
  for (int32_t hovered : {1, MENU_NO_ITEM, 2}) {
    menu_.slider[1] = 0;
    menu_.hovered = hovered;
    clear();
    menu_.draw();
    EXPECT_EQ(g_gfx_record_count, 0) << hovered;
  }
  // Row 0 drew its bar above, so here the lock alone takes it away.
  menu_.hovered = 0;
  menu_.locked[0] = 1;
  clear();
  menu_.draw();
  EXPECT_EQ(g_gfx_record_count, 0);
}

TEST_F(MenuDrawTest, FlashStarsAboveHalfTheCounter) {
  setup({{MENU_ITEM_LABEL, "NEW"}});
  menu_.item_flash[0] = 1;
  const int32_t tw = width_of(g_font_small, "NEW");
  // The limit is strict. Updates count in threes, from 48 to 51, so 51 is the first value in play
  // that shows stars.
  menu_.flash_counter = 50;
  menu_.draw();
  EXPECT_EQ(g_gfx_record_count, 0);
  menu_.flash_counter = 51;
  clear();
  menu_.draw();
  ASSERT_EQ(g_gfx_record_count, 2);
  expect_sprite(sprite(0), 593, static_cast<float>(400 - tw / 2 - 16), 260, 25, 25, 255, 153, "left star");
  expect_sprite(sprite(1), 593, static_cast<float>(400 + tw / 2 + 16), 260, 25, 25, 255, 153, "right star");
}

TEST_F(PanelDrawTest, TextEntryDrawsTitleTextAndCursor) {
  TextEntryPanel e;
  ui_setup_text_entry(&e, 400, 300, 5, 0, "ENTER NAME", "guest");
  util_curve_snap(&e.slide, 0.0f);
  e.draw_frame = 0;
  g_pulse_sines[0] = 1.0f;
  e.draw();
  const int32_t tw = width_of(g_font_small, "ENTER NAME");
  const int32_t xw = width_of(g_font_small, "guest");
  // Six texts for the title, then the entry's shadow at 6 and the entry itself at 7.
  ASSERT_EQ(g_gfx_text_record_count, 8);
  const int32_t outline[4][2] = {{2, 2}, {-2, -2}, {2, -2}, {-2, 2}};
  expect_outlined(0, g_font_small, 400 - tw / 2, 300 - 24, 4, outline, argb(255, 255, 255, 255), "ENTER NAME");
  EXPECT_FLOAT_EQ(g_gfx_text_record[6].x, static_cast<float>(400 - xw / 2 + 2));
  EXPECT_FLOAT_EQ(g_gfx_text_record[6].y, 306.0f);
  EXPECT_EQ(g_gfx_text_record[6].colour, argb(0, 0, 0, 128));
  EXPECT_FLOAT_EQ(g_gfx_text_record[7].x, static_cast<float>(400 - xw / 2));
  EXPECT_FLOAT_EQ(g_gfx_text_record[7].y, 304.0f);
  EXPECT_EQ(g_gfx_text_record[7].colour, argb(255, 255, 255, 255));
  EXPECT_STREQ(g_gfx_text_record[7].text, "guest");
  ASSERT_EQ(g_gfx_record_count, 1);
  const DrawnSprite cursor = sprite(0);
  EXPECT_EQ(cursor.texture, 593u);
  // The cursor stands 8 past the text's right end, so it moves as the entry grows.
  EXPECT_FLOAT_EQ(cursor.x, static_cast<float>(400 + xw / 2 + 8));
  EXPECT_FLOAT_EQ(cursor.y, 315.0f);
  EXPECT_FLOAT_EQ(cursor.w, 25.0f);
  EXPECT_LT(cursor.alpha, 255);

  e.cursor_shown = 0;
  clear();
  e.draw();
  EXPECT_EQ(g_gfx_record_count, 0);
}

TEST_F(PanelDrawTest, AMaskedEntryNeverDrawsTheTypedSecret) {
  TextEntryPanel e;
  ui_setup_text_entry(&e, 400, 300, 5, 0, "SET PASSWORD", ". . .");
  // Setup leaves replace_default at 1, and while it is set a masked entry still shows its text.
  e.masked = 1;
  util_curve_snap(&e.slide, 0.0f);
  e.draw_frame = 0;
  e.draw();
  ASSERT_EQ(g_gfx_text_record_count, 8);
  EXPECT_STREQ(g_gfx_text_record[7].text, ". . .");  // the default is no secret

  std::snprintf(e.text, sizeof e.text, "%s", "tiger7");
  e.replace_default = 0;  // as typing leaves it
  clear();
  e.draw();
  ASSERT_EQ(g_gfx_text_record_count, 8);
  // Title and shadow are searched too, and for a part of the secret, so partial masking is caught
  // as well.
  for (int32_t i = 0; i < g_gfx_text_record_count; ++i) EXPECT_EQ(std::strstr(g_gfx_text_record[i].text, "tiger"), nullptr);
  EXPECT_STREQ(g_gfx_text_record[6].text, "******");
  EXPECT_STREQ(g_gfx_text_record[7].text, "******");
  // Six characters give six stars, and centring goes by the stars' width, not by that of the
  // letters typed.
  const int32_t xw = width_of(g_font_small, "******");
  EXPECT_FLOAT_EQ(g_gfx_text_record[7].x, static_cast<float>(400 - xw / 2));
}

}  // namespace
