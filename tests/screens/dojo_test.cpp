// The dojo screen through the real step: mice joining a local dojo, clicks on a fighter's head,
// teams by place, the page chain and the settings it writes, the network options page (its
// presets and its guard against clicks off the turn's first step), and a snapshot of the lobby
// that carries the page, the seat order and the page panels.
#include <cstring>
#include <vector>

#include "net/dojo.h"
#include "net/dojo_pages.h"
#include "platform/rawmouse.h"
#include "screens/menu_fixture.h"
#include "sim/fighter.h"
#include "world/dojo_state.h"
#include "world/party.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/snapshot.h"
#include "world/soccer.h"

extern MenuPanel g_dojo_choose_menu;
extern MenuPanel g_dojo_death_menu;
extern MenuPanel g_dojo_location_menu;
extern MenuPanel g_dojo_pot_menu;

namespace {

int32_t g_fake_mice = 0;
int32_t list_fake_mice(RawMouseDevice* out, int32_t capacity) {
  const int32_t n = g_fake_mice < capacity ? g_fake_mice : capacity;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = {};
    out[i].device = 40 + i;
  }
  return n;
}
bool register_ok() { return true; }

class DojoTest : public MenuTest {
 protected:
  void TearDown() override {
    rawmouse_reset();
    g_rawmouse_list_devices = nullptr;
    g_rawmouse_register_input = nullptr;
    g_system_mouse_only = 1;
    g_net_game = 0;
    g_local_seat = 0;
    session_reset_players();
    MenuTest::TearDown();
  }

  // A dojo on this machine alone, as "LOCAL MACHINE" opens it.
  static void enter_local_dojo() {
    g_net_game = 0;
    g_local_players = 0;
    dojo_state_reset_pages();
    dojo_build_pages();
    g_game_state = STATE_DOJO;
  }
  // A network dojo as its host sees it: seat 0 and the given other seats occupied.
  static void enter_network_dojo(std::initializer_list<int32_t> seats) {
    session_reset_players();
    for (int32_t s : seats) g_session_players[s].seat = s;
    g_net_game = 1;
    g_local_seat = 0;
    g_turn_step = 0;
    g_local_players = static_cast<int32_t>(seats.size());
    dojo_state_reset_pages();
    dojo_build_pages();
    g_game_state = STATE_DOJO;
  }
  static void use_mice(int32_t n) {
    g_fake_mice = n;
    g_rawmouse_list_devices = list_fake_mice;
    g_rawmouse_register_input = register_ok;
    ASSERT_TRUE(rawmouse_init(0, 0, 1));
    g_system_mouse_only = 0;
  }
  static void settle(const Panel& p) {
    for (int32_t i = 0; i < 100 && !ui_is_panel_settled(&p); ++i) step();
    ASSERT_TRUE(ui_is_panel_settled(&p));
  }
  // A continue click on an item: pointed at, pressed, released.
  static void choose(const MenuPanel& m, int32_t item) {
    settle(m);
    press_item(m, item);
    step();
  }
  // Seat 0's cursor onto a world point, by system-mouse motion.
  static void move_cursor_to(float x, float y) {
    for (int32_t i = 0; i < 6; ++i) {
      const PlayerInput& in = g_player_inputs[0];
      const float s = g_options.mouse_sensitivity;
      const auto dx = static_cast<int32_t>(std::lround((x - in.x) / s));
      const auto dy = static_cast<int32_t>(std::lround((y - in.y) / s));
      if (dx == 0 && dy == 0) return;
      step(dx, dy, false);
    }
  }
};

TEST_F(DojoTest, EachMouseJoinsWithAPressAsTheNextSeatAndANinthGetsNone) {
  use_mice(9);
  enter_local_dojo();
  EXPECT_EQ(ent_count_pointers(), 8) << "one seat per mouse, at most eight";
  // The mice join in the order they are pressed, not in their own order.
  const int32_t order[9] = {2, 0, 1, 3, 4, 5, 6, 8, 7};
  for (int32_t k = 0; k < 9; ++k) {
    g_raw_mice[order[k]].buttons[k % 2] = 1;  // left or right alike
    step();
    g_raw_mice[order[k]].buttons[k % 2] = 0;
    step();
    const int32_t seats = k < 8 ? k + 1 : 8;
    ASSERT_EQ(g_local_players, seats) << "press " << k;
    if (k < 8) {
      EXPECT_EQ(g_dojo_seat_mice[k], order[k]);
      EXPECT_EQ(g_player_inputs[k].raw_mouse, order[k]);
      EXPECT_EQ(rawmouse_is_joined(order[k]), 1);
    }
  }
  EXPECT_EQ(rawmouse_is_joined(7), 0) << "the ninth mouse stays a spectator";
  // A joined mouse pressed again takes no second seat.
  g_raw_mice[2].buttons[0] = 1;
  step();
  EXPECT_EQ(g_local_players, 8);
}

