// The on-screen message log. Lines are stored as posted (the English key) and translated
// only when drawn. The log is main-thread state; the few posts that come from other threads
// (the master-server lookup) wait in a locked queue until the next draw applies them in order.
#include "ui/msglog.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>

#include "app/app.h"
#include "net/net.h"
#include "render/font.h"
#include "render/sprite.h"
#include "ui/text.h"
#include "world/party.h"

namespace {

constexpr int32_t FLAT_TEXTURE_SLOT = 523;

// Static initialisation runs on the main thread, before any other thread exists.
const std::thread::id g_main_thread = std::this_thread::get_id();

struct QueuedPost {
  char text[256];
  int32_t steps;
  int32_t prefix_length;
};
std::mutex g_queue_lock;
QueuedPost g_queue[LOG_QUEUE_SIZE];
int32_t g_queue_count = 0;

LogLine make_start_line() {
  LogLine line = {};
  line.steps_left = 400;
  line.alpha = 16;
  return line;
}

void copy_text(char* dst, const char* src) {
  std::strncpy(dst, src, 255);
  dst[255] = '\0';
}

void post_now(const char* text, int32_t steps, int32_t prefix_length) {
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

void apply_queued_posts() {
  QueuedPost posts[LOG_QUEUE_SIZE];
  int32_t n = 0;
  {
    std::lock_guard<std::mutex> lock(g_queue_lock);
    n = g_queue_count;
    std::memcpy(posts, g_queue, sizeof(QueuedPost) * static_cast<size_t>(n));
    g_queue_count = 0;
  }
  for (int32_t i = 0; i < n; ++i) post_now(posts[i].text, posts[i].steps, posts[i].prefix_length);
}

// The seats whose game drifted out of step, in their team colours.
void draw_desync_list() {
  if (!g_net_game) return;
  float y = 16.0f;
  for (int32_t s = 0; s < 8; ++s) {
    if (g_desync_ticks[s] <= 0) continue;
    // The name and the team came from the host's snapshot: bound the one, range-check the other.
    char name[32];
    std::memcpy(name, g_session_players[s].name, 31);
    name[31] = '\0';
    const int32_t team = g_seat_teams[s];
    const uint32_t colour = msglog_team_colour(team);
    char line[64];
    std::snprintf(line, sizeof line, "%s out of synch?", name);
    gfx_draw_text(g_font_small, 5.0f, y, (colour & 0x00FFFFFFu) | 0x80000000u, line);
    y += 16.0f;
  }
}

}  // namespace

const uint32_t g_team_colours[8] = {0xffffffffu, 0xff4040ffu, 0xffff4040u, 0xff40ff40u,
                                    0xffff40ffu, 0xfffff600u, 0xffff6000u, 0xff00ffb4u};
MsgLogClock g_log_clock = {};

uint32_t msglog_team_colour(int32_t team) { return g_team_colours[team >= 0 && team < 8 ? team : 0]; }

LogLine g_log_lines[8] = {make_start_line(), make_start_line(), make_start_line(), make_start_line(),
                          make_start_line(), make_start_line(), make_start_line(), make_start_line()};
int32_t g_log_count = 0;

void msglog_reset_state() {
  for (LogLine& line : g_log_lines) line = make_start_line();
  g_log_count = 0;
  g_log_clock = {};
  std::lock_guard<std::mutex> lock(g_queue_lock);
  g_queue_count = 0;
}

void msglog_post(const char* text, int32_t steps, int32_t prefix_length) {
  if (!text) return;
  if (std::this_thread::get_id() == g_main_thread) {
    post_now(text, steps, prefix_length);
    return;
  }
  std::lock_guard<std::mutex> lock(g_queue_lock);
  if (g_queue_count >= LOG_QUEUE_SIZE) {
    std::fprintf(stderr, "message log queue full, dropped: %.255s\n", text);
    return;
  }
  QueuedPost& q = g_queue[g_queue_count++];
  copy_text(q.text, text);
  q.steps = steps;
  q.prefix_length = prefix_length;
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

bool msglog_age(int32_t now_ms) {
  if (!g_log_clock.set) {
    g_log_clock.set = 1;
    g_log_clock.last_ms = now_ms;
  }
  // At most one ageing per call however long the gap: slow frames stretch a line's time.
  if (!(g_log_clock.last_ms + 20 < now_ms)) return false;
  g_log_clock.last_ms = now_ms;
  msglog_fade();
  return true;
}

void msglog_draw() {
  apply_queued_posts();
  msglog_age(app_time_ms());
  for (int32_t i = 0; i < g_log_count; ++i) msglog_draw_line(&g_log_lines[i], 580 - 40 * i);
  draw_desync_list();
}

void msglog_draw_line(const LogLine* line, int32_t y) {
  if (!line || line->alpha <= 0) return;
  const float fy = static_cast<float>(y);
  SpriteQuad strip = gfx_sprite(400.0f, fy, 800.0f, 38.0f);
  strip.red = 0;
  strip.green = 0;
  strip.blue = 0;
  strip.alpha = line->alpha * 190 / 256;
  gfx_draw_lit_sprite(FLAT_TEXTURE_SLOT, strip);
  const uint32_t colour = (static_cast<uint32_t>(line->alpha) << 24) | 0x00FFFFFFu;
  gfx_draw_text_centred(g_font_small, 400.0f, fy - 10.0f, colour, text_lookup(line->text), true);
}
