// A story scene (scene 1 unless named) in a real window, through the program's own fixed step and frame:
// its title card as a player first meets it. It reports on standard output:
//
//   ready W X0 X8 X9     the card shows with the overlay gone and the camera arrived; the
//                        level's width and the body x of the player, the Master and Fat Zevi
//
// and keeps the card up from then on (the test looks at it) until the window is closed or its
// own deadline of passes runs out (exit 1), so a test that loses its way cannot hang it. Given
// "played" after the scene, it clicks the card away once it may and, 50 passes later, reports
//
//   played W X0 HEALTH MUSHROOMS BUTTERFLIES   the level's width, the player's body x and
//                                              which of the HUD's three bars show
//
// and plays on with the player idle.
//
// Named a cinema state and a film frame instead, it enters the cinema as a won scene leads to it,
// with the films, the subtitle script and the speakers' portraits loaded as the loading sequence
// loads them; the film runs a frame a pass until it reaches the frame, then stands there, and
// the program reports
//
//   cinema F             the cinema shows film frame F, faded fully in
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/sim_link.h"
#include "modes/cinema.h"
#include "platform/content.h"
#include "platform/film.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "window_panels.h"
#include "world/camera.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/hud_flags.h"
#include "world/scenery.h"
#include "world/settings.h"
#include "world/story.h"

namespace {
constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 30000;

// The films, the subtitles and the speakers' portraits (texture slots 26-33), as loading does.
void load_cinema_media() {
  for (int32_t slot = 26; slot <= 33; ++slot) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (e) gfx_load_texture(e->file, e->slot, e->full != 0, e->wrap != 0);
  }
  gfx_flush_texture_uploads();
  film_open_films();
  cinema_load_subtitles();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: story_window DATA_FOLDER USER_FOLDER [SCENE_STATE [played] | CINEMA_STATE FILM_FRAME]\n");
    return 2;
  }
  const bool played = argc == 5 && std::string(argv[4]) == "played";
  int32_t state = STORY_SCENE_1;
  int32_t film_frame = -1;
  const bool cinema = argc == 5 && !played;
  if (argc >= 4 && (std::sscanf(argv[3], "%d", &state) != 1 ||
                    (cinema ? !story_cinema_row(state) : !story_scene_row(state)))) {
    std::fprintf(stderr, "story_window: %s is no %s state\n", argv[3], cinema ? "cinema" : "scene");
    return 2;
  }
  if (cinema && (std::sscanf(argv[4], "%d", &film_frame) != 1 || film_frame < 0)) {
    std::fprintf(stderr, "story_window: %s is no film frame\n", argv[4]);
    return 2;
  }
  if (!window_program_start("Velmora story", argv[1], argv[2], W, H)) return 1;
  if (cinema) {
    load_cinema_media();
    // The grain's pictures are not loaded: with the option on, nothing is laid over the frame
    // (off, a warm tint would be added), so the subtitle shows in its speaker's own colour.
    g_options.film_grain = 1;
  }
  // As the scene select starts a scene: the session, then the entry state.
  game_start_session();
  g_story_state = state;
  g_game_state = STATE_PLAYING;

  bool ready = false;
  int32_t since_card = -1;  // passes since the card went
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages()) {
      std::printf("window closed\n");
      std::fflush(stdout);
      return 0;
    }
    // The played run's click on the card: down for one step, then up.
    g_mouse_left = played && ready && since_card < 0 && pass % 2 == 0 ? 1 : 0;
    app_step();
    if (cinema) {
      const bool shown = g_story_state == state && g_game_state == STATE_PLAYING;
      if (shown && g_film_frame < film_frame) film_step();
      if (!ready && shown && g_film_frame >= film_frame && g_cinema_fade == 255) {
        ready = true;
        std::printf("cinema %d\n", g_film_frame);
        std::fflush(stdout);
      }
      app_render_frame();
      app_sleep_ms(5);
      continue;
    }
    if (ready && !played) g_scene_title_ticks = 500;  // the card stays while the test looks at it
    if (played && ready && g_scene_title_ticks == 0) {
      since_card += 1;
      if (since_card == 50) {
        std::printf("played %d %d %d %d %d\n", g_level_width, g_fighters[0].body_x, g_hud_show_health,
                    g_hud_show_mushrooms, g_hud_show_butterflies);
        std::fflush(stdout);
      }
    }
    app_render_frame();
    if (g_game_state != STATE_PLAYING) {
      std::printf("left the game (state %d)\n", g_game_state);
      return 1;
    }
    if (!ready && g_scene_title_ticks > 0 && g_cinema_fade == 0 && g_cam_tracking) {
      ready = true;
      std::printf("ready %d %d %d %d\n", g_level_width, g_fighters[0].body_x, g_fighters[8].body_x,
                  g_fighters[9].body_x);
      std::fflush(stdout);
    }
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
