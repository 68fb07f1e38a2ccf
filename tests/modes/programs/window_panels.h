// What the in-game window programs share: the folders mounted, the window, renderer and fonts,
// the panel frame tiles, knob and flat texture their menus draw with (stand-ins written into the
// user folder when neither folder has them), and the simulation as the program starts it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cstdio>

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
#include "ui/panel.h"
#include "world/game.h"
#include "world/scenery.h"

inline void write_tile(const std::string& data, const std::string& user, const char* name, int32_t w, int32_t h,
                       int32_t rim) {
  std::string file_name = name;
  for (char& c : file_name) c = c == '\\' ? '/' : c;
  if (std::filesystem::exists(data + "/" + file_name)) return;
  const std::string path = user + "/" + file_name;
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

inline const TexturePlanEntry* plan_entry(int32_t slot) {
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    if (TEXTURE_PLAN[i].slot == slot) return &TEXTURE_PLAN[i];
  }
  return nullptr;
}

inline bool load_panel_textures(const std::string& data, const std::string& user) {
  for (int32_t slot = PANEL_FRAME_FIRST_SLOT; slot < PANEL_FRAME_FIRST_SLOT + 9; ++slot) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (!e) return false;
    write_tile(data, user, e->file, 64, 64, 2);
    gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  }
  for (int32_t slot : {PANEL_KNOB_SLOT, 593}) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (!e) return false;
    write_tile(data, user, e->file, 32, 32, 6);
    gfx_load_texture(e->file, slot, e->full != 0, e->wrap != 0);
  }
  const char* flat = "Graphics\\background_graphics\\Flat_texture.tga";
  write_tile(data, user, flat, 8, 8, 0);
  gfx_load_texture_full(flat, 523);
  gfx_flush_texture_uploads();
  return true;
}


// Every texture of the plan from the data set, as the loading sequence loads them, and the
// asset tables that name them.
inline void load_planned_textures() {
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    const TexturePlanEntry& e = TEXTURE_PLAN[i];
    gfx_load_texture(e.file, e.slot, e.full != 0, e.wrap != 0);
  }
  gfx_fill_asset_tables();
  gfx_flush_texture_uploads();
}

// Mounts the folders, opens the window (w x h) with its renderer and fonts, loads the panel
// textures and the scenery maps and installs the program's hooks with the seeds at 1234; false
// on any failure.
inline bool window_program_start(const char* title, const char* data, const char* user, int32_t w, int32_t h) {
  ContentError err = {};
  if (!content_startup(&err) || !content_mount(data, user, &err)) {
    std::fprintf(stderr, "%s: cannot mount the folders: %s\n", title, err.description);
    return false;
  }
  if (!window_open_game(title, 0, w, h, 0, false) || !gfx_device_create(w, h, 0)) return false;
  window_show();
  gfx_init_renderer();
  gfx_create_fonts();
  // The stand-ins go to the user folder, which the file layer reads first: a real data set is
  // never written to.
  if (!g_font_small || !g_font_large || !load_panel_textures(data, user)) return false;
  // The scenery maps, as the program's start-up reads them: without them every level is the
  // bare default width and no scene stands where it belongs.
  world_load_scenery_maps(file_read_all);
  app_install_sim_hooks();
  input_reset();
  g_window_active = 1;
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_player_character = 1;
  return true;
}
