// Several mice. Not built yet: the system mouse is the only one.
#include "platform/rawmouse.h"

uint8_t g_system_mouse_only = 1;
int32_t g_raw_mouse_count = 1;

bool rawmouse_load_api() { return false; }
void rawmouse_init(int32_t, int32_t, int32_t) {}
