// The films on the cinema timeline and the film texture.
//
// The texture has a CPU image beside the device texture: film_show_frame writes the image, and
// film_step uploads it on the main thread whenever a new frame landed. The full film's fetch
// runs once on a thread of its own; the main thread only polls the state it leaves.
#include "platform/film.h"

#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "app/app.h"
#include "app/loading.h"
#include "platform/content.h"
#include "platform/video.h"
#include "render/device.h"
#include "render/texture.h"
#include "ui/text.h"
#include "world/film_timeline.h"

const char* const FILM_INTRO_NAME = "Graphics\\Film_intro.bik";
const char* const FILM_LORES_NAME = "Graphics\\Film_10kbps.bik";
const char* const FILM_FULL_NAME = "Graphics\\Film_Full.bik";

Film* g_intro_film = nullptr;
Film* g_lores_film = nullptr;
Film* g_full_film = nullptr;
Film* g_active_film = nullptr;
uint8_t g_film_image[FILM_TEXTURE_HEIGHT * FILM_TEXTURE_PITCH] = {};
std::atomic<int32_t> g_film_fetch_state{0};
uint8_t g_film_refuse_thread = 0;

namespace {

std::thread g_film_fetch_thread;
bool g_film_fetch_started = false;  // the fetch ran or runs (thread or inline): never again
bool g_film_texture_made = false;

void fill_black(uint8_t* image, int32_t bytes) {
  for (int32_t i = 0; i + 3 < bytes; i += 4) {
    image[i + 0] = 0;
    image[i + 1] = 0;
    image[i + 2] = 0;
    image[i + 3] = 255;
  }
}

void upload_film_texture() {
  const uint32_t name = g_textures[FILM_TEXTURE_SLOT].name;
  if (name == GFX_TEXTURE_NONE) return;
  gfx_upload_texture_level(name, 0, FILM_TEXTURE_WIDTH, FILM_TEXTURE_HEIGHT, g_film_image);
}

void delete_film(Film** film) {
  if (!*film) return;
  film_close(*film);
  delete *film;
  *film = nullptr;
}

Film* new_film(const char* name, bool local_copy) {
  Film* film = new (std::nothrow) Film{};
  if (!film) return nullptr;
  return film_open(film, name, local_copy);
}

bool full_film_ready() { return g_full_film && g_full_film->frame_count > 0; }

}  // namespace

// ---------------------------------------------------------------- one film

Film* film_open(Film* film, const char* name, bool local_copy) {
  if (!film) return nullptr;
  *film = Film{};
  if (!name || !name[0]) return film;
  if (local_copy) {
    char path[1024];
    ContentError err = {};
    if (!content_get_local_copy(name, path, sizeof path, &err)) return film;
  }
  film->video = video_open(name);
  if (!film->video) return film;
  VideoInfo info = {};
  video_get_info(film->video, &info);
  film->width = info.width;
  film->height = info.height;
  film->frame_count = info.frame_count;
  film->frame_shown = -1;
  // A film without a stated rate would divide the length by zero: it plays at 25.
  film->fps = info.rate_den > 0 ? info.rate_num / info.rate_den : 0;
  if (film->fps <= 0) film->fps = FILM_DEFAULT_FPS;
  film->length = static_cast<float>(film->frame_count) / static_cast<float>(film->fps);
  if (film->width > 0 && film->height > 0) {
    const size_t bytes = static_cast<size_t>(film->width) * static_cast<size_t>(film->height) * 4;
    film->pixels = new (std::nothrow) uint8_t[bytes]();
  }
  if (!film->pixels) {
    // Nothing could be shown from it: the film stays empty.
    film_close(film);
    *film = Film{};
  }
  return film;
}

void film_close(Film* film) {
  if (!film) return;
  video_close(film->video);
  film->video = nullptr;
  delete[] film->pixels;
  film->pixels = nullptr;
}

bool film_show_frame(Film* film, int32_t n, uint8_t* dest, int32_t pitch) {
  if (!film || !film->video || !film->pixels || !dest) return false;
  if (film->frame_count > 0 && n >= film->frame_count) n %= film->frame_count;
  if (n < 0) n = 0;
  if (n == film->frame_shown) return false;
  // Set before decoding, so a frame that fails is not retried on every tick.
  film->frame_shown = n;
  if (!video_decode_frame(film->video, n, film->pixels)) return false;
  const int32_t rows = film->height < FILM_TEXTURE_HEIGHT ? film->height : FILM_TEXTURE_HEIGHT;
  const int32_t columns = film->width < FILM_TEXTURE_WIDTH ? film->width : FILM_TEXTURE_WIDTH;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* src = film->pixels + static_cast<size_t>(y) * static_cast<size_t>(film->width) * 4;
    uint8_t* out = dest + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < columns; ++x) {
      out[x * 4 + 0] = src[x * 4 + 0];
      out[x * 4 + 1] = src[x * 4 + 1];
      out[x * 4 + 2] = src[x * 4 + 2];
      out[x * 4 + 3] = 255;
    }
  }
  return true;
}

