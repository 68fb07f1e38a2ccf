// The scenery maps and the ambient spawners the games call. Not built yet: seams that change
// nothing (they draw no random numbers until they are built).
#pragma once
#include <cstdint>

// The entity slot of the backdrop's sun (its glow is drawn on the HUD); 0 before any backdrop,
// so readers check that the slot holds an ENT_SUN.
extern int32_t g_sun_entity;
// The grown mushroom's scale (1.0) and the power it gives (30); the spawners will write them
// from the mushroom settings. The mushroom reads the size.
extern float g_mushroom_size;
extern int32_t g_mushroom_potency;

// Loads scenery map `map` (its platforms, width and entities) into the world.
void world_spawn_scenery_map(int32_t map);
void ent_spawn_outdoor_backdrop();
void ent_spawn_butterflies(int32_t count);
void ent_spawn_mushrooms_maybe();
void ent_spawn_pot_maybe();
void ent_spawn_boulder_maybe();
// Two stars around (x, y): a win's celebration.
void ent_spawn_star_pair(float x, float y);
// Water dripping from the ceiling of the cave level.
void ent_spawn_drips();

// Every global of this module back to its start value (a fresh program's); tests call it.
void spawners_reset_state();
