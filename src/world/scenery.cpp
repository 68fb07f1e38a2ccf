// The scenery-kind templates, the scenery maps and their checks, and the flyers' motion scripts.
//
// The map file comes from outside: players may edit it. Every record is checked once, when the
// file is read, so the builder and the entities it spawns only ever see kinds that name a row of
// the template table, level widths the modulo draws can divide by, and finite depths and angles.
#include "world/scenery.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Kinds 45-99 are unused and stay zero; kind 29 is the level-width strip of the world editor.
constexpr std::array<SceneryKind, SCENERY_KIND_COUNT> SCENERY_KINDS = {{
    /*  0 */ {},
    /*  1 */ {256, 4, 0, 37, 0.0f, 0, 0, {}},
    /*  2 */ {},
    /*  3 */ {500, 300, 0, 70, 0.3f, 0, 2, {}},
    /*  4 */ {600, 200, 0, 71, 0.0f, 0, 0, {}},
    /*  5 */ {1000, 1000, 0, 72, 0.0f, 0, 0, {}},
    /*  6 */ {512, 512, 0, 73, 0.0f, 0, 0, {}},
    /*  7 */ {512, 512, 0, 74, 0.0f, 0, 0, {}},
    /*  8 */ {512, 512, 0, 75, 0.0f, 0, 0, {}},
    /*  9 */ {1200, 1000, 0, 76, 0.0f, 0, 0, {}},
    /* 10 */ {1000, 1000, 0, 77, 0.0f, 0, 0, {}},
    /* 11 */ {1000, 1000, 0, 78, 0.0f, 0, 0, {}},
    /* 12 */ {300, 300, 0, 79, 0.0f, 0, 2, {}},
    /* 13 */ {1024, 1024, 0, 80, 0.0f, 0, 0, {}},
    /* 14 */ {500, 250, 0, 81, 0.2f, 0, 0, {}},
    /* 15 */ {500, 250, 0, 82, 0.0f, 0, 0, {}},
    /* 16 */ {200, 400, 0, 83, 0.0f, 0, 3, {}},
    /* 17 */ {96, 96, 0, 84, 0.3f, 0, 3, {}},
    /* 18 */ {128, 128, 0, 86, 0.0f, 0, 2, {}},
    /* 19 */ {4096, 2048, 0, 69, 0.0f, 0, 0, {}},
    /* 20 */ {4096, 1024, 0, 89, 0.0f, 0, 0, {}},
    /* 21 */ {1500, 2000, 0, 90, 0.0f, 0, 0, {}},
    /* 22 */ {1024, 2048, 0, 91, 0.0f, 0, 0, {}},
    /* 23 */ {512, 256, 0, 92, 0.0f, 0, 0, {}},
    /* 24 */ {1000, 1000, 0, 93, 0.0f, 0, 0, {}},
    /* 25 */ {300, 300, 0, 94, 0.0f, 0, 2, {}},
    /* 26 */ {800, 3000, 0, 95, 0.0f, 0, 0, {}},
    /* 27 */ {800, 3000, 0, 96, 0.0f, 0, 0, {}},
    /* 28 */ {256, 512, 0, 97, 0.0f, 0, 2, {}},
    /* 29 */ {9, 2000, 0, 37, 0.0f, 0, 0, {}},
    /* 30 */ {1024, 256, 0, 98, 0.0f, 0, 0, {}},
    /* 31 */ {128, 300, 0, 99, 0.3f, 0, 1, {}},
    /* 32 */ {1024, 2048, 0, 100, 0.0f, 0, 0, {}},
    /* 33 */ {200, 256, 0, 101, 0.0f, 0, 0, {}},
    /* 34 */ {128, 1024, 0, 102, 0.0f, 0, 0, {}},
    /* 35 */ {128, 128, 0, 103, 0.0f, 0, 0, {}},
    /* 36 */ {64, 256, 0, 119, 0.0f, 0, 0, {}},
    /* 37 */ {512, 256, 0, 120, 0.0f, 0, 0, {}},
    /* 38 */ {512, 512, 0, 121, 0.0f, 0, 0, {}},
    /* 39 */ {1024, 2048, 0, 122, 0.0f, 0, 0, {}},
    /* 40 */ {700, 350, 0, 127, 0.0f, 0, 0, {}},
    /* 41 */ {512, 900, 0, 129, 0.0f, 0, 0, {}},
    /* 42 */ {1000, 1000, 0, 132, 0.0f, 0, 0, {}},
    /* 43 */ {1024, 2048, 0, 134, 0.0f, 0, 0, {}},
    /* 44 */ {1024, 2048, 0, 135, 0.0f, 0, 0, {}},
}};

