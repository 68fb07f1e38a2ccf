// The front-end menus: main menu, options, single-player games, scene select, language. The main
// menu owns its panel and logo and the backdrop film loop the front-end screens share.
#pragma once
#include <cstdint>

class MenuPanel;

// ---- the main menu (STATE_MAIN_MENU)
enum MainMenuItem : int32_t {
  MAIN_ITEM_STORY = 0,
  MAIN_ITEM_SINGLE_PLAYER = 1,
  MAIN_ITEM_MULTIPLAYER = 2,
  MAIN_ITEM_CREATE_CHARACTER = 3,
  MAIN_ITEM_WORLD_EDITOR = 4,
  MAIN_ITEM_CUTSCENE_PLAYER = 5,
  MAIN_ITEM_CREDITS = 6,
  MAIN_ITEM_OPTIONS = 7,
  MAIN_ITEM_HIGH_SCORES = 8,
  MAIN_ITEM_LANGUAGE = 9,
  MAIN_ITEM_WEBSITE = 10,
  MAIN_ITEM_EXIT = 11,
  MAIN_ITEM_COUNT = 12,
};

extern MenuPanel g_main_menu;
extern float g_logo_scale;   // 15.0 on entry, down to 1.0; the panel answers only at 1.0
extern int32_t g_logo_alpha; // 0 on entry, up to 255

// The product web site item 10 opens, unless velmora.cfg gives MENU_WEBSITE_KEY.
extern const char* const MENU_WEBSITE_URL;
extern const char* const MENU_WEBSITE_KEY;

// Entering the main menu: from start-up, any screen's "back", the end of a game or session.
void menu_enter_main();
void menu_update_main();
void menu_draw_main();
// The backdrop film keeps looping: a frame past 556 goes back to 32. Every front-end step.
void menu_loop_backdrop_film();

// ---- the single-player games menu (STATE_SINGLE_PLAYER_MENU)
enum SinglePlayerItem : int32_t {
  SINGLE_ITEM_NINJA = 0,
  SINGLE_ITEM_SOCCER = 1,
  SINGLE_ITEM_CHUCHU = 2,
  SINGLE_ITEM_SPRINT = 3,  // 3-7: the athletics events in AthleticsEvent order
  SINGLE_ITEM_KICKING = 7,
  SINGLE_ITEM_BACK = 8,
  SINGLE_ITEM_COUNT = 9,
};

extern MenuPanel g_single_title_menu;
extern MenuPanel g_single_games_menu;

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
