// The on-screen message log. Lines are stored as posted (the English key) and translated
// only when drawn.
#include "ui/msglog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/app.h"

namespace {

LogLine make_start_line() {
  LogLine line = {};
  line.steps_left = 400;
  line.alpha = 16;
  return line;
}

bool g_log_clock_set = false;
int32_t g_log_clock_ms = 0;

void copy_text(char* dst, const char* src) {
  std::strncpy(dst, src, 255);
  dst[255] = '\0';
}

}  // namespace

LogLine g_log_lines[8] = {make_start_line(), make_start_line(), make_start_line(), make_start_line(),
                          make_start_line(), make_start_line(), make_start_line(), make_start_line()};
int32_t g_log_count = 0;

void msglog_post(const char* text, int32_t steps, int32_t prefix_length) {
  if (!text) return;
  size_t n = prefix_length < 1 ? std::strlen(text) : static_cast<size_t>(prefix_length);
  if (g_log_count > 0 && strncasecmp(g_log_lines[0].text, text, n) == 0) {
    // Same setting again: replace in place at its current alpha, so it does not fade in anew.
    g_log_lines[0].steps_left = steps;
    copy_text(g_log_lines[0].text, text);
    return;
  }
  for (int32_t i = g_log_count; i > 0; --i) {
    if (i < 8) g_log_lines[i] = g_log_lines[i - 1];
  }
  if (g_log_count < LOG_VISIBLE_LINES) g_log_count += 1;
  copy_text(g_log_lines[0].text, text);
  g_log_lines[0].steps_left = steps;
  g_log_lines[0].alpha = 16;
}

void msglog_post_value(const char* text, float value, int32_t steps) {
  if (!text) return;
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s %0.1f", text, static_cast<double>(value));
  msglog_post(buffer, steps, static_cast<int32_t>(std::strlen(text)));
}

void msglog_fade() {
  int32_t i = 0;
  while (i < g_log_count) {
    LogLine* line = &g_log_lines[i];
    line->steps_left -= 1;
    if (line->steps_left > 0) {
      if (line->alpha < 255) line->alpha += 32;
      if (line->alpha > 255) line->alpha = 255;
    } else if (line->alpha > 0) {
      line->alpha -= 4;
    }
    if (line->steps_left < 0 && line->alpha < 1) {
      // The entry behind moves into this place and is aged in the same pass.
      for (int32_t j = i; j + 1 < g_log_count; ++j) g_log_lines[j] = g_log_lines[j + 1];
      g_log_count -= 1;
      continue;
    }
    ++i;
  }
}

void msglog_draw() {
  const int32_t now = app_time_ms();
  if (!g_log_clock_set) {
    g_log_clock_set = true;
    g_log_clock_ms = now;
  }
  if (g_log_clock_ms + 20 < now) {
    g_log_clock_ms = now;
    msglog_fade();
  }
  for (int32_t i = 0; i < g_log_count; ++i) msglog_draw_line(&g_log_lines[i], 580 - 40 * i);
}

// Drawing waits for the sprite renderer and the fonts.
void msglog_draw_line(const LogLine*, int32_t) {}
