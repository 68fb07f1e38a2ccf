// Textures on a real OpenGL device (SDL's off-screen driver): what the GPU samples, and loads on
// other threads that the main thread uploads.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/save.h"
#include "image_fixtures.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/gfx.h"
#include "render/skin.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/temp_roots.h"

namespace {

class TextureGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);  // stays loaded, as in the drawing tests
  }
  void SetUp() override {
    ASSERT_TRUE(window_open_game("texture test", 0, 800, 600, 0, false));
    ASSERT_TRUE(gfx_device_create(800, 600, 0));
    gfx_init_renderer();
    gfx_clear_texture_slots();
    g_hires_textures = 1;
    for (int n = 0; n < MOD_SKIN_COUNT; ++n) g_character_roster.custom_skin[n] = 0;
  }
  void TearDown() override {
    gfx_clear_texture_slots();
    gfx_release_device();
  }
  void put(const std::string& relative, const std::string& bytes) { TempRoots::put(roots_.data, relative, bytes); }
  // Level `level` of a slot's GPU texture as B, G, R, A.
  std::vector<uint8_t> gpu_level(int32_t slot, int32_t level) {
    const GfxTexture& t = g_textures[slot];
    const int32_t w = std::max(1, t.width >> level), h = std::max(1, t.height >> level);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
    gfx_bind_texture(GFX_TEXTURE_NONE);
    return out;
  }
  // The centre pixel of the frame after drawing a slot small over white.
  int centre_after_drawing(int32_t slot) {
    gfx_begin_frame();
    gfx_reset_view();
    gfx_bind_texture(GFX_TEXTURE_NONE);  // a sprite without a texture keeps the bound one
    gfx_draw_sprite(gfx_sprite(400, 300, 800, 600));
    // 8 texels over 2 pixels: level 2 and below, all of it border.
    SpriteQuad q = gfx_sprite(400, 300, 2, 2);
    q.texture = g_textures[slot].name;
    gfx_draw_sprite(q);
    std::vector<uint8_t> frame(800 * 600 * 3);
    EXPECT_TRUE(gfx_device_read_target_bgr(frame.data(), static_cast<int32_t>(frame.size())));
    return frame[(300 * 800 + 400) * 3];
  }
  TempRoots roots_;
};

TEST_F(TextureGl, WithoutAlphaTheZeroedMipBorderIsOpaqueBlack) {
  put("opaque.tga", fixtures::tga(fixtures::reference_bgra(8, 8, false), 8, 8, 24, false, true));
  put("alpha.tga", fixtures::tga(fixtures::reference_bgra(8, 8, true), 8, 8, 32, false, true));
  gfx_load_texture_full("opaque.tga", 300);
  gfx_load_texture_full("alpha.tga", 301);
  ASSERT_NE(g_textures[300].name, GFX_TEXTURE_NONE);
  EXPECT_EQ(g_textures[300].levels, 4);
  EXPECT_EQ(centre_after_drawing(300), 0);    // alpha reads 1
  EXPECT_EQ(centre_after_drawing(301), 255);  // transparent: the white shows
  // The GPU's top level is the CPU's.
  const std::vector<uint8_t> top = gpu_level(301, 0);
  EXPECT_EQ(top, fixtures::SlotPicture(301).bytes());
}

TEST_F(TextureGl, ACheatRepaintLeavesTheLowerLevelsAsBuilt) {
  put("clear.tga", fixtures::tga(std::vector<uint8_t>(16 * 16 * 4, 0), 16, 16, 32, false, true));
  gfx_load_texture_full("clear.tga", 42);
  EXPECT_EQ(gpu_level(42, 0)[(2 * 16 + 2) * 4 + 3], 255);
  for (uint8_t v : gpu_level(42, 1)) ASSERT_EQ(v, 0);  // from the transparent picture
}

