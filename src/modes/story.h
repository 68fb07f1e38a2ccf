// Story mode: the scene states, the title card and the story HUD. Not built yet: the state the
// in-game frame reads and writes, and the two operations it calls.
#pragma once
#include <cstdint>

extern int32_t g_story_state;
extern uint8_t g_story_enter_pending;  // the state's entry action is still to run
extern uint8_t g_story_card_up;        // a title card is showing
extern uint8_t g_story_card_ready;     // the card may be dismissed (set by game_end_step)
extern int32_t g_story_dragons;        // dragons the story keeps in the world, 0 none
extern int32_t g_bonus_shown;          // the last awarded time bonus, shown by the story HUD
extern int32_t g_bonus_shown_ticks;    // steps left to show it
extern int32_t g_story_counter;        // the scene's own counter (punch-bag hits, steps in a pose)
extern int32_t g_scene_title_ticks;    // steps the scene's title card still shows; 0 none

// One fixed step of story mode. Until the scenes exist it only refreshes seat 0's input for the
// local fighter 0.
void story_update();
void story_draw_hud();

// Every global of this module back to its start value (a fresh program's); tests call it.
void story_reset_state();