// Has static storage so that scenery_kind can return a reference to it for a bad kind; the
// reference stays valid for the whole run.
constexpr SceneryKind NO_KIND = {};

constexpr int32_t H = MOTION_HEADER;
constexpr int32_t M = MOTION_MOVE;
constexpr int32_t L = MOTION_LOOP;

// The five shipped scripts, words 0-162; the rest of the table is 0. Direction words 300, 600,
// 900, 0, 450 and 750 point 90, 180, 270, 0, 120 and 210 degrees.
constexpr int32_t SHIPPED_SCRIPTS[] = {
    // 0 at word 0: a box right, down, left, up; fires.
    H, 2000, 990, 3, 2000, 0, M, 100, 300, 50, M, 100, 600, 12, M, 100, 900, 50, M, 100, 0, 6, L,
    // 1 at 23
    H, 2000, 1000, 3, 500, 0, M, 100, 300, 50, M, 100, 600, 90, M, 100, 900, 50, M, 100, 0, 35, L,
    // 2 at 46
    H, 2000, 1000, 3, 500, 0, M, 100, 900, 50, M, 100, 600, 90, M, 100, 300, 50, M, 100, 0, 35, L,
    // 3 at 69
    H, 2000, 995, 3, 500, 0, M, 100, 300, 50, M, 100, 600, 50, M, 100, 900, 50, M, 100, 0, 50,
    M, 100, 450, 50, M, 100, 300, 50, M, 100, 0, 50, M, 100, 900, 50, M, 100, 600, 50, M, 100, 750, 50, L,
    // 4 at 116
    H, 2000, 995, 3, 500, 0, M, 100, 900, 50, M, 100, 600, 50, M, 100, 300, 50, M, 100, 0, 50,
    M, 100, 750, 50, M, 100, 900, 50, M, 100, 0, 50, M, 100, 300, 50, M, 100, 600, 50, M, 100, 450, 50, L,
};
// Script 0 takes 23 words: a 6-word header, four moves of 4 words and the loop. The last script
// starts at word 116 and takes 47 (6 + 10 x 4 + 1), which ends the data at 163.
static_assert(sizeof(SHIPPED_SCRIPTS) / sizeof(SHIPPED_SCRIPTS[0]) == 163, "the scripts fill words 0-162");

// The words after the scripts stay 0, which is not MOTION_HEADER, so the index finds no scripts in
// the tail.
constexpr std::array<int32_t, MOTION_SCRIPT_WORDS> shipped_table() {
  std::array<int32_t, MOTION_SCRIPT_WORDS> t = {};
  std::copy(std::begin(SHIPPED_SCRIPTS), std::end(SHIPPED_SCRIPTS), t.begin());
  return t;
}

// An f32 whose eight exponent bits are all set is an infinity or a NaN; 0x7f800000 itself is plus
// infinity. The sign and fraction bits don't matter.
bool finite_bits(uint32_t w) { return (w & 0x7f800000u) != 0x7f800000u; }

bool finite(float v) {
  uint32_t w;
  std::memcpy(&w, &v, 4);
  return finite_bits(w);
}

