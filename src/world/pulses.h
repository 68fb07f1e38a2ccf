// The eight pulses that make the menu labels and the HUD throb: each pulse's phase, advanced
// every step and wrapping at 2 pi, and its sine (whose size colours the labels). The game start
// spreads the phases, world_reset clears both, the snapshot carries both.
#pragma once
#include <cstdint>

constexpr int32_t PULSE_COUNT = 8;

extern float g_pulse_phases[PULSE_COUNT];
extern float g_pulse_sines[PULSE_COUNT];

// Every global of this module back to its start value (a fresh program's); tests call it.
void pulses_reset_state();
