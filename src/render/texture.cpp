// Texture slots, the loader, the mip filter and the cheat-skin test.
//
// Decoding and filtering happen on whichever thread loads; GL happens only on the main thread.
// A shared GL context would let the loading thread upload itself, but it brings driver-specific
// failures no test machine shows, and the packer, the cheat test and the dojo server thread all
// want the CPU picture anyway, so the chain is built on the CPU and handed over in a queue.
#include "render/texture.h"

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/loading.h"
#include "platform/file.h"
#include "render/device.h"
#include "render/display.h"
#include "render/skin.h"
#include "ui/msglog.h"
#include "util/util_math.h"

GfxTexture g_textures[TEXTURE_SLOT_COUNT] = {};
TextureImage g_texture_images[TEXTURE_SLOT_COUNT] = {};
SkinHash g_texture_hashes[TEXTURE_SLOT_COUNT] = {};
uint8_t g_texture_hash_flags[TEXTURE_SLOT_COUNT] = {};
GfxLoadStats g_texture_load_stats = {};

namespace {

// Static initialisation runs on the thread that starts the program: the one with the context.
const std::thread::id g_upload_thread = std::this_thread::get_id();

// A finished chain waiting for the main thread; levels 0 empties the slot.
struct PendingUpload {
  int32_t slot;
  uint8_t has_alpha;
  TextureChain chain;
};

std::vector<PendingUpload> g_pending;  // under g_texture_lock
std::atomic<int64_t> g_pending_bytes{0};

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t chain_bytes(const TextureChain& c) {
  int64_t n = 0;
  for (int32_t l = 0; l < c.levels; ++l) n += gfx_level_bytes(c.format, c.level[l].width, c.level[l].height);
  return n;
}

void upload(PendingUpload* p) {
  GfxTexture& t = g_textures[p->slot];
  gfx_delete_texture(t.name);
  t = GfxTexture{};
  if (p->chain.levels > 0) {
    const GfxImage& top = p->chain.level[0];
    const int32_t format = p->chain.format;
    t.name = gfx_create_texture_format(top.width, top.height, p->chain.levels, format, p->has_alpha != 0);
    for (int32_t l = 0; l < p->chain.levels; ++l) {
      const GfxImage& lv = p->chain.level[l];
      if (format == PIXELS_BGRA8) {
        gfx_upload_texture_level(t.name, l, lv.width, lv.height, lv.bgra);
      } else {
        gfx_upload_texture_blocks(t.name, l, lv.width, lv.height, format, lv.bgra);
      }
    }
    t.width = top.width;
    t.height = top.height;
    t.levels = p->chain.levels;
    t.has_alpha = p->has_alpha;
    t.format = static_cast<uint8_t>(format);
  }
  gfx_chain_free(&p->chain);
}

// Hands a chain (taken over) to the GPU: now on the main thread, else through the queue.
void send_chain(int32_t slot, TextureChain* chain, bool has_alpha) {
  PendingUpload p = {slot, static_cast<uint8_t>(has_alpha ? 1 : 0), *chain};
  *chain = TextureChain{};
  const int64_t t0 = now_ns();
  if (gfx_on_upload_thread()) {
    gfx_flush_texture_uploads();  // keep the order of what other threads queued before
    upload(&p);
  } else {
    g_pending_bytes += chain_bytes(p.chain);
    g_pending.push_back(p);
  }
  g_texture_load_stats.upload_ns += now_ns() - t0;
}

void release_cpu(int32_t slot) {
  TextureImage& s = g_texture_images[slot];
  gfx_image_free(&s.image);
  std::free(s.source);
  std::free(s.blob);
  const uint32_t generation = s.generation;
  s = TextureImage{};
  s.generation = generation;
}

// Worker threads for work that does not care about order: at most this many, fewer on a small
// machine, and none when the machine has one core.
int32_t worker_count(int32_t jobs) {
  int32_t n = static_cast<int32_t>(std::thread::hardware_concurrency()) - 1;
  if (n > 6) n = 6;  // past this the main thread's uploads are the queue, and each worker holds a chain
  if (n > jobs) n = jobs;
  return n > 0 ? n : 0;
}

// Level 0 from a file's bytes: the decode, then the halving unless full size. A load and every
// later re-decode of the kept bytes share this, so they make the same picture. With a path the
// failures are reported as a load reports them.
bool decode_top(const uint8_t* bytes, int32_t size, bool half, GfxImage* out, const char* path, int64_t* decode_ns,
                int64_t* resize_ns) {
  *out = GfxImage{};
  int64_t t0 = now_ns();
  const bool decoded = bytes && size > 0 && gfx_decode_image(bytes, static_cast<size_t>(size), out);
  if (decode_ns) *decode_ns += now_ns() - t0;
  if (!decoded) {
    if (path) std::fprintf(stderr, "!!!!!!!!! ERROR! texture %s failed to load\n", path);
    return false;
  }
  if (!half) return true;
  t0 = now_ns();
  GfxImage halved = {};
  const int32_t hw = out->width / 2 > 0 ? out->width / 2 : 1;
  const int32_t hh = out->height / 2 > 0 ? out->height / 2 : 1;
  const bool ok = gfx_image_resample(out, hw, hh, &halved);
  gfx_image_free(out);
  *out = halved;
  if (resize_ns) *resize_ns += now_ns() - t0;
  if (!ok && path) std::fprintf(stderr, "!!!!!!!!! ERROR! texture %s failed to load\n", path);
  return ok;
}

// Level 0 again from what a slot keeps of its file.
bool source_top(const TextureImage& s, GfxImage* out) {
  *out = GfxImage{};
  if (!s.source) return false;
  const bool half = s.source_half != 0;
  if (s.file_size == s.source_size) return decode_top(s.source, s.source_size, half, out, nullptr, nullptr, nullptr);
  uint8_t* file = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(s.file_size)));
  uLongf got = static_cast<uLongf>(s.file_size);
  const bool ok = file && uncompress(file, &got, s.source, static_cast<uLong>(s.source_size)) == Z_OK &&
                  got == static_cast<uLongf>(s.file_size) &&
                  decode_top(file, s.file_size, half, out, nullptr, nullptr, nullptr);
  std::free(file);
  return ok;
}

