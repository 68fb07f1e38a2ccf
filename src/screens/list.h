// The list widget's picked row. The rows themselves are world/list_rows.h.
#pragma once
#include <cstdint>

constexpr int32_t LIST_NONE = 255;
inline int32_t g_list_selected = LIST_NONE;  // the picked row (the script line the editor writes), LIST_NONE none
