// The texture loader without a screen: the five decoders against one reference picture, the
// extension search, half-size loading, what a bad file leaves, the mip filter and the cheat test.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/loading.h"
#include "image_fixtures.h"
#include "render/display.h"
#include "render/image.h"
#include "render/skin.h"
#include "render/texture.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"

namespace {

using fixtures::reference_bgra;

// Every maker is handed both pictures and uses the one its format can store, so all rows share one
// signature. has_alpha is what the decoder must report, not what the fixture holds: the DXT1 row
// says true although its pixels are opaque. A tolerance of 0 demands the exact bytes back.
struct FormatCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and must take all
  // they need from the two arguments.
  std::string (*make)(const std::vector<uint8_t>& ref_alpha, const std::vector<uint8_t>& ref_opaque);
  bool has_alpha;
  int tolerance;  // lossy formats
};

// Both the decode test and the cut test walk this table, so a new row is covered by both. The name
// is more than a label: the decode test compares it with "dds dxt1" to pick the reference picture,
// so renaming that row changes what it is measured against.
const FormatCase kFormats[] = {
    // Four colours on a line per 4 x 4 block cannot follow the fixture's gradients closely.
    {"dds dxt1", [](const auto&, const auto& o) { return fixtures::dds_dxt(o, 8, 8, false); }, true, 40},
    {"dds dxt5", [](const auto& a, const auto&) { return fixtures::dds_dxt(a, 8, 8, true); }, true, 40},
    {"dds a8r8g8b8", [](const auto& a, const auto&) { return fixtures::dds_32(a, 8, 8, true); }, true, 0},
    {"dds x8r8g8b8", [](const auto&, const auto& o) { return fixtures::dds_32(o, 8, 8, false); }, false, 0},
    {"tga 24 plain bottom", [](const auto&, const auto& o) { return fixtures::tga(o, 8, 8, 24, false, false); }, false, 0},
    {"tga 32 plain top", [](const auto& a, const auto&) { return fixtures::tga(a, 8, 8, 32, false, true); }, true, 0},
    {"tga 32 rle bottom", [](const auto& a, const auto&) { return fixtures::tga(a, 8, 8, 32, true, false); }, true, 0},
    {"tga 24 rle top", [](const auto&, const auto& o) { return fixtures::tga(o, 8, 8, 24, true, true); }, false, 0},
    {"png rgb", [](const auto&, const auto& o) { return fixtures::png(o, 8, 8, PNG_COLOR_TYPE_RGB); }, false, 0},
    {"png rgba", [](const auto& a, const auto&) { return fixtures::png(a, 8, 8, PNG_COLOR_TYPE_RGBA); }, true, 0},
    {"png palette", [](const auto&, const auto& o) { return fixtures::png(o, 8, 8, PNG_COLOR_TYPE_PALETTE); }, false, 0},
    {"jpeg", [](const auto&, const auto& o) { return fixtures::jpeg(o, 8, 8); }, false, 10},
    {"bmp", [](const auto&, const auto& o) { return fixtures::bmp(o, 8, 8); }, false, 0},
};

TEST(ImageDecode, EveryFormatGivesTheReferencePicture) {
  const std::vector<uint8_t> with_alpha = reference_bgra(8, 8, true);
  const std::vector<uint8_t> opaque = reference_bgra(8, 8, false);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string file = c.make(with_alpha, opaque);
    GfxImage img = {};
    // ASSERT leaves the whole test, not just this row, so the rows after a format that fails to
    // decode are not tried.
    ASSERT_TRUE(gfx_decode_image(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &img));
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 8);
    EXPECT_EQ(img.has_alpha, c.has_alpha ? 1 : 0);
    // Formats without alpha read opaque; the DXT1 fixture is opaque too.
    const bool alpha_source = c.has_alpha && std::strcmp(c.name, "dds dxt1") != 0;
    // The makers that use the opaque picture must be measured against it, or the alpha channel
    // would count as a difference.
    EXPECT_LE(fixtures::max_difference(img, alpha_source ? with_alpha : opaque, true), c.tolerance);
    gfx_image_free(&img);
  }
}

