// The loading thread and loading sequence. Nothing is loaded yet: the thread only reports
// that it is done, and the loop waits for that (the film and logo sequence comes later).
#include "app/loading.h"

#include "app/app.h"

float g_logo_phase = 0.0f;
int32_t g_logo_level = 0;
int32_t g_cinema_fade = 0;
float g_loading_fade = 1.0f;
float g_load_progress = 0.0f;

void app_load_thread() { g_loading_done = 1; }

bool app_loading_loop() {
  // Bounded: the thread above finishes at once.
  for (int i = 0; i < 1000 && !g_loading_done; ++i) {
    if (app_pump_messages()) return false;
    app_sleep_ms(10);
  }
  return !app_pump_messages();
}

void app_show_message_screen(const char*) {}
void app_draw_loading() {}
