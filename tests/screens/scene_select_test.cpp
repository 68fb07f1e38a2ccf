// The scene select: locks and flashes from the secrets, choosing a scene, the preview film.
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "support/recording_fonts.h"
#include "world/story.h"

namespace {

// Drives the scene select menu through the fixed step and checks its locks, flashes, clicks and
// preview film. A test first writes the found secrets, then enters the screen, which builds the
// list from them, then steers the pointer and steps. The drawing test reads recorded text calls
// instead. CY and HEIGHT place the list for row_y: item i has its middle at 360 - 224 + 34 + 32 *
// i, so item 0 is at 170 and item 11 at 522.
constexpr int32_t CY = 360, HEIGHT = 6;

class SceneSelectTest : public ScreenTest {
 protected:
  static void enter() {
    g_cam_zoom = {1.0f, 1.0f};  // as the main menu leaves it; a game start sets -1
    menu_enter_scene_select();
    g_game_state = STATE_SCENE_SELECT;
  }
  // Enters with the pointer off the menu and waits until the menu has settled.
  static void enter_settled() {
    // The point lies left of the list, so no scene is hovered while the panel slides in.
    enter();
    point_at(100.0f, 300.0f);
    steps(25);
    ASSERT_TRUE(ui_is_panel_settled(&g_scene_menu));
  }
  // Call this before entering: the lock test reads the list right after enter() with no step
  // between. The reset keeps one case's flags out of the next.
  static void secrets(int32_t furthest, int32_t tracks, std::initializer_list<int32_t> unlocked) {
    save_reset_secrets();
    g_secrets.furthest_scene = furthest;
    g_secrets.tracks_found = tracks;
    for (int32_t flag : unlocked) g_secrets.unlocked[flag] = 1;
  }
};

// The first locked scene is one past the furthest, held to 1 to 11: furthest 3 gives 4, -4 gives
// 1, and 99 gives 11, which locks nothing. In these rows no locked scene flashes.
TEST_F(SceneSelectTest, ScenesPastTheFurthestAreLockedAndScenesWithASecretFlash) {
  struct Case {
    int32_t furthest, tracks;
    std::initializer_list<int32_t> unlocked;
    int32_t first_locked;  // 11: none
    std::vector<int32_t> flashing;
  };
  const Case cases[] = {
      {0, 0, {}, 1, {0}},
      {-4, 0, {}, 1, {0}},  // a record from outside the range counts as no scene reached
      {3, 3, {0}, 4, {0, 2, 3}},
      {5, 4, {0, 1, 7}, 6, {4, 5}},
      {10, 8, {0, 1, 2, 3, 4, 5, 7}, 11, {8, 10}},
      {11, 10, {0, 1, 2, 3, 4, 5, 6, 7}, 11, {}},
      {99, 7, {0, 1, 5, 6, 7}, 11, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "furthest " << c.furthest << " tracks " << c.tracks);
    secrets(c.furthest, c.tracks, c.unlocked);
    enter();
    EXPECT_EQ(g_scene_menu.item_count, 12);
    EXPECT_EQ(g_scene_menu.draw_frame, 0);
    EXPECT_STREQ(g_title_menu.item_text[0], "SELECT SCENE TO PLAY");
    for (int32_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      // Item 11 is the way back, so it stays open even when the scenes from 1 on are locked.
      const bool locked = i >= c.first_locked && i <= 10;
      EXPECT_EQ(g_scene_menu.locked[i], locked ? 1 : 0);
      if (locked) {
        EXPECT_STREQ(g_scene_menu.item_text[i], "locked scene");
      }
      bool flashes = false;
      for (int32_t f : c.flashing) flashes = flashes || f == i;
      EXPECT_EQ(g_scene_menu.item_flash[i], flashes ? 1 : 0);
    }
    EXPECT_STREQ(g_scene_menu.item_text[0], "BASIC TRAINING");
    EXPECT_STREQ(g_scene_menu.item_text[11], "BACK TO MAIN MENU");
  }
}

TEST_F(SceneSelectTest, AClickStartsAnUnlockedSceneAfterAWhiteFadeAndAnyOtherClickLeaves) {
  struct Case {
    int32_t furthest, item;
    int32_t story_state;  // -1: back to the main menu
  };
  const Case cases[] = {
      {0, 0, 0}, {0, 1, -1}, {0, 11, -1}, {3, 3, 15}, {3, 4, -1}, {10, 7, 23}, {11, 10, 31}, {11, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "furthest " << c.furthest << " item " << c.item);
    secrets(c.furthest, 0, {});
    // Leftovers of an earlier game: starting a scene has to clear the soccer mode and the score
    // and raise the pending flag.
    g_mode_soccer = 1;
    g_story_enter_pending = 0;
    util_curve_snap(&g_fighters[0].score_curve, 500.0f);
    enter_settled();
    point_at(400.0f, row_y(CY, HEIGHT, c.item));
    step(0, 0, true);
    // Locked scenes and the last item share this path: with furthest 3, item 4 leads back to the
    // main menu just as item 11 does.
    if (c.story_state < 0) {
      EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
      continue;
    }
    EXPECT_EQ(g_scene_choice, c.story_state);
    // The click's own step already counts as the first of the fade, so alpha is 8 here. It reaches
    // 248 at step 31, and step 32 caps 256 at 255 and changes the state. The limit of 100 ends the
    // loop if the state never changes.
    int32_t fade_steps = 1;
    while (g_game_state == STATE_SCENE_SELECT && fade_steps < 100) {
      EXPECT_EQ(g_fade_alpha, 8 * fade_steps);
      step();
      fade_steps += 1;
    }
    EXPECT_EQ(fade_steps, 32);
    EXPECT_EQ(g_game_state, STATE_PLAYING);
    EXPECT_EQ(g_story_state, c.story_state);
    EXPECT_EQ(g_story_enter_pending, 1);
    EXPECT_EQ(g_fade_alpha, 255);
    EXPECT_EQ(g_mode_soccer, 0);
    EXPECT_EQ(util_curve_value(&g_fighters[0].score_curve), 0.0f);
  }
}

TEST_F(SceneSelectTest, EscapeLeavesForTheMainMenu) {
  enter_settled();
  input_on_key_down(VK_ESCAPE);
  step();
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

TEST_F(SceneSelectTest, ThePreviewWaitsForThePointerToRestThenFadesOverToThatScene) {
  secrets(11, 10, {});
  // A frame outside the backdrop loop of 32 to 556, so the film has to be brought back into it.
  g_film_frame = 5000;
  enter_settled();
  // Off the list the backdrop loop plays, the overlay held near 96.
  steps(100);
  EXPECT_EQ(g_scene_preview, SCENE_BACK);
  EXPECT_GE(g_film_frame, 32);
  EXPECT_LE(g_film_frame, 556);
  EXPECT_GE(g_cinema_fade, 95);
  EXPECT_LE(g_cinema_fade, 96);

  // Sweeping to and fro along the "DIRTY TROLL" line: the overlay fades out, the preview stays.
  const float y = row_y(CY, HEIGHT, 2);
  point_at(300.0f, y);
  // Each pair of moves cancels out, so the pointer stays on the row at y 234 but is never at rest.
  for (int32_t i = 0; i < 150; ++i) {
    step(i % 2 ? 40 : -40, 0);
    ASSERT_EQ(g_scene_menu.hovered, 2);
    ASSERT_EQ(g_scene_preview, SCENE_BACK);
    if (i >= 100) {
      ASSERT_LE(g_cinema_fade, 1);
    }
    ASSERT_TRUE(g_film_frame >= 32 && g_film_frame <= 556);
  }

  // At rest the preview switches, the film jumps to the scene and the overlay fades back in.
  int32_t last_fade = g_cinema_fade;
  int32_t switched_at = -1;
  for (int32_t i = 0; i < 120; ++i) {
    step();
    if (switched_at < 0 && g_scene_preview == 2) {
      switched_at = i;
      // The fade of the step before must be 0: the picture changes only while the overlay is fully
      // faded out.
      EXPECT_EQ(last_fade, 0);
    }
    // From the switching step on, each step must raise the overlay until it reaches 95; after that
    // it may waver between 95 and 96.
    if (switched_at >= 0 && g_cinema_fade <= 96) {
      EXPECT_TRUE(g_cinema_fade > last_fade || g_cinema_fade >= 95);
    }
    last_fade = g_cinema_fade;
  }
  EXPECT_GE(switched_at, 0);
  EXPECT_LE(switched_at, 2);
  // The exact frame is still there more than a hundred steps after the switch, so this preview
  // holds its frame instead of playing on.
  EXPECT_EQ(g_film_frame, 3300);
  EXPECT_GE(g_cinema_fade, 95);
  EXPECT_LE(g_cinema_fade, 96);

  // A locked-looking or empty spot goes back to the backdrop at once.
  point_at(400.0f, row_y(CY, HEIGHT, 11));
  EXPECT_EQ(g_scene_preview, SCENE_BACK);
  EXPECT_EQ(g_scene_menu.hovered, SCENE_BACK);
  EXPECT_EQ(g_film_frame, 32);
}

class SceneSelectDrawTest : public SceneSelectTest {
 protected:
  void SetUp() override {
    SceneSelectTest::SetUp();
    // Recording starts before the fonts are created, and TearDown stops it before the base class
    // resets the globals.
    recording_fonts_start(roots_);
    gfx_create_fonts();
  }
  void TearDown() override {
    recording_fonts_stop();
    SceneSelectTest::TearDown();
  }
};

TEST_F(SceneSelectDrawTest, TheSecretHintIsCentredAtTheFootWithAShadow) {
  const char* hint = "FLASHING STARS INDICATE LEVEL CONTAINS A SECRET!";
  enter_settled();
  // Entering and settling are cleared from the records, so the search below sees the text of this
  // one draw call.
  gfx_record_clear();
  gfx_text_record_clear();
  menu_draw_scene_select();
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, hint, &w, &h);
  std::vector<GfxTextRecord> found;
  // The count is checked against the array's size too, so the index stays inside the record array
  // whatever the count says.
  for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
    if (std::string(g_gfx_text_record[i].text) == hint) found.push_back(g_gfx_text_record[i]);
  }
  ASSERT_EQ(found.size(), 2u);
  // The shadow comes first so that the white text covers it, two pixels further right and down. A
  // hint 301 pixels wide gives 301 / 2 = 150, so the text starts at 250 and its shadow at 252.
  EXPECT_EQ(found[0].x, static_cast<float>(402 - w / 2));
  EXPECT_EQ(found[0].y, 577.0f);
  EXPECT_EQ(found[0].colour, 0x80000000u);
  EXPECT_EQ(found[1].x, static_cast<float>(400 - w / 2));
  EXPECT_EQ(found[1].y, 575.0f);
  EXPECT_EQ(found[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(found[1].font, g_font_small);
}

}  // namespace