TEST(ImageDecode, CutAndForeignFilesAreRefused) {
  const std::vector<uint8_t> a = reference_bgra(8, 8, true);
  const std::vector<uint8_t> o = reference_bgra(8, 8, false);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string file = c.make(a, o);
    // Every cut, from the header into the last row: nothing half-decoded comes back.
    for (size_t keep : {size_t{3}, size_t{20}, file.size() / 2, file.size() - 3}) {
      // A fresh zeroed image for each cut, so the null check below speaks of this call alone and
      // not of one before it.
      GfxImage img = {};
      EXPECT_FALSE(gfx_decode_image(reinterpret_cast<const uint8_t*>(file.data()), keep, &img)) << keep;
      EXPECT_EQ(img.bgra, nullptr);
    }
  }
  // A DX10 header and an unknown code are not decoded.
  std::string dx10 = fixtures::dds_header(8, 8, 0x4, "DX10", 0, 0, 0, 0, 0) + std::string(20 + 64 * 4, '\0');
  // One image serves the three refusals that follow. Each is expected to fail, so there is nothing
  // to free at the end.
  GfxImage img = {};
  EXPECT_FALSE(gfx_decode_image(reinterpret_cast<const uint8_t*>(dx10.data()), dx10.size(), &img));
  // Sides over the cap are refused before any allocation.
  std::string huge = fixtures::dds_header(4097, 8, 0x40, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  EXPECT_FALSE(gfx_decode_image(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), &img));
  const std::string garbage = "this is not a picture at all";
  EXPECT_FALSE(gfx_decode_image(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size(), &img));
}

// The block loops must give libsquish's own bytes: they decide every skin hash. Odd sides
// give part blocks at the right and bottom edges, whose outside pixels are masked out.
TEST(ImageDxt, BlockLoopsGiveTheLibrarysBytes) {
  // 8 x 8 is whole blocks only. 13 x 6 takes 4 x 2 blocks, the last column one pixel wide and the
  // last row two pixels high; 1 x 1 is a single block with fifteen pixels outside the picture.
  const int sizes[][2] = {{8, 8}, {13, 6}, {1, 1}, {3, 9}, {64, 37}};
  // The list needs one element type, and an enumerator or'ed with another is already an int, so
  // the lone enumerators are converted to int as well.
  for (const int flags : {int{squish::kDxt1}, squish::kDxt5 | squish::kColourClusterFit, int{squish::kDxt3}}) {
    for (const auto& wh : sizes) {
      SCOPED_TRACE(std::to_string(flags) + " " + std::to_string(wh[0]) + "x" + std::to_string(wh[1]));
      const int w = wh[0], h = wh[1];
      const std::vector<uint8_t> rgba = reference_bgra(w, h, true);
      // A block takes 8 bytes in DXT1 and 16 in DXT3 and DXT5, part blocks included: 13 x 6 is 8
      // blocks, so 64 or 128 bytes.
      const size_t bytes = static_cast<size_t>(squish::GetStorageRequirements(w, h, flags));
      // The two buffers start with different fillings, 0 and 0xEE, so a byte our loop never writes
      // shows up as a difference instead of matching by chance.
      std::vector<uint8_t> want(bytes), got(bytes, 0xEE);
      squish::CompressImage(rgba.data(), w, h, want.data(), flags);
      gfx_dxt_compress(rgba.data(), w, h, got.data(), flags);
      EXPECT_EQ(got, want);
      std::vector<uint8_t> unpacked(rgba.size()), unpacked_ours(rgba.size(), 0xEE);
      squish::DecompressImage(unpacked.data(), w, h, want.data(), flags);
      // Both unpackers read the library's blocks, not ours, so a fault in packing cannot show up
      // here as one in unpacking.
      gfx_dxt_decompress(unpacked_ours.data(), w, h, want.data(), flags);
      EXPECT_EQ(unpacked_ours, unpacked);
    }
  }
  // A picture of B, G, R, A in each block format: the cluster fit's bytes, and as many of
  // them as the level takes.
  const std::pair<int32_t, int> formats[] = {{PIXELS_DXT1, squish::kDxt1}, {PIXELS_DXT3, squish::kDxt3},
                                             {PIXELS_DXT5, squish::kDxt5}};
  for (const auto& [format, code] : formats) {
    for (const auto& wh : sizes) {
      SCOPED_TRACE(std::to_string(format) + " " + std::to_string(wh[0]) + "x" + std::to_string(wh[1]));
      const int w = wh[0], h = wh[1];
      std::vector<uint8_t> bgra = reference_bgra(w, h, true), rgba = bgra;
      // The library takes R, G, B, A while gfx_compress_picture is given B, G, R, A. Only the copy
      // meant for the library has its first and third bytes swapped.
      for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
      const int flags = code | squish::kColourClusterFit;
      const int64_t bytes = gfx_level_bytes(format, w, h);
      // This has to stop the test on failure: the count sizes both buffers, and a library that
      // needs more would write past the end of its own.
      ASSERT_EQ(bytes, squish::GetStorageRequirements(w, h, flags));
      std::vector<uint8_t> want(static_cast<size_t>(bytes)), got(static_cast<size_t>(bytes), 0xEE);
      squish::CompressImage(rgba.data(), w, h, want.data(), flags);
      // The picture borrows the vector's memory, so it must not go to gfx_image_free.
      const GfxImage picture = {bgra.data(), w, h, 1, {}};
      gfx_compress_picture(&picture, format, false, got.data());
      EXPECT_EQ(got, want);
    }
  }
  // Uncompressed levels are not rounded up to blocks: 3 x 5 x 4 = 60. A level with a side of zero
  // takes no bytes.
  EXPECT_EQ(gfx_level_bytes(PIXELS_BGRA8, 3, 5), 60);
  EXPECT_EQ(gfx_level_bytes(PIXELS_DXT5, 0, 4), 0);
}

