// The list widget's rows. Empty until a screen fills them.
#include "screens/list.h"

char g_list_rows[LIST_MAX_ROWS][LIST_ROW_BYTES] = {};
int32_t g_list_count = 0;
