// Fonts and text drawing over FreeType. Metrics follow the text drawer the layouts were made
// for: pixel size = the character height, line height = the face's Windows ascent plus descent
// at that size, advances in whole hinted pixels, no kerning, grey-scale coverage.
//
// Each font keeps a coverage atlas that glyphs enter on first use; when it is full it is emptied
// and refilled (queued quads are drawn first, so a long text survives a refill). Glyphs are
// quads through the device's batcher, with the exact sampler and the alpha blend over the whole
// target: a text is one draw per batch of glyphs, and the device's own state (the blend,
// sampler, texture and viewport later sprites rely on) is what GL holds again afterwards.
#include "render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/content.h"
#include "render/device.h"
#include "render/video_options.h"

// One Windows-1252 byte's glyph. Boxes are relative to the pen on the baseline.
struct FontGlyph {
  uint8_t measured;  // advance known
  uint8_t boxed;     // bitmap box known
  uint8_t in_atlas;  // uploaded at atlas_x, atlas_y since the last refill
  uint8_t pad;
  int32_t advance;
  int32_t left;      // bitmap's left edge from the pen
  int32_t top;       // bitmap's top edge above the baseline
  int32_t width;
  int32_t height;
  int32_t atlas_x;
  int32_t atlas_y;
};

struct GfxFont {
  FT_Face face;
  int32_t pixel_size;
  int32_t ascent;
  int32_t descent;
  uint32_t atlas;  // GL texture, 0 without a device
  int32_t slot_byte;  // the byte whose bitmap FreeType's glyph slot holds, -1 none
  FontShelf shelf;
  FontGlyph glyphs[256];
};

GfxFont* g_font_small = nullptr;
GfxFont* g_font_large = nullptr;
GfxFont* g_font_narrow = nullptr;

void (*g_font_fail)(const ContentError* err) = app_fail_font_file;
const char* g_font_system_root = "";
int32_t g_font_atlas_limit = 0;

int32_t g_gfx_text_record_count = 0;
GfxTextRecord g_gfx_text_record[GFX_TEXT_RECORD_MAX] = {};

namespace {

// The three fonts live here; the globals point in while a font exists.
GfxFont g_font_table[3] = {};
FT_Library g_ft = nullptr;

struct SystemFace {
  const char* face;
  const char* files[3];
};
// The faces the game names, to files the system's font packages install. Liberation Sans
// Narrow has the named face's widths, so layouts made for it still fit.
const SystemFace kSystemFaces[] = {
    {"Arial Narrow",
     {"/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", nullptr}},
    {"MS Shell Dlg", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr, nullptr}},
};

// ---------------------------------------------------------------- the atlas

static_assert(FONT_BATCH_GLYPHS == GFX_BATCH_QUADS, "a text's draws are the device's batches");

int32_t g_batch_glyphs = 0;  // glyphs queued since the text's last draw

int32_t atlas_side_for(int32_t pixel_size) {
  // Room for every glyph of the code page at once, so refills stay rare.
  int32_t side = 256;
  while (side < 20 * pixel_size && side < 4096) side *= 2;
  const int32_t max_size = gfx_max_texture_size();
  if (max_size > 0 && side > max_size) side = max_size;
  if (g_font_atlas_limit > 0 && side > g_font_atlas_limit) side = g_font_atlas_limit;
  return side;
}

void make_atlas(GfxFont* f) {
  const int32_t side = atlas_side_for(f->pixel_size);
  f->atlas = gfx_create_coverage_texture(side);
  f->shelf = FontShelf{side, 0, 0, 0};
}

// ---------------------------------------------------------------- faces

int32_t round_units(double units, int32_t pixel_size, int32_t units_per_em) {
  return static_cast<int32_t>(std::floor(units * pixel_size / units_per_em + 0.5));
}