// Which DDS files hand their blocks over as they are: DXT1, DXT3 and DXT5 with all of their
// top level's blocks; anything else is decoded.
TEST(ImageDxt, DdsBlocksOfCompressedFilesOnly) {
  const std::vector<uint8_t> a = reference_bgra(8, 4, true);
  struct Case {
    const char* name;
    std::string file;
    int32_t format;
  };
  const std::string dxt5 = fixtures::dds_dxt(a, 8, 4, true);
  std::string dxt3 = dxt5;
  // DXT3 and DXT5 blocks are both 16 bytes, so changing the code is enough to make a file of the
  // right length. The code sits at byte 84, after the 4 byte magic and 80 bytes of header.
  dxt3.replace(84, 4, "DXT3");
  // 8 x 4 pixels are two blocks, 32 bytes in DXT5. The short case lacks one byte of the second
  // block, which is enough to turn the whole file down.
  const Case cases[] = {
      {"dxt1", fixtures::dds_dxt(a, 8, 4, false), PIXELS_DXT1},
      {"dxt3", dxt3, PIXELS_DXT3},
      {"dxt5", dxt5, PIXELS_DXT5},
      {"dxt5 a block short", dxt5.substr(0, dxt5.size() - 1), PIXELS_BGRA8},
      {"a8r8g8b8", fixtures::dds_32(a, 8, 4, true), PIXELS_BGRA8},
      {"dx10", fixtures::dds_header(8, 4, 0x4, "DX10", 0, 0, 0, 0, 0) + std::string(20 + 32, '\0'), PIXELS_BGRA8},
      {"png", fixtures::png(a, 8, 4, PNG_COLOR_TYPE_RGBA), PIXELS_BGRA8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.file.data());
    // Starts out non-null, so the null expected for a refused file must have been written by the
    // call.
    const uint8_t* blocks = bytes;
    EXPECT_EQ(gfx_dds_blocks(bytes, c.file.size(), &blocks), c.format);
    // The blocks begin after the 4 byte magic and the 124 byte header, and the pointer goes into
    // the caller's bytes: nothing is copied.
    EXPECT_EQ(blocks, c.format == PIXELS_BGRA8 ? nullptr : bytes + 128);
  }
}

TEST(ImageResample, AreaFilterHalvesAndThumbnails) {
  GfxImage src = {};
  ASSERT_TRUE(gfx_image_alloc(&src, 4, 2, true));
  // Two rows of four: 0, 10, 20, 31 above 100, 100, 200, 201. Each value fills all four channels
  // of its pixel, alpha too, so checking the first channel is enough.
  const uint8_t values[8] = {0, 10, 20, 31, 100, 100, 200, 201};
  for (int i = 0; i < 8; ++i) std::memset(src.bgra + i * 4, values[i], 4);
  GfxImage half = {};
  ASSERT_TRUE(gfx_image_resample(&src, 2, 1, &half));
  EXPECT_EQ(half.bgra[0], 53);   // (0 + 10 + 100 + 100 + 2) / 4, rounded down
  EXPECT_EQ(half.bgra[4], 113);  // (20 + 31 + 200 + 201 + 2) / 4
  GfxImage up = {};
  ASSERT_TRUE(gfx_image_resample(&src, 8, 4, &up));  // every target pixel takes one source pixel
  // At twice the size, target (7, 3) falls on source (3, 1), the last pixel, which holds 201.
  EXPECT_EQ(fixtures::pixel_at(up, 7, 3)[0], 201);
  gfx_image_free(&src);
  gfx_image_free(&half);
  gfx_image_free(&up);
}

// ---------------------------------------------------------------- the loader

class Loader : public ::testing::Test {
 protected:
  // The slots, the size switch and the progress are globals that outlive a test, so each test
  // starts from the same state whatever ran before it.
  void SetUp() override {
    gfx_clear_texture_slots();
    g_hires_textures = 0;
    g_load_progress = 0.0f;
  }
  // Leaves the size switch at 1, not at the 0 these tests run with, for whatever test comes next.
  void TearDown() override {
    gfx_clear_texture_slots();
    g_hires_textures = 1;
  }
  // Files are written with forward slashes, while the loads name them with backslashes as the
  // game's own names do.
  void put(const std::string& relative, const std::string& bytes) { TempRoots::put(roots_.data, relative, bytes); }
  TempRoots roots_;
};

