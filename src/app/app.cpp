// Start-up, the main loop, the fixed step, the frame, the hot keys and the shutdown.
//
// The loop turns wall-clock time into fixed steps: local play steps while the simulation clock
// is behind the wall clock; a network game runs the turns that have arrived. Drawing blends the
// last two steps by g_render_fraction. Everything here runs on the main thread.
#include "app/app.h"

#include <fenv.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/loading.h"
#include "app/save.h"
#include "app/sim_link.h"
#include "app/states.h"
#include "audio/sound.h"
#include "modes/cinema.h"
#include "modes/hud.h"
#include "modes/story_draw.h"
#include "net/dojo.h"
#include "net/master.h"
#include "net/net.h"
#include "platform/content.h"
#include "platform/file.h"
#include "platform/film.h"
#include "platform/input.h"
#include "platform/rawmouse.h"
#include "platform/window.h"
#include "render/display.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "sim/cursor.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "util/matrix.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/scenery.h"
#include "world/step.h"
#include "world/story.h"

int32_t g_now_ms = 0;
int32_t g_sim_clock_ms = 0;
int32_t g_prev_sim_clock_ms = 0;
int32_t g_film_clock_ms = 0;
uint8_t g_quit_requested = 0;
std::atomic<uint8_t> g_loading_done{0};
int32_t g_quit_confirm_ticks = 0;
std::recursive_mutex g_game_lock;
std::recursive_mutex g_texture_lock;
void (*g_app_step_probe)(const char* stage) = nullptr;

namespace {

int32_t (*g_clock_override)() = nullptr;

void probe(const char* stage) {
  if (g_app_step_probe) g_app_step_probe(stage);
}

}  // namespace

// ---------------------------------------------------------------- clocks, diagnostics

