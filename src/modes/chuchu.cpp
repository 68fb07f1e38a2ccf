// The falling-objects game. Not built yet: seams that change nothing.
#include "modes/chuchu.h"

void chuchu_start_game() {}
void chuchu_update() {}
void chuchu_draw_hud() {}