TEST_F(Loader, ExtensionSearchPrefersTheListOrder) {
  // The same bytes go under every name: the search goes by names alone, so the content need not
  // fit the extension.
  const std::string tga = fixtures::tga(reference_bgra(8, 8, false), 8, 8, 24, false, false);
  put("Graphics/x.png", tga);
  put("Graphics/x.dds", tga);
  put("Graphics/a.b.dds", tga);
  put("Graphics/y.bmp", tga);
  // The DDS wins although the very file asked for exists too.
  EXPECT_STREQ(gfx_find_texture_file("Graphics\\x.png"), "Graphics\\x.dds");
  // The file is found whatever the case of the request, and the answer keeps the caller's spelling
  // with only the extension changed.
  EXPECT_STREQ(gfx_find_texture_file("GRAPHICS\\X.jpg"), "GRAPHICS\\X.dds");
  // Only what follows the last dot is replaced; the earlier dot belongs to the name.
  EXPECT_STREQ(gfx_find_texture_file("Graphics\\a.b.png"), "Graphics\\a.b.dds");
  EXPECT_STREQ(gfx_find_texture_file("Graphics\\y.tga"), "Graphics\\y.bmp");
  // A name without an extension comes back as it is, even though x.dds and x.png are both there.
  EXPECT_STREQ(gfx_find_texture_file("Graphics\\x"), "Graphics\\x");
  const char* missing = "Graphics\\none.png";
  // Compares pointers, not text: when nothing is found the caller's own string is handed back.
  EXPECT_EQ(gfx_find_texture_file(missing), missing);
  // 9 + 260 + 4 = 273 characters. A name this long is also answered with the caller's pointer.
  const std::string long_name = "Graphics\\" + std::string(260, 'n') + ".png";
  EXPECT_EQ(gfx_find_texture_file(long_name.c_str()), long_name.c_str());
}

TEST_F(Loader, HalfSizeUnlessHiResOrFull) {
  put("Graphics/big.tga", fixtures::tga(reference_bgra(256, 256, true), 256, 256, 32, false, true));
  put("Graphics/odd.tga", fixtures::tga(reference_bgra(255, 255, true), 255, 255, 32, false, true));
  gfx_load_texture("Graphics\\big.tga", 100, false, false);
  gfx_load_texture("Graphics\\odd.tga", 101, false, false);
  gfx_load_texture_full("Graphics\\big.tga", 102);
  // Turned on only after the first three loads, so slots 100 and 103 differ by this switch alone.
  // The slots are checked with it on, which also shows that a slot keeps the size it was loaded
  // at.
  g_hires_textures = 1;
  gfx_load_texture("Graphics\\big.tga", 103, false, false);
  // Halving rounds down, so 255 becomes 127. The full load and the load with the switch on keep
  // 256.
  const int expect[][2] = {{128, 128}, {127, 127}, {256, 256}, {256, 256}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_texture_images[100 + i].width, expect[i][0]);
    EXPECT_EQ(g_texture_images[100 + i].height, expect[i][1]);
    EXPECT_EQ(fixtures::SlotPicture(100 + i).image.width, expect[i][0]);
    EXPECT_EQ(g_textures[100 + i].width, expect[i][0]);  // the main thread's load reached the GPU table
    EXPECT_EQ(g_textures[100 + i].levels, gfx_mip_level_count(expect[i][0], expect[i][1]));
    EXPECT_FALSE(skin_hash_none(gfx_get_slot_hash(100 + i)));
    EXPECT_EQ(g_texture_hash_flags[100 + i], 0);
  }
  // 128, 64, 32, 16, 8, 4, 2 and 1 make eight levels.
  EXPECT_EQ(g_textures[100].levels, 8);
}

