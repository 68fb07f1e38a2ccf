// The program's state as the simulation sees it: which GameState runs (the screen or game each
// fixed step and frame dispatch to) and the speed of the fixed step. The program's spine
// (app/app) dispatches on them; the screens, the modes and the snapshot set them.
#pragma once
#include <cstdint>

enum GameState : int32_t {
  STATE_LOADING = 0,
  STATE_MAIN_MENU = 1,
  STATE_PLAYING = 2,
  STATE_DOJO_BROWSER = 3,
  STATE_DOJO = 4,
  STATE_WORLD_EDITOR = 5,
  STATE_CREDITS = 6,
  STATE_CHARACTER_EDITOR = 7,
  STATE_UNUSED_8 = 8,
  STATE_SCENE_VIEW = 9,
  STATE_MULTIPLAYER_MENU = 10,
  STATE_OPTIONS = 11,
  STATE_SINGLE_PLAYER_MENU = 12,
  STATE_GAME_OVER = 13,
  STATE_HIGH_SCORES = 14,
  STATE_SOCCER_OPTIONS = 15,
  STATE_FAILED = 16,
  STATE_CUTSCENE_PLAYER = 17,
  STATE_LANGUAGE = 18,
  STATE_SCENE_SELECT = 19,
  STATE_BACK_TO_MENU = 20,
};

constexpr int32_t STATE_COUNT = 21;  // the GameState values, 0-20

extern int32_t g_game_state;  // a GameState
extern float g_game_speed;    // steps per second are 50 x this

// Every global of this module back to its start value (a fresh program's); tests call it.
void game_state_reset_state();
