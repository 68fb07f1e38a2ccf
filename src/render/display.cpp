// Display set-up. For now a plain 800 x 600 window with an OpenGL 3.3 core context; the
// video-options dialog and the off-screen target come with the renderer.
#include "render/display.h"

#include <epoxy/gl.h>

#include "app/app.h"
#include "platform/window.h"
#include "render/gfx.h"

float g_screen_shape = 1.0f;

void app_init_display() {
  if (!window_open("Velmora", 800, 600, false)) {
    app_fatal_error("error", "couldn't create the d3d device. Try choosing different video options");
  }
  glViewport(0, 0, 800, 600);
}

void gfx_init_renderer() {}

void gfx_begin_frame() {
  if (!window_is_open()) return;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gfx_end_frame() {}

void gfx_present() { window_swap(); }

void gfx_create_fonts() {}
void gfx_release_fonts() {}
void gfx_release_device() { window_close(); }
void gfx_reset_view() {}
