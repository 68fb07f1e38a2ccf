// The scene select (STATE_SCENE_SELECT): its heading and scene panels, the chosen scene and
// the scene whose stretch of the story film previews behind the menu.
#pragma once
#include <cstdint>

class MenuPanel;

constexpr int32_t SCENE_NONE = 255;   // g_scene_choice while no scene is chosen
constexpr int32_t SCENE_ITEMS = 12;   // eleven scenes and "BACK TO MAIN MENU"
constexpr int32_t SCENE_BACK = 11;    // the back item, and the preview of the menu backdrop

// The heading panel at (400, 80).
extern MenuPanel g_title_menu;
extern MenuPanel g_scene_menu;
extern int32_t g_scene_choice;        // the story state of the chosen scene, SCENE_NONE while none
extern int32_t g_scene_preview;       // 0-11: the scene whose stretch of film plays behind the menu

void menu_enter_scene_select();
void menu_update_scene_select();
void menu_draw_scene_select();
