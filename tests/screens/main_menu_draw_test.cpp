// What the main menu draws, through the recording back end with the real fonts: the logo growing
// out of the screen, the buttons only once it has landed and under it, the mixer bars of the
// tracks found and the version line.
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/save.h"
#include "audio/music.h"
#include "screens/menu.h"
#include "ui/panel_fixture.h"

namespace {

class MainMenuDraw : public PanelDrawTest {
 protected:
  void SetUp() override {
    PanelDrawTest::SetUp();
    // Panels other tests left on screen would slide out through this menu's frames.
    for (Panel* p = g_panels; p; p = p->next) {
      util_curve_snap(&p->slide, 1.0f);
      p->shown = 0;
    }
    std::filesystem::create_directories(roots_.user + "/data");
    g_textures[576].name = 576;
    save_reset_secrets();
    g_secrets.tracks_found = 2;
    menu_enter_main();
    ent_init_pool();  // no world: only the menu's own drawing is recorded
    g_game_state = STATE_MAIN_MENU;
    clear();
  }
  void TearDown() override {
    save_reset_secrets();
    PanelDrawTest::TearDown();
  }

  static int32_t find_sprite(uint32_t texture) {
    for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
      if (g_gfx_record[i].texture == texture) return i;
    }
    return -1;
  }
  // Sprites of a texture at a size: the fade and the grain tint share the flat picture.
  static int32_t count_sized(uint32_t texture, float w, float h) {
    int32_t n = 0;
    for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
      const DrawnSprite s = sprite(i);
      n += s.texture == texture && s.w == w && s.h == h;
    }
    return n;
  }
  static const GfxTextRecord* find_text(const std::string& text) {
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      if (text == g_gfx_text_record[i].text) return &g_gfx_text_record[i];
    }
    return nullptr;
  }
};

TEST_F(MainMenuDraw, TheLogoGrowsOutOfTheScreenAndTheButtonsWaitForIt) {
  menu_draw_main();
  const int32_t logo = find_sprite(576);
  ASSERT_GE(logo, 0);
  const DrawnSprite s = sprite(logo);
  EXPECT_FLOAT_EQ(s.x, 400.0f);
  EXPECT_FLOAT_EQ(s.y, 130.0f);
  EXPECT_FLOAT_EQ(s.w, 600.0f * 15.0f);
  EXPECT_FLOAT_EQ(s.h, 250.0f * 15.0f);
  EXPECT_EQ(s.alpha, 0);
  EXPECT_EQ(s.red + s.green + s.blue, 3 * 255);
  EXPECT_FALSE(s.no_mip);
  EXPECT_EQ(find_text("TRAINING/STORY"), nullptr);
  EXPECT_EQ(find_text("EXIT"), nullptr);

  clear();
  g_logo_scale = 1.0f;
  g_logo_alpha = 255;
  menu_draw_main();
  const int32_t landed = find_sprite(576);
  ASSERT_GE(landed, 0);
  EXPECT_FLOAT_EQ(sprite(landed).w, 600.0f);
  EXPECT_EQ(sprite(landed).alpha, 255);
  // Every button is drawn, before the logo, which lies over them.
  for (const char* text : {"TRAINING/STORY", "secret feature", "MULTI PLAYER GAMES", "coming soon - world editor",
                           "HIGH SCORES", "coming soon - language selection", "VELMORA WEBSITE", "EXIT"}) {
    const GfxTextRecord* t = find_text(text);
    ASSERT_NE(t, nullptr) << text;
    EXPECT_LE(t->quads_before, landed) << text;
  }
  // No frame around them.
  EXPECT_EQ(count_texture(566) + count_texture(570) + count_texture(574), 0);
}

TEST_F(MainMenuDraw, TheMixerBarsAndTheVersionLine) {
  g_logo_scale = 1.0f;
  menu_draw_main();
  // Two tracks found: shadow, body and groove of each bar in the flat picture, the knob and its
  // shadow in the star.
  EXPECT_EQ(count_sized(523, 16.0f, 266.0f), 2 * 2);
  EXPECT_EQ(count_sized(523, 8.0f, 256.0f), 2);
  EXPECT_EQ(count_sized(593, 25.0f, 25.0f), 2 * 2);
  const GfxTextRecord* v = find_text("Gold build (Oct  5 2005) Full Version 2.000");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->font, g_font_small);
  EXPECT_FLOAT_EQ(v->x, 6.0f);
  EXPECT_FLOAT_EQ(v->y, 2.0f);
  EXPECT_EQ(v->colour, argb(255, 255, 255, 128));

  clear();
  g_secrets.tracks_found = 0;
  menu_draw_main();
  EXPECT_EQ(count_sized(523, 16.0f, 266.0f) + count_sized(593, 25.0f, 25.0f), 0);
}

}  // namespace
