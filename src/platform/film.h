// The intro, low-rate and full films on one timeline.
#pragma once

void film_open_films();
void film_step();
void film_poll_full();
void film_close_all();
