// Fuzz target: the PNG decoder.
#include "fuzz_targets.h"
#include "render/image.h"

// Decodes the input as one PNG and frees the image only when decoding succeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GfxImage img = {};
  if (gfx_decode_png(data, size, &img)) gfx_image_free(&img);
  return 0;
}

// The explicit 16 keeps the seed's zero bytes, which would otherwise end the string.
std::vector<std::string> fuzz_seeds() { return {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}; }
