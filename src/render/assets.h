// The asset lists: the texture plan loaded at start-up (gfx_load_all_textures), the mod-skin
// loader and the fixed table of scenery kinds. The sprite sets, the character attributes and
// the poses the simulation reads are sim/character's.
#pragma once
#include <cstdint>

#include "sim/character.h"

constexpr int32_t SCENERY_KIND_COUNT = 100;
constexpr int32_t MOD_SKIN_COUNT = 8;        // user characters 8-15
constexpr int32_t MOD_SKIN_FIRST_SLOT = 42;  // slots 42-49

// A scenery-map kind's template, 13 words (words 3, 6 and 8-13 are 0). 52 bytes.
struct SceneryKind {
  int32_t width;       // base size, added to a record's own additions
  int32_t height;
  int32_t word3;
  int32_t sprite_set;  // row of g_sprite_sets
  float rate;          // animation frames per step; the frame loops at 999
  int32_t word6;
  int32_t sway;        // the angle swings by a wind value x this / 100
  int32_t rest[6];
};
static_assert(sizeof(SceneryKind) == 52, "SceneryKind is 13 words");

// One entry of the texture plan: the file (extension tried in every form) and how it loads.
struct TexturePlanEntry {
  int32_t slot;
  const char* file;
  uint8_t full;  // full size whatever the detail setting
  uint8_t wrap;  // edges repeat in the mip filter
};

extern SceneryKind g_scenery_kinds[SCENERY_KIND_COUNT];

extern const TexturePlanEntry TEXTURE_PLAN[];
extern const int32_t TEXTURE_PLAN_COUNT;

// The loading thread's textures: the plan in order, then the mod skins 0-7, then the tables.
void gfx_load_all_textures();
// User character 8 + n's own skin from "mod_skins" into slot 42 + n, when its custom-skin flag
// is set; its body parts then show that slot, and a sound file of the same base name becomes
// its voice. True when the slot took a new texture.
bool gfx_load_mod_skin(int32_t n);
// Writes the scenery-kind table and, through character_fill_tables, the character and pose
// tables (all start out filled).
void gfx_fill_asset_tables();
