// The high-score screen: inserting a finished game's score, the tables' availability and
// formats, sliding between tables by arrow and by time, the typed name, the way back, and what
// it draws. Everything that moves runs through the real app_step.
#include <string>
#include <vector>

#include "render/assets.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "score_fixture.h"
#include "support/recording_fonts.h"

namespace {

using HiScore = ScreensTest;

// Enters the screen as a finished game does, with fighter 0's score target at `score`.
void enter_after_game(int32_t table, float score, int32_t pending = HISCORE_PENDING) {
  screens_world(STATE_PLAYING, score);
  g_hiscore_table = table;
  g_hiscore_state = pending;
  hiscore_enter();
  g_game_state = STATE_HIGH_SCORES;
}

void enter_viewing(int32_t table) {
  scenario_build();
  screens_reset_globals();
  g_hiscore_table = table;
  hiscore_enter();
  g_game_state = STATE_HIGH_SCORES;
}

void unlock(bool ninja, bool soccer, bool chuchu, bool athletics) {
  save_reset_secrets();
  g_secrets.unlocked[0] = ninja;
  g_secrets.unlocked[1] = soccer;
  g_secrets.unlocked[2] = chuchu;
  g_secrets.unlocked[5] = athletics;
}

std::vector<int32_t> values(int32_t table) {
  std::vector<int32_t> v;
  for (const HiScoreEntry& r : g_hiscores[table].rows) v.push_back(r.value);
  return v;
}

// ---------------------------------------------------------------- insertion

TEST_F(HiScore, AScoreGoesBelowEveryRowItDoesNotBeat) {
  const struct {
    float score;
    int32_t row;  // -1: not inserted
  } cases[] = {{55000, 5}, {100000, 1}, {100001, 0}, {10001, 9}, {10000, -1}, {0, -1}, {-20, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    save_reset_high_scores();
    const HiScoreTable before = g_hiscores[1];
    g_hiscore_entry_table = g_hiscore_entry_row = 7;  // an earlier entry
    const int32_t earlier = g_hiscore_entry_row;
    // screens_world resets the entry: keep the earlier one through it.
    screens_world(STATE_PLAYING, c.score);
    g_hiscore_entry_table = g_hiscore_entry_row = earlier;
    g_hiscore_table = 1;
    g_hiscore_state = HISCORE_PENDING;
    hiscore_enter();
    if (c.row < 0) {
      EXPECT_EQ(g_hiscore_state, HISCORE_VIEWING) << "no name is asked for";
      EXPECT_EQ(g_hiscore_entry_row, 7);
      EXPECT_EQ(std::memcmp(&g_hiscores[1], &before, sizeof before), 0);
      continue;
    }
    EXPECT_EQ(g_hiscore_state, HISCORE_PENDING);
    EXPECT_EQ(g_hiscore_entry_table, 1);
    EXPECT_EQ(g_hiscore_entry_row, c.row);
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) {
      const HiScoreEntry& want = r < c.row ? before.rows[r] : r == c.row ? before.rows[r] : before.rows[r - 1];
      EXPECT_STREQ(g_hiscores[1].rows[r].name, want.name) << r;
      EXPECT_EQ(g_hiscores[1].rows[r].value, r == c.row ? static_cast<int32_t>(c.score) : want.value) << r;
    }
    EXPECT_EQ(std::memcmp(&g_hiscores[0], &before, sizeof before), 0) << "other tables untouched";
  }
}

TEST_F(HiScore, FiftyFiveThousandTakesRowFiveAndPushesTheLastRowOut) {
  enter_after_game(HISCORE_NINJA_ONSLAUGHT, 55000.0f);
  EXPECT_EQ(values(1), (std::vector<int32_t>{100000, 90000, 80000, 70000, 60000, 55000, 50000, 40000, 30000, 20000}));
  EXPECT_STREQ(g_hiscores[1].rows[5].name, "MON KEE") << "the old row 5's name until the new one is typed";
  EXPECT_STREQ(g_hiscores[1].rows[6].name, "MON KEE");
  EXPECT_STREQ(g_hiscores[1].rows[9].name, "NINJA");
  // The game ended with the count still at 0: the score inserted is the one the game over
  // screen showed, the curve's target.
  EXPECT_EQ(util_curve_value(&g_fighters[0].score_curve), 0.0f);
}

TEST_F(HiScore, TheAthleticsEntryKeepsTheWorldAndWaitsForItsName) {
  scenario_build();
  screens_reset_globals();
  const int32_t pointers = ent_count_pointers();
  util_curve_snap(&g_fighters[0].score_curve, 9800.0f);  // a sprint of 2.00 s
  g_cinema_fade = 7;
  g_hiscore_table = HISCORE_SPRINT;
  g_hiscore_state = HISCORE_PENDING_ATHLETICS;
  hiscore_enter();
  EXPECT_EQ(g_hiscore_state, HISCORE_PENDING_ATHLETICS);
  EXPECT_EQ(g_hiscore_entry_row, 0);
  EXPECT_EQ(g_hiscores[HISCORE_SPRINT].rows[0].value, 9800);
  EXPECT_EQ(g_cinema_fade, 7) << "the athletics screen keeps its own world";
  EXPECT_EQ(ent_count_pointers(), pointers);
}

TEST_F(HiScore, EnteringBuildsThePanelsThePointerAndTheCamera) {
  scenario_build();
  screens_reset_globals();
  ent_spawn(ENT_POINTER, 0, 0, 1.0f, ent_word_i(3), 0, 0, 0, 0, 0, 0, 0, 3);
  std::snprintf(g_hiscore_name, sizeof g_hiscore_name, "%s", "Tamsin");
  g_level_width = 3201;
  g_hiscore_table = 42;  // from no table: the training table
  hiscore_enter();
  EXPECT_EQ(g_hiscore_table, 0);
  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  EXPECT_EQ(g_entities[3].type, ENT_NONE) << "the world is cleared";
  EXPECT_FLOAT_EQ(g_entities[0].depth.cur, 0.99f);
  EXPECT_EQ(g_cinema_fade, 128);
  EXPECT_EQ(g_camera.zoom.value, 0.65f);
  EXPECT_EQ(g_camera.x.target, 1600.0f);
  EXPECT_EQ(g_camera.y.target, -500.0f);
  EXPECT_EQ(g_camera.y.duration, 1.0f);

  EXPECT_STREQ(g_hiscore_title_menu.item_text[0], "HIGH SCORES");
  EXPECT_EQ(g_hiscore_title_menu.centre_y, 80);
  ASSERT_EQ(g_hiscore_table_menu.item_count, 12);
  EXPECT_STREQ(g_hiscore_table_menu.item_text[0], "TRAINING");
  EXPECT_EQ(g_hiscore_table_menu.item_kind[5], MENU_ITEM_LABEL);
  EXPECT_STREQ(g_hiscore_table_menu.item_text[HISCORE_ITEM_BACK], "BACK TO MAIN MENU");
  EXPECT_EQ(g_hiscore_table_menu.item_kind[HISCORE_ITEM_BACK], MENU_ITEM_BUTTON);
  EXPECT_EQ(g_hiscore_table_menu.draw_frame, 0);
  EXPECT_STREQ(g_hiscore_name_entry.title, "ENTER NAME FOR HIGH SCORE TABLE!");
  EXPECT_STREQ(g_hiscore_name_entry.text, "Tamsin");
  EXPECT_EQ(g_hiscore_name_entry.max_length, 22);
}

// ---------------------------------------------------------------- tables

TEST(HiScoreTables, ValuesShowInTheirTablesUnits) {
  const struct {
    int32_t table, value;
    const char* text;
  } cases[] = {
      {HISCORE_TRAINING, 100000, "100000"}, {HISCORE_ATHLETICS, -7, "-7"},
      {HISCORE_SPRINT, 8766, "12.34"},      {HISCORE_SPRINT, 10000, "0.00"},
      {HISCORE_LONG_JUMP, 7000, "35.00 m"}, {HISCORE_KICKING, 2, "0.01 m"},
      {HISCORE_HIGH_JUMP, 2147483647, "10737418.00 m"},
  };
  for (const auto& c : cases) {
    char text[48];
    hiscore_format_value(c.table, c.value, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.table << " " << c.value;
  }
  EXPECT_STREQ(hiscore_table_title(HISCORE_CHUCHU), "CHU CHU WING POO");
  EXPECT_STREQ(hiscore_table_title(HISCORE_THROWING), "DISTANCE THROWING");
  EXPECT_STREQ(hiscore_table_title(10), "");
}

TEST_F(HiScore, ArrowsSkipLockedTablesAndWrap) {
  const struct {
    bool ninja, soccer, chuchu, athletics;
    int32_t from, next, previous;
  } cases[] = {
      {true, true, true, false, 0, 1, 3},   {true, true, true, false, 3, 0, 2},
      {false, false, false, false, 0, 0, 0}, {true, true, true, true, 9, 0, 8},
      {true, true, true, true, 0, 1, 9},    {false, false, false, true, 0, 4, 9},
      {true, false, true, false, 1, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ninja << c.soccer << c.chuchu << c.athletics << " from " << c.from);
    unlock(c.ninja, c.soccer, c.chuchu, c.athletics);
    g_hiscore_table = g_hiscore_target = c.from;
    g_hiscore_auto_timer = 50.0f;
    hiscore_select_next_table();
    EXPECT_EQ(g_hiscore_target, c.next);
    EXPECT_EQ(g_hiscore_auto_timer, 0.0f);
    g_hiscore_target = c.from;
    hiscore_select_previous_table();
    EXPECT_EQ(g_hiscore_target, c.previous);
  }
}

// The arrow under the pointer acts when the button is let go, or every step once it has been
// held for more than 25 steps; elsewhere nothing happens.
TEST_F(HiScore, ArrowsActOnReleaseOrWhileHeldLong) {
  unlock(true, true, true, true);
  const auto put_pointer = [](float x, float y) {
    g_entities[0].proj_x = x;
    g_entities[0].proj_y = y;
  };
  const auto step = [](bool left) {
    PlayerInput& in = g_player_inputs[0];
    in.prev_left = in.left;
    in.left = left;
    hiscore_update_arrows();
  };
  put_pointer(700.0f, 200.0f);
  step(true);
  step(true);
  EXPECT_EQ(g_hiscore_target, 0);
  step(false);
  EXPECT_EQ(g_hiscore_target, 1) << "on release";
  step(false);
  EXPECT_EQ(g_hiscore_target, 1);

  std::vector<int32_t> targets;
  for (int32_t i = 0; i < 28; ++i) {
    step(true);
    targets.push_back(g_hiscore_target);
  }
  EXPECT_EQ(targets[24], 1) << "25 steps held";
  EXPECT_EQ(targets[25], 2);
  EXPECT_EQ(targets[26], 3);
  EXPECT_EQ(targets[27], 4);

  put_pointer(100.0f, 200.0f);
  step(false);
  EXPECT_EQ(g_hiscore_target, 3) << "the left arrow, on release";

  // The boxes are open: their edges do not count.
  for (const auto& p : {std::pair{116.0f, 200.0f}, std::pair{100.0f, 184.0f}, std::pair{684.0f, 200.0f},
                        std::pair{400.0f, 200.0f}}) {
    put_pointer(p.first, p.second);
    step(true);
    step(false);
    EXPECT_EQ(g_hiscore_target, 3) << p.first << ", " << p.second;
  }
}

// A new selection slides the old rows off; past 800 pixels the shown table changes and the new
// one slides in from the other side, while the heading follows the selection at once.
TEST_F(HiScore, TheSlideSwapsTheTableWhenTheOldRowsAreOff) {
  enter_viewing(0);
  unlock(true, true, true, true);
  ASSERT_TRUE(screens_settle(g_hiscore_table_menu));
  hiscore_select_next_table();
  screens_step();
  EXPECT_STREQ(g_hiscore_table_menu.item_text[0], "NINJA ONSLAUGHT");
  EXPECT_EQ(g_hiscore_table, 0);
  float before = 0.0f;
  int32_t steps = 0;
  while (g_hiscore_table == 0 && steps < 100) {
    before = util_curve_value(&g_hiscore_slide);
    screens_step();
    ++steps;
  }
  EXPECT_EQ(g_hiscore_table, 1);
  // The last step without the swap ended short of -800; the swap came with the next advance.
  EXPECT_GE(before, -800.0f);
  EXPECT_LT(before, -750.0f);
  EXPECT_EQ(g_hiscore_slide.start_value, 1600.0f) << "in from the right";
  EXPECT_EQ(g_hiscore_slide.target, 0.0f);
  for (int32_t i = 0; i < 60; ++i) screens_step();
  EXPECT_EQ(util_curve_value(&g_hiscore_slide), 0.0f);

  hiscore_select_previous_table();
  EXPECT_EQ(g_hiscore_slide.target, 1600.0f) << "the previous table comes in from the left";
}

// With nothing else to show, a change of table brings the shown one back instead of sliding it
// off for good; the same when the selection returns to it before the swap.
TEST_F(HiScore, ASelectionOfTheShownTableKeepsItInView) {
  enter_viewing(0);
  for (int32_t i = 0; i < 700; ++i) screens_step();  // the timer asks for the next table once
  EXPECT_EQ(g_hiscore_table, 0);
  EXPECT_EQ(util_curve_value(&g_hiscore_slide), 0.0f);

  unlock(true, false, false, false);
  hiscore_select_next_table();
  for (int32_t i = 0; i < 5; ++i) screens_step();
  hiscore_select_previous_table();
  for (int32_t i = 0; i < 80; ++i) screens_step();
  EXPECT_EQ(g_hiscore_table, 0);
  EXPECT_EQ(util_curve_value(&g_hiscore_slide), 0.0f);
}

TEST_F(HiScore, TheNextTableComesByItselfEveryTwelveSeconds) {
  enter_viewing(0);
  unlock(true, false, false, false);
  for (int32_t i = 0; i < 600; ++i) screens_step();
  EXPECT_EQ(g_hiscore_target, 0);
  screens_step();
  EXPECT_EQ(g_hiscore_target, 1);
}

// ---------------------------------------------------------------- the name

TEST_F(HiScore, TheTypedNameGoesIntoTheNewRowOnceEnterIsLetGo) {
  enter_after_game(HISCORE_NINJA_ONSLAUGHT, 55000.0f);
  ASSERT_TRUE(screens_settle(g_hiscore_name_entry));
  // Bytes the font does not draw are dropped; a conversion is only text; typing stops at 20.
  screens_type("%s%n\x01\x7f");
  screens_type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (int32_t i = 0; i < 40; ++i) screens_step();
  EXPECT_STREQ(g_hiscore_name_entry.text, "%s%nABCDEFGHIJKLMNOP");

  input_on_key_down(VK_RETURN);
  input_on_char('\r');
  screens_step();
  EXPECT_EQ(g_hiscore_state, HISCORE_PENDING) << "Enter is still down";
  EXPECT_STREQ(g_hiscores[1].rows[5].name, "MON KEE");
  input_on_key_up(VK_RETURN);
  screens_step();
  EXPECT_EQ(g_hiscore_state, HISCORE_VIEWING);
  EXPECT_STREQ(g_hiscores[1].rows[5].name, "%s%nABCDEFGHIJKLMNOP");
  EXPECT_EQ(g_hiscores[1].rows[5].value, 55000);
  EXPECT_STREQ(g_hiscore_name, "%s%nABCDEFGHIJKLMNOP");
  EXPECT_EQ(g_hiscore_auto_timer, -600.0f) << "the new row stays in view for 1200 steps";

  // The next game's entry offers that name; Return keeps it.
  save_reset_high_scores();
  std::snprintf(g_hiscore_name, sizeof g_hiscore_name, "%s", "%s%nABCDEFGHIJKLMNOP");
  g_hiscore_state = HISCORE_PENDING;
  hiscore_enter();
  EXPECT_STREQ(g_hiscore_name_entry.text, "%s%nABCDEFGHIJKLMNOP");
  ASSERT_TRUE(screens_settle(g_hiscore_name_entry));
  screens_press_key(VK_RETURN, '\r');
  EXPECT_EQ(g_hiscore_state, HISCORE_VIEWING);
  EXPECT_STREQ(g_hiscores[1].rows[5].name, "%s%nABCDEFGHIJKLMNOP");
}

// The athletics screen runs the update in its own step and waits for state 4.
TEST_F(HiScore, TheAthleticsEntryEndsInStateFour) {
  enter_after_game(HISCORE_LONG_JUMP, 40000.0f, HISCORE_PENDING_ATHLETICS);
  ASSERT_EQ(g_hiscore_state, HISCORE_PENDING_ATHLETICS);
  const auto athletics_step = [] {
    hiscore_update();
    ui_animate_panels();
  };
  for (int32_t i = 0; i < 30; ++i) athletics_step();
  screens_type("Ada\r");
  for (int32_t i = 0; i < 5; ++i) athletics_step();
  EXPECT_EQ(g_hiscore_state, HISCORE_ENTERED);
  EXPECT_STREQ(g_hiscores[HISCORE_LONG_JUMP].rows[g_hiscore_entry_row].name, "Ada");
}

// In dojo games nobody is asked: the row takes the name it went in with, cut to what the font
// draws and to the field, and carries the entry's own score, not fighter 0's.
TEST_F(HiScore, DojoEntriesTakeTheirOwnScoreAndName) {
  const struct {
    const char* given;
    const char* row_name;
  } cases[] = {{"KES\x01TREL\x7f", "KESTREL"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    screens_world(STATE_PLAYING, 100.0f);
    g_mode_dojo = 1;
    g_hiscore_table = HISCORE_THROWING;
    g_hiscore_state = HISCORE_PENDING_ATHLETICS;
    hiscore_enter_entry(30000, c.given);
    ASSERT_EQ(g_hiscore_state, HISCORE_PENDING_ATHLETICS);
    EXPECT_EQ(g_hiscores[HISCORE_THROWING].rows[g_hiscore_entry_row].value, 30000);
    EXPECT_STREQ(g_hiscores[HISCORE_THROWING].rows[g_hiscore_entry_row].name, c.row_name);
    EXPECT_TRUE(hiscore_step_athletics_entry()) << "entered at once";
    EXPECT_EQ(g_hiscore_state, HISCORE_ENTERED);
    g_mode_dojo = 0;
  }
  screens_world(STATE_PLAYING, 100.0f);
  char unterminated[40];
  std::memset(unterminated, 'W', sizeof unterminated);
  g_hiscore_table = HISCORE_THROWING;
  g_hiscore_state = HISCORE_PENDING_ATHLETICS;
  hiscore_enter_entry(30000, unterminated);
  EXPECT_EQ(std::string(g_hiscores[HISCORE_THROWING].rows[g_hiscore_entry_row].name), std::string(31, 'W'));
}

// ---------------------------------------------------------------- the way back

TEST_F(HiScore, BackGoesToTheScreenThatOpenedTheTablesAndEscapeToTheMainMenu) {
  const struct {
    int32_t back, state;
  } cases[] = {{STATE_MAIN_MENU, STATE_MAIN_MENU},
               {STATE_SINGLE_PLAYER_MENU, STATE_SINGLE_PLAYER_MENU},
               {STATE_SCENE_SELECT, STATE_SCENE_SELECT},
               {STATE_OPTIONS, STATE_HIGH_SCORES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.back);
    enter_viewing(0);
    g_hiscore_back_state = c.back;
    ASSERT_TRUE(screens_settle(g_hiscore_table_menu));
    ASSERT_TRUE(screens_steer_to(400.0f, 500.0f));
    screens_step(true);
    EXPECT_EQ(g_hiscore_table_menu.hovered, HISCORE_ITEM_BACK);
    EXPECT_EQ(g_game_state, c.state);
  }
  // Escape leads to the main menu whatever the back state.
  input_on_key_down(VK_ESCAPE);
  screens_step();
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

TEST_F(HiScore, EscapeLeavesAtOnceWhateverElseItsStepHolds) {
  enter_viewing(0);
  unlock(true, false, false, false);
  g_hiscore_back_state = STATE_SINGLE_PLAYER_MENU;
  ASSERT_TRUE(screens_settle(g_hiscore_table_menu));
  ASSERT_TRUE(screens_steer_to(400.0f, 500.0f));
  // The same step clicks the back button and ends the wait for the next table.
  g_hiscore_auto_timer = 600.0f;
  input_on_key_down(VK_ESCAPE);
  screens_step(true);
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  EXPECT_EQ(g_hiscore_target, 0);
}

TEST_F(HiScore, AClickElsewhereOrDuringNameEntryDoesNotLeave) {
  enter_viewing(0);
  ASSERT_TRUE(screens_settle(g_hiscore_table_menu));
  ASSERT_TRUE(screens_steer_to(400.0f, 300.0f));
  screens_step(true);
  screens_step(false);
  EXPECT_EQ(g_game_state, STATE_HIGH_SCORES);

  enter_after_game(HISCORE_TRAINING, 99999.0f);
  ASSERT_TRUE(screens_settle(g_hiscore_name_entry));
  input_on_key_down(VK_ESCAPE);
  screens_step();
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_HIGH_SCORES) << "Escape empties the line; it does not leave";
  EXPECT_EQ(g_hiscore_state, HISCORE_PENDING);
}

}  // namespace

// ---------------------------------------------------------------- drawing

namespace {

constexpr int32_t ARROW_SLOT = 600;
constexpr int32_t STAR_SLOT = 593;

struct Drawn {
  float x, y, w, h;
  int32_t alpha;
  bool mirrored;
};

class HiScoreDraw : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    recording_fonts_start(roots_);
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
    std::memcpy(saved_sets_, g_sprite_sets, sizeof saved_sets_);
    g_textures[ARROW_SLOT].name = ARROW_SLOT;
    g_textures[STAR_SLOT].name = STAR_SLOT;
    g_sprite_transform = {1.0f, 1.0f, 0, 0};
  }
  void TearDown() override {
    recording_fonts_stop();
    g_textures[ARROW_SLOT] = GfxTexture{};
    g_textures[STAR_SLOT] = GfxTexture{};
    std::memcpy(g_sprite_sets, saved_sets_, sizeof saved_sets_);
    ScreensTest::TearDown();
  }
  // The arrow and star rows point at the fixture's textures at every draw: entering the screen
  // builds a fresh world, whose sprite rows are the program's own.
  static void draw() {
    g_sprite_sets[21][0] = ARROW_SLOT;
    g_sprite_sets[SPRITE_SET_STAR][0] = STAR_SLOT;
    gfx_record_clear();
    gfx_text_record_clear();
    hiscore_draw();
    ASSERT_LE(g_gfx_text_record_count, GFX_TEXT_RECORD_MAX);
    ASSERT_LE(g_gfx_record_count, GFX_RECORD_MAX);
  }
  // The texts drawn with exactly this content and colour, in order.
  static std::vector<const GfxTextRecord*> texts(const char* text, uint32_t colour) {
    std::vector<const GfxTextRecord*> out;
    for (int32_t i = 0; i < g_gfx_text_record_count; ++i) {
      const GfxTextRecord& r = g_gfx_text_record[i];
      if (std::strcmp(r.text, text) == 0 && r.colour == colour) out.push_back(&r);
    }
    return out;
  }
  static std::vector<Drawn> sprites(uint32_t texture) {
    std::vector<Drawn> out;
    for (int32_t i = 0; i < g_gfx_record_count; ++i) {
      const GfxRecordedQuad& r = g_gfx_record[i];
      if (r.texture != texture) continue;
      const QuadVertex* v = r.vertices;
      out.push_back({(v[0].x + v[3].x) / 2.0f + 400.0f, (v[0].y + v[3].y) / 2.0f + 300.0f, v[1].x - v[0].x,
                     v[2].y - v[0].y, static_cast<int32_t>(v[0].diffuse >> 24), v[0].u > v[1].u});
    }
    return out;
  }
  static int32_t width(const char* text) {
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_small, text, &w, &h);
    return w;
  }
  TempRoots roots_;
  int32_t saved_sets_[SPRITE_SET_COUNT][SPRITE_SET_LENGTH] = {};
};

