// The list widget's rows: one scrolling list of file names or players, filled by the screen
// that shows it and emptied by world_reset and the file layer's file_clear_names. The
// widget's picking, scrolling and drawing come with the screens.
#pragma once
#include <cstdint>

constexpr int32_t LIST_MAX_ROWS = 256;
constexpr int32_t LIST_ROW_BYTES = 64;

extern char g_list_rows[LIST_MAX_ROWS][LIST_ROW_BYTES];  // zero-terminated texts
extern int32_t g_list_count;                             // rows in use

// Every global of this module back to its start value (a fresh program's); tests call it.
void list_rows_reset_state();
