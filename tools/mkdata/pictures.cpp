// The pictures: every file of the program's texture plan, the start-up textures and the film
// logo. Each is a simple picture of what its name says: skins on the 4 x 4 cell plan, arrows,
// bars, a stone frame, soft glows, flat-shaded silhouettes, gradient skies, star fields, hills
// and a rippling water loop. Sprites keep a 2-pixel transparent margin. ".tga" files are
// uncompressed 32-bit with alpha, ".png" through libpng, ".jpg" through libjpeg.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "mkdata.h"
#include "pictures.h"
#include "render/assets.h"
#include "util/util_math.h"

namespace {

struct Image {
  int32_t w, h;
  std::vector<uint8_t> px;  // RGBA, rows top to bottom
  Image(int32_t w_, int32_t h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
  uint8_t* at(int32_t x, int32_t y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  void set(int32_t x, int32_t y, Rgba c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = at(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
};

uint32_t name_hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c)) * 16777619u;
  return h;
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}
bool has(const std::string& name, const char* part) { return lower(name).find(part) != std::string::npos; }

void fill(Image& im, Rgba c) {
  for (int32_t y = 0; y < im.h; ++y)
    for (int32_t x = 0; x < im.w; ++x) im.set(x, y, c);
}

// A filled ellipse inside the box, shaded from light (top) to dark, with a dark outline.
void ellipse(Image& im, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgba c, bool outline) {
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  const double rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = dx * dx + dy * dy;
      if (d > 1.0) continue;
      const double shade = 1.1 - 0.35 * (dy + 1) / 2;
      Rgba p = c;
      if (outline && d > 0.8) {
        p = {static_cast<uint8_t>(c.r / 4), static_cast<uint8_t>(c.g / 4), static_cast<uint8_t>(c.b / 4), c.a};
      } else {
        auto sh = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255.0, v * shade)); };
        p = {sh(c.r), sh(c.g), sh(c.b), c.a};
      }
      im.set(x, y, p);
    }
  }
}

void rect(Image& im, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgba c) {
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) im.set(x, y, c);
}

// A soft round glow: alpha falls from the centre to the margin.
void glow(Image& im, Rgba c) {
  const double cx = im.w / 2.0, cy = im.h / 2.0, rx = im.w / 2.0 - 2, ry = im.h / 2.0 - 2;
  for (int32_t y = 0; y < im.h; ++y) {
    for (int32_t x = 0; x < im.w; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = 1.0 - (dx * dx + dy * dy);
      if (d <= 0) continue;
      im.set(x, y, {c.r, c.g, c.b, static_cast<uint8_t>(c.a * d * d)});
    }
  }
}

// The 2-pixel transparent margin every sprite keeps.
void clear_margin(Image& im) {
  for (int32_t y = 0; y < im.h; ++y) {
    for (int32_t x = 0; x < im.w; ++x) {
      if (x < 2 || y < 2 || x >= im.w - 2 || y >= im.h - 2) im.set(x, y, {0, 0, 0, 0});
    }
  }
}

int32_t pow2_at_least(int32_t v) {
  int32_t p = 16;
  while (p < v && p < 1024) p *= 2;
  return p;
}

Rgba colour_of(const std::string& name) {
  const uint32_t h = name_hash(name);
  return {static_cast<uint8_t>(80 + h % 160), static_cast<uint8_t>(80 + (h >> 8) % 160),
          static_cast<uint8_t>(80 + (h >> 16) % 160), 255};
}

// ---------------------------------------------------------------- skins

