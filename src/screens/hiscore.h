// The high-score screens.
#pragma once

void hiscore_update();
void hiscore_draw();
