// Athletics events. Not built yet: seams that change nothing.
#include "modes/athletics.h"

void athletics_update() {}
void athletics_draw_hud() {}
