// The menu-panel widget kit.
#pragma once

void ui_animate_panels();
