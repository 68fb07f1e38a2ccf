// Athletics events. Not built yet: the step and the HUD the in-game frame calls.
#pragma once
#include <cstdint>

extern int32_t g_athletics_current;  // the competitor whose turn it is; 0 in single-player

void athletics_update();
void athletics_draw_hud();
// A fresh left click that moves an event on: any joined seat in a network game (only while the
// session runs, on a turn's first step) and in a local dojo; otherwise seat 0's.
bool athletics_is_continue_click();
