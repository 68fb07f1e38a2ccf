// The way into a local party game in a real window, with the data set, through the program's
// own input, fixed step and frame, from the main menu on, as a player walks it: "MULTI PLAYER
// GAMES", "LOCAL MACHINE", a click to join, then a game's page and its start ("DEATH MATCH", the
// AI slider, "KICK BUTT!"; or "SHAOLIN ATHLETICS", "BEGIN GAMES"). The window test drives it
// with real pointer motion, clicks and keys and reads what it reports on standard output, one
// line per change:
//
//   ready                      the main menu's buttons answer
//   status S P H X Y L A I B G E F D
//                              the game state, the dojo page, the hovered item of the menu the
//                              screen answers with (255 none, also while it slides in), the
//                              pointer the menus read (screen pixels), the dojo's players, the
//                              computer opponents, 1 while the round's "GET READY" shows, the
//                              scoreboard's place (110 shown), the party game, the athletics
//                              event and phase, and the modes' fade (0 clear)
//
// The secrets start cleared and are then read from the user folder's Secrets file, so a test
// that writes one unlocks the games it names (the athletics page is reached only so).
//
// Once a death match has begun the round's introduction is held, so that a screenshot taken at any
// later moment shows it. It ends when the window is closed (exit 0) or after its own deadline of
// passes (exit 1).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/save.h"
#include "modes/programs/window_panels.h"
#include "modes/programs/window_passes.h"
#include "net/dojo.h"
#include "platform/file.h"
#include "render/assets.h"
#include "screens/menu.h"
#include "world/athletics.h"
#include "world/dojo_state.h"
#include "world/party.h"

extern MenuPanel g_mp_menu;
extern MenuPanel g_dojo_choose_menu;
extern MenuPanel g_dojo_death_menu;
extern MenuPanel g_dojo_athletics_menu;

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 60000;
constexpr int32_t HELD_INTRO = 60;

int32_t hovered_item() {
  switch (g_game_state) {
    case STATE_MAIN_MENU: return g_main_menu.hovered;
    case STATE_MULTIPLAYER_MENU: return g_mp_menu.hovered;
    case STATE_DOJO:
      if (g_dojo_page == DOJO_PAGE_CHOOSE_GAME) return g_dojo_choose_menu.hovered;
      if (g_dojo_page == DOJO_PAGE_DEATH_MATCH) return g_dojo_death_menu.hovered;
      if (g_dojo_page == DOJO_PAGE_ATHLETICS) return g_dojo_athletics_menu.hovered;
      return MENU_NO_ITEM;
    default: return MENU_NO_ITEM;
  }
}

// The round's introduction stays up for the screenshots.
bool hold_intro() {
  if (g_game_state != STATE_PLAYING || !g_mode_dojo || g_party_game != PARTY_DEATH_MATCH) return false;
  if (g_round_intro_timer <= 0 || g_round_intro_timer >= HELD_INTRO) return false;
  g_round_intro_timer = HELD_INTRO;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: party_walk_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  if (!window_program_start("Velmora party", argv[1], argv[2], W, H)) return 1;
  load_planned_textures();
  file_make_dir("data");
  file_make_dir("screenshots");
  save_reset_roster();
  save_reset_secrets();
  save_read_secrets();
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;

  return window_run_passes(
      DEADLINE_PASSES, hold_intro,
      [](char* line, size_t size, bool) {
        std::snprintf(line, size, "status %d %d %d %d %d %d %d %d %d %d %d %d %d", g_game_state, g_dojo_page,
                      hovered_item(), util_float_to_int(ui_mouse_x()), util_float_to_int(ui_mouse_y()),
                      g_local_players, g_ai_count, g_round_intro_timer > 0 ? 1 : 0,
                      util_float_to_int(util_curve_value(&g_scoreboard_slide)), g_party_game, g_athletics_event,
                      g_athletics_phase, g_fade_alpha);
      });
}