// A load keeps the file's bytes, not a decoded copy, and owes its hash: asked for, it is what
// packing the loaded picture gives, by slot and by search alike. A file that stores its pixels
// as they are is kept deflated; a PNG is kept as it is.
TEST_F(Loader, KeepsTheFileAndOwesTheHash) {
  const std::string file = fixtures::tga(reference_bgra(64, 32, true), 64, 32, 32, false, true);
  const std::string png = fixtures::png(reference_bgra(64, 32, true), 64, 32, PNG_COLOR_TYPE_RGBA);
  put("Graphics/pic.tga", file);
  put("Graphics/other.png", png);
  gfx_load_texture("Graphics\\pic.tga", 100, false, false);
  gfx_load_texture_full("Graphics\\pic.tga", 101);
  gfx_load_texture_full("Graphics\\other.png", 102);
  // A reference, not a copy: the check that hash_pending has dropped to 0 further down must see
  // the live slot.
  const TextureImage& s = g_texture_images[100];
  EXPECT_EQ(s.image.bgra, nullptr);
  ASSERT_NE(s.source, nullptr);
  EXPECT_EQ(s.file_size, static_cast<int32_t>(file.size()));
  EXPECT_LE(s.source_size, s.file_size / 4 * 3);
  std::string inflated(file.size(), '\0');
  uLongf got = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &got, s.source, static_cast<uLong>(s.source_size)),
            Z_OK);
  EXPECT_EQ(inflated, file);
  const TextureImage& p = g_texture_images[102];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.source), static_cast<size_t>(p.source_size)), png);
  EXPECT_EQ(p.file_size, p.source_size);
  EXPECT_EQ(fixtures::SlotPicture(102).bytes(), reference_bgra(64, 32, true));
  // Must come before the first call of gfx_get_slot_hash for this slot, since asking works the
  // hash out. The table is read directly on the next line for the same reason.
  EXPECT_EQ(s.hash_pending, 1);
  EXPECT_TRUE(skin_hash_none(g_texture_hashes[100]));

  GfxImage full = {}, half = {};
  // Builds the expected blobs by hand: decode, halve for slot 100, pack both. Slot 101 was loaded
  // full, so it must match the unhalved one.
  ASSERT_TRUE(gfx_decode_image(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &full));
  ASSERT_TRUE(gfx_image_resample(&full, 32, 16, &half));
  SkinBlob want_half = {}, want_full = {};
  ASSERT_TRUE(gfx_pack_image(&half, false, &want_half));
  ASSERT_TRUE(gfx_pack_image(&full, false, &want_full));
  EXPECT_TRUE(gfx_get_slot_hash(100) == want_half.hash);
  EXPECT_EQ(s.hash_pending, 0);
  // The search has to settle the owed hash of slot 101 before it can match it. Slot 102 shows the
  // same pixels from the PNG, and 101 is still the expected answer.
  EXPECT_EQ(gfx_find_slot_by_hash(want_full.hash, 0), 101);
  EXPECT_EQ(g_texture_images[101].hash_pending, 0);
  SkinBlob packed = {};
  ASSERT_TRUE(gfx_pack_texture(101, false, &packed));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(packed.data), static_cast<size_t>(packed.size)),
            std::string(reinterpret_cast<const char*>(want_full.data), static_cast<size_t>(want_full.size)));
  for (SkinBlob* b : {&want_half, &want_full, &packed}) gfx_blob_free(b);
  gfx_image_free(&full);
  gfx_image_free(&half);
}

// A list loads as its loads would one after another, workers or not: a slot loaded twice keeps
// the later file, a missing file changes nothing but the progress and says so once, a skin slot
// is repainted, and a slot number out of range reads nothing.
TEST_F(Loader, AListLoadsAsItsLoadsOneAfterAnother) {
  put("Graphics/a.tga", fixtures::tga(reference_bgra(8, 8, true), 8, 8, 32, false, true));
  put("Graphics/b.png", fixtures::png(reference_bgra(32, 16, true), 32, 16, PNG_COLOR_TYPE_RGBA));
  put("Graphics/clear.tga", fixtures::tga(std::vector<uint8_t>(16 * 16 * 4, 0), 16, 16, 32, false, true));
  // The entries cover a slot loaded twice, a name whose picture exists only under another
  // extension (b.tga, found as b.png), a missing file, a transparent picture for skin slot 42, a
  // plain load, and a slot number far out of range.
  const TextureLoad list[] = {
      {"Graphics\\a.tga", 100, false, false}, {"Graphics\\b.tga", 100, false, true},
      {"Graphics\\none.tga", 101, false, false}, {"Graphics\\clear.tga", 42, true, false},
      {"Graphics\\a.tga", 102, true, false}, {"Graphics\\a.tga", 5000, true, false},
  };
  const int32_t count = static_cast<int32_t>(std::size(list));
  struct Slot {
    int32_t width, height;
    SkinHash hash;
    std::vector<uint8_t> pixels;
  };
  // Takes copies of the sizes, hashes and pixels, because the slots are cleared before the second
  // run. The order fixes the indexes used at the end: 0 is slot 100, 1 is slot 101, 3 is slot 42.
  auto record = [] {
    std::vector<Slot> out;
    for (int32_t slot : {100, 101, 102, 42}) {
      out.push_back({g_texture_images[slot].width, g_texture_images[slot].height, gfx_get_slot_hash(slot),
                     fixtures::SlotPicture(slot).bytes()});
    }
    return out;
  };
  testing::internal::CaptureStderr();
  for (const TextureLoad& l : list) gfx_load_texture(l.name, l.slot, l.full, l.wrap);
  const std::string one_by_one_said = testing::internal::GetCapturedStderr();
  const std::vector<Slot> one_by_one = record();
  const float one_by_one_progress = g_load_progress;

  // The second run must start from the same empty slots and zero progress as the first, or a slot
  // the list failed to load would still show the old picture.
  gfx_clear_texture_slots();
  g_load_progress = 0.0f;
  testing::internal::CaptureStderr();
  gfx_load_textures(list, count);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), one_by_one_said);
  EXPECT_EQ(one_by_one_said, "!!!!!!!!! ERROR! texture Graphics\\none.tga failed to load\n");
  EXPECT_FLOAT_EQ(g_load_progress, one_by_one_progress);
  // All six entries count, the missing file and the slot 5000 included.
  EXPECT_FLOAT_EQ(g_load_progress, 6.0f / 295.0f);
  const std::vector<Slot> listed = record();
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed[i].width, one_by_one[i].width);
    EXPECT_EQ(listed[i].height, one_by_one[i].height);
    EXPECT_TRUE(listed[i].hash == one_by_one[i].hash);
    EXPECT_EQ(listed[i].pixels, one_by_one[i].pixels);
  }
  // b.png is 32 wide, so 16 after halving; had a.tga won the slot it would be 4.
  EXPECT_EQ(listed[0].width, 16);  // b.png at half size, loaded last
  EXPECT_EQ(listed[1].width, 0);   // none.tga: nothing
  EXPECT_EQ(fixtures::pixel_at(fixtures::SlotPicture(42).image, 2, 2)[3], 255);  // repainted
}

