// The projectile and blast types: the fireball, the shot, the dragon's fire, the explosion
// and the lightning bolt with its segments. What they do on touching something is the
// collision code's (world/motion.h); ent_init_type and ent_update reach them through the two
// look-ups below.
#pragma once
#include <cstdint>

#include "world/effects.h"

// The set-up and the per-step behaviour of a projectile type; null for any other type.
EntTypeHook ent_projectile_init(int32_t type);
EntTypeHook ent_projectile_update(int32_t type);
