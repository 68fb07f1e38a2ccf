// The single-player games menu (STATE_SINGLE_PLAYER_MENU): its heading and games panels and
// the item numbers of the games it starts.
#pragma once
#include <cstdint>

class MenuPanel;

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

void menu_enter_single_player();
void menu_update_single_player();
void menu_draw_single_player();
