// Fuzz target: the TGA and BMP decoder.
#include "fuzz_targets.h"
#include "render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GfxImage img = {};
  if (gfx_decode_stb(data, size, &img)) gfx_image_free(&img);
  return 0;
}

std::vector<std::string> fuzz_seeds() {
  return {"BM", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x28", 18)};
}