// The file's bytes as the slot keeps them (taken over and replaced): deflated when the format
// stores its pixels as they are and that saves a quarter or more, else as they are.
void deflate_kept(uint8_t** bytes, int32_t* size) {
  const GfxImageFormat f = gfx_image_format(*bytes, static_cast<size_t>(*size));
  if (f == IMAGE_FORMAT_PNG || f == IMAGE_FORMAT_JPEG) return;
  uLongf packed = compressBound(static_cast<uLong>(*size));
  uint8_t* out = static_cast<uint8_t*>(std::malloc(packed));
  if (!out) return;
  // The fastest level: the blocks and rows of these files are mostly long runs.
  if (compress2(out, &packed, *bytes, static_cast<uLong>(*size), 1) != Z_OK || packed > uLongf(*size) / 4 * 3) {
    std::free(out);
    return;
  }
  uint8_t* fitted = static_cast<uint8_t*>(std::realloc(out, packed));
  std::free(*bytes);
  *bytes = fitted ? fitted : out;
  *size = static_cast<int32_t>(packed);
}

// ---------------------------------------------------------------- mip filter

// The kernel of the last width asked for. Per thread, so that any thread may filter.
thread_local float t_kernel[6][6];
thread_local float t_kernel_width = -1.0f;

const float (*kernel_for(float width))[6] {
  if (width != t_kernel_width) {
    gfx_mip_kernel(width, t_kernel);
    t_kernel_width = width;
  }
  return t_kernel;
}

