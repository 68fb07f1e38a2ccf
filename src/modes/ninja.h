// Ninja onslaught. Not built yet: the step and the HUD the in-game frame calls.
#pragma once

void ninja_update();
void ninja_draw_hud();
