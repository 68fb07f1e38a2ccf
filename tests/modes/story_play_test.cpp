// The story played through the real fixed step as a player plays it: from the scene select's
// click, a scripted cursor circles for chi, pulls a hand to walk, flings the body to the stars
// and strikes bags, pots and Fat Zevi; a computer opponent at seat 0 walks, takes the poses and
// picks up the reward; typed insults anger the Master until he and Fat Zevi win. The played
// training runs twice and must give the same hash at every step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "modes/story_draw.h"
#include "render/font.h"
#include "story_play_fixture.h"
#include "support/recording_fonts.h"

namespace {

TEST_F(StoryPlayThrough, BasicTrainingFromTheSceneSelectThroughItsThreeScenesToSceneFour) {
  Outcome runs[2];
  for (Outcome& run : runs) {
    p.start();
    ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
    ASSERT_EQ(g_story_state, STORY_INTRO);
    ASSERT_TRUE(skip_to(STORY_SCENE_1));
    ASSERT_NO_FATAL_FAILURE(play_scene_1());
    ASSERT_TRUE(skip_to(STORY_SCENE_2));
    ASSERT_NO_FATAL_FAILURE(play_punch_bag());
    p.idle(2);
    EXPECT_EQ(g_story_step, 2) << "the first wave of pots is out";
    EXPECT_EQ(g_pot_count, 8);
    ASSERT_NO_FATAL_FAILURE(play_pots());
    ASSERT_TRUE(skip_to(STORY_SCENE_3));
    ASSERT_NO_FATAL_FAILURE(play_scene_3());
    // Quick play keeps enough of the time bonuses to pass the training's 10,000 points.
    EXPECT_GT(util_curve_target(&me().score_curve), 10000.0f);
    ASSERT_EQ(g_story_state, STORY_CINEMA_3) << "score " << util_curve_target(&me().score_curve);
    ASSERT_TRUE(skip_to(STORY_SCENE_4));
    EXPECT_EQ(g_game_state, STATE_PLAYING);
    run = {p.hashes, p.steps};
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
}

// Each training scene, reached by play, fails once the Master has been angered and he and Fat
// Zevi have won: the failed screen, then through the game over and high-score screens back to
// the scene select. The failed training restarts from its start.
TEST_F(StoryPlayThrough, EachTrainingSceneFailsOnAnAngryMasterAndLeadsBackToTheSceneSelect) {
  for (int32_t scene : {STORY_SCENE_1, STORY_SCENE_2, STORY_SCENE_3}) {
    SCOPED_TRACE(scene);
    p.start();
    ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
    ASSERT_TRUE(skip_to(STORY_SCENE_1));
    if (scene != STORY_SCENE_1) {
      ASSERT_NO_FATAL_FAILURE(play_scene_1());
      ASSERT_TRUE(skip_to(STORY_SCENE_2));
    }
    if (scene == STORY_SCENE_3) {
      ASSERT_NO_FATAL_FAILURE(play_punch_bag());
      ASSERT_NO_FATAL_FAILURE(play_pots());
      ASSERT_TRUE(skip_to(STORY_SCENE_3));
    }
    ASSERT_TRUE(dismiss_card());
    ASSERT_NO_FATAL_FAILURE(anger_and_lose());
    EXPECT_EQ(g_story_state, STORY_START) << "a failed training restarts from the start";
    ASSERT_NO_FATAL_FAILURE(leave_to_scene_select());
  }
}

// MEDITATION from the scene select: the player, left at health 0.1, brings the feet together
// and powers the chi by circling until healed; cinema 9 is clicked through into scene 10. Two
// runs give the same hash at every step.
TEST_F(StoryPlayThrough, MeditationFromTheSceneSelectHealsIntoSceneTen) {
  constexpr int32_t ITEM_MEDITATION = 5;
  Outcome runs[2];
  for (Outcome& run : runs) {
    ASSERT_TRUE(open_entry(ITEM_MEDITATION));
    ASSERT_EQ(g_story_state, STORY_SCENE_9);
    ASSERT_FLOAT_EQ(me().health, 0.1f);
    ASSERT_TRUE(dismiss_card());
    meditate([] { return g_story_state != STORY_SCENE_9; }, 40);
    ASSERT_EQ(g_story_state, STORY_CINEMA_9) << "health " << me().health;
    ASSERT_TRUE(skip_to(STORY_SCENE_10));
    run = {p.hashes, p.steps};
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
}

// FILTHY NINJAS: one of the two ninjas beaten.
TEST_F(StoryFightThrough, FilthyNinjasAreBeatenIntoSceneEight) {
  win_twice({3, STORY_SCENE_7, {9, 10}, STORY_CINEMA_7, STORY_SCENE_8});
}

// NINJAS FROM HELL: both ninjas down while Zaz Bul Zuz flies above.
TEST_F(StoryFightThrough, NinjasFromHellAreBeatenIntoSceneFifteen) {
  win_twice({9, STORY_SCENE_14, {8, 9}, STORY_CINEMA_14, STORY_SCENE_15});
}

// Every scene-select entry past the training, clicked on a select where every scene has been
// reached: the scene's entry runs, its card is clicked away, and an idle player left to its
// foes for a while (or, where no foe does it reliably, given a last blow between two steps)
// fails to the failed screen with the scene's restart state written.
TEST_F(StoryPlayThrough, EveryLaterSceneSelectEntryOpensItsSceneAndFailsToItsRestart) {
  const struct {
    int32_t item, state, restart;
  } entries[] = {
      {1, STORY_SCENE_4, STORY_SCENE_4},   {2, STORY_SCENE_5, STORY_SCENE_5},   {3, STORY_SCENE_7, STORY_SCENE_7},
      {4, STORY_SCENE_8, STORY_SCENE_8},   {5, STORY_SCENE_9, STORY_SCENE_9},   {6, STORY_SCENE_10, STORY_SCENE_10},
      {7, STORY_SCENE_11, STORY_SCENE_11}, {8, STORY_SCENE_13, STORY_SCENE_13}, {9, STORY_SCENE_14, STORY_SCENE_14},
      {10, STORY_SCENE_15, STORY_SCENE_15},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.state);
    ASSERT_TRUE(open_entry(e.item));
    ASSERT_EQ(g_story_state, e.state);
    ASSERT_TRUE(dismiss_card());
    if (!p.idle_until([] { return g_game_state == STATE_FAILED; }, 600)) g_fighters[STORY_PLAYER].health = 0.0f;
    ASSERT_TRUE(p.idle_until([] { return g_game_state == STATE_FAILED; }, 2));
    EXPECT_EQ(g_story_state, e.restart);
  }
}

// FINAL CONFRONTATION from the scene select, through both of its scenes, the finale skipped
// by a click, the ending, the game over screen and the high-score table back to the scene
// select, whose pointer is the menu's again. Two runs give the same hash at every step.
TEST_F(StoryPlayThrough, FinalConfrontationWonThroughTheEndingAndGameOverToTheHighScores) {
  constexpr int32_t ITEM_FINAL_CONFRONTATION = 10, STORY_ZAZ = 8;
  const PointerLook menu = menu_look();
  Outcome runs[2];
  for (Outcome& run : runs) {
    ASSERT_TRUE(open_entry(ITEM_FINAL_CONFRONTATION));
    ASSERT_EQ(g_story_state, STORY_SCENE_15);
    ASSERT_TRUE(dismiss_card());
    p.idle(30);
    // Zaz Bul Zuz parries and flies: no scripted strike wears him down reliably within the
    // test's time. Scene 15 ends once his health is under a half (the scene holds it at 0.4
    // and above), so it is set to 0.45 between two steps, as a run of hits would leave it.
    g_fighters[STORY_ZAZ].health = 0.45f;
    ASSERT_TRUE(p.idle_until([] { return g_story_state == STORY_CINEMA_15; }, 2));
    ASSERT_TRUE(skip_to(STORY_SCENE_16));
    ASSERT_EQ(g_game_state, STATE_PLAYING);
    ASSERT_TRUE(dismiss_card());
    p.idle(30);
    EXPECT_EQ(g_story_state, STORY_SCENE_16);
    // Scene 16 is won when he is down: his health goes to 0 between two steps, as the last
    // blow would leave it.
    g_fighters[STORY_ZAZ].health = 0.0f;
    ASSERT_TRUE(p.idle_until([] { return g_story_state == STORY_FINALE; }, 2));
    // The finale's film runs to its end unless clicked; a click once it has faded in skips it.
    ASSERT_TRUE(p.until([] { return g_game_state == STATE_CREDITS; }, 100, [&] { p.click(); }));
    EXPECT_LT(g_film_frame, STORY_FINALE_END_FRAME) << "the click, not the film's end, left the finale";
    EXPECT_EQ(g_butterfly_count, 512);
    EXPECT_STREQ(g_ending_menu.item_text[0], "CONGRATULATIONS!!!");
    // Clicks do nothing while the ending counts down; one after it leads to the game over.
    for (int32_t i = 0; i < 5; ++i) p.click();
    EXPECT_EQ(g_game_state, STATE_CREDITS);
    ASSERT_TRUE(p.idle_until([] { return g_ending_countdown == 0; }, 260));
    EXPECT_EQ(g_game_state, STATE_CREDITS);
    p.click();
    ASSERT_EQ(g_game_state, STATE_GAME_OVER);
    EXPECT_GT(game_over_score(), 0) << "the time bonuses of the two won scenes count";
    ASSERT_NO_FATAL_FAILURE(game_over_to_scene_select());
    p.idle(5);
    expect_pointer_look(pointer_look(), menu);
    run = {p.hashes, p.steps};
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
}

// A title card clicked away stays on the screen in every frame until it has slid off: it is
// drawn in place in the frame of the click and then as it slides, never gone for a frame and
// back. The heading is the card's first line.
TEST_F(StoryPlayThrough, AClickedAwayCardIsDrawnInEveryFrameUntilItHasSlidOff) {
  const auto heading_drawn = [](const char* heading) {
    const int32_t n = std::min(g_gfx_text_record_count, GFX_TEXT_RECORD_MAX);
    for (int32_t i = 0; i < n; ++i) {
      if (std::strcmp(g_gfx_text_record[i].text, heading) == 0) return true;
    }
    return false;
  };
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_TRUE(open_entry(1));
  const char* lines[STORY_TITLE_LINES] = {};
  ASSERT_GT(story_title_lines(g_story_state, lines), 0);
  const std::string heading = text_lookup(lines[0]);
  ASSERT_TRUE(p.idle_until([] { return g_cinema_fade == 0 && g_cam_tracking && g_scene_title_ticks > 0; }, 1000));
  gfx_text_record_clear();
  p.step(0, 0, false);
  ASSERT_TRUE(heading_drawn(heading.c_str())) << "the card's heading is \"" << heading << "\"";
  // The button held until a step has taken the card away (the press reaches seat 0 in a step).
  for (int32_t i = 0; i < 10 && g_scene_title_ticks > 0; ++i) {
    gfx_text_record_clear();
    p.step(0, 0, true);
  }
  ASSERT_EQ(g_scene_title_ticks, 0);
  int32_t frames = 0;
  while (frames < 200) {
    const bool drawn = heading_drawn(heading.c_str());
    const bool on_screen = ui_is_panel_settled(&g_scene_title_menu) || ui_is_panel_leftover(&g_scene_title_menu);
    if (!on_screen) break;
    EXPECT_TRUE(drawn) << "frame " << frames << " after the click";
    gfx_text_record_clear();
    p.step(0, 0, false);
    frames += 1;
  }
  EXPECT_GT(frames, 1) << "the card never slid";
  EXPECT_LT(frames, 200) << "the card never left";
  recording_fonts_stop();
}

// Escape in a scene pauses it: the pause menu slides in over the standing scene, and its last
// item, which in the story names the scene select, leads there.
TEST_F(StoryPlayThrough, EscapePausesASceneAndTheMenuLeadsToTheSceneSelect) {
  ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
  ASSERT_TRUE(skip_to(STORY_SCENE_1));
  ASSERT_TRUE(dismiss_card());
  p.idle(60);  // past the pause key's gap after the start
  input_on_key_down(VK_ESCAPE);
  p.step(0, 0, false);
  input_on_key_up(VK_ESCAPE);
  ASSERT_EQ(g_paused, 1);
  const int32_t bonus = g_time_bonus;
  const float x = me().particles[POINT_HEAD].x;
  ASSERT_TRUE(p.idle_until([] { return ui_is_panel_settled(&g_pause_panel); }, 100)) << "the pause menu never showed";
  EXPECT_STREQ(g_pause_panel.item_text[0], "GAME PAUSED");
  EXPECT_STREQ(g_pause_panel.item_text[7], "BACK TO SCENE SELECTION");
  EXPECT_EQ(g_time_bonus, bonus) << "no story step runs while paused";
  EXPECT_EQ(me().particles[POINT_HEAD].x, x);
  constexpr int32_t PAUSE_CY = 300, PAUSE_HEIGHT = 4, PAUSE_ITEM_BACK = 7;
  p.point_at(400.0f, StoryPlayer::row_y(PAUSE_CY, PAUSE_HEIGHT, PAUSE_ITEM_BACK));
  ASSERT_EQ(g_pause_menu.hovered, PAUSE_ITEM_BACK);
  p.click();
  EXPECT_EQ(g_game_state, STATE_SCENE_SELECT);
  EXPECT_EQ(g_paused, 0);
  p.idle(5);
  const PointerLook left = pointer_look();
  // And the scene select works as before: the training can be chosen again.
  ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
  EXPECT_EQ(g_story_state, STORY_INTRO);
  expect_pointer_look(left, menu_look());
}

}  // namespace
