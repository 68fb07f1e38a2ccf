// Cinema clips and the clip loader. The subtitles and the cut-scene player have files of their
// own (subtitles.cpp, cinema_player.cpp).
//
// One joinable thread per load, joined before the next load starts and before the sound layer
// shuts down: a detached decode could otherwise run on while the mixer it writes into closes.
// Only the main thread sets the pending name, and only after the last load cleared it; only the
// loader clears it, after it stored the sample number. Both are atomics: plain "pointer-sized
// stores" shared between threads are a data race in C++.
#include "modes/cinema.h"

#include <climits>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/app.h"
#include "audio/sound.h"
#include "platform/content.h"
#include "render/font.h"
#include "render/sprite.h"
#include "ui/text.h"
#include "world/sound.h"

const CinemaClip g_cinema_clips[CINEMA_CLIP_ROWS + 1] = {
    {"sounds\\Movie_clip_1.ogg", 0, 600},         {"sounds\\Movie_clip_1.ogg", 600, 964},
    {"sounds\\Movie_clip_2.ogg", 1278, 1400},     {"sounds\\Movie_clip_3.ogg", 966, 2276},
    {"sounds\\Movie_clip_4.ogg", 2322, 3621},     {"sounds\\Movie_clip_5.ogg", 3628, 4085},
    {"sounds\\Movie_clip_6.ogg", 4075, 6195},     {"sounds\\Movie_clip_7.ogg", 6202, 9681},
    {"sounds\\Movie_clip_8.ogg", 9691, 11805},    {"sounds\\Movie_clip_9.ogg", 11805, 12641},
    {"sounds\\Movie_clip_10.ogg", 12641, 15705},  {"sounds\\Movie_clip_11.ogg", 15714, 16101},
    {"sounds\\Movie_clip_12.ogg", 16139, 18121},  {"sounds\\Movie_clip_13.ogg", 18120, 18511},
    {"sounds\\Movie_clip_14.ogg", 18521, 21800},  {"sounds\\Movie_clip_15.ogg", 21774, 22807},
    {"sounds\\Movie_clip_16.ogg", 22807, 26295},  {nullptr, 0, 0},
};

std::atomic<const char*> g_clip_pending{nullptr};
std::atomic<int32_t> g_clip_sample{CINEMA_CLIP_SAMPLE_NONE};
uint8_t g_clip_downloading = 0;
int32_t g_clip_download_percent = 0;

ClipLoaderServices g_clip_services = {content_is_file_available, content_wait_for_resources, content_process_call,
                                      app_render_frame};

namespace {

constexpr int32_t SLOT_FLAT = 523;
constexpr const char* DOWNLOAD_TEXT = "Downloading Audio from Steam...";

// The last loader thread. A program that ends without the orderly shutdown (a test process)
// still joins it, since a joinable thread left to its destructor ends the process.
struct LoaderThread {
  std::thread thread;
  ~LoaderThread() {
    if (thread.joinable()) thread.join();
  }
};
LoaderThread g_loader;
bool g_synchronous = false;
// The name of the clip being loaded. The caller's text may live on its stack, gone by the time
// the thread opens the file, so the loader keeps its own copy while the load is pending.
char g_clip_name[256] = {};

bool row_valid(int32_t row) { return row >= 0 && row < CINEMA_CLIP_ROWS && g_cinema_clips[row].file; }

bool row_holds(int32_t row, int32_t frame) {
  return row_valid(row) && g_cinema_clips[row].first <= frame && frame < g_cinema_clips[row].end;
}

// The content system may not have the clip yet: wait for its resource list, keeping the screen
// alive with the notice, then put the clocks at the present so the loop does not run the
// simulation and the film to catch up the time spent waiting.
void wait_for_download(const char* file) {
  char list[CONTENT_MAX_PATH + 1];
  if (!cinema_clip_list_name(file, list, sizeof list)) return;
  ContentError err = {};
  const int32_t call = g_clip_services.wait_for_resources ? g_clip_services.wait_for_resources(list, &err) : 0;
  if (call == 0) return;  // nothing to wait for: the load is tried at once
  for (;;) {
    ContentProgress progress = {};
    err = ContentError{};
    if (g_clip_services.process_call(call, &progress, &err) || err.code != CONTENT_CALL_PENDING) break;
    g_clip_downloading = 1;
    g_clip_download_percent = progress.valid ? progress.value >> 12 : 0;
    if (g_clip_services.render_frame) g_clip_services.render_frame();
    app_sleep_ms(CINEMA_DOWNLOAD_SLEEP_MS);
  }
  g_now_ms = g_sim_clock_ms = g_film_clock_ms = app_time_ms();
  g_clip_downloading = 0;
}

}  // namespace

// ---------------------------------------------------------------- the clip table