bool add_ok(int32_t v) { return v >= -SCENERY_MAX_ADD && v <= SCENERY_MAX_ADD; }

// Whether the builder may take the record as it stands: only the fields its kind reads.
bool record_ok(const SceneryMapRecord& r) {
  // Comes first because the kind is later used as a row number in the template table.
  if (r.kind < 0 || r.kind >= SCENERY_KIND_COUNT) return false;
  // These two kinds pass with whatever their other words hold, even a NaN depth, and are stored
  // that way. Code that walks the maps has to look at the kind before it uses another field.
  if (r.kind == SCENERY_KIND_EMPTY || r.kind == SCENERY_KIND_NOTHING) return true;
  if (!finite(r.depth) || !finite(r.angle)) return false;
  if (r.kind == SCENERY_KIND_PLATFORM) {
    // The sum is made in 64 bits because width_add is still a raw file word, and adding 256 near
    // the top of int32_t would overflow. A width_add of -255 gives length 1, the shortest
    // accepted; 99744 gives 100000, the longest.
    const int64_t length = static_cast<int64_t>(r.width_add) + 256;
    return length >= 1 && length <= SCENERY_MAX_PLATFORM;
  }
  // The level-width marker is also placed as a scenery object in the world editor.
  if (r.kind == SCENERY_KIND_LEVEL_WIDTH && !(r.x >= 1 && r.x <= SCENERY_MAX_LEVEL_WIDTH)) return false;
  // A level-width marker with a good x ends up here too, so its size additions must also be in
  // range. A platform has already returned, so its height_add goes unchecked.
  return add_ok(r.width_add) && add_ok(r.height_add);
}

// Built byte by byte, so neither the buffer's alignment nor the machine's byte order matters: 00
// 01 00 00 gives 256. Each byte is widened before its shift, as a top byte of 128 or more would
// otherwise reach the sign bit of an int.
uint32_t le_word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Reads 52 bytes from `p`, so the caller must have checked the length. The float fields get their
// bits unchanged, which lets record_ok see a NaN or an infinity as the file held it.
SceneryMapRecord decode_record(const uint8_t* p) {
  uint32_t w[13];
  for (int32_t i = 0; i < 13; ++i) w[i] = le_word(p + 4 * i);
  SceneryMapRecord r;
  std::memcpy(&r, w, sizeof r);  // the record is the 13 words in file order
  return r;
}

}  // namespace

int32_t g_level_width = 3200;
// A writable copy; the constant table stays untouched, so scenery_fill_kinds can restore it at any
// time.
std::array<SceneryKind, SCENERY_KIND_COUNT> g_scenery_kinds = SCENERY_KINDS;
SceneryMapTable g_scenery_maps = {};
std::array<int32_t, MOTION_SCRIPT_WORDS> g_motion_scripts = shipped_table();
int32_t g_motion_script_starts[MOTION_SCRIPT_STARTS] = {};

void scenery_fill_kinds() { g_scenery_kinds = SCENERY_KINDS; }

const SceneryKind& scenery_kind(int32_t kind) {
  return kind >= 0 && kind < SCENERY_KIND_COUNT ? g_scenery_kinds[kind] : NO_KIND;
}

