// The game window and its event pump over SDL2: window messages become the input core's
// events, window focus stands in for activation, and the cursor is captured relatively.
#pragma once
#include <cstdint>

// Opens the window with an OpenGL 3.3 core context; false (with a line on standard error) when
// no window or context can be had.
bool window_open(const char* title, int32_t width, int32_t height, bool fullscreen);
void window_close();
// Asks SDL for an OpenGL 3.3 core, double-buffered context on the next window.
void window_request_gl33();
// Opens the game window for the display: at (100, 100) (display n > 0: its top-left corner),
// resizable, client area width x height, hidden until window_show; fullscreen at the exact
// mode. The visual has no depth, stencil, samples or alpha; swaps wait for the retrace.
bool window_open_game(const char* title, int32_t display, int32_t width, int32_t height, int32_t refresh_rate,
                      bool fullscreen);
// Switches the open window between fullscreen at the exact mode and a window; false when the
// system refused.
bool window_set_mode(bool fullscreen, int32_t display, int32_t width, int32_t height, int32_t refresh_rate);
void window_show();
// The window's drawable in pixels (0 x 0 with no window).
void window_drawable_size(int32_t* width, int32_t* height);
// The system's short beep (X11 bell); nothing where there is none.
void window_beep();
bool window_is_open();
// Dispatches every pending event; returns true when the window was asked to close.
bool window_pump_events();
void window_swap();
// The refresh rate of the display the window is on, in Hz; 0 when unknown (no window, or the
// system does not say).
int32_t window_refresh_rate();
void window_minimise();
void window_free_cursor();
// Shows a message box over the window (or alone), and always writes the text to standard error.
void window_message_box(const char* caption, const char* text, bool warning);
// SDL scancode to the game's virtual-key code, 0 for keys the game does not know.
int32_t window_scancode_to_vk(int32_t scancode);
