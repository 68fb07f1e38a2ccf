// The pictures: every file of the program's texture plan, the start-up textures and the film
// logo. Each is a simple picture of what its name says: skins on the 4 x 4 cell plan, arrows,
// bars, a stone frame, soft glows, flat-shaded silhouettes, gradient skies, star fields, hills
// and a rippling water loop, and the credits lettering in a small bitmap font. Sprites keep a
// 2-pixel transparent margin. ".tga" files are uncompressed 32-bit with alpha, ".png" through
// libpng, ".jpg" through libjpeg. Pictures of 256 x 256 pixels or more are written as a ".dds"
// of the same base name (DXT1 when opaque, else DXT5), which the loader tries first and the
// device keeps compressed: an eighth or a quarter of the memory of their pixels. Skins and the
// lettering sheet keep their exact pixels (a skin's hash is its name between peers, and letters
// blur in blocks): such a ".tga" is written as a ".png" of the same base name, the same pixels
// in a tenth of the bytes or less, since the game keeps a loaded file's bytes in memory.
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
#include "render/image.h"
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

Rgba colour_of(const std::string& name) {
  const uint32_t h = name_hash(name);
  return {static_cast<uint8_t>(80 + h % 160), static_cast<uint8_t>(80 + (h >> 8) % 160),
          static_cast<uint8_t>(80 + (h >> 16) % 160), 255};
}

// Pictures the game draws larger than the defaults (128 a side for sprites, 256 for scenery):
// each is the next power of two at or above the largest size it is drawn at zoom 1, at most
// 1024 a side (world sizes of entities and scenery kinds, screen sizes of the interface).
struct PictureSize {
  int32_t first, last;  // slots
  int32_t w, h;
};
constexpr PictureSize kPictureSizes[] = {
    {302, 302, 512, 512},     // egg: the wasps' nest body, 320 x 350
    {304, 313, 256, 256},     // aliens and wasps: flyers, 192 x 192
    {360, 360, 256, 256},     // dog head: the dog's body sprite 140 x 130, the pickup 192 x 192
    {361, 361, 128, 256},     // dog body: 120 x 140
    {364, 366, 256, 256},     // the other dog heads, 140 x 130
    {370, 374, 512, 512},     // slides, at the sizes of their rows: 370 x 300 .. 400 x 460
    {375, 376, 256, 512},     // 256 x 270, 256 x 350
    {377, 377, 512, 256},     // 512 x 256
    {378, 378, 256, 256},     // 256 x 256
    {379, 379, 256, 512},     // 256 x 320
    {380, 382, 512, 256},     // 512 x 256, 512 x 256, 360 x 256
    {383, 383, 512, 512},     // 400 x 300
    {518, 518, 256, 128},     // hit energy: the fireball 256 x 64, the weapon strike 192 x 96
    {522, 522, 256, 128},     // shadow: 256 x 32
    {528, 528, 1024, 1024},   // cloud: clouds up to 2175 across
    {529, 529, 512, 512},     // football: 280 x 280
    {531, 531, 1024, 128},    // speech bubble: up to 844 x 64
    {532, 532, 128, 1024},    // speech spike: 20 wide, up to a screen's length
    {533, 533, 512, 256},     // rugby ball: 270 x 252
    {537, 537, 256, 256},     // helmet: the pickup, 192 x 192
    {540, 540, 256, 256},     // lightning: the flash, 256 x 256
    {554, 554, 128, 256},     // short sword: 64 x 156
    {564, 564, 128, 256},     // mace handle: the nunchuka's sticks, 20 x 166
    {576, 576, 1024, 256},    // logo: 600 x 250 on the main menu
    {582, 585, 256, 256},     // weapon pickups: 192 x 192
    {586, 586, 512, 512},     // sun flare: the sun's glow, 512 x 512
    {595, 595, 1024, 512},    // egg nest: 650 x 350
    {596, 596, 512, 512},     // wasps' nest: 512 x 512
    {597, 597, 512, 512},     // breakable rock: the boulder, 300 x 300
    {599, 604, 1024, 1024},   // skies, aerial, space, mattes 3 and 1: thousands of units
    {605, 605, 1024, 512},    // grass: the stadium's track stripes, 541 x 400
    {610, 610, 1024, 256},    // path: 600 x 200
    {611, 611, 1024, 1024},   // gold buddha: 1000 x 1000
    {612, 614, 512, 512},     // rocks: 512 x 512
    {615, 617, 1024, 1024},   // gate 1200 x 1000, trunks 1000 x 1000
    {618, 618, 512, 512},     // branch: 300 x 300
    {619, 619, 1024, 1024},   // bridge: 1024 x 1024
    {620, 635, 512, 256},     // water: 500 x 250
    {636, 636, 512, 256},     // small bridge: 500 x 250
    {637, 637, 256, 512},     // branch: 200 x 400
    {645, 649, 1024, 1024},   // moon 4000, sun 3000, matte 2 4096 x 1024, gazebo, stadium seats
    {650, 651, 1024, 1024},   // temple block: the stadium roofs, 1024 x 768; stone dragon
    {652, 652, 512, 512},     // branch: 300 x 300
    {653, 654, 1024, 1024},   // trunks: 800 x 3000
    {655, 655, 256, 512},     // blue flower: 256 x 512
    {656, 656, 1024, 1024},   // stadium barrier: the far stand, 2048 x 1576 a tile
    {657, 657, 256, 512},     // painted grass: the track surface, 256 x 400 a tile
    {658, 658, 1024, 1024},   // temple wall: 1024 x 2048
    {659, 659, 256, 256},     // stadium barrier 2: 200 x 256
    {660, 660, 128, 1024},    // goal post: 128 x 1024
    {663, 663, 512, 256},     // rock platform: 512 x 256
    {664, 664, 512, 512},     // hanging rocks: 512 x 512
    {665, 665, 1024, 1024},   // temple pillar: 1024 x 2048
    {666, 666, 1024, 512},    // forest floor: 700 x 350
    {667, 667, 512, 1024},    // spectators: 512 x 900, up to 399 x 798
    {668, 669, 1024, 1024},   // gold dog 1000 x 1000, space layers 8192
    {990, 990, 512, 512},     // the maker's logo: 512 x 512
};