// One level from the one above: Ws x Hs into Ws / 2 x Hs / 2.
void filter_level(const GfxImage& s, GfxImage* d, bool wrap, const float k[6][6]) {
  const int32_t sw = 2 * d->width, sh = 2 * d->height;  // an odd last column or row is not read
  for (int32_t y = 0; y < d->height; ++y) {
    for (int32_t x = 0; x < d->width; ++x) {
      uint8_t* o = d->bgra + (static_cast<size_t>(y) * d->width + x) * 4;
      const bool border = y == 0 || y == d->height - 1 || (!wrap && (x == 0 || x == d->width - 1));
      if (border) {
        std::memset(o, 0, 4);
        continue;
      }
      float sum_b = 0, sum_g = 0, sum_r = 0, sum_k = 0, sum_a = 0;
      for (int32_t r = 0; r < 6; ++r) {
        const int32_t sy = 2 * y - 2 + r;
        if (sy < 0 || sy >= sh) continue;
        for (int32_t c = 0; c < 6; ++c) {
          int32_t sx = 2 * x - 2 + c;
          if (sx < 0 || sx >= sw) {
            if (!wrap) continue;
            sx = sx < 0 ? sx + sw : sx - sw;
          }
          const float kw = k[r][c];
          if (!(kw > 0.0f)) continue;
          const uint8_t* p = s.bgra + (static_cast<size_t>(sy) * s.width + sx) * 4;
          const float a = kw * p[3] / 255.0f;
          sum_b += a * p[0];
          sum_g += a * p[1];
          sum_r += a * p[2];
          sum_k += kw;
          sum_a += kw * p[3];
        }
      }
      if (sum_k == 0.0f) {
        std::memset(o, 0, 4);
        continue;
      }
      const float alpha = sum_a / sum_k;
      if (!(alpha > 0.5f)) {
        std::memset(o, 0, 4);
        continue;
      }
      const float scale = 255.0f / alpha;
      const float b = scale * sum_b / sum_k, g = scale * sum_g / sum_k, rr = scale * sum_r / sum_k;
      o[0] = static_cast<uint8_t>(b < 255.0f ? b : 255.0f);
      o[1] = static_cast<uint8_t>(g < 255.0f ? g : 255.0f);
      o[2] = static_cast<uint8_t>(rr < 255.0f ? rr : 255.0f);
      o[3] = static_cast<uint8_t>(alpha < 255.0f ? alpha : 255.0f);
    }
  }
}

// ---------------------------------------------------------------- file names

constexpr int32_t NAME_BUFFER = 260;

// A load's bytes, read through the file layer (user folder first, then the data, case ignored).
bool read_file(const char* path, uint8_t** bytes, int32_t* size) { return file_read_all(path, bytes, size); }

}  // namespace

bool gfx_on_upload_thread() { return std::this_thread::get_id() == g_upload_thread; }

const char* gfx_find_texture_file(const char* name) {
  thread_local char buffer[NAME_BUFFER];
  if (!name) return name;
  const char* dot = std::strrchr(name, '.');
  if (!dot) return name;
  const size_t stem = static_cast<size_t>(dot - name);
  if (std::strlen(name) >= sizeof buffer || stem + 5 > sizeof buffer) return name;
  static const char* const kExtensions[] = {".dds", ".tga", ".png", ".jpg", ".bmp"};
  std::memcpy(buffer, name, stem);
  for (const char* ext : kExtensions) {
    std::memcpy(buffer + stem, ext, 5);
    if (file_exists(buffer, true)) return buffer;
  }
  return name;
}

// ---------------------------------------------------------------- the CPU picture

int32_t gfx_mip_level_count(int32_t width, int32_t height) {
  int32_t side = width > height ? width : height;
  int32_t levels = 1;
  while (side > 1 && levels < TEXTURE_MAX_LEVELS) {
    side >>= 1;
    ++levels;
  }
  return levels;
}

