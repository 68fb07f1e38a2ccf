// The in-game frame, the game-over and failed screens, and the state the modes share.
#pragma once
#include <cstdint>

extern uint8_t g_mode_dojo;      // a dojo party game is running
extern int32_t g_local_players;  // human seats of a dojo party game
extern int32_t g_round_intro_timer;  // death match: steps of the round introduction still to run
extern int32_t g_location;
extern char g_player_names[8][32];
extern float g_light_level[2];   // previous, current
extern float g_dark_level[2];
extern int32_t g_player_character;  // the character of single-player games and the dojo

void game_update_frame();
void game_draw_scene();
void game_update_game_over();
void game_draw_game_over();
void game_update_failed();
void game_draw_failed();
void game_reset_scores();
void hud_fade_damage_flash();
// The loading screen's cards and tips, over the intro film.
void game_draw_loading_screen();
// The film grain over the picture; level 1 during loading.
void hud_draw_film_grain(int32_t level);
