// Image decoders and the area filter. Every decoder checks sides and sizes in 64-bit before it
// allocates, and every library error comes back here instead of ending the program: libpng and
// libjpeg jump back through setjmp; stb_image is compiled here alone, limited to TGA and BMP
// and to our size cap, whatever other copy of it the process holds.
#include "render/image.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <squish.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// This has to stand before stb_image.h is included, because the library falls back on its own
// default when the macro is undefined. It refuses a picture wider or taller than this while
// reading the header.
#define STBI_MAX_DIMENSIONS 4096
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

static_assert(STBI_MAX_DIMENSIONS == IMAGE_MAX_SIDE, "stb_image shares the decoders' size cap");

namespace {

// Builds the value from single bytes, lowest first, so the pointer needs no alignment and the
// host's byte order does not matter: 7C 00 00 00 gives 124. The caller guarantees four readable
// bytes.
uint32_t read_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The argument is 64-bit so that an unsigned header field such as 0xFFFFFFFF arrives as a large
// number and is refused, instead of wrapping to -1. Two sides that pass need at most 4096 x 4096 x
// 4 = 67,108,864 bytes, which the later size products can hold.
bool side_ok(int64_t side) { return side >= 1 && side <= IMAGE_MAX_SIDE; }

// R, G, B, A to B, G, R, A in place.
void swap_red_blue(uint8_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t r = p[i * 4];
    p[i * 4] = p[i * 4 + 2];
    p[i * 4 + 2] = r;
  }
}

// ---------------------------------------------------------------- DDS

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr size_t DDS_HEADER_BYTES = 128;  // "DDS " and the 124-byte header

// Reads a code's four letters in the same byte order as the header field, so the two compare as
// plain integers.
uint32_t fourcc(const char* s) { return read_u32(reinterpret_cast<const uint8_t*>(s)); }

// One channel of a packed pixel scaled to 8 bits; a missing mask reads `none`.
uint8_t mask_channel(uint32_t pixel, uint32_t mask, uint8_t none) {
  // A zero mask must leave here: the loop below looks for the lowest set bit and would never find
  // one.
  if (mask == 0) return none;
  int shift = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  const uint32_t field = mask >> shift;
  const uint32_t v = (pixel & mask) >> shift;
  // Fields of eight bits or more keep their top eight bits. A 10-bit field has the mask 1023, so a
  // full value of 1023 is shifted right by 2 and gives 255.
  if (field >= 255u) {
    int bits = 0;
    while (bits < 32 && ((field >> bits) & 1u)) ++bits;
    return static_cast<uint8_t>(bits > 8 ? v >> (bits - 8) : v);
  }
  // Narrower fields are stretched so that their largest value reads 255. In a 5-bit field 31 gives
  // 255 and 16 gives 16 x 255 / 31 = 131, rounded down.
  return static_cast<uint8_t>(v * 255u / field);
}

}  // namespace

GfxImageFormat gfx_image_format(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0) return IMAGE_FORMAT_UNKNOWN;
  if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) return IMAGE_FORMAT_DDS;
  if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) return IMAGE_FORMAT_PNG;
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return IMAGE_FORMAT_JPEG;
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return IMAGE_FORMAT_BMP;
  // Unrecognised bytes of any kind land here as well, so this answer is no proof of a TGA file;
  // gfx_decode_stb makes the real decision.
  return IMAGE_FORMAT_TGA;
}

// Whatever *image held is overwritten without being freed, so a picture still in use must go
// through gfx_image_free first. On failure the image stays empty, with a null pointer and zero
// sides.
bool gfx_image_alloc(GfxImage* image, int32_t width, int32_t height, bool has_alpha) {
  *image = GfxImage{};
  if (!side_ok(width) || !side_ok(height)) return false;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  image->bgra = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!image->bgra) return false;
  image->width = width;
  image->height = height;
  image->has_alpha = has_alpha ? 1 : 0;
  return true;
}

// Resetting the struct makes a second call harmless, since freeing a null pointer does nothing.
// The decoders' pixel blocks come from calloc, to match the free here.
void gfx_image_free(GfxImage* image) {
  if (!image) return;
  std::free(image->bgra);
  *image = GfxImage{};
}

