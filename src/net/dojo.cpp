// The dojo screens. Not built yet: the seams they fill.
#include "net/dojo.h"

int32_t g_dojo_page = 0;

// Not built yet: the pages the options handler opens.
void dojo_build_pages() {}
void dojo_build_kick_list() {}
void dojo_open_unban_page() {}

void dojo_enter_front_end() {}
void dojo_update_front_end() {}
void dojo_draw_front_end() {}
void dojo_update() {}
void dojo_draw() {}
void dojo_enter_multiplayer_menu() {}
void dojo_update_multiplayer_menu() {}
void dojo_draw_multiplayer_menu() {}
