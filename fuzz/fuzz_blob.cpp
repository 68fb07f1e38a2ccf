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
