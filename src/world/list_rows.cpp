// The list widget's rows. Empty until a screen fills them.
#include "world/list_rows.h"

char g_list_rows[LIST_MAX_ROWS][LIST_ROW_BYTES] = {};
int32_t g_list_count = 0;
