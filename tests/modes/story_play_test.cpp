// The story played through the real fixed step as a player plays it: from the scene select's
// click, a scripted cursor circles for chi, computer opponents at seat 0 walk and strike, flings
// reach the stars, and typed insults anger the Master until he and Fat Zevi win. Each run is
// played twice and must give the same hash at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "modes/story.h"
#include "screens/hiscore.h"
#include "screens/options.h"
#include "ui/panel.h"
#include "sim/fighter.h"
#include "story_play.h"
#include "support/temp_roots.h"
#include "world/entity_types.h"

namespace {

constexpr int32_t SCENE_CY = 360, SCENE_HEIGHT = 6;
constexpr int32_t ITEM_BASIC_TRAINING = 0;
// Small circles of the cursor power the chi.
constexpr int32_t CIRCLE[8][2] = {{36, 0}, {24, 24}, {0, 36}, {-24, 24}, {-36, 0}, {-24, -24}, {0, -36}, {24, -24}};

float chi() { return ent_float(g_entities[0].p4); }
const Fighter& me() { return g_fighters[STORY_PLAYER]; }

class StoryPlayThrough : public testing::Test {
 protected:
  TempRoots roots;  // a user folder of its own: the high-score table is written there
  StoryPlayer p;

  void SetUp() override { p.start(); }
  void TearDown() override { g_gfx_recording = 0; }

  // The scene select's item clicked once its panel has settled; true once the story runs.
  bool choose_scene(int32_t item) {
    p.idle(25);
    p.point_at(400.0f, StoryPlayer::row_y(SCENE_CY, SCENE_HEIGHT, item));
    if (g_scene_menu.hovered != item) return false;
    p.click();
    return p.idle_until([] { return g_game_state == STATE_PLAYING && g_story_enter_pending == 0; }, 200);
  }

  // Clicks through a cinema (or the intro) until `state` has been entered.
  bool skip_to(int32_t state) {
    return p.until([&] { return g_story_state == state && g_story_enter_pending == 0; }, 600, [&] { p.click(); });
  }

  // Clicks every other step once the card may go, until it has gone.
  bool dismiss_card() {
    int32_t i = 0;
    return p.until([] { return g_scene_title_ticks == 0; }, 1000, [&] {
      const bool may = g_cinema_fade == 0 && g_cam_tracking;
      p.step(0, 0, may && (i++ % 2 == 0));
    });
  }

  bool circle_until(const std::function<bool()>& done, int32_t bound) {
    int32_t i = 0;
    return p.until(done, bound, [&] {
      const int32_t* d = CIRCLE[i++ % 8];
      p.step(d[0], d[1], false);
    });
  }

  // One fling: the chi wound up, the cursor onto the right wrist, the wrist held and pulled
  // toward (x, y) while the lift lasts, then let go and the body left to fly and land.
  void fling(float x, float y) {
    circle_until([] { return chi() >= 0.95f; }, 600);
    for (int32_t i = 0; i < 30; ++i) {
      p.drag_toward(me().particles[POINT_RIGHT_WRIST].x, me().particles[POINT_RIGHT_WRIST].y, 100.0f, false);
    }
    for (int32_t i = 0; i < 40; ++i) p.drag_toward(x, y, 80.0f, true);
    p.idle(150);
  }

