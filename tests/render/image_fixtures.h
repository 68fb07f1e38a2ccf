// Small picture files written at test time, one reference picture in every format the loader
// reads, and helpers to look at decoded pixels.
#pragma once
#include <jpeglib.h>
#include <png.h>
#include <squish.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/image.h"
#include "render/texture.h"

namespace fixtures {

// Members sit in the byte order of the pixel buffers used throughout: blue, green, red, alpha.
struct Bgra {
  uint8_t b, g, r, a;
};

// The 8 x 8 reference: distinct colours everywhere except the top row, which is one colour so
// that run-length files hold a run. with_alpha: alpha varies, else 255.
inline Bgra reference_pixel(int x, int y, bool with_alpha) {
  if (y == 0) return {40, 90, 200, static_cast<uint8_t>(with_alpha ? 128 : 255)};
  // For x 0 to 7 and y 1 to 7 nothing wraps in a byte: pixel (7, 7) gives b 216, g 205, r 95 and,
  // with alpha, 208.
  return {static_cast<uint8_t>(20 + x * 28), static_cast<uint8_t>(30 + y * 25),
          static_cast<uint8_t>(200 - x * 10 - y * 5), static_cast<uint8_t>(with_alpha ? 40 + (x + y) * 12 : 255)};
}

// Tiles the 8 x 8 reference over any size, top row first with no padding between rows, so each row
// whose y is a multiple of 8 is one flat colour.
inline std::vector<uint8_t> reference_bgra(int w, int h, bool with_alpha) {
  std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Bgra p = reference_pixel(x % 8, y % 8, with_alpha);
      uint8_t* o = &v[(static_cast<size_t>(y) * w + x) * 4];
      o[0] = p.b;
      o[1] = p.g;
      o[2] = p.r;
      o[3] = p.a;
    }
  }
  return v;
}

// Shifts the bytes out low first, so the files come out little-endian whatever the host's order.
inline void put_u16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first: 0x1007 is written as 07 10 00 00.
inline void put_u32(std::string& s, uint32_t v) {
  put_u16(s, v & 0xFFFF);
  put_u16(s, v >> 16);
}

// ---- TGA: 24 or 32 bits, plain or run-length, top-left or bottom-left origin
inline std::string tga(const std::vector<uint8_t>& bgra, int w, int h, int bits, bool rle, bool top_origin) {
  std::string s;
  // A char is appended, so the zero byte really lands in the string; the literal "" would add
  // nothing.
  s += '\0';                                  // id length
  s += '\0';                                  // no colour map
  s += static_cast<char>(rle ? 10 : 2);       // true colour
  s.append(5, '\0');                          // colour map spec
  put_u16(s, 0);
  put_u16(s, 0);
  put_u16(s, static_cast<uint32_t>(w));
  put_u16(s, static_cast<uint32_t>(h));
  s += static_cast<char>(bits);
  // Bit 5 marks a top-left origin and the low four bits count the alpha bits, so a 32-bit
  // top-origin file gets 0x28.
  s += static_cast<char>((top_origin ? 0x20 : 0) | (bits == 32 ? 8 : 0));
  const int bpp = bits / 8;
  for (int row = 0; row < h; ++row) {
    // Rows go out in file order: with a bottom origin and h 8, file row 0 is picture row 7.
    const int y = top_origin ? row : h - 1 - row;
    const uint8_t* line = &bgra[static_cast<size_t>(y) * w * 4];
    // TGA also stores blue first, so the leading bpp bytes are copied as they are. At 24 bits
    // alpha is dropped here, and the run comparison ignores it too.
    auto pixel = [&](int x) { return std::string(reinterpret_cast<const char*>(line + x * 4), static_cast<size_t>(bpp)); };
    if (!rle) {
      for (int x = 0; x < w; ++x) s += pixel(x);
      continue;
    }
    // Starts again on each row, so a run never crosses from one row into the next.
    int x = 0;
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 128 && pixel(x + run) == pixel(x)) ++run;
      if (run > 1) {
        // The high bit marks a run and the low seven hold its length less one, hence the cap of
        // 128. The reference's top row of 8 equal pixels becomes 0x87 and one pixel.
        s += static_cast<char>(0x80 | (run - 1));
        s += pixel(x);
      } else {
        s += '\0';  // a raw packet of one pixel
        s += pixel(x);
      }
      x += run;
    }
  }
  return s;
}

