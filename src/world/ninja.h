// Ninja onslaught: the player against waves of computer ninjas dropping from the sky, one more
// each stage up to seven, stronger and later armed. The stage table, both set-up forms, the
// step, the win and the loss; the HUD is in ninja_draw.h.
#pragma once
#include <cstdint>

constexpr int32_t NINJA_FIRST_SLOT = 8;   // ninja i is fighter, controller and pointer slot 8 + i
constexpr int32_t NINJA_CHARACTER = 5;
constexpr int32_t NINJA_HISCORE_TABLE = 1;
constexpr int32_t NINJA_NO_MAP = -1;

// The one entry: the session start, the ninja flag alone, one ninja, STATE_PLAYING.
void ninja_start_game();
void ninja_update();
// The local player's chat and taunt keys, run by the step; installed at start-up, null headless.
extern void (*g_ninja_handle_chat_keys)();
// Both set-up forms: the reset form in fade phase 0, the build form in phase 1.
void ninja_setup_stage();

// The stage table, by stage number s (1 on).
int32_t ninja_stage_count(int32_t s);          // ninjas of the stage
int32_t ninja_stage_time_bonus(int32_t s);     // 2000 per ninja
int32_t ninja_stage_map(int32_t s);            // NINJA_NO_MAP above 18
bool ninja_stage_has_second_map(int32_t s);    // a random map 0-6 follows from stage 11
float ninja_stat_aim_time(int32_t s);          // stats word 2
int32_t ninja_stat_threshold(int32_t s);       // stats word 3
bool ninja_stage_arms_odd(int32_t s);          // odd ninjas carry a weapon
int32_t ninja_stage_butterflies(int32_t s);    // of odd ninjas

// True when no ninja of the stage has health above 0.
bool ninja_stage_won();

// Every global of this module back to its start value (a fresh program's); tests call it.
void ninja_reset_state();
