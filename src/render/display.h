// Display set-up: the video options and the game window with its drawing context.
#pragma once

// Width-to-height factor of the visible world: 1.0 for 4:3 up to 1.1547005 for wide screens;
// network play runs with 1.0 on every machine.
extern float g_screen_shape;

// Opens the game window; a failure is fatal.
void app_init_display();