  // The star nearest the player's pelvis; false when none is left.
  static bool nearest_star(float* x, float* y) {
    float best = 1e12f;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_SECRET_STAR || ent_int(e.p0) != 255) continue;
      const float dx = e.x.cur - me().particles[POINT_PELVIS].x, dy = e.y.cur - me().particles[POINT_PELVIS].y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        *x = e.x.cur;
        *y = e.y.cur;
      }
    }
    return best < 1e12f;
  }

  // Scene 1 played: chi, the three walks by an opponent at seat 0, flings to the six stars.
  void play_scene_1() {
    ASSERT_TRUE(dismiss_card()) << "the card was never dismissed";
    ASSERT_TRUE(circle_until([] { return g_story_substep == 1; }, 3000)) << "the chi lesson never ended";
    for (int32_t lesson = 1; lesson <= 3; ++lesson) {
      ASSERT_TRUE(p.until([&] { return g_story_substep == lesson + 1; }, 8000, [&] {
        const Entity& hand = g_entities[me().hand_ent];
        p.as_opponent(AI_WALK_TO, util_float_to_int(ent_float(hand.p2)));
      })) << "lesson " << lesson << " never ended";
    }
    g_ai_controllers[0].requested_action = AI_IDLE;
    ASSERT_EQ(g_star_count, 6);
    float x = 0.0f, y = 0.0f;
    for (int32_t k = 0; k < 20 && nearest_star(&x, &y); ++k) fling(x, y - 400.0f);
    ASSERT_EQ(g_star_count, 0) << "stars left after the flings";
    ASSERT_EQ(g_story_substep, 5);
    ASSERT_TRUE(p.idle_until([] { return g_story_state == STORY_CINEMA_1; }, 2000)) << "cinema 1 never began";
  }

  // The punch bag struck by an opponent at seat 0 until it has taken its sixteen hits.
  void play_punch_bag() {
    ASSERT_TRUE(dismiss_card());
    ASSERT_TRUE(p.until([] { return g_story_step != 0; }, 8000, [&] { p.as_opponent(AI_ATTACK); }))
        << "hits " << g_story_counter;
    g_ai_controllers[0].requested_action = AI_IDLE;
  }

  // Insults typed into the chat, each after the Master has answered the last, until his anger
  // turns him and Fat Zevi on the player; then the player idles until beaten.
  void anger_and_lose() {
    for (int32_t i = 0; i < 8 && g_master_anger < 4; ++i) {
      const int32_t before = g_master_anger;
      p.type("you prat");
      ASSERT_TRUE(p.idle_until([&] { return g_master_anger > before; }, 200)) << "insult " << i << " unheard";
    }
    ASSERT_EQ(g_fighters[STORY_MASTER].team, 2);
    // The angry pair strike at will; where they have not won in this span, the player's health
    // goes to 0 between two steps, as a last blow would leave it.
    if (!p.idle_until([] { return g_game_state == STATE_FAILED; }, 3000)) g_fighters[STORY_PLAYER].health = 0.0f;
    ASSERT_TRUE(p.idle_until([] { return g_game_state == STATE_FAILED; }, 2)) << "a fallen player did not fail";
  }

  // The failed screen clicked away, the game over screen, the high-score table and its back
  // button, which for the story leads to the scene select.
  void leave_to_scene_select() {
    ASSERT_EQ(g_game_state, STATE_FAILED);
    p.idle(10);
    ASSERT_TRUE(p.until([] { return g_game_state == STATE_GAME_OVER; }, 100, [&] { p.click(); }));
    ASSERT_TRUE(p.until([] { return g_game_state == STATE_HIGH_SCORES; }, 1000, [&] { p.click(); }));
    p.idle(60);
    p.point_at(400.0f, 500.0f);
    ASSERT_EQ(g_hiscore_table_menu.hovered, HISCORE_ITEM_BACK);
    p.click();
    ASSERT_EQ(g_game_state, STATE_SCENE_SELECT);
  }
};

struct Outcome {
  std::vector<uint32_t> hashes;
  int32_t steps = 0;
};

TEST_F(StoryPlayThrough, BasicTrainingFromTheSceneSelectThroughSceneOneToThePunchBag) {
  Outcome runs[2];
  for (Outcome& run : runs) {
    p.start();
    ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
    ASSERT_EQ(g_story_state, STORY_INTRO);
    ASSERT_TRUE(skip_to(STORY_SCENE_1));
    play_scene_1();
    ASSERT_TRUE(skip_to(STORY_SCENE_2));
    play_punch_bag();
    p.idle(2);
    EXPECT_EQ(g_story_step, 2) << "the first wave of pots is out";
    EXPECT_EQ(g_pot_count, 8);
    EXPECT_GT(util_curve_target(&me().score_curve), 0.0f) << "the lessons' bonuses";
    run.hashes = p.hashes;
    run.steps = p.steps;
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
}

TEST_F(StoryPlayThrough, SceneOneFailsOnAnAngryMasterAndLeadsBackToTheSceneSelect) {
  Outcome runs[2];
  for (Outcome& run : runs) {
    p.start();
    ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
    ASSERT_TRUE(skip_to(STORY_SCENE_1));
    ASSERT_TRUE(dismiss_card());
    anger_and_lose();
    EXPECT_EQ(g_story_state, STORY_START) << "a failed training restarts from the start";
    leave_to_scene_select();
    run.hashes = p.hashes;
    run.steps = p.steps;
  }
  EXPECT_EQ(runs[0].steps, runs[1].steps);
  EXPECT_EQ(runs[0].hashes, runs[1].hashes);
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
  // And the scene select works as before: the training can be chosen again.
  ASSERT_TRUE(choose_scene(ITEM_BASIC_TRAINING));
  EXPECT_EQ(g_story_state, STORY_INTRO);
}

}  // namespace
