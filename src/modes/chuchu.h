// The falling-objects game. Not built yet: the step and the HUD the in-game frame calls.
#pragma once

void chuchu_update();
void chuchu_draw_hud();
