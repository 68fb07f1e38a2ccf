// The high-score screens.
#pragma once
#include <cstdint>

// 0 viewing; 1 a score is pending, its name typed here; 2 pending, named on the athletics screen;
// 4 the name has been entered. Callers set it (with g_hiscore_table and g_hiscore_back_state)
// before hiscore_enter.
extern int32_t g_hiscore_state;

// Builds the screen and inserts a pending score. Not built yet.
void hiscore_enter();

void hiscore_update();
void hiscore_draw();
