// Scenery maps and ambient spawners. Not built yet: seams that change nothing.
#include "world/spawners.h"

#include "modes/athletics.h"
#include "modes/soccer.h"
#include "world/geometry.h"
#include "world/scenery.h"

int32_t g_sun_entity = 0;
float g_mushroom_size = 1.0f;
int32_t g_mushroom_potency = 30;

// The map records are not in place yet: only the start every map shares and the two built
// maps, the soccer pitch and the athletics stadium.
void world_spawn_scenery_map(int32_t n) {
  for (int32_t i = 0; i < PLATFORM_ENTRIES; ++i) g_platforms[i] = 0;
  g_level_width = 3200;
  if (n == 255) {
    soccer_build_pitch();
  } else if (n == 256) {
    athletics_build_stadium();
  }
}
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
