// Combat: the striking limb, the chi strike, bleeding and the death sequence, and the score.
// Not built yet: the operations the fighter update calls, in their final places.
#pragma once

struct Fighter;

// Throws the strike when the right button has just been released.
void fighter_strike(Fighter* f);
// Chooses strike_limb from the right button.
void fighter_select_strike_limb(Fighter* f);
// Blood while bleeding or dead.
void fighter_bleed(Fighter* f);
// The death sequence of a humanoid whose health is gone (a stage of the fighter update).
void fighter_update_death(Fighter* f);
