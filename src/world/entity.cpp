// The entity pool. Not built yet: the seams the pool fills.
#include "world/entity.h"

void ent_store_prev_state_all() {}
void ent_snap_prev_state_all() {}
void ent_remove_all() {}
float ent_pointer_charge(int32_t) { return 0.0f; }