void gfx_chain_free(TextureChain* chain) {
  for (GfxImage& l : chain->level) gfx_image_free(&l);
  chain->levels = 0;
  chain->format = PIXELS_BGRA8;
}

void gfx_mip_kernel(float width, float out[6][6]) {
  float sum = 0.0f;
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 6; ++c) {
      const float dr = (static_cast<float>(r) - 2.5f) / width;
      const float dc = (static_cast<float>(c) - 2.5f) / width;
      float k = util_expf(-(dr * dr + dc * dc));
      if (k < 0.25f) k = 0.0f;
      out[r][c] = k;
      sum += k;
    }
  }
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 6; ++c) out[r][c] = sum > 0.0f ? out[r][c] / sum : 0.0f;
  }
}

void gfx_build_mipmaps(TextureChain* chain, bool wrap, float width) {
  if (!chain || chain->levels < 1 || !chain->level[0].bgra) return;
  const float(*k)[6] = kernel_for(width);
  for (int32_t l = 1; l < chain->levels; ++l) {
    const GfxImage& s = chain->level[l - 1];
    GfxImage* d = &chain->level[l];
    gfx_image_free(d);
    const int32_t dw = s.width / 2, dh = s.height / 2;
    if (dw == 0 || dh == 0) {
      // One side is down to a pixel: a box filter carries the chain on to 1 x 1.
      if (!gfx_image_resample(&s, dw > 0 ? dw : 1, dh > 0 ? dh : 1, d)) {
        chain->levels = l;
        return;
      }
      continue;
    }
    if (!gfx_image_alloc(d, dw, dh, s.has_alpha)) {
      chain->levels = l;  // the levels built so far still make a usable texture
      return;
    }
    filter_level(s, d, wrap, k);
  }
}

bool gfx_check_cheat_skin(GfxImage* image) {
  if (!image || !image->bgra) return false;
  const int32_t w = image->width, h = image->height;
  uint64_t sum = 0;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = image->bgra + static_cast<size_t>(y) * w * 4;
    for (int32_t x = w / 2; x < w; ++x) sum += row[x * 4 + 3];
  }
  // The divisor counts the whole picture, so this is a mean alpha of about 20 over the right halves.
  if (!(static_cast<double>(sum) / (static_cast<double>(w) * h + 0.1) < 10.0)) return false;
  msglog_post("Possible cheat skin detected! (Too much transparency in the skin)", 100, 0);
  const int32_t cw = w / 4 > 0 ? w / 4 : 1;
  const int32_t ch = h / 4 > 0 ? h / 4 : 1;
  const int32_t r2 = (cw * cw > ch * ch ? cw * cw : ch * ch) / 4;
  int32_t period = (cw > ch ? cw : ch) / 8;
  if (period < 2) period = 2;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (x / cw == 0 && y / ch == 3) continue;  // the cell that stays as it was
      const int32_t dx = (x % cw) - cw / 2;
      const int32_t dy = (y % ch) - ch / 2;
      if (dy * dy + 2 * dx * dx >= r2) continue;
      uint8_t* p = image->bgra + (static_cast<size_t>(y) * w + x) * 4;
      const int32_t o = p[3];
      p[0] = static_cast<uint8_t>((o * p[0]) >> 8);
      if ((dx + dy + ch + cw) % period < period / 2) {
        p[1] = static_cast<uint8_t>((o * p[1]) >> 8);
        p[2] = static_cast<uint8_t>((o * p[2]) >> 8);
      } else {
        p[1] = static_cast<uint8_t>((o * p[1] + 65025 - 255 * o) >> 8);
        p[2] = static_cast<uint8_t>((o * p[2] + 65025 - 255 * o) >> 8);
      }
      p[3] = 255;
    }
  }
  return true;
}

// ---------------------------------------------------------------- slots