TEST_F(DojoTest, TheSystemMouseAloneIsOneSeatPresentAfterItsFirstClick) {
  enter_local_dojo();
  EXPECT_EQ(ent_count_pointers(), 1);
  steps(3);
  EXPECT_EQ(g_local_players, 0);
  click();
  EXPECT_EQ(g_local_players, 1);
}

TEST_F(DojoTest, ALeftClickOnTheHeadGivesThePreviousCharacterAndARightClickTheNext) {
  g_seat_characters[0] = 3;
  enter_local_dojo();
  steps(40);  // the fighter stands
  Fighter& f = g_fighters[0];
  ASSERT_EQ(f.character, 3);
  struct Case {
    float dx;  // from the head
    bool right;
    int32_t character;
  } const cases[] = {{0.0f, false, 2}, {60.0f, false, 1}, {0.0f, true, 2}, {150.0f, true, 2}, {-150.0f, false, 2}};
  for (const Case& c : cases) {
    move_cursor_to(f.particles[POINT_HEAD].x + c.dx, f.particles[POINT_HEAD].y);
    if (c.right) {
      g_mouse_right = 1;
      step();
      g_mouse_right = 0;
      step();
    } else {
      click();
    }
    EXPECT_EQ(f.character, c.character) << c.dx << (c.right ? " right" : " left");
    EXPECT_EQ(g_seat_characters[0], f.character);
  }
  // Character 0's previous is the last one.
  g_seat_characters[0] = 0;
  enter_local_dojo();
  steps(40);
  move_cursor_to(g_fighters[0].particles[POINT_HEAD].x, g_fighters[0].particles[POINT_HEAD].y);
  click();
  EXPECT_EQ(g_fighters[0].character, CHARACTER_ROWS - 1);
}

TEST_F(DojoTest, EverySeatsTeamFollowsWhereItsFighterStands) {
  use_mice(3);
  enter_local_dojo();
  steps(30);
  for (int32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(g_seat_teams[s], dojo_team_at(g_fighters[s].sound_x, false)) << s;
    EXPECT_EQ(g_fighters[s].team, g_seat_teams[s]);
    EXPECT_EQ(g_fighters[s].health, 1.0f);
  }
}

TEST_F(DojoTest, TheDeathMatchPageWritesItsSettingsAndKickButtStartsTheGame) {
  enter_local_dojo();
  g_local_players = 3;  // as three joined mice leave it
  choose(g_dojo_choose_menu, 2);
  ASSERT_EQ(g_dojo_page, DOJO_PAGE_DEATH_MATCH);
  EXPECT_EQ(g_dojo_help_ticker, DOJO_HELP_TICKER_START - 3) << "restarted by the change, then one step";
  MenuPanel& m = g_dojo_death_menu;
  m.slider_value[4] = 1.0f;  // rounds
  m.slider_value[5] = 1.0f;  // AI players
  m.slider_value[6] = 0.0f;  // skill
  step();
  EXPECT_EQ(g_rounds_to_win, 16);
  EXPECT_EQ(g_ai_count, 5) << "three players leave room for five";
  EXPECT_EQ(g_ai_skill, 1);
  EXPECT_STREQ(m.item_text[5], "AI PLAYERS:5");
  EXPECT_STREQ(m.item_text[4], "ROUNDS TO WIN:16");
  EXPECT_EQ(g_party_game, PARTY_DEATH_MATCH);

  // The location page returns to the page that opened it, with the chosen place in capitals.
  choose(m, 1);
  ASSERT_EQ(g_dojo_page, DOJO_PAGE_LOCATION);
  choose(g_dojo_location_menu, 2);
  EXPECT_EQ(g_location, 1);
  EXPECT_STREQ(g_dojo_location_menu.item_text[2], "BRIDGE");
  EXPECT_STREQ(g_dojo_location_menu.item_text[1], "dojo garden");
  choose(g_dojo_location_menu, 10);
  ASSERT_EQ(g_dojo_page, DOJO_PAGE_DEATH_MATCH);
  step();
  EXPECT_STREQ(m.item_text[1], "LOCATION : BRIDGE");

  choose(m, 7);  // "KICK BUTT!"
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  EXPECT_EQ(g_party_game, PARTY_DEATH_MATCH);
}

TEST_F(DojoTest, APotContentItemFlipsItsFlagAndShowsIt) {
  enter_local_dojo();
  choose(g_dojo_choose_menu, 2);
  choose(g_dojo_death_menu, 3);
  ASSERT_EQ(g_dojo_page, DOJO_PAGE_POTS);
  const uint8_t before = g_pot_mushroom_settings.pot_contents[4];
  choose(g_dojo_pot_menu, 3 + 4);  // shuriken
  EXPECT_NE(g_pot_mushroom_settings.pot_contents[4], before);
  EXPECT_STREQ(g_dojo_pot_menu.item_text[7], before ? "shuriken" : "SHURIKEN");
}

