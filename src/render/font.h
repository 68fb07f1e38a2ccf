// The three game fonts and text drawing in the 800 x 600 virtual screen. Not built yet: the
// seam the text drawer fills; until then no font exists and text draws nothing.
#pragma once
#include <cstdint>

struct GfxFont;

extern GfxFont* g_font_small;
extern GfxFont* g_font_large;
extern GfxFont* g_font_narrow;

// Draws text centred on x with its top at y; with shadow a half-alpha black copy first.
void gfx_draw_text_centred(GfxFont* font, float x, float y, uint32_t colour, const char* text, bool shadow);