int32_t app_time_ms() {
  if (g_clock_override) return g_clock_override();
  // Relative to program start, so the clock never wraps during play.
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void app_set_clock(int32_t (*clock)()) { g_clock_override = clock; }

void app_sleep_ms(int32_t ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t app_frame_pause_us(int64_t frame_start_us, int64_t now_us, int32_t refresh_hz) {
  const int32_t hz = refresh_hz >= 20 && refresh_hz <= 1000 ? refresh_hz : 60;
  const int64_t period = 1000000 / hz;
  const int64_t spent = now_us - frame_start_us;
  if (spent < 0) return period;  // a clock that went back: one period, never an endless wait
  return spent < period ? period - spent : 0;
}

void app_debug_print(const char* format, ...) {
  // A buffer of the caller's own: several threads print, and some print file text.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::fputs(buffer, stderr);
}

void app_exit_cleanup() { window_free_cursor(); }

void app_fatal_error(const char* caption, const char* description) {
  window_minimise();
  window_free_cursor();
  window_message_box(caption, description ? description : "", true);
  ContentError err = {};
  content_cleanup(&err);
  std::fflush(nullptr);
  // Other threads may still run; leave without running static destructors under them.
  _exit(1);
}

void app_fail_font_file(const ContentError* err) {
  app_fatal_error("can't get font file from steam", err ? err->description : "");
}

// ---------------------------------------------------------------- pure timing rules

int32_t app_step_length_ms(float game_speed) {
  const float steps_per_second = game_speed * 50.0f;
  const float ms = 1000.0f / steps_per_second;
  // A step of 0 ms would never let the simulation clock catch up with the wall clock.
  if (!(ms >= 1.0f)) return 1;
  if (ms > 1000.0f) return 1000;
  return static_cast<int32_t>(ms);
}

void app_net_interpolation(float f, int32_t* turns, float* fraction) {
  if (!(f > 0.0f)) f = 0.0f;  // negative and NaN positions draw the confirmed state
  const float whole = std::floor(f);
  int32_t k = util_float_to_int(whole);
  float r = f - whole;
  if (k > NET_PREDICT_MAX_TURNS) {
    // After a stall: at most this many turns ahead, drawn as they stand.
    k = NET_PREDICT_MAX_TURNS;
    r = 1.0f;
  } else if (r < 0.2f && k > 0) {
    // Just past a turn: stretch the last predicted turn instead of predicting one more.
    k -= 1;
    r += 1.0f;
  }
  *turns = k;
  *fraction = r;
}

float app_local_fraction(int32_t now, int32_t prev_sim, int32_t sim) {
  if (sim <= prev_sim) return 1.0f;
  const float f = static_cast<float>(now - prev_sim) / static_cast<float>(sim - prev_sim);
  return f > 1.0f ? 1.0f : f;
}

// ---------------------------------------------------------------- fixed step

void app_reset_state() {
  g_now_ms = g_sim_clock_ms = g_prev_sim_clock_ms = g_film_clock_ms = 0;
  g_quit_requested = 0;
  g_loading_done = 0;
  g_quit_confirm_ticks = 0;
}

void app_step() {
  world_step_begin();
  probe("prev_state");
  snd_update_mixer();
  probe("snd_update_mixer");
  util_fp_reset();
  g_in_sim_step = 1;
  g_render_fraction = 1.0f;
  app_dispatch_update(g_game_state);
  // What the step raised reaches the screen and the speakers before the panels move on.
  app_drain_sim_events();
  ui_animate_panels();
  probe("ui_animate_panels");
  world_step_end();
  probe("ent_snap_prev_state");
  app_handle_hot_keys();
  g_in_sim_step = 0;
  hud_fade_damage_flash();
  std::memset(g_key_presses, 0, sizeof g_key_presses);
  probe("end");
}

// ---------------------------------------------------------------- hot keys

namespace {

float* active_sensitivity() { return g_net_game ? &g_net_mouse_sensitivity : &g_options.mouse_sensitivity; }

void post_sensitivity(float s) {
  if (!g_net_game) menu_set_sensitivity_slider((s - 0.2f) * 0.2631579f);
  msglog_post_value("mouse sensitivity = ", s, 50);
}

void post_camera_mode(bool manual) {
  msglog_post(manual ? "switched to manual zoom camera" : "switched to auto zoom camera", 10, 0);
}

}  // namespace

void app_handle_hot_keys() {
  if (input_key_went_down(VK_CONTROL)) {
    if (g_net_game) {
      g_manual_zoom_net = g_manual_zoom_net ? 0 : 1;
      post_camera_mode(g_manual_zoom_net != 0);
    } else if (g_mode_dojo && g_local_players >= 2) {
      g_options.camera_mode = 0;  // shared screens keep the automatic camera
    } else {
      g_options.camera_mode = g_options.camera_mode ? 0 : 1;
      post_camera_mode(g_options.camera_mode != 0);
    }
  }
  if (input_key_went_down(VK_HOME)) {
    float* s = active_sensitivity();
    if (*s < 4.0f) *s += 0.2f;
    post_sensitivity(*s);
  }
  if (input_key_went_down(VK_END)) {
    float* s = active_sensitivity();
    // Never below 0.2: rounding could otherwise leave a tiny positive value that freezes the cursor.
    if (*s > 0.2f) {
      *s -= 0.2f;
      if (*s < 0.2f) *s = 0.2f;
    }
    post_sensitivity(*s);
  }
  if (g_quit_confirm_ticks > 0) g_quit_confirm_ticks -= 1;
  if ((g_net_game || g_mode_dojo) && (g_local_seat != 0 || g_game_state == STATE_DOJO)) {
    const char* question = text_lookup("are you sure you want to quit? (press ESCAPE key to confirm)");
    if (input_key_went_down(VK_ESCAPE)) {
      if (g_quit_confirm_ticks == 0) {
        g_quit_confirm_ticks = QUIT_CONFIRM_STEPS;
        msglog_post(question, 10, 0);
      } else {
        menu_enter_main();
        g_game_state = STATE_MAIN_MENU;
      }
    }
    if (g_quit_confirm_ticks > 0) msglog_post(question, 10, 0);
  }
  std::memcpy(g_key_was_down, g_key_down, sizeof g_key_was_down);
}

// ---------------------------------------------------------------- frame

void app_render_frame() {
  input_update_capture();
  gfx_flush_texture_uploads();  // textures decoded on other threads reach the device here
  gfx_begin_frame();
  gfx_reset_view();
  app_dispatch_draw(g_game_state);
  gfx_reset_view();
  cinema_draw_download_overlay();
  msglog_draw();
  gfx_end_frame();
  gfx_present();
  input_update_capture();
}

void app_check_quit_keys() {
  // Shift+Escape quits from anywhere, held now or tapped since the last check.
  if (g_quit_chord_pressed) {
    g_quit_chord_pressed = 0;
    g_quit_requested = 1;
  }
  if (input_read_key(VK_ESCAPE) & 0x8000) {
    if (input_read_key(VK_SHIFT) & 0x8000) g_quit_requested = 1;
  }
}

bool app_pump_messages() {
  if (window_pump_events()) g_quit_requested = 1;
  rawmouse_poll();
  return g_quit_requested != 0;
}

// ---------------------------------------------------------------- main loop

bool app_net_turns() {
  net_poll();
  const bool network = g_net_game && g_session_running;
  if (network) {
    std::lock_guard<std::recursive_mutex> lock(g_game_lock);
    net_turn_pass();
  }
  return network;
}

void app_net_prediction() {
  std::lock_guard<std::recursive_mutex> lock(g_game_lock);
  int32_t turns = 0;
  float fraction = 1.0f;
  // Equal clocks (before the first turn) have no turn length: the confirmed state is drawn.
  if (g_sim_clock_ms != g_prev_sim_clock_ms) {
    const float f = static_cast<float>(g_now_ms - g_prev_sim_clock_ms) /
                    static_cast<float>(g_sim_clock_ms - g_prev_sim_clock_ms);
    app_net_interpolation(f, &turns, &fraction);
  }
  net_predict(turns);
  g_in_sim_step = 0;
  g_render_fraction = fraction;
}

bool app_main_loop_pass() {
  app_check_quit_keys();
  if (app_pump_messages()) return false;
  util_fp_reset();
  g_now_ms = app_time_ms();

  if (!g_window_active && !g_net_game) {
    // In the background the simulation and the films stand still and never catch up.
    g_sim_clock_ms = g_now_ms;
    g_film_clock_ms = g_now_ms;
    app_sleep_ms(50);
  }
  app_sleep_ms(0);
  const bool network = app_net_turns();
  master_publish_state();
  if (!network) {
    const int32_t step_ms = app_step_length_ms(g_game_speed);
    while (g_sim_clock_ms < g_now_ms) {
      app_step();
      g_prev_sim_clock_ms = g_sim_clock_ms;
      g_sim_clock_ms += step_ms;
    }
  }

  if (g_now_ms - g_film_clock_ms > 20000) {
    g_film_clock_ms = g_now_ms;  // too far behind: jump to the present
  } else {
    while (g_film_clock_ms < g_now_ms) {
      film_step();
      if (g_game_state != STATE_CUTSCENE_PLAYER) {
        g_film_speed = g_key_down[VK_SPACE] ? 2 : 1;
        g_key_presses[VK_SPACE] = 0;
      }
      if (snd_channel_has_frequency(32)) snd_set_frequency(32, g_film_speed * 44100);
      g_film_clock_ms += 40;
    }
  }

  std::unique_lock<std::recursive_mutex> frame_lock(g_game_lock, std::defer_lock);
  if (network) frame_lock.lock();
  if (network && g_prediction_on) {
    app_net_prediction();
  } else {
    g_render_fraction = app_local_fraction(g_now_ms, g_prev_sim_clock_ms, g_sim_clock_ms);
  }
  g_depth_scale = 1000.0f;
  g_depth_scale_inv = 0.001f;
  util_matrix_yaw_pitch_roll(g_view_matrix, util_lerp(&g_cam_yaw), util_lerp(&g_cam_pitch), 0.0f);
  app_render_frame();
  return true;
}

// ---------------------------------------------------------------- start-up and shutdown

namespace {

void reset_clocks() {
  g_now_ms = g_sim_clock_ms = g_film_clock_ms = app_time_ms();
}

// The window tests' status line, printed only with VELMORA_STATUS set in the environment: one
// line on standard error each time it changes, "status STATE ITEM X Y PHASE FADE STORY CARD
// PAUSED": the game state, the item under the pointer of the menu on screen (main, games, scene
// select or pause menu; 255 none), the pointer the menus read (screen pixels), the game's fade
// phase and fade alpha, the story state, the scene's title card (0 gone, 1 showing, 2 showing
// and a click would take it away, 3 sliding away) and whether the game is paused. A script
// steers the menus and waits for a screen by it, where a player only sees the window.
bool g_status_lines = false;
char g_status_last[96] = "";

void print_status_line() {
  if (!g_status_lines) return;
  int32_t item = MENU_NO_ITEM;
  if (g_game_state == STATE_MAIN_MENU) item = g_main_menu.hovered;
  if (g_game_state == STATE_SINGLE_PLAYER_MENU) item = g_single_games_menu.hovered;
  if (g_game_state == STATE_SCENE_SELECT) item = g_scene_menu.hovered;
  if (g_game_state == STATE_PLAYING && g_paused) item = g_pause_menu.hovered;
  // The card goes on a click once the camera has arrived and the cinema overlay is gone, and
  // then slides away.
  int32_t card = 0;
  if (g_scene_title_ticks > 0) {
    card = g_cinema_fade == 0 && g_cam_tracking ? 2 : 1;
  } else if (ui_is_panel_leftover(&g_scene_title_menu)) {
    card = 3;
  }
  char line[sizeof g_status_last];
  std::snprintf(line, sizeof line, "status %d %d %d %d %d %d %d %d %d", g_game_state, item,
                util_float_to_int(ui_mouse_x()), util_float_to_int(ui_mouse_y()), g_mode_fade_phase, g_fade_alpha,
                g_story_state, card, g_paused);
  if (std::strcmp(line, g_status_last) == 0) return;
  std::memcpy(g_status_last, line, sizeof line);
  app_debug_print("%s\n", line);
}

// Sleeps out what is left of the display's refresh period after a main-loop pass.
void pace_frame(std::chrono::steady_clock::time_point frame_start) {
  using std::chrono::microseconds;
  const auto now = std::chrono::steady_clock::now();
  const int64_t start_us = std::chrono::duration_cast<microseconds>(frame_start.time_since_epoch()).count();
  const int64_t now_us = std::chrono::duration_cast<microseconds>(now.time_since_epoch()).count();
  const int64_t pause = app_frame_pause_us(start_us, now_us, window_refresh_rate());
  if (pause > 0) std::this_thread::sleep_for(microseconds(pause));
}

void make_user_folders() {
  static const char* const kFolders[] = {"data", "mod_skins", "tcache", "movies", "movies\\movie_sound",
                                         "screenshots"};
  for (const char* folder : kFolders) {
    if (!file_make_dir(folder)) app_debug_print("cannot make the folder %s\n", folder);
  }
}

void load_settings() {
  world_load_scenery_maps(file_read_all);
  movie_reset();
  save_reset_high_scores();
  save_read_high_scores();
  g_location = 9;
  for (int i = 0; i < 8; ++i) std::snprintf(g_player_names[i], sizeof g_player_names[i], "PELLAM TESTING %d", i + 1);
  game_reset_scores();
  save_reset_options();
  save_read_options();
  save_reset_mushroom_settings();
  save_reset_pot_settings();
  snd_reset_music_layers();
  save_reset_secrets();
  save_read_secrets();
}

void load_start_textures() {
  gfx_load_texture_full("Graphics\\loading_screens\\Halvane_Logo.tga", 990);
  gfx_load_texture_full("Graphics\\background_graphics\\Flat_texture.tga", 523);
  static const char* const kFilm[] = {"Graphics\\fx\\Filter_Film_1.tga", "Graphics\\fx\\Filter_Film_2.tga",
                                      "Graphics\\fx\\Filter_Film_3.tga", "Graphics\\fx\\Filter_Film_4.tga"};
  for (int i = 0; i < 4; ++i) gfx_load_texture_full(kFilm[i], 513 + i);
  gfx_load_texture_full("Graphics\\fx\\Filter_Film.tga", 517);
}

void shutdown() {
  // A movie's game speed is the recording's, never this player's to save.
  movie_leave();
  save_write_high_scores();
  dojo_restore_player_settings();  // never the network defaults
  save_write_options();
  save_write_secrets();
  gfx_release_fonts();
  film_close_all();
  cinema_join_loader();  // a clip still decoding writes into the mixer
  snd_shutdown();
  gfx_release_device();
  net_end_session();
  master_stop_browser_thread();
}

}  // namespace

void app_load_start_data() {
  load_settings();
  load_start_textures();

  g_film_frame = 600;
  g_loading_fade = 1.0f;
  film_open_films();

  snd_init(44100, 42);
  snd_load_sample(100, "Sounds\\recordnoise.ogg", true);
  snd_play_sample(0, 100);
  snd_load_sample(0, "Sounds\\loading_screen.ogg", false);
}

void app_run() {
  util_fp_reset();
  master_start_browser_thread();
  make_user_folders();
  text_load("gametext_english.txt");
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_game_state = STATE_LOADING;

  app_init_display();
  gfx_init_renderer();
  rawmouse_start();
  app_install_sim_hooks();
  {
    std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
    gfx_create_fonts();
  }
  app_show_message_screen("");
  app_load_start_data();

  g_logo_phase = -0.91f;
  g_logo_level = 0;
  g_cinema_fade = 0;

  app_debug_print("creating loading thread...\n");
  std::thread loader;
  try {
    loader = std::thread(app_load_thread);
  } catch (const std::system_error&) {
    app_debug_print("FAILED TO CREATE loading thread\n");
    app_show_message_screen("Failed to create loading thread. Loading directly..");
    app_load_thread();
  }
  reset_clocks();

  if (!app_loading_loop()) {
    // A quit during loading leaves at once without saving; the loading thread may still run.
    app_exit_cleanup();
    if (loader.joinable()) loader.detach();
    std::fflush(nullptr);
    _exit(0);
  }
  if (loader.joinable()) loader.join();
  gfx_flush_texture_uploads();

  film_poll_full();
  snd_play_sample(0, 31);
  reset_clocks();
  ent_remove_all();
  menu_enter_main();
  g_game_state = STATE_MAIN_MENU;
  snd_stop_music();
  snd_start_music();

  g_status_lines = std::getenv("VELMORA_STATUS") != nullptr;
  while (!g_quit_requested) {
    const auto frame_start = std::chrono::steady_clock::now();
    if (!app_main_loop_pass()) break;
    print_status_line();
    pace_frame(frame_start);
  }
  shutdown();
}

int app_main() {
  ContentError err = {};
  if (!content_startup(&err)) app_fatal_error("Error starting Steam", err.description);
  if (!content_mount(nullptr, nullptr, &err)) app_fatal_error("Error mounting Steam filesystem", err.description);
  app_run();
  app_exit_cleanup();
  if (!content_cleanup(&err)) app_fatal_error("Error cleaning up Steam", err.description);
  text_clear();
  app_exit_cleanup();
  return 0;
}
