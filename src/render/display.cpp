// Display set-up and the device's lifetime. The dialog runs in a window of its own before the
// game window exists; the game then draws every frame into a target of the chosen mode's size
// and present stretches it onto the window. A mode switch changes the window in place: the
// context and everything made on it survive, only the target's sample count may change.
#include "render/display.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/gfx.h"
#include "render/sprite.h"
#include "render/video_dialog.h"
#include "render/world_sprite.h"

float g_screen_shape_saved = 1.0f;
uint8_t g_hires_textures = 0;
uint8_t g_device_lost = 0;
GfxViewport g_viewport = {0, 0, 800, 600};

namespace {

const char* const kSettingsFile = "data/videooptions.dat";
const char* const kSwitchFailed = "couldn't create the d3d device. Try choosing different video options";

void default_message_box(const char* caption, const char* text) { window_message_box(caption, text, true); }

bool default_set_mode(bool fullscreen, const DisplaySettings* s) {
  return window_set_mode(fullscreen, s->adapter, s->width, s->height, s->refresh_rate);
}

void default_exit(int code) {
  std::fflush(nullptr);
  // Other threads may already run; leave without running static destructors under them.
  _exit(code);
}

// The samples of the drawing target: multisampling is a fullscreen option only.
int32_t target_samples() {
  return (g_fullscreen && g_display_settings.multisample > 1) ? g_display_settings.multisample : 0;
}

void raise_priority() {
  // A fullscreen game may take the processor first; refused without privileges, which is fine.
  if (g_fullscreen) (void)setpriority(PRIO_PROCESS, 0, -10);
}

void fail_no_opengl() {
  g_display_message_box("error", "Velmora needs OpenGL 3.3 to run: the video system could not provide it.");
  window_free_cursor();
  g_display_exit(1);
}

}  // namespace

void (*g_display_message_box)(const char* caption, const char* text) = default_message_box;
bool (*g_display_set_mode)(bool fullscreen, const DisplaySettings* s) = default_set_mode;
void (*g_display_exit)(int code) = default_exit;

// ---------------------------------------------------------------- settings file

bool display_user_path(const char* game_path, char* out, int32_t out_size) {
  const char* root = content_user_root();
  if (!root[0] || !game_path || out_size <= 0) return false;
  const int n = std::snprintf(out, static_cast<size_t>(out_size), "%s/%s", root, game_path);
  if (n < 0 || n >= out_size) return false;
  for (char* p = out; *p; ++p) {
    if (*p == '\\') *p = '/';
  }
  return true;
}

bool display_read_settings(DisplaySettings* s) {
  char path[4200];
  if (!display_user_path(kSettingsFile, path, sizeof path)) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t bytes[DISPLAY_SETTINGS_SIZE];
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  display_settings_overlay(s, bytes, n);
  return true;
}

bool display_write_settings(const DisplaySettings* s) {
  char path[4200], temp[4300], folder[4200];
  if (!display_user_path(kSettingsFile, path, sizeof path)) return false;
  if (display_user_path("data", folder, sizeof folder) && mkdir(folder, 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "cannot make %s: %s\n", folder, std::strerror(errno));
  }
  std::snprintf(temp, sizeof temp, "%s.tmp", path);
  uint8_t bytes[DISPLAY_SETTINGS_SIZE];
  display_settings_to_bytes(s, bytes);
  FILE* f = std::fopen(temp, "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s: %s\n", temp, std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp, path) != 0) {
    std::fprintf(stderr, "cannot save the video options to %s\n", path);
    std::remove(temp);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- start-up

void app_init_display() {
  g_fullscreen = 1;
  g_hires_textures = 0;

  static DisplayCaps caps;
  int32_t video_memory = -1;
  if (!video_dialog_start(&caps, &video_memory)) {
    fail_no_opengl();
    return;
  }
  app_debug_print("video memory: %d\n", video_memory);
  // Before the file: a saved choice beats the card's size.
  display_apply_video_memory(&g_display_settings, video_memory);
  display_read_settings(&g_display_settings);

  const int32_t result = video_dialog_run(&caps, &g_display_settings);
  video_dialog_end();
  if (result != VIDEO_DIALOG_OK) {
    window_free_cursor();
    g_display_exit(0);
    return;
  }
  display_write_settings(&g_display_settings);

  const DisplaySettings& s = g_display_settings;
  g_fullscreen = s.fullscreen ? 1 : 0;
  g_hires_textures = s.hires_textures;
  if (!window_open_game("Velmora", s.adapter, s.width, s.height, s.refresh_rate, g_fullscreen != 0)) {
    fail_no_opengl();
    return;
  }
  if (s.fullscreen && !g_fullscreen) g_display_settings.fullscreen = 0;  // the mode was refused
  raise_priority();
  if (!gfx_device_create(s.width, s.height, target_samples())) {
    window_close();
    window_free_cursor();
    g_display_exit(1);
    return;
  }
  g_screen_shape = display_screen_shape_factor(s.width, s.height, s.screen_shape);
  g_screen_shape_saved = g_screen_shape;
  window_show();
}

// ---------------------------------------------------------------- frames

void gfx_init_renderer() {
  gfx_set_default_states();
  g_world_sprite_sink = gfx_draw_world_sprite;  // entity drawing goes through the sprite renderer
}

void gfx_begin_frame() { gfx_device_begin_target(); }

void gfx_set_viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t w = gfx_device_ready() ? gfx_target_width() : g_display_settings.width;
  const int32_t h = gfx_device_ready() ? gfx_target_height() : g_display_settings.height;
  g_viewport.x = x;
  g_viewport.y = y;
  g_viewport.width = static_cast<int32_t>(static_cast<double>(w) * width * 0.00125);
  g_viewport.height = static_cast<int32_t>(static_cast<double>(h) * height / 600.0);
  gfx_device_viewport(g_viewport.x, g_viewport.y, g_viewport.width, g_viewport.height);
}