namespace {

// The header's sides when it is one the decoder reads; false otherwise.
bool dds_header(const uint8_t* bytes, size_t size, int64_t* width, int64_t* height) {
  // The length test comes first because the header fields are read at fixed offsets afterwards.
  // The furthest of them, the alpha mask, ends at byte 107, inside these 128 bytes.
  if (!bytes || size < DDS_HEADER_BYTES || std::memcmp(bytes, "DDS ", 4) != 0) return false;
  const uint8_t* h = bytes + 4;
  // Both structures in the header state their own size, 124 for the header and 32 for the pixel
  // format within it; other values mean that the fixed offsets cannot be relied on.
  if (read_u32(h) != 124 || read_u32(h + 72) != 32) return false;
  *height = read_u32(h + 8);
  *width = read_u32(h + 12);
  return side_ok(*width) && side_ok(*height);
}

int squish_flags(int32_t format) {
  switch (format) {
    case PIXELS_DXT1: return squish::kDxt1;
    case PIXELS_DXT3: return squish::kDxt3;
    case PIXELS_DXT5: return squish::kDxt5;
    default: return 0;
  }
}

// DXT blocks of a picture of R, G, B, A bytes (B, G, R, A when bgra), block by block. Pixels
// past the picture's edge are masked out: the fit never sees them.
void compress_blocks(const uint8_t* pixels, int32_t width, int32_t height, uint8_t* blocks, int flags, bool bgra) {
  const size_t block_bytes = (flags & squish::kDxt1) ? 8 : 16;
  uint8_t* out = blocks;
  for (int32_t y = 0; y < height; y += 4) {
    for (int32_t x = 0; x < width; x += 4) {
      // Starts zeroed so that the places past the picture's edge hold defined bytes, although
      // their mask bits stay clear.
      uint8_t block[16 * 4] = {};
      int mask = 0;
      for (int32_t py = 0; py < 4 && y + py < height; ++py) {
        for (int32_t px = 0; px < 4 && x + px < width; ++px) {
          const uint8_t* p = pixels + (static_cast<size_t>(y + py) * width + x + px) * 4;
          uint8_t* q = block + (py * 4 + px) * 4;
          q[0] = p[bgra ? 2 : 0];
          q[1] = p[1];
          q[2] = p[bgra ? 0 : 2];
          q[3] = p[3];
          // Bit 0 is the block's top-left pixel and bit 15 its bottom-right. A corner block with
          // two pixels of one row inside the picture sets bits 0 and 1, a mask of 3.
          mask |= 1 << (4 * py + px);
        }
      }
      // libsquish takes R, G, B, A, which is why the copy above exchanges red and blue for a B, G,
      // R, A source.
      squish::CompressMasked(block, mask, out, flags);
      out += block_bytes;
    }
  }
}

}  // namespace

int64_t gfx_level_bytes(int32_t format, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  if (format == PIXELS_BGRA8) return int64_t{width} * height * 4;
  // Sides round up to whole blocks. A 6 x 6 level takes 2 x 2 = 4 blocks, so 32 bytes as DXT1 and
  // 64 as DXT3 or DXT5; a 1 x 1 level takes one block.
  const int64_t blocks = int64_t{(width + 3) / 4} * ((height + 3) / 4);
  return blocks * (format == PIXELS_DXT1 ? 8 : 16);
}

int32_t gfx_dds_blocks(const uint8_t* bytes, size_t size, const uint8_t** blocks) {
  *blocks = nullptr;
  int64_t width = 0, height = 0;
  if (!dds_header(bytes, size, &width, &height)) return PIXELS_BGRA8;
  const uint8_t* h = bytes + 4;
  // The code field has a meaning only when this flag is set; without it the file holds plain
  // pixels, which gfx_decode_dds reads itself.
  if (!(read_u32(h + 76) & DDPF_FOURCC)) return PIXELS_BGRA8;
  const uint32_t code = read_u32(h + 80);
  int32_t format = PIXELS_BGRA8;
  if (code == fourcc("DXT1")) format = PIXELS_DXT1;
  else if (code == fourcc("DXT3")) format = PIXELS_DXT3;
  else if (code == fourcc("DXT5")) format = PIXELS_DXT5;
  else return PIXELS_BGRA8;  // DX10 headers and every other code
  const int64_t need = gfx_level_bytes(format, static_cast<int32_t>(width), static_cast<int32_t>(height));
  // The subtraction cannot wrap, because dds_header has already refused files shorter than the
  // header. Bytes beyond the top level, such as smaller mip levels, are allowed and ignored.
  if (static_cast<uint64_t>(need) > size - DDS_HEADER_BYTES) return PIXELS_BGRA8;
  *blocks = bytes + DDS_HEADER_BYTES;
  return format;
}

