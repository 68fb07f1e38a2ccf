// The loading thread's whole work over the build's own data set, as the program runs it: the
// start-up data first (once), then per iteration app_load_thread on a thread of its own while
// this thread, which holds the off-screen device (SDL's off-screen driver), uploads what it
// queues every 30 ms as the loading loop does. The time is the wall time from the thread's start
// to its join and the last upload, with hi-res textures off and on. Counters: the slots and
// loads, the main thread's share in uploads, and what the slots keep on the CPU afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "platform/content.h"
#include "platform/file.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/texture.h"
#include "ui/text.h"

namespace {

std::string g_why;  // why the set-up failed, when it did

// The data folder the program would find: the build's, beside the bench folder.
std::string data_folder() {
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return {};
  const std::string program = (std::filesystem::path(exe).parent_path().parent_path() / "velmora").string();
  char data[4096] = {};
  content_default_data_root(program.c_str(), data, sizeof data);
  return data;
}

bool start_up() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string data = data_folder();
  if (data.empty() || !std::filesystem::exists(data + "/Graphics")) {
    g_why = "no data folder beside the bench folder: build the velmora_data target";
    return false;
  }
  const std::string user = std::filesystem::temp_directory_path() / ("velmora-bench-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(user);
  setenv("XDG_DATA_HOME", user.c_str(), 1);
  ContentError err = {};
  if (!content_startup(&err) || !content_mount(data.c_str(), user.c_str(), &err)) {
    g_why = std::string("cannot mount the data: ") + err.description;
    return false;
  }
  if (!window_open_game("bench", 0, 800, 600, 0, false) || !gfx_device_create(800, 600, 0)) {
    g_why = "no OpenGL 3.3 device under the off-screen driver";
    return false;
  }
  for (const char* folder : {"data", "mod_skins", "tcache", "movies", "movies\\movie_sound", "screenshots"}) {
    file_make_dir(folder);
  }
  text_load("gametext_english.txt");
  gfx_init_renderer();
  {
    std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
    gfx_create_fonts();
  }
  app_load_start_data();
  ready = 1;
  return true;
}

void BM_LoadingThread(benchmark::State& state) {
  if (!start_up()) {
    state.SkipWithError(g_why.c_str());
    return;
  }
  g_hires_textures = static_cast<uint8_t>(state.range(0));
  int64_t upload_ns = 0, wall_ns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gfx_clear_texture_slots();
    g_texture_load_stats = GfxLoadStats{};
    g_load_progress = 0.0f;
    g_loading_done.store(0);
    upload_ns = 0;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    std::thread loader(app_load_thread);
    while (!g_loading_done.load()) {
      const auto u0 = std::chrono::steady_clock::now();
      gfx_flush_texture_uploads();
      upload_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - u0).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    loader.join();
    gfx_flush_texture_uploads();
    wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  int64_t kept = 0;
  for (const TextureImage& t : g_texture_images) {
    kept += t.source_size + t.blob_size + int64_t{t.image.width} * t.image.height * 4;
  }
  state.counters["slots_loaded"] = static_cast<double>(g_texture_load_stats.slots_loaded);
  state.counters["texture_loads"] = static_cast<double>(g_texture_load_stats.loads);
  state.counters["share_upload"] = wall_ns > 0 ? static_cast<double>(upload_ns) / static_cast<double>(wall_ns) : 0.0;
  state.counters["kept_MiB"] = static_cast<double>(kept) / (1 << 20);
}

BENCHMARK(BM_LoadingThread)->Arg(0)->Arg(1)->ArgName("hires")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