bool open_font(GfxFont* f, const char* path, int32_t pixel_size) {
  *f = GfxFont{};
  f->slot_byte = -1;
  if (!g_ft || pixel_size <= 0) return false;
  if (FT_New_Face(g_ft, path, 0, &f->face) != 0) {
    std::fprintf(stderr, "cannot read the font file %s\n", path);
    f->face = nullptr;
    return false;
  }
  if (FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    std::fprintf(stderr, "the font %s has no size of %d pixels\n", path, pixel_size);
    FT_Done_Face(f->face);
    f->face = nullptr;
    return false;
  }
  FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
  f->pixel_size = pixel_size;
  const int32_t upem = f->face->units_per_EM;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f->face, FT_SFNT_OS2));
  if (upem > 0 && os2 && os2->version != 0xFFFF) {
    f->ascent = round_units(os2->usWinAscent, pixel_size, upem);
    f->descent = round_units(os2->usWinDescent, pixel_size, upem);
  } else if (upem > 0) {
    f->ascent = round_units(f->face->ascender, pixel_size, upem);
    f->descent = round_units(-static_cast<double>(f->face->descender), pixel_size, upem);
  } else {
    // A bitmap face: its size's own metrics.
    f->ascent = static_cast<int32_t>((f->face->size->metrics.ascender + 32) >> 6);
    f->descent = static_cast<int32_t>((-f->face->size->metrics.descender + 32) >> 6);
  }
  return true;
}

void close_font(GfxFont* f) {
  if (f->atlas) gfx_delete_texture(f->atlas);
  if (f->face) FT_Done_Face(f->face);
  *f = GfxFont{};
}

// Loads the byte's glyph (the face's missing-glyph shape when it has none); render also makes
// the coverage bitmap. False when nothing could be loaded.
bool load_glyph(GfxFont* f, uint8_t byte, bool render) {
  const uint32_t cp = gfx_cp1252_code_point(byte);
  const FT_UInt index = FT_Get_Char_Index(f->face, cp);
  f->slot_byte = -1;
  if (FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT) != 0) return false;
  FontGlyph& g = f->glyphs[byte];
  g.advance = static_cast<int32_t>((f->face->glyph->advance.x + 32) >> 6);
  g.measured = 1;
  if (!render) return true;
  if (FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_GlyphSlot slot = f->face->glyph;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int32_t>(slot->bitmap.width);
  g.height = static_cast<int32_t>(slot->bitmap.rows);
  g.boxed = 1;
  f->slot_byte = byte;
  return true;
}

const FontGlyph& measured_glyph(GfxFont* f, uint8_t byte) {
  FontGlyph& g = f->glyphs[byte];
  if (!g.measured && !load_glyph(f, byte, false)) g.measured = 1;  // unloadable: advance 0
  return g;
}

// ---------------------------------------------------------------- layout

int32_t target_width() { return gfx_device_ready() ? gfx_target_width() : g_display_settings.width; }
int32_t target_height() { return gfx_device_ready() ? gfx_target_height() : g_display_settings.height; }

// Steps over a line break at text[i]; returns the bytes it takes (0: not a break).
int32_t line_break_length(const char* text, int32_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] == '\r') return text[i + 1] == '\n' ? 2 : 1;
  return 0;
}

struct Clip {
  int32_t left, top, right, bottom;
};

struct DrawPass {
  GfxFont* font;
  uint32_t colour;
  Clip clip;
  bool gl;         // draw through the device (else only count)
  GfxDrawKey key;  // the atlas, exact sampler, alpha blend, whole target
  double to_virtual_x, to_virtual_y;  // target pixels to virtual units
  int32_t glyphs;  // quads emitted
  int32_t batches;
};

void flush_batch(DrawPass* pass) {
  if (g_batch_glyphs == 0) return;
  pass->batches += 1;
  if (pass->gl) gfx_device_flush();
  g_batch_glyphs = 0;
}

// Puts the glyph's bitmap into the atlas, emptying a full atlas first (after drawing what the
// batch holds, since those quads point into it). False when it cannot go in at all.
bool place_in_atlas(DrawPass* pass, uint8_t byte) {
  GfxFont* f = pass->font;
  FontGlyph& g = f->glyphs[byte];
  if (g.in_atlas) return true;
  int32_t x = 0, y = 0;
  if (!gfx_font_shelf_place(&f->shelf, g.width, g.height, &x, &y)) {
    flush_batch(pass);
    for (FontGlyph& other : f->glyphs) other.in_atlas = 0;
    f->shelf = FontShelf{f->shelf.side, 0, 0, 0};
    if (!gfx_font_shelf_place(&f->shelf, g.width, g.height, &x, &y)) return false;
  }
  // The slot's bitmap is gone once another glyph loads: then render this one again.
  if (f->slot_byte != byte && !load_glyph(f, byte, true)) return false;
  const FT_Bitmap& bm = f->face->glyph->bitmap;
  if (bm.pitch <= 0 && bm.rows > 1) return false;  // bottom-up bitmaps are not made by the grey renderer
  gfx_upload_coverage_box(f->atlas, x, y, g.width, g.height, bm.pitch > 0 ? bm.pitch : g.width, bm.buffer);
  g.atlas_x = x;
  g.atlas_y = y;
  g.in_atlas = 1;
  return true;
}

