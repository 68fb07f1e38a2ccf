// Keyboard, typed characters and the system mouse, as the fixed step reads them: per-key
// tables with press counts, a ring of typed characters, relative mouse motion and buttons.
// The window back end feeds this core; tests feed it directly.
#pragma once
#include <cstdint>

#include "sim/devices.h"

constexpr int32_t CHAR_QUEUE_SIZE = 32;

extern uint8_t g_key_was_down[256];
extern int32_t g_key_press_time[256];
extern int32_t g_last_key;
extern int32_t g_char_queue[CHAR_QUEUE_SIZE];
extern int32_t g_char_read;
extern int32_t g_char_write;
extern uint8_t g_skip_digit_char;

extern int32_t g_double_clicks;
extern int32_t g_mouse_wheel;
extern uint8_t g_fullscreen;          // the game runs fullscreen (set by the display)
extern uint8_t g_fullscreen_toggle;   // Alt+Enter asked for the window mode to switch
extern uint8_t g_quit_chord_pressed;  // Escape went down while Shift was held (kept until read)
extern uint8_t g_screenshot_chord_pressed;  // S went down while Alt was held (kept until read)

// Events from the window back end.
void input_on_key_down(int32_t vk);
void input_on_key_up(int32_t vk);
void input_on_char(int32_t c);
// Typed text in UTF-8: each character of the Windows-1252 set is queued, others are dropped.
void input_on_text_utf8(const char* text);
void input_on_activate(bool active);
// button 0 left, 1 right
void input_on_button(int32_t button, bool down, bool double_click);
void input_on_motion(int32_t dx, int32_t dy);
void input_on_wheel(int32_t delta);
void input_reset();

// Confines and hides the cursor while captured and active, frees it otherwise; called at the
// start and end of every frame and on mouse motion. Changes the clip only when it changes.
void input_update_capture();
// The window back end's hook that applies or frees the clip (null in tests).
extern void (*g_input_apply_clip)(bool confine);

void input_clear_chars();
bool input_has_char();
int32_t input_read_char();
// The shared key-read idiom: count x 2, +1 when pressed since the last read, +0x8000 while down;
// clears the count.
int32_t input_read_key(int32_t vk);
// Whether a key went down in this step: down now or pressed since the last step, and not down
// at the end of the last step.
bool input_key_went_down(int32_t vk);

// One UTF-8 code point to its Windows-1252 byte, or -1 when the set lacks it.
int32_t input_codepoint_to_cp1252(uint32_t cp);
