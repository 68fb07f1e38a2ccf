// The ambience the world's height and light set: the sign of the height factor of the last
// step (ground ambience below zero, wind above) and the levels of the day and night ambience.
// The music mixer (audio/music) computes them each step and sets the channels' volumes by them.
#pragma once
#include <cstdint>

extern float g_ambience_sign;         // the ambience factor of the last step
extern int32_t g_ambience_day_level;  // 0-255
extern int32_t g_ambience_night_level;
