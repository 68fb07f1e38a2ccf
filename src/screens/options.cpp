// The options screens: the options screen of the main menu (STATE_OPTIONS) and the handler the
// paused game and the dojo's network options share. The handler toggles the camera mode, the
// music and the film grain, turns the sliders into the mouse sensitivity, the game speed and the
// network's mouse update speed, and rebuilds the texts every step. The options are saved at the
// orderly end of the program (save_write_options), like every other setting.
//
// The pause menus are item lists of the in-game frame (GameMenu), the options screen's menu a
// widget-kit panel; the handler reads the same fields of either, so one set of rules serves both.
#include "screens/options.h"

#include <cstdio>

#include "app/app.h"
#include "app/save.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "net/dojo.h"
#include "net/dojo_pages.h"
#include "net/net.h"
#include "platform/input.h"
#include "screens/menu.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "sim/cursor.h"
#include "ui/panel.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/motion.h"
#include "world/world.h"

MenuPanel g_options_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_pause_panel(SLIDE_PLAIN, nullptr);
MenuPanel g_net_pause_panel(SLIDE_PLAIN, nullptr);

namespace {

// The texts the handler writes into the pause menus, whose items only point at their texts.
char g_pause_texts[GAME_MENU_ITEMS][MENU_KEY_SIZE] = {};
char g_net_pause_texts[GAME_MENU_ITEMS][MENU_KEY_SIZE] = {};

constexpr float SENSITIVITY_MIN = 0.2f;
constexpr float SENSITIVITY_MAX = 8.0f;  // the most a saved file may hold
constexpr float SPEED_MIN = 0.25f;
constexpr float SPEED_MAX = 1.0f;
constexpr int32_t UPDATE_SPEED_MIN = 1;
constexpr int32_t UPDATE_SPEED_MAX = 7;

void set_text(MenuPanel* menu, int32_t item, const char* text) {
  std::snprintf(menu->item_text[item], MENU_KEY_SIZE, "%s", text);
}

void set_text(GameMenu* menu, int32_t item, const char* text) {
  char (*store)[MENU_KEY_SIZE] = menu == &g_dojo_pause_menu ? g_net_pause_texts : g_pause_texts;
  std::snprintf(store[item], MENU_KEY_SIZE, "%s", text);
  menu->item_text[item] = store[item];
}

// Seat 0's left button went down in this step.
// 0 <-> 1; a value a file brought in from outside that pair stays as it is.
void toggle(int32_t* option) {
  if (*option == 0) {
    *option = 1;
  } else if (*option == 1) {
    *option = 0;
  }
}

// A slider's value through value x span + base, kept within [low, high] (NaN gives low), so
// that neither a slider set from outside nor rounding takes an option past what the game and
// its saved file accept.
float slider_option(float value, float span, float base, float low, float high) {
  const float v = value * span + base;
  if (!(v >= low)) return low;
  return v > high ? high : v;
}

// Steps per network turn from the update-speed slider: (int)(value x 6 + 1), within 1..7.
int32_t slider_update_speed(float value) {
  const float v = value * 6.0f + 1.0f;
  if (!(v >= static_cast<float>(UPDATE_SPEED_MIN))) return UPDATE_SPEED_MIN;
  if (v >= static_cast<float>(UPDATE_SPEED_MAX + 1)) return UPDATE_SPEED_MAX;
  return static_cast<int32_t>(v);
}

bool any_mode() { return g_mode_dojo || g_mode_athletics || g_mode_chuchu || g_mode_soccer || g_mode_ninja; }

const char* back_text() {
  if (g_game_state == STATE_OPTIONS) return "BACK TO MAIN MENU";
  if (g_mode_dojo) return "BACK TO MULTI PLAYER MENU";
  if (any_mode()) return "BACK TO SUB GAMES MENU";
  return "BACK TO SCENE SELECTION";
}

// The back item: to the screen the options were opened from.
void go_back() {
  g_paused = 0;
  if (g_game_state == STATE_OPTIONS) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
  } else if (!any_mode()) {
    menu_enter_scene_select();
    g_game_state = STATE_SCENE_SELECT;
  } else if (g_mode_dojo) {
    dojo_build_pages();
    g_game_state = STATE_DOJO;
  } else {
    menu_enter_single_player();
    g_game_state = STATE_SINGLE_PLAYER_MENU;
  }
}

