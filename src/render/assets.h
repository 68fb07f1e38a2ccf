// The asset lists: the texture plan loaded at start-up (gfx_load_all_textures) and the mod-skin
// loader. The sprite sets, the character attributes and the poses the simulation reads are
// sim/character's; the scenery kinds are world/scenery's.
#pragma once
#include <cstdint>

#include "sim/character.h"
#include "world/scenery.h"

constexpr int32_t MOD_SKIN_COUNT = 8;        // user characters 8-15
constexpr int32_t MOD_SKIN_FIRST_SLOT = 42;  // slots 42-49

// One entry of the texture plan: the file (extension tried in every form) and how it loads.
struct TexturePlanEntry {
  int32_t slot;
  const char* file;
  uint8_t full;  // full size whatever the detail setting
  uint8_t wrap;  // edges repeat in the mip filter
};

extern const TexturePlanEntry TEXTURE_PLAN[];
extern const int32_t TEXTURE_PLAN_COUNT;

// The loading thread's textures: the plan in order, then the mod skins 0-7, then the tables.
void gfx_load_all_textures();
// User character 8 + n's own skin from "mod_skins" into slot 42 + n, when its custom-skin flag
// is set; its body parts then show that slot, and a sound file of the same base name becomes
// its voice. True when the slot took a new texture.
bool gfx_load_mod_skin(int32_t n);
// Writes the scenery-kind table (scenery_fill_kinds) and, through character_fill_tables, the
// character and pose tables (all start out filled).
void gfx_fill_asset_tables();
