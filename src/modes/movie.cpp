// Movies. Not built yet: the seams the recorder and player fill.
#include "modes/movie.h"

int32_t g_movie_frame = 0;
MovieMode g_movie_mode = MOVIE_OFF;

void movie_reset() {}

void movie_reset_state() {
  g_movie_frame = 0;
  g_movie_mode = MOVIE_OFF;
}