void gfx_reset_view() {
  g_sprite_transform = {1.0f, 1.0f, 0, 0};
  gfx_set_viewport(0, 0, 800, 600);
}

void gfx_end_frame() { gfx_device_flush(); }

void gfx_present() {
  if (!g_window_active) return;
  if (g_fullscreen_toggle) {
    g_fullscreen_toggle = 0;
    gfx_switch_window_mode();
    window_show();
    return;  // the frame of a switch presents nothing more
  }
  int32_t dw = 0, dh = 0;
  window_drawable_size(&dw, &dh);
  if (dw > 0 && dh > 0) {
    gfx_device_blit_to_window(dw, dh);
    window_swap();
  }
  gfx_check_screenshot_key();
}

void gfx_switch_window_mode() {
  for (int32_t pass = 0; pass < 2; ++pass) {
    // The first pass goes to the other mode, the second back to the old one.
    g_display_settings.fullscreen = g_display_settings.fullscreen ? 0 : 1;
    g_fullscreen = g_display_settings.fullscreen;
    g_device_lost = 1;
    for (int32_t attempt = 0; attempt < 4; ++attempt) {
      if (g_display_set_mode(g_fullscreen != 0, &g_display_settings)) {
        g_fullscreen = g_display_settings.fullscreen;
        gfx_device_set_samples(target_samples());
        raise_priority();
        g_device_lost = 0;
        g_mouse_captured = 1;
        return;
      }
      app_sleep_ms(100);
    }
  }
  g_display_message_box("error", kSwitchFailed);
  window_free_cursor();
  g_display_exit(1);
}

void gfx_check_screenshot_key() {
  if (!g_screenshot_chord_pressed) return;
  // Taken whatever follows, so a press in the world editor does not fire on leaving it.
  g_screenshot_chord_pressed = 0;
  if (g_device_lost || g_game_state == STATE_WORLD_EDITOR) return;
  gfx_save_screenshot("vlmr");
}

void gfx_tga_header(uint8_t out[18], int32_t width, int32_t height) {
  std::memset(out, 0, 18);
  out[2] = 2;  // uncompressed true colour
  out[12] = static_cast<uint8_t>(width & 0xff);
  out[13] = static_cast<uint8_t>((width >> 8) & 0xff);
  out[14] = static_cast<uint8_t>(height & 0xff);
  out[15] = static_cast<uint8_t>((height >> 8) & 0xff);
  out[16] = 24;
  out[17] = 0;  // origin at the bottom left
}

bool gfx_save_screenshot(const char* prefix) {
  char folder[4200];
  if (!display_user_path("screenshots", folder, sizeof folder)) return false;
  if (mkdir(folder, 0755) != 0 && errno != EEXIST) return false;
  char path[4400];
  bool found = false;
  for (int32_t n = 0; n <= 10000 && !found; ++n) {
    std::snprintf(path, sizeof path, "%s/%s%04d.tga", folder, prefix, n);
    FILE* probe = std::fopen(path, "rb");
    if (!probe) {
      found = true;
    } else {
      std::fclose(probe);
    }
  }
  if (!found) return false;

  const int32_t w = gfx_target_width(), h = gfx_target_height();
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  if (!gfx_device_read_target_bgr(pixels.data(), static_cast<int32_t>(pixels.size()))) return false;
  uint8_t header[18];
  gfx_tga_header(header, w, h);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  ok = ok && std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(path);  // no half a picture under a name that blocks the number
    return false;
  }
  window_beep();
  return true;
}

// ---------------------------------------------------------------- shutdown

void gfx_release_device() {
  gfx_device_destroy();
  window_close();
}
