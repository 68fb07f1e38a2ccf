// Texture slots and the texture loader. Every texture lives in one of 1000 numbered slots;
// other modules name textures by slot only. A slot keeps its whole mip chain on the GPU in
// g_textures and, on the CPU, what its top level can be made from again for packing: the file
// it was loaded from, or the picture itself where there is no such file.
//
// Threads: loads, packs and unpacks run on any thread under g_texture_lock. Only the main
// thread (the one holding the GL context) touches GL and writes g_textures: off the main thread
// a load queues its finished levels, and the main thread uploads them with
// gfx_flush_texture_uploads at the start of every frame and after joining the loading thread.
#pragma once
#include <cstdint>

#include "render/image.h"

constexpr int32_t TEXTURE_SLOT_COUNT = 1000;
constexpr int32_t TEXTURE_MAX_LEVELS = 13;          // a full chain of a 4096-pixel side
constexpr int32_t TEXTURE_FIRST_CHEAT_SLOT = 42;    // 42-49 mod skins, 50-57 remote players' skins
constexpr int32_t TEXTURE_LAST_CHEAT_SLOT = 57;
constexpr float TEXTURE_MIP_FILTER_WIDTH = 4.0f;    // every caller's filter width
constexpr float TEXTURE_LOAD_PROGRESS = 1.0f / 295.0f;  // loading-bar share of one load
// A loader off the main thread waits while this many bytes of levels wait for upload.
constexpr int64_t TEXTURE_UPLOAD_QUEUE_LIMIT = int64_t{32} << 20;

// One slot's texture on the device. name GFX_TEXTURE_NONE (0): the slot is empty. 20 bytes.
struct GfxTexture {
  uint32_t name;     // device texture (gfx_create_texture_format)
  int32_t width;     // level 0
  int32_t height;
  int32_t levels;
  uint8_t has_alpha;
  uint8_t format;    // GfxPixelFormat of its levels
  uint8_t pad[2];
};

// The 64-bit content hash of a slot's packed form; 0 (both words) is none.
struct SkinHash {
  uint32_t low;
  uint32_t high;
};
inline bool operator==(SkinHash a, SkinHash b) { return a.low == b.low && a.high == b.high; }
inline bool skin_hash_none(SkinHash h) { return h.low == 0 && h.high == 0; }
// True when `slot` names one of the 1000 texture slots; slot numbers come from data files.
inline bool gfx_texture_slot_valid(int32_t slot) { return slot >= 0 && slot < TEXTURE_SLOT_COUNT; }

// The CPU side of a slot. Level 0 is either kept as a picture or made again from the file's
// bytes: a decoded copy of every loaded texture would double its memory for the few that are
// ever packed. A file of a format that stores its pixels as they are (DDS, TGA, BMP) is kept
// deflated when that saves a quarter or more.
struct TextureImage {
  GfxImage image;       // level 0 as the GPU has it, when kept: a picture put in whole, a repainted skin
  uint8_t* source;      // else the loaded file's bytes (malloc'd), decoded again when level 0 is wanted
  int32_t source_size;  // bytes at source
  int32_t file_size;    // the file's: source_size, or more when source holds the file deflated
  int32_t width;        // level 0; 0 while the slot is empty
  int32_t height;
  uint8_t source_half;  // level 0 is the source at half size
  uint8_t hash_pending; // the slot's hash is packed when it is first asked for
  uint8_t pad[2];
  uint8_t* blob;        // the packed skin the slot was unpacked from (malloc'd), else none
  int32_t blob_size;
  uint32_t generation;  // counts the textures the slot has taken
};

// A mip chain on the CPU: level L is max(1, width >> L) x max(1, height >> L). In a block
// format each level's `bgra` holds its DXT blocks instead of pixels (gfx_level_bytes of them).
struct TextureChain {
  int32_t levels;
  int32_t format;  // GfxPixelFormat of every level
  GfxImage level[TEXTURE_MAX_LEVELS];
};

extern GfxTexture g_textures[TEXTURE_SLOT_COUNT];          // main thread only
extern TextureImage g_texture_images[TEXTURE_SLOT_COUNT];  // under g_texture_lock
// A loaded slot's hash is owed until it is asked for (packing every texture at load only to
// learn its hash took most of the loading time): read them through gfx_get_slot_hash and
// gfx_find_slot_by_hash, which pack what is owed first.
extern SkinHash g_texture_hashes[TEXTURE_SLOT_COUNT];
extern uint8_t g_texture_hash_flags[TEXTURE_SLOT_COUNT];   // 0 full texture, 1 thumbnail

