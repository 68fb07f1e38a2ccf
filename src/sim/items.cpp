// Held items and powers. The behaviours are not built yet: seams that change nothing.
#include "sim/items.h"

#include "sim/fighter.h"
#include "world/sound.h"

void fighter_eat(Fighter*) {}
void fighter_update_puking(Fighter*) {}
void fighter_grab_bomb(Fighter*) {}
void fighter_grab_object(Fighter*) {}
void fighter_catch_butterfly(Fighter*) {}
void fighter_carry_object(Fighter*) {}
void fighter_emit_power_effects(Fighter*) {}

void fighter_start_butterfly_power(Fighter* f, int32_t power) {
  if (!f || (power != POWER_FLAME && power != POWER_LIGHTNING)) return;
  if (f->power != POWER_NONE) return;
  f->power = power;
  f->charges = POWER_CHARGES;
  snd_raise_positional(CH_EFFECT_1, power == POWER_FLAME ? SAMPLE_FLAME : SAMPLE_LIGHTNING, f->sound_x, f->sound_y);
}
