// The falling-objects game. Not built yet: the step and the HUD the in-game frame calls.
#pragma once

// The game from the games menu: session start, its flag alone, one dragon, STATE_PLAYING. Not
// built yet.
void chuchu_start_game();
void chuchu_update();
void chuchu_draw_hud();
