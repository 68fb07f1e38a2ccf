// Textures. Not built yet: the seam the loader fills.
#include "render/texture.h"

void gfx_load_texture_file(int32_t, const char*, bool) {}
