// Weapons. Not built yet: seams that change nothing.
#include "sim/weapon.h"

void fighter_equip_weapon(Fighter*, int32_t) {}
void fighter_take_pickup(Fighter*) {}
void fighter_update_dog(Fighter*) {}
