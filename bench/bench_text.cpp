// Text on the real device (SDL's off-screen driver): a 40-character line in the small font with
// its glyphs already in the atlas, per call; and rasterising 96 glyphs into an empty atlas.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/content.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"

namespace {

constexpr int32_t LINES = 100;

// Removed at exit: the fonts are made again from it.
struct FontFolder {
  std::string root;
  ~FontFolder() {
    if (!root.empty()) std::filesystem::remove_all(root);
  }
};
FontFolder g_folder;

bool open_device() {
  static bool ready = false;
  if (ready) return true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!window_open_game("bench", 0, 800, 600, 0, false) || !gfx_device_create(800, 600, 0)) return false;
  gfx_init_renderer();
  // A data folder of the benchmark's own holding a free font under the game font's name.
  char tmpl[] = "/tmp/velmora-bench-text-XXXXXX";
  g_folder.root = mkdtemp(tmpl);
  const std::string& root = g_folder.root;
  std::filesystem::create_directories(root + "/Graphics");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root + "/Graphics/VLMR_FONT.ttf");
  ContentError err = {};
  if (!content_startup(&err) || !content_mount(root.c_str(), root.c_str(), &err)) return false;
  gfx_create_fonts();
  ready = g_font_small != nullptr;
  return ready;
}

const char* const kLine = "The quick brown fox jumps over a lazy do";  // 40 characters

void BM_CachedLine(benchmark::State& state) {
  if (!open_device()) {
    state.SkipWithError("no OpenGL 3.3 device or font");
    return;
  }
  gfx_draw_text(g_font_small, 10.0f, 10.0f, 0xFFFFFFFFu, kLine);  // fills the atlas
  for (auto _ : state) {
    for (int32_t i = 0; i < LINES; ++i) gfx_draw_text(g_font_small, 10.0f, static_cast<float>(i * 5), 0xFFFFFFFFu, kLine);
    gfx_end_frame();
    glFinish();
  }
  state.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * LINES,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedLine)->Unit(benchmark::kMicrosecond);

void BM_Rasterise96Glyphs(benchmark::State& state) {
  if (!open_device()) {
    state.SkipWithError("no OpenGL 3.3 device or font");
    return;
  }
  std::string all;
  for (int c = 0x20; c < 0x80; ++c) all += static_cast<char>(c);  // 96 glyphs
  for (auto _ : state) {
    state.PauseTiming();
    gfx_release_fonts();
    gfx_create_fonts();
    gfx_end_frame();
    glFinish();
    state.ResumeTiming();
    gfx_draw_text(g_font_small, 0.0f, 0.0f, 0xFFFFFFFFu, all.c_str());
    gfx_end_frame();
    glFinish();
  }
}
BENCHMARK(BM_Rasterise96Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
