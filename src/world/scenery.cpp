// Scenery maps. Not built yet: the seam the map reader fills.
#include "world/scenery.h"

int32_t g_level_width = 3200;

void world_load_scenery_maps() {}
void ent_index_motion_scripts() {}

void scenery_reset_state() {
  g_level_width = 3200;
}