// ---- BMP: 24-bit, bottom-up, rows padded to 4 bytes
inline std::string bmp(const std::vector<uint8_t>& bgra, int w, int h) {
  // Rounds the row up to a multiple of 4: w 5 needs 15 bytes and gets 16, w 8 needs 24 and stays
  // 24.
  const int pitch = (w * 3 + 3) & ~3;
  std::string s = "BM";
  // 54 is the 14-byte file header plus the 40-byte info header; the pixels start right after them.
  put_u32(s, static_cast<uint32_t>(54 + pitch * h));
  put_u32(s, 0);
  put_u32(s, 54);
  put_u32(s, 40);
  put_u32(s, static_cast<uint32_t>(w));
  // A positive height tells the reader that the bottom row comes first, which the loop below must
  // match.
  put_u32(s, static_cast<uint32_t>(h));
  put_u16(s, 1);
  put_u16(s, 24);
  put_u32(s, 0);
  put_u32(s, static_cast<uint32_t>(pitch * h));
  put_u32(s, 2835);
  put_u32(s, 2835);
  put_u32(s, 0);
  put_u32(s, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) s.append(reinterpret_cast<const char*>(&bgra[(static_cast<size_t>(y) * w + x) * 4]), 3);
    s.append(static_cast<size_t>(pitch - w * 3), '\0');
  }
  return s;
}

// ---- PNG: colour type PNG_COLOR_TYPE_RGB, _RGBA or _PALETTE
inline void png_append(png_structp png, png_bytep data, png_size_t n) {
  // The io pointer is the output string that png() registers with png_set_write_fn.
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

inline std::string png(const std::vector<uint8_t>& bgra, int w, int h, int colour_type) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
      if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        // Linear search by colour alone, alpha left out. New colours go on the end, so index is
        // already the right one after the push. Indices are stored in a byte, so a picture may
        // hold at most 256 colours; the reference has 57, one for the top row and 56 below.
        size_t index = 0;
        while (index < palette.size() &&
               !(palette[index].red == p[2] && palette[index].green == p[1] && palette[index].blue == p[0])) {
          ++index;
        }
        if (index == palette.size()) palette.push_back({p[2], p[1], p[0]});
        rows[y].push_back(static_cast<uint8_t>(index));
      } else {
        rows[y].push_back(p[2]);
        rows[y].push_back(p[1]);
        rows[y].push_back(p[0]);
        if (colour_type == PNG_COLOR_TYPE_RGBA) rows[y].push_back(p[3]);
      }
    }
  }
  // The palette has to be complete before png_write_info writes it ahead of the pixels, which is
  // why all rows are gathered first.
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  for (auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- JPEG: quality 100, no chroma subsampling
inline std::string jpeg(const std::vector<uint8_t>& bgra, int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRA;
  // The defaults depend on in_color_space, so that is set before; quality and sampling come after,
  // or this call would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  // The default halves the chroma both ways; factors of 1 keep it at full resolution, so
  // neighbouring colours do not blend.
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // JSAMPROW is not const, but the compressor only reads the row. jpeg_write_scanlines advances
    // next_scanline, which drives the loop.
    JSAMPROW row = const_cast<uint8_t*>(&bgra[static_cast<size_t>(c.next_scanline) * w * 4]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // mem and size are final only after jpeg_finish_compress. The buffer is the caller's, so
  // destroying the compressor leaves it to be copied and freed here.
  std::string out(reinterpret_cast<const char*>(mem), size);
  std::free(mem);
  return out;
}

// ---- DDS: "DXT1", "DXT5", or uncompressed 32-bit (alpha mask 0 for X8R8G8B8)
inline std::string dds_header(int w, int h, uint32_t pf_flags, const char* code, uint32_t bits, uint32_t rmask,
                              uint32_t gmask, uint32_t bmask, uint32_t amask) {
  // The magic plus a 124-byte header: 128 bytes before the pixel data. Height comes before width.
  std::string s = "DDS ";
  put_u32(s, 124);
  put_u32(s, 0x1007);
  put_u32(s, static_cast<uint32_t>(h));
  put_u32(s, static_cast<uint32_t>(w));
  put_u32(s, 0);
  put_u32(s, 0);
  put_u32(s, 1);
  s.append(44, '\0');
  put_u32(s, 32);
  put_u32(s, pf_flags);
  // Takes exactly four bytes without a terminator; a null code still fills the field, so later
  // fields keep their offsets.
  s.append(code ? std::string(code, 4) : std::string(4, '\0'));
  put_u32(s, bits);
  put_u32(s, rmask);
  put_u32(s, gmask);
  put_u32(s, bmask);
  put_u32(s, amask);
  put_u32(s, 0x1000);
  s.append(16, '\0');
  return s;
}

inline std::string dds_dxt(const std::vector<uint8_t>& bgra, int w, int h, bool dxt5) {
  std::vector<uint8_t> rgba(bgra);
  // squish takes red first, so red and blue trade places in a copy.
  for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  const int flags = dxt5 ? squish::kDxt5 : squish::kDxt1;
  // One block per 4 x 4 pixels, partial ones rounded up, at 8 bytes for DXT1 and 16 for DXT5: 8 x
  // 8 takes 32 or 64 bytes.
  std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(w, h, flags)));
  squish::CompressImage(rgba.data(), w, h, blocks.data(), flags);
  // Flag 0x4 says the four-letter code names the format, so bit count and masks stay 0.
  return dds_header(w, h, 0x4, dxt5 ? "DXT5" : "DXT1", 0, 0, 0, 0, 0) +
         std::string(reinterpret_cast<const char*>(blocks.data()), blocks.size());
}

