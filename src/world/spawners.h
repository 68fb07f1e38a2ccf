// The scenery maps and the ambient spawners the games call. Not built yet: seams that change
// nothing (they draw no random numbers until they are built).
#pragma once
#include <cstdint>

// Loads scenery map `map` (its platforms, width and entities) into the world.
void world_spawn_scenery_map(int32_t map);
void ent_spawn_outdoor_backdrop();
void ent_spawn_butterflies(int32_t count);
void ent_spawn_mushrooms_maybe();
void ent_spawn_pot_maybe();
void ent_spawn_boulder_maybe();
