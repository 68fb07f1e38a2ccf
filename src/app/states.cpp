// The GameState dispatch table.
#include "app/states.h"

#include "app/app.h"
#include "app/loading.h"
#include "modes/cinema.h"
#include "modes/credits.h"
#include "modes/game_draw.h"
#include "modes/game_over.h"
#include "net/dojo.h"
#include "screens/chared.h"
#include "screens/editor.h"
#include "screens/hiscore.h"
#include "screens/language.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "world/game.h"

namespace {
// Maps a game state number to the pair of functions that update and draw it. The two dispatchers
// check the number's range, look the pair up and call the half they need when it is set. The one
// function defined here only moves g_game_state on to the main menu, so state 20 is a pass-through
// with no drawing of its own.
void back_to_menu() { g_game_state = STATE_MAIN_MENU; }
}  // namespace

// Rows are matched by position alone, so their order must follow the GameState values; a row
// inserted in the middle would shift the later states to the wrong functions.
StateOps g_state_ops[STATE_COUNT] = {
    /*  0 STATE_LOADING */ {nullptr, app_draw_loading},
    /*  1 STATE_MAIN_MENU */ {menu_update_main, menu_draw_main},
    /*  2 STATE_PLAYING */ {game_update_frame, game_draw_scene},
    /*  3 STATE_DOJO_BROWSER */ {dojo_update_front_end, dojo_draw_front_end},
    /*  4 STATE_DOJO */ {dojo_update, dojo_draw},
    /*  5 STATE_WORLD_EDITOR */ {editor_update, editor_draw},
    /*  6 STATE_CREDITS */ {credits_update, credits_draw},
    /*  7 STATE_CHARACTER_EDITOR */ {chared_update, chared_draw},
    /*  8 STATE_UNUSED_8 */ {nullptr, nullptr},
    /*  9 STATE_SCENE_VIEW */ {nullptr, game_draw_scene},
    /* 10 STATE_MULTIPLAYER_MENU */ {dojo_update_multiplayer_menu, dojo_draw_multiplayer_menu},
    /* 11 STATE_OPTIONS */ {menu_update_options, menu_draw_options},
    /* 12 STATE_SINGLE_PLAYER_MENU */ {menu_update_single_player, menu_draw_single_player},
    /* 13 STATE_GAME_OVER */ {game_update_game_over, game_draw_game_over},
    /* 14 STATE_HIGH_SCORES */ {hiscore_update, hiscore_draw},
    /* 15 STATE_SOCCER_OPTIONS */ {nullptr, nullptr},
    /* 16 STATE_FAILED */ {game_update_failed, game_draw_failed},
    /* 17 STATE_CUTSCENE_PLAYER */ {cinema_update_player, cinema_draw_player},
    /* 18 STATE_LANGUAGE */ {menu_update_language, menu_draw_language},
    /* 19 STATE_SCENE_SELECT */ {menu_update_scene_select, menu_draw_scene_select},
    /* 20 STATE_BACK_TO_MENU */ {back_to_menu, nullptr},
};

void app_dispatch_update(int32_t state) {
  if (state < 0 || state >= STATE_COUNT) return;
  // Null halves are normal: state 9 draws the game scene but has nothing to step.
  if (g_state_ops[state].update) g_state_ops[state].update();
}

void app_dispatch_draw(int32_t state) {
  if (state < 0 || state >= STATE_COUNT) return;
  if (g_state_ops[state].draw) g_state_ops[state].draw();
}
