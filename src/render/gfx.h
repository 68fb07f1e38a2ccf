// The drawing device as the game sees it: frames begin, end and are presented; the device is
// released at shutdown (the fonts are font.h's).
#pragma once
#include "render/font.h"  // gfx_create_fonts, gfx_release_fonts

void gfx_init_renderer();
void gfx_begin_frame();
void gfx_end_frame();
void gfx_present();
void gfx_release_device();
// Resets the sprite transform and the 800 x 600 viewport.
void gfx_reset_view();
