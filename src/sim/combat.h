// Combat: the choice of the striking limb, the chi strike with the butterfly powers' bolts,
// bleeding, the death sequence and the score. The hit rules themselves run in the strike
// entities (world/strike.h), which read the contacts the body physics leaves on the particles.
#pragma once
#include <cstdint>

struct Fighter;

constexpr int32_t SAMPLE_STRIKE_SWING = 28;
constexpr int32_t SAMPLE_BODY_IMPACT = 34;
constexpr int32_t SAMPLE_CRUNCH_IMPACT = 35;
constexpr int32_t SAMPLE_FIREBALL = 40;
constexpr int32_t SAMPLE_BLOCK = 78;
constexpr int32_t SAMPLE_DEATH = 91;
constexpr int32_t STRIKE_CLICKS_WRAP = 100000;  // strike_clicks above this falls back to 100

// True for the limbs that can strike: the head, the wrists and the ankles.
bool fighter_is_striking_limb(int32_t limb);
// Throws the strike when the right button has just been released.
void fighter_strike(Fighter* f);
// Chooses strike_limb from the right button; runs right after fighter_strike.
void fighter_select_strike_limb(Fighter* f);
// Blood while bleeding or dead: five drops at the bleeding particle, and the fighter falls.
void fighter_bleed(Fighter* f);
// The death sequence of a humanoid whose health is gone (a stage of the fighter update).
void fighter_update_death(Fighter* f);
// The score curve's target rises by the points; the curve moves there with zero end rate over
// the duration (seconds).
void fighter_add_score(Fighter* f, float points, float duration);
