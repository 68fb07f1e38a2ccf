// The loading thread and the main thread's loading sequence: the thread loads every sample,
// texture, character and text while the main thread plays the record crackle, the maker's logo,
// the intro film with the loading cards and a progress bar, and the white fade into the menu.
#pragma once
#include <atomic>
#include <cstdint>

#include "world/film_timeline.h"

extern float g_logo_phase;     // the logo's scale: -0.91 at start-up, 1.0 at full size, up to 32
extern int32_t g_logo_level;   // the logo's alpha, 0-255
extern float g_loading_fade;   // the film's scale at the end of loading, 1.0-16.0
extern std::atomic<float> g_load_progress;  // 0..1 (may pass 1): 1/295 per sample and texture

constexpr int32_t LOADING_END_FRAME = 1050;      // the sequence ends here once loading is done
constexpr int32_t LOADING_HELP_FRAME = 1030;     // from here the main thread yields to the loader
constexpr int32_t LOADING_FADE_FRAME = 1020;     // past this the film zooms and the screen whitens
constexpr int32_t LOADING_LOGO_FRAME = 600;      // the timeline waits here while the logo grows
constexpr int32_t LOADING_PROGRESS_LOADS = 295;

// The loading thread's body (returns 0); runs on the main thread when no thread can be had.
int32_t app_load_thread();
// The main thread's loading loop; false when a quit was requested during it.
bool app_loading_loop();
// Draws and presents one frame at once: "Loading..." and the given text below it.
void app_show_message_screen(const char* text);
// The drawing of STATE_LOADING inside the frame: the film ticks that are due, then the sprites.
void app_draw_loading();

// One 40-ms tick of the sequence: the film, then the logo, the film's fade and the final zoom.
void app_loading_tick();
// The white fade level c: (int)((g_loading_fade - 1) x 17), at most 255.
int32_t app_loading_white_level();

// The loop's sleeps; tests put a function here that moves their clock instead.
extern void (*g_loading_sleep)(int32_t ms);
