// The options screen and the options handler of the paused game and of network games.
#include <cstdio>
#include <string>

#include "screen_fixture.h"
#include "modes/game_draw.h"
#include "support/recording_fonts.h"
#include "ui/text.h"

namespace {

constexpr int32_t CY = 300, HEIGHT = 4;

class OptionsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_game_state = STATE_OPTIONS;
  }
  static void enter() {
    menu_enter_options();
    g_game_state = STATE_OPTIONS;
    steps(25);  // the menu settles
    ASSERT_TRUE(ui_is_panel_settled(&g_options_menu));
  }
  static std::string text(int32_t item) { return g_options_menu.item_text[item]; }
  // Presses and releases the left button on an item of the options menu.
  static void choose(int32_t item) {
    point_at(400.0f, row_y(CY, HEIGHT, item));
    ASSERT_EQ(g_options_menu.hovered, item);
    step(0, 0, true);
    step();
  }
  // Drags a slider item's knob to screen x and lets go.
  static void drag(int32_t item, float x) {
    const float y = row_y(CY, HEIGHT, item);
    point_at(400.0f, y);
    ASSERT_EQ(g_options_menu.hovered, item);
    point_at(x, y, true);
    step();
  }
};

TEST_F(OptionsTest, EnteringPresetsTheSlidersAndTheFirstStepWritesEveryText) {
  g_options = Options{1, 0, 1, 1.0f, 0.5f, 2};
  menu_enter_options();
  EXPECT_EQ(text(2), "CAMERA MODE :");
  EXPECT_EQ(text(7), "BACK TO MAIN MENU");
  EXPECT_FLOAT_EQ(g_options_menu.slider_value[5], 0.21052632f);
  EXPECT_FLOAT_EQ(g_options_menu.slider_value[6], 0.33333334f);
  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  step();
  EXPECT_EQ(text(0), "OPTIONS");
  EXPECT_EQ(text(2), "CAMERA MODE (CTRL) : MANUAL ZOOM");
  EXPECT_EQ(text(3), "MUSIC : OFF");
  EXPECT_EQ(text(4), "FILM GRAIN FILTER : ON");
  EXPECT_EQ(text(5), "MOUSE SENSITIVITY (HME,END) : x 1.0");
  EXPECT_EQ(text(6), "GAME SPEED : 0.50");
  EXPECT_EQ(text(7), "BACK TO MAIN MENU");
  EXPECT_TRUE(g_options_menu.slider[5] && g_options_menu.slider[6]);
  // Nothing moved: the sliders give back the options they were set from.
  EXPECT_FLOAT_EQ(g_options.mouse_sensitivity, 1.0f);
  EXPECT_FLOAT_EQ(g_options.game_speed, 0.5f);
}

