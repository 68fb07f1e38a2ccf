// Fonts without a screen: the sizing, placement and measuring rules, the metrics of real faces,
// the code page, centring and shadows, failures and the lifecycle. Texts are seen through the
// recording back end, which lays them out as drawing would but draws nothing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "platform/content.h"
#include "support/recording_fonts.h"

namespace {

// Checks how text is sized, placed, measured and laid out, without any OpenGL. The FontRules tests
// call pure functions with tables of inputs and results. The Fonts tests load real faces with
// gfx_create_fonts() from temporary folders, compare the numbers with FreeType's own through
// TestFace, and read what was drawn from g_gfx_text_record. The target size must be set before the
// fonts are created, because it decides their pixel height. The last test lets the real failure
// handler end a child process.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kNarrow = "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf";

ContentError g_failure = {};
int g_failures = 0;
// Takes the place of the handler that ends the program. It returns, so gfx_create_fonts() carries
// on and the test can see what state it leaves; the error is copied because the pointer is only
// known to be good during the call.
void record_failure(const ContentError* err) {
  g_failure = *err;
  g_failures += 1;
}

// A face opened by the test itself, to check the fonts against FreeType's own numbers.
struct TestFace {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  TestFace(const char* path, int32_t pixels) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, path, 0, &face);
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  }
  ~TestFace() {
    // The face goes before the library, because closing the library destroys the faces still open
    // in it.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // The hinted advance in 26.6 units of a code point.
  long advance_26_6(uint32_t cp) const {
    FT_Load_Glyph(face, FT_Get_Char_Index(face, cp), FT_LOAD_DEFAULT);
    // The glyph slot belongs to the face and is overwritten by the next load, so the number is
    // read at once. There are 64 units to a pixel: 640 is 10 pixels.
    return face->glyph->advance.x;
  }
};

// Sets up the recording back end and temporary roots before each test, and puts the failure hook
// and the system font root back afterwards, since tests replace them.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_fonts_start(roots_);
    g_font_fail = record_failure;
    g_failures = 0;
  }
  void TearDown() override {
    recording_fonts_stop();
    g_font_fail = app_fail_font_file;
    g_font_system_root = "";
  }
  // Changes only the settings; fonts that exist already keep their size until they are created
  // again.
  static void target(int32_t w, int32_t h) {
    g_display_settings.width = w;
    g_display_settings.height = h;
  }
  TempRoots roots_;
};

}  // namespace

// ---------------------------------------------------------------- sizes, placement, units

TEST(FontRules, PixelHeightsScaleWithTheTargetWidthTruncated) {
  struct Case {
    int32_t width, small, large, narrow;
  };
  const Case cases[] = {{800, 19, 38, 13}, {1280, 30, 60, 20}, {1600, 38, 76, 26}, {1920, 45, 91, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(gfx_font_pixel_height(FONT_SMALL_HEIGHT, c.width), c.small) << c.width;
    EXPECT_EQ(gfx_font_pixel_height(FONT_LARGE_HEIGHT, c.width), c.large) << c.width;
    EXPECT_EQ(gfx_font_pixel_height(FONT_NARROW_HEIGHT, c.width), c.narrow) << c.width;
  }
}

// Left and top are scaled to the target: -3.9 x 1280 / 800 = -6.24 gives -6. Right and bottom add
// the unscaled position to the target's size: -3.9 + 1280 = 1276.1 gives 1276.
TEST(FontRules, RectangleFromTheVirtualPosition) {
  struct Case {
    float x, y;
    int32_t w, h;
    int32_t rect[4];
  };
  const Case cases[] = {
      {400.0f, 300.0f, 1600, 1200, {800, 600, 2000, 1500}},
      // Right and bottom are the virtual position plus the whole target, as the layouts expect.
      {10.5f, 20.7f, 800, 600, {10, 20, 810, 620}},
      {-3.9f, -0.5f, 1280, 720, {-6, 0, 1276, 719}},  // truncated toward zero
      {799.0f, 599.0f, 1280, 720, {1278, 718, 2079, 1319}},
  };
  for (const Case& c : cases) {
    int32_t r[4];
    gfx_text_rect(c.x, c.y, c.w, c.h, r);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], c.rect[i]) << c.x << "," << c.y << " edge " << i;
  }
  int32_t r[4];
  // Converting NaN or a float too large for an int is undefined in C++, so the function has to
  // deal with both before the cast.
  gfx_text_rect(std::nanf(""), 1e30f, 800, 600, r);  // defined, far off screen
  EXPECT_LT(r[0], 0);
  EXPECT_GT(r[1], 600);
}

