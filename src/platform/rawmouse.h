// One cursor per physical mouse. The core here owns the RawMouse table, applies each device's
// packets to its record and hands the seat code motion and buttons; the X11 back end
// (rawmouse_x11.cpp) lists the devices and turns XInput2 raw events into packets. Tests drive
// the core with their own device lists and packets.
#pragma once
#include <cstdint>

#include "sim/devices.h"  // g_system_mouse_only

// A seat names its mouse with a u8 and 255 means none, so the table keeps at most 255 records.
constexpr int32_t RAWMOUSE_MAX = 255;
constexpr int32_t RAWMOUSE_NAME_MAX = 128;

// One physical mouse (or, as record 0, the aggregate of all of them).
struct RawMouse {
  int32_t device;             // the back end's device handle (an X input device id)
  int32_t x;                  // accumulated motion, or the position of an absolute device
  int32_t y;
  int32_t wheel;              // +1 per wheel-up packet, -1 per wheel-down packet
  int32_t is_absolute;        // set by the first absolute packet, never cleared
  int32_t is_virtual_desktop;
  int32_t buttons[3];         // left, right, middle: 1 while down
  char button_names[3][16];   // "Button 0" .. "Button 2"
  int32_t joined;             // bound to a player seat (the dojo front end sets it)
};

// Packet flags.
constexpr uint16_t RAWMOUSE_ABSOLUTE = 0x01;
constexpr uint16_t RAWMOUSE_VIRTUAL_DESKTOP = 0x02;
// Button flags: one bit pair (down, up) per button, and the wheel.
constexpr uint16_t RAWMOUSE_LEFT_DOWN = 0x01;
constexpr uint16_t RAWMOUSE_LEFT_UP = 0x02;
constexpr uint16_t RAWMOUSE_RIGHT_DOWN = 0x04;
constexpr uint16_t RAWMOUSE_RIGHT_UP = 0x08;
constexpr uint16_t RAWMOUSE_MIDDLE_DOWN = 0x10;
constexpr uint16_t RAWMOUSE_MIDDLE_UP = 0x20;
constexpr uint16_t RAWMOUSE_WHEEL = 0x400;

// One event of one device.
struct RawMousePacket {
  int32_t device;
  uint16_t flags;         // RAWMOUSE_ABSOLUTE, RAWMOUSE_VIRTUAL_DESKTOP
  uint16_t button_flags;  // RAWMOUSE_LEFT_DOWN ... RAWMOUSE_WHEEL
  int16_t wheel_delta;    // signed; 120 per notch
  int32_t x;              // motion, or coordinates when flagged absolute
  int32_t y;
};

// A pointing device as the back end lists it.
struct RawMouseDevice {
  int32_t device;
  char name[RAWMOUSE_NAME_MAX];
};

extern int32_t g_raw_mouse_count;    // records the accessors serve
extern RawMouse* g_raw_mice;         // null while no table exists

// The back end's two services, installed by rawmouse_load_api (tests install their own).
// list_devices fills at most `capacity` records in the platform's order and returns how many,
// or -1 when the list cannot be had; register_input asks for every mouse's events.
extern int32_t (*g_rawmouse_list_devices)(RawMouseDevice* out, int32_t capacity);
extern bool (*g_rawmouse_register_input)();

// Back end: opens the platform's per-device input; false when this machine cannot tell mice
// apart (no X11 video driver, no display, no XInput 2).
bool rawmouse_load_api();
// Back end: closes what rawmouse_load_api opened and removes its services.
void rawmouse_unload_api();
// Back end: applies every pending event of the platform's connection (main thread, once per
// message pump). Events that arrive while the window is inactive change nothing.
void rawmouse_poll();

// Builds the table from the back end's device list and registers for input; see the .cpp.
bool rawmouse_init(int32_t include_aggregate, int32_t include_rdp, int32_t include_individual);
// Start-up: the per-device input when it works and keeps at least one mouse, else the system
// mouse alone (g_system_mouse_only 1, g_raw_mouse_count 1, no table).
void rawmouse_start();
// Frees the table and forgets the initialisation (tests; the table otherwise lives for the run).
void rawmouse_reset();

// Applies one packet to the record of its device (and to the aggregate record when included);
// false when no record took it.
bool rawmouse_on_input(const RawMousePacket* packet);

// The accessors range-check the index against the count and the table: an index that is out
// of range, or any index while no table exists, reads 0 and writes nothing.
int32_t rawmouse_take_dx(int32_t mouse);  // the accumulated motion, which is then 0
int32_t rawmouse_take_dy(int32_t mouse);
int32_t rawmouse_button(int32_t mouse, int32_t button);  // button 0 left, 1 right, 2 middle
int32_t rawmouse_wheel(int32_t mouse);
int32_t rawmouse_is_joined(int32_t mouse);
void rawmouse_set_joined(int32_t mouse, int32_t value);
// The button's name, or "" out of range.
const char* rawmouse_button_name(int32_t mouse, int32_t button);

// The remote-desktop mouse: a name of at least 22 characters with its fixed prefix.
bool rawmouse_is_rdp(const char* name);

// Adds b to a, saturating at the i32 limits (an unread mouse keeps accumulating).
int32_t rawmouse_add_saturated(int32_t a, int32_t b);
// Whole units of a fractional motion value; the fraction stays in *carry for the next one.
// Non-finite values move nothing; the result saturates at the i32 limits.
int32_t rawmouse_take_whole(double* carry, double value);
// One X pointer button to packet flags: 1 left, 3 right, 2 middle, 4 and 5 the wheel (presses
// only). False for the buttons the game ignores.
bool rawmouse_x_button_flags(int32_t x_button, bool press, uint16_t* button_flags, int16_t* wheel_delta);
