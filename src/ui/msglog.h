// The on-screen message log: up to seven one-line messages that fade in, stay and fade out.
// A message carrying a changing value replaces its own previous line instead of stacking.
#pragma once
#include <cstdint>

constexpr int32_t LOG_VISIBLE_LINES = 7;

struct LogLine {
  char text[256];  // at most 255 characters kept
  int32_t steps_left;
  int32_t alpha;   // 0-255 while shown; may dip below 0 on its last ageing
};

extern LogLine g_log_lines[8];  // entry 0 is the newest; the eighth is never shown
extern int32_t g_log_count;

void msglog_post(const char* text, int32_t steps, int32_t prefix_length);
void msglog_post_value(const char* text, float value, int32_t steps);
void msglog_fade();
// Ages the log (at most once per 20 ms of the tick clock) and draws it.
void msglog_draw();
void msglog_draw_line(const LogLine* line, int32_t y);
