// The character editor.
#pragma once
#include <cstdint>

void chared_update();
void chared_draw();
// Points a user character's (8-15) ten body-part entries and own texture at its mod-skin slot.
void chared_bind_custom_skin(int32_t character);