namespace {

// A picture's chain (the picture taken over): level 0 and the game's filter below it.
TextureChain build_chain(GfxImage* image, bool wrap) {
  TextureChain chain = {};
  chain.levels = gfx_mip_level_count(image->width, image->height);
  chain.level[0] = *image;
  *image = GfxImage{};
  gfx_build_mipmaps(&chain, wrap, TEXTURE_MIP_FILTER_WIDTH);
  return chain;
}

// Puts a built chain into a slot, under g_texture_lock: the cheat test when asked, then the
// slot keeps the file's bytes (taken over) when there are any and the test left the picture as
// the file makes it, else a copy of level 0; the chain goes to the GPU. A load owes the hash.
bool install_chain(int32_t slot, TextureChain* chain, bool cheat_test, uint8_t** source, int32_t source_size,
                   int32_t file_size, bool half, bool owe_hash) {
  const int64_t t0 = now_ns();
  const bool repainted = cheat_test && gfx_check_cheat_skin(&chain->level[0]);
  g_texture_load_stats.cheat_ns += now_ns() - t0;
  const GfxImage& top = chain->level[0];
  const bool from_source = source && *source && source_size > 0 && !repainted;
  GfxImage keep = {};
  if (!from_source && chain->format != PIXELS_BGRA8) {
    gfx_chain_free(chain);  // blocks are only built for a load that keeps its file
    return false;
  }
  if (!from_source) {
    if (!gfx_image_alloc(&keep, top.width, top.height, top.has_alpha)) {
      gfx_chain_free(chain);
      return false;
    }
    std::memcpy(keep.bgra, top.bgra, static_cast<size_t>(top.width) * top.height * 4);
  }
  release_cpu(slot);
  TextureImage& s = g_texture_images[slot];
  s.image = keep;
  if (from_source) {
    s.source = *source;
    s.source_size = source_size;
    s.file_size = file_size;
    s.source_half = half ? 1 : 0;
    *source = nullptr;
  }
  s.width = top.width;
  s.height = top.height;
  s.hash_pending = owe_hash ? 1 : 0;
  s.generation += 1;
  g_texture_hashes[slot] = SkinHash{};
  g_texture_hash_flags[slot] = 0;
  send_chain(slot, chain, top.has_alpha != 0);
  return true;
}

}  // namespace

bool gfx_set_slot_image(int32_t slot, GfxImage* image, bool wrap, bool cheat_test) {
  if (!image || !image->bgra) return false;
  if (!gfx_texture_slot_valid(slot)) {
    gfx_image_free(image);
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  const int64_t t0 = now_ns();
  TextureChain chain = build_chain(image, wrap);
  g_texture_load_stats.mip_ns += now_ns() - t0;
  return install_chain(slot, &chain, cheat_test, nullptr, 0, 0, false, false);
}

bool gfx_slot_picture(int32_t slot, GfxImage* out) {
  *out = GfxImage{};
  if (!gfx_texture_slot_valid(slot)) return false;
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  const TextureImage& s = g_texture_images[slot];
  if (s.image.bgra) {
    if (!gfx_image_alloc(out, s.image.width, s.image.height, s.image.has_alpha)) return false;
    std::memcpy(out->bgra, s.image.bgra, static_cast<size_t>(s.image.width) * s.image.height * 4);
    return true;
  }
  return source_top(s, out);
}

void gfx_clear_slot(int32_t slot) {
  if (!gfx_texture_slot_valid(slot)) return;
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  release_cpu(slot);
  g_texture_hashes[slot] = SkinHash{};
  g_texture_hash_flags[slot] = 0;
  TextureChain none = {};
  send_chain(slot, &none, false);
}

void gfx_clear_texture_slots() {
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  for (PendingUpload& p : g_pending) gfx_chain_free(&p.chain);
  g_pending.clear();
  g_pending_bytes = 0;
  for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; ++i) {
    release_cpu(i);
    g_texture_images[i] = TextureImage{};
    g_texture_hashes[i] = SkinHash{};
    g_texture_hash_flags[i] = 0;
    if (gfx_on_upload_thread()) gfx_delete_texture(g_textures[i].name);
    g_textures[i] = GfxTexture{};
  }
}

