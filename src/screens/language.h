// The language screen (STATE_LANGUAGE): its heading and language panels. A chosen language
// loads its text file; a missing file leaves the current language in place.
#pragma once

class MenuPanel;

extern MenuPanel g_language_title_menu;
extern MenuPanel g_language_menu;

void menu_enter_language();
void menu_update_language();
void menu_draw_language();
