// The on-screen message log: up to seven one-line messages that fade in, stay and fade out.
// A message carrying a changing value replaces its own previous line instead of stacking. In a
// network game it also lists the seats that drifted out of step. It owns the team colours.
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

// ARGB by team: 0 white, 1 blue, 2 red, 3 green, 4 magenta, 5 yellow, 6 orange, 7 green-cyan.
extern const uint32_t g_team_colours[8];
// The colour of a team; a team outside 0-7 (from a host, or a computer opponent's own) takes
// team 0's.
uint32_t msglog_team_colour(int32_t team);

// The ageing clock: the millisecond tick of the last ageing, set by the first draw.
struct MsgLogClock {
  uint8_t set;
  int32_t last_ms;
};
extern MsgLogClock g_log_clock;

constexpr int32_t LOG_QUEUE_SIZE = 16;  // posts from other threads waiting for the next draw

// Shows a message for about steps x 20 ms; a prefix_length below 1 means the whole text. A post
// from a thread other than the main one waits in a small queue for the next msglog_draw.
void msglog_post(const char* text, int32_t steps, int32_t prefix_length);
void msglog_post_value(const char* text, float value, int32_t steps);
void msglog_fade();

// The log as a fresh program starts it: eight empty lines, none shown, nothing queued.
void msglog_reset_state();
// The clock step of a draw at tick now: the first call only sets the clock; later calls age
// the log once when more than 20 ms have passed. Returns whether it aged.
bool msglog_age(int32_t now_ms);
// Applies queued posts, ages the log by the program clock and draws it; the main thread calls
// it at the end of every drawn frame.
void msglog_draw();
void msglog_draw_line(const LogLine* line, int32_t y);
