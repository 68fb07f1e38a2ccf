// Hand weapons, weapon pickups, the head cannon and the dog on a leash. Not built yet: the
// weapon kinds and the operations the fighter update calls.
#pragma once
#include <cstdint>

struct Fighter;

enum WeaponType : int32_t {
  WEAPON_NONE = 0,
  WEAPON_BENDY_POLE = 1,
  WEAPON_NUNCHUKA = 2,
  WEAPON_BALL_AND_CHAIN = 3,
  WEAPON_SHORT_SWORD = 4,
  WEAPON_DOG_ON_A_LEASH = 5,
};

// Removes the current weapon and builds the given one; WEAPON_NONE only removes.
void fighter_equip_weapon(Fighter* f, int32_t type);
// Takes weapon pickups within reach of the selected wrist.
void fighter_take_pickup(Fighter* f);
// The dog's behaviour; only with WEAPON_DOG_ON_A_LEASH and health above 0.
void fighter_update_dog(Fighter* f);
