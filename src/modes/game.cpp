// The in-game frame and its screens. Not built yet: the seams the game modes fill.
#include "modes/game.h"

uint8_t g_mode_dojo = 0;
int32_t g_local_players = 0;
int32_t g_round_intro_timer = 0;
int32_t g_location = 0;
char g_player_names[8][32] = {};
float g_light_level[2] = {};
float g_dark_level[2] = {};
int32_t g_player_character = 0;

void game_update_frame() {}
void game_draw_scene() {}
void game_update_game_over() {}
void game_draw_game_over() {}
void game_update_failed() {}
void game_draw_failed() {}
void game_reset_scores() {}
void hud_fade_damage_flash() {}
void game_draw_loading_screen() {}
void hud_draw_film_grain(int32_t) {}
