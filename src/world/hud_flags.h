// The HUD's switches the world carries: which of the status bars show. Set by world_reset and
// the main menu, set and cleared by the story's lessons, carried by the snapshot; the HUD
// (modes/hud) reads them when it draws.
#pragma once
#include <cstdint>

extern uint8_t g_hud_show_health;
extern uint8_t g_hud_show_mushrooms;
extern uint8_t g_hud_show_butterflies;
