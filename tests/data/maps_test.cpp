// The scenery map file: size, level widths, platforms and the kinds it uses.
#include <cstring>
#include <set>

#include "data_fixture.h"
#include "sim/fighter.h"
#include "support/sim_reset.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/scenery.h"
#include "world/spawners.h"
#include "world/story.h"

namespace {

constexpr int32_t kRecords = 2000;
constexpr int32_t kWords = 13;
const int32_t kWidths[9] = {4900, 3800, 3200, 7600, 3200, 3600, 3200, 3200, 3200};
// Kinds with a template, besides the platform (1) and the level width (29).
const std::set<int32_t> kTemplateKinds = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                          23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};

int32_t word(const std::vector<uint8_t>& b, int32_t map, int32_t rec, int32_t w) {
  const size_t at = (static_cast<size_t>(map) * kRecords * kWords + rec * kWords + w) * 4;
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}
float fword(const std::vector<uint8_t>& b, int32_t map, int32_t rec, int32_t w) {
  const int32_t v = word(b, map, rec, w);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

using DataMaps = DataFixture;

}  // namespace

TEST_F(DataMaps, FileHoldsNineMapsWithTheirWidthsAndSanePlatforms) {
  const std::vector<uint8_t> b = read("Graphics\\mapdata.monkmap");
  ASSERT_EQ(b.size(), 936000u);
  for (int32_t m = 0; m < 9; ++m) {
    SCOPED_TRACE("map " + std::to_string(m));
    ASSERT_EQ(word(b, m, 0, 0), 29) << "the level-width record opens the map";
    const int32_t w = word(b, m, 0, 1);
    EXPECT_EQ(w, kWidths[m]);
    // A level narrower than 2096 would overflow the grid's columns.
    EXPECT_GE(w, 2096);
    int32_t platforms = 0, widths = 0;
    for (int32_t r = 0; r < kRecords; ++r) {
      const int32_t kind = word(b, m, r, 0);
      if (kind == 0) continue;
      EXPECT_TRUE(kind == 1 || kind == 29 || kTemplateKinds.count(kind)) << "kind " << kind << " at " << r;
      EXPECT_LT(kind, 100);
      if (kind == 29) ++widths;
      if (kind != 1) continue;
      ++platforms;
      const int32_t x = word(b, m, r, 1), y = word(b, m, r, 2);
      const int32_t length = word(b, m, r, 4) + 256;
      EXPECT_GE(length, 400);
      EXPECT_LE(length, 1200);
      EXPECT_EQ(fword(b, m, r, 6), 0.0f) << "flat platforms";
      EXPECT_EQ(fword(b, m, r, 3), 1.0f) << "on the fighters' plane";
      EXPECT_GE(x - length / 2, 0);
      EXPECT_LE(x + length / 2, w);
      EXPECT_LT(y, 670) << "above the floor";
      EXPECT_GE(y, 150);
    }
    EXPECT_EQ(widths, 1);
    EXPECT_GE(platforms, 3);
    EXPECT_LE(platforms, 32);
  }
}

TEST_F(DataMaps, SceneTenFitsMapThree) {
  const std::vector<uint8_t> b = read("Graphics\\mapdata.monkmap");
  ASSERT_EQ(b.size(), 936000u);
  const int32_t w = word(b, 3, 0, 1);
  for (int32_t x : {3984, 6944, 7260}) EXPECT_LT(x, w) << x;
  // Map 0 holds its drips (x 4300-4831) and its end scroll (W - 300).
  EXPECT_GT(word(b, 0, 0, 1), 4831);
}

// The start-up load through the file layer: the shipped file loads without a word and gives the
// nine levels their widths; one in the user folder, which is looked at first, of a byte short is
// refused whole with its line.
TEST_F(DataMaps, TheGameLoadsTheShippedFileAndRefusesAShortOne) {
  sim_reset_all_state();
  ::testing::internal::CaptureStderr();
  world_load_scenery_maps(file_read_all);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  for (int32_t m = 0; m < 9; ++m) {
    ent_remove_all();
    world_spawn_scenery_map(m);
    EXPECT_EQ(g_level_width, kWidths[m]) << "map " << m;
  }
  std::vector<uint8_t> b = read("Graphics\\mapdata.monkmap");
  TempRoots::put(roots.user, "graphics/MAPDATA.monkmap", std::string(b.begin(), b.end() - 1));
  ::testing::internal::CaptureStderr();
  world_load_scenery_maps(file_read_all);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Graphics\\mapdata.monkmap: 935999 bytes, expected 936000; the scenery maps are left empty\n");
  ent_remove_all();
  world_spawn_scenery_map(0);
  EXPECT_EQ(g_level_width, 3200);
  sim_reset_all_state();
}

// The story's scenes place their cast, nests, boulders and scrolls at fixed x: each lies inside
// the level its map sets (scene 4's nest and last scroll stand beyond the end on purpose).
TEST_F(DataMaps, EveryScenesFixedPlacesLieInsideItsMap) {
  const int32_t scenes[] = {STORY_SCENE_5,  STORY_SCENE_7,  STORY_SCENE_8,  STORY_SCENE_9,  STORY_SCENE_10,
                            STORY_SCENE_11, STORY_SCENE_13, STORY_SCENE_14, STORY_SCENE_15};
  for (int32_t scene : scenes) {
    SCOPED_TRACE("scene state " + std::to_string(scene));
    sim_reset_all_state();
    ::testing::internal::CaptureStderr();
    world_load_scenery_maps(file_read_all);
    ::testing::internal::GetCapturedStderr();
    g_story_state = scene;
    g_story_enter_pending = 1;
    story_update();
    const float w = static_cast<float>(g_level_width);
    if (scene == STORY_SCENE_5) {
      EXPECT_EQ(g_level_width, 3800);
    }
    if (scene == STORY_SCENE_10) {
      EXPECT_EQ(g_level_width, 7600);
    }
    for (const Fighter& f : g_fighters) {
      if (f.body_type != BODY_HUMANOID && f.body_type != BODY_WASPS_NEST) continue;
      EXPECT_GE(f.spawn_x, 0.0f) << f.display_name;
      EXPECT_LT(f.spawn_x, w) << f.display_name;
    }
    for (const Entity& e : g_entities) {
      const bool fixed = e.type == ENT_WASP_NEST || e.type == ENT_EGG_NEST || e.type == ENT_BOULDER ||
                         (e.type == ENT_HELP_SCROLL && scene == STORY_SCENE_10);
      if (!fixed) continue;
      EXPECT_GE(e.x.cur, 0.0f) << "type " << e.type;
      EXPECT_LT(e.x.cur, w) << "type " << e.type;
    }
  }
  sim_reset_all_state();
}
