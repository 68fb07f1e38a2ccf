// Display set-up: the video options and the game window with its drawing context.
#pragma once

// Opens the game window; a failure is fatal.
void app_init_display();