TEST_F(OptionsTest, ClickingAToggleFlipsZeroAndOneAndLeavesOtherValues) {
  struct Case {
    int32_t item;
    int32_t Options::*field;
    int32_t before, after;
    const char* shown;
  };
  const Case cases[] = {
      {2, &Options::camera_mode, 0, 1, "CAMERA MODE (CTRL) : MANUAL ZOOM"},
      {2, &Options::camera_mode, 1, 0, "CAMERA MODE (CTRL) : AUTO ZOOM"},
      {3, &Options::music_on, 1, 0, "MUSIC : OFF"},
      {3, &Options::music_on, 0, 1, "MUSIC : ON"},
      {4, &Options::film_grain, 0, 1, "FILM GRAIN FILTER : ON"},
      {4, &Options::film_grain, 2, 2, "FILM GRAIN FILTER : OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.before);
    save_reset_options();
    g_options.*c.field = c.before;
    enter();
    choose(c.item);
    EXPECT_EQ(g_options.*c.field, c.after);
    EXPECT_EQ(text(c.item), c.shown);
    EXPECT_EQ(g_game_state, STATE_OPTIONS);
    // A click elsewhere in the menu changes nothing.
    choose(1);
    EXPECT_EQ(g_options.*c.field, c.after);
  }
}

TEST_F(OptionsTest, SlidersSetSensitivityAndSpeedWithinTheirRangesAndTheyLoadBackAsSaved) {
  struct Case {
    int32_t item;
    float x;  // screen x the knob is dragged to
    float sensitivity, speed, tolerance;
    const char* shown;
  };
  // The bar of a 5-tile menu at x 400 runs from 304 to 496.
  const Case cases[] = {
      {5, 250.0f, 0.2f, 1.0f, 0.0f, "MOUSE SENSITIVITY (HME,END) : x 0.2"},
      {5, 560.0f, 4.0f, 1.0f, 0.0f, "MOUSE SENSITIVITY (HME,END) : x 4.0"},
      {5, 400.0f, 2.1f, 1.0f, 0.1f, nullptr},
      {6, 250.0f, 1.0f, 0.25f, 0.0f, "GAME SPEED : 0.25"},
      {6, 560.0f, 1.0f, 1.0f, 0.0f, "GAME SPEED : 1.00"},
      {6, 400.0f, 1.0f, 0.625f, 0.02f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " to x " << c.x);
    save_reset_options();
    enter();
    drag(c.item, c.x);
    // The slider not dragged gives back its option up to rounding.
    EXPECT_NEAR(g_options.mouse_sensitivity, c.sensitivity, c.item == 5 ? c.tolerance : 1e-6f);
    EXPECT_NEAR(g_options.game_speed, c.speed, c.item == 6 ? c.tolerance : 1e-6f);
    if (c.shown) {
      EXPECT_EQ(text(c.item), c.shown);
    }
    // The values the screen sets survive the file's own range check.
    const Options chosen = g_options;
    ASSERT_TRUE(save_write_options());
    save_reset_options();
    save_read_options();
    EXPECT_EQ(g_options.mouse_sensitivity, chosen.mouse_sensitivity);
    EXPECT_EQ(g_options.game_speed, chosen.game_speed);
  }
}

TEST_F(OptionsTest, SlidersSetFromOutsideTheirRangeGiveOptionsTheGameAccepts) {
  struct Case {
    float position;
    float sensitivity;
  };
  const Case cases[] = {{-3.0f, 0.2f}, {std::nanf(""), 0.2f}, {5.0f, 8.0f}, {1.6578947f, 6.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    enter();
    menu_set_sensitivity_slider(c.position);
    step();
    EXPECT_NEAR(g_options.mouse_sensitivity, c.sensitivity, 1e-5f);
  }
}

TEST_F(OptionsTest, TheHotKeysMoveTheSliderSoTheScreenKeepsTheirSensitivity) {
  enter();
  press_key(VK_HOME);
  press_key(VK_HOME);
  steps(3);
  EXPECT_NEAR(g_options.mouse_sensitivity, 1.4f, 1e-5f);
  EXPECT_EQ(text(5), "MOUSE SENSITIVITY (HME,END) : x 1.4");
  press_key(VK_END);
  steps(3);
  EXPECT_NEAR(g_options.mouse_sensitivity, 1.2f, 1e-5f);
}

TEST_F(OptionsTest, BackAndEscapeReturnToTheMainMenu) {
  enter();
  choose(7);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);

  enter();
  input_on_key_down(VK_ESCAPE);
  step();
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  input_on_key_up(VK_ESCAPE);
  // The menu keeps the texts it showed as it slides away.
  EXPECT_EQ(text(7), "BACK TO MAIN MENU");
}

// ---------------------------------------------------------------- the pause menu

class PauseOptionsTest : public ScreenTest {
 protected:
  // A paused game of the given mode with the pause menu built, seat 0's pointer in the world and
  // the pause panel settled on the screen.
  static void pause_game(uint8_t* mode_flag) {
    ent_remove_all();
    menu_spawn_pointer();
    game_start_session();
    g_mode_dojo = g_mode_athletics = g_mode_chuchu = g_mode_soccer = g_mode_ninja = 0;
    if (mode_flag) *mode_flag = 1;
    g_game_state = STATE_PLAYING;
    g_paused = 1;
    g_pause_ticks = 0;
    g_cinema_fade = 0;  // a showing cinema would end the pause
    steps(25);
    ASSERT_TRUE(ui_is_panel_settled(&g_pause_panel));
  }
  // Points at an item of the pause panel by its drawn row.
  static void point_at_item(int32_t item, bool held = false) {
    point_at(400.0f, row_y(CY, HEIGHT, item), held);
  }
};

TEST_F(PauseOptionsTest, ThePausePanelShowsTheMenuAndAClickOnResumeResumes) {
  pause_game(&g_mode_ninja);
  EXPECT_EQ(g_pause_panel.item_count, 8);
  EXPECT_EQ(g_pause_panel.centre_x, 400);
  EXPECT_EQ(g_pause_panel.width, 5);
  EXPECT_STREQ(g_pause_panel.item_text[0], "GAME PAUSED");
  EXPECT_STREQ(g_pause_panel.item_text[PAUSE_ITEM_RESUME], "RESUME GAME");
  EXPECT_EQ(g_pause_panel.item_flash[PAUSE_ITEM_RESUME], 1);
  EXPECT_STREQ(g_pause_panel.item_text[7], "BACK TO SUB GAMES MENU");
  EXPECT_TRUE(g_pause_panel.slider[5] && g_pause_panel.slider[6]);

  point_at_item(PAUSE_ITEM_RESUME);
  EXPECT_EQ(g_pause_menu.hovered, PAUSE_ITEM_RESUME);
  step(0, 0, true);
  EXPECT_EQ(g_paused, 0);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  step();
  // No longer updated, the panel slides away.
  steps(5);
  EXPECT_FALSE(ui_is_panel_settled(&g_pause_panel));
}

TEST_F(PauseOptionsTest, AClickBesideTheItemsDoesNotResume) {
  pause_game(&g_mode_ninja);
  point_at_item(0);  // the heading
  EXPECT_EQ(g_pause_menu.hovered, 0);
  step(0, 0, true);
  step();
  EXPECT_EQ(g_paused, 1);
}

TEST_F(PauseOptionsTest, TheBackItemNamesAndLeadsToTheScreenTheGameCameFrom) {
  struct Case {
    uint8_t* flag;
    const char* shown;
    int32_t state;
  };
  const Case cases[] = {
      {nullptr, "BACK TO SCENE SELECTION", STATE_SCENE_SELECT},
      {&g_mode_soccer, "BACK TO SUB GAMES MENU", STATE_SINGLE_PLAYER_MENU},
      {&g_mode_ninja, "BACK TO SUB GAMES MENU", STATE_SINGLE_PLAYER_MENU},
      {&g_mode_athletics, "BACK TO SUB GAMES MENU", STATE_SINGLE_PLAYER_MENU},
      {&g_mode_chuchu, "BACK TO SUB GAMES MENU", STATE_SINGLE_PLAYER_MENU},
      {&g_mode_dojo, "BACK TO MULTI PLAYER MENU", STATE_DOJO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    pause_game(c.flag);
    EXPECT_STREQ(g_pause_menu.item_text[7], c.shown);
    EXPECT_STREQ(g_pause_panel.item_text[7], c.shown);
    EXPECT_STREQ(g_pause_menu.item_text[PAUSE_ITEM_RESUME], "RESUME GAME");
    EXPECT_EQ(g_game_state, STATE_PLAYING);
    point_at_item(7);
    EXPECT_EQ(g_pause_menu.hovered, 7);
    step(0, 0, true);
    EXPECT_EQ(g_game_state, c.state);
    EXPECT_EQ(g_paused, 0);
    step();
  }
}

TEST_F(PauseOptionsTest, ThePauseMenuTogglesAndSlidesTheSameOptions) {
  pause_game(&g_mode_soccer);
  EXPECT_STREQ(g_pause_menu.item_text[3], "MUSIC : ON");
  EXPECT_STREQ(g_pause_menu.item_text[6], "GAME SPEED : 1.00");
  point_at_item(3);
  step(0, 0, true);
  step();
  EXPECT_EQ(g_options.music_on, 0);
  EXPECT_STREQ(g_pause_panel.item_text[3], "MUSIC : OFF");

  // The game-speed knob dragged to the bar's left end: the panel, the item list and the option
  // agree, and the text shown says so.
  point_at_item(6);
  point_at(250.0f, row_y(CY, HEIGHT, 6), true);  // the bar runs from 304 to 496
  step(0, 0, true);
  step();
  EXPECT_EQ(g_pause_panel.slider_value[6], 0.0f);
  EXPECT_EQ(g_pause_menu.slider_value[6], 0.0f);
  EXPECT_EQ(g_options.game_speed, 0.25f);
  step();
  EXPECT_STREQ(g_pause_panel.item_text[6], "GAME SPEED : 0.25");
  EXPECT_EQ(g_paused, 1);
}

TEST_F(PauseOptionsTest, PausingKeepsTheOptionsItsSlidersShow) {
  g_options.mouse_sensitivity = 1.4f;
  g_options.game_speed = 0.5f;
  pause_game(&g_mode_ninja);
  EXPECT_NEAR(g_options.mouse_sensitivity, 1.4f, 1e-5f);
  EXPECT_NEAR(g_options.game_speed, 0.5f, 1e-5f);
  EXPECT_STREQ(g_pause_panel.item_text[5], "MOUSE SENSITIVITY (HME,END) : x 1.4");
  EXPECT_STREQ(g_pause_panel.item_text[6], "GAME SPEED : 0.50");
}

TEST_F(PauseOptionsTest, EscapeIsLeftToTheGameWhilePaused) {
  pause_game(&g_mode_soccer);
  input_on_key_down(VK_ESCAPE);
  step();
  // The game resumes on Escape only 41 steps after the pause; the options do not leave.
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  EXPECT_EQ(g_paused, 1);
  input_on_key_up(VK_ESCAPE);
}

// ---------------------------------------------------------------- network games

TEST_F(ScreenTest, NetworkOptionsShowTheUpdateSpeedAndActOnlyOnATurnsFirstStep) {
  g_options.mouse_update_speed = 3;
  g_options.game_speed = 1.0f;
  game_start_session();
  g_net_game = 1;
  g_game_state = STATE_PLAYING;
  menu_handle_options();
  EXPECT_EQ(g_options.mouse_update_speed, 3);
  EXPECT_STREQ(g_dojo_pause_menu.item_text[3], "MOUSE UPDATE SPEED : 3 (16 FPS)");
  EXPECT_STREQ(g_dojo_pause_menu.item_text[2], "GAME SPEED : 1.00");

  struct Case {
    int32_t item, turn_step, page, state;
  };
  const Case cases[] = {
      {5, 1, 0, STATE_PLAYING},  {5, 0, DOJO_PAGE_KICK, STATE_PLAYING},
      {6, 0, DOJO_PAGE_BAN, STATE_PLAYING}, {7, 0, DOJO_PAGE_UNBAN, STATE_PLAYING},
      {8, 1, 0, STATE_PLAYING},  {8, 0, 0, STATE_DOJO},
      {4, 0, 0, STATE_PLAYING},  // re-sync is for the dojo screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " turn step " << c.turn_step);
    g_dojo_page = 0;
    g_game_state = STATE_PLAYING;
    g_turn_step = c.turn_step;
    g_dojo_pause_menu.hovered = c.item;
    g_player_inputs[0].left = 1;
    g_player_inputs[0].prev_left = 0;
    menu_handle_options();
    EXPECT_EQ(g_dojo_page, c.page);
    EXPECT_EQ(g_game_state, c.state);
    EXPECT_EQ(g_net_game, 1);
  }

  // The update-speed slider's ends, once the options show: 1 and 7 steps per turn.
  g_dojo_page = 0;
  g_game_state = STATE_PLAYING;
  g_paused = 1;
  g_pause_ticks = 11;
  g_dojo_pause_menu.slider_value[3] = 0.0f;
  g_dojo_pause_menu.slider_value[2] = 0.0f;
  menu_handle_options();
  EXPECT_STREQ(g_dojo_pause_menu.item_text[3], "MOUSE UPDATE SPEED : 1 (12 FPS)");
  g_dojo_pause_menu.slider_value[3] = 1.0f;
  menu_handle_options();
  EXPECT_EQ(g_options.mouse_update_speed, 7);
  g_paused = 0;
}

// A slider the player cannot see sets nothing: before the pause is 10 steps old, and under the
// kick, ban and unban pages, the settings keep their values whatever the sliders hold.
TEST_F(ScreenTest, NetworkOptionsUnseenSlidersSetNothing) {
  g_options.mouse_update_speed = 3;
  g_options.game_speed = 1.0f;
  game_start_session();
  g_net_game = 1;
  g_game_state = STATE_PLAYING;
  g_paused = 1;
  struct Case {
    int32_t ticks, page;
    bool shown;
  };
  const Case cases[] = {
      {10, 0, false}, {11, DOJO_PAGE_KICK, false}, {11, DOJO_PAGE_BAN, false},
      {11, DOJO_PAGE_UNBAN, false}, {11, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ticks " << c.ticks << " page " << c.page);
    g_options.mouse_update_speed = 3;
    g_options.game_speed = 1.0f;
    g_pause_ticks = c.ticks;
    g_dojo_page = c.page;
    g_dojo_pause_menu.slider_value[2] = 0.0f;
    g_dojo_pause_menu.slider_value[3] = 1.0f;
    menu_handle_options();
    EXPECT_EQ(g_options.mouse_update_speed, c.shown ? 7 : 3);
    EXPECT_EQ(g_options.game_speed, c.shown ? 0.25f : 1.0f);
  }
  g_paused = 0;
  g_dojo_page = 0;
}

TEST_F(ScreenTest, NetworkOptionsKeepEveryUpdateSpeedASessionStartsWith) {
  const int32_t fps[] = {0, 50, 25, 16, 12, 10, 8, 7};  // 50 steps a second over n steps a turn
  for (int32_t n = 1; n <= 7; ++n) {
    SCOPED_TRACE(testing::Message() << "speed " << n);
    g_options.mouse_update_speed = n;
    g_options.game_speed = 1.0f;
    game_start_session();
    g_net_game = 1;
    g_game_state = STATE_PLAYING;
    g_paused = 1;  // the options show, so their sliders are read back
    g_pause_ticks = 11;
    menu_handle_options();
    g_paused = 0;
    EXPECT_EQ(g_options.mouse_update_speed, n);
    char text[64];
    std::snprintf(text, sizeof text, "MOUSE UPDATE SPEED : %d (%d FPS)", n, fps[n]);
    EXPECT_STREQ(g_dojo_pause_menu.item_text[3], text);
  }
}

// ---------------------------------------------------------------- drawing

// Either fixture with the fonts recording what they draw.
template <class Base>
class DrawTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    recording_fonts_start(this->roots_);
    gfx_create_fonts();
  }
  void TearDown() override {
    recording_fonts_stop();
    Base::TearDown();
  }
  static bool drawn(const char* text) {
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      if (std::string(g_gfx_text_record[i].text) == text) return true;
    }
    return false;
  }
};
using OptionsDrawTest = DrawTest<OptionsTest>;
using PauseDrawTest = DrawTest<PauseOptionsTest>;

