// The entity pool. Not built yet: the seams the pool fills.
#include "world/entity.h"

void ent_store_prev_state_all() {}
void ent_snap_prev_state_all() {}
void ent_remove_all() {}
// Until the pool exists every entity stands in the fighters' plane.
float ent_lerp_depth(int32_t) { return 1.0f; }
float ent_pointer_charge(int32_t) { return 0.0f; }

// Stand-ins until the pool is built: nothing is spawned, frames go nowhere, and platform
// lines come from a table.
EntPlatformLine g_ent_platform_lines[MAX_ENTITIES] = {};

int32_t ent_spawn(int32_t, float, float, float, uint32_t, uint32_t, uint32_t, uint32_t,
                  uint32_t, uint32_t, uint32_t, uint32_t, int32_t) {
  return -1;
}

void ent_set_frame(int32_t, int32_t) {}

bool ent_platform_line(int32_t slot, float* x0, float* y0, float* x1, float* y1) {
  if (slot < 1 || slot >= MAX_ENTITIES) return false;
  const EntPlatformLine& line = g_ent_platform_lines[slot];
  if (!line.is_platform) return false;
  *x0 = line.x0;
  *y0 = line.y0;
  *x1 = line.x1;
  *y1 = line.y1;
  return true;
}
