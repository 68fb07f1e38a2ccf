// Scenery maps and spawners.
#pragma once
#include <array>
#include <cstdint>

// Width of the current level in world units (3200 unless a map sets another).
extern int32_t g_level_width;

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

void world_load_scenery_maps();
// Indexes the motion scripts (loading thread): every header word, in order, names the next
// entry of g_motion_script_starts; past 255 scripts later headers overwrite entry 255.
// Returns the count, at most 255.
int32_t ent_index_motion_scripts();

// Every global of this module back to its start value (a fresh program's); tests call it.
void scenery_reset_state();