TEST_F(DojoTest, LockedGamesReadSecretGameAndAClickOnOneStaysOnThePage) {
  enter_local_dojo();
  EXPECT_STREQ(g_dojo_choose_menu.item_text[1], "secret game");
  EXPECT_STREQ(g_dojo_choose_menu.item_text[3], "secret game");
  EXPECT_STREQ(g_dojo_choose_menu.item_text[4], "secret game");
  choose(g_dojo_choose_menu, 3);
  EXPECT_EQ(g_dojo_page, DOJO_PAGE_CHOOSE_GAME);
  unlock({SECRET_SOCCER});
  enter_local_dojo();
  EXPECT_STREQ(g_dojo_choose_menu.item_text[3], "SHAOLIN SOCCER");
  choose(g_dojo_choose_menu, 3);
  EXPECT_EQ(g_dojo_page, DOJO_PAGE_SOCCER);
  step();
  EXPECT_EQ(g_party_game, PARTY_SOCCER);
}

TEST_F(DojoTest, TheNetworkOptionsPageShowsTheUpdateSpeedAndKeepsItWhenOpened) {
  enter_network_dojo({0, 2});
  EXPECT_STREQ(g_dojo_choose_menu.item_text[1], "NETWORK OPTIONS");
  EXPECT_STREQ(g_dojo_choose_menu.item_text[4], "coming soon - athletics!");
  EXPECT_EQ(ent_count_pointers(), 2);
  g_options.game_speed = 1.0f;
  g_options.mouse_update_speed = 3;
  choose(g_dojo_choose_menu, 1);
  ASSERT_EQ(g_dojo_page, DOJO_PAGE_NETWORK);
  steps(2);
  EXPECT_STREQ(g_dojo_pause_menu.item_text[3], "MOUSE UPDATE SPEED : 3 (16 FPS)");
  EXPECT_STREQ(g_net_pause_panel.item_text[0], "NETWORK OPTIONS");
  for (int32_t n = 1; n <= 7; ++n) {
    g_options.mouse_update_speed = n;
    game_setup_dojo_network_menu();
    steps(2);
    EXPECT_EQ(g_options.mouse_update_speed, n) << "opening the page keeps the speed";
  }
}

TEST_F(DojoTest, APageActsOnlyOnAClickOnTheFirstStepOfATurn) {
  enter_network_dojo({0, 1});
  settle(g_dojo_choose_menu);
  aim(static_cast<float>(g_dojo_choose_menu.centre_x), row_y(g_dojo_choose_menu, 2));
  step();
  // A click that lands on a later step of the turn (a guest's, or one out of step) is no
  // continue click on any machine.
  g_turn_step = 1;
  step(0, 0, true);
  step();
  EXPECT_EQ(g_dojo_page, DOJO_PAGE_CHOOSE_GAME);
  g_turn_step = 0;
  step(0, 0, true);
  EXPECT_EQ(g_dojo_page, DOJO_PAGE_DEATH_MATCH);
}

TEST_F(DojoTest, ASnapshotOfTheLobbyCarriesItsPagesAndContinuesAlike) {
  enter_local_dojo();
  g_dojo_seat_mice[3] = 6;
  choose(g_dojo_choose_menu, 2);
  ASSERT_EQ(g_dojo_page, DOJO_PAGE_DEATH_MATCH);
  settle(g_dojo_death_menu);
  aim(400.0f, row_y(g_dojo_death_menu, 5));
  step();

  std::vector<uint8_t> block(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(block.data(), &length, false, false));
  // The tail: the active menu (the death match's panel is 3rd of the list), then 9 + 8 + 24
  // bytes and the story's and the tail's.
  int32_t active = 0;
  std::memcpy(&active, block.data() + length - (4 + 9 + 8 + 24 + SNAP_STORY_BYTES + SNAP_TAIL_BYTES), 4);
  EXPECT_EQ(active, 3);

  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  const auto run_on = [&] {
    for (int32_t i = 0; i < 30; ++i) step(i % 3 - 1, 1, i > 20);
    return world_state_hash(scratch.data());
  };
  const uint32_t ran_on = run_on();
  const int32_t page = g_dojo_page;
  // Somewhere else entirely, then back through the block.
  g_dojo_page = 0;
  g_dojo_seat_mice[3] = 5;
  g_dojo_death_menu.item_count = 2;
  g_active_menu = nullptr;
  ASSERT_TRUE(world_serialize(block.data(), &length, true, false));
  EXPECT_EQ(g_dojo_page, DOJO_PAGE_DEATH_MATCH);
  EXPECT_EQ(g_dojo_seat_mice[3], 6);
  EXPECT_EQ(g_dojo_death_menu.item_count, 9);
  EXPECT_EQ(g_active_menu, &g_dojo_death_menu);
  EXPECT_EQ(run_on(), ran_on);
  EXPECT_EQ(g_dojo_page, page);
}

}  // namespace
