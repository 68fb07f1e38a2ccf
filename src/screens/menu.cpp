// The front-end menus. Not built yet: these operations are the seams the menu screens fill.
#include "screens/menu.h"

void menu_enter_main() {}
void menu_update_main() {}
void menu_draw_main() {}
void menu_update_options() {}
void menu_draw_options() {}
void menu_update_single_player() {}
void menu_draw_single_player() {}
void menu_update_language() {}
void menu_draw_language() {}
void menu_update_scene_select() {}
void menu_draw_scene_select() {}
void menu_set_sensitivity_slider(float) {}

void menu_handle_options() {}
