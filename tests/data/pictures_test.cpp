// The pictures, found through the program's texture plan and decoded by its own decoders.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "data_fixture.h"
#include "render/assets.h"
#include "render/image.h"
#include "render/texture.h"

namespace {

// Decodes the pictures the game names and checks their pixels and sizes against what the drawing
// code needs. load turns a plan name into a file, decodes it and copies the pixels into a Picture,
// four bytes each in the order blue, green, red, alpha; px reads them back. all_names joins the
// texture plan with a few pictures named here, and slot_picture looks a slot up in that list. The
// tables of drawn sizes and lettering strips repeat numbers used elsewhere in the game, so they
// must change together with them.
struct Picture {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> bgra;
};

// Writes the resolved file name even when it then returns false; out is changed only on success.
// The decoded image is copied and freed here, so the Picture owns its pixels.
bool load(const char* plan_name, Picture* out, std::string* resolved) {
  *resolved = gfx_find_texture_file(plan_name);
  const std::vector<uint8_t> bytes = DataFixture::read(resolved->c_str());
  GfxImage im = {};
  // An unopened file and an empty one both read as no bytes and stop before the decoder.
  if (bytes.empty() || !gfx_decode_image(bytes.data(), bytes.size(), &im)) return false;
  out->w = im.width;
  out->h = im.height;
  out->bgra.assign(im.bgra, im.bgra + static_cast<size_t>(im.width) * im.height * 4);
  gfx_image_free(&im);
  return true;
}

// Points at the four bytes of one pixel: in a picture 256 wide, (128, 1) is at (256 + 128) x 4 =
// 1536. There is no range check, so callers keep x and y inside the picture, and the pointer is
// good only while the Picture's pixels stay in place.
const uint8_t* px(const Picture& p, int32_t x, int32_t y) { return &p.bgra[(static_cast<size_t>(y) * p.w + x) * 4]; }
// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. The test for v > 0
// is needed because 0 would pass the second half.
bool pow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

const std::vector<std::pair<int32_t, const char*>>& all_names() {
  // Built on the first call and kept for the whole run, so the reference handed out stays valid.
  static const std::vector<std::pair<int32_t, const char*>> names = [] {
    std::vector<std::pair<int32_t, const char*>> v;
    for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) v.push_back({TEXTURE_PLAN[i].slot, TEXTURE_PLAN[i].file});
    // Pictures added to those of the plan table, so that the tests cover them as well.
    for (auto e : std::vector<std::pair<int32_t, const char*>>{
             {990, "Graphics\\loading_screens\\Halvane_Logo.tga"}, {523, "Graphics\\background_graphics\\Flat_texture.tga"},
             {513, "Graphics\\fx\\Filter_Film_1.tga"}, {514, "Graphics\\fx\\Filter_Film_2.tga"},
             {515, "Graphics\\fx\\Filter_Film_3.tga"}, {516, "Graphics\\fx\\Filter_Film_4.tga"},
             {517, "Graphics\\fx\\Filter_Film.tga"}, {402, "Graphics\\Loading_screens\\bink_logo.tga"}}) {
      v.push_back(e);
    }
    return v;
  }();
  return names;
}

using DataPictures = DataFixture;

}  // namespace

