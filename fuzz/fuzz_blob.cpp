// Fuzz target: the packed-skin parser (what a peer or a cache file hands over).
#include "fuzz_targets.h"
#include "render/image.h"
#include "render/skin.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  GfxImage img = {};
  if (gfx_parse_blob(data, static_cast<int32_t>(size), &img)) gfx_image_free(&img);
  uint8_t* inner = nullptr;
  uint32_t inner_size = 0;
  if (gfx_blob_open_inner(data, static_cast<int32_t>(size), &inner, &inner_size)) std::free(inner);
  return 0;
}

// A short inner size, and a whole 12 x 8 skin packed by the game's own packer: its two ciphers
// and the deflate stand between random bytes and the header and block checks.
std::vector<std::string> fuzz_seeds() {
  std::vector<std::string> seeds = {std::string("\0\0\x0a", 3)};
  uint8_t bgra[12 * 8 * 4];
  for (size_t i = 0; i < sizeof bgra; ++i) bgra[i] = static_cast<uint8_t>(i * 37);
  const GfxImage picture = {bgra, 12, 8, 1, {}};
  SkinBlob blob = {};
  if (gfx_pack_image(&picture, false, &blob)) {
    seeds.emplace_back(reinterpret_cast<const char*>(blob.data), static_cast<size_t>(blob.size));
    gfx_blob_free(&blob);
  }
  return seeds;
}