void emit_glyph(DrawPass* pass, uint8_t byte, int32_t pen_x, int32_t baseline) {
  GfxFont* f = pass->font;
  FontGlyph& g = f->glyphs[byte];
  if (!g.boxed && !load_glyph(f, byte, true)) return;
  if (g.width <= 0 || g.height <= 0) return;
  int32_t x0 = pen_x + g.left, y0 = baseline - g.top;
  int32_t x1 = x0 + g.width, y1 = y0 + g.height;
  const Clip& c = pass->clip;
  if (x1 <= c.left || x0 >= c.right || y1 <= c.top || y0 >= c.bottom) return;
  if (pass->gl && !place_in_atlas(pass, byte)) return;
  // Clip to whole pixels; the nearest sampler keeps texels and pixels one to one.
  int32_t u0 = g.atlas_x, v0 = g.atlas_y;
  if (x0 < c.left) { u0 += c.left - x0; x0 = c.left; }
  if (y0 < c.top) { v0 += c.top - y0; y0 = c.top; }
  if (x1 > c.right) x1 = c.right;
  if (y1 > c.bottom) y1 = c.bottom;
  const int32_t u1 = u0 + (x1 - x0), v1 = v0 + (y1 - y0);
  pass->glyphs += 1;
  if (g_batch_glyphs == FONT_BATCH_GLYPHS) {
    // The device draws a full batch by itself when the next quad comes.
    pass->batches += 1;
    g_batch_glyphs = 0;
  }
  g_batch_glyphs += 1;
  if (!pass->gl) return;
  const float side = static_cast<float>(f->shelf.side > 0 ? f->shelf.side : 1);
  // Corners in the device's virtual units (origin at the centre, z = w = 1), which its
  // projection turns back into these whole target pixels.
  const float vx0 = static_cast<float>(x0 * pass->to_virtual_x - 400.0);
  const float vx1 = static_cast<float>(x1 * pass->to_virtual_x - 400.0);
  const float vy0 = static_cast<float>(y0 * pass->to_virtual_y - 300.0);
  const float vy1 = static_cast<float>(y1 * pass->to_virtual_y - 300.0);
  const float fu0 = u0 / side, fv0 = v0 / side, fu1 = u1 / side, fv1 = v1 / side;
  const QuadVertex quad[4] = {{vx0, vy0, 1.0f, pass->colour, fu0, fv0},
                              {vx1, vy0, 1.0f, pass->colour, fu1, fv0},
                              {vx0, vy1, 1.0f, pass->colour, fu0, fv1},
                              {vx1, vy1, 1.0f, pass->colour, fu1, fv1}};
  gfx_device_queue_quad(quad, &pass->key);
}

// Lays the text out from the rectangle's corner and emits every glyph that shows.
void lay_out(DrawPass* pass, const int32_t rect[4], const char* text) {
  GfxFont* f = pass->font;
  const int32_t line_height = f->ascent + f->descent;
  int32_t pen_x = rect[0];
  int32_t line_top = rect[1];
  const int32_t reach = 2 * f->pixel_size;  // farther than any glyph reaches past its pen
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    const int32_t br = line_break_length(text, i);
    if (br > 0) {
      i += br - 1;
      pen_x = rect[0];
      line_top += line_height;
      if (line_top >= pass->clip.bottom) return;
      continue;
    }
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (gfx_cp1252_code_point(byte) == 0) continue;
    const int32_t advance = measured_glyph(f, byte).advance;
    // Glyphs wholly off the sides are not rasterised.
    if (pen_x - reach < pass->clip.right && pen_x + advance + reach > pass->clip.left) {
      emit_glyph(pass, byte, pen_x, line_top + f->ascent);
    }
    pen_x += advance;
  }
}

void record_text(const GfxFont* font, float x, float y, uint32_t colour, const char* text, const int32_t rect[4],
                 const DrawPass& pass) {
  const int32_t n = g_gfx_text_record_count++;
  if (n >= GFX_TEXT_RECORD_MAX) return;
  GfxTextRecord& r = g_gfx_text_record[n];
  r = GfxTextRecord{};
  r.font = font;
  r.x = x;
  r.y = y;
  std::memcpy(r.rect, rect, sizeof r.rect);
  r.colour = colour;
  r.glyphs = pass.glyphs;
  r.batches = pass.batches;
  r.quads_before = g_gfx_record_count;
  std::strncpy(r.text, text, sizeof r.text - 1);
}

}  // namespace

