// The menu-panel widget kit.
#pragma once

void ui_animate_panels();
// The menu most recently shown has an item under the mouse.
bool ui_active_menu_hovered();
