// The game window and its event pump over SDL2: window messages become the input core's
// events, window focus stands in for activation, and the cursor is captured relatively.
#pragma once
#include <cstdint>

// Opens the window with an OpenGL 3.3 core context; false (with a line on standard error) when
// no window or context can be had.
bool window_open(const char* title, int32_t width, int32_t height, bool fullscreen);
void window_close();
bool window_is_open();
// Dispatches every pending event; returns true when the window was asked to close.
bool window_pump_events();
void window_swap();
void window_minimise();
void window_free_cursor();
// Shows a message box over the window (or alone), and always writes the text to standard error.
void window_message_box(const char* caption, const char* text, bool warning);
// SDL scancode to the game's virtual-key code, 0 for keys the game does not know.
int32_t window_scancode_to_vk(int32_t scancode);