TEST_F(DataPictures, EveryPlannedPictureDecodesAtAPowerOfTwo) {
  std::set<std::string> files;
  for (const auto& [slot, name] : all_names()) {
    SCOPED_TRACE(name);
    Picture p;
    std::string resolved;
    ASSERT_TRUE(load(name, &p, &resolved)) << "slot " << slot;
    // Large pictures are DXT files, DXT1 where they are opaque; skins and the lettering sheet
    // keep their exact pixels.
    std::string lower_name = name;
    for (char& c : lower_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool skin = lower_name.find("character_skins") != std::string::npos;
    // The limit is 65536 pixels and includes it: 256 x 256 counts as large, 128 x 256 does not.
    // The product is taken in 64 bits.
    const bool large = int64_t{p.w} * p.h >= 256 * 256 && !skin && slot != 671;
    const std::vector<uint8_t> bytes = DataFixture::read(resolved.c_str());
    const uint8_t* blocks = nullptr;
    // Looks at the file's raw bytes, since the decoded picture no longer tells how it was stored.
    const int32_t format = gfx_dds_blocks(bytes.data(), bytes.size(), &blocks);
    bool opaque = true;
    // Starts at byte 3 and steps by 4, so it visits the alpha bytes; one value below 255 makes the
    // picture count as not opaque.
    for (size_t i = 3; i < p.bgra.size(); i += 4) opaque = opaque && p.bgra[i] == 255;
    EXPECT_EQ(resolved.find(".dds") != std::string::npos, large);
    EXPECT_EQ(format, !large ? PIXELS_BGRA8 : opaque ? PIXELS_DXT1 : PIXELS_DXT5);
    // Plan names differ in case for the same folder, such as loading_screens and Loading_screens,
    // so names are lowered before they are counted.
    std::string key = resolved;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files.insert(key);
    EXPECT_TRUE(pow2(p.w) && pow2(p.h)) << p.w << " x " << p.h;
    EXPECT_LE(p.w, 1024);
    EXPECT_LE(p.h, 1024);
  }
  // Counts distinct files, not slots: several slots may share one. Adding or dropping a picture
  // changes this number.
  EXPECT_EQ(files.size(), 207u);
}

TEST_F(DataPictures, SkinsAreDistinctOpaqueAndPassTheTransparencyTest) {
  std::vector<std::array<double, 3>> chests;
  // Slots 26 to 42 are 17 pictures. All are checked for size and alpha, but 42 is left out of the
  // colour comparison, which leaves 16.
  for (int32_t slot = 26; slot <= 42; ++slot) {
    const char* name = nullptr;
    for (const auto& [s, n] : all_names()) {
      if (s == slot) name = n;
    }
    ASSERT_NE(name, nullptr);
    Picture p;
    std::string resolved;
    ASSERT_TRUE(load(name, &p, &resolved)) << name;
    ASSERT_EQ(p.w, 256);
    ASSERT_EQ(p.h, 256);
    // Summed over the right half only, columns 128 to 255, yet divided by the area of the whole
    // picture: a fully opaque half gives 255 x 32768 / 65536.1, about 127.5, far above the limit
    // of 10.
    double alpha = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 128; x < 256; ++x) alpha += px(p, x, y)[3];
    EXPECT_GE(alpha / (256.0 * 256.0 + 0.1), 10.0) << name << " would be taken for a cheat skin";
    if (slot == 42) continue;
    // Average colour of a 64 x 64 block, hence the 4096. The index 2 - c turns the stored blue,
    // green, red into red, green, blue.
    std::array<double, 3> mean = {0, 0, 0};
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 128; x < 192; ++x)
        for (int32_t c = 0; c < 3; ++c) mean[c] += px(p, x, y)[2 - c] / 4096.0;  // chest cell (2, 0)
    chests.push_back(mean);
  }
  ASSERT_EQ(chests.size(), 16u);
  for (size_t a = 0; a < 16; ++a) {
    for (size_t b = a + 1; b < 16; ++b) {
      // Straight-line distance between two average colours. A difference of 35 in each channel
      // gives about 60.6 and passes; 34 gives about 58.9 and fails. All 120 pairs are compared.
      double d = 0;
      for (int32_t c = 0; c < 3; ++c) d += (chests[a][c] - chests[b][c]) * (chests[a][c] - chests[b][c]);
      EXPECT_GE(std::sqrt(d), 60.0) << "characters " << a << " and " << b << " look alike";
    }
  }
}