constexpr uint32_t WHITE = 0xffffffffu;
constexpr uint32_t SHADOW = 0x80000000u;

}  // namespace

TEST_F(HiScoreDraw, RowsShowNamesAndValuesAtTheSlideWithTheNewEntryStarred) {
  enter_after_game(HISCORE_SPRINT, 9725.0f);  // 2.75 s: row 2
  ASSERT_EQ(g_hiscore_entry_row, 2);
  std::snprintf(g_hiscores[HISCORE_SPRINT].rows[7].name, 32, "%s", "%s%n%x");
  g_hiscore_state = HISCORE_VIEWING;
  util_curve_snap(&g_hiscore_slide, 150.0f);
  g_hiscore_table_menu.flash_counter = 40;
  draw();

  const HiScoreTable& t = g_hiscores[HISCORE_SPRINT];
  for (int32_t i = 0; i < HISCORE_ROWS; ++i) {
    SCOPED_TRACE(i);
    const float y = static_cast<float>(230 + 23 * i);
    // Rows 2 and 3 both carry the moved name until the new one is typed: one per row.
    const auto on_row = [y](std::vector<const GfxTextRecord*> v, float dy) {
      std::erase_if(v, [&](const GfxTextRecord* r) { return r->y != y + dy; });
      return v;
    };
    const auto names = on_row(texts(t.rows[i].name, WHITE), 0.0f);
    const auto name_shadows = on_row(texts(t.rows[i].name, SHADOW), 2.0f);
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(name_shadows.size(), 1u);
    EXPECT_EQ(names[0]->x, 370.0f);
    EXPECT_EQ(names[0]->y, y);
    EXPECT_EQ(name_shadows[0]->x, 372.0f);
    EXPECT_EQ(name_shadows[0]->y, y + 2.0f);
    EXPECT_LT(name_shadows[0], names[0]) << "the shadow first";

    char value[48];
    hiscore_format_value(HISCORE_SPRINT, t.rows[i].value, value, sizeof value);
    const auto values = texts(value, WHITE);
    ASSERT_EQ(values.size(), 1u) << value;
    EXPECT_EQ(values[0]->x, 730.0f - static_cast<float>(width(value))) << "right-aligned at 580";
    EXPECT_EQ(values[0]->y, y);
    EXPECT_EQ(texts(value, SHADOW).size(), 1u);
  }
  EXPECT_EQ(texts("2.75", WHITE).size(), 1u);
  EXPECT_EQ(texts("3.40", WHITE).size(), 1u) << "3.50 s has dropped out";
  EXPECT_TRUE(texts("3.50", WHITE).empty());

  const auto stars = sprites(STAR_SLOT);
  ASSERT_EQ(stars.size(), 2u);
  for (const Drawn& s : stars) {
    EXPECT_EQ(s.y, 23.0f * 2 + 238.0f);
    EXPECT_EQ(s.w, 20.0f);
    EXPECT_EQ(s.h, 20.0f);
    EXPECT_EQ(s.alpha, 255 - 80);
  }
  EXPECT_EQ(stars[0].x, 360.0f);
  EXPECT_EQ(stars[1].x, 740.0f);

  // Another table shown: no stars.
  g_hiscore_table = HISCORE_TRAINING;
  draw();
  EXPECT_TRUE(sprites(STAR_SLOT).empty());
  EXPECT_EQ(texts("100000", WHITE).size(), 1u);
}

