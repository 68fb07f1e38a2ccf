// The entity pool. Not built yet: the seams the pool fills.
#include "world/entity.h"

void ent_store_prev_state_all() {}
void ent_snap_prev_state_all() {}
void ent_remove_all() {}
// Until the pool exists every entity stands in the fighters' plane.
float ent_lerp_depth(int32_t) { return 1.0f; }
float ent_pointer_charge(int32_t) { return 0.0f; }