void skin(Image& im, Rgba robe, bool blank) {
  if (blank) {
    fill(im, {200, 200, 200, 255});
    return;
  }
  const Rgba skin_tone = {235, 190, 150, 255};
  const int32_t c = 64;  // a cell
  // Faces: neutral, eyes closed, looking left, looking right, mouth open, pained.
  for (int32_t f = 0; f < 6; ++f) {
    const int32_t cx = (f % 2) * c, cy = (f / 2) * c;
    ellipse(im, cx + 6, cy + 4, cx + 58, cy + 60, skin_tone, true);
    const int32_t look = f == 2 ? -6 : (f == 3 ? 6 : 0);
    const Rgba eye = {20, 20, 20, 255};
    if (f == 1) {
      rect(im, cx + 18, cy + 26, cx + 28, cy + 28, eye);
      rect(im, cx + 36, cy + 26, cx + 46, cy + 28, eye);
    } else {
      ellipse(im, cx + 19 + look, cy + 22, cx + 27 + look, cy + 32, eye, false);
      ellipse(im, cx + 37 + look, cy + 22, cx + 45 + look, cy + 32, eye, false);
    }
    if (f == 4) {
      ellipse(im, cx + 24, cy + 40, cx + 40, cy + 54, {120, 30, 30, 255}, false);
    } else if (f == 5) {
      rect(im, cx + 22, cy + 46, cx + 42, cy + 49, eye);
      rect(im, cx + 16, cy + 18, cx + 28, cy + 20, eye);
    } else {
      rect(im, cx + 24, cy + 45, cx + 40, cy + 47, {150, 60, 60, 255});
    }
  }
  // The neck, then the robe cells: chest, belly, thigh, shin, upper arm, forearm; hand, foot.
  rect(im, c + 20, 3 * c, 2 * c - 20, 4 * c, skin_tone);
  rect(im, 2 * c, 0, 3 * c, c, robe);  // the chest is robe colour through and through
  const Rgba dark = {static_cast<uint8_t>(robe.r * 3 / 4), static_cast<uint8_t>(robe.g * 3 / 4),
                     static_cast<uint8_t>(robe.b * 3 / 4), 255};
  rect(im, 2 * c + 8, c, 3 * c - 8, 2 * c, robe);
  rect(im, 2 * c + 8, c + 28, 3 * c - 8, c + 36, dark);  // the belt
  rect(im, 2 * c + 12, 2 * c, 3 * c - 12, 3 * c, robe);
  rect(im, 2 * c + 16, 3 * c, 3 * c - 16, 4 * c, dark);
  rect(im, 3 * c + 16, 0, 4 * c - 16, c, robe);
  rect(im, 3 * c + 18, c, 4 * c - 18, 2 * c, dark);
  ellipse(im, 3 * c + 14, 2 * c + 8, 4 * c - 14, 3 * c - 4, skin_tone, true);
  ellipse(im, 3 * c + 10, 3 * c + 14, 4 * c - 10, 4 * c - 6, {60, 40, 30, 255}, true);
  // Cell (0, 3): four light-grey cursor pictures of growing charge (32 px each).
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t x0 = (k % 2) * 32, y0 = 3 * c + (k / 2) * 32;
    const int32_t r = 6 + k * 3;
    ellipse(im, x0 + 16 - r, y0 + 16 - r, x0 + 16 + r, y0 + 16 + r, {200, 200, 200, 255}, false);
  }
}

// ---------------------------------------------------------------- kinds of picture

void arrow(Image& im, Rgba c) {
  for (int32_t y = 2; y < im.h - 2; ++y) {
    const int32_t width = (y - 2) * 2 / 3;
    for (int32_t x = 2; x < 2 + width && x < im.w - 2; ++x) {
      const bool edge = x == 2 || x == 1 + width || y == im.h - 3;
      im.set(x, y, edge ? Rgba{0, 0, 0, 255} : c);
    }
  }
}

void trigram(Image& im, int32_t n) {
  for (int32_t bar = 0; bar < 3; ++bar) {
    const bool whole = ((n >> bar) & 1) != 0;
    const int32_t y0 = 10 + bar * 16;
    rect(im, 8, y0, whole ? im.w - 8 : im.w / 2 - 4, y0 + 10, {255, 255, 255, 255});
    if (!whole) rect(im, im.w / 2 + 4, y0, im.w - 8, y0 + 10, {255, 255, 255, 255});
  }
}

// A frame tile: light stone, with a soft shadow on the right and bottom tiles.
void frame_tile(Image& im, bool right, bool bottom, uint32_t seed) {
  uint32_t s = seed;
  for (int32_t y = 0; y < im.h; ++y) {
    for (int32_t x = 0; x < im.w; ++x) {
      s = s * 1103515245u + 12345u;
      const int32_t grain = static_cast<int32_t>((s >> 16) % 24);
      const uint8_t v = static_cast<uint8_t>(210 + grain);
      Rgba p = {v, v, static_cast<uint8_t>(v - 10), 255};
      // The stone ends at 64 px; the rest of a 128-px tile is its shadow.
      const bool shadow_x = right && x >= 64, shadow_y = bottom && y >= 64;
      if (shadow_x || shadow_y) {
        const int32_t d = std::max(shadow_x ? x - 64 : 0, shadow_y ? y - 64 : 0);
        p = {0, 0, 0, static_cast<uint8_t>(d < 48 ? 128 - d * 128 / 48 : 0)};
      }
      im.set(x, y, p);
    }
  }
}

