// The falling-objects game. Not built yet: the step and the HUD the in-game frame calls.
#pragma once
#include <cstdint>

// 1 while a flyer shot down may drop a head-cannon pickup (the game's stages set it).
extern uint8_t g_head_cannon_drops;

// The game from the games menu: session start, its flag alone, one dragon, STATE_PLAYING. Not
// built yet.
void chuchu_start_game();
void chuchu_update();
void chuchu_draw_hud();
// One wave of flyers from a spawner at (x, y): variants 0-3 one emitter each, variant 4 three
// emitters 300 apart upward; any other variant nothing.
void chuchu_spawn_falling_object(int32_t variant, int32_t x, int32_t y);

// Every global of this module back to its start value (a fresh program's); tests call it.
void chuchu_reset_state();
