// The simulation's hooks into the floors above it.
//
// Function pointers rather than values written before the step: the mice are read and emptied at
// the moment a seat updates, and the hovered item is asked after the step's menu update, so a copy
// taken earlier would answer for a different moment. The hooks are wiring, not state: they are
// not in the snapshot and never change what a step computes from the same answers.
#include "sim/hooks.h"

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

void hooks_reset_state() {
  g_sim_hooks = SimHooks{};
}
