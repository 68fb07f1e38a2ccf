// The cut-scene player: the whole story film with its clips and subtitles, a timeline to seek
// on, play, pause and four-times speed, and a reload of "script.txt" whenever it is saved, so
// that the script can be written while the film plays.
#include <cmath>
#include <cstdint>

#include "audio/music.h"
#include "audio/sound.h"
#include "modes/cinema.h"
#include "modes/credits.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "modes/subtitles.h"
#include "platform/film.h"
#include "platform/input.h"
#include "render/sprite.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "world/entity.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/sound.h"

int32_t g_player_frame = 0;
uint8_t g_player_playing = 0;
int32_t g_player_clip = CINEMA_CLIP_NONE;
uint8_t g_player_film_ended = 0;
uint64_t g_script_time = 0;

namespace {

constexpr int32_t SLOT_FLAT = 523;
constexpr int32_t SLOT_STAR = 593;
constexpr SampleId SAMPLE_BEEP = 38;  // the menu's click serves as the system beep
constexpr int32_t BEEP_VOLUME = 64;
constexpr int32_t RESUME_LEAD = 50;   // a reload resumes this many frames before the marked line
constexpr float TIMELINE_WIDTH = 775.0f;
constexpr float TIMELINE_TOP = 25.0f;  // the pointer seeks while at or above this y

int32_t clip_position(int32_t frame) { return cinema_clip_position(g_player_clip, frame); }

void sprite(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b, int32_t a) {
  SpriteQuad q = gfx_sprite(x, y, w, h);
  q.red = r;
  q.green = g;
  q.blue = b;
  q.alpha = a;
  gfx_draw_lit_sprite(SLOT_FLAT, q);
}

// x of a frame on the timeline, in whole pixels.
float timeline_x(int32_t frame, int32_t frames) {
  return static_cast<float>(static_cast<int64_t>(TIMELINE_WIDTH) * frame / frames);
}

}  // namespace

int32_t cinema_timeline_frames() {
  if (g_full_film && g_full_film->frame_count > 0) return g_full_film->frame_count;
  // Without any film frames the clip table's end stands in: a zero would divide, and the bare
  // offset would put all but one mark off the bar.
  if (g_lores_film && g_lores_film->frame_count > 0) return g_lores_film->frame_count * 2 + FILM_LORES_OFFSET;
  return CINEMA_FILM_END;
}