// A blank picture of the slot's size: its row of the table, else the default.
Image sized(int32_t slot, int32_t default_w, int32_t default_h) {
  for (const PictureSize& s : kPictureSizes) {
    if (slot >= s.first && slot <= s.last) return Image(s.w, s.h);
  }
  return Image(default_w, default_h);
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

// The objective hand that points right (the high-score and list arrows mirror it to point
// left): a shaft and a head, white inside a dark outline, so its direction shows at any size.
void pointing_hand(Image& im, Rgba c) {
  const double w = im.w, h = im.h;
  // How far inside the shape a pixel centre lies, in pixels (negative: outside).
  auto inside = [&](double x, double y) {
    const double dy = std::abs(y - h / 2);
    const double shaft = std::min({x - w * 0.10, w * 0.58 - x, h * 0.12 - dy});
    const double half = h * 0.38 * (w * 0.92 - x) / (w * 0.42);  // the head narrows to its tip
    const double head = std::min({x - w * 0.50, half - dy, w * 0.92 - x});
    return std::max(shaft, head);
  };
  const Rgba dark = {static_cast<uint8_t>(c.r / 4), static_cast<uint8_t>(c.g / 4), static_cast<uint8_t>(c.b / 4), c.a};
  for (int32_t y = 0; y < im.h; ++y) {
    for (int32_t x = 0; x < im.w; ++x) {
      const double d = inside(x + 0.5, y + 0.5);
      if (d >= 0) im.set(x, y, d < 3 ? dark : c);
    }
  }
}

// The objective hand's "okay": a ring, thumb and finger closed, with its outline.
void okay_hand(Image& im, Rgba c) {
  ellipse(im, 8, 8, im.w - 8, im.h - 8, c, true);
  const double cx = im.w / 2.0, cy = im.h / 2.0, r = im.w * 0.2;
  for (int32_t y = 0; y < im.h; ++y) {
    for (int32_t x = 0; x < im.w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy < r * r) im.set(x, y, {0, 0, 0, 0});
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

// ---------------------------------------------------------------- credits lettering

// A 5 x 7 capital font: each row's five bits, the leftmost pixel in bit 4.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'A', {14, 17, 17, 31, 17, 17, 17}},  {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}},  {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}},  {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}},  {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},       {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}},  {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}},  {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}},  {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}},  {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},    {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}},  {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}},  {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},      {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}},  {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},      {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},      {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},    {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}},  {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},       {',', {0, 0, 0, 0, 12, 4, 8}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},         {'?', {14, 17, 1, 2, 4, 0, 4}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},        {'\'', {4, 4, 8, 0, 0, 0, 0}},
    {':', {0, 12, 12, 0, 12, 12, 0}},     {'&', {12, 18, 20, 8, 21, 18, 13}},
    {'/', {1, 1, 2, 4, 8, 16, 16}},
};

const Glyph& glyph(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g;
  }
  mkdata_fail(std::string("the credits font has no letter '") + c + "'");
}

// The strips of the credit parade on the lettering sheet: kind, its left (group 0: right) edge,
// and the words it carries. Group 0 (kinds 0-15) runs from x 0 to the edge, 42.666668 high from
// y 3.5; group 1 (100-107, the cast) from the edge to 1024, 64 high from 0; groups 2 (200-210)
// and 3 (300-308) 32 high from y 672, group 2 up to x 544 and group 3 up to 1024. Group 1 names
// the character whose face pops up with it.
struct CreditStrip {
  int32_t kind;
  int32_t edge;
  const char* text;
};
constexpr CreditStrip kCreditStrips[] = {
    {0, 443, "GAME DESIGN"},    {1, 378, "PROGRAMMING"},   {2, 487, "CHARACTER ART"},
    {3, 487, "ANIMATION"},      {4, 368, "MUSIC"},         {5, 305, "SOUND"},
    {6, 303, "LEVELS"},         {7, 471, "STORY AND WORDS"}, {8, 445, "PHYSICS"},
    {9, 445, "EFFECTS"},        {10, 360, "TESTING"},      {11, 636, "FIGHTERS OF THE DOJO"},
    {12, 478, "PRODUCTION"},    {13, 409, "TOOLS"},        {14, 253, "THANKS"},
    {15, 170, "VOICES"},
    {100, 550, "HA JI MI"},     {101, 695, "MASTER ZEM YOSU"}, {102, 492, "RO TAN VAD"},
    {103, 640, "ZAZ BUL ZUZ"},  {104, 815, "FAT ZEVI"},    {105, 777, "VORI DIDU"},
    {106, 555, "DIRTY TROLL"},  {107, 630, "HA JI MI"},
    {200, 377, "STARRING"},     {201, 140, "PRESENTING"},  {202, 250, "ALSO STARRING"},
    {203, 287, "INTRODUCING"},  {204, 360, "WITH"},        {205, 410, "AND"},
    {206, 437, "CREW"},         {207, 288, "MADE BY"},     {208, 264, "BACKSTAGE"},
    {209, 360, "AND ALSO"},     {210, 235, "THANK YOU"},
    {300, 775, "THE MASTER"},   {301, 838, "THE PUPIL"},   {302, 816, "THE BRUTE"},
    {303, 790, "THE SWIFT"},    {304, 763, "THE GIANT"},   {305, 794, "THE NINJAS"},
    {306, 685, "THE TROLL"},    {307, 786, "THE RIVAL"},   {308, 924, "HERO"},
};

// One strip's words: the largest whole-number scale of the font (with its outline) that fits the
// strip less a 3-pixel border, centred; white letters with a dark outline. The border keeps the
// filtered edges of a strip clear of its neighbours' letters.
void credit_strip(Image& im, const CreditStrip& s) {
  const int32_t group = s.kind / 100, row = s.kind % 100;
  float x0 = 0, x1 = 0, y0 = 0, h = 32;
  if (group == 0) {
    x1 = static_cast<float>(s.edge);
    h = 42.666668f;
    y0 = 3.5f + h * static_cast<float>(row);
  } else {
    x0 = static_cast<float>(s.edge);
    x1 = group == 2 ? 544.0f : 1024.0f;
    if (group == 1) h = 64;
    y0 = (group == 1 ? 0.0f : 672.0f) + h * static_cast<float>(row);
  }
  constexpr int32_t kBorder = 3;
  const int32_t left = static_cast<int32_t>(std::ceil(x0)) + kBorder;
  const int32_t right = static_cast<int32_t>(std::floor(x1)) - kBorder;
  const int32_t top = static_cast<int32_t>(std::ceil(y0)) + kBorder;
  const int32_t bottom = static_cast<int32_t>(std::floor(y0 + h)) - kBorder;
  const int32_t n = static_cast<int32_t>(std::strlen(s.text));
  const int32_t units = n * 6 - 1;  // five columns a letter and one between letters
  int32_t scale = 16, line = 0;
  for (; scale >= 1; --scale) {
    line = std::max(1, scale / 3);
    if (units * scale + 2 * line <= right - left && 7 * scale + 2 * line <= bottom - top) break;
  }
  if (scale < 1) mkdata_fail(std::string("the credit words \"") + s.text + "\" do not fit their strip");
  const int32_t ox = left + (right - left - units * scale) / 2;
  const int32_t oy = top + (bottom - top - 7 * scale) / 2;
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t grow = pass == 0 ? line : 0;
    const Rgba c = pass == 0 ? Rgba{24, 22, 34, 255} : Rgba{255, 255, 255, 255};
    for (int32_t i = 0; i < n; ++i) {
      const Glyph& g = glyph(s.text[i]);
      for (int32_t gy = 0; gy < 7; ++gy) {
        for (int32_t gx = 0; gx < 5; ++gx) {
          if (((g.rows[gy] >> (4 - gx)) & 1) == 0) continue;
          const int32_t px = ox + (i * 6 + gx) * scale, py = oy + gy * scale;
          rect(im, px - grow, py - grow, px + scale + grow, py + scale + grow, c);
        }
      }
    }
  }
}

