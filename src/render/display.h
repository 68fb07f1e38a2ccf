// Display set-up: the video options and the game window with its drawing context.
#pragma once

// Screen-shape factor of world drawing: 1.0 for 4:3 up to 1.1547005 for wide screens.
extern float g_screen_shape;

// Opens the game window; a failure is fatal.
void app_init_display();
