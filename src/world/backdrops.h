// The setting's entity types: the two skies that fade with the day phase, the sun and the moon on
// their circle, drifting clouds, the layers of space flying at the viewer, the backdrops and
// mattes, scenery objects and platforms of the scenery maps, grass, rocks, the path and the
// statue, stadium pieces, water drops, the egg nest and the screen overlay. ent_init_type and
// ent_update reach them through the two look-ups below.
#pragma once
#include <cstdint>

#include "world/effects.h"

// The set-up and the per-step behaviour of a setting type; null for a type that is not one (and
// for the setting types that only need their set-up, as behaviour).
EntTypeHook ent_backdrop_init(int32_t type);
EntTypeHook ent_backdrop_update(int32_t type);
