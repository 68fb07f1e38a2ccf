// The list widget's rows. Empty until a screen fills them.
#include "world/list_rows.h"

#include <cstring>

char g_list_rows[LIST_MAX_ROWS][LIST_ROW_BYTES] = {};
int32_t g_list_count = 0;
int32_t g_list_top = 0;
int32_t g_list_selected = LIST_NONE;
int32_t g_list_hold = 0;

void list_rows_reset_state() {
  std::memset(g_list_rows, 0, sizeof g_list_rows);
  g_list_count = 0;
  g_list_top = 0;
  g_list_selected = LIST_NONE;
  g_list_hold = 0;
}