// A pixel width w becomes w / W x 800, truncated: 200 / 1600 x 800 = 100. Dividing as integers
// would give 0 for anything narrower than the target. A target of size 0 must give 0 and not
// divide.
TEST(FontRules, PixelExtentsBecomeVirtualUnitsByFloatingDivision) {
  struct Case {
    int32_t w_px, h_px, W, H, width, height;
  };
  const Case cases[] = {
      {0, 19, 800, 600, 0, 25},     // 19 / 600 x 800: the height is scaled by 800 too
      {0, 35, 1280, 720, 0, 38},
      {200, 0, 1600, 1200, 100, 0},
      {1, 1, 1920, 1080, 0, 0},
      {45, 19, 800, 600, 45, 25},
      {7, 7, 0, 0, 0, 0},           // no target yet
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that both outputs are written, even where the result is 0.
    int32_t w = -1, h = -1;
    gfx_text_units(c.w_px, c.h_px, c.W, c.H, &w, &h);
    EXPECT_EQ(w, c.width) << c.w_px << " at " << c.W;
    EXPECT_EQ(h, c.height) << c.h_px << " at " << c.H;
  }
}

// Bytes 0x80 to 0x9F are where this code page departs from Latin-1, as with 0x80 for the euro
// sign. A result of 0 means that the byte has no character; control bytes count as such too.
TEST(FontRules, WindowsCodePage) {
  struct Case {
    uint8_t byte;
    uint32_t cp;
  };
  const Case cases[] = {{'A', 'A'},     {' ', ' '},     {0xE9, 0xE9},   {0x80, 0x20AC}, {0x85, 0x2026},
                        {0x99, 0x2122}, {0x9F, 0x0178}, {0xFF, 0xFF},   {0x81, 0},      {0x8D, 0},
                        {0x8F, 0},      {0x90, 0},      {0x9D, 0},      {'\t', 0},      {0x01, 0},
                        {0x1F, 0}};
  for (const Case& c : cases) EXPECT_EQ(gfx_cp1252_code_point(c.byte), c.cp) << int(c.byte);
}

// The alpha is halved with truncation: 0xFF becomes 0x7F and 1 becomes 0. The colour bits are
// dropped.
TEST(FontRules, ShadowIsBlackAtHalfTheAlpha) {
  EXPECT_EQ(gfx_text_shadow_colour(0xFF123456u), 0x7F000000u);
  EXPECT_EQ(gfx_text_shadow_colour(0x80FFFFFFu), 0x40000000u);
  EXPECT_EQ(gfx_text_shadow_colour(0x01FFFFFFu), 0x00000000u);
}

TEST(FontRules, ShelfPackingKeepsAGapAndSaysWhenFull) {
  // A square of side 16 with nothing placed yet. One pixel is left free after each glyph, so the
  // first, 5 wide, puts the next at x = 6, and the second moves it to 12. The tallest of the row
  // is 6, so the next row starts at 0 + 6 + 1 = 7.
  FontShelf s = {16, 0, 0, 0};
  int32_t x = -1, y = -1;
  ASSERT_TRUE(gfx_font_shelf_place(&s, 5, 4, &x, &y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(gfx_font_shelf_place(&s, 5, 6, &x, &y));
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(gfx_font_shelf_place(&s, 5, 2, &x, &y));  // 12 + 5 > 16: the next row, under the tallest
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 7);
  ASSERT_TRUE(gfx_font_shelf_place(&s, 5, 9, &x, &y));  // reaches the bottom edge exactly
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 7);
  // The last glyph reached 7 + 9 = 16, so a new row would start at 17. A refused glyph, whether
  // for height or for width, must leave the shelf as it was.
  const FontShelf before = s;
  EXPECT_FALSE(gfx_font_shelf_place(&s, 5, 3, &x, &y));  // a new row would start at 17
  EXPECT_FALSE(gfx_font_shelf_place(&s, 17, 1, &x, &y));
  EXPECT_EQ(s.x, before.x);
  EXPECT_EQ(s.y, before.y);
  EXPECT_EQ(s.row_height, before.row_height);
}

