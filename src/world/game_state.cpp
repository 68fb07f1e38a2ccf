// The program's state and the fixed step's speed.
#include "world/game_state.h"

int32_t g_game_state = STATE_LOADING;
float g_game_speed = 1.0f;

void game_state_reset_state() {
  g_game_state = STATE_LOADING;
  g_game_speed = 1.0f;
}
