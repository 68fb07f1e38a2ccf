// A menu in a real window, the way a screen shows one: set up, updated for 23 steps and slid in,
// then drawn through the device, the sprite renderer and the fonts. Saves the frame as
// "screenshots\menu0000.tga" in the user folder and checks its pixels: the tile grey at the
// tile positions and lit text pixels on every item row. Exit code 0 when all holds.
//
// The textures go through the game's loader from the texture plan's files. Where the data folder
// lacks one, a stand-in picture is written there first: white inside a darker rim, so that the
// screenshot shows the tile grid.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "ui/panel.h"
#include "world/entity.h"

namespace {

constexpr int32_t W = 800, H = 600;

// A w x h 24-bit TGA, white inside a rim of grey 150, at the data folder's path for name.
void write_tile(const std::string& data, const char* name, int32_t w, int32_t h, int32_t rim) {
  std::string path = data + "/" + name;
  for (char& c : path) c = c == '\\' ? '/' : c;
  if (std::filesystem::exists(path)) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<uint8_t> file(18 + static_cast<size_t>(w) * h * 3, 255);
  gfx_tga_header(file.data(), w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (x < rim || y < rim || x >= w - rim || y >= h - rim) {
        uint8_t* p = &file[18 + (static_cast<size_t>(y) * w + x) * 3];
        p[0] = p[1] = p[2] = 150;
      }
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

// The plan's file for a slot, or null.
const TexturePlanEntry* plan_entry(int32_t slot) {
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    if (TEXTURE_PLAN[i].slot == slot) return &TEXTURE_PLAN[i];
  }
  return nullptr;
}

int g_failures = 0;
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "menu window: %s\n", what);
    g_failures += 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: menu_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  ContentError err = {};
  if (!content_startup(&err) || !content_mount(argv[1], argv[2], &err)) {
    std::fprintf(stderr, "menu window: cannot mount the folders: %s\n", err.description);
    return 1;
  }
  if (!window_open_game("Velmora menu", 0, W, H, 0, false) || !gfx_device_create(W, H, 0)) return 1;
  window_show();
  gfx_init_renderer();
  gfx_create_fonts();
  if (!g_font_small || !g_font_large) return 1;
  // The frame tiles and the knob by the plan; the bar's flat texture as the game start-up loads it.
  const std::string data = argv[1];
  for (int32_t slot = PANEL_FRAME_FIRST_SLOT; slot < PANEL_FRAME_FIRST_SLOT + 9; ++slot) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (!e) return 1;
    write_tile(data, e->file, 64, 64, 2);
    gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  }
  for (int32_t slot : {PANEL_KNOB_SLOT, 593}) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (!e) return 1;
    write_tile(data, e->file, 32, 32, 6);
    gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  }
  const char* flat = "Graphics\\background_graphics\\Flat_texture.tga";
  write_tile(data, flat, 8, 8, 0);
  gfx_load_texture_full(flat, 523);
  gfx_flush_texture_uploads();
  for (int32_t slot : {566, 570, 574, 591, 593, 523}) {
    if (g_textures[slot].name == GFX_TEXTURE_NONE) std::fprintf(stderr, "menu window: slot %d did not load\n", slot);
    check(g_textures[slot].name != GFX_TEXTURE_NONE, "a texture did not load");
  }

  // Centre (400, 300), 3 x 3 tiles: the frame spans 272-560 (+64) across and 172-460 (+64) down;
  // item rows at y 204, 236, 268, 300.
  MenuPanel menu(SLIDE_RIGHT_TO_LEFT);
  ui_setup_menu(&menu, 400, 300, 3, 3,
                {{MENU_ITEM_HEADING, "OPTIONS"}, {MENU_ITEM_BUTTON, "PLAY"}, {MENU_ITEM_BUTTON, "QUIT"},
                 {MENU_ITEM_LABEL, "VOLUME"}});
  menu.slider[3] = 1;
  g_entities[0].screen_x = {430.0f, 430.0f};  // on the slider's row
  g_entities[0].screen_y = {300.0f, 300.0f};
  for (int32_t i = 0; i < 23; ++i) {
    menu.update();
    ui_animate_panels();
  }
  check(ui_is_panel_settled(&menu), "the menu has not settled after 23 steps");
  for (int32_t i = 0; i < 5; ++i) {
    menu.update();
    ui_animate_panels();
  }
  check(menu.hovered == 3, "the slider row is not hovered");

  gfx_begin_frame();
  gfx_reset_view();
  menu.draw();
  ui_draw_leftover_panels();
  std::vector<uint8_t> bgr(static_cast<size_t>(W) * H * 3);
  check(gfx_device_read_target_bgr(bgr.data(), static_cast<int32_t>(bgr.size())), "no pixels read back");
  check(gfx_save_screenshot("menu"), "no screenshot written");
  gfx_present();

  const auto at = [&](int32_t x, int32_t y, int32_t c) { return bgr[(static_cast<size_t>(H - 1 - y) * W + x) * 3 + 2 - c]; };
  // Tile interiors away from the texts: the frame grey 102.
  const int32_t tiles[][2] = {{272, 172}, {528, 172}, {272, 300}, {600, 300}, {272, 470}, {400, 490}, {600, 490}};
  for (const auto& t : tiles) {
    const bool grey = at(t[0], t[1], 0) == 102 && at(t[0], t[1], 1) == 102 && at(t[0], t[1], 2) == 102;
    if (!grey) std::fprintf(stderr, "at (%d, %d): %d %d %d\n", t[0], t[1], at(t[0], t[1], 0), at(t[0], t[1], 1), at(t[0], t[1], 2));
    check(grey, "a tile is not the frame grey");
  }
  // Each item row: pixels that are neither the grey nor black, i.e. coloured text.
  const int32_t rows[][2] = {{204 - 22, 204 + 10}, {236 - 16, 236 + 2}, {268 - 16, 268 + 2}, {300 - 16, 300 + 2}};
  for (const auto& r : rows) {
    int32_t lit = 0;
    for (int32_t y = r[0]; y < r[1]; ++y) {
      for (int32_t x = 300; x < 500; ++x) lit += at(x, y, 0) > 150 && at(x, y, 0) > at(x, y, 2);
    }
    std::fprintf(stderr, "rows %d-%d: %d text pixels\n", r[0], r[1], lit);
    check(lit > 20, "an item row shows no text");
  }

  gfx_release_fonts();
  gfx_release_device();
  window_close();
  return g_failures == 0 ? 0 : 1;
}