template <class Menu>
void handle_local(Menu* menu) {
  // A pause menu not built yet (no game started) has no sliders to take options from.
  if (menu->item_count <= OPTIONS_ITEM_BACK) return;
  menu->slider[OPTIONS_ITEM_SENSITIVITY] = 1;
  menu->slider[OPTIONS_ITEM_SPEED] = 1;
  if (cursor_fresh_left_click(0)) {
    switch (menu->hovered) {
      case OPTIONS_ITEM_CAMERA: toggle(&g_options.camera_mode); break;
      case OPTIONS_ITEM_MUSIC: toggle(&g_options.music_on); break;
      case OPTIONS_ITEM_GRAIN: toggle(&g_options.film_grain); break;
      case OPTIONS_ITEM_BACK:
        // The screen is left: its menu slides out with the texts it showed.
        go_back();
        return;
      default: break;
    }
  }
  g_options.mouse_sensitivity = slider_option(menu->slider_value[OPTIONS_ITEM_SENSITIVITY], 3.8f, 0.2f,
                                              SENSITIVITY_MIN, SENSITIVITY_MAX);
  g_options.game_speed = slider_option(menu->slider_value[OPTIONS_ITEM_SPEED], 0.75f, 0.25f, SPEED_MIN, SPEED_MAX);

  char text[MENU_KEY_SIZE];
  set_text(menu, OPTIONS_ITEM_CAMERA,
           g_options.camera_mode == 1 ? "CAMERA MODE (CTRL) : MANUAL ZOOM" : "CAMERA MODE (CTRL) : AUTO ZOOM");
  set_text(menu, OPTIONS_ITEM_MUSIC, g_options.music_on == 1 ? "MUSIC : ON" : "MUSIC : OFF");
  set_text(menu, OPTIONS_ITEM_GRAIN, g_options.film_grain == 1 ? "FILM GRAIN FILTER : ON" : "FILM GRAIN FILTER : OFF");
  std::snprintf(text, sizeof text, "MOUSE SENSITIVITY (HME,END) : x %0.1f", static_cast<double>(g_options.mouse_sensitivity));
  set_text(menu, OPTIONS_ITEM_SENSITIVITY, text);
  std::snprintf(text, sizeof text, "GAME SPEED : %0.2f", static_cast<double>(g_options.game_speed));
  set_text(menu, OPTIONS_ITEM_SPEED, text);
  set_text(menu, OPTIONS_ITEM_BACK, back_text());
}

// The item list the paused step shows now, null while none is: in a network game the network
// options once the pause is 10 steps old and no kick, ban or unban page is open.
GameMenu* pause_menu_in_use() {
  // The dojo's network options page shows the same item list.
  if (g_game_state == STATE_DOJO) {
    const bool shown = g_net_game && g_dojo_page == DOJO_PAGE_NETWORK && g_dojo_pause_menu.item_count > 0;
    return shown ? &g_dojo_pause_menu : nullptr;
  }
  if (!g_paused || g_game_state != STATE_PLAYING) return nullptr;
  GameMenu* menu = &g_pause_menu;
  if (g_net_game) {
    if (g_pause_ticks <= 10 || g_dojo_page == DOJO_PAGE_KICK || g_dojo_page == DOJO_PAGE_BAN ||
        g_dojo_page == DOJO_PAGE_UNBAN) {
      return nullptr;
    }
    menu = &g_dojo_pause_menu;
  }
  return menu->item_count > 0 ? menu : nullptr;
}

// Every machine of a network game runs this on the same inputs; a click counts only on the first
// step of a turn, so that all of them change their options in the same step.
void handle_network(GameMenu* menu) {
  if (menu->item_count <= NET_OPTIONS_ITEM_BACK) return;
  if (cursor_fresh_left_click(0) && g_turn_step == 0) {
    switch (menu->hovered) {
      case NET_OPTIONS_ITEM_RESYNC:
        // Every machine rebuilds the same world from the same turn.
        if (g_game_state == STATE_DOJO) {
          world_reset();
          dojo_state_reset_pages();
          dojo_build_pages();
          g_game_state = STATE_DOJO;
          g_net_game = 1;
        }
        break;
      case NET_OPTIONS_ITEM_KICK:
        dojo_set_page(DOJO_PAGE_KICK);
        dojo_build_kick_list();
        break;
      case NET_OPTIONS_ITEM_BAN:
        dojo_set_page(DOJO_PAGE_BAN);
        dojo_build_kick_list();
        break;
      case NET_OPTIONS_ITEM_UNBAN:
        dojo_set_page(DOJO_PAGE_UNBAN);
        dojo_open_unban_page();
        break;
      case NET_OPTIONS_ITEM_BACK:
        // From a paused party game the lobby is built afresh first.
        dojo_set_page(DOJO_PAGE_CHOOSE_GAME);
        if (g_game_state != STATE_DOJO) dojo_build_pages();
        g_game_state = STATE_DOJO;
        break;
      default:
        break;
    }
  }
  // The settings follow the sliders only while the player sees them: not before the options
  // show, nor while a kick, ban or unban page stands in their place.
  if (pause_menu_in_use() == menu) {
    g_options.game_speed =
        slider_option(menu->slider_value[NET_OPTIONS_ITEM_SPEED], 0.75f, 0.25f, SPEED_MIN, SPEED_MAX);
    g_options.mouse_update_speed = slider_update_speed(menu->slider_value[NET_OPTIONS_ITEM_UPDATE]);
  }

  char text[MENU_KEY_SIZE];
  std::snprintf(text, sizeof text, "GAME SPEED : %0.2f", static_cast<double>(g_options.game_speed));
  set_text(menu, NET_OPTIONS_ITEM_SPEED, text);
  const int32_t steps = g_options.mouse_update_speed;
  const int32_t fps = static_cast<int32_t>(g_options.game_speed * 50.0f / static_cast<float>(steps));
  std::snprintf(text, sizeof text, "MOUSE UPDATE SPEED : %d (%d FPS)", steps, fps);
  set_text(menu, NET_OPTIONS_ITEM_UPDATE, text);
}

