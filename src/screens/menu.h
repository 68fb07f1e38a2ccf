// The front-end menus: main menu, options, single-player games, scene select, language.
#pragma once

void menu_enter_main();
void menu_enter_single_player();
void menu_enter_scene_select();
// Keeps the front end's backdrop film looping (called each step by the front-end screens).
void menu_loop_backdrop_film();
void menu_update_main();
void menu_draw_main();
void menu_update_options();
void menu_draw_options();
void menu_update_single_player();
void menu_draw_single_player();
void menu_update_language();
void menu_draw_language();
void menu_update_scene_select();
void menu_draw_scene_select();
// Moves the options screen's sensitivity slider (0..1).
void menu_set_sensitivity_slider(float position);
// The options menu's click handling and texts (also run by the paused in-game update).
void menu_handle_options();