TEST_F(HiScoreDraw, TheArrowUnderThePointerIsFullSize) {
  enter_viewing(0);
  const struct {
    float x, y;
    float left_w, right_w;
    int32_t left_alpha, right_alpha;
  } cases[] = {{100, 200, 64, 32, 255, 128}, {700, 210, 32, 64, 128, 255}, {400, 200, 32, 32, 128, 128}};
  for (const auto& c : cases) {
    g_entities[0].proj_x = c.x;
    g_entities[0].proj_y = c.y;
    draw();
    const auto arrows = sprites(ARROW_SLOT);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0].x, 100.0f);
    EXPECT_EQ(arrows[0].y, 200.0f);
    EXPECT_TRUE(arrows[0].mirrored);
    EXPECT_EQ(arrows[0].w, c.left_w);
    EXPECT_EQ(arrows[0].alpha, c.left_alpha);
    EXPECT_EQ(arrows[1].x, 700.0f);
    EXPECT_FALSE(arrows[1].mirrored);
    EXPECT_EQ(arrows[1].w, c.right_w);
    EXPECT_EQ(arrows[1].alpha, c.right_alpha);
  }
}

// While the name is typed the panel shows instead of the table; in state 2 the athletics screen
// draws it itself.
TEST_F(HiScoreDraw, NameEntryShowsThePanelInsteadOfTheTable) {
  enter_after_game(HISCORE_TRAINING, 99999.0f);
  draw();
  bool title = false;
  for (int32_t i = 0; i < g_gfx_text_record_count; ++i) {
    title = title || std::strcmp(g_gfx_text_record[i].text, "ENTER NAME FOR HIGH SCORE TABLE!") == 0;
  }
  EXPECT_TRUE(title);
  EXPECT_EQ(texts("guest", WHITE).size(), 1u);
  EXPECT_TRUE(texts("HA JI MI", WHITE).empty()) << "no table rows";
  EXPECT_TRUE(sprites(ARROW_SLOT).empty());

  g_hiscore_state = HISCORE_PENDING_ATHLETICS;
  draw();
  EXPECT_TRUE(texts("guest", WHITE).empty());
}