MenuPanel* panel_of(const GameMenu* menu) { return menu == &g_dojo_pause_menu ? &g_net_pause_panel : &g_pause_panel; }

// Copies the item list into its panel: set up afresh when the layout differs, the texts, flashes
// and sliders every step (the handler rebuilds the texts), so the panel keeps only its hover
// levels and its slide.
void mirror_menu(const GameMenu& menu, MenuPanel* panel) {
  const int32_t count = menu.item_count < GAME_MENU_ITEMS ? menu.item_count : GAME_MENU_ITEMS;
  if (panel->item_count != count || panel->centre_x != menu.centre_x || panel->centre_y != menu.centre_y ||
      panel->width != menu.width || panel->height != menu.height) {
    MenuItemSpec items[GAME_MENU_ITEMS] = {};
    for (int32_t i = 0; i < count; ++i) {
      const int32_t kind = menu.item_kind[i];
      items[i].kind = kind == GAME_ITEM_HEADING ? MENU_ITEM_HEADING
                      : kind == GAME_ITEM_BUTTON ? MENU_ITEM_BUTTON
                                                 : MENU_ITEM_LABEL;
      items[i].key = menu.item_text[i];
    }
    ui_setup_menu(panel, menu.centre_x, menu.centre_y, menu.width, menu.height, count, items);
  }
  for (int32_t i = 0; i < count; ++i) {
    set_text(panel, i, menu.item_text[i] ? menu.item_text[i] : "");
    panel->item_flash[i] = menu.item_flash[i];
    panel->slider[i] = menu.slider[i];
    panel->slider_value[i] = menu.slider_value[i];
  }
}

}  // namespace

void menu_update_pause_menu() {
  GameMenu* menu = pause_menu_in_use();
  if (!menu) {
    // A click before the network options show must not find the last pause's item.
    g_dojo_pause_menu.hovered = MENU_NO_ITEM;
    return;
  }
  MenuPanel* panel = panel_of(menu);
  mirror_menu(*menu, panel);
  panel->update();
  menu->hovered = panel->hovered;
  for (int32_t i = 0; i < panel->item_count; ++i) menu->slider_value[i] = panel->slider_value[i];
}

void menu_draw_pause_menu() {
  const GameMenu* menu = pause_menu_in_use();
  if (menu) panel_of(menu)->draw();
}

void menu_enter_options() {
  ent_remove_all();
  menu_spawn_pointer();
  ui_setup_menu(&g_options_menu, 400, 300, 5, 4,
                {{MENU_ITEM_HEADING, "OPTIONS"},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_BUTTON, "CAMERA MODE :"},
                 {MENU_ITEM_BUTTON, "MUSIC :"},
                 {MENU_ITEM_BUTTON, "FILM GRAIN FILTER :"},
                 {MENU_ITEM_BUTTON, "MOUSE SENSITIVITY :"},
                 {MENU_ITEM_BUTTON, "GAME SPEED :"},
                 {MENU_ITEM_BUTTON, "BACK TO MAIN MENU"}});
  g_options_menu.slider_value[OPTIONS_ITEM_SENSITIVITY] = (g_options.mouse_sensitivity - 0.2f) * 0.2631579f;
  g_options_menu.slider_value[OPTIONS_ITEM_SPEED] = (g_options.game_speed - 0.25f) * 1.3333334f;
}

void menu_update_options() {
  g_options_menu.slider[OPTIONS_ITEM_SENSITIVITY] = 1;
  g_options_menu.slider[OPTIONS_ITEM_SPEED] = 1;
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  menu_loop_backdrop_film();
  if (input_read_key(VK_ESCAPE) & 0x8000) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;  // the handler would otherwise take the main menu for a pause menu
  }
  g_options_menu.update();
  menu_handle_options();
  game_step_pulse_phases();
}

void menu_draw_options() {
  game_draw_scene();
  g_options_menu.draw();
  hud_draw_film_grain(1);
  hud_draw_cursors();
}

void menu_set_sensitivity_slider(float position) {
  g_options_menu.slider_value[OPTIONS_ITEM_SENSITIVITY] = position;
  g_pause_menu.slider_value[OPTIONS_ITEM_SENSITIVITY] = position;
}

void menu_handle_options() {
  if (g_net_game) {
    handle_network(&g_dojo_pause_menu);
  } else if (g_game_state == STATE_OPTIONS) {
    handle_local(&g_options_menu);
  } else {
    handle_local(&g_pause_menu);
  }
}
