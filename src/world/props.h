// The prop and pickup types: butterflies, mushrooms, fruit, pots and what they hold,
// bombs, weapon pickups, boulders, rocks, shuriken, the head cannon with its helmet, the help
// scrolls and the secret stars. ent_init_type and ent_update reach them through the two
// look-ups below.
#pragma once
#include <cstdint>

#include "world/effects.h"

// The set-up and the per-step behaviour of a prop type; null for a type that is not a prop.
EntTypeHook ent_prop_init(int32_t type);
EntTypeHook ent_prop_update(int32_t type);
