// The single-player games menu through the real step: its panels and pointer, the locks by
// secret, ninja onslaught started through its entry, locked games doing nothing, the way back by
// the last item and by Escape, and the backdrop film settling at a quarter.
#include "screens/menu_fixture.h"
#include "world/athletics.h"
#include "world/stage.h"

namespace {

// Runs the single-player games menu from its entry call through real steps and checks the panels,
// the locks, the ways out and the backdrop film. Secrets have to be set before the menu is
// entered, because entry decides which items are locked and what they say. Tests that press an
// item first wait for the panel to slide in, while the others read the globals straight after
// entry or step by hand.
class SingleMenuTest : public MenuTest {
 protected:
  void enter_and_settle() {
    // The state is set before the first step because the panel slides in only while its screen is
    // being updated. The loop gives up after 100 steps and the assertion then reports it.
    menu_enter_single_player();
    g_game_state = STATE_SINGLE_PLAYER_MENU;
    for (int32_t i = 0; i < 100 && !ui_is_panel_settled(&g_single_games_menu); ++i) step();
    ASSERT_TRUE(ui_is_panel_settled(&g_single_games_menu));
  }
};

TEST_F(SingleMenuTest, EnteringSetsUpTheTitleTheGamesAndThePointer) {
  // Leftover entities and a time bonus from an earlier screen: entry has to clear them all and
  // leave just the pointer, in slot 0.
  for (int32_t i = 0; i < 20; ++i) ent_spawn(ENT_TWINKLE, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  g_time_bonus = 300;
  menu_enter_single_player();
  EXPECT_EQ(g_time_bonus, 0);
  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  EXPECT_EQ(g_entities[0].depth.cur, 0.99f);
  EXPECT_EQ(ent_float(g_entities[0].p7), 1.3f);
  for (int32_t s = 1; s < MAX_ENTITIES; ++s) ASSERT_EQ(g_entities[s].type, ENT_NONE) << s;

  const MenuPanel& title = g_single_title_menu;
  ASSERT_EQ(title.item_count, 1);
  EXPECT_EQ(title.item_kind[0], MENU_ITEM_HEADING);
  EXPECT_STREQ(title.item_text[0], "SINGLE PLAYER GAMES");
  EXPECT_EQ(title.centre_y, 80);
  EXPECT_EQ(title.width, 9);
  EXPECT_EQ(title.height, 0);

  const MenuPanel& games = g_single_games_menu;
  ASSERT_EQ(games.item_count, SINGLE_ITEM_COUNT);
  EXPECT_EQ(games.centre_x, 400);
  EXPECT_EQ(games.centre_y, 350);
  EXPECT_EQ(games.width, 5);
  EXPECT_EQ(games.height, 4);
  for (int32_t i = 0; i < SINGLE_ITEM_COUNT; ++i) EXPECT_EQ(games.item_kind[i], MENU_ITEM_BUTTON) << i;
  EXPECT_STREQ(games.item_text[SINGLE_ITEM_BACK], "BACK TO MAIN MENU");
}

// One table gives both the lock and the text: a null entry means locked and shown as "secret
// game". The athletics secret opens five items at once, the other secrets one each, and the way
// back is open in every row, even with nothing found.
TEST_F(SingleMenuTest, EachGameIsLockedUntilItsSecretIsFound) {
  struct Case {
    const char* name;
    int32_t secret;              // -1: none found
    const char* open[SINGLE_ITEM_COUNT];  // the unlocked items' texts; null where "secret game"
  };
  const char* const back = "BACK TO MAIN MENU";
  const Case cases[] = {
      {"none", -1, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, back}},
      {"ninja", SECRET_NINJA, {"NINJA ONSLAUGHT", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, back}},
      {"soccer", SECRET_SOCCER, {nullptr, "SHAOLIN SOCCER", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, back}},
      {"falling objects", SECRET_CHUCHU,
       {nullptr, nullptr, "CHU CHU WING POO", nullptr, nullptr, nullptr, nullptr, nullptr, back}},
      {"athletics", SECRET_ATHLETICS,
       {nullptr, nullptr, nullptr, "SPRINT RACE", "LONG JUMP", "HIGH JUMP", "DISTANCE THROWING", "DISTANCE KICKING",
        back}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset the secrets of earlier rows would stay unlocked and open items this row
    // expects locked.
    save_reset_secrets();
    if (c.secret >= 0) g_secrets.unlocked[c.secret] = 1;
    menu_enter_single_player();
    for (int32_t i = 0; i < SINGLE_ITEM_COUNT; ++i) {
      EXPECT_EQ(g_single_games_menu.locked[i], c.open[i] ? 0 : 1) << i;
      EXPECT_STREQ(g_single_games_menu.item_text[i], c.open[i] ? c.open[i] : "secret game") << i;
    }
  }
}

TEST_F(SingleMenuTest, NinjaOnslaughtStartsThroughItsEntry) {
  unlock({SECRET_NINJA});
  // Left over from another mode, so that the sum of the other mode flags below is 0 only if the
  // start clears it.
  g_mode_soccer = 1;
  enter_and_settle();
  press_item(g_single_games_menu, SINGLE_ITEM_NINJA);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  EXPECT_EQ(g_mode_ninja, 1);
  EXPECT_EQ(g_mode_dojo + g_mode_soccer + g_mode_chuchu + g_mode_athletics, 0);
  EXPECT_EQ(g_opponent_count, 1);
  // The session start: the game fades out, then builds its stage.
  EXPECT_EQ(g_mode_fade_phase, 0);
  // Pressing the item only requests the stage. It is built in later steps, which is why the stage
  // number and the fighter are checked after ninja_run_to_build.
  EXPECT_EQ(g_mode_init_pending, 1);
  ninja_run_to_build();
  EXPECT_EQ(g_stage_number, 1);
  EXPECT_EQ(g_fighters[0].body_type, BODY_HUMANOID);
}

TEST_F(SingleMenuTest, WithOnlyAthleticsTheOtherGamesDoNothing) {
  unlock({SECRET_ATHLETICS});
  enter_and_settle();
  for (int32_t item : {SINGLE_ITEM_NINJA, SINGLE_ITEM_SOCCER, SINGLE_ITEM_CHUCHU}) {
    press_item(g_single_games_menu, item);
    // Shows that the press landed on the item, so that nothing happening is due to the lock and
    // not to a missed click.
    EXPECT_EQ(g_single_games_menu.hovered, item);
    EXPECT_EQ(g_game_state, STATE_SINGLE_PLAYER_MENU) << item;
    EXPECT_EQ(g_mode_ninja, 0) << item;
    EXPECT_EQ(g_mode_init_pending, 0) << item;
  }
}

TEST_F(SingleMenuTest, TheLastItemAndEscapeGoBackToTheMainMenu) {
  enter_and_settle();
  press_item(g_single_games_menu, SINGLE_ITEM_BACK);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  EXPECT_EQ(g_logo_scale, 15.0f);  // entered afresh

  // The first half left the menu, so it is entered again before Escape is tried.
  enter_and_settle();
  input_on_key_down(VK_ESCAPE);
  step();
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  // The press is used up while the key is still down, so the main menu does not find it waiting.
  // The key is released only after this check.
  EXPECT_EQ(g_key_presses[VK_ESCAPE], 0);
  input_on_key_up(VK_ESCAPE);
}

TEST_F(SingleMenuTest, TheBackdropFilmSettlesAtAQuarterOneStepAtATime) {
  menu_enter_single_player();
  g_game_state = STATE_SINGLE_PLAYER_MENU;
  g_cinema_fade = 128;  // as the main menu leaves it
  // From above, the fade falls by one each step: 127 after the first, 64 after the sixty-fourth,
  // where the next 50 steps must leave it.
  for (int32_t i = 1; i <= 64; ++i) {
    step();
    ASSERT_EQ(g_cinema_fade, 128 - i) << i;
  }
  steps(50);
  EXPECT_EQ(g_cinema_fade, 64);
  // From below there is no gradual climb: one step takes the fade from 0 straight to 64.
  g_cinema_fade = 0;
  step();
  EXPECT_EQ(g_cinema_fade, 64);

  // Frame 600 is past the end of the backdrop loop, so the next step restarts the film at 32.
  g_film_frame = 600;
  step();
  EXPECT_EQ(g_film_frame, 32);
  // A slowed game recovers gradually, by 0.02 in this step. The comparison allows for float
  // rounding.
  g_game_speed = 0.5f;
  step();
  EXPECT_FLOAT_EQ(g_game_speed, 0.52f);
}

}  // namespace
