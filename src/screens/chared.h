// The character editor.
#pragma once

void chared_update();
void chared_draw();
