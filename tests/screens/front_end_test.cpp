// The multiplayer menu and the multiplayer front end through the real step: the three kinds of
// dojo, the steps that name and open a dojo, the list's finish (password prompt, unknown
// address, the timed connect), the masked password entries, and the player's own settings
// surviving network play.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "net/dojo.h"
#include "net/join.h"
#include "net/master.h"
#include "net/net.h"
#include "net/server_list.h"
#include "platform/rawmouse.h"
#include "screens/menu_fixture.h"
#include "ui/msglog.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/view.h"

// The panels are declared at global scope on purpose: inside the unnamed namespace below, the same
// lines would name other variables and not link to the program's panels.
extern MenuPanel g_mp_menu;
extern MenuPanel g_fe_choice_menu;
extern MenuPanel g_fe_open_menu;
extern TextEntryPanel g_fe_name_entry;
extern TextEntryPanel g_fe_password_entry;
extern TextEntryPanel g_fe_address_entry;
extern TextEntryPanel g_fe_password_prompt;

namespace {

bool log_has(const char* text) {
  for (const LogLine& l : g_log_lines) {
    // The whole text must match, and the line must still have steps left, so a message that has
    // run out counts as absent.
    if (std::strcmp(l.text, text) == 0 && l.steps_left > 0) return true;
  }
  return false;
}

// The helpers walk the real screens up to a given step, and each test goes on from there. An
// ASSERT in a helper returns from that helper only; the test body carries on after it.
class FrontEndTest : public MenuTest {
 protected:
  void TearDown() override {
    // Some tests open a dojo or try a join, so the session is ended while the fixture beneath is
    // still set up.
    net_end_session();
    MenuTest::TearDown();
  }

