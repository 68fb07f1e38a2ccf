// The character editor.
#pragma once
#include <cstdint>

// Where leaving the editor goes: 0 the main menu, 2 on into the dojo front end. Written by the caller
// before chared_enter.
extern int32_t g_chared_return;

// Enters the editor (the caller sets the state). Not built yet.
void chared_enter();
void chared_update();
void chared_draw();
// Points a user character's (8-15) ten body-part entries and own texture at its mod-skin slot.
void chared_bind_custom_skin(int32_t character);