// The second argument is the order of preference; a null result ends the list. An unknown or null
// face name has no candidates at all.
TEST(FontRules, SystemFacesMapToInstalledFiles) {
  EXPECT_STREQ(gfx_font_system_file("Arial Narrow", 0), kNarrow);
  EXPECT_STREQ(gfx_font_system_file("Arial Narrow", 1), "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf");
  EXPECT_EQ(gfx_font_system_file("Arial Narrow", 2), nullptr);
  EXPECT_STREQ(gfx_font_system_file("MS Shell Dlg", 0), kDejaVu);
  EXPECT_EQ(gfx_font_system_file("Comic", 0), nullptr);
  EXPECT_EQ(gfx_font_system_file(nullptr, 0), nullptr);
}

// ---------------------------------------------------------------- real faces

TEST_F(Fonts, SizesFollowTheTargetWidth) {
  target(1280, 720);
  gfx_create_fonts();
  ASSERT_NE(g_font_small, nullptr);
  ASSERT_NE(g_font_large, nullptr);
  ASSERT_NE(g_font_narrow, nullptr);
  EXPECT_EQ(gfx_font_pixel_size(g_font_small), 30);
  EXPECT_EQ(gfx_font_pixel_size(g_font_large), 60);
  EXPECT_EQ(gfx_font_pixel_size(g_font_narrow), 20);
  EXPECT_EQ(g_failures, 0);
}

