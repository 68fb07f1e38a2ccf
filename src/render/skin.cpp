// Skin blobs, skin hashes and the texture cache.
//
// The compressor and its flags are fixed for good (gfx_compress_picture): they decide the DXT5
// bytes and so every hash a peer or a cache file knows a skin by. The blocks are compressed one
// by one on the calling thread, the same bytes libsquish's whole-image call gives.
#include "render/skin.h"

#include <squish.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/file.h"
#include "render/texture.h"
#include "util/util.h"

// Both keys belong to the blob format. The inner one covers the header and blocks before
// compression, the outer one the size prefix and the compressed stream. Changing either changes
// the hashes of newly packed skins and makes existing cache files unreadable.
const uint32_t SKIN_INNER_KEY[4] = {0x3C6EF372u, 0xA54FF53Au, 0x510E527Fu, 0x9B05688Cu};
const uint32_t SKIN_OUTER_KEY[4] = {0x1F83D9ABu, 0x5BE0CD19u, 0x6A09E667u, 0xBB67AE85u};
// 256 MiB, or 268,435,456 bytes. trim_cache reads it at each cache write, so a new value takes
// effect with the next file stored.
int64_t g_skin_cache_limit = int64_t{256} << 20;

namespace {

constexpr uint32_t TEA_DELTA = 0x9E3779B9u;
constexpr uint32_t TEA_DECIPHER_SUM = 0xC6EF3720u;  // 32 deltas

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void put_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Returns a malloc'd copy that the caller frees, or null when memory is short. The size must not
// be negative.
uint8_t* copy_bytes(const uint8_t* src, int32_t size) {
  uint8_t* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (p) std::memcpy(p, src, static_cast<size_t>(size));
  return p;
}

// Deletes the oldest cache files until `incoming` more bytes fit under the limit.
void trim_cache(int64_t incoming) {
  struct Entry {
    std::string name;
    int64_t size;
    int32_t time;
  };
  std::vector<Entry> entries;
  int64_t total = 0;
  FileFindData fd = {};
  const int32_t search = file_find_first("tcache\\*.cac", 0, &fd);
  if (search < 0) return;
  do {
    if (!(fd.attributes & FILE_ATTR_DIRECTORY)) {
      entries.push_back({fd.name, fd.size, fd.write_time});
      total += fd.size;
    }
  } while (file_find_next(search, &fd) == 0);
  file_find_close(search);
  // With a limit of 100, files of 60 (the oldest) and 50 and 20 more to come, 130 is too much;
  // dropping the 60 leaves 70 and the loop ends. A file larger than the limit empties the list,
  // which also ends it, and is then written all the same.
  while (total + incoming > g_skin_cache_limit && !entries.empty()) {
    size_t oldest = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
      if (entries[i].time < entries[oldest].time) oldest = i;
    }
    file_remove(("tcache\\" + entries[oldest].name).c_str());
    total -= entries[oldest].size;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(oldest));
  }
}

}  // namespace

void gfx_blob_free(SkinBlob* blob) {
  if (!blob) return;
  std::free(blob->data);
  *blob = SkinBlob{};
}

// ---------------------------------------------------------------- cipher and hash

void gfx_tea_encipher(uint32_t v[2], const uint32_t key[4]) {
  uint32_t v0 = v[0], v1 = v[1], sum = 0;
  for (int i = 0; i < 32; ++i) {
    sum += TEA_DELTA;
    // The second half of the round uses the v0 just computed here, so these two lines cannot be
    // exchanged or run side by side.
    v0 += ((v1 << 4) + key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key[1]);
    v1 += ((v0 << 4) + key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key[3]);
  }
  v[0] = v0;
  v[1] = v1;
}

void gfx_tea_decipher(uint32_t v[2], const uint32_t key[4]) {
  // Starts from the sum that enciphering ended with and undoes each round backwards: v1 before v0,
  // and the sum lowered last.
  uint32_t v0 = v[0], v1 = v[1], sum = TEA_DECIPHER_SUM;
  for (int i = 0; i < 32; ++i) {
    v1 -= ((v0 << 4) + key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key[3]);
    v0 -= ((v1 << 4) + key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key[1]);
    sum -= TEA_DELTA;
  }
  v[0] = v0;
  v[1] = v1;
}

void gfx_tea_encipher_blocks(uint8_t* bytes, size_t size, const uint32_t key[4]) {
  // Whole 8-byte blocks are enciphered, each on its own, and a shorter tail stays as it is: of 20
  // bytes, 16 change and 4 do not. gfx_tea_decipher_blocks stops at the same place, so a round
  // trip restores the input for every length.
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t v[2] = {get_u32(bytes + i), get_u32(bytes + i + 4)};
    gfx_tea_encipher(v, key);
    put_u32(bytes + i, v[0]);
    put_u32(bytes + i + 4, v[1]);
  }
}

