// The falling-objects game: the player defends dragons against waves of flyers from nest
// spawners on map 5 and destroys the wasps' nests; a stage is cleared when no nest is left while
// a dragon lives, and each cleared stage adds dragons, nests and harder spawners. The stage
// table, both set-up forms, the step and the wave table; the HUD is in chuchu_draw.h.
#pragma once
#include <cstdint>

constexpr int32_t CHUCHU_HISCORE_TABLE = 3;
constexpr int32_t CHUCHU_MAX_DRAGONS = 18;  // 16 and one last stage's growth of up to 3 nests, less 1
constexpr int32_t CHUCHU_MAX_NESTS = 3;

// 1 while a flyer shot down may drop a head-cannon pickup (the game's stages set it).
extern uint8_t g_head_cannon_drops;
extern int32_t g_stage_dragons;  // dragons of each stage build; 1 at the start, then grows
extern int32_t g_nest_bodies;    // wasps' nests hung at each stage build, 1-3

// The game from the games menu: session start, its flag alone, one dragon, STATE_PLAYING.
void chuchu_start_game();
// Both set-up forms: the reset form in fade phase 0, the build form in phase 1.
void chuchu_setup_stage();
void chuchu_update();
// One wave of flyers from a spawner at (x, y): variants 0-3 one emitter each, variant 4 three
// emitters 300 apart upward; any other variant nothing.
void chuchu_spawn_falling_object(int32_t variant, int32_t x, int32_t y);

// Every global of this module back to its start value (a fresh program's); tests call it.
void chuchu_reset_state();
