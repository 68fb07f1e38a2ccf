// The ninja onslaught's HUD: the stage headings of the present state and their drawing.
#pragma once
#include <cstdint>

// One HUD heading: its text and its top.
struct NinjaHudLine {
  char text[64];
  int32_t y;
};
// The headings the HUD shows in the present state, in drawing order; returns how many (0-3).
int32_t ninja_hud_lines(NinjaHudLine out[3]);
void ninja_draw_hud();
