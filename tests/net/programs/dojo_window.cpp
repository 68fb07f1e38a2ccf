// A local dojo in a real window, through the program's own fixed step and frame, with the data
// set and two physical mice (stand-ins the program feeds): each joins with a press, their
// pointers move apart, and the lobby shows both fighters, the team bar and the "CHOOSE GAME"
// page. It reports on standard output:
//
//   ready P S    both seats have joined (P players) and page S's menu has slid in: the world
//                stands still from here on, so a screenshot shows what was reported
//
// After "ready" it only draws frames, until the window is closed or its deadline of passes runs
// out (exit 1).
#include <cstdio>

#include "app/app.h"
#include "modes/programs/window_panels.h"
#include "net/dojo.h"
#include "platform/rawmouse.h"
#include "render/assets.h"
#include "world/dojo_state.h"

extern MenuPanel g_dojo_choose_menu;

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 30000;
constexpr int32_t MICE = 2;

int32_t list_mice(RawMouseDevice* out, int32_t capacity) {
  for (int32_t i = 0; i < MICE && i < capacity; ++i) {
    out[i] = {};
    out[i].device = 70 + i;
  }
  return MICE < capacity ? MICE : capacity;
}
bool register_ok() { return true; }

// A packet of mouse m: motion and button flags.
void feed(int32_t m, int32_t dx, int32_t dy, uint16_t buttons) {
  RawMousePacket p = {};
  p.device = 70 + m;
  p.x = dx;
  p.y = dy;
  p.button_flags = buttons;
  rawmouse_on_input(&p);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dojo_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  if (!window_program_start("Velmora dojo", argv[1], argv[2], W, H)) return 1;
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    const TexturePlanEntry& e = TEXTURE_PLAN[i];
    gfx_load_texture(e.file, e.slot, e.full != 0, e.wrap != 0);
  }
  gfx_fill_asset_tables();
  gfx_flush_texture_uploads();
  g_rawmouse_list_devices = list_mice;
  g_rawmouse_register_input = register_ok;
  if (!rawmouse_init(0, 0, 1)) return 1;
  g_system_mouse_only = 0;
  g_mouse_captured = 1;

  // "LOCAL MACHINE".
  g_net_game = 0;
  g_local_players = 0;
  dojo_state_reset_pages();
  dojo_build_pages();
  g_game_state = STATE_DOJO;

  bool still = false;
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages()) return 0;
    g_mouse_captured = 1;  // as the first click into the window leaves it
    if (!still) {
      // Mouse 0 joins at pass 20, mouse 1 at pass 40; then the pointers drift apart.
      for (int32_t m = 0; m < MICE; ++m) {
        if (pass == 20 + 20 * m) feed(m, 0, 0, RAWMOUSE_LEFT_DOWN);
        if (pass == 22 + 20 * m) feed(m, 0, 0, RAWMOUSE_LEFT_UP);
        if (pass > 60 && pass < 100) feed(m, m == 0 ? -3 : 4, -2, 0);
      }
      app_step();
      if (pass > 120 && g_local_players == MICE && ui_is_panel_settled(&g_dojo_choose_menu)) {
        still = true;
        std::printf("ready %d %d\n", g_local_players, g_dojo_page);
        std::fflush(stdout);
      }
    }
    app_render_frame();
    if (g_game_state != STATE_DOJO) {
      std::printf("left the dojo (state %d)\n", g_game_state);
      return 1;
    }
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
