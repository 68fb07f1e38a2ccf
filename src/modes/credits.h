// The ending and credits screen.
#pragma once

void credits_update();
void credits_draw();
