// The game over, failed and score screens. Not built yet: these operations are the seams their
// screens fill.
#include "modes/game.h"

void game_update_game_over() {}
void game_draw_game_over() {}
void game_update_failed() {}
void game_draw_failed() {}