TEST_F(DataPictures, FixedSizesAndTheFlatTexture) {
  // Width first, then height: slot 571 is wide and 572 is tall.
  const std::map<int32_t, std::pair<int32_t, int32_t>> sizes = {
      {566, {64, 64}},  {567, {64, 64}},   {568, {128, 64}},   {569, {64, 64}},   {570, {64, 64}},
      {571, {128, 64}}, {572, {64, 128}},  {573, {64, 128}},   {574, {128, 128}}, {671, {1024, 1024}},
      {513, {256, 256}}, {514, {256, 256}}, {515, {256, 256}}, {516, {256, 256}}};
  for (const auto& [slot, name] : all_names()) {
    auto it = sizes.find(slot);
    Picture p;
    std::string resolved;
    // Slots with nothing to check are passed over before the costly load.
    if (it == sizes.end() && slot != 523 && slot != 0) continue;
    ASSERT_TRUE(load(name, &p, &resolved)) << name;
    if (it != sizes.end()) {
      EXPECT_EQ(p.w, it->second.first) << name;
      EXPECT_EQ(p.h, it->second.second) << name;
    }
    if (slot == 523) {
      // Covers all four channels. ASSERT stops at the first wrong byte, where EXPECT could report
      // every one.
      for (size_t i = 0; i < p.bgra.size(); ++i) ASSERT_EQ(p.bgra[i], 255) << "the flat texture is opaque white";
    }
    if (slot == 0) {
      const uint8_t* c = px(p, p.w / 2, p.h / 2);
      // Four bytes can add up to 1020 only when each of them is 255.
      EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 4 * 255) << "pointer0000 is opaque white at its centre";
    }
  }
}

