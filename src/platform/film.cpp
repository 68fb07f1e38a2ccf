// Films. Not built yet: the seams the film player fills.
#include "platform/film.h"

void film_open_films() {}
void film_step() {}
void film_poll_full() {}
void film_close_all() {}
bool film_active_size(int32_t*, int32_t*) { return false; }
