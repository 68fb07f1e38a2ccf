// Packed skins: the cipher, the blob layers, the hash, unpacking outside bytes, and the cache.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "render/skin.h"
#include "render/texture.h"
#include "support/temp_roots.h"
#include "util/util.h"

namespace {

GfxImage picture(int w, int h) {
  GfxImage img = {};
  gfx_image_alloc(&img, w, h, true);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.bgra + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 4);
      p[2] = static_cast<uint8_t>((x ^ y) * 4);
      p[3] = static_cast<uint8_t>(255 - (x + y));
    }
  }
  return img;
}

std::vector<uint8_t> bytes_of(const SkinBlob& b) { return std::vector<uint8_t>(b.data, b.data + b.size); }

// Builds a blob from an inner block of our choosing, as a peer could.
std::vector<uint8_t> craft_blob(std::vector<uint8_t> inner, uint32_t declared_size) {
  gfx_tea_encipher_blocks(inner.data(), inner.size(), SKIN_INNER_KEY);
  std::vector<uint8_t> out(4 + compressBound(inner.size()));
  uLongf n = out.size() - 4;
  compress2(out.data() + 4, &n, inner.data(), inner.size(), 9);
  out.resize(4 + n);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(declared_size >> (8 * i));
  gfx_tea_encipher_blocks(out.data(), out.size(), SKIN_OUTER_KEY);
  return out;
}

std::vector<uint8_t> inner_header(uint32_t w, uint32_t h, size_t data_bytes) {
  std::vector<uint8_t> v(16 + data_bytes, 0);
  for (int i = 0; i < 4; ++i) {
    v[i] = static_cast<uint8_t>(w >> (8 * i));
    v[4 + i] = static_cast<uint8_t>(h >> (8 * i));
  }
  return v;
}

class Skins : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx_clear_texture_slots();
    g_skin_cache_limit = int64_t{256} << 20;
  }
  void TearDown() override { gfx_clear_texture_slots(); }
  // Puts a picture into a slot as the loader would, hash included.
  void load_picture(int32_t slot, int w, int h) {
    GfxImage img = picture(w, h);
    ASSERT_TRUE(gfx_set_slot_image(slot, &img, false, false));
    SkinBlob b = {};
    ASSERT_TRUE(gfx_pack_texture(slot, false, &b));
    g_texture_hashes[slot] = b.hash;
    gfx_blob_free(&b);
  }
  std::string user_file(const char* path) const { return roots_.user + "/" + path; }
  TempRoots roots_;
};

TEST(SkinCipher, TeaVectorsAndTails) {
  const uint32_t zero_key[4] = {0, 0, 0, 0};
  uint32_t v[2] = {0, 0};
  gfx_tea_encipher(v, zero_key);
  EXPECT_EQ(v[0], 0x41EA3A0Au);
  EXPECT_EQ(v[1], 0x94BAA940u);
  gfx_tea_decipher(v, zero_key);
  EXPECT_EQ(v[0], 0u);
  EXPECT_EQ(v[1], 0u);
  // 13 bytes: one block enciphered, the last 5 left plain, and back again.
  uint8_t bytes[13];
  for (int i = 0; i < 13; ++i) bytes[i] = static_cast<uint8_t>(i * 17);
  uint8_t copy[13];
  std::memcpy(copy, bytes, 13);
  gfx_tea_encipher_blocks(bytes, 13, SKIN_OUTER_KEY);
  EXPECT_NE(std::memcmp(bytes, copy, 8), 0);
  EXPECT_EQ(std::memcmp(bytes + 8, copy + 8, 5), 0);
  gfx_tea_decipher_blocks(bytes, 13, SKIN_OUTER_KEY);
  EXPECT_EQ(std::memcmp(bytes, copy, 13), 0);
}

TEST(SkinHashing, HalvesAndSpecialValues) {
  const uint8_t seven[7] = {1, 2, 3, 4, 5, 6, 7};
  const SkinHash h = gfx_hash_blob(seven, 7);
  EXPECT_EQ(h.low, util_hash(seven, 3, 0));
  EXPECT_EQ(h.high, util_hash(seven + 3, 4, 0));
  EXPECT_TRUE(skin_hash_none(gfx_hash_blob(seven, 0)));
  EXPECT_TRUE(skin_hash_none(gfx_hash_blob(nullptr, 7)));
  EXPECT_TRUE(skin_hash_none(gfx_hash_blob(seven, -1)));
  // One byte: the low half is empty, util_hash of nothing from 0; when both words come out 0
  // the low word becomes 1, so no blob ever hashes to "none".
  const uint8_t one[1] = {9};
  const SkinHash h1 = gfx_hash_blob(one, 1);
  EXPECT_EQ(h1.high, util_hash(one, 1, 0));
  EXPECT_FALSE(skin_hash_none(h1));
}

