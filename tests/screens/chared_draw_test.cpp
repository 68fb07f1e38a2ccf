// What the character editor draws, through the recording back end with the real fonts: the
// pointing hand at the current character over its shadow, the name under the preview over its
// copy, and the list widget's rows and arrows on the import page.
#include <cstring>
#include <filesystem>
#include <string>

#include "app/save.h"
#include "screens/chared.h"
#include "screens/list.h"
#include "sim/fighter.h"
#include "ui/panel_fixture.h"

namespace {

// Runs the editor's drawing against the recording back end. The tests set the editor's globals
// directly, draw once, and read the records through the two filters below.
class CharedDraw : public PanelDrawTest {
 protected:
  void SetUp() override {
    PanelDrawTest::SetUp();
    // Panels are global and outlive a test, so each one is put at the end of its slide and marked
    // as not shown before the editor is entered.
    for (Panel* p = g_panels; p; p = p->next) {
      util_curve_snap(&p->slide, 1.0f);
      p->shown = 0;
    }
    // Gives each texture its own slot number as its name, so a record can be matched by that
    // number: 590 for the arrows, 592 for the hand.
    for (int32_t s : {590, 592}) g_textures[s].name = static_cast<uint32_t>(s);
    save_reset_roster();
    g_chared_return = 0;
    chared_enter();
    g_game_state = STATE_CHARACTER_EDITOR;
    // Last in the setup, so the records a test reads hold only what it draws itself.
    clear();
  }
  void TearDown() override {
    // The tests write names into the roster and rows into the list, both global, so these go back
    // to their initial state.
    save_reset_roster();
    list_reset_state();
    PanelDrawTest::TearDown();
  }
  static std::vector<DrawnSprite> sprites_of(uint32_t texture) {
    std::vector<DrawnSprite> out;
    // The count can run past the array when a scene draws more than it holds, hence both limits.
    // Records stay in drawing order, so a shadow comes before what lies over it.
    for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
      if (g_gfx_record[i].texture == texture) out.push_back(sprite(i));
    }
    return out;
  }
  // Matches the whole text, not a part of it. The pointers lead into the global record and hold
  // only until it is cleared or drawn into again.
  static std::vector<const GfxTextRecord*> texts(const std::string& text) {
    std::vector<const GfxTextRecord*> out;
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      if (text == g_gfx_text_record[i].text) out.push_back(&g_gfx_text_record[i]);
    }
    return out;
  }
};

TEST_F(CharedDraw, TheHandPointsAtTheCurrentCharacterOverItsShadow) {
  g_player_character = 10;
  chared_draw();
  const std::vector<DrawnSprite> hand = sprites_of(592);
  ASSERT_EQ(hand.size(), 2u);
  // The shadow is drawn first, black at half alpha and 4 pixels right of and below the hand: 494
  // against 490, 256 against 252.
  EXPECT_FLOAT_EQ(hand[0].x, 494.0f);
  EXPECT_FLOAT_EQ(hand[0].y, 256.0f);
  EXPECT_EQ(hand[0].red + hand[0].green + hand[0].blue, 0);
  EXPECT_EQ(hand[0].alpha, 128);
  EXPECT_FLOAT_EQ(hand[1].x, 490.0f);
  EXPECT_FLOAT_EQ(hand[1].y, 252.0f);
  EXPECT_FLOAT_EQ(hand[1].w, 32.0f);
  EXPECT_EQ(hand[1].red + hand[1].green + hand[1].blue, 3 * 255);
  EXPECT_EQ(hand[1].alpha, 255);
}

TEST_F(CharedDraw, TheNameStandsUnderThePreviewOverItsCopy) {
  std::strcpy(g_character_roster.names[8], "LONG NAME HERE");
  // The name is centred on this x, so the test picks a value of its own to show that the text
  // follows it.
  g_fighters[0].sound_x = 301.0f;
  chared_draw();
  const std::vector<const GfxTextRecord*> name = texts("LONG NAME HERE");
  ASSERT_EQ(name.size(), 2u);
  const int32_t w = width_of(g_font_large, "LONG NAME HERE");
  EXPECT_EQ(name[0]->font, g_font_large);
  // The halving is in whole pixels: a width of 101 gives 50, so the copy would start at 255 and
  // the name at 251.
  EXPECT_FLOAT_EQ(name[0]->x, static_cast<float>(301 + 4 - w / 2));
  EXPECT_FLOAT_EQ(name[0]->y, 544.0f);
  EXPECT_EQ(name[0]->colour, argb(0, 0, 0, 128));
  EXPECT_FLOAT_EQ(name[1]->x, static_cast<float>(301 - w / 2));
  EXPECT_FLOAT_EQ(name[1]->y, 540.0f);
  EXPECT_EQ(name[1]->colour, argb(255, 255, 255, 255));
}

TEST_F(CharedDraw, TheImportPageShowsFifteenRowsAndBothArrows) {
  for (int32_t r = 0; r < 20; ++r) std::snprintf(g_list_rows[r], LIST_ROW_BYTES, "skin %02d", r);
  g_list_count = 20;
  // Fifteen rows from row 2 on are rows 2 to 16, so 01 and 17 are the nearest ones that must be
  // missing.
  g_list_top = 2;
  g_list_selected = 4;
  // Set directly, without opening the page, so the rows filled in above are the ones drawn.
  g_chared_state = CHARED_IMPORT;
  point(400.0f, 70.0f);  // on the up arrow
  chared_draw();
  EXPECT_TRUE(texts("skin 01").empty());
  EXPECT_TRUE(texts("skin 17").empty());
  const std::vector<const GfxTextRecord*> first = texts("skin 02");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FLOAT_EQ(first[0]->y, 100.0f);
  EXPECT_EQ(first[0]->colour, argb(200, 200, 200, 255));
  EXPECT_EQ(texts("skin 16").size(), 1u);
  EXPECT_EQ(texts("skin 04").size(), 5u);  // the selected row: four white copies, then the row
  // The arrows alone: the scene fills the sprite record.
  clear();
  menu_draw_list_arrows();
  ASSERT_EQ(g_gfx_record_count, 2);
  // The pointer still rests on the up arrow, which is therefore drawn at twice the size and full
  // alpha; the down arrow stays at 32 and 128.
  const float expect_side[2] = {64.0f, 32.0f};
  const float expect_y[2] = {70.0f, 422.0f};
  const int32_t expect_alpha[2] = {255, 128};
  for (int32_t i = 0; i < 2; ++i) {
    const QuadVertex* v = g_gfx_record[i].vertices;
    EXPECT_EQ(g_gfx_record[i].texture, 590u);
    // Measures the edge between two corners, which gives the side length however the quad is
    // turned.
    EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), expect_side[i], 0.01f) << i;
    EXPECT_NEAR(sprite(i).y, expect_y[i], 0.01f) << i;
    EXPECT_EQ(sprite(i).alpha, expect_alpha[i]) << i;
  }
}

}  // namespace