// The main menu's logo: the game's name in large gold letters with a dark outline across the top
// of the picture, transparent below them, where the first menu buttons show through.
void logo(Image& im) {
  constexpr const char* kName = "VELMORA";
  constexpr int32_t kScale = 16, kLine = 5;
  const int32_t n = static_cast<int32_t>(std::strlen(kName));
  const int32_t units = n * 6 - 1;
  const int32_t ox = (im.w - units * kScale) / 2, oy = 34;
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t grow = pass == 0 ? kLine : 0;
    for (int32_t i = 0; i < n; ++i) {
      const Glyph& g = glyph(kName[i]);
      for (int32_t gy = 0; gy < 7; ++gy) {
        // Light at the top of each letter, deeper gold at its foot.
        const uint8_t shade = static_cast<uint8_t>(255 - gy * 14);
        const Rgba c = pass == 0 ? Rgba{30, 18, 8, 255} : Rgba{255, shade, static_cast<uint8_t>(shade / 3), 255};
        for (int32_t gx = 0; gx < 5; ++gx) {
          if (((g.rows[gy] >> (4 - gx)) & 1) == 0) continue;
          const int32_t px = ox + (i * 6 + gx) * kScale, py = oy + gy * kScale;
          rect(im, px - grow, py - grow, px + kScale + grow, py + kScale + grow, c);
        }
      }
    }
  }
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