TEST_F(Loader, BadFilesLeaveTheSlotAndEveryCallCounts) {
  const std::string good = fixtures::png(reference_bgra(8, 8, true), 8, 8, PNG_COLOR_TYPE_RGBA);
  put("Graphics/good.png", good);
  put("Graphics/cut.png", good.substr(0, good.size() / 2));
  put("Graphics/junk.png", "not a picture");
  put("Graphics/empty.png", "");
  gfx_load_texture_full("Graphics\\good.png", 200);
  // Asking settles the hash while the good picture is in place, so a later change can only come
  // from one of the bad loads.
  const SkinHash before = gfx_get_slot_hash(200);
  const uint32_t generation = g_texture_images[200].generation;
  // The address is kept, not the bytes: a failed load must leave the very same buffer in the slot,
  // not an equal copy.
  const uint8_t* kept = g_texture_images[200].source;
  ASSERT_NE(kept, nullptr);
  for (const char* bad : {"Graphics\\missing.png", "Graphics\\cut.png", "Graphics\\junk.png", "Graphics\\empty.png"}) {
    SCOPED_TRACE(bad);
    testing::internal::CaptureStderr();
    gfx_load_texture_full(bad, 200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "!!!!!!!!! ERROR! texture " + std::string(bad) + " failed to load\n");
    EXPECT_EQ(g_texture_images[200].source, kept);
    EXPECT_EQ(g_texture_images[200].generation, generation);
    EXPECT_TRUE(gfx_get_slot_hash(200) == before);
  }
  testing::internal::CaptureStderr();
  gfx_load_texture_full("Graphics\\good.png", 200);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  gfx_load_texture_full("Graphics\\good.png", 1000);  // no such slot: still counts
  gfx_load_texture_full("Graphics\\good.png", -1);
  // One good load, four bad ones, one good again and two with no such slot: eight calls, each
  // moving the progress by 1 / 295.
  EXPECT_FLOAT_EQ(g_load_progress, 8.0f / 295.0f);
}

TEST_F(Loader, CheatTestRunsOnSkinSlotsOnly) {
  // Fully transparent: far below the limit.
  std::vector<uint8_t> clear(16 * 16 * 4, 0);
  put("Graphics/clear.tga", fixtures::tga(clear, 16, 16, 32, false, true));
  // Slot 41 lies just below the tested slots and 42 is one of them, so the same file shows both
  // outcomes. Pixel (2, 2) is one the repaint covers.
  gfx_load_texture_full("Graphics\\clear.tga", 41);
  gfx_load_texture_full("Graphics\\clear.tga", 42);
  EXPECT_EQ(fixtures::pixel_at(fixtures::SlotPicture(41).image, 2, 2)[3], 0);
  EXPECT_EQ(fixtures::pixel_at(fixtures::SlotPicture(42).image, 2, 2)[3], 255);
  // The repainted picture cannot be made again from the file: that one slot keeps it.
  EXPECT_EQ(g_texture_images[41].image.bgra, nullptr);
  EXPECT_NE(g_texture_images[42].image.bgra, nullptr);
  // Keeping the file would bring the transparent picture back at the next decode.
  EXPECT_EQ(g_texture_images[42].source, nullptr);
  // The hash names the repainted picture.
  EXPECT_FALSE(gfx_get_slot_hash(41) == gfx_get_slot_hash(42));
}

