// Athletics events. Not built yet: the step and the HUD the in-game frame calls.
#pragma once
#include <cstdint>

enum AthleticsEvent : int32_t {
  EVENT_SPRINT = 0,
  EVENT_LONG_JUMP = 1,
  EVENT_HIGH_JUMP = 2,
  EVENT_THROWING = 3,
  EVENT_KICKING = 4,
  EVENT_RESULTS = 5,  // dojo only
};

extern int32_t g_athletics_current;  // the competitor whose turn it is; 0 in single-player

// One event from the games menu: session start, the athletics flag alone, the event, the
// player's character, STATE_PLAYING. Not built yet.
void athletics_start_game(AthleticsEvent event);
void athletics_update();
// The dojo's athletics: its round start and its per-step event rules. Not built yet.
void athletics_init();
void athletics_update_event();
void athletics_draw_hud();
// A fresh left click that moves an event on: any joined seat in a network game (only while the
// session runs, on a turn's first step) and in a local dojo; otherwise seat 0's.
bool athletics_is_continue_click();

// Every global of this module back to its start value (a fresh program's); tests call it.
void athletics_reset_state();
