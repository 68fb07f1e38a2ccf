// What the simulation asks of the floors above it while it steps: the physical mice, the sending
// of this machine's cursor, whether a menu item is under the cursor, at a world reset that no
// menu is active any more, and the wording and width of a text. The program installs the
// record at start-up; a null entry means there is no such service (no raw mice, no network, no
// menu, no language file, no font).
#pragma once
#include <cstdint>

struct SimHooks {
  int32_t (*mouse_button)(int32_t mouse, int32_t button);  // 1 while held; button 0 left, 1 right
  int32_t (*mouse_take_dx)(int32_t mouse);                 // the motion gathered since the last take
  int32_t (*mouse_take_dy)(int32_t mouse);
  void (*send_input)(float x, float y, uint8_t left, uint8_t right);
  bool (*menu_hovered)();  // the active menu has an item under the cursor
  void (*menu_forget)();   // no menu is active any more (a fresh world)
  // The language file's wording of a text (the text itself when it has none); never null.
  const char* (*text_lookup)(const char* text);
  // The width in pixels of a speech text as its bubble shows it: its wording in the small font.
  int32_t (*speech_width)(const char* text);
  // The dojo's page panels, which the snapshot carries as byte images (panel 0-9 of its list,
  // `full` with the drawn flag first): written, checked before anything is taken, read back;
  // and the active menu as its place in that list, -1 for none or another menu.
  void (*panel_write)(int32_t panel, uint8_t* image, bool full);
  bool (*panel_check)(const uint8_t* image, bool full);
  void (*panel_read)(int32_t panel, const uint8_t* image, bool full);
  int32_t (*active_panel)();
  void (*set_active_panel)(int32_t panel);
};

extern SimHooks g_sim_hooks;

// Each call asks the installed hook, or answers as if there were no such service.
int32_t sim_hook_mouse_button(int32_t mouse, int32_t button);
int32_t sim_hook_mouse_take_dx(int32_t mouse);
int32_t sim_hook_mouse_take_dy(int32_t mouse);
void sim_hook_send_input(float x, float y, uint8_t left, uint8_t right);
bool sim_hook_menu_hovered();
void sim_hook_menu_forget();
const char* sim_hook_text_lookup(const char* text);  // the text itself without the service
int32_t sim_hook_speech_width(const char* text);     // 0 without the service
// Without the service an image is all zeros, any image passes, nothing is read and no menu is
// active.
void sim_hook_panel_write(int32_t panel, uint8_t* image, int32_t bytes, bool full);
bool sim_hook_panel_check(const uint8_t* image, bool full);
void sim_hook_panel_read(int32_t panel, const uint8_t* image, bool full);
int32_t sim_hook_active_panel();
void sim_hook_set_active_panel(int32_t panel);

// Every global of this module back to its start value (a fresh program's); tests call it.
void hooks_reset_state();
