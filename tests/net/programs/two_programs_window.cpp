// The program in a real window on the game's data, from the main menu on, through its own input,
// fixed step, network pass and frame, for the two-program dojo test. The window test drives it
// with real pointer motion, clicks and keys and reads what it reports on standard output, one
// line per change:
//
//   ready                           the main menu's buttons answer
//   status S F H X Y L P N B D      the game state, the front end's step, the hovered item of
//                                   the menu the screen answers with (255 none, also while it
//                                   slides in), the pointer the screen reads (pixels), the
//                                   dojos the list shows, the players in this machine's dojo,
//                                   its humanoid fighters, the left button as the program
//                                   holds it and the dojo's page
//
// The user folder is $XDG_DATA_HOME/velmora, so velmora.cfg there sets the ports. It ends on
// Shift+Escape or when the window is closed (exit 0), or after its own deadline of passes
// (exit 1), so a test that loses its way cannot hang it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "app/sim_link.h"
#include "net/dojo.h"
#include "net/dojo_pages.h"
#include "net/join.h"
#include "net/master.h"
#include "platform/content.h"
#include "platform/file.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "screens/chared.h"
#include "screens/menu.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/entity.h"
#include "world/game_state.h"

extern MenuPanel g_mp_menu;
extern MenuPanel g_fe_choice_menu;
extern MenuPanel g_fe_open_menu;
extern MenuPanel g_dojo_choose_menu;

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 200000;

// The hovered item of the menu the current screen answers with.
int32_t hovered_item() {
  switch (g_game_state) {
    case STATE_MAIN_MENU: return g_main_menu.hovered;
    case STATE_MULTIPLAYER_MENU: return g_mp_menu.hovered;
    case STATE_CHARACTER_EDITOR: return g_chared_state == CHARED_SELECT ? g_chared_character_menu.hovered : MENU_NO_ITEM;
    case STATE_DOJO:
      if (g_dojo_page == 0) return g_dojo_choose_menu.hovered;
      if (g_dojo_page == DOJO_PAGE_KICK || g_dojo_page == DOJO_PAGE_BAN) return g_dojo_kick_menu.hovered;
      return MENU_NO_ITEM;
    case STATE_DOJO_BROWSER:
      if (g_front_end_step == 0) return g_fe_choice_menu.hovered;
      if (g_front_end_step == 3) return g_fe_open_menu.hovered;
      return MENU_NO_ITEM;
    default: return MENU_NO_ITEM;
  }
}

int32_t listed_dojos() {
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  int32_t n = 0;
  for (const auto& [ip, e] : g_server_list) n += e.info.name[0] && e.info.max_players > 0 ? 1 : 0;
  return n;
}

// The pointer the current screen reads: the dojo list takes the pointer's own position, every
// menu its place on the screen.
void pointer_read(float* x, float* y) {
  const bool list = g_game_state == STATE_DOJO_BROWSER && (g_front_end_step == 4 || g_front_end_step == 6);
  *x = list ? g_entities[0].x.cur : ui_mouse_x();
  *y = list ? g_entities[0].y.cur : ui_mouse_y();
}

int32_t humanoids() {
  int32_t n = 0;
  for (int32_t s = 0; s < 8; ++s) n += g_fighters[s].body_type == BODY_HUMANOID ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dojo_window DATA_FOLDER TITLE\n");
    return 2;
  }
  ContentError err = {};
  char user[1024];
  if (!content_startup(&err) ||
      !content_default_user_root(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), user, sizeof user)) {
    std::fprintf(stderr, "dojo window: no user folder\n");
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  if (!content_mount(argv[1], user, &err)) {
    std::fprintf(stderr, "dojo window: cannot mount the folders: %s\n", err.description);
    return 1;
  }
  file_make_dir("data");
  file_make_dir("screenshots");
  master_start_browser_thread();
  text_load("gametext_english.txt");
  if (!window_open_game(argv[2], 0, W, H, 0, false) || !gfx_device_create(W, H, 0)) return 1;
  window_show();
  gfx_init_renderer();
  app_install_sim_hooks();
  gfx_create_fonts();
  if (!g_font_small || !g_font_large) return 1;
  app_load_start_data();
  app_load_thread();  // on this thread: the loading sequence itself is another test's
  gfx_flush_texture_uploads();
  input_reset();
  g_window_active = 1;
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_now_ms = g_sim_clock_ms = g_prev_sim_clock_ms = g_film_clock_ms = app_time_ms();
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;

  bool ready = false;
  char last[160] = "";
  int32_t code = 1;
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (!app_main_loop_pass() || g_quit_requested) {
      std::printf("window closed\n");
      code = 0;
      break;
    }
    if (!ready && g_game_state == STATE_MAIN_MENU && ui_is_panel_settled(&g_main_menu)) {
      ready = true;
      std::printf("ready\n");
    }
    char line[160];
    float x = 0.0f, y = 0.0f;
    pointer_read(&x, &y);
    std::snprintf(line, sizeof line, "status %d %d %d %d %d %d %d %d %d %d", g_game_state, g_front_end_step,
                  hovered_item(), util_float_to_int(x), util_float_to_int(y), listed_dojos(),
                  dojo_count_players(), humanoids(), g_mouse_left, g_dojo_page);
    if (std::string(line) != last) {
      std::printf("%s\n", line);
      std::snprintf(last, sizeof last, "%s", line);
    }
    std::fflush(stdout);
    app_sleep_ms(5);
  }
  if (code != 0) std::printf("deadline\n");
  std::fflush(stdout);
  net_end_session();
  master_stop_browser_thread();
  return code;
}