// A DDS file of one level of DXT blocks: the 128-byte header (no mip levels: the loader builds
// its own) and the blocks of the picture.
Bytes encode_dds(const Image& im) {
  bool opaque = true;
  for (size_t i = 3; i < im.px.size(); i += 4) opaque = opaque && im.px[i] == 255;
  const int32_t format = opaque ? PIXELS_DXT1 : PIXELS_DXT5;
  GfxImage bgra = {};
  if (!gfx_image_alloc(&bgra, im.w, im.h, true)) mkdata_fail("no memory for a picture");
  for (size_t i = 0; i < im.px.size(); i += 4) {
    bgra.bgra[i] = im.px[i + 2];
    bgra.bgra[i + 1] = im.px[i + 1];
    bgra.bgra[i + 2] = im.px[i];
    bgra.bgra[i + 3] = im.px[i + 3];
  }
  const int64_t data = gfx_level_bytes(format, im.w, im.h);
  Bytes b;
  b.insert(b.end(), {'D', 'D', 'S', ' '});
  put_u32(b, 124);
  put_u32(b, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
  put_u32(b, static_cast<uint32_t>(im.h));
  put_u32(b, static_cast<uint32_t>(im.w));
  put_u32(b, static_cast<uint32_t>(data));
  for (int32_t k = 0; k < 2 + 11; ++k) put_u32(b, 0);  // depth, mip count, reserved
  put_u32(b, 32);                                     // the pixel format: its size, "four CC", the code
  put_u32(b, 0x4);
  b.insert(b.end(), {'D', 'X', 'T', static_cast<uint8_t>(format == PIXELS_DXT1 ? '1' : '5')});
  for (int32_t k = 0; k < 5; ++k) put_u32(b, 0);  // bit count and masks
  put_u32(b, 0x1000);                             // a texture
  for (int32_t k = 0; k < 4; ++k) put_u32(b, 0);
  const size_t header = b.size();
  b.resize(header + static_cast<size_t>(data));
  gfx_compress_picture(&bgra, format, false, b.data() + header);
  gfx_image_free(&bgra);
  return b;
}

bool stored_compressed(int32_t slot, const std::string& path, const Image& im) {
  return int64_t{im.w} * im.h >= 256 * 256 && !has(path, "character_skins") && slot != 671;
}

void write_picture(int32_t slot, const std::string& path, const Image& im) {
  const std::string ext = lower(path.substr(path.rfind('.')));
  if (stored_compressed(slot, path, im)) {
    tree_write((path.substr(0, path.rfind('.')) + ".dds").c_str(), encode_dds(im));
  } else if (ext == ".tga" && int64_t{im.w} * im.h >= 256 * 256) {
    tree_write((path.substr(0, path.rfind('.')) + ".png").c_str(), encode_png(im));
  } else if (ext == ".tga") {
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
    Image im = sized(slot, 256, 128);
    water(im, slot - 620);
    return im;
  }
  if (slot >= 370 && slot <= 383) {
    Image im = sized(slot, 256, 256);
    gradient(im, {20, 15, 30, 255}, {60, 40, 30, 255});
    hills(im, {10, 10, 10, 255}, static_cast<uint32_t>(slot));
    return im;
  }
  if (has(name, "sky")) {
    Image im = sized(slot, 256, 256);
    if (has(name, "sky_2"))
      gradient(im, {10, 20, 60, 255}, {80, 120, 200, 255});
    else
      gradient(im, {60, 120, 220, 255}, {200, 220, 255, 255});
    return im;
  }
  if (has(name, "space_background")) {
    Image im = sized(slot, 512, 512);
    stars(im, name_hash(name), 900, true);
    return im;
  }
  if (has(name, "matte") || has(name, "arial")) {
    Image im = sized(slot, 512, 256);
    hills(im, has(name, "matte_1") ? Rgba{60, 90, 70, 255} : Rgba{90, 110, 140, 255}, name_hash(name) % 7);
    return im;
  }
  if (slot == 671) {
    // The lettering sheet: words inside the parade's strips, transparent everywhere else.
    Image im(1024, 1024);
    for (const CreditStrip& strip : kCreditStrips) credit_strip(im, strip);
    return im;
  }
  if (slot == 577) {
    // The attack line is stretched from the limb to the pointer and wraps along v: a white band
    // that fades towards its sides and is the same in every row, so its repeats join.
    Image im(128, 64);
    for (int32_t x = 2; x < im.w - 2; ++x) {
      const int32_t d = std::abs(2 * x + 1 - im.w);  // 1 at the middle, im.w - 5 at the margin
      const int32_t a = 255 - 255 * d / (im.w - 4);
      for (int32_t y = 0; y < im.h; ++y) im.set(x, y, {255, 255, 255, static_cast<uint8_t>(a)});
    }
    return im;
  }
  if (slot == 576) {
    Image im = sized(slot, 1024, 256);
    logo(im);
    return im;
  }
  if (slot == 990 || slot == 402) {
    Image im = sized(slot, 256, 256);
    emblem(im, slot == 990 ? Rgba{200, 160, 40, 255} : Rgba{40, 160, 200, 255}, {250, 250, 250, 255});
    clear_margin(im);
    return im;
  }
  if (has(path, "\\fx\\") || has(path, "/fx/")) {
    // Effects: soft shapes in white, or in their named colour.
    Image im = sized(slot, 128, 128);
    Rgba c = {255, 255, 255, 255};
    if (has(name, "blood")) c = {200, 20, 20, 255};
    if (has(name, "flame")) c = {255, 150, 40, 255};
    if (has(name, "puke")) c = {140, 200, 60, 255};
    if (has(name, "shadow")) c = {0, 0, 0, 200};
    if (has(name, "hand_point")) {
      pointing_hand(im, c);
    } else if (has(name, "hand_okay")) {
      okay_hand(im, c);
    } else if (has(name, "speech") || has(name, "star")) {
      ellipse(im, 4, 4, im.w - 4, im.h - 4, c, true);
    } else {
      glow(im, c);
    }
    clear_margin(im);
    return im;
  }
  // Props, weapons, pets, creatures, fruit and scenery: outlined flat-shaded silhouettes.
  const bool scenery = has(path, "background");
  Image im = sized(slot, scenery ? 256 : 128, scenery ? 256 : 128);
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
        write_picture((*entries)[k].slot, (*entries)[k].path, make_picture((*entries)[k].slot, (*entries)[k].path));
      }
    });
  }
}