void gfx_tea_decipher_blocks(uint8_t* bytes, size_t size, const uint32_t key[4]) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t v[2] = {get_u32(bytes + i), get_u32(bytes + i + 4)};
    gfx_tea_decipher(v, key);
    put_u32(bytes + i, v[0]);
    put_u32(bytes + i + 4, v[1]);
  }
}

SkinHash gfx_hash_blob(const uint8_t* bytes, int32_t size) {
  if (!bytes || size <= 0) return SkinHash{};
  // Each half gets its own 32-bit hash, and the second takes the odd byte: 7 bytes split into 3
  // and 4.
  const uint32_t half = static_cast<uint32_t>(size) / 2;
  SkinHash h = {util_hash(bytes, half, 0), util_hash(bytes + half, static_cast<uint32_t>(size) - half, 0)};
  // The all-zero hash is what the empty case above returns, so a real blob that happens to give it
  // is moved to low = 1.
  if (h.low == 0 && h.high == 0) h.low = 1;
  return h;
}

// ---------------------------------------------------------------- packing

int64_t gfx_skin_data_bytes(int64_t width, int64_t height) { return ((width + 3) / 4) * ((height + 3) / 4) * 16; }

bool gfx_pack_image(const GfxImage* image, bool thumbnail, SkinBlob* out) {
  *out = SkinBlob{};
  if (!image || !image->bgra || image->width < 1 || image->height < 1) return false;
  int32_t w = image->width, h = image->height;
  // If either side is too long, both become the thumbnail side, so the aspect ratio is not kept. A
  // picture that already fits keeps its own size.
  if (thumbnail && (w > SKIN_THUMBNAIL_SIDE || h > SKIN_THUMBNAIL_SIDE)) w = h = SKIN_THUMBNAIL_SIDE;
  GfxImage scaled = {};
  const GfxImage* src = image;
  if (w != image->width || h != image->height) {
    if (!gfx_image_resample(image, w, h, &scaled)) return false;
    src = &scaled;
  }
  const int64_t data = gfx_skin_data_bytes(w, h);
  const uLong inner_size = static_cast<uLong>(SKIN_HEADER_BYTES + data);
  // Zeroed so that no stray memory reaches the output; the same picture must give the same bytes,
  // and so the same hash, each time.
  uint8_t* inner = static_cast<uint8_t*>(std::calloc(inner_size, 1));
  const uLong bound = compressBound(inner_size);
  uint8_t* blob = static_cast<uint8_t*>(std::malloc(bound + 4));
  bool ok = inner && blob;
  if (ok) {
    put_u32(inner, static_cast<uint32_t>(w));
    put_u32(inner + 4, static_cast<uint32_t>(h));
    gfx_compress_picture(src, PIXELS_DXT5, false, inner + SKIN_HEADER_BYTES);
    gfx_tea_encipher_blocks(inner, inner_size, SKIN_INNER_KEY);
    // The size prefix tells gfx_blob_open_inner how much to allocate before it inflates. It is
    // covered by the outer cipher but not by the compression.
    put_u32(blob, static_cast<uint32_t>(inner_size));
    uLongf packed = bound;
    // compressBound gives the worst case, so the stream fits the buffer. The level is part of what
    // decides the bytes, and with them the hash. The total must also fit the blob's signed 32-bit
    // size.
    ok = compress2(blob + 4, &packed, inner, inner_size, 9) == Z_OK && packed + 4 <= 0x7FFFFFFF;
    if (ok) {
      out->size = static_cast<int32_t>(packed + 4);
      gfx_tea_encipher_blocks(blob, static_cast<size_t>(out->size), SKIN_OUTER_KEY);
      out->data = blob;
      // The hash is taken over the finished, enciphered bytes, as receivers and the cache check it
      // on a blob without opening it.
      out->hash = gfx_hash_blob(blob, out->size);
      // The block now belongs to *out; clearing the local pointer keeps the shared clean-up below
      // from freeing it.
      blob = nullptr;
    }
  }
  std::free(inner);
  std::free(blob);
  gfx_image_free(&scaled);
  if (!ok) *out = SkinBlob{};
  return ok;
}

bool gfx_pack_texture(int32_t slot, bool thumbnail, SkinBlob* out) {
  *out = SkinBlob{};
  if (!gfx_texture_slot_valid(slot)) return false;
  // The mutex is recursive because gfx_fetch_cached_blob calls this function while already holding
  // it.
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  GfxImage top = {};
  if (!gfx_slot_picture(slot, &top)) return false;
  const bool ok = gfx_pack_image(&top, thumbnail, out);
  gfx_image_free(&top);
  return ok;
}

// ---------------------------------------------------------------- unpacking

