// Athletics events. Not built yet: the step and the HUD the in-game frame calls.
#pragma once

void athletics_update();
void athletics_draw_hud();
