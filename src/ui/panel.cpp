// The widget kit. Not built yet: the seam it fills.
#include "ui/panel.h"

void ui_animate_panels() {}
bool ui_active_menu_hovered() { return false; }
