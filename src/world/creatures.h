// The creature types: the flyers on their motion scripts and the waves that release them, the
// wasps' nest, the dragon's egg, the dragon (head, body and two wings) and the stadium's
// spectators. What they do on touching something is the collision code's (world/motion.h);
// ent_init_type and ent_update reach them through the two look-ups below.
#pragma once
#include <cstdint>

#include "world/effects.h"

// The set-up and the per-step behaviour of a creature type; null for any other type.
EntTypeHook ent_creature_init(int32_t type);
EntTypeHook ent_creature_update(int32_t type);
