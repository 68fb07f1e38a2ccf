// The options screen (STATE_OPTIONS) and the options handler it shares with the paused game's
// menu and the dojo's network options: the item numbers of both lists and the sensitivity
// slider the hot keys move.
#pragma once
#include <cstdint>

class MenuPanel;

void menu_enter_options();
void menu_update_options();
void menu_draw_options();
// Moves the options screen's sensitivity slider (0..1), here and on the pause menu, so that the
// options handler keeps a sensitivity set by the hot keys.
void menu_set_sensitivity_slider(float position);
// The options menu's click handling and texts: the options screen's menu in STATE_OPTIONS, the
// local pause menu in a paused game, the network options of g_dojo_pause_menu in a network game.
void menu_handle_options();
// The paused game's menu as the widget kit shows it: the update mirrors the item list the paused
// step uses (g_pause_menu, or g_dojo_pause_menu in a network game) into its panel, runs the
// panel and hands the hovered item and the slider values back; the draw shows that panel.
void menu_update_pause_menu();
void menu_draw_pause_menu();

// The options screen's menu: centre (400, 300), 5 x 4 tiles, eight items.
extern MenuPanel g_options_menu;
// The panels that show g_pause_menu and g_dojo_pause_menu.
extern MenuPanel g_pause_panel;
extern MenuPanel g_net_pause_panel;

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