bool gfx_blob_open_inner(const uint8_t* blob, int32_t size, uint8_t** inner, uint32_t* inner_size) {
  *inner = nullptr;
  *inner_size = 0;
  if (!blob || size < 4) return false;
  // Deciphering works in place, so it runs on a copy; the caller's bytes are const and are still
  // needed enciphered for the hash, the slot and the cache file.
  uint8_t* outer = copy_bytes(blob, size);
  if (!outer) return false;
  gfx_tea_decipher_blocks(outer, static_cast<size_t>(size), SKIN_OUTER_KEY);
  const uint32_t s = get_u32(outer);
  // Tested before the allocation, so a prefix with a wild value cannot ask for more than
  // SKIN_MAX_INNER_BYTES.
  if (s < static_cast<uint32_t>(SKIN_HEADER_BYTES) || s > SKIN_MAX_INNER_BYTES) {
    std::free(outer);
    return false;
  }
  uint8_t* data = static_cast<uint8_t*>(std::malloc(s));
  uLongf got = s;
  // The stream must inflate to exactly the promised size. A longer one fails inside uncompress for
  // want of room, and a shorter one is caught by the last comparison.
  const bool ok = data && uncompress(data, &got, outer + 4, static_cast<uLong>(size - 4)) == Z_OK && got == s;
  std::free(outer);
  if (!ok) {
    std::free(data);
    return false;
  }
  gfx_tea_decipher_blocks(data, s, SKIN_INNER_KEY);
  *inner = data;
  *inner_size = s;
  return true;
}

bool gfx_parse_blob(const uint8_t* blob, int32_t size, GfxImage* out) {
  *out = GfxImage{};
  uint8_t* inner = nullptr;
  uint32_t s = 0;
  if (!gfx_blob_open_inner(blob, size, &inner, &s)) return false;
  const int64_t w = get_u32(inner), h = get_u32(inner + 4);
  // The inner size has to match the sides exactly, so the decompression below cannot read past the
  // data. A 256 x 256 skin needs 64 x 64 blocks of 16 bytes, 65,536 bytes after the header.
  const bool sane = w >= 1 && w <= SKIN_MAX_SIDE && h >= 1 && h <= SKIN_MAX_SIDE &&
                    int64_t{s} == SKIN_HEADER_BYTES + gfx_skin_data_bytes(w, h);
  if (!sane || !gfx_image_alloc(out, static_cast<int32_t>(w), static_cast<int32_t>(h), true)) {
    std::free(inner);
    return false;
  }
  gfx_dxt_decompress(out->bgra, out->width, out->height, inner + SKIN_HEADER_BYTES, squish::kDxt5);
  std::free(inner);
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  // The decompressed pixels have red first, while a GfxImage stores blue first.
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t r = out->bgra[i * 4];
    out->bgra[i * 4] = out->bgra[i * 4 + 2];
    out->bgra[i * 4 + 2] = r;
  }
  return true;
}

bool gfx_unpack_texture(int32_t slot, int32_t thumbnail, const uint8_t* blob, int32_t size, SkinHash hash,
                        bool write_cache) {
  if (!gfx_texture_slot_valid(slot)) return false;
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  // The slot is empty, hash and flag too, whatever follows.
  gfx_clear_slot(slot);
  if (!blob || size <= 0) return false;
  // The sender names the skin; only bytes that hash to that name are taken as it.
  if (!thumbnail && !(gfx_hash_blob(blob, size) == hash)) return false;
  GfxImage image = {};
  if (!gfx_parse_blob(blob, size, &image)) return false;
  if (!gfx_set_slot_image(slot, &image, false, true)) return false;
  TextureImage& s = g_texture_images[slot];
  // The slot keeps its own copy so that gfx_fetch_cached_blob can later hand out identical bytes.
  // If memory is short the texture still counts as loaded, and a later fetch tries packing the
  // slot again.
  s.blob = copy_bytes(blob, size);
  s.blob_size = s.blob ? size : 0;
  g_texture_hashes[slot] = hash;
  // A thumbnail carries the hash of its full skin, so this flag is what tells the two apart under
  // one hash.
  g_texture_hash_flags[slot] = thumbnail ? 1 : 0;
  if (write_cache && !thumbnail) gfx_write_cache_file(blob, size, hash, 0);
  return true;
}

// ---------------------------------------------------------------- the cache

void gfx_cache_path(SkinHash hash, int32_t thumbnail, char out[SKIN_CACHE_PATH_BYTES]) {
  // The hash halves are padded to eight hex digits: low 0x1A and high 0xFF for a full skin give
  // tcache/0000001a-000000ff-0.cac.
  std::snprintf(out, SKIN_CACHE_PATH_BYTES, "tcache/%08x-%08x-%d.cac", hash.low, hash.high, thumbnail ? 1 : 0);
}

