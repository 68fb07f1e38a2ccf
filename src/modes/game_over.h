// The dialogs a finished game shows over its world running on in slow motion: the story's
// failed screen, which leads to the game over screen, which shows the final score with its
// rating and leads to the high-score screen.
#pragma once
#include <cstdint>

class MenuPanel;

extern MenuPanel g_game_over_menu;  // "GAME OVER!", the score line and the rating
extern MenuPanel g_failed_menu;     // "OH NO!" / "YOU FAILED..."
extern int32_t g_score_screen_ticks;  // steps since the screen was built

// The player's click leaves the game over screen only after this many steps.
constexpr int32_t GAME_OVER_MIN_TICKS = 100;
// The failed screen gives way to the game over screen after this many steps at the latest.
constexpr int32_t FAILED_MAX_TICKS = 200;

// Each builds its dialog; the caller then sets g_game_state to STATE_GAME_OVER / STATE_FAILED.
// The game-over and failed screens as a fresh program starts them: no ticks, both panels off
// on their entering side.
void game_over_reset_state();
void game_build_game_over();
void game_build_failed();

// The final score: fighter 0's score target, truncated toward zero.
int32_t game_over_score();
// The rating phrase (a text key) of a score: the last rung whose threshold it exceeds.
const char* game_over_rating(int32_t score);

// The slow-motion world and the dialog of each screen: the fixed step and the frame.
void game_update_game_over();
void game_draw_game_over();
void game_update_failed();
void game_draw_failed();

