// The loading screen's title cards over the intro film: an empty card, the welcome, the
// Master's wisdom and one tip of the day from "tip_of_the_day.txt", each faded in and out on
// a clock of real elapsed time, so the pace is the same however often the loading loop draws.
#pragma once
#include <cstdint>

#include "util/util.h"

constexpr int32_t TIP_LINES = 256;
constexpr int32_t TIP_LINE_LENGTH = 256;

extern char g_tip_lines[TIP_LINES][TIP_LINE_LENGTH];  // a tip is two consecutive lines
extern int32_t g_tip_count;       // 0 until the file has been read, then at least 1
extern int32_t g_tip_index;       // the first line of the tip shown (even)
extern int32_t g_loading_card;    // 0 empty, 1 welcome, 2 the Master's wisdom, 3 the tip, 4+ empty
extern MotionCurve g_loading_card_curve;  // 0..1 fading in, 1..2 shown, 2 down to -0.1 fading out
extern int32_t g_loading_last_tick;       // the clock at the previous call, 0 before the first

// What a call draws: both lines of the card shown, at one alpha, or nothing.
struct LoadingCardFrame {
  bool shown;
  int32_t alpha;
  const char* lines[2];  // untranslated, a tip's line end kept
};
// Consumes the time since the last call in slices of 50 ms, moving the cards on; the first call
// only starts the clock.
LoadingCardFrame game_advance_loading_cards(int32_t now);
// Reads the tips once (the built-in tip when the file gives fewer than two lines) and picks one.
void game_load_tips();
// The loading screen's cards and tips, over the intro film.
void game_draw_loading_screen();
