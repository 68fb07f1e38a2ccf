// Scenery: the scenery-kind templates, the nine scenery maps read at start-up (checked record by
// record before anything is built from them) and the flyers' motion scripts.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Width of the current level in world units (3200 unless a map sets another).
extern int32_t g_level_width;

// ---------------------------------------------------------------- scenery kinds

constexpr int32_t SCENERY_KIND_COUNT = 100;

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

// Static data of the program, filled from the start (kinds 45-99 are all zero).
extern std::array<SceneryKind, SCENERY_KIND_COUNT> g_scenery_kinds;
// Kind `kind`'s row; an all-zero row for a kind outside 0-99.
const SceneryKind& scenery_kind(int32_t kind);
// Writes the shipped templates into g_scenery_kinds.
void scenery_fill_kinds();

// ---------------------------------------------------------------- scenery maps

constexpr int32_t SCENERY_MAP_COUNT = 9;
constexpr int32_t SCENERY_MAP_RECORDS = 2000;
constexpr int32_t SCENERY_KIND_EMPTY = 0;
constexpr int32_t SCENERY_KIND_PLATFORM = 1;
constexpr int32_t SCENERY_KIND_NOTHING = 2;  // a placeholder
constexpr int32_t SCENERY_KIND_LEVEL_WIDTH = 29;
constexpr int32_t SCENERY_MAX_LEVEL_WIDTH = 1000000;  // the widths the snapshot restore takes
constexpr int32_t SCENERY_MAX_PLATFORM = 100000;      // the longest platform
constexpr int32_t SCENERY_MAX_ADD = 1000000;          // a scenery object's size additions, either way
constexpr const char* SCENERY_MAP_FILE = "Graphics\\mapdata.monkmap";

// One record of a map: 13 little-endian words. 52 bytes.
struct SceneryMapRecord {
  int32_t kind;        // 0 empty, 1 platform, 2 nothing, 29 level width, 3 and above scenery
  int32_t x, y;
  float depth;
  int32_t width_add;   // a platform's length minus 256
  int32_t height_add;
  float angle;         // radians
  int32_t word7, word8;
  int32_t shade;       // the colour is 255 - shade
  int32_t word10;
  uint32_t flip;       // the bits of an f32; 1.0 mirrors the object
  int32_t word12;
};
static_assert(sizeof(SceneryMapRecord) == 52, "SceneryMapRecord is 13 words");

using SceneryMapTable = SceneryMapRecord[SCENERY_MAP_COUNT][SCENERY_MAP_RECORDS];
constexpr size_t SCENERY_MAP_FILE_BYTES = sizeof(SceneryMapTable);
static_assert(SCENERY_MAP_FILE_BYTES == 936000, "nine maps of 2000 records of 52 bytes");

// The maps as loaded: only checked records (static data, outside the snapshot). Empty until a
// file is loaded.
extern SceneryMapTable g_scenery_maps;

// What a parse did to each map: the records it cleared and the first of them.
struct SceneryMapReport {
  bool accepted;                           // the length was right
  int32_t dropped[SCENERY_MAP_COUNT];      // records cleared to kind 0
  int32_t first_record[SCENERY_MAP_COUNT]; // the first cleared record, -1 none
  int32_t first_kind[SCENERY_MAP_COUNT];   // its kind word as the file held it
};

// Reads a whole map file into `table`. A file of any other length than 936,000 bytes is refused
// whole: the table is left empty and the result is false. Otherwise every record is checked and
// one that fails (a kind outside 0-99, a level width outside 1-1,000,000, a platform length
// outside 1-100,000, size additions beyond +/-1,000,000, a depth or angle that is not a finite
// number) is cleared to kind 0. Pure: it prints nothing.
bool world_parse_scenery_maps(const uint8_t* bytes, size_t size, SceneryMapTable& table,
                              SceneryMapReport* report);

// The file layer's whole-file read (file_read_all): the bytes in a buffer to free(), false when
// not every byte arrived.
using SceneryFileReader = bool (*)(const char* path, uint8_t** buffer, int32_t* size);
// Start-up, main thread: reads SCENERY_MAP_FILE through `read` and parses it into
// g_scenery_maps. A missing file or one of the wrong length leaves every map empty with one line
// on standard error; a map with dropped records says so in one line.
void world_load_scenery_maps(SceneryFileReader read);

// ---------------------------------------------------------------- motion scripts

// The flyers' motion scripts: words of instructions, each script opened by a header. A header
// is {MOTION_HEADER, max speed x 100, fire threshold per mille, health, lifetime, 0}; a move
// {MOTION_MOVE, impulse x 100, direction (d / 100 x 30 degrees clockwise from up), steps}; a
// loop goes back to the first instruction after the header.
constexpr int32_t MOTION_SCRIPT_WORDS = 4096;
constexpr int32_t MOTION_SCRIPT_STARTS = 256;
constexpr int32_t MOTION_SCRIPT_MAX = 255;  // scripts the index counts
constexpr int32_t MOTION_HEADER = 256;
constexpr int32_t MOTION_MOVE = 257;
constexpr int32_t MOTION_LOOP = 261;
constexpr int32_t MOTION_HEADER_WORDS = 6;
constexpr int32_t MOTION_MOVE_WORDS = 4;
extern std::array<int32_t, MOTION_SCRIPT_WORDS> g_motion_scripts;
// The word index of each script's header, by script number.
extern int32_t g_motion_script_starts[MOTION_SCRIPT_STARTS];

// Indexes the motion scripts (loading thread): every header word, in order, names the next
// entry of g_motion_script_starts; past 255 scripts later headers overwrite entry 255.
// Returns the count, at most 255.
int32_t ent_index_motion_scripts();

// Every global of this module back to its start value (a fresh program's); tests call it.
void scenery_reset_state();
