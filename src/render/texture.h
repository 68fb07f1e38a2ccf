// Texture slots and the texture loader. Every texture lives in one of 1000 numbered slots of
// g_textures; other modules name textures by slot only. The loader is not built yet: the table
// is here, empty, for the renderer to bind from.
#pragma once
#include <cstdint>

constexpr int32_t TEXTURE_SLOT_COUNT = 1000;

// One slot's texture on the device. name GFX_TEXTURE_NONE (0): the slot is empty. 20 bytes.
struct GfxTexture {
  uint32_t name;     // device texture (gfx_create_texture)
  int32_t width;     // level 0
  int32_t height;
  int32_t levels;
  uint8_t has_alpha;
  uint8_t pad[3];
};

extern GfxTexture g_textures[TEXTURE_SLOT_COUNT];

// Loads a texture file into a slot; full_size keeps it at full resolution whatever the detail setting.
void gfx_load_texture_file(int32_t slot, const char* path, bool full_size);
// Uploads, on the main thread and under g_texture_lock, what loads on other threads decoded.
void gfx_upload_pending_textures();