// ---------------------------------------------------------------- the mip filter

TextureChain chain_of(const GfxImage& top) {
  // The struct copy shares the pixels with top, so from here on the caller frees the chain and not
  // the picture it was built from.
  TextureChain c = {};
  c.levels = gfx_mip_level_count(top.width, top.height);
  c.level[0] = top;
  return c;
}

TEST(MipFilter, KernelTaps) {
  // The taps are weights for a window of 6 x 6 source pixels. They must add up to 1, or a picture
  // of one colour would change its brightness from level to level.
  float k[6][6];
  gfx_mip_kernel(4.0f, k);
  float sum = 0;
  for (auto& row : k) {
    for (float v : row) sum += v;
  }
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  // The four middle taps are the heaviest and the corners the lightest, here a little under half
  // as heavy.
  EXPECT_NEAR(k[2][2], 0.03786f, 2e-5f);
  EXPECT_NEAR(k[0][0], 0.01788f, 2e-5f);
  EXPECT_FLOAT_EQ(k[0][5], k[5][0]);
  // A narrow kernel drops the taps below 0.25 before normalising.
  gfx_mip_kernel(1.0f, k);
  EXPECT_EQ(k[0][0], 0.0f);
  EXPECT_GT(k[2][2], 0.0f);
}

TEST(MipFilter, BordersAndSmallLevels) {
  GfxImage top = {};
  ASSERT_TRUE(gfx_image_alloc(&top, 4, 4, true));
  std::memset(top.bgra, 200, 4 * 4 * 4);
  TextureChain c = chain_of(top);
  gfx_build_mipmaps(&c, false, 4.0f);
  ASSERT_EQ(c.levels, 3);
  // Level 1 is 2 x 2, so every pixel of it lies on the border, and the border is cleared even
  // though the source is solid 200.
  for (int i = 0; i < 2 * 2 * 4; ++i) EXPECT_EQ(c.level[1].bgra[i], 0) << i;
  gfx_chain_free(&c);

  // Wrapping affects the left and right edges only. The top and bottom rows are cleared in both
  // runs, while columns 0 and 15 stay opaque when the picture wraps and are cleared when it does
  // not.
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    GfxImage big = {};
    ASSERT_TRUE(gfx_image_alloc(&big, 32, 16, true));
    std::memset(big.bgra, 255, 32 * 16 * 4);
    TextureChain m = chain_of(big);
    gfx_build_mipmaps(&m, wrap, 4.0f);
    // The longer side decides the count: 32, 16, 8, 4, 2, 1.
    ASSERT_EQ(m.levels, 6);
    const GfxImage& l1 = m.level[1];  // 16 x 8
    ASSERT_EQ(l1.width, 16);
    ASSERT_EQ(l1.height, 8);
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(fixtures::pixel_at(l1, x, 0)[3], 0);
      EXPECT_EQ(fixtures::pixel_at(l1, x, 7)[3], 0);
    }
    // Opaque inside (f32 sums may land a hair under 255, truncated to 254).
    EXPECT_GE(fixtures::pixel_at(l1, 0, 3)[3], wrap ? 254 : 0);
    // The lower and upper bound work as a pair: without wrapping both are 0 and pin the value,
    // with wrapping they allow 254 or 255.
    EXPECT_LE(fixtures::pixel_at(l1, 0, 3)[3], wrap ? 255 : 0);
    EXPECT_GE(fixtures::pixel_at(l1, 15, 3)[3], wrap ? 254 : 0);
    EXPECT_LE(fixtures::pixel_at(l1, 15, 3)[3], wrap ? 255 : 0);
    EXPECT_GE(fixtures::pixel_at(l1, 5, 3)[3], 254);
    // Once a side reaches one pixel the chain goes on to 1 x 1.
    EXPECT_EQ(m.level[5].width, 1);
    EXPECT_EQ(m.level[5].height, 1);
    gfx_chain_free(&m);
  }
}

// A 12 x 12 picture whose level-1 pixel (2, 2) reads a 6 x 6 window at source (2..7, 2..7).
struct Window {
  GfxImage top;
  // top holds the pixels until filter() passes them to the chain, which the destructor frees. Call
  // filter() once per window, after all the set() calls.
  Window() { gfx_image_alloc(&top, 12, 12, true); }
  void set(int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = top.bgra + (y * 12 + x) * 4;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
  }
  // The pointer returned goes into the chain's level 1, so it is good only as long as the window
  // lives.
  const uint8_t* filter() {
    chain = chain_of(top);
    gfx_build_mipmaps(&chain, false, 4.0f);
    return fixtures::pixel_at(chain.level[1], 2, 2);
  }
  ~Window() { gfx_chain_free(&chain); }
  TextureChain chain = {};
};