void gradient(Image& im, Rgba top, Rgba bottom) {
  for (int32_t y = 0; y < im.h; ++y) {
    const int32_t t = y * 256 / im.h;
    const Rgba c = {static_cast<uint8_t>(top.r + (bottom.r - top.r) * t / 256),
                    static_cast<uint8_t>(top.g + (bottom.g - top.g) * t / 256),
                    static_cast<uint8_t>(top.b + (bottom.b - top.b) * t / 256), 255};
    for (int32_t x = 0; x < im.w; ++x) im.set(x, y, c);
  }
}

void stars(Image& im, uint32_t seed, int32_t count, bool opaque) {
  if (opaque) fill(im, {0, 0, 10, 255});
  uint32_t s = seed;
  for (int32_t k = 0; k < count; ++k) {
    s = s * 1664525u + 1013904223u;
    const int32_t x = static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(im.w));
    s = s * 1664525u + 1013904223u;
    const int32_t y = static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(im.h));
    const uint8_t v = static_cast<uint8_t>(120 + (s >> 24) % 136);
    im.set(x, y, {v, v, v, 255});
  }
}

void hills(Image& im, Rgba c, uint32_t seed) {
  for (int32_t x = 0; x < im.w; ++x) {
    const double t = static_cast<double>(x) / im.w;
    const double hgt = 0.5 + 0.2 * util_sin(6.283185307179586 * (2 * t + seed * 0.1)) +
                       0.1 * util_sin(6.283185307179586 * (7 * t + seed * 0.3));
    const int32_t top = static_cast<int32_t>(im.h * (1.0 - hgt));
    for (int32_t y = top; y < im.h; ++y) im.set(x, y, c);
  }
}

// One frame of the seamless 16-frame water ripple; it also tiles.
void water(Image& im, int32_t frame) {
  for (int32_t y = 0; y < im.h; ++y) {
    for (int32_t x = 0; x < im.w; ++x) {
      const double u = static_cast<double>(x) / im.w, v = static_cast<double>(y) / im.h, p = frame / 16.0;
      const double w = util_sin(6.283185307179586 * (2 * u + p)) + util_sin(6.283185307179586 * (3 * v - p)) +
                       util_sin(6.283185307179586 * (u + v + 2 * p));
      const uint8_t a = static_cast<uint8_t>(140 + 30 * w);
      im.set(x, y, {static_cast<uint8_t>(150 + 25 * w), static_cast<uint8_t>(190 + 20 * w), 255, a});
    }
  }
}

// Film grain: sparse specks on black; each speck alone, so the picture tiles.
void grain(Image& im, uint32_t seed) {
  fill(im, {0, 0, 0, 255});
  uint32_t s = seed;
  for (int32_t k = 0; k < 300; ++k) {
    s = s * 1664525u + 1013904223u;
    const int32_t x = static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(im.w));
    s = s * 1664525u + 1013904223u;
    const int32_t y = static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(im.h));
    const uint8_t v = static_cast<uint8_t>(100 + (s >> 24) % 156);
    im.set(x, y, {v, v, v, 255});
    im.set((x + 1) % im.w, y, {static_cast<uint8_t>(v / 2), static_cast<uint8_t>(v / 2), static_cast<uint8_t>(v / 2), 255});
  }
}

// An emblem: a ring with a disc inside.
void emblem(Image& im, Rgba ring, Rgba core) {
  ellipse(im, 4, 4, im.w - 4, im.h - 4, ring, true);
  ellipse(im, im.w / 4, im.h / 4, im.w * 3 / 4, im.h * 3 / 4, core, true);
}

// ---------------------------------------------------------------- files

Bytes encode_tga(const Image& im) {
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(im.w), static_cast<uint8_t>(im.w >> 8),
                              static_cast<uint8_t>(im.h), static_cast<uint8_t>(im.h >> 8), 32, 0x28};
  // Uncompressed true colour, 32 bits with 8 of alpha, rows top to bottom.
  Bytes b(18 + im.px.size());
  std::memcpy(b.data(), header, 18);
  for (size_t i = 0; i < im.px.size(); i += 4) {
    b[18 + i] = im.px[i + 2];
    b[18 + i + 1] = im.px[i + 1];
    b[18 + i + 2] = im.px[i];
    b[18 + i + 3] = im.px[i + 3];
  }
  return b;
}

