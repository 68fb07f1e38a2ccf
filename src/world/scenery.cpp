// Scenery maps. Not built yet: the seam the map reader fills.
#include "world/scenery.h"

void world_load_scenery_maps() {}
