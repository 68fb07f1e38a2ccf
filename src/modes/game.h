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
extern uint8_t g_paused;
extern int32_t g_player_character;  // the character of single-player games and the dojo

struct Entity;

void game_update_frame();
void game_draw_scene();
void game_update_game_over();
void game_draw_game_over();
void game_update_failed();
void game_draw_failed();
void game_reset_scores();
void hud_fade_damage_flash();
// The in-game per-type counting, run on every live entity after its motion.
void game_count_entity(const Entity& e);
