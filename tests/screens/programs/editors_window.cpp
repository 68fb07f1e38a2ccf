// The main menu in a real window, through the program's own input, fixed step and frame, as a
// player meets it on the way into the character editor or the world editor. The window test
// drives it with real key presses and pointer motion and reads what it reports on standard
// output, one line per change:
//
//   ready                      the main menu's buttons answer
//   status S C M X Y U P H L   the game state, the character editor's step, the hovered item of the
//                              menu the screen answers with (255 none, also while it slides in),
//                              the pointer the menus read (screen pixels), the editor's unsaved
//                              flag, the current character, character 9's head slot, and the
//                              world editor's palette slide in percent (-1 before it exists)
//
// Alt+S takes no screenshot in the world editor (its keys are the editor's), so there F12 has
// this program save the frame it has just drawn, under the prefix "edit".
//
// With "unlock" as the third argument every secret is unlocked first (the world editor's item
// then answers). It ends on Shift+Escape or when the window is closed (exit 0), or after its own
// deadline of passes (exit 1), so a test that loses its way cannot hang it.
//
// The panel's frame tiles, the pointer and the flat texture are stand-ins written into the data
// folder when it lacks them; the world draws with whatever the folder has.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/save.h"
#include "app/sim_link.h"
#include "platform/content.h"
#include "platform/file.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "screens/chared.h"
#include "screens/editor.h"
#include "screens/menu.h"
#include "sim/devices.h"
#include "ui/panel.h"
#include "world/game.h"
#include "world/game_state.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 60000;

// A w x h TGA: a grey rim of `rim` pixels around white; with alpha, only a triangle of it is
// opaque (a pointer the screenshot shows).
void write_tile(const std::string& data, const char* name, int32_t w, int32_t h, int32_t rim, bool alpha) {
  std::string path = data + "/" + name;
  for (char& c : path) c = c == '\\' ? '/' : c;
  if (std::filesystem::exists(path)) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const int32_t bpp = alpha ? 4 : 3;
  std::vector<uint8_t> file(18 + static_cast<size_t>(w) * h * bpp, 255);
  gfx_tga_header(file.data(), w, h);
  if (alpha) file[16] = 32, file[17] = 8;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &file[18 + (static_cast<size_t>(y) * w + x) * bpp];
      if (x < rim || y < rim || x >= w - rim || y >= h - rim) p[0] = p[1] = p[2] = 150;
      if (alpha) p[3] = (x + y < w) ? 255 : 0;  // a triangle: the tip at the top left
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

const TexturePlanEntry* plan_entry(int32_t slot) {
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    if (TEXTURE_PLAN[i].slot == slot) return &TEXTURE_PLAN[i];
  }
  return nullptr;
}

bool load_stand_in(const std::string& data, int32_t slot, int32_t side, int32_t rim, bool alpha) {
  const TexturePlanEntry* e = plan_entry(slot);
  if (!e) return false;
  write_tile(data, e->file, side, side, rim, alpha);
  gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  return true;
}

bool load_textures(const std::string& data) {
  for (int32_t slot = PANEL_FRAME_FIRST_SLOT; slot < PANEL_FRAME_FIRST_SLOT + 9; ++slot) {
    if (!load_stand_in(data, slot, 64, 2, false)) return false;
  }
  for (int32_t slot : {PANEL_KNOB_SLOT, 593}) {
    if (!load_stand_in(data, slot, 32, 6, false)) return false;
  }
  // The pointers (the character editor's hand and the list's arrows share them).
  for (int32_t slot : {590, 592}) {
    if (!load_stand_in(data, slot, 32, 0, true)) return false;
  }
  const char* flat = "Graphics\\background_graphics\\Flat_texture.tga";
  write_tile(data, flat, 8, 8, 0, false);
  gfx_load_texture_full(flat, 523);
  gfx_flush_texture_uploads();
  return true;
}

// The hovered item of the menu the current screen answers with.
int32_t hovered_item() {
  if (g_game_state == STATE_MAIN_MENU) return g_main_menu.hovered;
  if (g_game_state != STATE_CHARACTER_EDITOR) return MENU_NO_ITEM;
  switch (g_chared_state) {
    case CHARED_SELECT: return g_chared_character_menu.hovered;
    case CHARED_EDIT: return g_chared_edit_menu.hovered;
    case CHARED_SAVE_ASK: return g_chared_save_menu.hovered;
    default: return MENU_NO_ITEM;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: editors_window DATA_FOLDER USER_FOLDER [unlock]\n");
    return 2;
  }
  ContentError err = {};
  if (!content_startup(&err) || !content_mount(argv[1], argv[2], &err)) {
    std::fprintf(stderr, "editors window: cannot mount the folders: %s\n", err.description);
    return 1;
  }
  if (!window_open_game("Velmora editors", 0, W, H, 0, false) || !gfx_device_create(W, H, 0)) return 1;
  window_show();
  gfx_init_renderer();
  gfx_create_fonts();
  if (!g_font_small || !g_font_large || !load_textures(argv[1])) return 1;
  file_make_dir("data");
  file_make_dir("screenshots");

  app_install_sim_hooks();
  input_reset();
  g_window_active = 1;
  g_sim_seed = 1234;
  g_view_seed = 1234;
  gfx_fill_asset_tables();
  save_reset_roster();
  save_reset_secrets();
  if (argc == 4 && std::strcmp(argv[3], "unlock") == 0) save_unlock_all();
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;

  bool ready = false;
  char last[160] = "";
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages() || g_quit_chord_pressed) {
      std::printf("window closed\n");
      std::fflush(stdout);
      return 0;
    }
    const bool shoot = g_key_presses[VK_F12] > 0 && g_game_state == STATE_WORLD_EDITOR;
    app_step();
    app_render_frame();
    if (shoot && !gfx_save_screenshot("edit")) std::printf("screenshot failed\n");
    if (!ready && g_game_state == STATE_MAIN_MENU && g_logo_scale == 1.0f && ui_is_panel_settled(&g_main_menu)) {
      ready = true;
      std::printf("ready\n");
    }
    const int32_t slide = g_world_editor ? util_float_to_int(util_curve_value(&g_world_editor->palette_slide) * 100.0f)
                                         : -1;
    char line[160];
    std::snprintf(line, sizeof line, "status %d %d %d %d %d %d %d %d %d", g_game_state, g_chared_state,
                  hovered_item(), util_float_to_int(ui_mouse_x()), util_float_to_int(ui_mouse_y()),
                  g_chared_unsaved, g_player_character, g_sprite_sets[44][9], slide);
    if (std::string(line) != last) {
      std::printf("%s\n", line);
      std::snprintf(last, sizeof last, "%s", line);
    }
    std::fflush(stdout);
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