// ---------------------------------------------------------------- pure rules

int32_t gfx_font_pixel_height(int32_t height_at_800, int32_t target_width) {
  const double h = -static_cast<double>(height_at_800) * target_width / 800.0;
  const int32_t truncated = static_cast<int32_t>(h);
  return truncated < 0 ? -truncated : truncated;
}

void gfx_text_rect(float x, float y, int32_t target_width, int32_t target_height, int32_t rect[4]) {
  const double W = target_width, H = target_height;
  const double xs[4] = {x * W * 0.00125, y * H / 600.0, x + W, y + H};
  for (int i = 0; i < 4; ++i) {
    // Positions come from layouts and callers' arithmetic: keep the conversion defined.
    const double v = xs[i];
    rect[i] = !(v > -1e9) ? -1000000000 : v > 1e9 ? 1000000000 : static_cast<int32_t>(v);
  }
}

void gfx_text_units(int32_t width_px, int32_t height_px, int32_t target_width, int32_t target_height,
                    int32_t* width, int32_t* height) {
  *width = target_width > 0 ? static_cast<int32_t>(static_cast<double>(width_px) / target_width * 800.0) : 0;
  // Scaled by 800, not 600, exactly like the width: layouts rely on it.
  *height = target_height > 0 ? static_cast<int32_t>(static_cast<double>(height_px) / target_height * 800.0) : 0;
}

uint32_t gfx_cp1252_code_point(uint8_t byte) {
  static const uint16_t high[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (byte < 0x20) return 0;
  if (byte >= 0x80 && byte < 0xA0) return high[byte - 0x80];
  return byte;
}

uint32_t gfx_text_shadow_colour(uint32_t colour) { return (colour >> 1) & 0xFF000000u; }

const char* gfx_font_system_file(const char* face, int32_t index) {
  if (!face || index < 0 || index >= 3) return nullptr;
  for (const SystemFace& s : kSystemFaces) {
    if (std::strcmp(s.face, face) == 0) return s.files[index];
  }
  return nullptr;
}

bool gfx_font_shelf_place(FontShelf* shelf, int32_t w, int32_t h, int32_t* x, int32_t* y) {
  if (w < 0 || h < 0 || w > shelf->side || h > shelf->side) return false;
  int32_t px = shelf->x, py = shelf->y, row = shelf->row_height;
  if (px + w > shelf->side) {
    // A new row under the tallest box of this one, after the gap.
    py += row + 1;
    px = 0;
    row = 0;
  }
  if (py + h > shelf->side) return false;
  *x = px;
  *y = py;
  shelf->x = px + w + 1;
  shelf->y = py;
  shelf->row_height = row > h ? row : h;
  return true;
}

// ---------------------------------------------------------------- lifetime

void gfx_create_fonts() {
  gfx_release_fonts();
  ContentError err = {};
  char path[4096];
  if (!content_get_local_copy(FONT_GAME_FILE, path, sizeof path, &err)) {
    g_font_fail(&err);
    return;  // only a test's hook comes back
  }
  if (FT_Init_FreeType(&g_ft) != 0) {
    std::fprintf(stderr, "FreeType does not start: no text will show\n");
    g_ft = nullptr;
    return;
  }
  const int32_t w = target_width();
  if (open_font(&g_font_table[0], path, gfx_font_pixel_height(FONT_SMALL_HEIGHT, w))) g_font_small = &g_font_table[0];
  if (open_font(&g_font_table[1], path, gfx_font_pixel_height(FONT_LARGE_HEIGHT, w))) g_font_large = &g_font_table[1];

  std::string tried;
  for (int32_t i = 0; gfx_font_system_file("Arial Narrow", i) && !g_font_narrow; ++i) {
    char file[4096];
    std::snprintf(file, sizeof file, "%s%s", g_font_system_root, gfx_font_system_file("Arial Narrow", i));
    tried += (tried.empty() ? "" : ", ") + std::string(file);
    if (access(file, R_OK) != 0) continue;
    if (open_font(&g_font_table[2], file, gfx_font_pixel_height(FONT_NARROW_HEIGHT, w))) {
      g_font_narrow = &g_font_table[2];
    }
  }
  if (!g_font_narrow) std::fprintf(stderr, "no narrow font (tried %s): small print is left out\n", tried.c_str());

  if (!gfx_device_ready() || g_gfx_recording) return;
  GfxFont* fonts[3] = {g_font_small, g_font_large, g_font_narrow};
  for (GfxFont* f : fonts) {
    if (f) make_atlas(f);
  }
}

void gfx_release_fonts() {
  const bool gl = gfx_device_ready();
  GfxFont** fonts[3] = {&g_font_small, &g_font_large, &g_font_narrow};
  for (int32_t i = 0; i < 3; ++i) {
    // Atlases go only while their device does; a destroyed device took them with it.
    if (!gl) g_font_table[i].atlas = 0;
    close_font(&g_font_table[i]);
    *fonts[i] = nullptr;
  }
  if (g_ft) FT_Done_FreeType(g_ft);
  g_ft = nullptr;
}

// ---------------------------------------------------------------- facts

int32_t gfx_font_pixel_size(const GfxFont* font) { return font ? font->pixel_size : 0; }
int32_t gfx_font_line_height(const GfxFont* font) { return font ? font->ascent + font->descent : 0; }
int32_t gfx_font_ascent(const GfxFont* font) { return font ? font->ascent : 0; }

int32_t gfx_font_advance(GfxFont* font, uint8_t byte) {
  if (!font || gfx_cp1252_code_point(byte) == 0) return 0;
  return measured_glyph(font, byte).advance;
}

void gfx_font_extent(GfxFont* font, const char* text, int32_t* width_px, int32_t* height_px) {
  *width_px = 0;
  *height_px = 0;
  if (!font || !text || text[0] == '\0') return;
  int32_t lines = 1, line_width = 0, widest = 0;
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    const int32_t br = line_break_length(text, i);
    if (br > 0) {
      i += br - 1;
      if (text[i + 1] != '\0') lines += 1;  // a break at the very end starts no line
      line_width = 0;
      continue;
    }
    line_width += gfx_font_advance(font, static_cast<uint8_t>(text[i]));
    if (line_width > widest) widest = line_width;
  }
  *width_px = widest;
  *height_px = lines * gfx_font_line_height(font);
}