int32_t cinema_seek_frame(float pointer_x, int32_t frames) {
  const double f = static_cast<double>(frames) * pointer_x * 0.0012903226;
  // Left of the bar is the film's start; NaN and the far right are held inside an int.
  if (!(f > 0.0)) return 0;
  if (f >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(f);
}

void cinema_reset_player() {
  g_player_frame = 0;
  g_player_playing = 0;
  g_player_clip = CINEMA_CLIP_NONE;
  g_player_film_ended = 0;
  g_script_time = 0;
}

void cinema_enter_player() {
  g_player_film_ended = 0;
  // A clip left by a story session is not this row's: the first step loads the row it needs.
  g_player_clip = CINEMA_CLIP_NONE;
  credits_build_parade(false);
  cinema_load_subtitles();
  g_script_time = cinema_get_file_time(SUBTITLE_SCRIPT);
  ent_remove_all();
  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void cinema_update_player() {
  credits_step_sprites(!g_player_film_ended);

  g_letterbox_target = g_cinema_fade * 100 / 255;
  game_step_letterbox();
  g_cinema_fade = 255;

  cursor_update(0, g_player_inputs);
  snd_apply_mix(MIX_CINEMA);
  ent_run_passes_one_at_a_time();

  const int32_t frames = cinema_timeline_frames();
  const Entity& pointer = g_entities[0];
  // Seeking holds the film still for as long as the button is down over the bar; the play
  // flag itself is left as it was.
  const bool seeking = g_player_inputs[0].left && pointer.proj_y <= TIMELINE_TOP;
  if (seeking) {
    g_film_speed = 0;
    g_film_frame = g_player_frame = cinema_seek_frame(pointer.proj_x, frames);
    snd_set_position(CH_CINEMA, clip_position(g_player_frame));
  }

  const int32_t row = cinema_choose_clip(g_player_clip, g_player_frame);
  if (row != g_player_clip && row != CINEMA_CLIP_NONE) {
    story_load_clip(g_cinema_clips[row].file);
    g_player_clip = row;
  }

  const bool fast = g_key_down[VK_SPACE] != 0;
  if ((g_player_playing || fast) && !seeking) {
    g_player_frame = g_film_frame;
    g_film_speed = fast ? 4 : 1;
    const int32_t sample = g_clip_sample.load(std::memory_order_relaxed);
    if (sample != CINEMA_CLIP_SAMPLE_NONE && !snd_is_playing(CH_CINEMA) && !story_clip_pending()) {
      snd_play_sample(CH_CINEMA, sample);
      snd_set_position(CH_CINEMA, clip_position(g_player_frame));
    }
  } else {
    g_film_frame = g_player_frame;
    g_film_speed = 0;
    snd_set_position(CH_CINEMA, clip_position(g_player_frame));
  }
  g_key_presses[VK_SPACE] = 0;

  snd_set_frequency(CH_CINEMA, g_film_speed * CINEMA_CLIP_FRAMES_PER_FILM_FRAME * 25);
  snd_set_paused(CH_CINEMA, g_film_speed == 0);

  // A film at its start plays by itself: Enter there toggles the flag off and this sets it again.
  if (input_read_key(VK_RETURN) & 1) g_player_playing = !g_player_playing;
  if (!g_player_playing && g_player_frame == 0) g_player_playing = 1;

  const uint64_t time = cinema_get_file_time(SUBTITLE_SCRIPT);
  if (time != 0 && time > g_script_time) {
    snd_play_sample(CH_UI, SAMPLE_BEEP);
    snd_set_volume(CH_UI, BEEP_VOLUME);
    g_script_time = time;
    const int32_t resume = cinema_load_subtitles();
    if (resume != 0) {
      g_film_speed = 1;
      g_player_playing = 1;
      g_film_frame = g_player_frame = resume > RESUME_LEAD ? resume - RESUME_LEAD : 0;
      snd_stop_sound(CH_CINEMA);  // the next step starts it again at the new frame
    }
  }

  if (g_key_down[VK_ESCAPE]) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
  }
  if (g_film_frame >= CINEMA_FILM_END) g_player_film_ended = 1;
}

void cinema_draw_player() {
  game_draw_scene();
  credits_draw_sprites();
  hud_draw_film_grain(1);
  hud_draw_cursors();

  const int32_t frames = cinema_timeline_frames();
  sprite(404.0f, 16.0f, 800.0f, 16.0f, 0, 0, 0, 128);
  for (int32_t row = 0; row < CINEMA_CLIP_ROWS && g_cinema_clips[row].file; ++row) {
    sprite(timeline_x(g_cinema_clips[row].first, frames) + 3.0f, 16.0f, 2.0f, 25.0f, 0, 0, 0, 128);
  }
  sprite(400.0f, 10.0f, 800.0f, 16.0f, 128, 128, 128, 255);
  sprite(400.0f, 10.0f, 792.0f, 8.0f, 32, 32, 32, 255);
  for (int32_t row = 0; row < CINEMA_CLIP_ROWS && g_cinema_clips[row].file; ++row) {
    sprite(timeline_x(g_cinema_clips[row].first, frames), 10.0f, 2.0f, 25.0f, 192, 192, 192, 255);
  }
  SpriteQuad star = gfx_sprite(timeline_x(g_player_frame, frames), 10.0f, 25.0f, 25.0f);
  gfx_draw_lit_sprite(SLOT_STAR, star);

  cinema_draw_subtitles();
}
