// Scenery maps and spawners.
#pragma once
#include <cstdint>

// Width of the current level in world units (3200 unless a map sets another).
extern int32_t g_level_width;

void world_load_scenery_maps();
// Indexes the creatures' motion scripts (loading thread).
void ent_index_motion_scripts();

// Every global of this module back to its start value (a fresh program's); tests call it.
void scenery_reset_state();