namespace {

// The full-form hash of one slot's level 0; none when it cannot be packed. The caller holds
// g_texture_lock (so no slot changes), but this takes no lock: workers run it for that caller.
SkinHash pack_hash(const TextureImage& s) {
  GfxImage made = {};
  const GfxImage* top = &s.image;
  if (!top->bgra) {
    if (!source_top(s, &made)) {
      return SkinHash{};
    }
    top = &made;
  }
  SkinBlob blob = {};
  const SkinHash h = gfx_pack_image(top, false, &blob) ? blob.hash : SkinHash{};
  gfx_blob_free(&blob);
  gfx_image_free(&made);
  return h;
}

// Packs every owed hash, under g_texture_lock; a few hundred pictures take many seconds on one
// core, so the slots are shared out to worker threads that are joined before the return.
void settle_hashes() {
  std::vector<int32_t> owed;
  for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; ++i) {
    if (g_texture_images[i].hash_pending) owed.push_back(i);
  }
  if (owed.empty()) return;
  std::vector<SkinHash> got(owed.size());
  std::atomic<size_t> next{0};
  auto work = [&]() {
    for (size_t k = next++; k < owed.size(); k = next++) got[k] = pack_hash(g_texture_images[owed[k]]);
  };
  std::vector<std::thread> workers;
  try {
    for (int32_t t = worker_count(static_cast<int32_t>(owed.size())); t > 0; --t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer workers, or none: this thread takes what is left.
  }
  work();
  for (std::thread& t : workers) t.join();
  for (size_t k = 0; k < owed.size(); ++k) {
    g_texture_hashes[owed[k]] = got[k];
    g_texture_hash_flags[owed[k]] = 0;
    g_texture_images[owed[k]].hash_pending = 0;
  }
}

void settle_hash(int32_t slot) {
  TextureImage& s = g_texture_images[slot];
  if (!s.hash_pending) return;
  g_texture_hashes[slot] = pack_hash(s);
  g_texture_hash_flags[slot] = 0;
  s.hash_pending = 0;
}

}  // namespace

int32_t gfx_find_slot_by_hash(SkinHash hash, int32_t thumbnail) {
  if (skin_hash_none(hash)) return -1;
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  settle_hashes();
  for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; ++i) {
    if (g_texture_hashes[i] == hash && g_texture_hash_flags[i] == thumbnail) return i;
  }
  return -1;
}

SkinHash gfx_get_slot_hash(int32_t slot) {
  if (!gfx_texture_slot_valid(slot)) return SkinHash{};
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  settle_hash(slot);
  return g_texture_hashes[slot];
}

bool gfx_slot_has_texture(int32_t slot) {
  if (!gfx_texture_slot_valid(slot)) return false;
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  return g_texture_images[slot].width > 0;
}

// ---------------------------------------------------------------- the GPU

void gfx_flush_texture_uploads() {
  if (!gfx_on_upload_thread()) return;  // GL belongs to the main thread
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  if (g_pending.empty()) return;
  std::vector<PendingUpload> work;
  work.swap(g_pending);
  for (PendingUpload& p : work) {
    g_pending_bytes -= chain_bytes(p.chain);
    upload(&p);
  }
}

int64_t gfx_queued_upload_bytes() { return g_pending_bytes.load(); }

// ---------------------------------------------------------------- the loader