int32_t cinema_clip_position(int32_t row, int32_t frame) {
  if (!row_valid(row)) return 0;
  const int64_t p = (static_cast<int64_t>(frame) - g_cinema_clips[row].first) * CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
  if (p < 0) return 0;  // a frame before the row's start plays from the clip's start
  return p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

int32_t cinema_choose_clip(int32_t current, int32_t frame) {
  if (row_holds(current, frame)) return current;
  for (int32_t row = 0; row < CINEMA_CLIP_ROWS && g_cinema_clips[row].file; ++row) {
    if (row_holds(row, frame)) return row;
  }
  return current;
}

bool cinema_clip_list_name(const char* file, char* out, size_t out_size) {
  if (!out || out_size == 0) return false;
  out[0] = 0;
  if (!file || !file[0]) return false;
  const char* base = file;
  for (const char* p = file; *p; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  const char* dot = std::strrchr(base, '.');
  const size_t stem = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
  static constexpr char EXT[] = ".lst";
  if (stem + sizeof EXT > out_size) return false;
  std::memcpy(out, base, stem);
  std::memcpy(out + stem, EXT, sizeof EXT);
  return true;
}

// ---------------------------------------------------------------- the loader

void story_load_clip(const char* file) {
  if (!file || !file[0]) return;
  while (g_clip_pending.load(std::memory_order_acquire)) app_sleep_ms(CINEMA_PENDING_SLEEP_MS);
  cinema_join_loader();
  ContentError err = {};
  if (!g_clip_services.is_available || !g_clip_services.is_available(file, &err)) wait_for_download(file);
  std::snprintf(g_clip_name, sizeof g_clip_name, "%s", file);
  g_clip_pending.store(g_clip_name, std::memory_order_release);
  if (!g_synchronous) {
    // Without a thread to be had the load runs here: late, but the clip still plays.
    try {
      g_loader.thread = std::thread(story_load_clip_thread);
      return;
    } catch (const std::system_error&) {
    }
  }
  story_load_clip_thread();
}

void story_load_clip_thread() {
  const char* name = g_clip_pending.load(std::memory_order_acquire);
  if (!name) return;
  if (g_clip_sample.load(std::memory_order_relaxed) != CINEMA_CLIP_SAMPLE_NONE) {
    // A clip still sounding on channel 32 stops with it.
    snd_free_sample(SAMPLE_LOADING);
    g_clip_sample.store(CINEMA_CLIP_SAMPLE_NONE, std::memory_order_relaxed);
  }
  const bool loaded = snd_load_sample(SAMPLE_LOADING, name, false);
  g_clip_sample.store(loaded ? SAMPLE_LOADING : CINEMA_CLIP_SAMPLE_NONE, std::memory_order_relaxed);
  g_clip_pending.store(nullptr, std::memory_order_release);
}

void cinema_set_synchronous_loads(bool synchronous) { g_synchronous = synchronous; }

void cinema_join_loader() {
  if (g_loader.thread.joinable()) g_loader.thread.join();
}

bool story_clip_pending() { return g_clip_pending.load(std::memory_order_acquire) != nullptr; }

void story_play_clip() {
  if (story_clip_pending()) return;
  const int32_t sample = g_clip_sample.load(std::memory_order_relaxed);
  if (sample != CINEMA_CLIP_SAMPLE_NONE) snd_play_sample(CH_CINEMA, sample);
}

void cinema_reset_state() {
  cinema_join_loader();
  g_clip_pending.store(nullptr, std::memory_order_release);
  g_clip_sample.store(CINEMA_CLIP_SAMPLE_NONE, std::memory_order_relaxed);
  g_clip_downloading = 0;
  g_clip_download_percent = 0;
  g_synchronous = false;
}

void cinema_draw_download_overlay() {
  if (!g_clip_downloading) return;
  SpriteQuad shade = gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  shade.red = shade.green = shade.blue = 0;
  shade.alpha = 192;
  gfx_draw_lit_sprite(SLOT_FLAT, shade);
  float p = static_cast<float>(g_clip_download_percent) * 0.01f;
  if (!(p > 0.0f)) p = 0.0f;
  if (p > 1.0f) p = 1.0f;
  const int32_t c = static_cast<int32_t>(p * 255.0f);
  gfx_draw_text_centred(g_font_large, 400.0f, 260.0f, gfx_pack_colour(255, c, c, 255), text_lookup(DOWNLOAD_TEXT),
                        true);
  SpriteQuad under = gfx_sprite(400.0f, 320.0f, p * 800.0f + 2.0f, 12.0f);
  under.red = under.green = under.blue = 0;
  gfx_draw_lit_sprite(SLOT_FLAT, under);
  gfx_draw_lit_sprite(SLOT_FLAT, gfx_sprite(400.0f, 320.0f, p * 800.0f, 10.0f));
}
