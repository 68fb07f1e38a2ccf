// Scenery maps (not built yet: the seam the map reader fills) and the flyers' motion scripts.
#include "world/scenery.h"

#include <algorithm>
#include <array>

namespace {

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
static_assert(sizeof(SHIPPED_SCRIPTS) / sizeof(SHIPPED_SCRIPTS[0]) == 163, "the scripts fill words 0-162");

constexpr std::array<int32_t, MOTION_SCRIPT_WORDS> shipped_table() {
  std::array<int32_t, MOTION_SCRIPT_WORDS> t = {};
  std::copy(std::begin(SHIPPED_SCRIPTS), std::end(SHIPPED_SCRIPTS), t.begin());
  return t;
}

}  // namespace

int32_t g_level_width = 3200;
std::array<int32_t, MOTION_SCRIPT_WORDS> g_motion_scripts = shipped_table();
int32_t g_motion_script_starts[MOTION_SCRIPT_STARTS] = {};

void world_load_scenery_maps() {}

int32_t ent_index_motion_scripts() {
  int32_t count = 0;
  for (int32_t i = 0; i < MOTION_SCRIPT_WORDS; ++i) {
    if (g_motion_scripts[i] != MOTION_HEADER) continue;
    g_motion_script_starts[count] = i;
    if (count < MOTION_SCRIPT_MAX) ++count;
  }
  return count;
}

void scenery_reset_state() {
  g_level_width = 3200;
  g_motion_scripts = shipped_table();
  std::fill(std::begin(g_motion_script_starts), std::end(g_motion_script_starts), 0);
}
