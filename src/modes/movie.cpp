// Movies. Not built yet: the seams the recorder and player fill.
#include "modes/movie.h"

void movie_reset() {}
