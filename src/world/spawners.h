// The scenery-map builder and the spawners the modes call to dress a scene (the outdoor backdrop,
// butterflies) or once a step (pots, boulders, mushrooms, drips). Every draw is util_random on the
// simulation stream, in a fixed order: the order is behaviour, which movies and dojo machines
// replay.
#pragma once
#include <cstdint>

// The entity slots of the backdrop's sun (its glow is drawn on the HUD) and moon; 0 before any
// backdrop, so readers check that the slot holds an ENT_SUN or ENT_MOON.
extern int32_t g_sun_entity;
extern int32_t g_moon_entity;
// The grown mushroom's scale (1.0) and the power it gives (30), written by every
// ent_spawn_mushrooms_maybe from the mushroom settings. The mushroom reads the size.
extern float g_mushroom_size;
extern int32_t g_mushroom_potency;
// The map number last asked of world_spawn_scenery_map, as asked (before any random choice).
extern int32_t g_scenery_map_number;

// Builds scenery map `map` into the world: its level width, platforms and scenery objects. 0-8
// the maps of the file (below 0 map 0), above 8 a random one of maps 0-7; 255 the soccer pitch,
// 256 the athletics stadium; above 256 nothing but the reset of the platforms and the width.
void world_spawn_scenery_map(int32_t map);
// The sky layers, clouds, backdrops, sun and moon and the layers of space over the level.
void ent_spawn_outdoor_backdrop();
// `count` butterflies over the middle of the level.
void ent_spawn_butterflies(int32_t count);
// Now and then a patch of mushrooms, as the dojo's mushroom settings allow.
void ent_spawn_mushrooms_maybe();
// Now and then a pot falling from the sky, holding what the dojo's pot settings allow.
void ent_spawn_pot_maybe();
// Now and then a boulder falling from the sky, while none is in the world.
void ent_spawn_boulder_maybe();
// Two stars around (x, y): a win's celebration.
void ent_spawn_star_pair(float x, float y);
// Water dripping from the ceiling of the cave level.
void ent_spawn_drips();

// Every global of this module back to its start value (a fresh program's); tests call it.
void spawners_reset_state();
