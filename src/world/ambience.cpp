// The ambience levels.
#include "world/ambience.h"

float g_ambience_sign = 0.0f;
int32_t g_ambience_day_level = 0;
int32_t g_ambience_night_level = 0;
