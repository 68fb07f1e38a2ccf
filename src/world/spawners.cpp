// Scenery maps and ambient spawners. Not built yet: seams that change nothing.
#include "world/spawners.h"

int32_t g_sun_entity = 0;
float g_mushroom_size = 1.0f;
int32_t g_mushroom_potency = 30;

void world_spawn_scenery_map(int32_t) {}
void ent_spawn_outdoor_backdrop() {}
void ent_spawn_butterflies(int32_t) {}
void ent_spawn_mushrooms_maybe() {}
void ent_spawn_pot_maybe() {}
void ent_spawn_boulder_maybe() {}
void ent_spawn_star_pair(float, float) {}
void ent_spawn_drips() {}

void spawners_reset_state() {
  g_sun_entity = 0;
  g_mushroom_size = 1.0f;
  g_mushroom_potency = 30;
}
