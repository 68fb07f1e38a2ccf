// Pictures on the CPU: the decoders of the five texture formats (DDS, TGA, PNG, JPEG, BMP) into
// 8-bit B, G, R, A rows (top row first) with a has-alpha flag, and the one integer area filter
// that half-size loading and skin thumbnails share, so that machines of one build agree.
#pragma once
#include <cstddef>
#include <cstdint>

// Longest side a decoder accepts; bigger pictures are refused before anything is allocated.
constexpr int32_t IMAGE_MAX_SIDE = 4096;

// A picture in memory: width x height pixels of B, G, R, A, first row the top. bgra is malloc'd
// (gfx_image_free releases it); none when the image is empty.
struct GfxImage {
  uint8_t* bgra;
  int32_t width;
  int32_t height;
  uint8_t has_alpha;  // 0: the file has no alpha channel (alpha then reads 255)
  uint8_t pad[3];
};

enum GfxImageFormat : int32_t {
  IMAGE_FORMAT_UNKNOWN = 0,
  IMAGE_FORMAT_DDS = 1,
  IMAGE_FORMAT_PNG = 2,
  IMAGE_FORMAT_JPEG = 3,
  IMAGE_FORMAT_BMP = 4,
  IMAGE_FORMAT_TGA = 5,  // no signature: whatever else is left
};

// The format by the file's first bytes (the name's extension is not trusted).
GfxImageFormat gfx_image_format(const uint8_t* bytes, size_t size);

// Each decoder fills *out and returns true, or returns false with *out empty. Only the format's
// own bytes are read; sides are at most IMAGE_MAX_SIDE.
bool gfx_decode_image(const uint8_t* bytes, size_t size, GfxImage* out);
bool gfx_decode_dds(const uint8_t* bytes, size_t size, GfxImage* out);
bool gfx_decode_png(const uint8_t* bytes, size_t size, GfxImage* out);
bool gfx_decode_jpeg(const uint8_t* bytes, size_t size, GfxImage* out);
// TGA and BMP.
bool gfx_decode_stb(const uint8_t* bytes, size_t size, GfxImage* out);

// A new image of width x height pixels (zeroed); false when the size is out of range or memory
// is short.
bool gfx_image_alloc(GfxImage* image, int32_t width, int32_t height, bool has_alpha);
void gfx_image_free(GfxImage* image);

// How the bytes of a texture level are laid out: pixels of B, G, R, A, or DXT blocks of 4 x 4
// pixels, row after row (8 bytes a block for DXT1, 16 for DXT3 and DXT5; a level of less than
// four pixels a side still takes a whole block).
enum GfxPixelFormat : int32_t {
  PIXELS_BGRA8 = 0,
  PIXELS_DXT1 = 1,
  PIXELS_DXT3 = 2,
  PIXELS_DXT5 = 3,
};
// Bytes of one width x height level in a format.
int64_t gfx_level_bytes(int32_t format, int32_t width, int32_t height);
// The block format of a DDS file that gfx_decode_dds takes as DXT1, DXT3 or DXT5, with its top
// level's blocks (*blocks points into bytes); PIXELS_BGRA8 and no blocks for any other file.
int32_t gfx_dds_blocks(const uint8_t* bytes, size_t size, const uint8_t** blocks);
// A picture's blocks in a DXT format (blocks holds gfx_level_bytes of them). The careful fit
// is the one packed skins and the data files use, so a picture compresses to the same bytes
// wherever it is done; the quick fit, about ten times faster and a little coarser, is for
// levels made at load that only the device sees.
void gfx_compress_picture(const GfxImage* picture, int32_t format, bool quick, uint8_t* blocks);

// DXT blocks of a width x height picture of R, G, B, A bytes, row after row of 4 x 4 blocks
// (8 bytes each for DXT1, 16 for DXT3 and DXT5); flags are libsquish's. The same bytes as
// libsquish's whole-image calls, block by block on the calling thread: those calls run an
// OpenMP pool whose threads spin between jobs.
void gfx_dxt_compress(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* blocks, int flags);
void gfx_dxt_decompress(uint8_t* rgba, int32_t width, int32_t height, const uint8_t* blocks, int flags);

// Resamples src to width x height with an integer box filter: each target pixel is the rounded
// mean of the source pixels of its box (at least one pixel a side when enlarging).
bool gfx_image_resample(const GfxImage* src, int32_t width, int32_t height, GfxImage* out);
