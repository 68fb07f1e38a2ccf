// The two entity types that resolve a fighter's hits: the chi strike, which drives a limb along
// the strike and applies the hit rules when the body contacts report a touch, and the weapon
// strike, which arms a held weapon's tip while it moves fast, hits with a cooldown, wears the
// weapon out and breaks pots and boulders it passes.
#pragma once
#include <cstdint>

struct Entity;

// The weapon damage factors: bendy pole 0.6, short sword 0.3, dog on a leash 0.1, others 0.2.
float ent_weapon_damage_factor(int32_t weapon);
// Humanoid particles a chi strike hurts; any other particle blocks it.
bool ent_is_hittable_particle(int32_t particle);

void ent_init_chi_strike(Entity& e);
void ent_update_chi_strike(Entity& e);
void ent_init_weapon_strike(Entity& e);
void ent_update_weapon_strike(Entity& e);
