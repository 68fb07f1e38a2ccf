// Combat. Not built yet: seams that change nothing.
#include "sim/combat.h"

void fighter_strike(Fighter*) {}
void fighter_select_strike_limb(Fighter*) {}
void fighter_bleed(Fighter*) {}
void fighter_update_death(Fighter*) {}