// The line height is the sum of two values rounded separately: 11.6 and 2.6 give 12 + 3 = 15,
// where rounding their sum would give 14. The 13 is the narrow font's pixel height at width 800.
TEST_F(Fonts, NarrowFaceMetricsAreTheWindowsOnesWithoutKerning) {
  gfx_create_fonts();
  ASSERT_NE(g_font_narrow, nullptr);
  TestFace t(kNarrow, 13);
  ASSERT_NE(t.face, nullptr);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(t.face, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  const double upem = t.face->units_per_EM;
  const int32_t ascent = static_cast<int32_t>(std::lround(os2->usWinAscent * 13 / upem));
  const int32_t descent = static_cast<int32_t>(std::lround(os2->usWinDescent * 13 / upem));
  EXPECT_EQ(gfx_font_line_height(g_font_narrow), ascent + descent);
  EXPECT_EQ(gfx_font_ascent(g_font_narrow), ascent);

  const long a = t.advance_26_6('A'), v = t.advance_26_6('V');
  EXPECT_EQ(a % 64, 0) << "hinted advances are whole pixels";
  int32_t w = 0, h = 0;
  // A and V are a pair that fonts commonly draw closer together. The width being the plain sum of
  // the advances shows that no kerning is applied.
  gfx_font_extent(g_font_narrow, "AV", &w, &h);
  EXPECT_EQ(w, (a + v) / 64);
  EXPECT_EQ(h, ascent + descent);
}

TEST_F(Fonts, MeasuringLinesAndBreaks) {
  gfx_create_fonts();
  GfxFont* f = g_font_small;
  ASSERT_NE(f, nullptr);
  const int32_t lh = gfx_font_line_height(f);
  const int32_t a = gfx_font_advance(f, 'A'), b = gfx_font_advance(f, 'B'), c = gfx_font_advance(f, 'C');
  ASSERT_GT(a, 0);
  struct Case {
    const char* text;
    int32_t width, height;
  };
  // The width is that of the widest line, the height a whole number of lines. In the last row the
  // literal is split before the B, because B is a hex digit and would be read as part of the
  // escape.
  const Case cases[] = {
      {"AB\nC", a + b > c ? a + b : c, 2 * lh},
      {"C\nAB", a + b > c ? a + b : c, 2 * lh},
      {"A\r\nB", a > b ? a : b, 2 * lh},  // CR-LF breaks once
      {"A\rB", a > b ? a : b, 2 * lh},
      {"A\n", a, lh},                      // a break at the very end starts no line
      {"A\n\nB", a > b ? a : b, 3 * lh},
      {"", 0, 0},
      {"A\tB\x01", a + b, lh},             // control bytes advance nothing
      {"A\x81\x8D\x8F\x90\x9D" "B", a + b, lh},  // nor do the unassigned ones
  };
  for (const Case& k : cases) {
    int32_t w = -1, h = -1;
    gfx_font_extent(f, k.text, &w, &h);
    EXPECT_EQ(w, k.width) << k.text;
    EXPECT_EQ(h, k.height) << k.text;
  }
  // In virtual units at 800 x 600: the width as is, the height x 800 / 600.
  int32_t w = 0, h = 0;
  gfx_measure_text(f, "AB\nC", &w, &h);
  EXPECT_EQ(w, a + b > c ? a + b : c);
  // The height is divided by the target's 600 but multiplied by 800, then truncated, as
  // gfx_text_units() does.
  EXPECT_EQ(h, static_cast<int32_t>(2.0 * lh / 600.0 * 800.0));
}

TEST_F(Fonts, BytesDrawTheirCodePageCharacters) {
  gfx_create_fonts();
  // Opened at 19, the small font's height at width 800. Byte 0x97 stands for the dash U+2014, so
  // its advance must be that glyph's.
  TestFace t(kDejaVu, 19);
  EXPECT_EQ(gfx_font_advance(g_font_small, 0xE9), t.advance_26_6(0xE9) / 64);
  EXPECT_EQ(gfx_font_advance(g_font_small, 0x80), t.advance_26_6(0x20AC) / 64);
  EXPECT_EQ(gfx_font_advance(g_font_small, 0x97), t.advance_26_6(0x2014) / 64);
  EXPECT_NE(gfx_font_advance(g_font_small, 0x80), gfx_font_advance(g_font_small, 'i'));
  // A format is four glyphs, never a conversion.
  gfx_draw_text(g_font_small, 0, 0, 0xFFFFFFFFu, "%s%n");
  ASSERT_EQ(g_gfx_text_record_count, 1);
  EXPECT_EQ(g_gfx_text_record[0].glyphs, 4);
  EXPECT_STREQ(g_gfx_text_record[0].text, "%s%n");
  int32_t w = 0, h = 0;
  gfx_font_extent(g_font_small, "%s%n", &w, &h);
  EXPECT_EQ(w, 2 * gfx_font_advance(g_font_small, '%') + gfx_font_advance(g_font_small, 's') +
                   gfx_font_advance(g_font_small, 'n'));
}

// ---------------------------------------------------------------- centring, shadow, clipping

TEST_F(Fonts, CentringHalvesTheWidthInIntegersAndTheShadowGoesFirst) {
  gfx_create_fonts();
  // A text of odd measured width shows the integer halving.
  std::string text;
  int32_t w = 0, h = 0;
  // Advances depend on the face, so the first candidate with an odd width is looked for instead of
  // assuming one.
  for (const char* candidate : {"A", "AB", "ABC", "Hello", "x", "WW", "Message", "abc", "mm"}) {
    gfx_measure_text(g_font_small, candidate, &w, &h);
    if (w % 2 == 1) {
      text = candidate;
      break;
    }
  }
  ASSERT_FALSE(text.empty()) << "no odd-width text among the candidates";
  gfx_draw_text_centred(g_font_small, 400.0f, 100.0f, 0xFF123456u, text.c_str(), true);
  ASSERT_EQ(g_gfx_text_record_count, 2);
  // For a width of 13 the half is 6, so the text starts at 394 and not at 393.5. The shadow lies 2
  // to the left and 2 down, and is recorded first so that the text covers it.
  const float left = 400.0f - static_cast<float>((w - 1) / 2);
  EXPECT_FLOAT_EQ(g_gfx_text_record[0].x, left - 2.0f);
  EXPECT_FLOAT_EQ(g_gfx_text_record[0].y, 102.0f);
  EXPECT_EQ(g_gfx_text_record[0].colour, 0x7F000000u);
  EXPECT_FLOAT_EQ(g_gfx_text_record[1].x, left);
  EXPECT_FLOAT_EQ(g_gfx_text_record[1].y, 100.0f);
  EXPECT_EQ(g_gfx_text_record[1].colour, 0xFF123456u);

  // Records pile up across draws, so the count has to start again from 0.
  gfx_text_record_clear();
  gfx_draw_text_centred(g_font_small, 400.0f, 100.0f, 0x80FFFFFFu, text.c_str(), false);
  ASSERT_EQ(g_gfx_text_record_count, 1);
  EXPECT_FLOAT_EQ(g_gfx_text_record[0].x, left);
}

TEST_F(Fonts, TextIsClippedToTheTarget) {
  gfx_create_fonts();
  gfx_draw_text(g_font_small, 900.0f, 0.0f, 0xFFFFFFFFu, "HHHH");   // right of the target
  gfx_draw_text(g_font_small, 0.0f, 650.0f, 0xFFFFFFFFu, "HHHH");   // below it
  gfx_draw_text(g_font_small, -2000.0f, 0.0f, 0xFFFFFFFFu, "HHHH");  // left of it
  gfx_draw_text(g_font_small, 0.0f, 0.0f, 0xFFFFFFFFu, "HH\nHH");    // wholly inside
  // A text that is clipped away completely still leaves a record, with no glyphs in it.
  ASSERT_EQ(g_gfx_text_record_count, 4);
  EXPECT_EQ(g_gfx_text_record[0].glyphs, 0);
  EXPECT_EQ(g_gfx_text_record[1].glyphs, 0);
  EXPECT_EQ(g_gfx_text_record[2].glyphs, 0);
  EXPECT_EQ(g_gfx_text_record[3].glyphs, 4);
  EXPECT_EQ(g_gfx_text_record[3].batches, 1);
}

TEST_F(Fonts, LongTextsDrawInBatches) {
  gfx_create_fonts();
  // A 4095-character line: every glyph that starts on the target is drawn.
  const std::string line(4095, 'i');
  gfx_draw_text(g_font_narrow, 0.0f, 0.0f, 0xFFFFFFFFu, line.c_str());
  const int32_t adv = gfx_font_advance(g_font_narrow, 'i');
  ASSERT_GT(adv, 0);
  // A glyph counts if it starts left of pixel 800, which is 800 / adv rounded up: with an advance
  // of 3, (800 + 2) / 3 = 267. The check allows one either way at the edge.
  const int32_t visible = (800 + adv - 1) / adv;
  ASSERT_EQ(g_gfx_text_record_count, 1);
  EXPECT_NEAR(g_gfx_text_record[0].glyphs, visible, 1);
  EXPECT_EQ(g_gfx_text_record[0].batches, (g_gfx_text_record[0].glyphs + FONT_BATCH_GLYPHS - 1) / FONT_BATCH_GLYPHS);

  // More glyphs on screen than one batch holds: 20 lines of 50.
  std::string block;
  // All 20 lines of the narrow font fit on the target, so clipping takes nothing away and all 1000
  // glyphs count.
  for (int i = 0; i < 20; ++i) block += std::string(50, 'x') + "\n";
  gfx_draw_text(g_font_narrow, 0.0f, 0.0f, 0xFFFFFFFFu, block.c_str());
  ASSERT_EQ(g_gfx_text_record_count, 2);
  EXPECT_EQ(g_gfx_text_record[1].glyphs, 1000);
  EXPECT_EQ(g_gfx_text_record[1].batches, 4);
}

// ---------------------------------------------------------------- lifecycle and failures

TEST_F(Fonts, ReleasedFontsAreNoneAndDoNothing) {
  gfx_create_fonts();
  GfxFont* small = g_font_small;
  ASSERT_NE(small, nullptr);
  gfx_release_fonts();
  EXPECT_EQ(g_font_small, nullptr);
  EXPECT_EQ(g_font_large, nullptr);
  EXPECT_EQ(g_font_narrow, nullptr);
  // Starting from 7 shows that measuring with no font writes zeros and does not leave the outputs
  // alone.
  int32_t w = 7, h = 7;
  gfx_measure_text(g_font_small, "Hello", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  gfx_draw_text(g_font_small, 10, 10, 0xFFFFFFFFu, "Hello");
  gfx_draw_text_centred(g_font_large, 10, 10, 0xFFFFFFFFu, "Hello", true);
  EXPECT_EQ(g_gfx_text_record_count, 0);
  gfx_release_fonts();  // twice is harmless
}

TEST_F(Fonts, CreatingAgainReleasesFirstAndLeaksNothing) {
  for (int i = 0; i < 100; ++i) {
    gfx_create_fonts();
    gfx_draw_text(g_font_small, 0, 0, 0xFFFFFFFFu, "Leak?");
    // After an even pass the fonts are gone, after an odd one they are still there, so both ways
    // into gfx_create_fonts() are taken. The last pass, 99, leaves them in place for the check
    // below.
    if (i % 2 == 0) gfx_release_fonts();  // every other creation finds fonts to release first
  }
  ASSERT_NE(g_font_small, nullptr);
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, "A", &w, &h);
  EXPECT_GT(w, 0);
}

TEST_F(Fonts, MissingGameFontGoesToTheFailurePath) {
  std::filesystem::remove(roots_.data + "/Graphics/VLMR_FONT.ttf");
  gfx_create_fonts();
  // Two fonts come from this file, yet the failure is reported once.
  EXPECT_EQ(g_failures, 1);
  EXPECT_NE(g_failure.code, CONTENT_OK);
  EXPECT_NE(std::string(g_failure.description).find("VLMR_FONT.ttf"), std::string::npos) << g_failure.description;
  EXPECT_EQ(g_font_small, nullptr);
  EXPECT_EQ(g_font_large, nullptr);
}

TEST_F(Fonts, UserFolderCopyOfTheGameFontComesFirst) {
  // The path is in lower case while the data folder's copy is in mixed case, so the lookup has to
  // ignore case. Different contents let the width of W tell which copy was used.
  TempRoots::put(roots_.user, "graphics/vlmr_font.ttf", TempRoots::slurp(kNarrow));
  gfx_create_fonts();
  ASSERT_NE(g_font_small, nullptr);
  TestFace t(kNarrow, 19);
  EXPECT_EQ(gfx_font_advance(g_font_small, 'W'), t.advance_26_6('W') / 64);
}

TEST_F(Fonts, AFileThatIsNoFontLeavesTheGameFontsNone) {
  // The file is found but cannot be parsed. That is a message on stderr and not a call of the
  // failure hook, and the narrow font, which comes from a system file, still loads.
  TempRoots::put(roots_.data, "Graphics/VLMR_FONT.ttf", "not a font at all");
  testing::internal::CaptureStderr();
  gfx_create_fonts();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_failures, 0);
  EXPECT_EQ(g_font_small, nullptr);
  EXPECT_EQ(g_font_large, nullptr);
  EXPECT_NE(g_font_narrow, nullptr);
  EXPECT_NE(err.find("cannot read the font file"), std::string::npos) << err;
}