void gfx_compress_picture(const GfxImage* picture, int32_t format, bool quick, uint8_t* blocks) {
  const int fit = quick ? squish::kColourRangeFit : squish::kColourClusterFit;
  // The fit flag changes how a block's end colours are searched for, not the block layout, so
  // blocks of either fit decode the same way. The last argument is true because a GfxImage stores
  // blue first.
  compress_blocks(picture->bgra, picture->width, picture->height, blocks, squish_flags(format) | fit, true);
}

bool gfx_decode_dds(const uint8_t* bytes, size_t size, GfxImage* out) {
  *out = GfxImage{};
  int64_t width = 0, height = 0;
  if (!dds_header(bytes, size, &width, &height)) return false;
  const uint8_t* h = bytes + 4;
  const uint32_t pf_flags = read_u32(h + 76);
  const uint8_t* data = bytes + DDS_HEADER_BYTES;
  const uint64_t available = size - DDS_HEADER_BYTES;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);

  if (pf_flags & DDPF_FOURCC) {
    const uint8_t* blocks = nullptr;
    // Leaves the choice of format and the length check to gfx_dds_blocks. The result points into
    // the caller's bytes, so there is nothing to free on the ways out below.
    const int flags = squish_flags(gfx_dds_blocks(bytes, size, &blocks));
    if (!blocks) return false;  // an unknown code, or too few blocks
    // Block formats are marked as having alpha without looking at the pixels; DXT1 is included,
    // since its blocks can hold transparent pixels too.
    if (!gfx_image_alloc(out, static_cast<int32_t>(width), static_cast<int32_t>(height), true)) return false;
    gfx_dxt_decompress(out->bgra, out->width, out->height, blocks, flags);
    swap_red_blue(out->bgra, pixels);
    return true;
  }
  if (!(pf_flags & DDPF_RGB)) return false;
  const uint32_t bits = read_u32(h + 84);
  if (bits != 24 && bits != 32) return false;
  // Rows are taken as tightly packed, and the header's own pitch field is not consulted. A 3-pixel
  // row of 24 bits is 9 bytes, with no padding.
  const uint64_t pitch = static_cast<uint64_t>(width) * (bits / 8);
  if (pitch * static_cast<uint64_t>(height) > available) return false;
  const uint32_t rm = read_u32(h + 88), gm = read_u32(h + 92), bm = read_u32(h + 96);
  // A file without the alpha flag gets a zero mask even if the field holds something, so
  // mask_channel then returns 255 and the picture is marked as having no alpha.
  const uint32_t am = (pf_flags & DDPF_ALPHAPIXELS) ? read_u32(h + 100) : 0;
  if (!gfx_image_alloc(out, static_cast<int32_t>(width), static_cast<int32_t>(height), am != 0)) return false;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * pitch;
    uint8_t* o = out->bgra + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int64_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * (bits / 8);
      // A 24-bit pixel is put together from three bytes, as a 32-bit read at the last pixel would
      // run past the data that was checked.
      const uint32_t pixel = bits == 32 ? read_u32(p)
                                        : (static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                           (static_cast<uint32_t>(p[2]) << 16));
      // The masks, not the byte positions, decide the channels, so files with red first and blue
      // first both come out as B, G, R, A. With a red mask of 0xFF0000, a green mask of 0xFF00 and
      // a blue mask of 0xFF, the pixel 0x336699 is stored as 99, 66, 33.
      o[x * 4 + 0] = mask_channel(pixel, bm, 0);
      o[x * 4 + 1] = mask_channel(pixel, gm, 0);
      o[x * 4 + 2] = mask_channel(pixel, rm, 0);
      o[x * 4 + 3] = mask_channel(pixel, am, 255);
    }
  }
  return true;
}

