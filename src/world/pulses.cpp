// The pulses' phases and sines.
#include "world/pulses.h"

float g_pulse_phases[PULSE_COUNT] = {};
// constinit: zero before any static constructor (the widget kit has some) can read it.
constinit float g_pulse_sines[PULSE_COUNT] = {};
