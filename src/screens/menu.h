// The main menu (STATE_MAIN_MENU): its panel and logo, and the backdrop film loop the front-end
// screens share. Each screen it opens has its own header (options, single, scene_select,
// language).
#pragma once
#include <cstdint>

class MenuPanel;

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
// Spawns seat 0's pointer into its fixed slot for a front-end screen (the main menu spawns its
// own, with p7 left at 0).
void menu_spawn_pointer();
// Marks every live fighter record empty, as a front-end screen has them: a humanoid record
// left from play would colour seat 0's pointer in its team's colour, picture it as its
// character and dim it while it holds a limb.
void menu_clear_fighters();
// For a front-end screen a game can return to straight from play (by its pause menu, or by its
// end to the high-score table) and on which the camera does not run: clears the fighter records
// and puts the drawn zoom, which sizes the cursor, at the menus' 0.65, so seat 0's pointer is
// the menu's again. The camera's curve is left for the next game's start to move on from.
void menu_leave_play();
