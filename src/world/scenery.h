// Scenery maps and spawners.
#pragma once

void world_load_scenery_maps();