namespace {

// The slots whose loads run the cheat test.
bool cheat_slot(int32_t slot) { return slot >= TEXTURE_FIRST_CHEAT_SLOT && slot <= TEXTURE_LAST_CHEAT_SLOT; }

// The half of a load that needs no slot, lock or GL: the file found and read, level 0 decoded
// (and halved), the size cap, the chain. Any thread.
struct PreparedLoad {
  char path[NAME_BUFFER];
  uint8_t* bytes;  // the file (malloc'd), kept by the slot if it takes the texture; deflated once decoded
  int32_t size;       // the file's
  int32_t kept_size;  // at bytes
  bool half;
  TextureChain chain;  // levels 0: nothing to put in the slot
  int64_t read_ns, decode_ns, resize_ns, mip_ns, compress_ns;
};

// A chain of pixels in a block format, in place: level 0 from the file's blocks where they are
// its pixels as they are (top, else none), each other level compressed. False, the chain as it
// was, when memory is short.
bool compress_chain(TextureChain* chain, int32_t format, const uint8_t* top) {
  TextureChain packed = {};
  packed.levels = chain->levels;
  packed.format = format;
  for (int32_t l = 0; l < chain->levels; ++l) {
    const GfxImage& lv = chain->level[l];
    const int64_t bytes = gfx_level_bytes(format, lv.width, lv.height);
    GfxImage& out = packed.level[l];
    out.bgra = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    if (!out.bgra) {
      gfx_chain_free(&packed);
      return false;
    }
    out.width = lv.width;
    out.height = lv.height;
    out.has_alpha = lv.has_alpha;
    if (l == 0 && top) {
      std::memcpy(out.bgra, top, static_cast<size_t>(bytes));
    } else {
      gfx_compress_picture(&lv, format, true, out.bgra);
    }
  }
  gfx_chain_free(chain);
  *chain = packed;
  return true;
}

// keep_blocks: the slot may hold the file's block format (no test repaints its picture).
void prepare_load(const char* name, bool full, bool wrap, int32_t max_side, bool hires, bool keep_blocks,
                  PreparedLoad* p) {
  *p = PreparedLoad{};
  if (!name) return;
  std::snprintf(p->path, sizeof p->path, "%s", gfx_find_texture_file(name));
  int64_t t0 = now_ns();
  const bool have = read_file(p->path, &p->bytes, &p->size) && p->size > 0;
  p->read_ns = now_ns() - t0;
  p->half = !(hires || full);
  GfxImage image = {};
  decode_top(have ? p->bytes : nullptr, have ? p->size : 0, p->half, &image, p->path, &p->decode_ns, &p->resize_ns);
  if (image.bgra && max_side > 0 && (image.width > max_side || image.height > max_side)) {
    std::fprintf(stderr, "texture %s is %d x %d, more than %d a side: not loaded\n", p->path, image.width,
                 image.height, max_side);
    gfx_image_free(&image);
  }
  if (!image.bgra) return;
  t0 = now_ns();
  p->chain = build_chain(&image, wrap);
  p->mip_ns = now_ns() - t0;
  // A compressed file stays compressed on the device: a quarter of the memory or less, and
  // what the file holds is what is drawn.
  t0 = now_ns();
  const uint8_t* blocks = nullptr;
  const int32_t format = gfx_dds_blocks(p->bytes, static_cast<size_t>(p->size), &blocks);
  if (keep_blocks && format != PIXELS_BGRA8 && gfx_block_textures_supported()) {
    compress_chain(&p->chain, format, p->half ? nullptr : blocks);
  }
  p->kept_size = p->size;
  deflate_kept(&p->bytes, &p->kept_size);
  p->compress_ns = now_ns() - t0;
}

void free_prepared(PreparedLoad* p) {
  std::free(p->bytes);
  gfx_chain_free(&p->chain);
  *p = PreparedLoad{};
}

// The other half, in the list's order on the loading thread: the cheat test, the slot, the
// upload (or its queue) and the progress. True when the slot took the texture.
bool commit_load(int32_t slot, PreparedLoad* p) {
  // Off the main thread, wait for the main thread to take the queue down first; the lock is
  // not held here, so the uploads can run.
  if (!gfx_on_upload_thread()) {
    while (g_pending_bytes.load() > TEXTURE_UPLOAD_QUEUE_LIMIT) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  g_texture_load_stats.loads += 1;
  g_texture_load_stats.read_ns += p->read_ns;
  g_texture_load_stats.decode_ns += p->decode_ns;
  g_texture_load_stats.resize_ns += p->resize_ns;
  g_texture_load_stats.mip_ns += p->mip_ns;
  g_texture_load_stats.compress_ns += p->compress_ns;
  bool loaded = false;
  if (p->chain.levels > 0 && gfx_texture_slot_valid(slot)) {
    loaded = install_chain(slot, &p->chain, cheat_slot(slot), &p->bytes, p->kept_size, p->size, p->half, true);
    if (!loaded) std::fprintf(stderr, "!!!!!!!!! ERROR! texture %s failed to load\n", p->path);
    if (loaded) g_texture_load_stats.slots_loaded += 1;
  }
  free_prepared(p);
  g_load_progress += TEXTURE_LOAD_PROGRESS;
  return loaded;
}

}  // namespace

bool gfx_load_texture_capped(const char* name, int32_t slot, bool full, bool wrap, int32_t max_side) {
  PreparedLoad p;
  // A slot number that names no slot still reads nothing, and still counts.
  prepare_load(gfx_texture_slot_valid(slot) ? name : nullptr, full, wrap, max_side, g_hires_textures != 0,
               !cheat_slot(slot), &p);
  return commit_load(slot, &p);
}

void gfx_load_texture(const char* name, int32_t slot, bool full, bool wrap) {
  gfx_load_texture_capped(name, slot, full, wrap, 0);
}

void gfx_load_texture_full(const char* name, int32_t slot) { gfx_load_texture(name, slot, true, false); }

void gfx_load_textures(const TextureLoad* loads, int32_t count) {
  if (!loads || count <= 0) return;
  const bool hires = g_hires_textures != 0;
  std::vector<PreparedLoad> prepared(static_cast<size_t>(count));
  auto prepare = [&](int32_t i) {
    const TextureLoad& l = loads[i];
    prepare_load(gfx_texture_slot_valid(l.slot) ? l.name : nullptr, l.full, l.wrap, 0, hires, !cheat_slot(l.slot),
                 &prepared[i]);
  };
  // Workers run ahead of the commits by at most `window` loads, so that only a few decoded
  // chains wait at any time.
  std::mutex m;
  std::condition_variable changed;
  std::vector<uint8_t> ready(static_cast<size_t>(count), 0);
  int32_t next = 0, committed = 0;
  const int32_t workers_wanted = worker_count(count);
  const int32_t window = workers_wanted + 2;
  auto work = [&]() {
    for (;;) {
      int32_t i = 0;
      {
        std::unique_lock<std::mutex> hold(m);
        changed.wait(hold, [&] { return next >= count || next < committed + window; });
        if (next >= count) return;
        i = next++;
      }
      prepare(i);
      {
        std::lock_guard<std::mutex> hold(m);
        ready[static_cast<size_t>(i)] = 1;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  try {
    for (int32_t t = 0; t < workers_wanted; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer workers, or none: the loop below prepares what nobody took.
  }
  for (int32_t c = 0; c < count; ++c) {
    bool mine = false;
    {
      std::unique_lock<std::mutex> hold(m);
      if (workers.empty() && next == c) {
        next = c + 1;
        mine = true;
      } else {
        changed.wait(hold, [&] { return ready[static_cast<size_t>(c)] != 0; });
      }
    }
    if (mine) prepare(c);
    commit_load(loads[c].slot, &prepared[static_cast<size_t>(c)]);
    {
      std::lock_guard<std::mutex> hold(m);
      committed = c + 1;
    }
    changed.notify_all();
  }
  for (std::thread& t : workers) t.join();
}
