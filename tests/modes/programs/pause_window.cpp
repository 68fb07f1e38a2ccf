// A ninja game in a real window, through the program's own input, fixed step and frame: the
// pause menu as a player meets it. The window test drives it with real key presses and pointer
// motion and reads what it reports on standard output, one line per change:
//
//   ready                      the stage is built and the game is running
//   status P H X Y RX RY S     paused (0/1), the pause menu's hovered row, the pointer the menu
//                              reads, the centre of the drawn "RESUME GAME" row (screen pixels),
//                              and the passes the pointer has rested, counted up to 10
//   ran on N                   N running steps passed after the game resumed
//
// It ends by itself 200 steps after a resume (exit 0), when the window is closed, or after its
// own deadline of passes (exit 1), so a test that loses its way cannot hang it.
//
// The panel's frame tiles and the flat texture are stand-ins written into the data folder when
// it lacks them, as the menu window program does; the world draws with whatever the folder has.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/sim_link.h"
#include "modes/game.h"
#include "modes/ninja.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "screens/options.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "world/game_state.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 30000;
constexpr int32_t STILL_PASSES = 10;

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

const TexturePlanEntry* plan_entry(int32_t slot) {
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    if (TEXTURE_PLAN[i].slot == slot) return &TEXTURE_PLAN[i];
  }
  return nullptr;
}

bool load_panel_textures(const std::string& data) {
  for (int32_t slot = PANEL_FRAME_FIRST_SLOT; slot < PANEL_FRAME_FIRST_SLOT + 9; ++slot) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (!e) return false;
    write_tile(data, e->file, 64, 64, 2);
    gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  }
  for (int32_t slot : {PANEL_KNOB_SLOT, 593}) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (!e) return false;
    write_tile(data, e->file, 32, 32, 6);
    gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  }
  const char* flat = "Graphics\\background_graphics\\Flat_texture.tga";
  write_tile(data, flat, 8, 8, 0);
  gfx_load_texture_full(flat, 523);
  gfx_flush_texture_uploads();
  return true;
}

// The centre of the resume row as the menu lays its rows out: 32 pixels a row, the first row's
// top 18 below the frame's top edge.
void resume_centre(int32_t* x, int32_t* y) {
  const int32_t half_h = 32 * (g_pause_panel.height + 1);
  *x = g_pause_panel.centre_x;
  *y = g_pause_panel.centre_y - half_h + 18 + 32 * PAUSE_ITEM_RESUME + 16;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pause_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  ContentError err = {};
  if (!content_startup(&err) || !content_mount(argv[1], argv[2], &err)) {
    std::fprintf(stderr, "pause window: cannot mount the folders: %s\n", err.description);
    return 1;
  }
  if (!window_open_game("Velmora pause", 0, W, H, 0, false) || !gfx_device_create(W, H, 0)) return 1;
  window_show();
  gfx_init_renderer();
  gfx_create_fonts();
  if (!g_font_small || !g_font_large || !load_panel_textures(argv[1])) return 1;

  app_install_sim_hooks();
  input_reset();
  g_window_active = 1;
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_player_character = 1;
  g_game_state = STATE_MAIN_MENU;
  ninja_start_game();

  bool ready = false, resumed = false, was_paused = false;
  int32_t ran_on = 0;
  float last_x = -1.0f, last_y = -1.0f;
  int32_t still = 0;  // passes the pointer has not moved, up to STILL_PASSES
  char last[128] = "";
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages()) {
      std::printf("window closed\n");
      std::fflush(stdout);
      break;
    }
    app_step();
    if (g_fighters[0].body_type != BODY_NONE) g_fighters[0].health = 1.0f;  // the test's player lives
    app_render_frame();
    if (g_game_state != STATE_PLAYING) {
      std::printf("left the game (state %d)\n", g_game_state);
      return 1;
    }
    const bool running = g_mode_fade_phase == 1 && !g_mode_init_pending && g_fighters[0].body_type != BODY_NONE;
    if (!ready && running) {
      ready = true;
      std::printf("ready\n");
    }
    if (was_paused && !g_paused) resumed = true;
    was_paused = g_paused != 0;
    if (resumed && !g_paused && running && ++ran_on == 200) {
      std::printf("ran on %d\n", ran_on);
      std::fflush(stdout);
      return 0;
    }
    int32_t rx = 0, ry = 0;
    resume_centre(&rx, &ry);
    const float mx = ui_mouse_x(), my = ui_mouse_y();
    still = mx == last_x && my == last_y ? (still < STILL_PASSES ? still + 1 : still) : 0;
    last_x = mx;
    last_y = my;
    char line[128];
    std::snprintf(line, sizeof line, "status %d %d %d %d %d %d %d", g_paused ? 1 : 0, g_pause_menu.hovered,
                  static_cast<int32_t>(mx), static_cast<int32_t>(my), rx, ry, still);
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
