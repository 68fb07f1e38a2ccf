// Story mode. Not built yet: the step only keeps seat 0's cursor moving.
#include "modes/story.h"

#include "sim/cursor.h"

int32_t g_story_state = 0;
uint8_t g_story_enter_pending = 0;
uint8_t g_story_card_up = 0;
uint8_t g_story_card_ready = 0;
int32_t g_bonus_shown = 0;
int32_t g_bonus_shown_ticks = 0;
int32_t g_story_counter = 0;
int32_t g_story_dragons = 0;  // not built yet: the scenes set it
int32_t g_scene_title_ticks = 0;

void story_update() {
  g_local_fighter = 0;
  cursor_update(0, g_player_inputs);
}

void story_draw_hud() {}

void story_reset_state() {
  g_story_state = 0;
  g_story_enter_pending = g_story_card_up = g_story_card_ready = 0;
  g_bonus_shown = 0;
  g_bonus_shown_ticks = 0;
  g_story_counter = 0;
  g_story_dragons = 0;
  g_scene_title_ticks = 0;
}
