// The start-up texture load: gfx_load_all_textures over the build's data folder, with hi-res
// textures on and off, uploading to a real device (SDL's off-screen driver). Reports the time
// per texture, the shares of reading, decoding, resizing, mip filter, compressing again for a
// compressed file, cheat test and upload (hashes are owed until asked for: first_search_ms is
// the first search by hash afterwards, which packs them all), the bytes kept on the CPU (files,
// blobs and pictures) and on the device (every level in its format), and the slots loaded. While the data folder holds no textures yet, a stand-in set of 256 x 256 pictures
// under the plan's names is written first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/save.h"
#include "platform/content.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/texture.h"

namespace {

std::string g_stand_in;  // the stand-in data folder, when one was needed

// An uncompressed 32-bit TGA of a w x h pattern, top row first.
std::string stand_in_tga(int w, int h, int seed) {
  std::string s(18, '\0');
  s[2] = 2;
  s[12] = static_cast<char>(w & 0xFF);
  s[13] = static_cast<char>(w >> 8);
  s[14] = static_cast<char>(h & 0xFF);
  s[15] = static_cast<char>(h >> 8);
  s[16] = 32;
  s[17] = 0x28;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s += static_cast<char>(x + seed);
      s += static_cast<char>(y * 3);
      s += static_cast<char>((x ^ y) + seed);
      s += static_cast<char>(x < w / 2 ? 255 : (y * 2 + seed) & 0xFF);
    }
  }
  return s;
}

bool mount() {
  ContentError err = {};
  content_startup(&err);
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  char data[4096] = {};
  // The data folder the program would find: the build's, beside the bench folder.
  const std::string program = (std::filesystem::path(exe).parent_path().parent_path() / "velmora").string();
  if (n > 0) content_default_data_root(program.c_str(), data, sizeof data);
  const std::string base = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(base + "/user");
  bool has_textures = data[0] && std::filesystem::exists(std::string(data) + "/Graphics");
  if (!has_textures) {
    g_stand_in = base + "/data";
    for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
      std::string rel = TEXTURE_PLAN[i].file;
      for (char& c : rel) c = c == '\\' ? '/' : c;
      rel = rel.substr(0, rel.rfind('.')) + ".tga";
      const std::filesystem::path p = std::filesystem::path(g_stand_in) / rel;
      std::filesystem::create_directories(p.parent_path());
      if (!std::filesystem::exists(p)) std::ofstream(p, std::ios::binary) << stand_in_tga(256, 256, i);
    }
  }
  return content_mount(has_textures ? data : g_stand_in.c_str(), (base + "/user").c_str(), &err);
}

bool open_device() {
  static int ready = -1;
  if (ready < 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ready = mount() && window_open_game("bench", 0, 800, 600, 0, false) && gfx_device_create(800, 600, 0);
  }
  return ready == 1;
}

void BM_LoadAllTextures(benchmark::State& state) {
  if (!open_device()) {
    state.SkipWithError("no device or data folder");
    return;
  }
  g_hires_textures = static_cast<uint8_t>(state.range(0));
  for (int n = 0; n < 8; ++n) g_character_roster.custom_skin[n] = 0;
  GfxLoadStats total = {};
  double first_search_ms = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    gfx_clear_texture_slots();
    g_texture_load_stats = GfxLoadStats{};
    state.ResumeTiming();
    gfx_load_all_textures();
    gfx_flush_texture_uploads();
    total = g_texture_load_stats;
    // The first search by hash packs every owed hash (on workers) while the caller waits.
    state.PauseTiming();
    const auto s0 = std::chrono::steady_clock::now();
    gfx_find_slot_by_hash(SkinHash{1, 1}, 0);
    first_search_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
    state.ResumeTiming();
  }
  int64_t kept = 0;
  for (const TextureImage& t : g_texture_images) {
    kept += t.source_size + t.blob_size + int64_t{t.image.width} * t.image.height * 4;
  }
  // What the device holds for the slots: every level in its format.
  int64_t device = 0;
  for (const GfxTexture& t : g_textures) {
    for (int32_t l = 0; l < t.levels; ++l) {
      device += gfx_level_bytes(t.format, std::max(1, t.width >> l), std::max(1, t.height >> l));
    }
  }
  const double parts = static_cast<double>(total.read_ns + total.decode_ns + total.resize_ns + total.mip_ns +
                                           total.compress_ns + total.cheat_ns + total.upload_ns);
  auto share = [&](int64_t ns) { return parts > 0 ? static_cast<double>(ns) / parts : 0.0; };
  state.counters["slots_loaded"] = static_cast<double>(total.slots_loaded);
  state.counters["ms_per_texture"] =
      total.loads ? parts / 1e6 / static_cast<double>(total.loads) : 0.0;
  state.counters["share_read"] = share(total.read_ns);
  state.counters["share_decode"] = share(total.decode_ns);
  state.counters["share_resize"] = share(total.resize_ns);
  state.counters["share_mip"] = share(total.mip_ns);
  state.counters["share_compress"] = share(total.compress_ns);
  state.counters["share_cheat"] = share(total.cheat_ns);
  state.counters["share_upload"] = share(total.upload_ns);
  state.counters["cpu_MiB"] = static_cast<double>(kept) / (1 << 20);
  state.counters["device_MiB"] = static_cast<double>(device) / (1 << 20);
  state.counters["first_search_ms"] = first_search_ms;
  state.counters["stand_in_data"] = g_stand_in.empty() ? 0 : 1;
  gfx_clear_texture_slots();
}

BENCHMARK(BM_LoadAllTextures)->Arg(0)->Arg(1)->ArgName("hires")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
