// The pictures, found through the program's texture plan and decoded by its own decoders.
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "data_fixture.h"
#include "render/assets.h"
#include "render/image.h"
#include "render/texture.h"

namespace {

struct Picture {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> bgra;
};

bool load(const char* plan_name, Picture* out, std::string* resolved) {
  *resolved = gfx_find_texture_file(plan_name);
  const std::vector<uint8_t> bytes = DataFixture::read(resolved->c_str());
  GfxImage im = {};
  if (bytes.empty() || !gfx_decode_image(bytes.data(), bytes.size(), &im)) return false;
  out->w = im.width;
  out->h = im.height;
  out->bgra.assign(im.bgra, im.bgra + static_cast<size_t>(im.width) * im.height * 4);
  gfx_image_free(&im);
  return true;
}

const uint8_t* px(const Picture& p, int32_t x, int32_t y) { return &p.bgra[(static_cast<size_t>(y) * p.w + x) * 4]; }
bool pow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

const std::vector<std::pair<int32_t, const char*>>& all_names() {
  static const std::vector<std::pair<int32_t, const char*>> names = [] {
    std::vector<std::pair<int32_t, const char*>> v;
    for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) v.push_back({TEXTURE_PLAN[i].slot, TEXTURE_PLAN[i].file});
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
    EXPECT_EQ(resolved.find(".dds"), std::string::npos);
    std::string key = resolved;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files.insert(key);
    EXPECT_TRUE(pow2(p.w) && pow2(p.h)) << p.w << " x " << p.h;
    EXPECT_LE(p.w, 1024);
    EXPECT_LE(p.h, 1024);
  }
  EXPECT_EQ(files.size(), 207u);
}

TEST_F(DataPictures, SkinsAreDistinctOpaqueAndPassTheTransparencyTest) {
  std::vector<std::array<double, 3>> chests;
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
    double alpha = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 128; x < 256; ++x) alpha += px(p, x, y)[3];
    EXPECT_GE(alpha / (256.0 * 256.0 + 0.1), 10.0) << name << " would be taken for a cheat skin";
    if (slot == 42) continue;
    std::array<double, 3> mean = {0, 0, 0};
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 128; x < 192; ++x)
        for (int32_t c = 0; c < 3; ++c) mean[c] += px(p, x, y)[2 - c] / 4096.0;  // chest cell (2, 0)
    chests.push_back(mean);
  }
  ASSERT_EQ(chests.size(), 16u);
  for (size_t a = 0; a < 16; ++a) {
    for (size_t b = a + 1; b < 16; ++b) {
      double d = 0;
      for (int32_t c = 0; c < 3; ++c) d += (chests[a][c] - chests[b][c]) * (chests[a][c] - chests[b][c]);
      EXPECT_GE(std::sqrt(d), 60.0) << "characters " << a << " and " << b << " look alike";
    }
  }
}

TEST_F(DataPictures, FixedSizesAndTheFlatTexture) {
  const std::map<int32_t, std::pair<int32_t, int32_t>> sizes = {
      {566, {64, 64}},  {567, {64, 64}},   {568, {128, 64}},   {569, {64, 64}},   {570, {64, 64}},
      {571, {128, 64}}, {572, {64, 128}},  {573, {64, 128}},   {574, {128, 128}}, {671, {1024, 1024}},
      {513, {256, 256}}, {514, {256, 256}}, {515, {256, 256}}, {516, {256, 256}}};
  for (const auto& [slot, name] : all_names()) {
    auto it = sizes.find(slot);
    Picture p;
    std::string resolved;
    if (it == sizes.end() && slot != 523 && slot != 0) continue;
    ASSERT_TRUE(load(name, &p, &resolved)) << name;
    if (it != sizes.end()) {
      EXPECT_EQ(p.w, it->second.first) << name;
      EXPECT_EQ(p.h, it->second.second) << name;
    }
    if (slot == 523) {
      for (size_t i = 0; i < p.bgra.size(); ++i) ASSERT_EQ(p.bgra[i], 255) << "the flat texture is opaque white";
    }
    if (slot == 0) {
      const uint8_t* c = px(p, p.w / 2, p.h / 2);
      EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 4 * 255) << "pointer0000 is opaque white at its centre";
    }
  }
}
