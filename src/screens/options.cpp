// The options screens. Not built yet: these operations are the seams its screens fill.
#include "screens/menu.h"

void menu_enter_options() {}
void menu_update_options() {}
void menu_draw_options() {}
void menu_set_sensitivity_slider(float) {}
void menu_handle_options() {}