// `table` is overwritten on both paths, so nothing from an earlier load survives. `report` may be
// null.
bool world_parse_scenery_maps(const uint8_t* bytes, size_t size, SceneryMapTable& table,
                              SceneryMapReport* report) {
  SceneryMapReport local;
  // With no report wanted, the counts go to the local one, and the loop below needs no null
  // checks.
  SceneryMapReport& out = report ? *report : local;
  out.accepted = false;
  // Done before the length check, so a refused file also leaves a fully set report.
  for (int32_t m = 0; m < SCENERY_MAP_COUNT; ++m) {
    out.dropped[m] = 0;
    out.first_record[m] = -1;
    out.first_kind[m] = 0;
  }
  if (!bytes || size != SCENERY_MAP_FILE_BYTES) {
    // `table` is a reference to the array, so sizeof covers all nine maps. All-zero bytes make
    // every record kind 0.
    std::memset(&table, 0, sizeof table);
    return false;
  }
  out.accepted = true;
  for (int32_t m = 0; m < SCENERY_MAP_COUNT; ++m) {
    for (int32_t j = 0; j < SCENERY_MAP_RECORDS; ++j) {
      // Maps lie one after another in the file: map 1, record 3 is record 2003, at byte 104156.
      const size_t index = static_cast<size_t>(m) * SCENERY_MAP_RECORDS + static_cast<size_t>(j);
      SceneryMapRecord r = decode_record(bytes + index * sizeof(SceneryMapRecord));
      if (!record_ok(r)) {
        // The old count is tested, so only the first failure is noted: if records 5 and 9 fail,
        // dropped is 2 and first_record is 5. The kind must be taken here, before the record is
        // cleared.
        if (out.dropped[m]++ == 0) {
          out.first_record[m] = j;
          out.first_kind[m] = r.kind;
        }
        r = SceneryMapRecord{};
      }
      table[m][j] = r;
    }
  }
  return true;
}

void world_load_scenery_maps(SceneryFileReader read) {
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (!read || !read(SCENERY_MAP_FILE, &bytes, &size)) {
    // A failed read may still have left a buffer behind; if it didn't, `bytes` is null and free
    // does nothing.
    std::free(bytes);
    std::memset(&g_scenery_maps, 0, sizeof g_scenery_maps);
    std::fprintf(stderr, "%s: missing or unreadable; the scenery maps are left empty\n", SCENERY_MAP_FILE);
    return;
  }
  SceneryMapReport report;
  // A negative size becomes 0 and fails the length check; cast directly, it would turn into a huge
  // count.
  const size_t length = size < 0 ? 0 : static_cast<size_t>(size);
  const bool accepted = world_parse_scenery_maps(bytes, length, g_scenery_maps, &report);
  // The table holds decoded copies, so the buffer can go before the result is looked at.
  std::free(bytes);
  if (!accepted) {
    std::fprintf(stderr, "%s: %d bytes, expected %zu; the scenery maps are left empty\n", SCENERY_MAP_FILE, size,
                 SCENERY_MAP_FILE_BYTES);
    return;
  }
  for (int32_t m = 0; m < SCENERY_MAP_COUNT; ++m) {
    if (report.dropped[m] == 0) continue;
    std::fprintf(stderr, "scenery map %d: %d record%s dropped (first: record %d, kind %d)\n", m, report.dropped[m],
                 report.dropped[m] == 1 ? "" : "s", report.first_record[m], report.first_kind[m]);
  }
}

// Looks at every word, not instruction by instruction, so an operand equal to 256 would also count
// as a header. The shipped table gives starts 0, 23, 46, 69 and 116 and returns 5. Entries past
// the count keep their old values.
int32_t ent_index_motion_scripts() {
  int32_t count = 0;
  for (int32_t i = 0; i < MOTION_SCRIPT_WORDS; ++i) {
    if (g_motion_scripts[i] != MOTION_HEADER) continue;
    g_motion_script_starts[count] = i;
    // Stopping at 255 keeps the write above inside the 256 entries.
    if (count < MOTION_SCRIPT_MAX) ++count;
  }
  return count;
}

// The script starts go back to 0 and are not rebuilt here; ent_index_motion_scripts has to run
// again before they are used.
void scenery_reset_state() {
  g_level_width = 3200;
  scenery_fill_kinds();
  std::memset(&g_scenery_maps, 0, sizeof g_scenery_maps);
  g_motion_scripts = shipped_table();
  std::fill(std::begin(g_motion_script_starts), std::end(g_motion_script_starts), 0);
}
