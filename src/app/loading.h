// The loading thread and the main thread's loading sequence.
#pragma once
#include <cstdint>

extern float g_logo_phase;    // the logo's scale
extern int32_t g_logo_level;   // the logo's alpha
extern int32_t g_cinema_fade;  // the film's alpha
extern float g_loading_fade;   // the film's scale at the end of loading
extern float g_load_progress;  // 0..1

// The loading thread's body: loads every asset, then sets g_loading_done.
void app_load_thread();
// The main thread's loading loop; returns false when a quit was requested during it.
bool app_loading_loop();
// Draws and presents one "Loading..." frame with the given text at once.
void app_show_message_screen(const char* text);
// The drawing of STATE_LOADING inside the frame.
void app_draw_loading();