// ---------------------------------------------------------------- drawing

void gfx_draw_text(GfxFont* font, float x, float y, uint32_t colour, const char* text) {
  if (!font || !text) return;
  const int32_t W = target_width(), H = target_height();
  int32_t rect[4];
  gfx_text_rect(x, y, W, H, rect);
  DrawPass pass = {};
  pass.font = font;
  pass.colour = colour;
  pass.clip = Clip{rect[0] > 0 ? rect[0] : 0, rect[1] > 0 ? rect[1] : 0, rect[2] < W ? rect[2] : W,
                   rect[3] < H ? rect[3] : H};
  if (g_gfx_recording) {
    lay_out(&pass, rect, text);
    flush_batch(&pass);
    record_text(font, x, y, colour, text, rect, pass);
    return;
  }
  if (!gfx_device_ready() || !font->atlas) return;
  if (pass.clip.left >= pass.clip.right || pass.clip.top >= pass.clip.bottom) return;
  pass.gl = true;
  // Text blends the same way whatever the last sprite used, over the whole target whatever
  // the viewport.
  pass.key = GfxDrawKey{};
  pass.key.texture = font->atlas;
  pass.key.blend = 0;  // BLEND_ALPHA
  pass.key.exact = 1;
  pass.key.viewport[2] = W;
  pass.key.viewport[3] = H;
  pass.to_virtual_x = 800.0 / W;
  pass.to_virtual_y = 600.0 / H;
  g_batch_glyphs = 0;
  lay_out(&pass, rect, text);
  flush_batch(&pass);
}

void gfx_measure_text(GfxFont* font, const char* text, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  gfx_font_extent(font, text, &w, &h);
  gfx_text_units(w, h, target_width(), target_height(), width, height);
}

void gfx_draw_text_centred(GfxFont* font, float x, float y, uint32_t colour, const char* text, bool shadow) {
  if (!font || !text) return;
  int32_t w = 0, h = 0;
  gfx_measure_text(font, text, &w, &h);
  const float left = x - static_cast<float>(w / 2);  // halved in integers, as layouts expect
  if (shadow) gfx_draw_text(font, left - 2.0f, y + 2.0f, gfx_text_shadow_colour(colour), text);
  gfx_draw_text(font, left, y, colour, text);
}

void gfx_text_record_clear() {
  g_gfx_text_record_count = 0;
  std::memset(g_gfx_text_record, 0, sizeof g_gfx_text_record);
}
