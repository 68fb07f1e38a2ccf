// The language screen: the chosen file replaces the interface text; a missing one is reported
// and the current language stays.
#include <string>

#include "screen_fixture.h"
#include "ui/text.h"

namespace {

// Handed to row_y in choose; if they disagree with the panel's real layout, the hover check there
// fails.
constexpr int32_t CY = 350, HEIGHT = 4;

class LanguageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // English and German are the only languages given a file here, so choosing any other takes the
    // not-found path.
    TempRoots::put(roots_.data, "gametext_english.txt", "BACK TO MAIN MENU=Back to the main menu\n");
    TempRoots::put(roots_.data, "gametext_german.txt",
                   "BACK TO MAIN MENU=ZURUECK ZUM HAUPTMENUE\nENGLISH=ENGLISCH\n");
    ASSERT_EQ(text_load("gametext_english.txt"), 1);
    g_cinema_fade = 128;
    menu_enter_language();
    g_game_state = STATE_LANGUAGE;
    point_at(700.0f, 100.0f);
    // The panel has to settle before choose can aim at its rows.
    steps(25);
    ASSERT_TRUE(ui_is_panel_settled(&g_language_menu));
  }
  static void choose(int32_t item) {
    point_at(400.0f, row_y(CY, HEIGHT, item));
    // A failed ASSERT returns from choose alone: the click is skipped, but the calling test runs
    // on.
    ASSERT_EQ(g_language_menu.hovered, item);
    step(0, 0, true);
    step();
  }
  static std::string back_text() { return text_lookup("BACK TO MAIN MENU"); }
};

TEST_F(LanguageTest, ChoosingALanguageLoadsItsFileAndAMissingFileKeepsTheCurrentOne) {
  EXPECT_STREQ(g_language_title_menu.item_text[0], "SELECT LANGUAGE");
  EXPECT_EQ(g_language_menu.item_count, 9);
  struct Case {
    int32_t item;
    const char* file;
    const char* back;  // the wording of "BACK TO MAIN MENU" afterwards
    bool reported;
  };
  // Order matters, as each case starts from the text the last one left: French after German must
  // still read German, and Norwegian after English must read English.
  const Case cases[] = {
      {2, "gametext_german.txt", "ZURUECK ZUM HAUPTMENUE", false},
      {1, "gametext_french.txt", "ZURUECK ZUM HAUPTMENUE", true},
      {6, "gametext_portuguese.txt", "ZURUECK ZUM HAUPTMENUE", true},
      {0, "gametext_english.txt", "Back to the main menu", false},
      {7, "gametext_norwegian.txt", "Back to the main menu", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    g_log_count = 0;
    // Zeroed lines make the first one read as "" when a choice logs nothing.
    std::memset(g_log_lines, 0, sizeof g_log_lines);
    choose(c.item);
    EXPECT_EQ(back_text(), c.back);
    EXPECT_EQ(g_game_state, STATE_LANGUAGE);
    const std::string message = g_log_lines[0].text;
    if (c.reported) {
      EXPECT_NE(message.find(c.file), std::string::npos) << message;
      EXPECT_NE(message.find("not found"), std::string::npos) << message;
    } else {
      EXPECT_EQ(message, "");
    }
  }
}

TEST_F(LanguageTest, TheBackItemLeavesForTheMainMenuAndTheOverlaySettlesAt64) {
  // From the main menu's 128, one step at a time.
  EXPECT_GT(g_cinema_fade, 64);
  // With SetUp's 25 steps that makes 89 since 128; five more show that the value holds.
  steps(64);
  EXPECT_EQ(g_cinema_fade, 64);
  steps(5);
  EXPECT_EQ(g_cinema_fade, 64);
  // The last of the nine items, counted from 0.
  choose(8);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

}  // namespace
