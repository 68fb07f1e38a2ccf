// The three game fonts and all text drawing. It owns the FreeType faces and one glyph atlas per
// font; glyphs are quads through the device's batcher. Texts are placed in the 800 x 600 virtual
// screen, drawn in back-buffer pixels and measured in virtual units. Text bytes are Windows-1252.
#pragma once
#include <cstdint>

struct ContentError;

// One font: a face at one pixel size and its atlas. Defined in font.cpp; callers hold pointers.
struct GfxFont;

// Null while a font is none: before creation, between release and creation, or when its face
// could not be had. Drawing in a font that is none does nothing; measuring gives 0 x 0.
extern GfxFont* g_font_small;   // the game's typeface, 19 pixels at 800 pixels of width
extern GfxFont* g_font_large;   // the game's typeface, 38
extern GfxFont* g_font_narrow;  // the narrow system face, 13

// Heights of the three fonts at 800 pixels of back-buffer width.
constexpr int32_t FONT_SMALL_HEIGHT = 19;
constexpr int32_t FONT_LARGE_HEIGHT = 38;
constexpr int32_t FONT_NARROW_HEIGHT = 13;

// The game's typeface, fetched through the content system.
constexpr const char* FONT_GAME_FILE = "Graphics\\VLMR_FONT.ttf";

// Makes the three fonts at the size of the current target (releasing any that exist). The game
// font missing ends the program through g_font_fail; the narrow face missing leaves it none with
// one line on standard error. Main thread only; the caller holds g_texture_lock at start-up.
void gfx_create_fonts();
// Releases small, large and narrow, in that order, each becoming none; then FreeType itself.
void gfx_release_fonts();

// Draws text with its top-left corner at virtual (x, y) in an ARGB colour. CR, LF and CR-LF
// break lines; every other byte is a glyph or nothing, never a format.
void gfx_draw_text(GfxFont* font, float x, float y, uint32_t colour, const char* text);
// Centred on x with its top at y; the shadow is a copy 2 units left and down in black at half
// the colour's alpha, drawn first.
void gfx_draw_text_centred(GfxFont* font, float x, float y, uint32_t colour, const char* text, bool shadow);
// The text's width and height in virtual units (both scaled by 800 over the target's size).
void gfx_measure_text(GfxFont* font, const char* text, int32_t* width, int32_t* height);

// ---------------------------------------------------------------- rules, as pure functions

// The pixel height of a font of the given height at 800 pixels for a target width:
// |(int)(-height x width / 800)|.
int32_t gfx_font_pixel_height(int32_t height_at_800, int32_t target_width);
// The drawing rectangle in target pixels (left, top, right, bottom) of text at virtual (x, y).
void gfx_text_rect(float x, float y, int32_t target_width, int32_t target_height, int32_t rect[4]);
// A pixel extent turned into virtual units: (int)(w / W x 800), (int)(h / H x 800).
void gfx_text_units(int32_t width_px, int32_t height_px, int32_t target_width, int32_t target_height,
                    int32_t* width, int32_t* height);
// The code point a Windows-1252 byte draws; 0 for bytes that draw nothing (controls, the five
// unassigned bytes).
uint32_t gfx_cp1252_code_point(uint8_t byte);
// The shadow's colour: black at half the alpha.
uint32_t gfx_text_shadow_colour(uint32_t colour);
// The candidate files of a system face, in the order tried; null past the last (or for a face
// not in the table).
const char* gfx_font_system_file(const char* face, int32_t index);

// Shelf packing of glyph boxes into a square atlas with a 1-pixel gap.
struct FontShelf {
  int32_t side;
  int32_t x;           // next free column on the current row
  int32_t y;           // top of the current row
  int32_t row_height;  // tallest box on the current row
};
// Where a w x h box goes; false when the atlas is full (the shelf is then unchanged).
bool gfx_font_shelf_place(FontShelf* shelf, int32_t w, int32_t h, int32_t* x, int32_t* y);

// ---------------------------------------------------------------- font facts, for layout and tests

int32_t gfx_font_pixel_size(const GfxFont* font);   // 0 for none
int32_t gfx_font_line_height(const GfxFont* font);  // ascent + descent, pixels
int32_t gfx_font_ascent(const GfxFont* font);
// The byte's advance in whole pixels (0 for bytes that draw nothing).
int32_t gfx_font_advance(GfxFont* font, uint8_t byte);
// The text's extent in pixels: the widest line and the lines times the line height.
void gfx_font_extent(GfxFont* font, const char* text, int32_t* width_px, int32_t* height_px);

// ---------------------------------------------------------------- hooks and the recording back end

// Called when the game font's file cannot be had; app_fail_font_file, which does not return.
extern void (*g_font_fail)(const ContentError* err);
// Put before every system font path (tests point it at an empty folder); "" in play.
extern const char* g_font_system_root;
// Largest atlas side in pixels, 0 for no limit beyond the device's (tests force refills).
extern int32_t g_font_atlas_limit;

constexpr int32_t FONT_BATCH_GLYPHS = 256;  // glyph quads per draw call: the device's batch

// While the device records (g_gfx_recording), each text drawn is recorded here instead.
struct GfxTextRecord {
  const GfxFont* font;
  float x, y;             // the position given (virtual)
  int32_t rect[4];        // the drawing rectangle, target pixels
  uint32_t colour;
  int32_t glyphs;         // glyph quads left after clipping
  int32_t batches;        // draw calls they need
  int32_t quads_before;   // g_gfx_record_count when drawn: the text's place among the sprites
  char text[256];         // the first 255 bytes
};
constexpr int32_t GFX_TEXT_RECORD_MAX = 256;  // a whole screen: a high-score table draws over 100
extern int32_t g_gfx_text_record_count;  // may pass GFX_TEXT_RECORD_MAX
extern GfxTextRecord g_gfx_text_record[GFX_TEXT_RECORD_MAX];
void gfx_text_record_clear();
