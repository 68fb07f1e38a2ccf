// The asset lists: the texture plan, the sprite sets, the fixed tables and the mod-skin loader.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/loading.h"
#include "app/save.h"
#include "image_fixtures.h"
#include "render/assets.h"
#include "render/display.h"
#include "render/texture.h"
#include "support/temp_roots.h"

namespace {

// Searches from the start and returns null for a slot not in the plan. It does not rely on the
// entries being sorted, which is itself under test.
const TexturePlanEntry* plan_entry(int32_t slot) {
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    if (TEXTURE_PLAN[i].slot == slot) return &TEXTURE_PLAN[i];
  }
  return nullptr;
}

TEST(TexturePlan, EntriesAsListed) {
  std::set<int32_t> seen;
  // Below the lowest slot, so an entry for slot 0 passes the order check.
  int32_t previous = -1;
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    const TexturePlanEntry& e = TEXTURE_PLAN[i];
    // insert reports false in second when the slot was there already. Rising order alone would
    // rule out repeats; the separate check gives a clearer message.
    EXPECT_TRUE(seen.insert(e.slot).second) << "slot twice: " << e.slot;
    EXPECT_GT(e.slot, previous) << "out of order: " << e.slot;
    previous = e.slot;
  }
  // Gaps in the numbering that the plan must leave free; an entry added at one of them fails here.
  for (int32_t slot : {16, 20, 25, 303, 402, 512, 513, 517, 523, 607, 608, 609, 672, 990}) {
    EXPECT_EQ(plan_entry(slot), nullptr) << slot;
  }
  struct Case {
    int32_t slot;
    const char* file;
    uint8_t full, wrap;
  };
  // Paths are compared exactly, so the plan's mixed case ("fx" beside "FX") is part of what is
  // fixed. Slot 657 lies between two entries with wrap set but has it clear, which a range-based
  // rule would get wrong.
  const Case cases[] = {
      {0, "Graphics\\pointers\\pointer0000.tga", 1, 0},
      {28, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_fat_zevi.tga", 0, 0},
      {32, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_ro_tun_vad.tga", 0, 0},
      {57, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
      {383, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_14.jpg", 0, 0},
      {531, "Graphics\\fx\\Speech_Bubble.tga", 1, 0},
      {574, "Graphics\\pointers\\Frame_BR.tga", 1, 0},
      {592, "Graphics\\fx\\Objective_Hand_Okay.tga", 1, 0},
      {596, "Graphics\\Aliens\\Wasp_Nest.tga", 0, 0},
      {602, "Graphics\\Background_graphics\\Space_Background.jpg", 0, 0},
      {620, "Graphics\\FX\\Water0000.tga", 0, 1},
      {635, "Graphics\\FX\\Water0015.tga", 0, 1},
      {650, "Graphics\\Background_graphics\\temple_block.tga", 0, 1},
      {656, "Graphics\\Background_graphics\\stadium_barrier.tga", 0, 1},
      {658, "Graphics\\Background_graphics\\Temple_wall.tga", 0, 1},
      {659, "Graphics\\Background_graphics\\stadium_barrier2.tga", 0, 1},
      {657, "Graphics\\Background_graphics\\grass_painted.tga", 0, 0},
      {671, "Graphics\\credits\\creditstext.png", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const TexturePlanEntry* e = plan_entry(c.slot);
    // Ends the test on a missing entry, since the lines below read through the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->file, c.file);
    EXPECT_EQ(e->full, c.full);
    EXPECT_EQ(e->wrap, c.wrap);
  }
}

TEST(AssetTables, SpriteSetsStatsKindsPoses) {
  // The frames run up from 524 to 527 and back down, and 999 follows the last one.
  const int32_t butterfly[] = {524, 525, 526, 527, 526, 525, 524, 999};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_sprite_sets[38][i], butterfly[i]);
  for (int32_t set : {51, 52}) EXPECT_EQ(g_sprite_sets[set][3], 28);
  EXPECT_EQ(g_sprite_sets[50][3], 29);
  for (int32_t set : {111, 113, 114, 115, 128}) {
    // These sets hold one non-zero word followed by 0 instead of an end marker, which is why the
    // loop further down skips them.
    EXPECT_NE(g_sprite_sets[set][0], 0) << set;
    EXPECT_EQ(g_sprite_sets[set][1], 0) << set;
  }
  EXPECT_EQ(g_sprite_sets[118][0], 999);
  // Word 15 is 620 + 15, the slot of the plan's Water0015, and the end follows directly after.
  EXPECT_EQ(g_sprite_sets[81][15], 635);
  EXPECT_EQ(g_sprite_sets[81][16], 999);
  EXPECT_EQ(g_sprite_sets[63][11], 235);  // 120 + 5 .. 230 + 5, then 205 four times
  EXPECT_EQ(g_sprite_sets[63][15], 205);
  // Every set ends within its 32 words, save the five without an end.
  for (int32_t set = 0; set < SPRITE_SET_COUNT; ++set) {
    if (set == 111 || (set >= 113 && set <= 115) || set == 128) continue;
    bool ends = false;
    // Looks at the whole row and remembers any end marker found, wherever it lies.
    for (int32_t w = 0; w < SPRITE_SET_LENGTH; ++w) ends = ends || g_sprite_sets[set][w] == SPRITE_SET_END;
    EXPECT_TRUE(ends) << set;
  }

  // The stats, scenery kinds and poses are read after this call, so keep it ahead of them; the
  // sprite sets are checked before it.
  gfx_fill_asset_tables();
  // A word is read as i or as f depending on its index, so a check must use the member that the
  // entry was written with.
  const StatWord* row = g_character_stats[2];
  EXPECT_EQ(row[STAT_STRIDE].i, 256);
  EXPECT_FLOAT_EQ(row[STAT_LIFT_DIVISOR].f, 0.8f);
  EXPECT_FLOAT_EQ(row[STAT_AIM_TIME].f, 0.15f);
  EXPECT_EQ(row[STAT_ACTION_THRESHOLD].i, 990);
  EXPECT_EQ(row[STAT_LEAP_THRESHOLD].i, 980);
  EXPECT_EQ(row[STAT_BALL_THRESHOLD].i, 700);
  EXPECT_EQ(row[STAT_MUSHROOM_THRESHOLD].i, 400);
  EXPECT_EQ(row[7].i, 0);
  const SceneryKind& k = g_scenery_kinds[14];
  EXPECT_EQ(k.width, 500);
  EXPECT_EQ(k.height, 250);
  // Scenery kind 14 points at set 81, the water frames checked above.
  EXPECT_EQ(k.sprite_set, 81);
  EXPECT_FLOAT_EQ(k.rate, 0.2f);
  EXPECT_EQ(k.sway, 0);
  EXPECT_EQ(g_scenery_kinds[31].sway, 1);
  EXPECT_EQ(g_scenery_kinds[44].sprite_set, 135);
  // Width 0 is what a kind without a definition shows, here on both sides of the defined range's
  // entries.
  EXPECT_EQ(g_scenery_kinds[2].width, 0);
  EXPECT_EQ(g_scenery_kinds[45].width, 0);
  const Pose& p = g_poses[0];
  // The wrists mirror each other: the same height, and x of -96 and 96.
  EXPECT_EQ(p.left_wrist_x, -96);
  EXPECT_EQ(p.left_wrist_y, -69);
  EXPECT_EQ(p.right_wrist_x, 96);
  EXPECT_EQ(p.right_wrist_y, -69);
  EXPECT_EQ(p.left_ankle_x, -346);
  EXPECT_EQ(p.left_ankle_y, 0);
  EXPECT_EQ(g_poses[6].left_ankle_x, 49);
}

// The loader writes to global tables, so each test starts with empty slots and the tables are put
// back afterwards. Otherwise a skin loaded here would change what AssetTables sees, depending on
// the order of the tests.
class AssetLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx_clear_texture_slots();
    // Also serves as the reference for telling which sprite words a mod skin changed.
    std::memcpy(saved_sets_, g_sprite_sets, sizeof saved_sets_);
    saved_roster_ = g_character_roster;
    // With high resolution off, pictures not marked full are halved on loading, which makes the
    // two kinds easy to tell apart by width.
    g_hires_textures = 0;
    g_load_progress = 0.0f;
  }
  void TearDown() override {
    gfx_clear_texture_slots();
    std::memcpy(g_sprite_sets, saved_sets_, sizeof saved_sets_);
    g_character_roster = saved_roster_;
    g_hires_textures = 1;
  }
  // A 24-bit picture without alpha; the tests look at its size, not its colours.
  static std::string picture(int w, int h) {
    return fixtures::tga(fixtures::reference_bgra(w, h, false), w, h, 24, false, false);
  }
  void put(const std::string& relative, const std::string& bytes) { TempRoots::put(roots_.data, relative, bytes); }
  void set_skin(int32_t n, const char* name) {
    g_character_roster.custom_skin[n] = 1;
    // Clears the whole field and then copies at most 31 characters, so a terminator remains and
    // nothing is left of a longer earlier name.
    std::memset(g_character_roster.skin_names[n], 0, 32);
    std::strncpy(g_character_roster.skin_names[n], name, 31);
  }
  int32_t saved_sets_[SPRITE_SET_COUNT][SPRITE_SET_LENGTH];
  CharacterRoster saved_roster_;
  TempRoots roots_;
};

TEST_F(AssetLoading, PlanLoadsWithItsSizesAndVariants) {
  // One folder on disk for the plan's "fx" and "FX"; the file's case differs from the plan too.
  put("Graphics/FX/speech_bubble.tga", picture(16, 16));
  // The plan names the .jpg, but a .dds beside it wins. 8 by 4 halved gives the 4 by 2 expected
  // below.
  put("Graphics/Background_graphics/Space_Background.dds", fixtures::dds_32(fixtures::reference_bgra(8, 4, false), 8, 4, false));
  put("Graphics/Background_graphics/Space_Background.jpg", picture(32, 32));  // not a JPEG: never read
  put("Graphics/FX/Water0003.tga", picture(16, 8));
  // Turns custom skins off, so what ends up in the slots comes from the plan alone.
  for (int n = 0; n < MOD_SKIN_COUNT; ++n) g_character_roster.custom_skin[n] = 0;
  gfx_load_all_textures();
  // Marked full in the plan, so it keeps its 16 pixels although high resolution is off.
  EXPECT_EQ(g_texture_images[531].width, 16);  // full
  EXPECT_EQ(g_texture_images[602].width, 4);   // the .dds, halved
  EXPECT_EQ(g_texture_images[602].height, 2);
  // Water0003 belongs to slot 620 + 3; not being full, its width of 16 becomes 8.
  EXPECT_EQ(g_texture_images[623].width, 8);
  EXPECT_FALSE(gfx_slot_has_texture(620));  // a missing file leaves its slot empty
  // Progress moves by 1/295 for every plan entry, including those whose file is missing, as nearly
  // all are here. The tolerance allows for error from adding many small floats.
  EXPECT_NEAR(g_load_progress, static_cast<float>(TEXTURE_PLAN_COUNT) / 295.0f, 1e-5f);
}

TEST_F(AssetLoading, ModSkins) {
  put("mod_skins/foo.png", fixtures::png(fixtures::reference_bgra(32, 32, true), 32, 32, PNG_COLOR_TYPE_RGBA));
  put("mod_skins/foo.tga", picture(16, 16));
  // No custom-skin flag: nothing happens.
  g_character_roster.custom_skin[2] = 0;
  // The name is valid and its files exist, so the cleared flag is the sole reason to refuse.
  std::strcpy(g_character_roster.skin_names[2], "foo");
  EXPECT_FALSE(gfx_load_mod_skin(2));
  EXPECT_FALSE(gfx_slot_has_texture(44));
  EXPECT_EQ(g_sprite_sets[44][10], saved_sets_[44][10]);
  // Indices outside the roster must be refused before they are used to look anything up.
  EXPECT_FALSE(gfx_load_mod_skin(8));
  EXPECT_FALSE(gfx_load_mod_skin(-1));

  set_skin(2, "foo");
  EXPECT_TRUE(gfx_load_mod_skin(2));
  // foo.png would have given 16 here, so the width tells which of the two files was read.
  EXPECT_EQ(g_texture_images[44].width, 8);  // foo.tga, halved: preferred to foo.png
  // Skin 2 goes into texture slot 42 + 2 = 44, and word 8 + 2 = 10 of the body-part sets is
  // pointed at it.
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) EXPECT_EQ(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][10], 44);
  EXPECT_EQ(g_sprite_sets[0][10], 44);
  // The word next to it belongs to another skin and must keep its value.
  EXPECT_EQ(g_sprite_sets[0][9], saved_sets_[0][9]);

  set_skin(3, "nothing_here");
  EXPECT_FALSE(gfx_load_mod_skin(3));
  EXPECT_FALSE(gfx_slot_has_texture(45));

  // Names that would leave the folder are refused before any path is built.
  for (const char* bad : {"..\\..\\etc\\x", "../x", "a/b", ""}) {
    SCOPED_TRACE(bad);
    set_skin(4, bad);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gfx_load_mod_skin(4));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
  }
  // A full 32-byte field without a terminator: 31 characters are used.
  g_character_roster.custom_skin[5] = 1;
  // Fills all 32 bytes, so reading the name as an ordinary C string would run past the field.
  std::memset(g_character_roster.skin_names[5], 'k', 32);
  put("mod_skins/" + std::string(31, 'k') + ".tga", picture(8, 8));
  EXPECT_TRUE(gfx_load_mod_skin(5));

  // Larger than a peer accepts: refused, the slot left as it was.
  g_hires_textures = 1;
  put("mod_skins/huge.tga", picture(2052, 4));
  set_skin(6, "huge.tga");
  // Keeps the refusal's message out of the test output; its text is not checked.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(gfx_load_mod_skin(6));
  testing::internal::GetCapturedStderr();
  // Skin 6 would have used slot 42 + 6 = 48.
  EXPECT_FALSE(gfx_slot_has_texture(48));
}

}  // namespace