TEST_F(PauseDrawTest, TheSceneDrawsThePauseMenuWhilePausedAndNotOnceResumed) {
  pause_game(&g_mode_ninja);
  gfx_record_clear();
  gfx_text_record_clear();
  game_draw_scene();
  EXPECT_TRUE(drawn("GAME PAUSED"));
  EXPECT_TRUE(drawn("RESUME GAME"));
  EXPECT_TRUE(drawn("GAME SPEED : 1.00"));
  EXPECT_TRUE(drawn("BACK TO SUB GAMES MENU"));

  point_at_item(PAUSE_ITEM_RESUME);
  step(0, 0, true);
  gfx_text_record_clear();
  game_draw_scene();
  EXPECT_FALSE(drawn("RESUME GAME"));
}

TEST_F(OptionsDrawTest, TheScreenDrawsTheRebuiltTextsThroughTheLanguageTable) {
  text_add_line("MUSIC : ON=MUSIQUE : OUI");
  enter();
  gfx_record_clear();
  gfx_text_record_clear();
  menu_draw_options();
  EXPECT_TRUE(drawn("MUSIQUE : OUI"));
  EXPECT_TRUE(drawn("GAME SPEED : 1.00"));
  EXPECT_TRUE(drawn("BACK TO MAIN MENU"));
  EXPECT_FALSE(drawn("MUSIC :"));
}

}  // namespace
