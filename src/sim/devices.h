// The input devices as the fixed step reads them: the keyboard's key tables (by virtual-key
// code), the system mouse's motion and buttons, whether the mouse is captured and the window
// active, and whether the system mouse is the only cursor. The platform fills them.
#pragma once
#include <cstdint>

// Virtual-key codes the game reads.
enum VirtualKey : int32_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F12 = 0x7B, VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

extern uint8_t g_key_down[256];     // 1 while the key is down
extern int32_t g_key_presses[256];  // presses since the count was last taken

extern int32_t g_mouse_dx;  // system-mouse motion not yet taken by a cursor
extern int32_t g_mouse_dy;
extern int32_t g_mouse_left;  // 1 while down
extern int32_t g_mouse_right;
extern uint8_t g_mouse_captured;  // the game holds the mouse (the first click into the window)
extern uint8_t g_window_active;   // the window has the input focus
extern uint8_t g_system_mouse_only;  // 1: one cursor, the system mouse

// The start-up state: keys up with no presses counted, the mouse free with no motion and no
// button down, the window inactive, one cursor.
void devices_reset_state();