namespace {

// The picture of a slot, decoded; fails the test when it does not load.
Picture slot_picture(int32_t slot) {
  // A failure leaves this at 0 x 0 and it is still returned, as gtest's ASSERT macros cannot be
  // used in a function that returns a value. Callers that read fixed pixels therefore assert on
  // the size first.
  Picture p;
  for (const auto& [s, name] : all_names()) {
    if (s != slot) continue;
    std::string resolved;
    EXPECT_TRUE(load(name, &p, &resolved)) << name;
    return p;
  }
  ADD_FAILURE() << "no picture for slot " << slot;
  return p;
}

// The largest sizes at which the game draws each picture at zoom 1: world sizes of entities
// (at scale 1, at rest), of scenery kinds and of stadium tiles (width / repeat count for a level
// 3200 wide), limb sprites as their width by the rest length of their stick times its length
// factor, and screen sizes of the interface. Types that nothing spawns are left out.
struct Drawn {
  // Both ends belong to the range; a single slot has first equal to last.
  int32_t first, last;
  int32_t w, h;
  const char* where;
};
// A slot may have several rows, and its picture must satisfy each one. Slot 518 is drawn at 256 x
// 64, 192 x 96 and 32 x 128, so it needs at least 256 x 128.
constexpr Drawn kDrawn[] = {
    {7, 14, 48, 48, "attack pips"},
    {300, 300, 20, 26, "short chain"},
    {301, 301, 38, 32, "long chain"},
    {302, 302, 320, 350, "wasps' nest body"},
    {304, 313, 192, 192, "flyers"},
    {350, 352, 85, 128, "dragon body"},
    {353, 355, 96, 96, "dragon head"},
    {356, 356, 100, 50, "dragon wing"},
    {360, 360, 192, 192, "dog pickup"},
    {360, 360, 140, 130, "dog on a leash"},
    {361, 361, 120, 140, "dog on a leash"},
    {362, 362, 64, 91, "dog's tail"},
    {363, 363, 40, 68, "dog's legs"},
    {364, 366, 140, 130, "dog on a leash"},
    {370, 370, 370, 300, "slide 0"},
    {371, 371, 400, 300, "slide 1"},
    {372, 372, 400, 330, "slide 2"},
    {373, 373, 400, 400, "slide 3"},
    {374, 374, 400, 460, "slide 4"},
    {375, 375, 256, 270, "slide 5"},
    {376, 376, 256, 350, "slide 6"},
    {377, 377, 512, 256, "slide 7"},
    {378, 378, 256, 256, "slide 8"},
    {379, 379, 256, 320, "slide 9"},
    {380, 381, 512, 256, "slides 10, 11"},
    {382, 382, 360, 256, "slide 12"},
    {383, 383, 400, 300, "slide 13"},
    {400, 401, 128, 128, "fruit"},
    {402, 402, 64, 64, "film logo"},
    {518, 518, 256, 64, "fireball"},
    {518, 518, 192, 96, "weapon strike"},
    {518, 518, 32, 128, "chi strike"},
    {519, 519, 23, 16, "blood"},
    {522, 522, 256, 32, "shadow"},
    {524, 527, 96, 96, "butterfly"},
    {528, 528, 2175, 2175, "cloud"},
    {529, 529, 280, 280, "soccer ball"},
    {530, 530, 256, 256, "help scroll"},
    {531, 531, 844, 64, "speech bubble"},
    {532, 532, 20, 1000, "speech spike"},
    {533, 533, 270, 252, "rugby ball"},
    {534, 534, 120, 195, "punch bag"},
    {536, 536, 47, 95, "mushroom"},
    {537, 537, 192, 192, "head cannon pickup"},
    {538, 538, 50, 100, "head cannon"},
    {539, 539, 128, 128, "shuriken"},
    {540, 540, 256, 256, "lightning flash"},
    {541, 541, 64, 64, "dragon fire"},
    {544, 544, 127, 127, "flame"},
    {552, 552, 128, 128, "twinkle"},
    {553, 553, 32, 78, "punch bag chain"},
    {554, 554, 64, 156, "short sword"},
    {564, 564, 20, 166, "nunchuka"},
    {565, 565, 80, 78, "bendy pole's end"},
    {575, 575, 128, 128, "smack"},
    {576, 576, 600, 250, "main-menu logo"},
    {577, 577, 128, 64, "attack line"},
    {578, 578, 192, 192, "pot"},
    {579, 579, 63, 63, "pot shard"},
    {580, 580, 128, 128, "bomb"},
    {581, 581, 128, 128, "impact spark"},
    {582, 585, 192, 192, "weapon pickups"},
    {586, 586, 512, 512, "sun glow"},
    {587, 589, 64, 16, "status bar frames"},
    {590, 590, 64, 64, "list arrows"},
    {591, 591, 48, 48, "objective hand"},
    {592, 592, 32, 32, "character editor hand"},
    {593, 593, 128, 128, "stars"},
    {594, 594, 16, 16, "puke"},
    {595, 595, 650, 350, "egg nest"},
    {596, 596, 512, 512, "wasps' nest"},
    {597, 597, 300, 300, "boulder"},
    {599, 600, 51200, 9600, "skies"},
    {601, 601, 48000, 7200, "aerial backdrop"},
    {602, 602, 22400, 9600, "space backdrop"},
    {603, 603, 9600, 2400, "matte 3"},
    {604, 604, 4096, 2048, "matte 1"},
    {605, 605, 500, 300, "kind 3"},
    {605, 605, 541, 400, "track stripes"},
    {610, 610, 600, 200, "kind 4"},
    {611, 611, 1000, 1000, "kind 5"},
    {612, 614, 512, 512, "kinds 6-8"},
    {615, 615, 1200, 1000, "kind 9"},
    {616, 617, 1000, 1000, "kinds 10, 11"},
    {618, 618, 300, 300, "kind 12"},
    {619, 619, 1024, 1024, "kind 13"},
    {620, 635, 500, 250, "kind 14"},
    {636, 636, 500, 250, "kind 15"},
    {637, 637, 200, 400, "kind 16"},
    {638, 638, 96, 96, "kind 17"},
    {643, 643, 64, 64, "water drop"},
    {644, 644, 128, 128, "kind 18"},
    {645, 645, 4000, 4000, "moon"},
    {646, 646, 3000, 3000, "sun"},
    {647, 647, 4096, 1024, "kind 20"},
    {648, 648, 1500, 2000, "kind 21"},
    {649, 649, 1024, 2048, "kind 22"},
    {649, 649, 1749, 800, "stand rows"},
    {650, 650, 512, 256, "kind 23"},
    {650, 650, 1042, 768, "stadium roofs"},
    {651, 651, 1000, 1000, "kind 24"},
    {652, 652, 300, 300, "kind 25"},
    {653, 654, 800, 3000, "kinds 26, 27"},
    {655, 655, 256, 512, "kind 28"},
    {656, 656, 1024, 256, "kind 30"},
    {656, 656, 2624, 512, "front wall"},
    {656, 656, 2432, 1576, "far stand"},
    {657, 657, 128, 300, "kind 31"},
    {657, 657, 256, 400, "track surface"},
    {658, 658, 1024, 2048, "kind 32"},
    {658, 658, 2432, 3000, "upper back wall"},
    {659, 659, 200, 256, "kind 33"},
    {660, 660, 128, 1024, "kind 34"},
    {661, 661, 128, 128, "kind 35"},
    {662, 662, 64, 256, "kind 36"},
    {663, 663, 512, 256, "kind 37"},
    {664, 664, 512, 512, "kind 38"},
    {665, 665, 1024, 2048, "kind 39"},
    {665, 665, 2432, 3000, "back wall"},
    {666, 666, 700, 350, "kind 40"},
    {667, 667, 512, 900, "kind 41"},
    {667, 667, 399, 798, "spectators"},
    {668, 668, 1000, 1000, "kind 42"},
    {669, 669, 8192, 8192, "space layers"},
    {990, 990, 512, 512, "maker's logo"},
};

// Pictures that are not cut-out sprites: skins, slides, grain, the flat texture, frame tiles,
// skies, backdrops, mattes, star fields, water and the lettering sheet.
bool is_sprite(int32_t slot) {
  // Inclusive slot ranges. A slot in none of them counts as a sprite, so a new picture without a
  // transparent margin has to be added here.
  const std::pair<int32_t, int32_t> others[] = {{26, 57},   {370, 383}, {513, 517}, {523, 523}, {566, 574},
                                                {599, 604}, {620, 635}, {647, 647}, {669, 669}, {671, 671}};
  for (const auto& [first, last] : others) {
    if (slot >= first && slot <= last) return false;
  }
  return true;
}

// Mean absolute difference of the grey level between column a and column b (rows when by_rows).
double seam(const Picture& p, int32_t a, int32_t b, bool by_rows) {
  // Number of pixels along the line: a column has p.h of them and a row p.w.
  const int32_t n = by_rows ? p.w : p.h;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* pa = by_rows ? px(p, i, a) : px(p, a, i);
    const uint8_t* pb = by_rows ? px(p, i, b) : px(p, b, i);
    // Takes blue, green and red and leaves alpha out. After the division the result lies between
    // 0, for equal lines, and 255.
    for (int32_t c = 0; c < 3; ++c) sum += std::abs(pa[c] - pb[c]);
  }
  return sum / (3.0 * n);
}