// A DXT file stays in its format on the device: at full size level 0 is the file's own blocks,
// at half size and below level 0 the game's filter is compressed again; the slot still makes
// the decoded picture for its hash. The cheat test's slots keep pixels, as the test may repaint.
TEST_F(TextureGl, ACompressedFileStaysCompressed) {
  ASSERT_TRUE(gfx_block_textures_supported());
  const std::vector<uint8_t> ref = fixtures::reference_bgra(16, 16, true);
  for (const bool dxt5 : {false, true}) {
    SCOPED_TRACE(dxt5 ? "dxt5" : "dxt1");
    const int32_t format = dxt5 ? PIXELS_DXT5 : PIXELS_DXT1;
    const std::string file = fixtures::dds_dxt(ref, 16, 16, dxt5);
    put("pic.dds", file);
    g_hires_textures = 1;
    gfx_load_texture("pic.dds", 300, false, false);
    gfx_load_texture_full("pic.dds", 42);
    g_hires_textures = 0;
    gfx_load_texture("pic.dds", 301, false, false);

    // What the loader is to make: the decoded file, its filtered level 1, its half.
    TextureChain chain = {};
    chain.levels = 2;
    ASSERT_TRUE(gfx_decode_image(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &chain.level[0]));
    gfx_build_mipmaps(&chain, false, TEXTURE_MIP_FILTER_WIDTH);
    GfxImage half = {};
    ASSERT_TRUE(gfx_image_resample(&chain.level[0], 8, 8, &half));
    auto compressed = [&](const GfxImage& picture) {
      std::string blocks(static_cast<size_t>(gfx_level_bytes(format, picture.width, picture.height)), '\0');
      gfx_compress_picture(&picture, format, true, reinterpret_cast<uint8_t*>(blocks.data()));
      return blocks;
    };
    auto gpu_blocks = [&](int32_t slot, int32_t level) {
      const GfxTexture& t = g_textures[slot];
      std::string blocks(static_cast<size_t>(gfx_level_bytes(format, std::max(1, t.width >> level),
                                                             std::max(1, t.height >> level))), '\0');
      glBindTexture(GL_TEXTURE_2D, t.name);
      glGetCompressedTexImage(GL_TEXTURE_2D, level, blocks.data());
      gfx_bind_texture(GFX_TEXTURE_NONE);
      return blocks;
    };

    ASSERT_NE(g_textures[300].name, GFX_TEXTURE_NONE);
    EXPECT_EQ(g_textures[300].format, format);
    EXPECT_EQ(g_textures[300].levels, 5);
    EXPECT_EQ(gpu_blocks(300, 0), file.substr(128));
    EXPECT_EQ(gpu_blocks(300, 1), compressed(chain.level[1]));
    // The device decodes the blocks within a rounding step of the decoder.
    EXPECT_LE(fixtures::max_difference(chain.level[0], gpu_level(300, 0), true), 2);
    const std::vector<uint8_t> top(chain.level[0].bgra, chain.level[0].bgra + 16 * 16 * 4);
    EXPECT_EQ(fixtures::SlotPicture(300).bytes(), top);
    SkinBlob want = {};
    ASSERT_TRUE(gfx_pack_image(&chain.level[0], false, &want));
    EXPECT_TRUE(gfx_get_slot_hash(300) == want.hash);
    gfx_blob_free(&want);

    EXPECT_EQ(g_textures[301].format, format);
    EXPECT_EQ(g_textures[301].width, 8);
    EXPECT_EQ(gpu_blocks(301, 0), compressed(half));
    EXPECT_EQ(g_textures[42].format, PIXELS_BGRA8);
    EXPECT_EQ(gpu_level(42, 0), fixtures::SlotPicture(42).bytes());
    gfx_chain_free(&chain);
    gfx_image_free(&half);
  }
}

