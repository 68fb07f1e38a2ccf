// The movie maker's pages of the dojo: not built yet.
#include "net/dojo_pages.h"

void dojo_build_movie_pages() {}
void dojo_update_movie_page(int32_t) {}
void dojo_draw_movie_page(int32_t) {}
