// The character editor through the real app_step: a fresh roster and editor, menus that are
// chosen by aiming seat 0's pointer and clicking, and typed lines ended by Enter.
#pragma once
#include <cstring>
#include <string>

#include "screens/chared.h"
#include "screens/list.h"
#include "screens/menu_fixture.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "world/camera.h"

class CharedTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    chared_reset_state();
    list_reset_state();
    save_reset_roster();
    msglog_reset_state();
    for (Panel* p = g_panels; p; p = p->next) util_curve_snap(&p->slide, 1.0f);
  }
  void TearDown() override {
    save_reset_roster();
    // The menus this left on screen would answer in the next test before it showed them.
    for (Panel* p = g_panels; p; p = p->next) util_curve_snap(&p->slide, 1.0f);
    g_main_menu.hovered = MENU_NO_ITEM;
    MenuTest::TearDown();
  }

  static void enter(int32_t ret = 0) {
    g_chared_return = ret;
    chared_enter();
    g_game_state = STATE_CHARACTER_EDITOR;
    settle(&g_chared_character_menu);
  }
  static void settle(const Panel* panel) {
    for (int32_t i = 0; i < 100 && !(ui_is_panel_settled(panel) && cam_is_settled()); ++i) step();
    ASSERT_TRUE(ui_is_panel_settled(panel)) << "state " << g_game_state << ", editor step " << g_chared_state;
  }
  // Aims at the item, presses and releases.
  static void choose(const MenuPanel& m, int32_t item) {
    press_item(m, item);
    step();
  }
  static void open_edit() {
    choose(g_chared_character_menu, CHARED_ITEM_EDIT);
    ASSERT_EQ(g_chared_state, CHARED_EDIT);
    settle(&g_chared_edit_menu);
  }
  static void type(const char* text) {
    for (const char* p = text; *p; ++p) {
      input_on_char(static_cast<unsigned char>(*p));
      step();
    }
  }
  static void type_line(const char* text) {
    type(text);
    press_enter();
  }
  static void press_enter() {
    input_on_key_down(VK_RETURN);
    input_on_char('\r');
    step();
    input_on_key_up(VK_RETURN);
    step();
  }
  static bool log_has(const char* text) {
    for (int32_t i = 0; i < 8; ++i) {
      if (std::strstr(g_log_lines[i].text, text)) return true;
    }
    return false;
  }
  std::string roster_path() const { return roots_.user + "/data/User_Characters.dat"; }
};