// Where a load's time goes (benchmarks); add up over loads until cleared. Work on the list
// loader's workers counts in full, so the sum can pass the wall time.
struct GfxLoadStats {
  int64_t read_ns, decode_ns, resize_ns, mip_ns, cheat_ns, upload_ns;
  int64_t compress_ns;  // blocks for the device from a compressed file, the kept file deflated
  int64_t loads;         // calls of gfx_load_texture
  int64_t slots_loaded;  // calls that put a texture into their slot
};
extern GfxLoadStats g_texture_load_stats;

// ---- loading
// Loads the file (any of the five extensions, see gfx_find_texture_file) into the slot: at half
// size unless full or g_hires_textures, the mip chain by the game's filter, the cheat test for
// slots 42-57; the slot's hash is owed from then on. A DXT-compressed ".dds" stays in its
// file's format on a device that takes it (not in the cheat test's slots, whose picture the
// test may repaint): level 0 is the file's own blocks at full size, and the levels the filter
// builds are compressed again. A missing, short or undecodable file
// changes nothing. Always adds TEXTURE_LOAD_PROGRESS to g_load_progress.
void gfx_load_texture(const char* name, int32_t slot, bool full, bool wrap);
// One load of a list, as gfx_load_texture takes it.
struct TextureLoad {
  const char* name;
  int32_t slot;
  bool full;
  bool wrap;
};
// The list loaded as gfx_load_texture would load it, one after another: the slots, the uploads,
// the messages of the cheat test and the progress follow the list's order, while worker threads
// (joined before the return) read, decode and filter the files a few loads ahead.
void gfx_load_textures(const TextureLoad* loads, int32_t count);
// Full size, edges clamped.
void gfx_load_texture_full(const char* name, int32_t slot);
// The same with a cap on the loaded size: a picture that would load larger than max_side on
// either side is refused (the reason on standard error). True when the slot took a texture.
bool gfx_load_texture_capped(const char* name, int32_t slot, bool full, bool wrap, int32_t max_side);
// The name to load: its base with the first of ".dds", ".tga", ".png", ".jpg", ".bmp" that
// opens, else the name unchanged (also a name without '.' or of 260 characters or more). The
// result lives in a buffer of the calling thread until its next call.
const char* gfx_find_texture_file(const char* name);

// ---- the CPU picture
// Rebuilds levels 1.. of the chain from level 0: the alpha-aware 6 x 6 Gaussian of the given
// width; borders of each new level transparent black (rows always, columns unless wrap).
void gfx_build_mipmaps(TextureChain* chain, bool wrap, float width);
// The kernel the filter uses for a width (exposed for tests).
void gfx_mip_kernel(float width, float out[6][6]);
// The transparency test on a top level: true when the skin was too transparent, and is then
// repainted with the warning pattern and reported on the message log.
bool gfx_check_cheat_skin(GfxImage* image);
// Levels of a full chain for a size.
int32_t gfx_mip_level_count(int32_t width, int32_t height);
void gfx_chain_free(TextureChain* chain);

// ---- slots
// Puts a picture into a slot (the image is taken over): builds the chain, runs the cheat test
// when asked, keeps level 0, sends the chain to the GPU (at once on the main thread, else
// queued). Clears the slot's hash and kept blob. False when nothing could be built.
bool gfx_set_slot_image(int32_t slot, GfxImage* image, bool wrap, bool cheat_test);
// Level 0 of a slot as a new picture (the caller frees it): the kept one, or its file decoded
// again. False, *out empty, for an empty slot. Under g_texture_lock.
bool gfx_slot_picture(int32_t slot, GfxImage* out);
// Empties a slot: CPU picture, kept blob, hash and flag; its GPU texture is released.
void gfx_clear_slot(int32_t slot);
// Empties every slot and the upload queue (shutdown, tests).
void gfx_clear_texture_slots();
// The first slot whose hash and flag match, else -1 (also for the hash 0). The first search
// packs every owed hash, on worker threads.
int32_t gfx_find_slot_by_hash(SkinHash hash, int32_t thumbnail);
SkinHash gfx_get_slot_hash(int32_t slot);
bool gfx_slot_has_texture(int32_t slot);

// ---- the GPU
// Main thread: uploads what loads on other threads queued, in order, under g_texture_lock.
void gfx_flush_texture_uploads();
// Bytes of levels waiting for upload.
int64_t gfx_queued_upload_bytes();
// Whether the calling thread is the one that uploads (the thread that started the program).
bool gfx_on_upload_thread();