TEST_F(TextureGl, LoadingThreadMatchesASingleThreadRun) {
  // A few plan files of several kinds and sizes.
  put("Graphics/pointers/pointer0000.tga", fixtures::tga(fixtures::reference_bgra(32, 32, true), 32, 32, 32, true, false));
  put("Graphics/FX/Hit_Star.png", fixtures::png(fixtures::reference_bgra(64, 16, true), 64, 16, PNG_COLOR_TYPE_RGBA));
  put("Graphics/Character_Graphics/Character_Skins/VLMR_SKIN_blank.tga",
      fixtures::tga(fixtures::reference_bgra(64, 64, true), 64, 64, 32, false, true));
  put("Graphics/Background_graphics/Space_Background.jpg", fixtures::jpeg(fixtures::reference_bgra(40, 24, false), 40, 24));
  g_hires_textures = 0;

  // The plan one load after another on this thread (uploads at once), each hash asked for at
  // once: what the worker threads and the owed hashes must give again.
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    const TexturePlanEntry& e = TEXTURE_PLAN[i];
    gfx_load_texture(e.file, e.slot, e.full != 0, e.wrap != 0);
    gfx_get_slot_hash(e.slot);
  }
  std::vector<SkinHash> hashes(g_texture_hashes, g_texture_hashes + TEXTURE_SLOT_COUNT);
  std::vector<std::vector<uint8_t>> pixels(TEXTURE_SLOT_COUNT);
  std::vector<GfxTexture> gpu(g_textures, g_textures + TEXTURE_SLOT_COUNT);
  for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; ++i) pixels[i] = fixtures::SlotPicture(i).bytes();
  const std::vector<uint8_t> level2 = gpu_level(42, 2);
  gfx_clear_texture_slots();

  std::atomic<bool> done{false};
  std::thread loader([&] {
    gfx_load_all_textures();
    done = true;
  });
  int frames = 0;
  while (!done) {
    gfx_flush_texture_uploads();
    {
      std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
      gfx_begin_frame();
      gfx_draw_sprite(gfx_sprite(400, 300, 100, 100));
    }
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  loader.join();
  gfx_flush_texture_uploads();
  EXPECT_GT(frames, 0);
  EXPECT_EQ(gfx_queued_upload_bytes(), 0);
  // The first search packs every owed hash (on workers), in any order.
  EXPECT_EQ(gfx_find_slot_by_hash(hashes[42], 0), 42);
  int32_t filled = 0;
  for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(g_texture_hashes[i] == hashes[i]);
    EXPECT_EQ(g_texture_images[i].hash_pending, 0);
    const std::vector<uint8_t> now = fixtures::SlotPicture(i).bytes();
    ASSERT_EQ(now.empty(), pixels[i].empty());
    if (now.empty()) continue;
    ++filled;
    EXPECT_EQ(now, pixels[i]);
    EXPECT_NE(g_textures[i].name, GFX_TEXTURE_NONE);
    EXPECT_EQ(g_textures[i].width, gpu[i].width);
    EXPECT_EQ(g_textures[i].levels, gpu[i].levels);
  }
  EXPECT_EQ(filled, 1 + 1 + 16 + 1);
  EXPECT_EQ(gpu_level(42, 2), level2);
}

TEST_F(TextureGl, PackingFetchingAndCachingNeedNoContext) {
  put("skin.tga", fixtures::tga(fixtures::reference_bgra(32, 32, true), 32, 32, 32, false, true));
  gfx_load_texture_full("skin.tga", 42);
  const SkinHash hash = gfx_get_slot_hash(42);
  bool ok = false;
  std::thread server([&] {
    // The dojo server thread has no context: everything here is CPU work and queued uploads.
    SkinBlob full = {}, thumb = {};
    ok = SDL_GL_GetCurrentContext() == nullptr && gfx_fetch_cached_blob(hash, &full, nullptr, 0) &&
         full.hash == hash && gfx_write_cache_file(full.data, full.size, full.hash, 0) &&
         gfx_load_cached_skin(672, hash, true) && gfx_pack_texture(672, true, &thumb) &&
         gfx_unpack_texture(50, 1, thumb.data, thumb.size, hash, false);
    gfx_blob_free(&full);
    gfx_blob_free(&thumb);
  });
  server.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(g_textures[672].name, GFX_TEXTURE_NONE);  // not yet: only the main thread uploads
  gfx_flush_texture_uploads();
  EXPECT_NE(g_textures[672].name, GFX_TEXTURE_NONE);
  EXPECT_EQ(g_textures[50].width, 32);
  EXPECT_EQ(g_texture_hash_flags[50], 1);
}

}  // namespace
