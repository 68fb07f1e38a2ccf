// The pulses' phases and sines.
#include "world/pulses.h"

#include <cstring>

float g_pulse_phases[PULSE_COUNT] = {};
// constinit: zero before any static constructor (the widget kit has some) can read it.
constinit float g_pulse_sines[PULSE_COUNT] = {};

void pulses_reset_state() {
  std::memset(g_pulse_phases, 0, sizeof g_pulse_phases);
  std::memset(g_pulse_sines, 0, sizeof g_pulse_sines);
}
