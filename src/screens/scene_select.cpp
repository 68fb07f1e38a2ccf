// The scene select and language screens. Not built yet: these operations are the seams their
// screens fill.
#include "screens/menu.h"

void menu_enter_language() {}
void menu_update_language() {}
void menu_draw_language() {}
void menu_enter_scene_select() {}
void menu_update_scene_select() {}
void menu_draw_scene_select() {}