void png_write_to(png_structp p, png_bytep data, png_size_t n) {
  Bytes* b = static_cast<Bytes*>(png_get_io_ptr(p));
  b->insert(b->end(), data, data + n);
}
void png_no_flush(png_structp) {}

Bytes encode_png(const Image& im) {
  Bytes b;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) mkdata_fail("libpng: cannot write a picture");
  png_set_write_fn(p, &b, png_write_to, png_no_flush);
  png_set_IHDR(p, info, im.w, im.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(p, info);
  for (int32_t y = 0; y < im.h; ++y) png_write_row(p, const_cast<uint8_t*>(&im.px[static_cast<size_t>(y) * im.w * 4]));
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return b;
}

Bytes encode_jpg(const Image& im) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(im.w);
  c.image_height = static_cast<JDIMENSION>(im.h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  c.dct_method = JDCT_ISLOW;  // the integer transform: the same bytes everywhere
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(im.w) * 3);
  while (c.next_scanline < c.image_height) {
    const uint8_t* src = &im.px[static_cast<size_t>(c.next_scanline) * im.w * 4];
    for (int32_t x = 0; x < im.w; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], src + x * 4, 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes b(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return b;
}

void write_picture(const std::string& path, const Image& im) {
  const std::string ext = lower(path.substr(path.rfind('.')));
  if (ext == ".tga") {
    tree_write(path.c_str(), encode_tga(im));
  } else if (ext == ".png") {
    tree_write(path.c_str(), encode_png(im));
  } else if (ext == ".jpg") {
    tree_write(path.c_str(), encode_jpg(im));
  } else {
    mkdata_fail("no writer for " + path);
  }
}

// The robe colours of the sixteen characters (eight built in, eight users).
const Rgba kRobes[16] = {{240, 240, 240, 255}, {40, 80, 220, 255},  {240, 140, 30, 255}, {210, 30, 30, 255},
                         {120, 40, 160, 255},  {25, 25, 25, 255},   {110, 110, 30, 255}, {30, 140, 40, 255},
                         {230, 210, 40, 255},  {40, 210, 220, 255}, {240, 120, 190, 255}, {150, 60, 20, 255},
                         {0, 128, 128, 255},   {20, 20, 110, 255},  {150, 230, 60, 255}, {128, 128, 128, 255}};
const char* const kSkinNames[16] = {"master_zem", "ha_ji_mi", "fat_zevi", "vori_didu", "zaz_bul_zuz", "ninja",
                                    "ro_tun_vad", "troll",    "user_1",   "user_2",    "user_3",      "user_4",
                                    "user_5",     "user_6",   "user_7",   "user_8"};
// The seat colours of the pointers.
const Rgba kSeats[7] = {{255, 255, 255, 255}, {60, 120, 255, 255}, {255, 60, 60, 255}, {60, 220, 60, 255},
                        {230, 60, 230, 255},  {250, 230, 50, 255}, {255, 150, 40, 255}};

Image make_picture(int32_t slot, const std::string& path) {
  const std::string name = lower(path.substr(path.find_last_of("\\/") + 1));
  if (has(path, "character_skins")) {
    Image im(256, 256);
    for (int32_t k = 0; k < 16; ++k) {
      if (name == std::string("vlmr_skin_") + kSkinNames[k] + ".tga") skin(im, kRobes[k], false);
    }
    if (has(name, "blank")) skin(im, {}, true);
    return im;
  }
  if (slot >= 0 && slot <= 6) {
    // pointer0000 is white at its centre too, where the credits overlay samples it.
    Image im(64, 64);
    arrow(im, kSeats[slot]);
    if (slot == 0) rect(im, 28, 28, 36, 36, {255, 255, 255, 255});
    return im;
  }
  if (slot >= 7 && slot <= 14) {
    Image im(64, 64);
    trigram(im, slot - 7);
    return im;
  }
  if (slot >= 566 && slot <= 574) {
    const int32_t k = slot - 566;
    const bool right = k % 3 == 2, bottom = k / 3 == 2;
    Image im(right ? 128 : 64, bottom ? 128 : 64);
    frame_tile(im, right, bottom, static_cast<uint32_t>(slot));
    return im;
  }
  if (slot >= 513 && slot <= 517) {
    Image im(256, 256);
    grain(im, static_cast<uint32_t>(slot) * 77u);
    return im;
  }
  if (slot == 523) {
    Image im(16, 16);
    fill(im, {255, 255, 255, 255});
    return im;
  }
  if (slot >= 620 && slot <= 635) {
    Image im(256, 128);
    water(im, slot - 620);
    return im;
  }
  if (slot >= 370 && slot <= 383) {
    Image im(256, 256);
    gradient(im, {20, 15, 30, 255}, {60, 40, 30, 255});
    hills(im, {10, 10, 10, 255}, static_cast<uint32_t>(slot));
    return im;
  }
  if (has(name, "sky")) {
    Image im(256, 256);
    if (has(name, "sky_2"))
      gradient(im, {10, 20, 60, 255}, {80, 120, 200, 255});
    else
      gradient(im, {60, 120, 220, 255}, {200, 220, 255, 255});
    return im;
  }
  if (has(name, "space_background")) {
    Image im(512, 512);
    stars(im, name_hash(name), 900, true);
    return im;
  }
  if (has(name, "matte") || has(name, "arial")) {
    Image im(512, 256);
    hills(im, has(name, "matte_1") ? Rgba{60, 90, 70, 255} : Rgba{90, 110, 140, 255}, name_hash(name) % 7);
    return im;
  }
  if (slot == 671) {
    Image im(1024, 1024);
    for (int32_t row = 0; row < 16; ++row) rect(im, 64, 40 + row * 60, 960, 64 + row * 60, {255, 255, 255, 255});
    return im;
  }
  if (slot == 990 || slot == 402) {
    Image im(256, 256);
    emblem(im, slot == 990 ? Rgba{200, 160, 40, 255} : Rgba{40, 160, 200, 255}, {250, 250, 250, 255});
    clear_margin(im);
    return im;
  }
  if (has(path, "\\fx\\") || has(path, "/fx/")) {
    // Effects: soft shapes in white, or in their named colour.
    Image im(128, 128);
    Rgba c = {255, 255, 255, 255};
    if (has(name, "blood")) c = {200, 20, 20, 255};
    if (has(name, "flame")) c = {255, 150, 40, 255};
    if (has(name, "puke")) c = {140, 200, 60, 255};
    if (has(name, "shadow")) c = {0, 0, 0, 200};
    if (has(name, "speech") || has(name, "hand") || has(name, "star")) {
      ellipse(im, 4, 4, im.w - 4, im.h - 4, c, true);
    } else {
      glow(im, c);
    }
    clear_margin(im);
    return im;
  }
  // Props, weapons, pets, creatures, fruit and scenery: outlined flat-shaded silhouettes.
  int32_t w = 128, h = 128;
  if (has(path, "background")) {
    w = 256;
    h = 256;
    if (has(name, "rock_platform") || has(name, "bridge") || has(name, "temple_block") || has(name, "stadium")) h = 128;
    if (has(name, "trunk") || has(name, "pillar") || has(name, "gazebo") || has(name, "seats")) {
      w = 128;
      h = 512;
    }
  }
  if (slot == 576) {
    w = 512;
    h = 128;
  }
  Image im(pow2_at_least(w), pow2_at_least(h));
  Rgba c = colour_of(name);
  if (has(name, "butterfly")) c = {255, 255, 255, 255};
  ellipse(im, 3, 3, im.w - 3, im.h - 3, c, true);
  clear_margin(im);
  return im;
}

}  // namespace

void pictures_add_jobs() {
  struct Entry {
    int32_t slot;
    std::string path;
  };
  auto entries = std::make_shared<std::vector<Entry>>();
  std::set<std::string> seen;
  auto add = [&](int32_t slot, const char* path) {
    if (seen.insert(lower(path)).second) entries->push_back({slot, path});
  };
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) add(TEXTURE_PLAN[i].slot, TEXTURE_PLAN[i].file);
  for (int32_t i = 0; i < PICTURE_STARTUP_COUNT; ++i) add(kStartupPictures[i].slot, kStartupPictures[i].file);
  for (size_t i = 0; i < entries->size(); i += 16) {
    jobs_add([entries, i] {
      for (size_t k = i; k < i + 16 && k < entries->size(); ++k) {
        write_picture((*entries)[k].path, make_picture((*entries)[k].slot, (*entries)[k].path));
      }
    });
  }
}
