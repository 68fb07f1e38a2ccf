// The entity type catalogue's two hooks: the set-up a fresh spawn runs and the per-step
// behaviour the update pass runs, each one switch over the type. This module holds the common
// set-up, the per-step preamble and the types every fighter carries (pointers, limb sprites
// and their shadows, the strike and grab lines, the objective hand).
#pragma once
#include <cstdint>

struct Entity;

// The common start values, then the type's own. Called only by ent_spawn.
void ent_init_type(int32_t slot, int32_t type, float x, float y, float depth, uint32_t p0,
                   uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6,
                   uint32_t p7);
// True for a type with a set-up of its own. A type without one is never drawn: its fields hold
// only the common start values (a 256 x 256 square of sprite set 0).
bool ent_type_built(int32_t type);
// The per-step preamble (free slots included), then the type's behaviour.
void ent_update(Entity& e);
// The preamble alone: the alpha floor, the depth blur, the ground under the entity and its
// projected position.
void ent_update_common(Entity& e);
// True when no behaviour is registered for type 0, so that a free slot's update is the preamble.
bool ent_free_update_is_preamble();
// The depth blur of the preamble, stored in mip_bias.
float ent_depth_blur(const Entity& e);
