// The single-player games menu. Not built yet: these operations are the seams its screen fills.
#include "screens/menu.h"

void menu_enter_single_player() {}  // not built yet
void menu_update_single_player() {}
void menu_draw_single_player() {}