bool gfx_write_cache_file(const uint8_t* blob, int32_t size, SkinHash hash, int32_t thumbnail) {
  if (!blob || size <= 0 || skin_hash_none(hash)) return false;
  if (!thumbnail && !(gfx_hash_blob(blob, size) == hash)) {
    std::fprintf(stderr, "skin %08x-%08x: bytes do not match the name, not cached\n", hash.low, hash.high);
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  char path[SKIN_CACHE_PATH_BYTES];
  gfx_cache_path(hash, thumbnail, path);
  file_make_dir("tcache");
  // Makes room before the new file is opened, so that file cannot be among those deleted.
  trim_cache(size);
  const FileHandle f = file_open(path, "wb");
  if (!f) return false;
  const bool wrote = file_write(blob, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  // The close comes first so that the file is closed after a short write too; a failure of either
  // gives false. A full skin left incomplete on disk is found by the hash check in
  // gfx_fetch_cached_blob.
  return file_close(f) && wrote;
}

// Looks in the texture slots first and on disk second. With a null out it just reports whether
// either has the skin; otherwise the caller owns the bytes and releases them with gfx_blob_free.
bool gfx_fetch_cached_blob(SkinHash hash, SkinBlob* out, char* path_out, int32_t thumbnail) {
  if (out) *out = SkinBlob{};
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  char path[SKIN_CACHE_PATH_BYTES];
  gfx_cache_path(hash, thumbnail, path);
  // Filled before the search, so the caller gets the path even when the result is false. Its
  // buffer must hold SKIN_CACHE_PATH_BYTES.
  if (path_out) std::memcpy(path_out, path, sizeof path);
  const int32_t slot = gfx_find_slot_by_hash(hash, thumbnail);
  if (slot >= 0) {
    if (!out) return true;
    const TextureImage& s = g_texture_images[slot];
    // A slot filled from a blob serves that very blob: packing it again could give other bytes.
    if (s.blob && s.blob_size > 0) {
      out->data = copy_bytes(s.blob, s.blob_size);
      if (out->data) {
        out->size = s.blob_size;
        out->hash = hash;
        return true;
      }
    } else if (gfx_pack_texture(slot, false, out) && out->hash == hash) {
      return true;
    }
    gfx_blob_free(out);  // nothing fit: the cache file may still have it
  }
  // This answers from the file's presence alone; its contents are not read or hashed.
  if (!out) return file_exists(path, true);
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (!file_read_all(path, &bytes, &size)) return false;
  if (size <= 0) {
    std::free(bytes);
    return false;
  }
  // A thumbnail is named by its full skin's hash, so only full files can be checked.
  if (!thumbnail && !(gfx_hash_blob(bytes, size) == hash)) {
    std::fprintf(stderr, "oh dear file %s has incorrect hash\n", path);
    // The mismatched file is deleted so that later lookups do not find it again under this name.
    file_remove(path);
    std::free(bytes);
    return false;
  }
  out->data = bytes;
  out->size = size;
  out->hash = hash;
  return true;
}

bool gfx_has_cached_skin(SkinHash hash, char* path_out) {
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  char path[SKIN_CACHE_PATH_BYTES];
  gfx_cache_path(hash, 0, path);
  if (path_out) std::memcpy(path_out, path, sizeof path);
  // A file counts by its presence here, so gfx_load_cached_skin can still fail after a true answer
  // if its bytes do not match the hash.
  return gfx_find_slot_by_hash(hash, 0) >= 0 || file_exists(path, true);
}

bool gfx_load_cached_skin(int32_t slot, SkinHash hash, bool allow_thumbnail) {
  if (!gfx_texture_slot_valid(slot) || skin_hash_none(hash)) return false;
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  // The slot may already hold what is asked for. A thumbnail satisfies the request only if the
  // caller allows one; otherwise the full skin is looked up to replace it.
  if (gfx_slot_has_texture(slot) && gfx_get_slot_hash(slot) == hash &&
      (allow_thumbnail || g_texture_hash_flags[slot] == 0)) {
    return true;
  }
  SkinBlob blob = {};
  int32_t flag = 0;
  if (!gfx_fetch_cached_blob(hash, &blob, nullptr, 0)) {
    // The full skin is tried first and the thumbnail is the fallback. Returning here leaves the
    // slot as it was, whereas gfx_unpack_texture below clears it even if the blob then turns out
    // unusable.
    if (!allow_thumbnail || !gfx_fetch_cached_blob(hash, &blob, nullptr, 1)) return false;
    flag = 1;
  }
  // The last argument is false because the blob came from a slot or the cache, so writing it out
  // again is not needed.
  const bool ok = gfx_unpack_texture(slot, flag, blob.data, blob.size, hash, false);
  gfx_blob_free(&blob);
  return ok;
}
