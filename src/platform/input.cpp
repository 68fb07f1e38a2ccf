// The keyboard and system-mouse core. Everything here is main-thread state fed by the window
// back end; nothing touches the window system directly.
#include "platform/input.h"

#include <cstring>

#include "app/app.h"
#include "world/camera.h"

uint8_t g_key_was_down[256] = {};
int32_t g_key_press_time[256] = {};
int32_t g_last_key = 0;
int32_t g_char_queue[CHAR_QUEUE_SIZE] = {};
int32_t g_char_read = 0;
int32_t g_char_write = 0;
uint8_t g_skip_digit_char = 0;

int32_t g_double_clicks = 0;
int32_t g_mouse_wheel = 0;
uint8_t g_fullscreen = 0;
uint8_t g_fullscreen_toggle = 0;
uint8_t g_quit_chord_pressed = 0;
uint8_t g_screenshot_chord_pressed = 0;

void (*g_input_apply_clip)(bool confine) = nullptr;

namespace {
bool g_clip_applied = false;
bool g_clip_known = false;
}  // namespace

void input_on_key_down(int32_t vk) {
  const int32_t k = vk & 0xff;
  if (k == VK_RETURN && g_key_down[VK_MENU]) {
    // Alt+Enter switches the window mode and records nothing else.
    g_fullscreen_toggle = 1;
    return;
  }
  // A quick Shift+Escape tap must quit even when both keys are up again before the next check.
  if (k == VK_ESCAPE && g_key_down[VK_SHIFT]) g_quit_chord_pressed = 1;
  // Alt+S likewise: the next fixed step takes the S press, and on a slow machine a step runs
  // before every present, so the present could never see it fresh.
  if (k == 'S' && g_key_down[VK_MENU]) g_screenshot_chord_pressed = 1;
  g_key_presses[k] += 1;
  g_key_down[k] = 1;
  g_key_press_time[k] = g_sim_clock_ms;
  g_last_key = k;
  g_skip_digit_char = (k >= VK_NUMPAD0 && k <= VK_NUMPAD9) ? 1 : 0;
}

void input_on_key_up(int32_t vk) { g_key_down[vk & 0xff] = 0; }

void input_on_char(int32_t c) {
  if (g_skip_digit_char && c >= '0' && c <= '9') {
    // A keypad digit: the press counts, the character does not.
    g_skip_digit_char = 0;
    return;
  }
  g_char_queue[g_char_write] = c;
  g_skip_digit_char = 0;
  const int32_t next = (g_char_write + 1) % CHAR_QUEUE_SIZE;
  if (next != g_char_read) g_char_write = next;
}

int32_t input_codepoint_to_cp1252(uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7f) return static_cast<int32_t>(cp);
  if (cp >= 0xa0 && cp <= 0xff) return static_cast<int32_t>(cp);
  static const struct { uint16_t cp; uint8_t byte; } kHigh[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
      {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
      {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
      {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
      {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
      {0x017E, 0x9E}, {0x0178, 0x9F},
  };
  for (const auto& entry : kHigh) {
    if (entry.cp == cp) return entry.byte;
  }
  return -1;
}

void input_on_text_utf8(const char* text) {
  if (!text) return;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  while (*s) {
    uint32_t cp;
    int extra;
    if (*s < 0x80) { cp = *s; extra = 0; }
    else if ((*s & 0xe0) == 0xc0) { cp = *s & 0x1fu; extra = 1; }
    else if ((*s & 0xf0) == 0xe0) { cp = *s & 0x0fu; extra = 2; }
    else if ((*s & 0xf8) == 0xf0) { cp = *s & 0x07u; extra = 3; }
    else { ++s; continue; }  // a stray continuation byte
    ++s;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      if ((*s & 0xc0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (*s & 0x3fu);
      ++s;
    }
    if (!ok) continue;
    const int32_t byte = input_codepoint_to_cp1252(cp);
    if (byte >= 0) input_on_char(byte);
  }
}

void input_on_activate(bool active) {
  g_window_active = active ? 1 : 0;
  if (active) {
    g_mouse_dx = 0;
    g_mouse_dy = 0;
    return;
  }
  if (!g_fullscreen) g_mouse_captured = 0;
  // No key or button sticks while the window is in the background.
  std::memset(g_key_down, 0, sizeof g_key_down);
  g_mouse_left = 0;
  g_mouse_right = 0;
  g_double_clicks = 0;
  input_update_capture();
}

void input_on_button(int32_t button, bool down, bool double_click) {
  int32_t* flag = button == 0 ? &g_mouse_left : &g_mouse_right;
  if (!down) {
    *flag = 0;
    return;
  }
  if (button == 0 && double_click) g_double_clicks += 1;
  // The first click into an uncaptured window only captures the mouse.
  if (g_mouse_captured) *flag = 1;
  g_mouse_captured = 1;
  input_update_capture();
}

void input_on_motion(int32_t dx, int32_t dy) {
  if (!g_window_active || !g_mouse_captured) return;
  g_mouse_dx += dx;
  g_mouse_dy += dy;
}

void input_on_wheel(int32_t delta) {
  if (!g_mouse_captured) return;
  cam_wheel_zoom(delta);
  g_mouse_wheel += delta;
}

void input_update_capture() {
  const bool want = g_window_active && g_mouse_captured;
  if (!want) {
    g_mouse_dx = 0;
    g_mouse_dy = 0;
  }
  if (g_clip_known && want == g_clip_applied) return;
  g_clip_known = true;
  g_clip_applied = want;
  app_debug_print(want ? "setting clip...\n" : "un setting clip...\n");
  if (g_input_apply_clip) g_input_apply_clip(want);
}

void input_reset() {
  devices_reset_state();
  std::memset(g_key_was_down, 0, sizeof g_key_was_down);
  std::memset(g_key_press_time, 0, sizeof g_key_press_time);
  g_last_key = 0;
  g_char_read = g_char_write = 0;
  g_skip_digit_char = 0;
  g_quit_chord_pressed = 0;
  g_screenshot_chord_pressed = 0;
  g_double_clicks = 0;
  g_mouse_wheel = 0;
  g_fullscreen_toggle = 0;
  g_clip_known = false;
  g_clip_applied = false;
}

void input_clear_chars() { g_char_read = g_char_write = 0; }

bool input_has_char() { return g_char_write != g_char_read; }

int32_t input_read_char() {
  if (!input_has_char()) return 0;
  const int32_t c = g_char_queue[g_char_read];
  g_char_read = (g_char_read + 1) % CHAR_QUEUE_SIZE;
  return c;
}

int32_t input_read_key(int32_t vk) {
  const int32_t k = vk & 0xff;
  const int32_t count = g_key_presses[k];
  int32_t v = count * 2;
  if (count != 0) v += 1;
  if (g_key_down[k]) v += 0x8000;
  g_key_presses[k] = 0;
  return v;
}

bool input_key_went_down(int32_t vk) {
  const int32_t k = vk & 0xff;
  // A press counted since the last step counts even when the key is up again: a tap shorter than
  // one fixed step would otherwise never be seen.
  return (g_key_down[k] || g_key_presses[k] > 0) && !g_key_was_down[k];
}