TEST_F(Skins, InnerBlockLayouts) {
  struct Case {
    int w, h;
    bool thumbnail;
    uint32_t out_w, out_h;
  };
  const Case cases[] = {
      {256, 256, true, 32, 32}, {64, 16, true, 32, 32}, {16, 16, true, 16, 16},
      {32, 16, true, 32, 16},   {256, 256, false, 256, 256}, {30, 30, false, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " thumb " << c.thumbnail);
    GfxImage img = picture(c.w, c.h);
    SkinBlob b = {};
    ASSERT_TRUE(gfx_pack_image(&img, c.thumbnail, &b));
    uint8_t* inner = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(gfx_blob_open_inner(b.data, b.size, &inner, &size));
    EXPECT_EQ(size, 16u + ((c.out_w + 3) / 4) * ((c.out_h + 3) / 4) * 16u);
    uint32_t header[4];
    std::memcpy(header, inner, 16);
    EXPECT_EQ(header[0], c.out_w);
    EXPECT_EQ(header[1], c.out_h);
    EXPECT_EQ(header[2], 0u);
    EXPECT_EQ(header[3], 0u);
    std::free(inner);
    gfx_blob_free(&b);
    gfx_image_free(&img);
  }
}

TEST_F(Skins, PackIsStableAndPinned) {
  load_picture(300, 64, 64);
  SkinBlob a = {}, b = {};
  ASSERT_TRUE(gfx_pack_texture(300, false, &a));
  ASSERT_TRUE(gfx_pack_texture(300, false, &b));
  EXPECT_EQ(bytes_of(a), bytes_of(b));
  EXPECT_TRUE(a.hash == gfx_hash_blob(a.data, a.size));
  // The keys, the compressor's flags and the deflate output all reach this number: a change
  // to any of them stops this build speaking to the ones before.
  EXPECT_EQ(a.hash.low, 0x06de6215u) << std::hex << a.hash.low;
  EXPECT_EQ(a.hash.high, 0x0726b967u) << std::hex << a.hash.high;
  gfx_blob_free(&a);
  gfx_blob_free(&b);
  SkinBlob none = {};
  EXPECT_FALSE(gfx_pack_texture(301, false, &none));
  EXPECT_EQ(none.data, nullptr);
  EXPECT_EQ(none.size, 0);
  EXPECT_TRUE(skin_hash_none(none.hash));
  EXPECT_FALSE(gfx_pack_texture(-1, false, &none));
}

TEST_F(Skins, UnpackRoundTripsPartialBlocks) {
  GfxImage img = picture(30, 30);
  SkinBlob b = {};
  ASSERT_TRUE(gfx_pack_image(&img, false, &b));
  ASSERT_TRUE(gfx_unpack_texture(50, 0, b.data, b.size, b.hash, false));
  const GfxImage& got = g_texture_images[50].image;
  ASSERT_EQ(got.width, 30);
  ASSERT_EQ(got.height, 30);
  // The last partial blocks came through: the corner is near the original, not noise.
  const uint8_t* p = fixtures::pixel_at(got, 29, 29);
  const uint8_t* q = fixtures::pixel_at(img, 29, 29);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], q[c], 24) << c;
  EXPECT_TRUE(g_texture_hashes[50] == b.hash);
  EXPECT_EQ(g_texture_hash_flags[50], 0);
  gfx_blob_free(&b);
  gfx_image_free(&img);
}

