// Texture slots and the texture loader.
#pragma once
#include <cstdint>

// Loads a texture file into a slot; full_size keeps it at full resolution whatever the detail setting.
void gfx_load_texture_file(int32_t slot, const char* path, bool full_size);
