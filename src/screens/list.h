// The list widget: one scrolling list of up to 254 rows shown 15 at a time in a framed box, with
// an arrow above and below, over the rows of world/list_rows. The screen that shows it fills the
// rows, runs the scroll and pick steps every fixed step and the two drawings every frame. The
// pointer is seat 0's (entity slot 0 on the screen) with seat 0's left button.
#pragma once
#include <cstdint>

#include "world/list_rows.h"

constexpr int32_t LIST_SHOWN_MAX = 254;    // rows the list ever shows
constexpr int32_t LIST_VISIBLE = 15;       // rows in the box at once
constexpr int32_t LIST_HOLD_REPEAT = 25;   // steps held before holding scrolls
constexpr int32_t LIST_ENTRY_COPY = 32;    // bytes of a picked row the entry takes

// The selection step: the row under the pointer, and a released click on a row in use copies
// its first 32 bytes into the text of g_shared_entry.
void menu_pick_list_row();
// The arrow step: a click on an arrow, or holding it, scrolls by one row.
void menu_scroll_list();
// The frame and the visible rows, the selected one outlined in white.
void menu_draw_list_rows(int32_t copy_rows);
// The two arrows, full size while the pointer is on one.
void menu_draw_list_arrows();

// The widget's rows, scroll, selection and hold counter back to their start values (they are
// world/list_rows' globals: this is list_rows_reset_state under the widget's name).
void list_reset_state();
