// The asset lists: the texture plan loaded at start-up (gfx_load_all_textures), the mod-skin
// loader, which texture slots every sprite set shows, and the fixed tables of character
// attributes, scenery kinds and poses. Rows 44-53 of the sprite sets are the ten body parts of
// each character (entry = character), row 0 words 0-15 each character's own texture.
#pragma once
#include <cstdint>

constexpr int32_t SPRITE_SET_COUNT = 136;
constexpr int32_t SPRITE_SET_LENGTH = 32;
constexpr int32_t SPRITE_SET_END = 999;  // ends an animation
constexpr int32_t SPRITE_SET_FIRST_BODY_PART = 44;
constexpr int32_t SPRITE_SET_BODY_PARTS = 10;
constexpr int32_t CHARACTER_ROWS = 16;
constexpr int32_t CHARACTER_STAT_WORDS = 24;
constexpr int32_t SCENERY_KIND_COUNT = 100;
constexpr int32_t POSE_COUNT = 7;
constexpr int32_t MOD_SKIN_COUNT = 8;        // user characters 8-15
constexpr int32_t MOD_SKIN_FIRST_SLOT = 42;  // slots 42-49

// One attribute word: some are integers, some floats. 4 bytes.
union StatWord {
  int32_t i;
  float f;
};
static_assert(sizeof(StatWord) == 4, "StatWord is one 32-bit word");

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

// A pose: wrists relative to the chest, the left ankle relative to the right. 24 bytes.
struct Pose {
  int32_t left_wrist_x, left_wrist_y;
  int32_t right_wrist_x, right_wrist_y;
  int32_t left_ankle_x, left_ankle_y;
};
static_assert(sizeof(Pose) == 24, "Pose is six words");

// One entry of the texture plan: the file (extension tried in every form) and how it loads.
struct TexturePlanEntry {
  int32_t slot;
  const char* file;
  uint8_t full;  // full size whatever the detail setting
  uint8_t wrap;  // edges repeat in the mip filter
};

extern int32_t g_sprite_sets[SPRITE_SET_COUNT][SPRITE_SET_LENGTH];
// Per character 0-15: words 1-7 (indices 0-6) are stride (int), foot-lift divisor (f32),
// aim time in seconds (f32) and four per-mille thresholds (int); the rest are 0.
extern StatWord g_character_stats[CHARACTER_ROWS][CHARACTER_STAT_WORDS];
extern SceneryKind g_scenery_kinds[SCENERY_KIND_COUNT];
extern Pose g_poses[POSE_COUNT];

extern const TexturePlanEntry TEXTURE_PLAN[];
extern const int32_t TEXTURE_PLAN_COUNT;

// The loading thread's textures: the plan in order, then the mod skins 0-7, then the tables.
void gfx_load_all_textures();
// User character 8 + n's own skin from "mod_skins" into slot 42 + n, when its custom-skin flag
// is set; its body parts then show that slot, and a sound file of the same base name becomes
// its voice. True when the slot took a new texture.
bool gfx_load_mod_skin(int32_t n);
// Writes the character, scenery-kind and pose tables (they also start out filled).
void gfx_fill_asset_tables();
