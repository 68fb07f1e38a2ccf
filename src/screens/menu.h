// The front-end menus: main menu, options, single-player games, scene select, language. Each
// screen's enter operation sets it up; the caller then writes g_game_state.
#pragma once
#include <cstdint>

class MenuPanel;

void menu_enter_main();
void menu_update_main();
void menu_draw_main();
// Keeps the menu backdrop film looping (frames 32-556); run every step by the front-end screens.
void menu_loop_backdrop_film();

void menu_enter_options();
void menu_update_options();
void menu_draw_options();
// Moves the options screen's sensitivity slider (0..1), here and on the pause menu, so that the
// options handler keeps a sensitivity set by the hot keys.
void menu_set_sensitivity_slider(float position);
// The options menu's click handling and texts: the options screen's menu in STATE_OPTIONS, the
// local pause menu in a paused game, the network options of g_dojo_pause_menu in a network game.
void menu_handle_options();

void menu_enter_single_player();
void menu_update_single_player();
void menu_draw_single_player();

void menu_enter_language();
void menu_update_language();
void menu_draw_language();

void menu_enter_scene_select();
void menu_update_scene_select();
void menu_draw_scene_select();

// The options screen's menu: centre (400, 300), 5 x 4 tiles, eight items.
extern MenuPanel g_options_menu;
// The heading panel at (400, 80) the scene select shares with the single-player games menu.
extern MenuPanel g_title_menu;
extern MenuPanel g_scene_menu;
extern MenuPanel g_language_title_menu;
extern MenuPanel g_language_menu;

constexpr int32_t SCENE_NONE = 255;   // g_scene_choice while no scene is chosen
constexpr int32_t SCENE_ITEMS = 12;   // eleven scenes and "BACK TO MAIN MENU"
constexpr int32_t SCENE_BACK = 11;    // the back item, and the preview of the menu backdrop
extern int32_t g_scene_choice;        // the story state of the chosen scene, SCENE_NONE while none
extern int32_t g_scene_preview;       // 0-11: the scene whose stretch of film plays behind the menu

// The options handler's item numbers.
constexpr int32_t OPTIONS_ITEM_CAMERA = 2;
constexpr int32_t OPTIONS_ITEM_MUSIC = 3;
constexpr int32_t OPTIONS_ITEM_GRAIN = 4;
constexpr int32_t OPTIONS_ITEM_SENSITIVITY = 5;
constexpr int32_t OPTIONS_ITEM_SPEED = 6;
constexpr int32_t OPTIONS_ITEM_BACK = 7;
// The network options (g_dojo_pause_menu).
constexpr int32_t NET_OPTIONS_ITEM_SPEED = 2;
constexpr int32_t NET_OPTIONS_ITEM_UPDATE = 3;
constexpr int32_t NET_OPTIONS_ITEM_RESYNC = 4;
constexpr int32_t NET_OPTIONS_ITEM_KICK = 5;
constexpr int32_t NET_OPTIONS_ITEM_BAN = 6;
constexpr int32_t NET_OPTIONS_ITEM_UNBAN = 7;
constexpr int32_t NET_OPTIONS_ITEM_BACK = 8;
