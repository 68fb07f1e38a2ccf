// The scenery map file and the map builder: a file of the wrong length or a missing one leaves
// every map empty with one line, a bad record is dropped with its map's line, and the builder
// lays out widths, platforms and scenery objects from the checked records.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entity_fixture.h"
#include "support/shipped_maps.h"
#include "world/athletics.h"
#include "world/soccer.h"
#include "world/spawners.h"
#include "world/stadium.h"

namespace {

// The file is nine maps back to back, 9 * 104000 = 936000 bytes, and each map is 104000 / 52 =
// 2000 records of 52 bytes, or thirteen 4-byte words. These sizes are written out here instead of
// taken from the record type, so a change to that type's layout shows up as a failure.
constexpr size_t MAP_BYTES = 104000;
constexpr size_t RECORD_BYTES = 52;

// The bytes a test's reader hands over, and the path it was asked for.
std::vector<uint8_t> g_file;
bool g_file_there = true;
std::string g_asked;

// Stands in for the disk. The outputs are set to null and 0 before the missing-file exit, so a
// failed read hands over no stale pointer. On success the block comes from malloc and passes to
// the caller; the extra byte gives an empty file a real block too, which keeps "empty" distinct
// from "missing".
bool test_reader(const char* path, uint8_t** buffer, int32_t* size) {
  g_asked = path;
  *buffer = nullptr;
  *size = 0;
  if (!g_file_there) return false;
  *buffer = static_cast<uint8_t*>(std::malloc(g_file.size() + 1));
  std::memcpy(*buffer, g_file.data(), g_file.size());
  *size = static_cast<int32_t>(g_file.size());
  return true;
}

// Overwrites one word of the file image in place, without a bounds check, so g_file must still
// have its full length. Map 3, record 1, word 4 lands at 3 * 104000 + 52 + 16 = 312068.
void put_word(std::vector<uint8_t>& file, int32_t map, int32_t record, int32_t word, uint32_t v) {
  const size_t at = static_cast<size_t>(map) * MAP_BYTES + static_cast<size_t>(record) * RECORD_BYTES +
                    static_cast<size_t>(word) * 4;
  // Low byte first, the order in which the loader is expected to find the words. Negative values
  // arrive already converted to unsigned, so -256 is stored as 00 ff ff ff.
  for (size_t i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Loads g_file through the start-up load; returns what it said on standard error.
std::string load() {
  ::testing::internal::CaptureStderr();
  world_load_scenery_maps(test_reader);
  return ::testing::internal::GetCapturedStderr();
}

// Compares raw bytes and not just the kinds, so a value left behind in any word of any record
// counts as not empty.
bool every_map_empty() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&g_scenery_maps);
  for (size_t i = 0; i < sizeof g_scenery_maps; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

class SceneryMaps : public EntityTest {
 protected:
  // g_file is a global that tests edit with put_word, so every test starts from a new copy of the
  // shipped bytes. The length is asserted here because those edits write at fixed offsets.
  void SetUp() override {
    EntityTest::SetUp();
    g_file = maps_file_bytes();
    g_file_there = true;
    ASSERT_EQ(g_file.size(), SCENERY_MAP_FILE_BYTES);
  }
  void TearDown() override {
    g_file.clear();
    EntityTest::TearDown();
  }
  // A record of map `map` straight into the table.
  static SceneryMapRecord& record(int32_t map, int32_t j) { return g_scenery_maps[map][j]; }
  // The whole record is zeroed first, so a test that wants a shade or an add on the marker has to
  // set it after this call. The level width travels in x.
  static void put_marker(int32_t map, int32_t j, int32_t width) {
    record(map, j) = SceneryMapRecord{};
    record(map, j).kind = SCENERY_KIND_LEVEL_WIDTH;
    record(map, j).x = width;
    record(map, j).depth = 1.0f;
  }
};

// The shipped file has to pass every range check, or load() would return a line about dropped
// records. Entities are removed after each map so that nine builds do not pile up in the pool.
TEST_F(SceneryMaps, TheShippedFileLoadsWithoutAWord) {
  EXPECT_EQ(load(), "");
  EXPECT_EQ(g_asked, "Graphics\\mapdata.monkmap");
  const int32_t widths[9] = {4900, 3800, 3200, 7600, 3200, 3600, 3200, 3200, 3200};
  for (int32_t m = 0; m < SCENERY_MAP_COUNT; ++m) {
    world_spawn_scenery_map(m);
    EXPECT_EQ(g_level_width, widths[m]) << "map " << m;
    ent_remove_all();
  }
}

TEST_F(SceneryMaps, AFileOfTheWrongLengthOrNoneLeavesEveryMapEmpty) {
  struct Case {
    const char* what;
    size_t size;
    bool there;
    const char* line;
  } cases[] = {
      {"one byte short", 935999, true,
       "Graphics\\mapdata.monkmap: 935999 bytes, expected 936000; the scenery maps are left empty\n"},
      {"one byte long", 936001, true,
       "Graphics\\mapdata.monkmap: 936001 bytes, expected 936000; the scenery maps are left empty\n"},
      {"empty", 0, true, "Graphics\\mapdata.monkmap: 0 bytes, expected 936000; the scenery maps are left empty\n"},
      {"missing", 0, false, "Graphics\\mapdata.monkmap: missing or unreadable; the scenery maps are left empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(load_shipped_maps());  // a full table first: the refusal must empty it
    g_file = maps_file_bytes();
    // Cuts the image or pads it with zeros. One byte either way is enough to be refused, even
    // though the 936001-byte image holds every record intact.
    g_file.resize(c.size, 0);
    g_file_there = c.there;
    EXPECT_EQ(load(), c.line);
    EXPECT_TRUE(every_map_empty());
    for (int32_t m = 0; m < SCENERY_MAP_COUNT; ++m) {
      world_spawn_scenery_map(m);
      // With no width marker in the map, the builder falls back to 3200.
      EXPECT_EQ(g_level_width, 3200);
    }
    EXPECT_EQ(of_type(ENT_PLATFORM).size() + of_type(ENT_SCENERY).size(), 0u);
  }
}

// Each case spoils one word of map 3 and leaves the rest of the shipped record alone. Where word 0
// is untouched, the expected kind is therefore the shipped one: 29 in record 0, 1 in record 1 and
// 37 in record 2. A platform's length is its width add plus 256, so an add of -256 gives 0, and
// 0x7fffffff gives 2^31 + 255, which no longer fits a signed 32-bit integer.
TEST_F(SceneryMaps, ABadRecordIsDroppedWithItsMapsLine) {
  struct Case {
    const char* what;
    int32_t record, word;
    uint32_t value;
    int32_t kind;  // the kind the line names
  } cases[] = {
      {"kind 100", 3, 0, 100, 100},
      {"kind -1", 3, 0, 0xffffffffu, -1},
      {"kind 1000", 3, 0, 1000, 1000},
      {"a level width of 0", 0, 1, 0, 29},
      {"a level width of -3200", 0, 1, static_cast<uint32_t>(-3200), 29},
      {"a level width of 1,000,001", 0, 1, 1000001, 29},
      {"a platform of length 0", 1, 4, static_cast<uint32_t>(-256), 1},
      {"a platform of length 2^31 + 255", 1, 4, 0x7fffffffu, 1},
      {"a platform of length 100,001", 1, 4, 100001 - 256, 1},
      {"a NaN depth", 1, 3, 0x7fc00000u, 1},
      {"an infinite angle", 1, 6, 0x7f800000u, 1},
      {"a width add of 1,000,001", 2, 4, 1000001, 37},
      {"a height add of -1,000,001", 2, 5, static_cast<uint32_t>(-1000001), 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_file = maps_file_bytes();
    put_word(g_file, 3, c.record, c.word, c.value);
    // Record 5 comes after every case's own record, so the count becomes 2 while the line still
    // names the case's record as the first.
    put_word(g_file, 3, 5, 0, 120);  // a second bad record, later in the same map
    const std::string line = "scenery map 3: 2 records dropped (first: record " + std::to_string(c.record) +
                             ", kind " + std::to_string(c.kind) + ")\n";
    EXPECT_EQ(load(), line);
    EXPECT_EQ(record(3, c.record).kind, 0) << "cleared to kind 0";
    EXPECT_EQ(record(3, 5).kind, 0);
    // Reading a single byte is enough, because the kind is stored low byte first and kinds that
    // pass the check are below 100.
    EXPECT_EQ(record(3, 4).kind, maps_file_bytes()[3 * MAP_BYTES + 4 * RECORD_BYTES]) << "its neighbour is kept";
    EXPECT_EQ(record(2, c.record).kind, maps_file_bytes()[2 * MAP_BYTES + c.record * RECORD_BYTES]);
  }
}

// The accepted side of the limits in the test above: level widths 1 and 1000000, platform lengths
// 1 and 100000 (adds of -255 and 99744), adds of 1000000 either way, and kind 99.
TEST_F(SceneryMaps, EdgesOfTheRangesAreKept) {
  put_word(g_file, 0, 0, 1, 1000000);
  put_word(g_file, 1, 0, 1, 1);
  put_word(g_file, 2, 1, 4, 100000 - 256);
  put_word(g_file, 3, 1, 4, 1 - 256);
  put_word(g_file, 4, 2, 4, static_cast<uint32_t>(-1000000));
  put_word(g_file, 4, 2, 5, 1000000);
  put_word(g_file, 5, 3, 0, 99);   // an empty template: built at its adds
  put_word(g_file, 5, 3, 3, 0x7f7fffffu);  // the largest finite depth
  EXPECT_EQ(load(), "");
  EXPECT_EQ(record(0, 0).x, 1000000);
  EXPECT_EQ(record(1, 0).x, 1);
  EXPECT_EQ(record(2, 1).width_add, 100000 - 256);
  EXPECT_EQ(record(3, 1).width_add, 1 - 256);
  EXPECT_EQ(record(4, 2).width_add, -1000000);
  EXPECT_EQ(record(5, 3).kind, 99);
}

// Platform j stands at x = 100 * j, so entry i must hold the one at 100 * (i + 1). The 40th falls
// just past the regular entries, in the word at PLATFORM_ENTRIES, and the word after that must
// stay 0.
TEST_F(SceneryMaps, AMarkerAndFortyPlatformsFillTheTableAndTheSpareWord) {
  put_marker(0, 0, 5000);
  for (int32_t j = 1; j <= 40; ++j) {
    SceneryMapRecord& r = record(0, j);
    r.kind = SCENERY_KIND_PLATFORM;
    r.x = 100 * j;
    r.y = 400;
    r.depth = 1.0f;
    r.width_add = 44;  // 300 long
  }
  world_spawn_scenery_map(0);
  EXPECT_EQ(g_level_width, 5000);
  const std::vector<const Entity*> platforms = of_type(ENT_PLATFORM);
  ASSERT_EQ(platforms.size(), 40u);
  for (int32_t i = 0; i < PLATFORM_ENTRIES; ++i) {
    ASSERT_TRUE(ent_slot_valid(g_platforms[i]));
    EXPECT_EQ(g_entities[g_platforms[i]].x.cur, static_cast<float>(100 * (i + 1))) << "entry " << i;
  }
  EXPECT_EQ(g_platforms[PLATFORM_ENTRIES], platforms.back()->slot) << "the 40th platform's slot";
  EXPECT_EQ(g_platforms[PLATFORM_ENTRIES + 1], 0);
  EXPECT_EQ(ent_int(platforms[0]->p0), 300);
  EXPECT_EQ(platforms[0]->width.cur, 300.0f);
}

TEST_F(SceneryMaps, MapNumbersOutsideTheFileAndTheBuiltInLevels) {
  // Each map gets its own width, so g_level_width alone tells which map was built.
  for (int32_t m = 0; m < SCENERY_MAP_COUNT; ++m) put_marker(m, 0, 4000 + m);
  // Above 8: one draw picks one of maps 0-7, each call its own; the number stays as asked.
  g_in_sim_step = 1;
  g_sim_seed = 99;
  // A second stream from the same seed predicts the pick. Comparing it with g_sim_seed after each
  // call shows that exactly one number was drawn, since a further draw would put the two out of
  // step.
  uint32_t stream = 99;
  for (int32_t call = 0; call < 2; ++call) {
    const int32_t pick = util_rng_next(&stream) % 8;
    world_spawn_scenery_map(9);
    EXPECT_EQ(g_level_width, 4000 + pick) << "call " << call;
    EXPECT_EQ(g_scenery_map_number, 9);
    EXPECT_EQ(g_sim_seed, stream) << "one draw";
  }
  g_in_sim_step = 0;
  // A negative number builds map 0, yet the number is still recorded as asked.
  world_spawn_scenery_map(-5);
  EXPECT_EQ(g_level_width, 4000);
  EXPECT_EQ(g_scenery_map_number, -5);

  // Above 256 nothing at all: no draw, no entity, the platforms cleared and the width reset.
  g_platforms[3] = 77;
  const uint32_t seed = g_sim_seed;
  world_spawn_scenery_map(300);
  EXPECT_EQ(g_platforms[3], 0);
  EXPECT_EQ(g_level_width, 3200);
  EXPECT_EQ(g_scenery_map_number, 300);
  EXPECT_EQ(g_sim_seed, seed);

  // 255 the soccer pitch, 256 the athletics stadium: the stadium builder's, never a map.
  ent_remove_all();
  world_spawn_scenery_map(255);
  EXPECT_EQ(g_level_width, STADIUM_SECTION * soccer_pitch_factor(g_pitch_size));
  EXPECT_GT(of_type(ENT_STADIUM_PIECE).size(), 0u);
  ent_remove_all();
  world_spawn_scenery_map(256);
  EXPECT_EQ(g_level_width, STADIUM_SECTION * stadium_length_factor(g_athletics_track));
  EXPECT_GT(of_type(ENT_STADIUM_PIECE).size(), 0u);
}

// The record sits at index 7 behind empty ones, so the builder must pass over kind 0 without
// stopping. Nearly every field has a value of its own, which makes a swapped pair of words
// visible.
TEST_F(SceneryMaps, AScenerysWordsComeFromItsRecordAndItsKind) {
  SceneryMapRecord& r = record(1, 7);
  r.kind = 31;  // sway 1
  r.x = 1234;
  r.y = -56;
  r.depth = 1.7f;
  r.width_add = 40;
  r.height_add = -20;
  r.angle = 0.25f;
  r.shade = 30;
  // The flip is kept as raw bits in an unsigned word, so the float goes in by bit pattern; a plain
  // assignment would store the integer 1, and p6 would not read back as 1.0.
  r.flip = std::bit_cast<uint32_t>(1.0f);
  r.word7 = r.word8 = r.word10 = r.word12 = 12345;  // not read
  world_spawn_scenery_map(1);
  const std::vector<const Entity*> objects = of_type(ENT_SCENERY);
  ASSERT_EQ(objects.size(), 1u);
  const Entity& e = *objects[0];
  EXPECT_EQ(e.x.cur, 1234.0f);
  EXPECT_EQ(e.y.cur, -56.0f);
  EXPECT_EQ(e.depth.cur, 1.7f);
  EXPECT_EQ(ent_int(e.p0), 31);
  EXPECT_EQ(ent_int(e.p1), 30);
  EXPECT_EQ(ent_float(e.p2), 0.25f);
  EXPECT_EQ(ent_float(e.p3), 40.0f);
  EXPECT_EQ(ent_float(e.p4), -20.0f);
  EXPECT_EQ(ent_float(e.p5), static_cast<float>(g_scenery_kinds[31].sway));
  EXPECT_EQ(ent_float(e.p6), 1.0f);
  EXPECT_EQ(ent_float(e.p7), 1.3f);
  EXPECT_EQ(g_first_grid_entity, e.slot) << "the grid starts at the last scenery object";
}

// The same record is built twice. In play the marker sets the width and leaves no object; in the
// editor it also becomes a scenery object of kind 29 that carries its shade and width add.
TEST_F(SceneryMaps, TheWorldEditorSeesTheWidthMarker) {
  put_marker(2, 0, 6000);
  record(2, 0).shade = 10;
  record(2, 0).width_add = 5;
  g_game_state = STATE_PLAYING;
  world_spawn_scenery_map(2);
  EXPECT_EQ(of_type(ENT_SCENERY).size(), 0u);
  g_game_state = STATE_WORLD_EDITOR;
  world_spawn_scenery_map(2);
  EXPECT_EQ(g_level_width, 6000);
  const std::vector<const Entity*> objects = of_type(ENT_SCENERY);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(ent_int(objects[0]->p0), 29);
  EXPECT_EQ(ent_int(objects[0]->p1), 10);
  EXPECT_EQ(ent_float(objects[0]->p3), 5.0f);
  EXPECT_EQ(ent_float(objects[0]->p6), 0.0f);
  EXPECT_EQ(objects[0]->width.cur, 9.0f + 5.0f);
  g_game_state = STATE_PLAYING;
}

TEST_F(SceneryMaps, AFullPoolSkipsWhatGetsNoSlot) {
  while (g_entity_free_head >= 0) ASSERT_GE(spawn(ENT_ROCKS), 8);  // never recycled
  // The record itself is valid, 256 long with an add of 0, so the lack of a slot is what keeps it
  // out of the platform table.
  SceneryMapRecord& r = record(0, 0);
  r.kind = SCENERY_KIND_PLATFORM;
  r.depth = 1.0f;
  world_spawn_scenery_map(0);
  EXPECT_EQ(g_platforms[0], 0) << "a platform without a slot is not entered";
}

}  // namespace
