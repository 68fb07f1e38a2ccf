// The HUD's switches the world carries: which of the status bars show. Set by world_reset and
// the main menu, set and cleared by the story's lessons, carried by the snapshot; the HUD
// (modes/hud) reads them when it draws.
#pragma once
#include <cstdint>

extern uint8_t g_hud_show_health;
extern uint8_t g_hud_show_mushrooms;
extern uint8_t g_hud_show_butterflies;

// Every global of this module back to its start value (a fresh program's); tests call it.
void hud_flags_reset_state();
