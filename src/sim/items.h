// Held items, eating and the butterfly powers: the behaviours the fighter update calls in its
// fixed order (eat, puke, grab a bomb, grab an object, catch the butterfly, carry or throw),
// the glow of an active power and the start of a power.
#pragma once
#include <cstdint>

struct Fighter;

enum ButterflyPower : int32_t {
  POWER_NONE = 0,
  POWER_FLAME = 1,
  POWER_LIGHTNING = 2,
};
constexpr int32_t POWER_CHARGES = 4;
constexpr int32_t SAMPLE_FLAME = 40;
constexpr int32_t SAMPLE_LIGHTNING = 50;

void fighter_eat(Fighter* f);
void fighter_update_puking(Fighter* f);
void fighter_grab_bomb(Fighter* f);
void fighter_grab_object(Fighter* f);
void fighter_catch_butterfly(Fighter* f);
void fighter_carry_object(Fighter* f);
// The glow of an active power at both wrists, every step of a living humanoid.
void fighter_emit_power_effects(Fighter* f);
// Only for POWER_FLAME or POWER_LIGHTNING and while no power is active: the power with four
// charges and its sample on channel 35 at the fighter's sound position.
void fighter_start_butterfly_power(Fighter* f, int32_t power);
