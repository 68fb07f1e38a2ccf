// Soccer. Not built yet: the step and the HUD the in-game frame calls.
#pragma once

void soccer_update();
void soccer_draw_hud();
