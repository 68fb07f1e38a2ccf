// The loading thread and the loading sequence.
//
// The thread fills the sample, texture, roster and text tables; the main thread reads them only
// after joining it, except the progress value that the bar draws. The sequence runs on 40-ms
// film ticks inside each loading frame, so it stands still while no frame is drawn.
#include "app/loading.h"

#include <SDL.h>

#include <chrono>
#include <mutex>

#include "app/app.h"
#include "app/save.h"
#include "audio/sound.h"
#include "modes/cinema.h"
#include "modes/hud.h"
#include "modes/loading_screen.h"
#include "platform/film.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "ui/text.h"
#include "world/game.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/world.h"

float g_logo_phase = 0.0f;
int32_t g_logo_level = 0;
float g_loading_fade = 1.0f;
std::atomic<float> g_load_progress{0.0f};

namespace {

constexpr int32_t SLOT_FLAT = 523;
constexpr int32_t SLOT_LOGO = 990;
constexpr int32_t SLOT_FILM_LOGO = 402;
constexpr int32_t FILM_TICK_MS = 40;
constexpr int32_t FILM_GIVE_UP_MS = 20000;

void sleep_with_sdl(int32_t ms) { SDL_Delay(static_cast<Uint32>(ms > 0 ? ms : 0)); }

void draw_flat(int32_t slot, float x, float y, float width, float height, float scale, int32_t red,
               int32_t green, int32_t blue, int32_t alpha) {
  SpriteQuad q = gfx_sprite(x, y, width, height);
  q.scale = scale;
  q.red = red;
  q.green = green;
  q.blue = blue;
  q.alpha = alpha;
  gfx_draw_lit_sprite(slot, q);
}

void draw_film(int32_t c) {
  if (!g_active_film || c >= 255) return;
  SpriteQuad q = gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  q.scale = g_loading_fade;
  q.alpha = g_cinema_fade;
  // Only the film's own corner of the texture holds its picture: a film larger than the
  // texture is cut to it, never sampled past it.
  const int32_t w = g_active_film->width < FILM_TEXTURE_WIDTH ? g_active_film->width : FILM_TEXTURE_WIDTH;
  const int32_t h = g_active_film->height < FILM_TEXTURE_HEIGHT ? g_active_film->height : FILM_TEXTURE_HEIGHT;
  q.u_right = static_cast<float>(w) / static_cast<float>(FILM_TEXTURE_WIDTH);
  q.v_bottom = static_cast<float>(h) / static_cast<float>(FILM_TEXTURE_HEIGHT);
  gfx_draw_lit_sprite(FILM_TEXTURE_SLOT, q);
}

void draw_progress_or_prompt(int32_t c) {
  if (!g_loading_done.load()) {
    float p = g_load_progress.load();
    // Custom skins count too, so the loads can pass the planned 295: the bar stops at full width.
    if (!(p > 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    draw_flat(SLOT_FLAT, 400.0f, 590.0f, p * 800.0f + 2.0f, 12.0f, 1.0f, 0, 0, 0, g_cinema_fade);
    draw_flat(SLOT_FLAT, 400.0f, 590.0f, p * 800.0f, 10.0f, 1.0f, 255, 255, 255, g_cinema_fade);
    return;
  }
  const uint32_t alpha = static_cast<uint32_t>((255 - c) / 2);
  gfx_draw_text_centred(g_font_small, 400.0f, 570.0f, (alpha << 24) | 0xFFFFFFu, text_lookup("SpaceToContinue"),
                        false);
}

}  // namespace

void (*g_loading_sleep)(int32_t ms) = sleep_with_sdl;

// ---------------------------------------------------------------- the loading thread

int32_t app_load_thread() {
  const auto start = std::chrono::steady_clock::now();
  snd_load_samples();
  party_reset_settings();
  save_reset_roster();
  save_read_characters();
  gfx_load_all_textures();
  ent_index_motion_scripts();
  cinema_load_subtitles();
  text_load_help();
  world_reset();
  party_reset_seats();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  app_debug_print("loading thread finished in %d ms\n", static_cast<int>(ms.count()));
  // Last: the main thread reads everything above once it sees this.
  g_loading_done.store(1);
  return 0;
}

// ---------------------------------------------------------------- the sequence

int32_t app_loading_white_level() {
  const int32_t c = static_cast<int32_t>((g_loading_fade - 1.0f) * 17.0f);
  return c > 255 ? 255 : c;
}

void app_loading_tick() {
  film_step();
  g_film_clock_ms += FILM_TICK_MS;
  if (g_logo_phase < 1.0f) {
    const bool was_positive = g_logo_phase > 0.0f;
    g_logo_phase += 0.011f;
    if (g_logo_phase >= 1.0f) {
      g_logo_phase = 1.0f;
      g_logo_level += 3;
    } else if (g_logo_phase > 0.0f) {
      g_logo_level += 3;
    }
    if (g_logo_level > 255) g_logo_level = 255;
    g_film_frame = LOADING_LOGO_FRAME;
    // The loading sound takes over channel 0 from the record crackle.
    if (!was_positive && g_logo_phase > 0.0f) snd_play_sample(0, SAMPLE_LOADING);
  }
  if (g_logo_phase >= 1.0f) {
    g_cinema_fade += 8;
    if (g_cinema_fade > 255) g_cinema_fade = 255;
  }
  if (g_cinema_fade > 128 && g_logo_phase >= 1.0f) {
    g_logo_level -= 3;
    if (g_logo_level < 0) g_logo_level = 0;
    g_logo_phase += 0.2f;
    if (g_logo_phase > 32.0f) g_logo_phase = 32.0f;
  }
  if (g_film_frame > LOADING_FADE_FRAME) {
    g_loading_fade += 0.5f;
    if (g_loading_fade > 16.0f) g_loading_fade = 16.0f;
  }
}

void app_draw_loading() {
  g_film_speed = 1;
  if (g_now_ms - g_film_clock_ms > FILM_GIVE_UP_MS) {
    g_film_clock_ms = g_now_ms;  // too far behind: jump to the present without a tick
  } else {
    while (g_film_clock_ms < g_now_ms) app_loading_tick();
  }
  const int32_t c = app_loading_white_level();

  draw_flat(SLOT_FLAT, 400.0f, 300.0f, 800.0f, 600.0f, 1.0f, 0, 0, 255, g_logo_level / 2);
  draw_film(c);
  if (g_logo_phase > 0.0f) draw_flat(SLOT_LOGO, 400.0f, 300.0f, 512.0f, 512.0f, g_logo_phase, 255, 0, 0, g_logo_level);
  if (g_cinema_fade > 0) game_draw_loading_screen();
  hud_draw_film_grain(1);
  draw_flat(SLOT_FILM_LOGO, 762.0f, 562.0f, 64.0f, 64.0f, 1.0f, 255, 255, 255, g_cinema_fade);
  if (c > 0) draw_flat(SLOT_FLAT, 400.0f, 300.0f, 800.0f, 600.0f, 1.0f, 255, 255, 255, c);
  draw_progress_or_prompt(c);
  // It blinks every 8 film frames and shows only once the white fade has begun.
  if (!g_loading_done.load() && (g_film_frame & 15) < 8 && c > 0) {
    gfx_draw_text_centred(g_font_small, 400.0f, 550.0f, (static_cast<uint32_t>(c) << 24) | 0xAF0000u,
                          text_lookup("Loading..."), true);
  }
}

void app_show_message_screen(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  gfx_begin_frame();
  gfx_reset_view();
  gfx_draw_text_centred(g_font_small, 400.0f, 270.0f, 0xffccccccu, text_lookup("Loading..."), true);
  gfx_draw_text_centred(g_font_small, 400.0f, 300.0f, 0xffaaaaaau, text ? text : "", true);
  gfx_end_frame();
  gfx_present();
}

namespace {

bool loop_ended(const char* why) {
  app_debug_print("loading sequence ended at film frame %d (%s)\n", g_film_frame, why);
  return true;
}

}  // namespace

bool app_loading_loop() {
  for (;;) {
    if (g_film_frame >= LOADING_END_FRAME && g_loading_done.load()) return loop_ended("end of the film");
    // Shift+Escape quits from here too, as from every state of the main loop.
    app_check_quit_keys();
    if (app_pump_messages()) return false;
    g_now_ms = app_time_ms();
    {
      std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
      if (g_window_active) {
        app_render_frame();  // flushes the texture uploads first
      } else {
        // Uploads go on in the background too: the loader waits while too much is queued.
        gfx_flush_texture_uploads();
        g_film_clock_ms = g_now_ms;  // in the background the sequence stands still, then resumes
      }
    }
    g_loading_sleep(30);
    if (!g_loading_done.load() && (app_loading_white_level() > 0 || g_film_frame >= LOADING_HELP_FRAME)) {
      app_debug_print("sleeping to help load...\n");
      g_loading_sleep(200);
    }
    const int32_t space = g_key_presses[VK_SPACE];
    g_key_presses[VK_SPACE] = 0;
    if (space > 0 && g_loading_done.load()) return loop_ended("space");
  }
}
