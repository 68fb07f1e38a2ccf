// A ninja game to its end and on through the score screens, every step through the real
// app_step: the player's death opens the game over screen, a click after two seconds the
// high-score screen with the score in the ninja table, the name typed through the window
// layer's character ring goes into its row, the tables are saved whole, and the way back.
#include <string>

#include "platform/file.h"
#include "score_fixture.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "screens/single.h"
#include "support/pointer_look.h"
#include "support/temp_roots.h"

namespace {

class ScoreFlow : public ScreensTest {
 protected:
  // Plays a ninja game in which the player has won 55000 points and dies, clicks through the
  // game over screen and types the name: the high-score screen is left viewing the new row.
  void play_to_the_new_row(const char* name) {
    ninja_start_game();
    ninja_run_to_build();
    fighter_add_score(&g_fighters[0], 55000.0f, 1.0f);
    for (int32_t i = 0; i < 10; ++i) ninja_step();
    ASSERT_LT(util_curve_value(&g_fighters[0].score_curve), 55000.0f) << "the count has not arrived";
    g_fighters[0].health = 0.0f;
    ninja_step();
    ASSERT_EQ(g_game_state, STATE_GAME_OVER);
    EXPECT_EQ(g_hiscore_back_state, STATE_SINGLE_PLAYER_MENU);

    // A click in the first two seconds is not taken.
    for (int32_t i = 0; i < 50; ++i) screens_step();
    screens_step(true);
    screens_step();
    EXPECT_EQ(g_game_state, STATE_GAME_OVER);
    while (g_score_screen_ticks <= GAME_OVER_MIN_TICKS) screens_step();
    EXPECT_STREQ(g_game_over_menu.item_text[2], "YOU SCORED 55000");
    EXPECT_STREQ(g_game_over_menu.item_text[4], "VERY FANTASTIC");
    screens_step(true);
    ASSERT_EQ(g_game_state, STATE_HIGH_SCORES);
    ASSERT_EQ(g_hiscore_state, HISCORE_PENDING);
    EXPECT_EQ(g_hiscore_entry_table, HISCORE_NINJA_ONSLAUGHT);
    EXPECT_EQ(g_hiscore_entry_row, 5);
    screens_step();

    ASSERT_TRUE(screens_settle(g_hiscore_name_entry));
    for (const char* c = name; *c; ++c) {
      input_on_char(static_cast<uint8_t>(*c));
      screens_step();
    }
    screens_press_key(VK_RETURN, '\r');
    ASSERT_EQ(g_hiscore_state, HISCORE_VIEWING);
  }

  // The pointer of the games menu as a fresh program enters it, from the main menu; the world
  // is built afresh after it.
  static PointerLook menu_look() {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    for (int32_t i = 0; i < 5; ++i) screens_step();
    menu_enter_single_player();
    g_game_state = STATE_SINGLE_PLAYER_MENU;
    for (int32_t i = 0; i < 5; ++i) screens_step();
    const PointerLook look = pointer_look();
    ninja_fresh_world();
    screens_reset_globals();
    return look;
  }
};

TEST_F(ScoreFlow, ANinjaGameEndsInTheTableAndTheTablesAreSavedWhole) {
  play_to_the_new_row("Kestrel");
  const HiScoreTable& t = g_hiscores[HISCORE_NINJA_ONSLAUGHT];
  EXPECT_STREQ(t.rows[5].name, "Kestrel");
  EXPECT_EQ(t.rows[5].value, 55000);
  EXPECT_STREQ(t.rows[6].name, "MON KEE");
  for (int32_t r = 1; r < HISCORE_ROWS; ++r) EXPECT_GE(t.rows[r - 1].value, t.rows[r].value) << r;
  EXPECT_EQ(t.rows[9].value, 20000);
  EXPECT_STREQ(g_hiscore_name, "Kestrel");
  EXPECT_EQ(g_hiscore_table, HISCORE_NINJA_ONSLAUGHT) << "the new row is shown";

  // The shutdown's write: the whole 3600-byte image, read back as it stands.
  TempRoots roots;
  file_make_dir("data");
  ASSERT_TRUE(save_write_high_scores());
  const std::string file = TempRoots::slurp(roots.user + "/data/Hi_Scores.dat");
  ASSERT_EQ(file.size(), sizeof g_hiscores);
  EXPECT_EQ(std::memcmp(file.data(), g_hiscores, sizeof g_hiscores), 0);
  const HiScoreTable saved = t;
  save_reset_high_scores();
  save_read_high_scores();
  EXPECT_EQ(std::memcmp(&g_hiscores[HISCORE_NINJA_ONSLAUGHT], &saved, sizeof saved), 0);
}

TEST_F(ScoreFlow, BackLeadsToTheSinglePlayerGamesAndEscapeToTheMainMenu) {
  const PointerLook menu = menu_look();
  play_to_the_new_row("Ada");
  ASSERT_TRUE(screens_settle(g_hiscore_table_menu));
  {
    SCOPED_TRACE("the high-score screen");
    expect_pointer_look(pointer_look(), menu);
  }
  ASSERT_TRUE(screens_steer_to(400.0f, 500.0f));
  screens_step(true);
  EXPECT_EQ(g_game_state, STATE_SINGLE_PLAYER_MENU) << "the ninja game opened the tables from there";
  for (int32_t i = 0; i < 5; ++i) screens_step();
  {
    SCOPED_TRACE("the games menu");
    expect_pointer_look(pointer_look(), menu);
  }

  ninja_fresh_world();
  screens_reset_globals();
  play_to_the_new_row("Ada");
  input_on_key_down(VK_ESCAPE);
  screens_step();
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

// The pause menu's back item leaves a ninja game in play for the games menu, whose pointer is
// the menu's again, not the player's, drawn at the zoom of play.
TEST_F(ScoreFlow, ThePauseMenuLeadsBackToTheGamesMenuWithItsPointer) {
  const PointerLook menu = menu_look();
  ninja_start_game();
  ninja_run_to_build();
  ASSERT_EQ(g_fighters[0].body_type, BODY_HUMANOID);
  for (int32_t i = 0; i < 50; ++i) screens_step();
  input_on_key_down(VK_ESCAPE);
  screens_step();
  input_on_key_up(VK_ESCAPE);
  ASSERT_EQ(g_paused, 1);
  ASSERT_TRUE(screens_settle(g_pause_panel));
  // The pause menu, of height 4 centred at y 300, has its rows from 174: the back item is the eighth.
  ASSERT_TRUE(screens_steer_to(400.0f, 174.0f + 32.0f * 7.0f));
  screens_step(true);
  ASSERT_EQ(g_game_state, STATE_SINGLE_PLAYER_MENU);
  for (int32_t i = 0; i < 5; ++i) screens_step();
  expect_pointer_look(pointer_look(), menu);
}

}  // namespace
