// The HUD's switches the world carries.
#include "world/hud_flags.h"

uint8_t g_hud_show_health = 1;
uint8_t g_hud_show_mushrooms = 1;
uint8_t g_hud_show_butterflies = 1;

void hud_flags_reset_state() {
  g_hud_show_health = 1;
  g_hud_show_mushrooms = 1;
  g_hud_show_butterflies = 1;
}
