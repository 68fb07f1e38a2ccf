// The pool of world entities and its update passes.
#pragma once
#include <cstdint>

constexpr int32_t MAX_ENTITIES = 2000;

// Live entities copy their interpolated pairs at the start of a step (first step of a turn only).
void ent_store_prev_state_all();
// After the step's update: pairs of entities created during the step start without a jump.
void ent_snap_prev_state_all();
void ent_remove_all();
// The interpolated depth of an entity (1.0 = the fighters' plane; larger is further away).
float ent_lerp_depth(int32_t slot);
// The third parameter of a seat's pointer entity (its chi charge while above 0).
float ent_pointer_charge(int32_t seat);
