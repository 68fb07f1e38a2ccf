// Films. Not built yet: the seams the film player fills.
#include "platform/film.h"

void film_open_films() {}
void film_step() {}
void film_poll_full() {}
void film_close_all() {}
