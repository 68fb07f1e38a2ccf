// The ending and credits screen. Not built yet: the seams its screen fills.
#include "modes/credits.h"

void credits_start(bool) {}
void credits_update() {}
void credits_draw() {}
void credits_build_parade(bool) {}
void credits_step_sprites(bool) {}
void credits_draw_sprites() {}
