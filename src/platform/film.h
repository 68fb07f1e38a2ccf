// The intro, low-rate and full films on one timeline.
#pragma once
#include <cstdint>

void film_open_films();
void film_step();
void film_poll_full();
void film_close_all();
// The cinema film being shown and its frame size; false while none is.
bool film_active_size(int32_t* width, int32_t* height);
