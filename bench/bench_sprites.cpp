// Sprite throughput on the real device: 2000 textured 32 x 32 alpha-blended sprites a frame
// into the 800 x 600 target, glFinish per frame, no swap. Runs on SDL's off-screen driver.
// CPU is the main thread's unless a case says otherwise.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "platform/window.h"
#include "render/device.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "util/util.h"
#include "world/camera.h"

namespace {

constexpr int32_t SPRITES = 2000;

bool open_device() {
  static bool ready = false;
  if (ready) return true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!window_open_game("bench", 0, 800, 600, 0, false) || !gfx_device_create(800, 600, 0)) return false;
  gfx_init_renderer();
  std::vector<uint8_t> px(32 * 32 * 4);
  for (int32_t i = 0; i < 32 * 32; ++i) {
    px[i * 4 + 0] = static_cast<uint8_t>(i);
    px[i * 4 + 1] = static_cast<uint8_t>(i >> 2);
    px[i * 4 + 2] = 200;
    px[i * 4 + 3] = static_cast<uint8_t>((i * 7) & 0xff);
  }
  g_textures[1].name = gfx_create_texture(32, 32, 6, true);
  for (int32_t level = 0, s = 32; level < 6; ++level, s /= 2) gfx_upload_texture_level(g_textures[1].name, level, s, s, px.data());
  ready = true;
  return true;
}

bool device_or_skip(benchmark::State& state) {
  if (open_device()) return true;
  state.SkipWithError("no OpenGL 3.3 device");
  return false;
}

// Clears the target and draws nothing into it.
void draw_empty_frame() {
  gfx_begin_frame();
  gfx_reset_view();
  gfx_end_frame();
}

void report(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ns_per_sprite"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * SPRITES, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScreenSprites(benchmark::State& state) {
  if (!device_or_skip(state)) return;
  for (auto _ : state) {
    gfx_begin_frame();
    gfx_reset_view();
    for (int32_t i = 0; i < SPRITES; ++i) {
      SpriteQuad q = gfx_sprite(static_cast<float>((i * 37) % 800), static_cast<float>((i * 53) % 600), 32, 32);
      q.texture = g_textures[1].name;
      q.alpha = 200;
      gfx_draw_sprite(q);
    }
    gfx_end_frame();
    glFinish();
  }
  report(state);
}
BENCHMARK(BM_ScreenSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorldSprites(benchmark::State& state) {
  if (!device_or_skip(state)) return;
  g_cam_x = {1600, 1600};
  g_cam_y = {600, 600};
  g_cam_zoom = {0, 0};
  g_render_fraction = 1.0f;
  for (auto _ : state) {
    gfx_begin_frame();
    gfx_reset_view();
    for (int32_t i = 0; i < SPRITES; ++i) {
      gfx_draw_world_sprite(static_cast<float>(1200 + (i * 37) % 800), static_cast<float>(300 + (i * 53) % 600), 1.0f,
                            32, 32, 1, 0, 255, 255, 255, 200, 1, false, false, 0, 0, 1, 1, false, false, 0, 0, false);
    }
    gfx_end_frame();
    glFinish();
  }
  report(state);
}
BENCHMARK(BM_WorldSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame without sprites (clear, flush, wait for the rasteriser): what the two above pay
// besides their sprites.
void BM_EmptyFrame(benchmark::State& state) {
  if (!device_or_skip(state)) return;
  for (auto _ : state) {
    draw_empty_frame();
    glFinish();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The empty frame again, presented: with the stretch onto a window of the target's size
// (argument 1) and without it (0). CPU here is the whole process's, rasteriser threads
// included: the stretch is a full-screen pass of its own.
void BM_PresentedFrame(benchmark::State& state) {
  if (!device_or_skip(state)) return;
  for (auto _ : state) {
    draw_empty_frame();
    if (state.range(0)) gfx_device_blit_to_window(800, 600);
    window_swap();
    glFinish();
  }
}
BENCHMARK(BM_PresentedFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
