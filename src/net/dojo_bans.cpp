// The dojo's kick, ban and unban pages: not built yet.
#include "net/dojo_pages.h"

MenuPanel g_dojo_kick_menu(SLIDE_PLAIN, nullptr);

void dojo_update_kick_list() {}
void dojo_draw_kick_list() {}
void dojo_update_unban_list() {}
void dojo_draw_unban_list() {}