// The parade's strip rectangles on the lettering sheet (sheet pixels): kind and left edge, or
// right edge for kinds 0-15.
struct Strip {
  // The hundreds pick the group of strips and the remainder is the row within it: 107 is row 7 of
  // group 1.
  int32_t kind;
  int32_t c;
};
constexpr Strip kStrips[] = {
    {0, 443},   {1, 378},   {2, 487},   {3, 487},   {4, 368},   {5, 305},   {6, 303},   {7, 471},
    {8, 445},   {9, 445},   {10, 360},  {11, 636},  {12, 478},  {13, 409},  {14, 253},  {15, 170},
    {100, 550}, {101, 695}, {102, 492}, {103, 640}, {104, 815}, {105, 777}, {106, 555}, {107, 630},
    {200, 377}, {201, 140}, {202, 250}, {203, 287}, {204, 360}, {205, 410}, {206, 437}, {207, 288},
    {208, 264}, {209, 360}, {210, 235}, {300, 775}, {301, 838}, {302, 816}, {303, 790}, {304, 763},
    {305, 794}, {306, 685}, {307, 786}, {308, 924}};

struct Rect {
  float left, top, right, bottom;
  // Pixels are tested by their centre, so strips that share a whole-number edge never both claim a
  // pixel. With the left edge at 550, x 549 (centre 549.5) is outside and x 550 is inside. At the
  // top edge 3.5, y 3 falls exactly on the edge and is outside.
  bool holds(int32_t x, int32_t y) const {  // the pixel's centre lies inside
    return x + 0.5f > left && x + 0.5f < right && y + 0.5f > top && y + 0.5f < bottom;
  }
};

