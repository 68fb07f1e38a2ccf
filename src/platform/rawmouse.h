// One cursor per physical mouse.
#pragma once
#include <cstdint>

extern uint8_t g_system_mouse_only;
extern int32_t g_raw_mouse_count;

// False when this machine cannot tell mice apart; the system mouse is then the only one.
bool rawmouse_load_api();
void rawmouse_init(int32_t a, int32_t b, int32_t c);
