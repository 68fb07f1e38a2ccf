// The packed skin (SkinBlob), its content hash (SkinHash) and the texture cache in "tcache".
// A blob is the slot's top level compressed to DXT5 behind a 16-byte header, enciphered with
// the inner key, deflated after a u32 inner size, and enciphered again with the outer key (a
// tail of fewer than 8 bytes stays plain); the hash is taken over those final bytes. Every call
// runs on any thread under g_texture_lock: the dojo server thread, which has no GL context,
// packs and fetches too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/texture.h"

// The two 128-bit Tiny Encryption Algorithm keys. They are constants of the wire and cache
// format that every peer must share, not secrets: the cipher hides nothing and signs nothing,
// and the hash only catches corruption and casual tampering.
extern const uint32_t SKIN_INNER_KEY[4];
extern const uint32_t SKIN_OUTER_KEY[4];

constexpr int32_t SKIN_HEADER_BYTES = 16;          // u32 width, height, 0, 0
constexpr int64_t SKIN_MAX_INNER_BYTES = 16777216;  // 16 MiB
constexpr int32_t SKIN_MAX_SIDE = 2048;             // what a peer accepts a side
constexpr int32_t SKIN_THUMBNAIL_SIDE = 32;
constexpr int32_t SKIN_CACHE_PATH_BYTES = 260;
extern int64_t g_skin_cache_limit;  // bytes "tcache" may hold (256 MiB); the oldest files go first

// A packed skin: data malloc'd (gfx_blob_free), size bytes, the hash that names it.
struct SkinBlob {
  uint8_t* data;
  int32_t size;
  SkinHash hash;
};
void gfx_blob_free(SkinBlob* blob);

// ---- the cipher: 32 cycles, delta 0x9E3779B9; v[0] is updated first
void gfx_tea_encipher(uint32_t v[2], const uint32_t key[4]);
void gfx_tea_decipher(uint32_t v[2], const uint32_t key[4]);
// Every whole 8-byte block of bytes, each read as two little-endian words.
void gfx_tea_encipher_blocks(uint8_t* bytes, size_t size, const uint32_t key[4]);
void gfx_tea_decipher_blocks(uint8_t* bytes, size_t size, const uint32_t key[4]);

// Low word: the lookup2 hash of the first size / 2 bytes; high word: of the rest; both 0 makes
// the low word 1. No bytes (or size <= 0): 0.
SkinHash gfx_hash_blob(const uint8_t* bytes, int32_t size);

// ---- packing
// DXT5 blocks of a w x h picture: ceil(w / 4) x ceil(h / 4) x 16 bytes.
int64_t gfx_skin_data_bytes(int64_t width, int64_t height);
// Packs a picture (a thumbnail: 32 x 32 when a side is over 32). False, *out empty, on failure.
bool gfx_pack_image(const GfxImage* image, bool thumbnail, SkinBlob* out);
// Packs a slot's top level. A slot without a texture, or any failure: false, no blob, size 0, hash 0.
bool gfx_pack_texture(int32_t slot, bool thumbnail, SkinBlob* out);

// ---- unpacking (outside bytes: everything is checked before it is used)
// The deciphered, inflated inner block of a blob (malloc'd); false when the blob is shorter than
// 4 bytes, its inner size is not 16 .. 16 MiB or the inflate does not give exactly that many bytes.
bool gfx_blob_open_inner(const uint8_t* blob, int32_t size, uint8_t** inner, uint32_t* inner_size);
// The picture of a blob; false unless the header's sides are 1 .. 2048 and the inner size is
// exactly the header and their blocks.
bool gfx_parse_blob(const uint8_t* blob, int32_t size, GfxImage* out);
// Puts a blob's picture into the slot, which is emptied first whatever follows. A full skin
// (thumbnail 0) is taken only when its bytes hash to `hash`; the slot then keeps the blob and
// the hash and flag. With write_cache a full skin is also written to the cache once it has
// proved good (a received thumbnail cannot be checked, so it is never cached here).
bool gfx_unpack_texture(int32_t slot, int32_t thumbnail, const uint8_t* blob, int32_t size, SkinHash hash,
                        bool write_cache);

// ---- the cache
// "tcache/%08x-%08x-%d.cac" of the hash's low and high words and the flag.
void gfx_cache_path(SkinHash hash, int32_t thumbnail, char out[SKIN_CACHE_PATH_BYTES]);
// Writes the blob under the hash and flag, trimming the cache to g_skin_cache_limit first. A full
// skin whose bytes do not hash to `hash` is refused. False when nothing was written.
bool gfx_write_cache_file(const uint8_t* blob, int32_t size, SkinHash hash, int32_t thumbnail);
// The blob of a skin from a slot holding it or from the cache. out null: only whether it is there
// (a slot, or a cache file that opens). path_out (260 bytes) gets the cache path when given.
// A full cache file whose bytes do not hash to its name is deleted and counts as absent.
bool gfx_fetch_cached_blob(SkinHash hash, SkinBlob* out, char* path_out, int32_t thumbnail);
// True when the full skin is in a slot or in the cache.
bool gfx_has_cached_skin(SkinHash hash, char* path_out);
// Makes the slot show the skin: it already does, or the full blob (or with allow_thumbnail the
// thumbnail) is fetched and unpacked. True when the slot holds the skin afterwards.
bool gfx_load_cached_skin(int32_t slot, SkinHash hash, bool allow_thumbnail);
