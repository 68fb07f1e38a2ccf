// The list widget's rows and where it stands: one scrolling list of file names or players,
// filled by the screen that shows it and emptied by world_reset and the file layer's
// file_clear_names. The widget's picking, scrolling and drawing come with the screens; its
// scroll, selection and hold counter live here, on the simulation floor, because a dojo page
// (the unban list) picks from it in lockstep and the snapshot carries them to a joiner.
#pragma once
#include <cstdint>

constexpr int32_t LIST_MAX_ROWS = 256;
constexpr int32_t LIST_ROW_BYTES = 64;

extern char g_list_rows[LIST_MAX_ROWS][LIST_ROW_BYTES];  // zero-terminated texts
extern int32_t g_list_count;                             // rows in use

constexpr int32_t LIST_NONE = 255;  // g_list_selected: no row
extern int32_t g_list_top;       // the first visible row
extern int32_t g_list_selected;  // the row under the pointer; LIST_NONE for none
extern int32_t g_list_hold;      // steps the left button has been held

// Every global of this module back to its start value (a fresh program's); tests call it.
void list_rows_reset_state();