// ---------------------------------------------------------------- PNG

namespace {

struct PngSource {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
};

void png_read_bytes(png_structp png, png_bytep out, png_size_t n) {
  PngSource* s = static_cast<PngSource*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap. png_error does not return: it goes
  // through png_fail to the setjmp in gfx_decode_png, and the copy below is never reached with too
  // few bytes.
  if (n > s->size - s->pos) png_error(png, "truncated");
  std::memcpy(out, s->bytes + s->pos, n);
  s->pos += n;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warn(png_structp, png_const_charp) {}

}  // namespace

bool gfx_decode_png(const uint8_t* bytes, size_t size, GfxImage* out) {
  *out = GfxImage{};
  if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_warn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource source = {bytes, size, 0};
  // Changed after setjmp, so volatile: their values must survive the jump back.
  uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  // libpng errors raised from here on return to this point, as do the png_error calls below, so
  // one block does the clean-up. Either pointer may still be null then, which free accepts.
  if (setjmp(png_jmpbuf(png))) {
    std::free(pixels);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // The limits must be in place before png_read_info, which checks the picture's sides while it
  // reads the header chunk. The next call caps the memory for a single chunk at 8 MiB.
  png_set_user_limits(png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_read_fn(png, &source, png_read_bytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colour = png_get_color_type(png, info);
  // A tRNS chunk makes a palette, grey or RGB picture transparent although its colour type has no
  // alpha bit. png_set_expand below turns that chunk into a real alpha channel.
  const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  if (!side_ok(width) || !side_ok(height)) png_error(png, "size");
  // From here to png_read_update_info the calls bring the PNG layouts to 8-bit B, G, R, A:
  // palettes and low bit depths are expanded, 16-bit samples cut to 8 and grey widened to three
  // channels. They must precede that call, which settles the final row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // Opaque pictures have three bytes a pixel at this point; the filler adds a fourth, 255, behind
  // them. Pictures with alpha already have their fourth byte.
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // png_read_image writes rows of libpng's size into rows laid out here at four bytes a pixel, so
  // a mismatch has to stop before anything is allocated.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");
  pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height * 4, 1));
  rows = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
  if (!pixels || !rows) png_error(png, "memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut after its last pixel row is still refused, through
  // the jump above.
  png_read_end(png, nullptr);
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  // *out is filled only after libpng can no longer jump back, so a failed decode leaves it empty.
  // The pixel block now belongs to the caller.
  out->bgra = pixels;
  out->width = static_cast<int32_t>(width);
  out->height = static_cast<int32_t>(height);
  out->has_alpha = alpha ? 1 : 0;
  return true;
}

// ---------------------------------------------------------------- JPEG

namespace {

struct JpegError {
  jpeg_error_mgr base;  // first, so libjpeg's pointer is ours
  jmp_buf jump;
  bool cut;  // the data ended early: libjpeg would fill the rest with grey
};

// libjpeg's own handler calls exit(): come back here instead.
[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpeg_quiet(j_common_ptr) {}
// libjpeg reports damaged data with a negative level and tracing with zero or more. Running out of
// data is the one warning that is remembered; after the others decoding simply goes on.
void jpeg_note(j_common_ptr info, int level) {
  JpegError* err = reinterpret_cast<JpegError*>(info->err);
  if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF) err->cut = true;
}

}  // namespace

bool gfx_decode_jpeg(const uint8_t* bytes, size_t size, GfxImage* out) {
  *out = GfxImage{};
  if (!bytes || size < 3 || size > 0xFFFFFFFFu) return false;
  jpeg_decompress_struct info;
  JpegError err;
  // jpeg_std_error fills the whole table with the library's handlers, so the three replacements
  // must come after it.
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpeg_fail;
  err.base.output_message = jpeg_quiet;
  err.base.emit_message = jpeg_note;
  err.cut = false;
  uint8_t* volatile pixels = nullptr;
  if (setjmp(err.jump)) {
    std::free(pixels);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!side_ok(info.image_width) || !side_ok(info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The output layout has to be chosen between reading the header and starting the decompression.
  // This libjpeg-turbo layout writes four bytes a pixel with the fourth at 255, so no reordering
  // or alpha pass is needed.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  // Checked again because the row pitch and the buffer are computed from the output sizes, not
  // from the sides in the header.
  if (info.output_components != 4 || !side_ok(info.output_width) || !side_ok(info.output_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const size_t pitch = static_cast<size_t>(info.output_width) * 4;
  pixels = static_cast<uint8_t*>(std::calloc(pitch * info.output_height, 1));
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + pitch * info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;  // a cut file: what arrived stays
  }
  out->width = static_cast<int32_t>(info.output_width);
  out->height = static_cast<int32_t>(info.output_height);
  if (!err.cut) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Tested a second time because jpeg_finish_decompress reads on to the end marker and can itself
  // be what finds the data missing. libjpeg is already torn down here, so just the pixels remain
  // to be freed.
  if (err.cut) {
    std::free(pixels);
    *out = GfxImage{};
    return false;
  }
  out->bgra = pixels;
  out->has_alpha = 0;
  return true;
}

// ---------------------------------------------------------------- TGA and BMP

namespace {

// stb_image reads through these so that a cut file shows: from memory it would read zeros
// past the end and decode a picture that was never there.
struct StbSource {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
  bool overrun;  // a read was asked for once every byte was delivered
};

int stb_read(void* user, char* data, int n) {
  StbSource* s = static_cast<StbSource*>(user);
  if (s->pos >= s->size) {
    s->overrun = true;
    return 0;
  }
  const size_t left = s->size - s->pos;
  // A request larger than the rest delivers what is left and does not count as an overrun; the
  // next request does. With 4 bytes left, asking for 10 returns 4, and asking again sets the flag.
  const size_t take = n < 0 ? 0 : (static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left);
  std::memcpy(data, s->bytes + s->pos, take);
  s->pos += take;
  return static_cast<int>(take);
}

void stb_skip(void* user, int n) {
  StbSource* s = static_cast<StbSource*>(user);
  const size_t left = s->size - s->pos;
  // A skip stops at the end of the data and sets no flag itself. If the reader still needs bytes
  // afterwards, its next read reports the overrun.
  s->pos += n < 0 ? 0 : (static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left);
}

int stb_eof(void* user) {
  const StbSource* s = static_cast<const StbSource*>(user);
  return s->pos >= s->size ? 1 : 0;
}

// Uncompressed TGA rows are read in bulk, and the last one short goes unseen by the reader:
// the header gives the size such a file must have.
bool tga_long_enough(const uint8_t* b, size_t size) {
  if (size < 18) return false;
  const int type = b[2];
  if (type != 1 && type != 2 && type != 3) return true;  // run-length files are read byte by byte
  // Palette entries round up to whole bytes: 256 entries of 15 bits take 512 bytes.
  const uint64_t colour_map = b[1] ? static_cast<uint64_t>(b[5] | (b[6] << 8)) * ((b[7] + 7u) / 8u) : 0;
  const uint64_t pixels = static_cast<uint64_t>(b[12] | (b[13] << 8)) * static_cast<uint64_t>(b[14] | (b[15] << 8));
  // The parts are the 18-byte header, the identification field, the palette and the pixels. A 2 x
  // 2 picture of 24 bits with neither of the middle two needs 18 + 4 x 3 = 30 bytes. Trailing
  // bytes are accepted.
  return 18u + b[0] + colour_map + pixels * ((b[16] + 7u) / 8u) <= size;
}

}  // namespace

bool gfx_decode_stb(const uint8_t* bytes, size_t size, GfxImage* out) {
  *out = GfxImage{};
  if (!bytes || size == 0 || size > 0x7FFFFFFF) return false;
  if (gfx_image_format(bytes, size) == IMAGE_FORMAT_TGA && !tga_long_enough(bytes, size)) return false;
  StbSource source = {bytes, size, 0, false};
  const stbi_io_callbacks io = {stb_read, stb_skip, stb_eof};
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image return R, G, B, A whatever the file holds, while channels still
  // receives the file's own count. That count decides the alpha flag below: 2 is grey with alpha
  // and 4 is colour with alpha.
  stbi_uc* rgba = stbi_load_from_callbacks(&io, &source, &w, &h, &channels, 4);
  if (!rgba) return false;
  // The order matters: the target is allocated last, once the overrun and side tests have passed,
  // so a refused picture has just stb_image's buffer to release.
  if (source.overrun || !side_ok(w) || !side_ok(h) || !gfx_image_alloc(out, w, h, channels == 2 || channels == 4)) {
    stbi_image_free(rgba);
    *out = GfxImage{};
    return false;
  }
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::memcpy(out->bgra, rgba, pixels * 4);
  stbi_image_free(rgba);
  swap_red_blue(out->bgra, pixels);
  return true;
}

bool gfx_decode_image(const uint8_t* bytes, size_t size, GfxImage* out) {
  switch (gfx_image_format(bytes, size)) {
    case IMAGE_FORMAT_DDS: return gfx_decode_dds(bytes, size, out);
    case IMAGE_FORMAT_PNG: return gfx_decode_png(bytes, size, out);
    case IMAGE_FORMAT_JPEG: return gfx_decode_jpeg(bytes, size, out);
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_TGA: return gfx_decode_stb(bytes, size, out);
    // Reached for a null pointer or an empty buffer. No decoder has run in that case, so *out is
    // emptied after the switch.
    case IMAGE_FORMAT_UNKNOWN: break;
  }
  *out = GfxImage{};
  return false;
}

// ---------------------------------------------------------------- DXT blocks

void gfx_dxt_compress(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* blocks, int flags) {
  compress_blocks(rgba, width, height, blocks, flags, false);
}

void gfx_dxt_decompress(uint8_t* rgba, int32_t width, int32_t height, const uint8_t* blocks, int flags) {
  const size_t block_bytes = (flags & squish::kDxt1) ? 8 : 16;
  const uint8_t* in = blocks;
  for (int32_t y = 0; y < height; y += 4) {
    for (int32_t x = 0; x < width; x += 4) {
      uint8_t block[16 * 4];
      // libsquish writes all sixteen pixels of a block, so it decodes into a local one and the
      // loops below copy the pixels inside the picture. For a picture 6 wide, the second block of
      // a row gives just its two left columns.
      squish::Decompress(block, in, flags);
      in += block_bytes;
      for (int32_t py = 0; py < 4 && y + py < height; ++py) {
        for (int32_t px = 0; px < 4 && x + px < width; ++px) {
          std::memcpy(rgba + (static_cast<size_t>(y + py) * width + x + px) * 4, block + (py * 4 + px) * 4, 4);
        }
      }
    }
  }
}

// ---------------------------------------------------------------- area filter

bool gfx_image_resample(const GfxImage* src, int32_t width, int32_t height, GfxImage* out) {
  *out = GfxImage{};
  // out must not be src, because it is emptied before src is looked at.
  if (!src || !src->bgra || !gfx_image_alloc(out, width, height, src->has_alpha)) return false;
  const int64_t sw = src->width, sh = src->height;
  for (int64_t y = 0; y < height; ++y) {
    // Neighbouring boxes share their edges, so shrinking neither skips a source pixel nor counts
    // one twice. Five rows resampled to two give the boxes 0 to 2 and 2 to 5, the end not
    // included.
    const int64_t y0 = y * sh / height;
    int64_t y1 = (y + 1) * sh / height;
    // When enlarging, a box can come out empty and is widened to one row. Two rows resampled to
    // four read the source rows 0, 0, 1, 1. The start is below the source height, so the widened
    // box stays inside the picture.
    if (y1 <= y0) y1 = y0 + 1;
    for (int64_t x = 0; x < width; ++x) {
      const int64_t x0 = x * sw / width;
      int64_t x1 = (x + 1) * sw / width;
      if (x1 <= x0) x1 = x0 + 1;
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int64_t sy = y0; sy < y1; ++sy) {
        const uint8_t* row = src->bgra + static_cast<size_t>(sy * sw) * 4;
        for (int64_t sx = x0; sx < x1; ++sx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + c];
        }
      }
      const uint64_t n = static_cast<uint64_t>((y1 - y0) * (x1 - x0));
      uint8_t* o = out->bgra + static_cast<size_t>(y * width + x) * 4;
      // Adding half the count rounds to nearest: four samples with a sum of 10 give (10 + 2) / 4 =
      // 3. Each channel is averaged on its own, and colour is not weighted by alpha.
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return true;
}