TEST_F(Skins, UnpackRefusesBadBlobs) {
  const std::vector<uint8_t> good16 = inner_header(16, 16, 16 * 16);
  std::vector<uint8_t> zero_side = inner_header(0, 16, 0);
  std::vector<uint8_t> wide = inner_header(2049, 4, 513 * 16);
  std::vector<uint8_t> wrong_count = inner_header(16, 16, 16 * 15);
  struct Case {
    const char* name;
    std::vector<uint8_t> blob;
  };
  std::vector<Case> cases = {
      {"three bytes", {1, 2, 3}},
      {"size 0", craft_blob(good16, 0)},
      {"size over 16 MiB", craft_blob(good16, 16777217)},
      {"size under the header", craft_blob(std::vector<uint8_t>(8, 0), 8)},
      {"inflates short", craft_blob(good16, static_cast<uint32_t>(good16.size() + 16))},
      {"inflates long", craft_blob(good16, static_cast<uint32_t>(good16.size() - 16))},
      {"width 0", craft_blob(zero_side, static_cast<uint32_t>(zero_side.size()))},
      {"width 2049", craft_blob(wide, static_cast<uint32_t>(wide.size()))},
      {"block count", craft_blob(wrong_count, static_cast<uint32_t>(wrong_count.size()))},
  };
  std::vector<uint8_t> broken = craft_blob(good16, static_cast<uint32_t>(good16.size()));
  broken[broken.size() / 2] ^= 0x55;  // the deflate stream no longer inflates
  cases.push_back({"bad deflate", broken});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_picture(51, 8, 8);  // something to lose
    const SkinHash h = gfx_hash_blob(c.blob.data(), static_cast<int32_t>(c.blob.size()));
    EXPECT_FALSE(gfx_unpack_texture(51, 0, c.blob.data(), static_cast<int32_t>(c.blob.size()), h, true));
    EXPECT_FALSE(gfx_slot_has_texture(51));
    EXPECT_TRUE(skin_hash_none(g_texture_hashes[51]));
    char path[SKIN_CACHE_PATH_BYTES];
    gfx_cache_path(h, 0, path);
    EXPECT_FALSE(TempRoots::exists(user_file(path)));
  }
  // The control: the same crafted form with a right size unpacks.
  std::vector<uint8_t> ok = craft_blob(good16, static_cast<uint32_t>(good16.size()));
  EXPECT_TRUE(gfx_unpack_texture(51, 0, ok.data(), static_cast<int32_t>(ok.size()),
                                 gfx_hash_blob(ok.data(), static_cast<int32_t>(ok.size())), false));
  // A full skin whose bytes do not match the name it came under is not taken.
  EXPECT_FALSE(gfx_unpack_texture(51, 0, ok.data(), static_cast<int32_t>(ok.size()), SkinHash{1, 2}, true));
  EXPECT_FALSE(gfx_slot_has_texture(51));
}

TEST_F(Skins, CacheNamesAndWrites) {
  char path[SKIN_CACHE_PATH_BYTES];
  gfx_cache_path(SkinHash{0x0badf00d, 0x12345678}, 1, path);
  EXPECT_STREQ(path, "tcache/0badf00d-12345678-1.cac");
  GfxImage img = picture(16, 16);
  SkinBlob b = {};
  ASSERT_TRUE(gfx_pack_image(&img, false, &b));
  EXPECT_FALSE(gfx_write_cache_file(b.data, b.size, SkinHash{1, 2}, 0));  // bytes and name differ
  ASSERT_TRUE(gfx_write_cache_file(b.data, b.size, b.hash, 0));
  gfx_cache_path(b.hash, 0, path);
  EXPECT_EQ(TempRoots::slurp(user_file(path)), std::string(reinterpret_cast<char*>(b.data), b.size));
  // Unpacking with the write flag caches a full skin, never a received thumbnail.
  SkinBlob t = {};
  ASSERT_TRUE(gfx_pack_image(&img, true, &t));
  const SkinHash named{0x11111111, 0x22222222};
  EXPECT_TRUE(gfx_unpack_texture(52, 1, t.data, t.size, named, true));
  gfx_cache_path(named, 1, path);
  EXPECT_FALSE(TempRoots::exists(user_file(path)));
  EXPECT_TRUE(g_texture_hashes[52] == named);
  EXPECT_EQ(g_texture_hash_flags[52], 1);
  gfx_blob_free(&b);
  gfx_blob_free(&t);
  gfx_image_free(&img);
}