TEST_F(Fonts, MissingNarrowFaceSaysSoOnceAndTheOthersDraw) {
  // Put in front of the system paths, this makes both narrow candidates fail to open. The game
  // font comes from the content folders and is not affected.
  g_font_system_root = "/nonexistent-velmora-fonts";
  testing::internal::CaptureStderr();
  gfx_create_fonts();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_font_narrow, nullptr);
  ASSERT_NE(g_font_small, nullptr);
  ASSERT_NE(g_font_large, nullptr);
  EXPECT_NE(err.find("no narrow font"), std::string::npos) << err;
  EXPECT_NE(err.find("/nonexistent-velmora-fonts/usr/share/fonts/truetype/liberation/"), std::string::npos) << err;
  EXPECT_NE(err.find("DejaVuSansCondensed.ttf"), std::string::npos) << err;
  // One line break means one message, which names both files that were tried.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  gfx_draw_text(g_font_small, 0, 0, 0xFFFFFFFFu, "A");
  gfx_draw_text(g_font_large, 0, 0, 0xFFFFFFFFu, "A");
  gfx_draw_text(g_font_narrow, 0, 0, 0xFFFFFFFFu, "A");
  // Three draws but two records: drawing with the missing narrow font does nothing.
  ASSERT_EQ(g_gfx_text_record_count, 2);
  EXPECT_EQ(g_gfx_text_record[0].glyphs, 1);
  EXPECT_EQ(g_gfx_text_record[1].glyphs, 1);
}

TEST(FontFailureDeathTest, MissingFontFileEndsWithItsCaptionAndCode1) {
  // This style runs the test program afresh for the child, so removing the display variables there
  // leaves the parent's environment alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ContentError err = {};
  err.code = CONTENT_FAILED;
  // The description holds a backslash. The expected text at the end is a regular expression, where
  // the dot after Graphics matches it without any escaping.
  std::snprintf(err.description, sizeof err.description, "\"Graphics\\VLMR_FONT.ttf\" was not found");
  // No display in the child, so the message box cannot wait for a click.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        app_fail_font_file(&err);
      },
      testing::ExitedWithCode(1), "can't get font file from steam: \"Graphics.VLMR_FONT.ttf\" was not found");
}
