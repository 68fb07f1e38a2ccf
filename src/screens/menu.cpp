// The main menu. Not built yet: these operations are the seams its screen fills.
#include "screens/menu.h"

void menu_enter_main() {}
void menu_loop_backdrop_film() {}  // not built yet
void menu_update_main() {}
void menu_draw_main() {}
