// Display set-up and the device's lifetime: the video-options dialog before the window, the
// saved settings, the game window and its drawing target, frames, present, the fullscreen
// switch and screenshots (Alt+S).
#pragma once
#include <cstdint>

#include "render/video_options.h"
#include "world/view.h"

extern float g_screen_shape_saved;  // the factor chosen at start-up, restored by the main menu
extern uint8_t g_hires_textures;    // load textures at full size
extern uint8_t g_device_lost;       // set only while the window mode is being switched

// The whole start-up of the display; the program ends inside it on Cancel (code 0) or when no
// window or drawing target can be had (code 1).
void app_init_display();

// Where the settings file and screenshots live until the file layer serves them: the user
// folder's path for a game path ("data/videooptions.dat"). False when it does not fit.
bool display_user_path(const char* game_path, char* out, int32_t out_size);
// Reads "data/videooptions.dat" over *s (missing or short: the bytes present); false when none opened.
bool display_read_settings(DisplaySettings* s);
// Writes the 48 bytes through a temporary file and a rename; false on failure.
bool display_write_settings(const DisplaySettings* s);

// The viewport in virtual units: width x target width / 800, height x target height / 600.
struct GfxViewport {
  int32_t x, y, width, height;
};
extern GfxViewport g_viewport;
void gfx_set_viewport(int32_t x, int32_t y, int32_t width, int32_t height);

// Switches between fullscreen and windowed: up to 4 tries 100 ms apart, then back to the old
// mode likewise; when that fails too the program ends with the message "couldn't create the
// d3d device. Try choosing different video options".
void gfx_switch_window_mode();
// The screenshot key: takes the input layer's Alt+S latch and saves one picture for it, outside
// the world editor.
void gfx_check_screenshot_key();
// Writes the frame as "screenshots\\<prefix><nnnn>.tga", the first free number 0-10000; false
// when nothing was written.
bool gfx_save_screenshot(const char* prefix);
// The 24-bit TGA image of bottom-up BGR rows: 18 + 3 x width x height bytes into out.
void gfx_tga_header(uint8_t out[18], int32_t width, int32_t height);

// Replaceable so that tests neither block on a box nor change the screen's mode.
extern void (*g_display_message_box)(const char* caption, const char* text);
extern bool (*g_display_set_mode)(bool fullscreen, const DisplaySettings* s);
extern void (*g_display_exit)(int code);