inline std::string dds_32(const std::vector<uint8_t>& bgra, int w, int h, bool alpha) {
  // Read as little-endian words, these masks describe b, g, r, a bytes, so the buffer is appended
  // unchanged. Without alpha the fourth byte is still written, but no mask claims it.
  std::string s = dds_header(w, h, 0x40 | (alpha ? 0x1 : 0), nullptr, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                             alpha ? 0xFF000000 : 0);
  s.append(reinterpret_cast<const char*>(bgra.data()), bgra.size());
  return s;
}

// The largest channel difference between a decoded picture and the reference.
inline int max_difference(const GfxImage& img, const std::vector<uint8_t>& ref, bool compare_alpha) {
  int worst = 0;
  // Reads as many bytes from img as ref holds, so the caller must first know that the picture
  // loaded and has the same size.
  for (size_t i = 0; i < ref.size(); ++i) {
    if (!compare_alpha && i % 4 == 3) continue;
    const int d = std::abs(static_cast<int>(img.bgra[i]) - static_cast<int>(ref[i]));
    if (d > worst) worst = d;
  }
  return worst;
}

// Points into the image's own buffer, so it is valid only while that lives; x and y must lie
// inside the picture.
inline const uint8_t* pixel_at(const GfxImage& img, int x, int y) {
  return img.bgra + (static_cast<size_t>(y) * img.width + x) * 4;
}

// A slot's level 0 as the slot would pack it (empty for an empty slot).
struct SlotPicture {
  // Zeroed before the constructor body runs, so bytes() can tell from a null bgra that there is no
  // picture.
  GfxImage image = {};
  explicit SlotPicture(int32_t slot) { gfx_slot_picture(slot, &image); }
  ~SlotPicture() { gfx_image_free(&image); }
  // The destructor frees the buffer, so a copy would free it a second time.
  SlotPicture(const SlotPicture&) = delete;
  SlotPicture& operator=(const SlotPicture&) = delete;
  // Returns its own copy, which may outlive this object.
  std::vector<uint8_t> bytes() const {
    return image.bgra ? std::vector<uint8_t>(image.bgra, image.bgra + static_cast<size_t>(image.width) * image.height * 4)
                      : std::vector<uint8_t>();
  }
};

}  // namespace fixtures
