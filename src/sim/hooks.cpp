// The simulation's hooks into the floors above it.
//
// Function pointers rather than values written before the step: the mice are read and emptied at
// the moment a seat updates, and the hovered item is asked after the step's menu update, so a copy
// taken earlier would answer for a different moment. The hooks are wiring, not state: they are
// not in the snapshot and never change what a step computes from the same answers.
#include "sim/hooks.h"

#include <cstring>

SimHooks g_sim_hooks = {};

int32_t sim_hook_mouse_button(int32_t mouse, int32_t button) {
  return g_sim_hooks.mouse_button ? g_sim_hooks.mouse_button(mouse, button) : 0;
}

int32_t sim_hook_mouse_take_dx(int32_t mouse) {
  return g_sim_hooks.mouse_take_dx ? g_sim_hooks.mouse_take_dx(mouse) : 0;
}

int32_t sim_hook_mouse_take_dy(int32_t mouse) {
  return g_sim_hooks.mouse_take_dy ? g_sim_hooks.mouse_take_dy(mouse) : 0;
}

void sim_hook_send_input(float x, float y, uint8_t left, uint8_t right) {
  if (g_sim_hooks.send_input) g_sim_hooks.send_input(x, y, left, right);
}

bool sim_hook_menu_hovered() { return g_sim_hooks.menu_hovered && g_sim_hooks.menu_hovered(); }

void sim_hook_menu_forget() {
  if (g_sim_hooks.menu_forget) g_sim_hooks.menu_forget();
}

const char* sim_hook_text_lookup(const char* text) {
  if (!text || !g_sim_hooks.text_lookup) return text;
  const char* wording = g_sim_hooks.text_lookup(text);
  return wording ? wording : text;
}

int32_t sim_hook_speech_width(const char* text) {
  return text && g_sim_hooks.speech_width ? g_sim_hooks.speech_width(text) : 0;
}

void sim_hook_panel_write(int32_t panel, uint8_t* image, int32_t bytes, bool full) {
  if (g_sim_hooks.panel_write) {
    g_sim_hooks.panel_write(panel, image, full);
  } else {
    std::memset(image, 0, static_cast<size_t>(bytes));
  }
}

bool sim_hook_panel_check(const uint8_t* image, bool full) {
  return !g_sim_hooks.panel_check || g_sim_hooks.panel_check(image, full);
}

void sim_hook_panel_read(int32_t panel, const uint8_t* image, bool full) {
  if (g_sim_hooks.panel_read) g_sim_hooks.panel_read(panel, image, full);
}

int32_t sim_hook_active_panel() { return g_sim_hooks.active_panel ? g_sim_hooks.active_panel() : -1; }

void sim_hook_set_active_panel(int32_t panel) {
  if (g_sim_hooks.set_active_panel) g_sim_hooks.set_active_panel(panel);
}

void hooks_reset_state() {
  g_sim_hooks = SimHooks{};
}