TEST_F(Skins, CacheStaysUnderItsLimit) {
  std::vector<SkinBlob> blobs;
  for (int i = 0; i < 3; ++i) {
    GfxImage img = picture(16 + 4 * i, 16);
    SkinBlob b = {};
    ASSERT_TRUE(gfx_pack_image(&img, false, &b));
    blobs.push_back(b);
    gfx_image_free(&img);
  }
  g_skin_cache_limit = blobs[1].size + blobs[2].size + 4;  // room for the last two
  char paths[3][SKIN_CACHE_PATH_BYTES];
  for (int i = 0; i < 3; ++i) {
    gfx_cache_path(blobs[i].hash, 0, paths[i]);
    ASSERT_TRUE(gfx_write_cache_file(blobs[i].data, blobs[i].size, blobs[i].hash, 0));
    if (i == 0) {
      // Older by its time stamp than the second.
      std::filesystem::last_write_time(user_file(paths[0]),
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
  }
  EXPECT_FALSE(TempRoots::exists(user_file(paths[0])));
  EXPECT_TRUE(TempRoots::exists(user_file(paths[1])));
  EXPECT_TRUE(TempRoots::exists(user_file(paths[2])));
  for (SkinBlob& b : blobs) gfx_blob_free(&b);
}

TEST_F(Skins, FetchChecksFullFilesAndFallsBackToTheThumbnail) {
  GfxImage img = picture(64, 64);
  SkinBlob full = {}, thumb = {};
  ASSERT_TRUE(gfx_pack_image(&img, false, &full));
  ASSERT_TRUE(gfx_pack_image(&img, true, &thumb));
  ASSERT_TRUE(gfx_write_cache_file(full.data, full.size, full.hash, 0));
  ASSERT_TRUE(gfx_write_cache_file(thumb.data, thumb.size, full.hash, 1));
  char path[SKIN_CACHE_PATH_BYTES] = {};
  EXPECT_TRUE(gfx_has_cached_skin(full.hash, path));
  EXPECT_TRUE(gfx_fetch_cached_blob(full.hash, nullptr, nullptr, 0));
  // One byte changed in the full file.
  std::string bytes = TempRoots::slurp(user_file(path));
  bytes[bytes.size() / 2] ^= 1;
  TempRoots::put(roots_.user, path, bytes);
  EXPECT_TRUE(gfx_fetch_cached_blob(full.hash, nullptr, nullptr, 0));  // only asks whether it opens
  testing::internal::CaptureStderr();
  EXPECT_TRUE(gfx_load_cached_skin(53, full.hash, true));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(std::string("oh dear file ") + path + " has incorrect hash\n"), std::string::npos) << err;
  EXPECT_FALSE(TempRoots::exists(user_file(path)));
  EXPECT_EQ(g_texture_images[53].image.width, 32);  // the thumbnail
  EXPECT_EQ(g_texture_hash_flags[53], 1);
  EXPECT_FALSE(gfx_has_cached_skin(full.hash, nullptr));
  // Without thumbnails allowed nothing is left to show.
  EXPECT_FALSE(gfx_load_cached_skin(54, full.hash, false));
  gfx_blob_free(&full);
  gfx_blob_free(&thumb);
  gfx_image_free(&img);
}

TEST_F(Skins, FetchServesTheBlobASlotCameFrom) {
  // Transparent enough to be repainted on unpack: a re-pack would give other bytes.
  GfxImage img = {};
  ASSERT_TRUE(gfx_image_alloc(&img, 16, 16, true));
  SkinBlob sent = {};
  ASSERT_TRUE(gfx_pack_image(&img, false, &sent));
  ASSERT_TRUE(gfx_unpack_texture(55, 0, sent.data, sent.size, sent.hash, false));
  EXPECT_EQ(fixtures::pixel_at(g_texture_images[55].image, 2, 2)[3], 255);  // repainted
  SkinBlob got = {};
  ASSERT_TRUE(gfx_fetch_cached_blob(sent.hash, &got, nullptr, 0));
  EXPECT_EQ(bytes_of(got), bytes_of(sent));
  EXPECT_TRUE(got.hash == sent.hash);
  gfx_blob_free(&got);
  // After a failed unpack the slot no longer answers for the hash; the cache file does.
  ASSERT_TRUE(gfx_write_cache_file(sent.data, sent.size, sent.hash, 0));
  const uint8_t junk[3] = {1, 2, 3};
  EXPECT_FALSE(gfx_unpack_texture(55, 0, junk, 3, sent.hash, false));
  EXPECT_TRUE(skin_hash_none(g_texture_hashes[55]));
  EXPECT_EQ(gfx_find_slot_by_hash(sent.hash, 0), -1);
  ASSERT_TRUE(gfx_fetch_cached_blob(sent.hash, &got, nullptr, 0));
  EXPECT_EQ(bytes_of(got), bytes_of(sent));
  gfx_blob_free(&got);
  gfx_blob_free(&sent);
  gfx_image_free(&img);
}

TEST_F(Skins, SlotsAnswerByHash) {
  load_picture(60, 16, 16);
  const SkinHash h = g_texture_hashes[60];
  EXPECT_EQ(gfx_find_slot_by_hash(h, 0), 60);
  EXPECT_EQ(gfx_find_slot_by_hash(h, 1), -1);
  EXPECT_EQ(gfx_find_slot_by_hash(SkinHash{}, 0), -1);  // empty slots do not match "none"
  EXPECT_TRUE(gfx_get_slot_hash(60) == h);
  EXPECT_TRUE(skin_hash_none(gfx_get_slot_hash(5000)));
  // A loaded slot (no kept blob) is packed again for a fetch, and that lands on the same hash.
  SkinBlob b = {};
  ASSERT_TRUE(gfx_fetch_cached_blob(h, &b, nullptr, 0));
  EXPECT_TRUE(gfx_hash_blob(b.data, b.size) == h);
  gfx_blob_free(&b);
  EXPECT_TRUE(gfx_load_cached_skin(60, h, false));  // already showing it
  EXPECT_TRUE(gfx_load_cached_skin(61, h, false));  // from slot 60, no file needed
  EXPECT_EQ(g_texture_images[61].image.width, 16);
}

}  // namespace