// Each group fixes three sides from the row and takes the fourth from c. Kind 107 becomes left
// 630, top 448, right 1024, bottom 512.
Rect strip_rect(const Strip& s) {
  const int32_t row = s.kind % 100;
  switch (s.kind / 100) {
    case 0:
      // The one group that starts at the sheet's left edge, with c as its right side. Kind 15 runs
      // from y 643.5 to about 686.2.
      return {0, 3.5f + 42.666668f * row, static_cast<float>(s.c), 3.5f + 42.666668f * (row + 1)};
    case 1:
      return {static_cast<float>(s.c), 64.0f * row, 1024, 64.0f * (row + 1)};
    case 2:
      // Ends at x 544. The last row, kind 210, spans y 992 to 1024 and so reaches the bottom of
      // the sheet.
      return {static_cast<float>(s.c), 672 + 32.0f * row, 544, 672 + 32.0f * (row + 1)};
    default:
      return {static_cast<float>(s.c), 672 + 32.0f * row, 1024, 672 + 32.0f * (row + 1)};
  }
}

// The opaque pixels of a strip, cropped to their bounding box, as rows of alpha.
std::vector<std::string> lettering(const Picture& sheet, const Rect& r) {
  // Starts as an inside-out box. When the strip shows no pixel, y0 stays above y1, the loop below
  // does not run and the result is empty.
  int32_t x0 = 1024, y0 = 1024, x1 = -1, y1 = -1;
  for (int32_t y = 0; y < sheet.h; ++y) {
    for (int32_t x = 0; x < sheet.w; ++x) {
      if (!r.holds(x, y) || px(sheet, x, y)[3] == 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  std::vector<std::string> rows;
  for (int32_t y = y0; y <= y1; ++y) {
    std::string line;
    // Each character holds the pixel's blue byte. Because the box is cropped to the visible
    // pixels, equal lettering compares equal wherever it stands in its strip.
    for (int32_t x = x0; x <= x1; ++x) line += static_cast<char>(px(sheet, x, y)[0]);
    rows.push_back(line);
  }
  return rows;
}

}  // namespace

TEST_F(DataPictures, EveryPictureCoversTheSizeItIsDrawnAt) {
  for (const Drawn& d : kDrawn) {
    for (int32_t slot = d.first; slot <= d.last; ++slot) {
      const Picture p = slot_picture(slot);
      // Sizes are capped at 1024, the largest side a picture may have here: a sky drawn 51200 x
      // 9600 needs only 1024 x 1024. A slot that failed to load is 0 wide and fails here too.
      EXPECT_GE(p.w, std::min(d.w, 1024)) << "slot " << slot << ", " << d.where << " " << d.w << " x " << d.h;
      EXPECT_GE(p.h, std::min(d.h, 1024)) << "slot " << slot << ", " << d.where << " " << d.w << " x " << d.h;
    }
  }
}

TEST_F(DataPictures, SpritesKeepATransparentMarginAndShowSomething) {
  int32_t sprites = 0;
  for (const auto& [slot, name] : all_names()) {
    if (!is_sprite(slot)) continue;
    SCOPED_TRACE(name);
    Picture p;
    std::string resolved;
    ASSERT_TRUE(load(name, &p, &resolved));
    ++sprites;
    // The attack line wraps along v: its margin is at the sides only, and its last row must
    // join its first.
    const bool wraps_v = slot == 577;
    // Wrong margin pixels are counted and reported once per picture, not one failure for each
    // pixel.
    int32_t strongest = 0, bad = 0;
    for (int32_t y = 0; y < p.h; ++y) {
      for (int32_t x = 0; x < p.w; ++x) {
        const int32_t a = px(p, x, y)[3];
        strongest = std::max(strongest, a);
        // Two pixels on each side: in a picture 64 wide these are columns 0, 1, 62 and 63.
        const bool margin = x < 2 || x >= p.w - 2 || (!wraps_v && (y < 2 || y >= p.h - 2));
        if (margin && a != 0) ++bad;
      }
    }
    if (wraps_v) {
      // Compares the whole first and last rows, all four channels, since these two meet where the
      // picture repeats.
      EXPECT_EQ(0, std::memcmp(px(p, 0, 0), px(p, 0, p.h - 1), static_cast<size_t>(p.w) * 4))
          << "the attack line's repeats do not join";
      // Two fully transparent rows would also be equal, so the middle of the row must be visible.
      EXPECT_GE(px(p, p.w / 2, 0)[3], 128) << "the attack line's repeats leave a gap";
    }
    EXPECT_EQ(bad, 0) << "pixels of the 2-pixel margin are not transparent";
    // A blank picture would pass the margin check, so at least one pixel must reach half opacity.
    EXPECT_GE(strongest, 128) << "the sprite is (nearly) invisible";
  }
  // Guards the test itself: if is_sprite left out too many slots, the checks above would pass with
  // little to look at.
  EXPECT_GE(sprites, 100);
}

// The high-score and list arrows are the pointing hand, mirrored for the left arrow: it must
// point right, and its mirror image must differ from it.
TEST_F(DataPictures, ThePointingHandPointsRightAndTheOkayHandIsARing) {
  Picture p;
  std::string resolved;
  ASSERT_TRUE(load("Graphics\\fx\\Objective_Hand_Point.tga", &p, &resolved));
  // Holds p by reference, so after the second load it reads the other hand without being defined
  // again.
  auto opaque = [&](int32_t x, int32_t y) { return px(p, x, y)[3] >= 128; };
  int32_t shown = 0, unlike_mirror = 0, right_half = 0;
  for (int32_t y = 0; y < p.h; ++y) {
    for (int32_t x = 0; x < p.w; ++x) {
      if (!opaque(x, y)) continue;
      ++shown;
      // Counts visible pixels whose mirror place is empty. A shape symmetric from left to right
      // would give 0.
      if (!opaque(p.w - 1 - x, y)) ++unlike_mirror;
      if (x >= p.w / 2) ++right_half;
    }
  }
  // More than an eighth of the picture must be visible. This comes first because the shares below
  // would say little about a nearly empty picture.
  ASSERT_GT(shown, p.w * p.h / 8);
  EXPECT_GT(unlike_mirror, shown / 4) << "mirroring the hand would show nothing";
  EXPECT_GT(right_half, shown * 6 / 10) << "the broad head is not on the right";
  // Together with the next check this tests for a tip: in a picture 128 x 128, the pixel at (108,
  // 64) is filled while (108, 25) above it is empty.
  EXPECT_TRUE(opaque(p.w * 85 / 100, p.h / 2)) << "no tip at the right";
  EXPECT_FALSE(opaque(p.w * 85 / 100, p.h / 5));

  ASSERT_TRUE(load("Graphics\\fx\\Objective_Hand_Okay.tga", &p, &resolved));
  // A ring is open at its centre and filled on the same column near the top, a sixth of the way
  // down.
  EXPECT_FALSE(opaque(p.w / 2, p.h / 2)) << "the ring is filled";
  EXPECT_TRUE(opaque(p.w / 2, p.h / 6));
}

TEST_F(DataPictures, FilmGrainTilesAcrossBothEdges) {
  for (int32_t slot = 513; slot <= 516; ++slot) {
    SCOPED_TRACE(slot);
    const Picture p = slot_picture(slot);
    ASSERT_EQ(p.w, 256);
    ASSERT_EQ(p.h, 256);
    // The first pass compares columns, for the seam from right to left, and the second compares
    // rows, for the seam from bottom to top.
    for (const bool by_rows : {false, true}) {
      const int32_t n = by_rows ? p.h : p.w;
      double inside = 0, roughest = 0;
      for (int32_t i = 0; i + 1 < n; ++i) {
        const double d = seam(p, i, i + 1, by_rows);
        // Builds the mean and the largest difference between neighbouring lines; n lines have n -
        // 1 such pairs.
        inside += d / (n - 1);
        roughest = std::max(roughest, d);
      }
      // The last line and the first become neighbours when the picture repeats.
      const double edge = seam(p, n - 1, 0, by_rows);
      // In a flat picture every difference is 0 and both limits below would hold, so some grain is
      // required first.
      EXPECT_GT(inside, 0.0) << "the grain is flat";
      EXPECT_LE(edge, roughest) << (by_rows ? "bottom to top" : "right to left") << " seam, mean inside " << inside;
      // The seam may be no rougher than the roughest pair inside. The second limit, three times
      // the mean, still holds it down when a single rough pair has pushed that maximum up.
      EXPECT_LE(edge, 3 * inside) << (by_rows ? "bottom to top" : "right to left") << " seam";
    }
  }
}

TEST_F(DataPictures, CreditsSheetHasLetteringInsideEveryStripAndNothingElse) {
  const Picture sheet = slot_picture(671);
  ASSERT_EQ(sheet.w, 1024);
  ASSERT_EQ(sheet.h, 1024);
  std::vector<Rect> rects;
  for (const Strip& s : kStrips) rects.push_back(strip_rect(s));
  // Shares its index with rects and kStrips, which is how the last loop can name the kind of an
  // empty strip.
  std::vector<int32_t> white(rects.size(), 0);
  int32_t outside = 0, translucent = 0;
  for (int32_t y = 0; y < 1024; ++y) {
    for (int32_t x = 0; x < 1024; ++x) {
      const uint8_t* c = px(sheet, x, y);
      if (c[3] != 0 && c[3] != 255) ++translucent;
      bool in_any = false;
      // Goes through all strips without stopping at the first hit, so a pixel lying in two strips
      // would count for both.
      for (size_t k = 0; k < rects.size(); ++k) {
        if (!rects[k].holds(x, y)) continue;
        in_any = true;
        // Only opaque pure white counts as lettering; a coloured pixel inside a strip is left out
        // of the count.
        if (c[3] == 255 && c[0] == 255 && c[1] == 255 && c[2] == 255) ++white[k];
      }
      if (!in_any && c[3] != 0) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels outside every strip are not transparent";
  EXPECT_EQ(translucent, 0) << "letters are opaque, the rest transparent";
  for (size_t k = 0; k < rects.size(); ++k) {
    EXPECT_GE(white[k], 100) << "kind " << kStrips[k].kind << " shows no lettering";
  }
}

TEST_F(DataPictures, CastStripsNameTheirCharacters) {
  // Kinds 100-107 show characters 1, 0, 6, 4, 2, 3, 7, 1: the two strips of character 1 carry
  // the same name, every other pair differs.
  const Picture sheet = slot_picture(671);
  ASSERT_EQ(sheet.w, 1024);
  // Indexed by kind - 100. This relies on kStrips listing kinds 100 to 107 in rising order, since
  // names is filled in table order.
  const int32_t character[8] = {1, 0, 6, 4, 2, 3, 7, 1};
  std::vector<std::vector<std::string>> names;
  for (const Strip& s : kStrips) {
    if (s.kind / 100 == 1) names.push_back(lettering(sheet, strip_rect(s)));
  }
  // The loops below index eight names, so a missing strip has to stop the test here.
  ASSERT_EQ(names.size(), 8u);
  for (size_t a = 0; a < 8; ++a) {
    // Two empty strips would compare equal, so each must show something before the comparison
    // means anything.
    ASSERT_FALSE(names[a].empty()) << "kind " << 100 + a;
    for (size_t b = a + 1; b < 8; ++b) {
      // Of the 28 pairs only the first and the last strip share a character.
      if (character[a] == character[b]) {
        EXPECT_EQ(names[a], names[b]) << "kinds " << 100 + a << " and " << 100 + b;
      } else {
        EXPECT_NE(names[a], names[b]) << "kinds " << 100 + a << " and " << 100 + b;
      }
    }
  }
}
