// The HUD's switches the world carries.
#include "world/hud_flags.h"

uint8_t g_hud_show_health = 1;
uint8_t g_hud_show_mushrooms = 1;
uint8_t g_hud_show_butterflies = 1;
