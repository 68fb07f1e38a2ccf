// Textures. The loader is not built yet: the seam the loader fills, and the slot table.
#include "render/texture.h"

GfxTexture g_textures[TEXTURE_SLOT_COUNT] = {};

void gfx_load_texture_file(int32_t, const char*, bool) {}
void gfx_upload_pending_textures() {}
