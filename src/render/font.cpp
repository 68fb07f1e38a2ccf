// Fonts and text drawing. Not built yet.
#include "render/font.h"

GfxFont* g_font_small = nullptr;
GfxFont* g_font_large = nullptr;
GfxFont* g_font_narrow = nullptr;

void gfx_draw_text_centred(GfxFont*, float, float, uint32_t, const char*, bool) {}
