// The world editor.
#pragma once

void editor_update();
void editor_draw();