// ---------------------------------------------------------------- the timeline

FilmChoice film_choose(Film* intro, Film* lores, Film* full, int32_t timeline_frame) {
  if (full && full->frame_count > 0) return {full, timeline_frame};
  if (intro && timeline_frame < intro->frame_count) return {intro, timeline_frame};
  return {lores, (timeline_frame - FILM_LORES_OFFSET) / 2};
}

void film_step() {
  if (!film_timeline_tick()) return;
  const int32_t intro_frames = g_intro_film ? g_intro_film->frame_count : 0;
  if (g_film_frame >= intro_frames && !full_film_ready() && g_film_frame % 10 == 0) film_poll_full();
  const FilmChoice choice = film_choose(g_intro_film, g_lores_film, g_full_film, g_film_frame);
  g_active_film = choice.film;
  if (!choice.film || !choice.film->video || !g_film_texture_made) return;
  if (film_show_frame(choice.film, choice.frame, g_film_image, FILM_TEXTURE_PITCH)) upload_film_texture();
}

// ---------------------------------------------------------------- texture and start-up

void film_create_texture() {
  fill_black(g_film_image, static_cast<int32_t>(sizeof g_film_image));
  GfxTexture& slot = g_textures[FILM_TEXTURE_SLOT];
  if (slot.name == GFX_TEXTURE_NONE) {
    const uint32_t name = gfx_create_texture(FILM_TEXTURE_WIDTH, FILM_TEXTURE_HEIGHT, 1, true);
    if (name != GFX_TEXTURE_NONE) {
      slot = GfxTexture{};
      slot.name = name;
      slot.width = FILM_TEXTURE_WIDTH;
      slot.height = FILM_TEXTURE_HEIGHT;
      slot.levels = 1;
      slot.has_alpha = 1;
    }
  }
  // Until a frame is decoded the texture shows black, never undefined memory.
  upload_film_texture();
  g_film_texture_made = true;
}

bool film_texture_exists() { return g_film_texture_made; }

void film_open_films() {
  film_create_texture();
  gfx_load_texture("Graphics\\Loading_screens\\bink_logo.tga", 402, false, false);
  delete_film(&g_intro_film);
  delete_film(&g_lores_film);
  delete_film(&g_full_film);
  g_active_film = nullptr;
  app_show_message_screen(text_lookup("lo-res film"));
  g_lores_film = new_film(FILM_LORES_NAME, true);
  app_show_message_screen(text_lookup("intro film"));
  g_intro_film = new_film(FILM_INTRO_NAME, true);
  app_show_message_screen("");
  g_active_film = g_lores_film;
}

// ---------------------------------------------------------------- the full film

void film_fetch_full() {
  char path[1024];
  ContentError err = {};
  if (content_get_local_copy(FILM_FULL_NAME, path, sizeof path, &err)) g_film_fetch_state.store(1);
}

bool film_poll_full() {
  if (g_full_film) return g_full_film->frame_count > 0;
  ContentError err = {};
  if (!content_is_file_available(FILM_FULL_NAME, &err)) return false;
  if (!g_film_fetch_started) {
    g_film_fetch_started = true;
    try {
      if (g_film_refuse_thread) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      g_film_fetch_thread = std::thread(film_fetch_full);
    } catch (const std::system_error&) {
      app_show_message_screen(text_lookup("full-res film"));
      film_fetch_full();
      // The wait is not caught up afterwards. The film opens on the next poll, like a fetch
      // by the thread: no full film is open yet, so this poll says so.
      g_now_ms = g_sim_clock_ms = g_film_clock_ms = app_time_ms();
    }
    return false;
  }
  if (g_film_fetch_state.load() == 1) {
    g_film_fetch_state.store(2);  // opened or tried: never again
    Film* film = new_film(FILM_FULL_NAME, false);
    if (film && film->video) {
      g_full_film = film;
      return film->frame_count > 0;
    }
    delete_film(&film);
  }
  return false;
}

void film_close_all() {
  delete_film(&g_intro_film);
  delete_film(&g_lores_film);
  delete_film(&g_full_film);
  g_active_film = nullptr;
  // The fetch ends at once on local files; a joinable thread must never be destroyed.
  if (g_film_fetch_thread.joinable()) g_film_fetch_thread.join();
  g_film_fetch_started = false;
  g_film_fetch_state.store(0);
}

bool film_active_size(int32_t* width, int32_t* height) {
  if (!g_active_film) return false;
  // An empty film has size 0 x 0: its quad then samples the texture's black corner.
  if (width) *width = g_active_film->width;
  if (height) *height = g_active_film->height;
  return true;
}