TEST(MipFilter, AlphaWeighting) {
  {
    // Opaque red beside transparent green: the colour is red's alone.
    Window w;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        // Of the columns the window reads, 2 to 4 are red and 5 to 7 green, equal shares by
        // weight. A plain average would mix the green in; weighting by alpha leaves it out.
        if (x < 5) w.set(x, y, 0, 0, 255, 255);
        else w.set(x, y, 0, 255, 0, 0);
      }
    }
    const uint8_t* p = w.filter();
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_GT(p[3], 0);
  }
  {
    // A weighted alpha of at most 0.5 gives nothing.
    Window w;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) w.set(x, y, 255, 255, 255, 0);
    }
    // Source (4, 4) is the third column and row of the window that starts at 2, so it meets tap
    // k[2][2]. An alpha of 14 would give 0.53 and pass the limit.
    w.set(4, 4, 255, 255, 255, 13);  // 13 x 0.03786 = 0.49
    const uint8_t* p = w.filter();
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], 0);
  }
}

// ---------------------------------------------------------------- the cheat test

GfxImage skin_with_right_alpha(uint8_t alpha) {
  GfxImage img = {};
  gfx_image_alloc(&img, 16, 16, true);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = img.bgra + (y * 16 + x) * 4;
      p[0] = 100;
      p[1] = 150;
      p[2] = 200;
      // The right half is 8 x 16 = 128 pixels, so an alpha of 21 adds up to 2688 there and 20 to
      // 2560, one on each side of the limit. The caller frees the picture.
      p[3] = x < 8 ? 255 : alpha;
    }
  }
  return img;
}

TEST(CheatSkin, ThresholdAndMessage) {
  g_log_count = 0;
  GfxImage pass = skin_with_right_alpha(21);
  std::vector<uint8_t> before(pass.bgra, pass.bgra + 16 * 16 * 4);
  EXPECT_FALSE(gfx_check_cheat_skin(&pass));
  // A skin that passes must come back byte for byte as it was.
  EXPECT_EQ(std::vector<uint8_t>(pass.bgra, pass.bgra + 16 * 16 * 4), before);
  EXPECT_EQ(g_log_count, 0);
  GfxImage fail = skin_with_right_alpha(20);  // 2560 / 256.1 = 9.996
  EXPECT_TRUE(gfx_check_cheat_skin(&fail));
  EXPECT_STREQ(g_log_lines[0].text, "Possible cheat skin detected! (Too much transparency in the skin)");
  EXPECT_EQ(g_log_lines[0].steps_left, 100);
  gfx_image_free(&pass);
  gfx_image_free(&fail);
}

TEST(CheatSkin, RepaintPattern) {
  GfxImage img = {};
  ASSERT_TRUE(gfx_image_alloc(&img, 16, 16, true));
  // 9, 8, 7 with alpha 0 is transparent enough to fail the test and matches neither colour of the
  // repaint, so an untouched pixel can be told from a painted one.
  for (int i = 0; i < 16 * 16; ++i) {
    img.bgra[i * 4 + 0] = 9;
    img.bgra[i * 4 + 1] = 8;
    img.bgra[i * 4 + 2] = 7;
    img.bgra[i * 4 + 3] = 0;
  }
  ASSERT_TRUE(gfx_check_cheat_skin(&img));
  struct Expect {
    int x, y;
    uint8_t b, g, r, a;
  };
  // The painted pixels are opaque and either black or yellow, and (2, 2) and (3, 2) show the
  // colour changing between neighbours. (6, 14) is painted while (2, 14) in the same row is not.
  const Expect cases[] = {
      {2, 2, 0, 0, 0, 255}, {3, 2, 0, 254, 254, 255}, {6, 14, 0, 0, 0, 255},
      {0, 0, 9, 8, 7, 0},   {2, 14, 9, 8, 7, 0},  // outside the circle; the spared cell
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
    const uint8_t* p = fixtures::pixel_at(img, e.x, e.y);
    EXPECT_EQ(p[0], e.b);
    EXPECT_EQ(p[1], e.g);
    EXPECT_EQ(p[2], e.r);
    EXPECT_EQ(p[3], e.a);
  }
  gfx_image_free(&img);
}

// Slot numbers come from data files: 0-999 name a slot, anything else none.
TEST(TextureSlot, Edges) {
  // Both ends are tried from either side, and INT32_MIN stands for a wildly wrong number in the
  // data.
  struct Case { int32_t slot; bool valid; } cases[] = {
      {-1, false}, {0, true}, {TEXTURE_SLOT_COUNT - 1, true}, {TEXTURE_SLOT_COUNT, false}, {INT32_MIN, false},
  };
  for (const Case& c : cases) EXPECT_EQ(gfx_texture_slot_valid(c.slot), c.valid) << c.slot;
}

}  // namespace
