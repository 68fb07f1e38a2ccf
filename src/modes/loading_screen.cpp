// The loading screen's title cards and the tip of the day.
#include "modes/loading_screen.h"

#include <cstring>

#include "app/app.h"
#include "platform/file.h"
#include "render/font.h"
#include "ui/text.h"

char g_tip_lines[TIP_LINES][TIP_LINE_LENGTH] = {};
int32_t g_tip_count = 0;
int32_t g_tip_index = 0;
int32_t g_loading_card = 0;
MotionCurve g_loading_card_curve = {};
int32_t g_loading_last_tick = 0;

namespace {

constexpr int32_t CARD_SLICE_MS = 50;
constexpr float CURVE_UNITS_PER_MS = 0.0005f;  // one unit of curve time is 2 seconds
constexpr int32_t CARD_TIP = 3;

const char* card_line(int32_t card, int32_t line) {
  switch (card) {
    case 1:
      return line == 0 ? "Welcome to" : "Velmora";
    case 2:
      return line == 0 ? "The Master has some" : "wisdom for you...";
    case CARD_TIP:
      return g_tip_lines[(g_tip_index + line) & (TIP_LINES - 1)];
    default:
      return "";
  }
}

// One line of the card, without the line end a tip keeps from its file, translated.
void draw_card_line(const char* text, float y, int32_t alpha) {
  char line[TIP_LINE_LENGTH];
  std::strncpy(line, text, sizeof line - 1);
  line[sizeof line - 1] = 0;
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
  if (n == 0) return;
  const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | 0xffffffu;
  gfx_draw_text_centred(g_font_large, 400.0f, y, colour, text_lookup(line), true);
}

// The next move once the curve has arrived, chosen by where it rests.
void start_next_move() {
  MotionCurve* c = &g_loading_card_curve;
  const float v = util_curve_value(c);
  if (v >= 0.0f && v < 1.0f) {
    util_curve_move_to(c, 1.0f, 0.3f);  // fade in
  } else if (v >= 1.0f && v < 2.0f) {
    const float hold = g_loading_card == 0 ? 0.1f : (g_loading_card == CARD_TIP ? 3.0f : 1.0f);
    util_curve_move_to(c, 2.0f, hold);
  } else if (v >= 2.0f && v < 3.0f) {
    util_curve_move_to(c, -0.1f, 0.3f);  // fade out
  } else {
    util_curve_move_to(c, 0.0f, 0.2f);  // a pause unseen, then the next card
    g_loading_card += 1;
  }
}

}  // namespace

void game_load_tips() {
  if (g_tip_count != 0) return;
  int32_t kept = 0;
  if (FileHandle f = file_open("tip_of_the_day.txt", "r")) {
    while (!file_at_end(f)) {
      char* row = g_tip_lines[kept];
      if (!file_gets(row, TIP_LINE_LENGTH - 1, f)) break;
      row[TIP_LINE_LENGTH - 1] = 0;
      // An empty line is overwritten by the next, so it never splits a tip.
      if (row[0] != 0 && row[0] != '\n') kept += 1;
      if (kept > TIP_LINES - 1) break;
    }
    file_close(f);
  }
  g_tip_count = kept / 2;
  if (g_tip_count < 1) {
    std::strcpy(g_tip_lines[0], "'Don't forget to power up your chi");
    std::strcpy(g_tip_lines[1], "by moving your mouse in circles'");
    g_tip_count = 1;
  }
  const uint32_t now = static_cast<uint32_t>(app_time_ms());
  g_tip_index = static_cast<int32_t>(now % static_cast<uint32_t>(g_tip_count)) * 2;
}

LoadingCardFrame game_advance_loading_cards(int32_t now) {
  LoadingCardFrame frame = {false, 0, {"", ""}};
  if (g_loading_last_tick == 0) {
    // The first call only starts the clock: it has nothing to consume and draws nothing.
    g_loading_last_tick = now;
    util_curve_snap(&g_loading_card_curve, 0.0f);
  }
  int32_t elapsed = now - g_loading_last_tick;
  g_loading_last_tick = now;
  game_load_tips();

  while (elapsed > 0) {
    const int32_t d = elapsed < CARD_SLICE_MS ? elapsed : CARD_SLICE_MS;
    elapsed -= d;
    const float v = util_curve_value(&g_loading_card_curve);
    if (!frame.shown && v > 0.0f) {
      // At most one drawing a call, in the first slice that finds the card visible.
      const int32_t a = util_float_to_int(v * 255.0f);
      frame.shown = true;
      frame.alpha = a > 255 ? 255 : a;
      frame.lines[0] = card_line(g_loading_card, 0);
      frame.lines[1] = card_line(g_loading_card, 1);
    }
    util_curve_advance(&g_loading_card_curve, static_cast<float>(d) * CURVE_UNITS_PER_MS);
    const MotionCurve* c = &g_loading_card_curve;
    if (c->elapsed >= c->duration) start_next_move();
  }
  return frame;
}

void game_draw_loading_screen() {
  const LoadingCardFrame frame = game_advance_loading_cards(app_time_ms());
  if (!frame.shown) return;
  draw_card_line(frame.lines[0], 140.0f, frame.alpha);
  draw_card_line(frame.lines[1], 180.0f, frame.alpha);
}