  static void settle(const Panel& p) {
    // Waits for the panel to come to rest, for at most 100 steps, so a panel that never settles
    // fails the test instead of hanging it.
    for (int32_t i = 0; i < 100 && !ui_is_panel_settled(&p); ++i) step();
    ASSERT_TRUE(ui_is_panel_settled(&p));
  }
  static void enter_menu() {
    dojo_enter_multiplayer_menu();
    g_game_state = STATE_MULTIPLAYER_MENU;
    settle(g_mp_menu);
  }
  static void enter_front_end() {
    dojo_enter_front_end();
    settle(g_fe_choice_menu);
  }
  // Types the text and Return, one character a step.
  static void type(const char* text) {
    for (const char* c = text; *c; ++c) {
      // The cast keeps a byte above 127 from becoming a negative number where char is signed.
      input_on_char(static_cast<unsigned char>(*c));
      step();
    }
    input_on_char('\r');
    step();
  }
  // Through "CREATE NEW DOJO" and the name and password steps to the open menu.
  static void to_open_menu(const char* name, const char* password) {
    enter_front_end();
    press_item(g_fe_choice_menu, 0);
    step(0, 0, false);
    ASSERT_EQ(g_front_end_step, 1);
    settle(g_fe_name_entry);
    // An empty name has to be made by hand: the entry opens with a preset name, which a bare
    // Return would accept. Backspaces go in one a step until the text is empty, 40 at most.
    if (name[0]) {
      type(name);
    } else {
      for (int32_t i = 0; i < 40 && g_fe_name_entry.text[0]; ++i) {  // the preset name cleared
        input_on_char('\b');
        step();
      }
      input_on_char('\r');
      step();
    }
    ASSERT_EQ(g_front_end_step, 2);
    settle(g_fe_password_entry);
    // With an empty password this sends Return alone, which moves on to step 3 just the same.
    type(password);
    ASSERT_EQ(g_front_end_step, 3);
    settle(g_fe_open_menu);
  }
  // A listed dojo's row picked as a click on it would pick it.
  static void pick(const char* host, int8_t max_players, char password_flag) {
    // The reset comes first, since it would wipe the fields filled in below. The first password
    // byte carries the row's flag, not a password: 0 for none needed, 1 or 2 for needed. A
    // max_players of 0 stands for a dojo nothing is known about.
    join_reset_session_info();
    std::snprintf(g_session_info.host, sizeof g_session_info.host, "%s", host);
    g_session_info.max_players = max_players;
    g_session_info.password[0] = password_flag;
    dojo_set_address_entry(host);
  }
  static void to_list() {
    enter_front_end();
    press_item(g_fe_choice_menu, 1);
    step(0, 0, false);
    ASSERT_EQ(g_front_end_step, 4);
    settle(g_fe_address_entry);
  }
};

TEST_F(FrontEndTest, LocalMachineEntersTheDojoOnThisMachineWithEveryMouseFree) {
  RawMouse mice[3] = {};
  for (RawMouse& m : mice) {
    m.joined = 1;
    m.x = 40;
  }
  g_raw_mice = mice;
  g_raw_mouse_count = 3;
  // These start away from 0, so the zeros expected below show that the menu item reset them.
  g_lan_mode = 1;
  g_local_players = 3;
  enter_menu();
  press_item(g_mp_menu, 0);
  // The global points at an array local to this test, so it is cleared before that array goes out
  // of scope.
  g_raw_mice = nullptr;
  g_raw_mouse_count = 0;
  EXPECT_EQ(g_game_state, STATE_DOJO);
  EXPECT_EQ(g_net_game, 0);
  EXPECT_EQ(g_lan_mode, 0);
  EXPECT_EQ(g_local_players, 0);
  EXPECT_EQ(g_mode_dojo, 1);
  for (const RawMouse& m : mice) {
    EXPECT_EQ(m.joined, 0);
    EXPECT_EQ(m.x, 0);  // pending motion discarded
  }
}

TEST_F(FrontEndTest, LocalAreaNetworkResetsTheOptionsAndGoesThroughTheEditor) {
  // Values other than the expected 1.0 and 2, so that the reset can be seen.
  g_options.game_speed = 0.5f;
  g_options.mouse_update_speed = 6;
  g_screen_shape = 1.1547005f;
  enter_menu();
  press_item(g_mp_menu, 1);
  EXPECT_EQ(g_screen_shape, 1.0f);
  EXPECT_EQ(g_lan_mode, 1);
  EXPECT_EQ(g_chared_return, 2);
  EXPECT_EQ(g_options.game_speed, 1.0f);
  EXPECT_EQ(g_options.mouse_update_speed, 2);
  EXPECT_EQ(g_game_state, STATE_CHARACTER_EDITOR);
}

TEST_F(FrontEndTest, WholeWideWorldWithoutAMasterSettingSaysSo) {
  g_lan_mode = 1;
  enter_menu();
  press_item(g_mp_menu, 2);
  EXPECT_EQ(g_lan_mode, 0);
  EXPECT_TRUE(log_has("Can't find Master Server IP"));
}

TEST_F(FrontEndTest, EscapeAndBackLeaveTheMultiplayerMenuForTheMainMenu) {
  enter_menu();
  press_item(g_mp_menu, 3);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

TEST_F(FrontEndTest, AnEmptyNameIsTheCharactersDojoAndABlankPasswordIsNone) {
  g_player_character = 1;
  std::snprintf(g_character_roster.names[1], sizeof g_character_roster.names[1], "Mira");
  char expected[64];
  std::snprintf(expected, sizeof expected, "%s's dojo", g_character_roster.names[1]);
  to_open_menu("", "   ");
  EXPECT_STREQ(g_session_info.name, expected);
  // Checks the expectation itself: the roster field held the whole name, uncut.
  EXPECT_STREQ(expected, "Mira's dojo");
  // Every byte of the field must be zero, not just the first, so no typed space is left behind.
  for (char c : g_session_info.password) ASSERT_EQ(c, 0);
}

TEST_F(FrontEndTest, TheNameAndPasswordTypedGoIntoTheDojoAndThePasswordIsMasked) {
  to_open_menu("Kai", "s3cret");
  EXPECT_STREQ(g_session_info.name, "Kai");
  EXPECT_STREQ(g_session_info.password, "s3cret");
  char shown[ENTRY_TEXT_MAX + 1];
  ui_entry_shown_text(g_fe_password_entry, shown);
  EXPECT_STREQ(shown, "******");
  ui_entry_shown_text(g_fe_name_entry, shown);
  EXPECT_STREQ(shown, "Kai");
}

TEST_F(FrontEndTest, TheSliderGivesTwoToEightPlayersAndFourAtItsStart) {
  struct Case {
    float slider;
    // The cases fit 2 + 6 * slider with the fraction dropped, held within 2 to 8: 0.4 gives 4.4,
    // so 4; 0.5 gives 5; -1 and 2 stop at the ends.
    int32_t players;
  } const cases[] = {{0.0f, 2}, {0.4f, 4}, {0.5f, 5}, {1.0f, 8}, {-1.0f, 2}, {2.0f, 8}};
  for (const Case& c : cases) EXPECT_EQ(dojo_max_players_at(c.slider), c.players) << c.slider;
  to_open_menu("Kai", "");
  EXPECT_EQ(g_fe_open_menu.slider_value[0], 0.4f);
  EXPECT_EQ(g_session_info.max_players, 4);
  EXPECT_STREQ(g_fe_open_menu.item_text[0], "MAX PLAYERS : 4");
}

TEST_F(FrontEndTest, ExitGoesBackToTheChoice) {
  to_open_menu("Kai", "");
  press_item(g_fe_open_menu, 2);
  EXPECT_EQ(g_front_end_step, 0);
  EXPECT_EQ(g_game_state, STATE_DOJO_BROWSER);
}

TEST_F(FrontEndTest, ReturnOpensTheDojoWhicheverItemIsHovered) {
  // A listening number of this test's own, free when asked.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at 0, so bind picks a free one and getsockname reads it back. The socket is
  // closed before the dojo needs that port.
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  // The temporary stream closes at the end of this statement, so the setting is on disk before the
  // dojo opens.
  std::ofstream(roots_.user + "/velmora.cfg") << "dojo_port=" << ntohs(a.sin_port) << "\n";

  to_open_menu("Kai", "");
  aim(400.0f, row_y(g_fe_open_menu, 2));  // over "EXIT"
  step();
  // Down now and up before makes a fresh press. Had the hovered "EXIT" been taken, the front end
  // would be back at step 0 instead of in the dojo.
  g_key_down[VK_RETURN] = 1;
  g_key_was_down[VK_RETURN] = 0;
  dojo_update_front_end();
  g_key_down[VK_RETURN] = 0;
  EXPECT_EQ(g_game_state, STATE_DOJO);
  EXPECT_EQ(g_net_game, 1);
  EXPECT_EQ(g_mode_dojo, 1);
}

TEST_F(FrontEndTest, AListedDojoWithoutAPasswordConnectsTenFramesAfterTheMessage) {
  to_list();
  // A loopback address, so the join that is meant to fail stays on this machine.
  pick("127.0.0.9", 4, 0);
  dojo_finish_address_entry();
  EXPECT_TRUE(log_has("Trying to connect..."));
  EXPECT_EQ(g_connect_countdown, 10);
  dojo_begin_connect(nullptr);  // a second ask while counting changes nothing
  // The count falls by one an update: nine take it from 10 to 1, and the tenth reaches 0 and tries
  // the join.
  for (int32_t i = 0; i < 9; ++i) dojo_update_front_end();
  EXPECT_EQ(g_connect_countdown, 1);
  EXPECT_EQ(g_net_game, 0);  // nothing tried yet
  dojo_update_front_end();
  EXPECT_EQ(g_connect_countdown, 0);
  // Nothing listens there: the join was tried and failed as a join fails.
  EXPECT_TRUE(log_has("Failed to join that dojo"));
  EXPECT_EQ(g_front_end_step, 4);  // back at the list with a fresh address entry
  EXPECT_STREQ(g_fe_address_entry.text, ". . . . . . . . ");
  EXPECT_EQ(g_game_state, STATE_DOJO_BROWSER);
}

TEST_F(FrontEndTest, APasswordFlagOrAnUnknownAddressOpensThePrompt) {
  struct Case {
    const char* name;
    char flag;
    int8_t max_players;
    bool typed;  // the address typed by hand after the row was picked
    const char* title;
  } const cases[] = {
      {"password flag 1", 1, 4, false, "PASSWORD REQUIRED TO ENTER!"},
      {"password flag 2", 2, 4, false, "PASSWORD REQUIRED TO ENTER!"},
      {"nothing known", 0, 0, false, "CANT GET INFO. MAY NEED PASSWORD"},
      {"typed over the row", 1, 4, true, "CANT GET INFO. MAY NEED PASSWORD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    to_list();
    pick("127.0.0.9", c.max_players, c.flag);
    // The address no longer matches the picked row, so that row's flag and player count must not
    // be used: the title is the one for an unknown dojo.
    if (c.typed) dojo_set_address_entry("10.1.2.3");
    dojo_finish_address_entry();
    EXPECT_EQ(g_front_end_step, 6);
    EXPECT_STREQ(g_fe_password_prompt.title, c.title);
    EXPECT_EQ(g_fe_password_prompt.masked, 1);
    // No connect may start counting before the password is given.
    EXPECT_EQ(g_connect_countdown, 0);
    if (c.typed) {
      EXPECT_STREQ(g_session_info.host, "10.1.2.3");
    }
  }
}

TEST_F(FrontEndTest, ThePromptsPasswordIsMaskedAndConnects) {
  to_list();
  pick("127.0.0.9", 4, 1);
  dojo_finish_address_entry();
  settle(g_fe_password_prompt);
  // Typed here without type(), whose Return would finish the prompt before the masked text could
  // be read.
  for (const char* c = "dragon"; *c; ++c) {
    input_on_char(*c);
    step();
  }
  char shown[ENTRY_TEXT_MAX + 1];
  ui_entry_shown_text(g_fe_password_prompt, shown);
  EXPECT_STREQ(shown, "******");
  input_on_char('\r');
  step();
  EXPECT_TRUE(log_has("Trying to connect..."));
  EXPECT_GT(g_connect_countdown, 0);
}

TEST_F(FrontEndTest, EscapeInTheListReturnsToTheChoice) {
  to_list();
  g_key_down[VK_ESCAPE] = 1;
  step();
  g_key_down[VK_ESCAPE] = 0;
  EXPECT_EQ(g_front_end_step, 0);
}

TEST_F(FrontEndTest, ThePlayersSettingsSurviveNetworkPlayAndAreSavedUnchanged) {
  g_options = Options{0, 0, 1, 1.0f, 0.5f, 6};  // sensitivity 1: the fixture aims by it
  g_pot_mushroom_settings.mushroom_amount = 7;
  ASSERT_TRUE(save_write_options());
  const std::string path = roots_.user + "/data/Options.dat";
  // Reads the file afresh at each call, so the images before and after can be compared byte for
  // byte.
  auto bytes = [&] {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string before = bytes();

  enter_menu();
  press_item(g_mp_menu, 1);  // LAN: the options reset
  dojo_enter_front_end();
  EXPECT_EQ(g_options.game_speed, 1.0f);
  EXPECT_EQ(g_pot_mushroom_settings.mushroom_amount, 1);
  dojo_enter_front_end();  // a refused join comes back here: the player's copy stays kept

  // The end of the program puts them back before it saves.
  dojo_restore_player_settings();
  ASSERT_TRUE(save_write_options());
  // Had the second entry into the front end kept a new copy, it would have held the reset values,
  // and the file would now differ.
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(g_pot_mushroom_settings.mushroom_amount, 7);

  // And the way back through the main menu.
  dojo_enter_front_end();
  menu_enter_main();
  // No explicit restore this time: entering the main menu brings the player's values back by
  // itself.
  EXPECT_EQ(g_options.game_speed, 0.5f);
  EXPECT_EQ(g_options.mouse_update_speed, 6);
}

}  // namespace
