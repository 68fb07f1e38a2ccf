// Story scenes 4 on: each scene's world, its steps and goals, its floors and holds, and its
// failure, stepped through story_update on the world its entry builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../world/snapshot_fixture.h"
#include "scenario.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/hud_flags.h"
#include "world/snapshot.h"
#include "world/story.h"
#include "world/world.h"

namespace {

// Filled by the sample hook that SetUp installs and emptied there too. The hook is a lambda
// without captures, so it can only reach a log at file scope.
std::vector<int32_t> g_samples;
// The answer the clip_pending hook gives. While it is true a scene whose goal is met must stay
// where it is, which is how the tests tell a reached goal from a finished scene.
bool g_clip_busy = false;

// Most tests here call story_update alone rather than the whole fixed step, so a test writes
// health, power or head height by hand and reads what the story made of it in that one call. Tests
// that go through several cases call SetUp again for each, so that no case inherits the world, the
// score or the sample log of the one before.
class StoryScenes : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that the state, seeds and hooks set below it stand.
    scenario_reset_globals();
    g_game_state = STATE_PLAYING;
    g_sim_seed = 1234;
    g_view_seed = 1234;
    g_samples.clear();
    g_clip_busy = false;
    g_game_play_sample = [](int32_t, int32_t sample) { g_samples.push_back(sample); };
    g_story_hooks.clip_pending = [] { return g_clip_busy; };
  }

  // The scene's entry, then its card gone and the closing clip fetched.
  void enter(int32_t state) {
    // The state is named before the flag is raised, and the one story_update below then runs that
    // scene's entry. Nothing is reset here: entering scene 6 straight after scene 5 builds on
    // scene 5's cast, and the tests of scenes 6, 12 and 16 rely on that.
    g_story_state = state;
    g_story_enter_pending = 1;
    story_update();
    // Clearing both card values lets the next story_update judge the scene's goals at once, with
    // no click needed to take the card away.
    g_scene_title_ticks = 0;
    g_story_card_up = 0;
  }

  // The pointers lead into g_entities itself and come in slot order, which the scene 10 test uses
  // to tell its two nests apart. Ask again after a step that may add or remove entities, since the
  // list is not kept up to date.
  static std::vector<const Entity*> of_type(int32_t type) {
    std::vector<const Entity*> out;
    for (const Entity& e : g_entities) {
      if (e.type == type) out.push_back(&e);
    }
    return out;
  }
  // Only the type is cleared. The running totals, such as g_star_count or g_boulder_count, keep
  // their old values, so a test that empties the world this way also sets the matching count to 0.
  static void remove_all(int32_t type) {
    for (Entity& e : g_entities) {
      if (e.type == type) e.type = ENT_NONE;
    }
  }
  // The previous height is written with the current one, so the jump to a new height leaves no
  // difference between the two that could be taken for movement.
  static void set_head_y(Fighter& f, float y) {
    f.particles[POINT_HEAD].y = y;
    f.particles[POINT_HEAD].prev_y = y;
  }
  // Reads the value the curve is heading for, so an award can be checked right after the step that
  // gave it. It is the score of seat 0 only.
  static float score_target() { return util_curve_target(&g_fighters[0].score_curve); }
  // Searches everything logged since the last SetUp; enter does not empty the log.
  static bool played(int32_t sample) {
    for (int32_t s : g_samples) {
      if (s == sample) return true;
    }
    return false;
  }
};

// ---------------------------------------------------------------- scene 4

TEST_F(StoryScenes, SceneFourPlacesEightStarsOneAboveTheOtherAndTheNestBeyondTheEnd) {
  // Set to the opposite of the expected value, so the 0 checked below must have been written by
  // the entry.
  g_head_cannon_drops = 1;
  enter(STORY_SCENE_4);
  const int32_t w = g_level_width;
  EXPECT_EQ(g_head_cannon_drops, 0);
  EXPECT_EQ(g_hud_show_mushrooms, 0);
  EXPECT_EQ(g_hud_show_butterflies, 0);
  EXPECT_EQ(g_hud_show_health, 1);
  std::vector<const Entity*> stars;  // the bonus stars, not a secret the entry placed
  for (const Entity* s : of_type(ENT_SECRET_STAR)) {
    if (ent_int(s->p0) == 255) stars.push_back(s);
  }
  ASSERT_EQ(stars.size(), 8u);
  std::vector<float> heights;
  for (const Entity* s : stars) {
    // The two bounds take in 1000 whole positions around the middle of the level, from 500 to its
    // left to 499 to its right.
    EXPECT_GE(s->x.cur, static_cast<float>(w / 2 - 500));
    EXPECT_LE(s->x.cur, static_cast<float>(w / 2 + 499));
    heights.push_back(s->y.cur);
  }
  std::sort(heights.begin(), heights.end());
  // Height grows towards negative y, so the ascending sort puts the highest star first and the
  // list is read from its end: i = 0 is the lowest star at -500, and i = 7 is heights[0] at -500 -
  // 8400 = -8900.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(heights[7 - i], -500.0f - 1200.0f * static_cast<float>(i));
  std::vector<const Entity*> nests = of_type(ENT_WASP_NEST);
  ASSERT_EQ(nests.size(), 1u);
  EXPECT_EQ(nests[0]->x.cur, static_cast<float>(w + 100));
  EXPECT_EQ(nests[0]->y.cur, -586.0f);
  const Fighter& p = g_fighters[0];
  EXPECT_STREQ(p.display_name, "VORI DIDU");
  EXPECT_EQ(p.character, 3);
  EXPECT_EQ(p.spawn_x, 800.0f);
  for (int32_t s = 1; s < FIGHTER_SLOTS; ++s) EXPECT_NE(g_fighters[s].body_type, BODY_HUMANOID) << s;
  EXPECT_EQ(g_cam_follow[0], 0);
  EXPECT_EQ(g_cam_follow[1], -1);
  // A lower bound rather than exactly 8, because a secret star placed by the entry has the same
  // entity type as the eight bonus stars.
  EXPECT_GE(g_star_count, 8) << "the entry's recount";
  const char* lines[STORY_TITLE_LINES] = {};
  ASSERT_EQ(story_title_lines(STORY_SCENE_4, lines), 6);
  EXPECT_STREQ(lines[2], "USE MUSHROOM POWER TO FLY");
  EXPECT_STREQ(lines[3], "TO THE STARS!");
}

TEST_F(StoryScenes, SceneFourClosesInWhileTheHeadIsHighUp) {
  enter(STORY_SCENE_4);
  // The limit is strict: a head at -1001 closes in to 4, one at exactly -1000 does not. The low
  // cases come after the high ones to show that the zoom falls back to 2 and is not kept once
  // reached.
  struct Case {
    float head_y, zoom;
  } cases[] = {{-1001.0f, 4.0f}, {-5000.0f, 4.0f}, {-1000.0f, 2.0f}, {600.0f, 2.0f}};
  for (const Case& c : cases) {
    set_head_y(g_fighters[0], c.head_y);
    story_update();
    EXPECT_EQ(g_cam_min_zoom, c.zoom) << c.head_y;
  }
}

TEST_F(StoryScenes, SceneFourTheLastStarBringsButterfliesAndTheNextStep) {
  enter(STORY_SCENE_4);
  g_fighters[0].speech_timer = 5;
  g_fighters[0].mushroom = 10;
  story_update();
  EXPECT_EQ(g_hud_show_mushrooms, 1) << "shown with the first mushroom eaten";
  EXPECT_EQ(g_story_step, 0);
  remove_all(ENT_SECRET_STAR);
  g_star_count = 0;
  const float before = score_target();
  // Read before the step, because the step that reaches the goal first takes one off the bonus and
  // then awards the rest.
  const int32_t bonus = g_time_bonus;
  story_update();
  EXPECT_EQ(g_story_step, 1);
  EXPECT_EQ(score_target(), before + static_cast<float>(bonus - 1)) << "the bonus, a step's worth less";
  EXPECT_TRUE(played(55));
  EXPECT_EQ(of_type(ENT_BUTTERFLY).size(), 16u);
  EXPECT_STREQ(g_fighters[0].speech, "fantastic!");
  EXPECT_EQ(g_hud_show_butterflies, 1);
  // The next step of the scene starts with a bonus of its own, whatever was left of the one just
  // awarded.
  EXPECT_EQ(g_time_bonus, 3000);
}

TEST_F(StoryScenes, SceneFourFlameIsAwardedAloudLightningSilently) {
  for (int32_t power : {POWER_FLAME, POWER_LIGHTNING}) {
    // Without a fresh start the lightning case would find the flame's sample 55 still in the log
    // and its points still in the score.
    SetUp();
    enter(STORY_SCENE_4);
    g_story_step = 1;
    g_time_bonus = 1000;
    g_fighters[0].power = power;
    story_update();
    EXPECT_EQ(g_story_step, 2) << power;
    // The score starts at 0 and the bonus at 1000; the step takes one off, so 999 is awarded for
    // either power. Only the sample and the shown bonus differ between the two.
    EXPECT_EQ(score_target(), 999.0f) << power;
    EXPECT_EQ(g_time_bonus, 0) << power;
    EXPECT_EQ(played(55), power == POWER_FLAME) << power;
    EXPECT_EQ(g_bonus_shown, power == POWER_FLAME ? 999 : 0) << power;
    EXPECT_STREQ(g_fighters[0].speech, power == POWER_FLAME ? "aha! flame fists!" : "aha! lightning fists!");
  }
}

TEST_F(StoryScenes, SceneFourEndsWithThePowerSpentThoughTheNestStands) {
  enter(STORY_SCENE_4);
  // The step is set by hand to the last one. From here the end hangs on the power being spent and
  // the clip being ready, and the three updates below add these conditions one at a time.
  g_story_step = 2;
  g_fighters[0].power = POWER_FLAME;
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_4) << "a charge is left";
  g_fighters[0].power = POWER_NONE;
  g_clip_busy = true;
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_4) << "the clip is still being fetched";
  g_clip_busy = false;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_4);
  EXPECT_EQ(of_type(ENT_WASP_NEST).size(), 1u);
}

TEST_F(StoryScenes, SceneFourMushroomHintsFollowThePower) {
  enter(STORY_SCENE_4);
  // The values sit on both sides of the changes: 0 has a hint of its own, 1 and 299 share one, 300
  // already has the next. At 600 no hint is due, so that case runs through all 5000 tries and must
  // still find the speech empty.
  struct Case {
    int32_t mushroom;
    const char* first;
  } cases[] = {{0, "oh, how i want to fly to the stars!"},
               {1, "yummy mushrooms! more more!"},
               {299, "yummy mushrooms! more more!"},
               {300, "that's enough mushrooms!"},
               {450, "don't eat too many mushrroms!"},
               {600, ""}};
  for (const Case& c : cases) {
    Fighter& p = g_fighters[0];
    p.mushroom = c.mushroom;
    p.speech[0] = 0;
    // Starts the hints from their first line again, since each case names the first line of its
    // own set.
    g_tutorial_line = 0;
    // A hint waits for a draw above 990: step until one comes or the line is said.
    for (int32_t i = 0; i < 5000 && p.speech[0] == 0; ++i) {
      // Cleared before every try, so that a speech timer still running cannot hold the hint back.
      p.speech_timer = 0;
      story_update();
    }
    EXPECT_STREQ(p.speech, c.first) << c.mushroom;
  }
}

TEST_F(StoryScenes, SceneFourFailsBackToItsStart) {
  enter(STORY_SCENE_4);
  g_fighters[0].health = 0.0f;
  story_update();
  EXPECT_EQ(g_game_state, STATE_FAILED);
  EXPECT_EQ(g_story_state, STORY_SCENE_4);
}

// ---------------------------------------------------------------- scene 5

constexpr int32_t TROLL = 10;

// In scenes 5 and 6 slot 8 is the Master, 9 is Fat Zevi and 10 the troll. Later scenes cast other
// fighters in the same slots, so the numbers mean nothing without the scene.
TEST_F(StoryScenes, SceneFiveCastsTheKnockedOutTrollAndTwoBoulders) {
  enter(STORY_SCENE_5);
  EXPECT_EQ(g_fighters[0].weapon, WEAPON_BALL_AND_CHAIN);
  EXPECT_STREQ(g_fighters[9].display_name, "FAT ZEVI");
  EXPECT_STREQ(g_fighters[TROLL].display_name, "VODKA TROLL");
  EXPECT_EQ(g_fighters[TROLL].character, 7);
  EXPECT_EQ(g_fighters[TROLL].health, 0.0f);
  EXPECT_EQ(g_fighters[TROLL].team, 2);
  EXPECT_EQ(g_fighters[8].stats[STAT_LEAP_THRESHOLD].i, 999);
  EXPECT_EQ(g_boulder_count, 2);
  EXPECT_EQ(g_fighters[8].spawn_x, 2600.0f);
  EXPECT_EQ(g_fighters[TROLL].spawn_x, 400.0f);
}

TEST_F(StoryScenes, SceneFiveAlliesNeverGrabOrStrike) {
  enter(STORY_SCENE_5);
  for (int32_t i = 0; i < 200; ++i) {
    story_update();
    // The two buttons are joined with a bitwise or, which is 0 only when neither is pressed.
    EXPECT_EQ(g_player_inputs[8].left | g_player_inputs[8].right, 0);
    EXPECT_EQ(g_player_inputs[9].left | g_player_inputs[9].right, 0);
  }
}

TEST_F(StoryScenes, SceneFiveTheTrollSeesStarsEverySeventeenSteps) {
  enter(STORY_SCENE_5);
  const size_t before = of_type(ENT_RISING_STAR).size();
  // Any 51 steps in a row hold exactly three that are 17 apart, so the count does not depend on
  // where in the cycle the entry left off.
  for (int32_t i = 0; i < 17 * 3; ++i) story_update();
  std::vector<const Entity*> stars = of_type(ENT_RISING_STAR);
  EXPECT_EQ(stars.size(), before + 3);
  for (const Entity* s : stars) {
    EXPECT_EQ(s->x.cur, static_cast<float>(g_fighters[TROLL].body_x));
    EXPECT_EQ(s->y.cur, 654.0f);
  }
}

TEST_F(StoryScenes, SceneFiveARockOnTheMasterHurtsEveryStepItLands) {
  enter(STORY_SCENE_5);
  Fighter& m = g_fighters[8];
  // The Master still has time on his speech timer, yet the cry of pain must come in the same step
  // and not wait for it.
  m.speech_timer = 50;
  m.hit_by_throw = 1;
  story_update();
  EXPECT_STREQ(m.speech, "ouch!");
  // Emptied so that the second "ouch!" must be a new one. No fighter update runs between the two
  // calls, so the flag is still set when the second one looks at it.
  m.speech[0] = 0;
  story_update();
  EXPECT_STREQ(m.speech, "ouch!") << "the flag is the fighter update's to clear";
  g_fighters[9].hit_by_throw = 1;
  story_update();
  EXPECT_STREQ(g_fighters[9].speech, "that really hurts, be more careful!");
}

TEST_F(StoryScenes, SceneFiveIsWonByARockOnTheTrollOnceTheBouldersAreGone) {
  enter(STORY_SCENE_5);
  Fighter& troll = g_fighters[TROLL];
  // A hit on the troll must not count while boulders stand. The flag is taken back before they are
  // removed, so that the later win comes from a new hit.
  troll.hit_by_throw = 1;
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_5) << "boulders stand";
  troll.hit_by_throw = 0;
  remove_all(ENT_BOULDER);
  g_boulder_count = 0;
  story_update();
  EXPECT_EQ(g_story_step, 1);
  EXPECT_STREQ(g_fighters[8].speech, "Very good!");
  bool troll_followed = false;
  // The troll may be anywhere in the follow list; only that he is in it matters.
  for (int32_t s : g_cam_follow) troll_followed |= s == TROLL;
  EXPECT_TRUE(troll_followed) << "the knocked-out troll stays in the frame";
  story_update();
  EXPECT_EQ(of_type(ENT_ROCK).size(), 1u) << "a rock to throw";
  EXPECT_EQ(of_type(ENT_ROCK)[0]->x.cur, static_cast<float>(g_level_width / 2));
  story_update();
  EXPECT_EQ(of_type(ENT_ROCK).size(), 1u) << "one at a time";
  troll.hit_by_throw = 1;
  g_clip_busy = true;
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_5);
  g_clip_busy = false;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_5);
}

TEST_F(StoryScenes, SceneFiveFailsWhenThePlayerOrBothAlliesFall) {
  // The player's fall fails the scene alone, the Master's does not, and his together with Fat
  // Zevi's does.
  struct Case {
    float player, master, zevi;
    bool fails;
  } cases[] = {{0.0f, 1.0f, 1.0f, true}, {1.0f, 0.0f, 1.0f, false}, {1.0f, 0.0f, 0.0f, true}};
  for (const Case& c : cases) {
    SetUp();
    enter(STORY_SCENE_5);
    g_fighters[0].health = c.player;
    g_fighters[8].health = c.master;
    g_fighters[9].health = c.zevi;
    story_update();
    EXPECT_EQ(g_game_state == STATE_FAILED, c.fails);
    if (c.fails) {
      EXPECT_EQ(g_story_state, STORY_SCENE_5);
    }
  }
}

// ---------------------------------------------------------------- scene 6

TEST_F(StoryScenes, SceneSixTheTrollIsFlooredAndItsWeaponNeverBreaks) {
  // Scene 6 goes on in the world of scene 5, so that one is entered first to provide the cast. The
  // troll, knocked out there, is back at full health after the second entry.
  enter(STORY_SCENE_5);
  enter(STORY_SCENE_6);
  Fighter& troll = g_fighters[TROLL];
  EXPECT_EQ(troll.health, 1.0f);
  EXPECT_EQ(troll.weapon, WEAPON_BALL_AND_CHAIN);
  EXPECT_EQ(g_fighters[0].weapon, WEAPON_NONE);
  Entity* w = &g_entities[troll.weapon_ent];
  // The troll's weapon is worn down to 0.2 while he himself stays at 0.5, above the goal of 0.15:
  // the step must mend the weapon without ending the scene.
  w->health = 0.2f;
  troll.health = 0.5f;
  story_update();
  EXPECT_EQ(w->health, 1.0f);
  EXPECT_EQ(g_story_state, STORY_SCENE_6);
  troll.health = -3.0f;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_6) << "floored at 0.1, below the goal's 0.15";
  EXPECT_EQ(troll.health, 0.1f);
}

TEST_F(StoryScenes, SceneSixTheWorldOfCinemaFiveRunsAgain) {
  enter(STORY_SCENE_5);
  g_world_frozen = 1;  // cinema 5 froze it
  // The entry is started by hand instead of through enter, which would take the card away at once.
  // Here the card has to run its own course, and the world must be moving again within 300 steps.
  g_story_state = STORY_SCENE_6;
  g_story_enter_pending = 1;
  g_story_card_ready = 1;
  for (int32_t i = 0; i < 300 && g_world_frozen; ++i) story_update();
  EXPECT_EQ(g_world_frozen, 0);
}

TEST_F(StoryScenes, SceneSixFailsBackToSceneFive) {
  // Either the player or the Master falling is enough. The story goes back to scene 5 and not to
  // scene 6, whose world needs that of scene 5.
  for (int32_t who : {0, 8}) {
    SetUp();
    enter(STORY_SCENE_5);
    enter(STORY_SCENE_6);
    g_fighters[who].health = 0.0f;
    story_update();
    EXPECT_EQ(g_game_state, STATE_FAILED) << who;
    EXPECT_EQ(g_story_state, STORY_SCENE_5) << who;
  }
}

// ---------------------------------------------------------------- scene 7

TEST_F(StoryScenes, SceneSevenNinjasAreFlooredAndTheFirstBeatenWins) {
  enter(STORY_SCENE_7);
  EXPECT_STREQ(g_fighters[9].display_name, "FILTHY_NINJA");
  EXPECT_EQ(g_fighters[10].stats[STAT_LEAP_THRESHOLD].i, 995);
  g_fighters[9].health = 0.2f;
  g_fighters[10].health = -1.0f;
  // With the clip held back, the ninja's health must still be lifted to the floor of 0.1. The
  // floor is applied in every such step and not only when the scene ends.
  g_clip_busy = true;
  story_update();
  EXPECT_EQ(g_fighters[10].health, 0.1f);
  EXPECT_EQ(g_story_state, STORY_SCENE_7) << "the clip";
  g_clip_busy = false;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_7);
}

TEST_F(StoryScenes, SceneSevenDropsANunchukaPotForAnUnarmedPlayer) {
  enter(STORY_SCENE_7);
  const int32_t w = g_level_width;
  int32_t steps = 0;
  // The pot comes on a random draw, so the loop waits for it up to a limit. It stops at the first
  // one, which is then looked at before any further step.
  for (; steps < 20000 && of_type(ENT_POT).empty(); ++steps) story_update();
  std::vector<const Entity*> pots = of_type(ENT_POT);
  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(pots[0]->x.cur, static_cast<float>(w - 200));
  EXPECT_EQ(pots[0]->y.cur, -1000.0f);
  EXPECT_EQ(ent_int(pots[0]->p0), 2);
  // Only the story is stepped, so nobody picks the pot up and it stays in the world for all 3000
  // steps, in which no second one may follow.
  for (int32_t i = 0; i < 3000; ++i) story_update();
  EXPECT_EQ(of_type(ENT_POT).size(), 1u) << "one pot at a time";
}

// ---------------------------------------------------------------- scene 8

TEST_F(StoryScenes, SceneEightRoTanVadFleesByTheHeights) {
  enter(STORY_SCENE_8);
  Fighter& ro = g_fighters[11];
  EXPECT_STREQ(ro.display_name, "RO TAN VAD");
  EXPECT_EQ(g_fighters[8].stats[STAT_STRIDE].i, 200);
  EXPECT_EQ(g_fighters[8].weapon, WEAPON_SHORT_SWORD);
  const int32_t w = g_level_width;
  // Each pair of heights sends him to another refuge: from the ground to -530, from -1000 to -3830
  // and from -4000 to -4830. The last case also has him at health 0.4, and there he receives three
  // butterflies.
  struct Case {
    float player_y, own_y, health;
    int32_t x, y, butterflies;
  } cases[] = {
      {500.0f, 500.0f, 1.0f, w - 300, -530, 0},
      {-1000.0f, -1000.0f, 1.0f, w / 2 - 600, -3830, 0},
      {-4000.0f, -4000.0f, 0.4f, 200, -4830, 3},
  };
  for (const Case& c : cases) {
    set_head_y(g_fighters[0], c.player_y);
    set_head_y(ro, c.own_y);
    ro.health = c.health;
    // Emptied for each case, so the count checked below was given in this very step, and so that
    // he is entitled to the mushroom refill.
    ro.butterflies = 0;
    story_update();
    const AiController& ai = g_ai_controllers[11];
    // The order to fly may still be waiting as a request or already be the current action; both
    // count.
    EXPECT_TRUE(ai.requested_action == AI_FLY_TO || ai.action == AI_FLY_TO) << c.player_y;
    EXPECT_EQ(ai.target_x, c.x) << c.player_y;
    EXPECT_EQ(ai.target_y, c.y) << c.player_y;
    EXPECT_EQ(ro.butterflies, c.butterflies) << c.player_y;
    EXPECT_EQ(ro.mushroom, 500) << "refilled while he holds 2 or fewer";
  }
  ro.mushroom = 10;
  story_update();
  EXPECT_EQ(ro.mushroom, 10) << "three butterflies: no more refills";
}

TEST_F(StoryScenes, SceneEightHoldsTheOthersAndWaitsForThePlayerToLand) {
  enter(STORY_SCENE_8);
  for (int32_t s : {8, 9, 10}) g_fighters[s].health = 0.3f;
  g_fighters[11].health = 0.0f;
  // High enough to keep the scene open after Ro Tan Vad is down, so that the award and the ending
  // can be seen in separate steps.
  set_head_y(g_fighters[0], -500.0f);
  g_time_bonus = 500;
  story_update();
  for (int32_t s : {8, 9, 10}) EXPECT_EQ(g_fighters[s].health, 1.0f) << s;
  // 500 less the one taken by the step. It is awarded when he falls, not when the player lands,
  // and the second update must not add it again.
  EXPECT_EQ(g_bonus_shown, 499);
  EXPECT_EQ(g_story_state, STORY_SCENE_8) << "the player is still high up";
  const float score = score_target();
  set_head_y(g_fighters[0], 400.0f);
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_8);
  EXPECT_EQ(score_target(), score) << "the bonus was awarded once";
}

// ---------------------------------------------------------------- scene 9

TEST_F(StoryScenes, SceneNineHealsToFull) {
  enter(STORY_SCENE_9);
  EXPECT_EQ(g_fighters[0].health, 0.1f);
  EXPECT_EQ(g_fighters[8].health, 0.0f);
  EXPECT_EQ(g_scene_title_ticks, 0);
  set_head_y(g_fighters[0], -2000.0f);
  story_update();
  EXPECT_EQ(g_cam_min_zoom, 4.0f);
  set_head_y(g_fighters[0], 500.0f);
  // Just short of full health must not end the scene; only 1.0 does.
  g_fighters[0].health = 0.99f;
  story_update();
  EXPECT_EQ(g_cam_min_zoom, 1.0f);
  EXPECT_EQ(g_story_state, STORY_SCENE_9);
  g_fighters[0].health = 1.0f;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_9);
}

// ---------------------------------------------------------------- scene 10

TEST_F(StoryScenes, SceneTenBuildsTwoNestsTheNestBodyAndTheEggNest) {
  bool locked = true;
  // A lambda without captures cannot hold the local variable, so the hook reads it through a
  // static pointer. Changing the variable then changes the hook's answer.
  static bool* s_locked = &locked;
  g_story_hooks.falling_objects_locked = [] { return *s_locked; };
  enter(STORY_SCENE_10);
  EXPECT_EQ(g_head_cannon_drops, 1);
  std::vector<const Entity*> nests = of_type(ENT_WASP_NEST);
  ASSERT_EQ(nests.size(), 2u);
  EXPECT_EQ(nests[0]->x.cur, 3984.0f);
  EXPECT_EQ(nests[0]->y.cur, -586.0f);
  EXPECT_EQ(nests[1]->x.cur, 6944.0f);
  EXPECT_EQ(nests[1]->y.cur, -420.0f);
  int32_t body = -1;
  // The slot of the nest body is searched for by its body type and not assumed; -1 means that none
  // was found.
  for (int32_t s = 8; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type == BODY_WASPS_NEST) body = s;
  }
  ASSERT_GE(body, 0);
  EXPECT_EQ(g_fighters[body].team, 3);
  const Entity& egg = g_entities[g_egg_nest_slot];
  EXPECT_EQ(egg.type, ENT_EGG_NEST);
  EXPECT_EQ(egg.x.cur, 6960.0f);
  EXPECT_EQ(egg.y.cur, -8160.0f);
  EXPECT_GT(g_nest_limb_count, 0) << "recounted after the entry";
  EXPECT_EQ(g_story_dragons, 0) << "no dragon on the entry step";
  auto chuchu_stars = [] {
    int32_t n = 0;
    // Adds 1 for each secret star whose first parameter is 3 and which hangs at -8560, that is 400
    // above the egg nest at -8160. Other secret stars are left out.
    for (const Entity* e : of_type(ENT_SECRET_STAR)) n += ent_int(e->p0) == 3 && e->y.cur == -8560.0f;
    return n;
  };
  EXPECT_EQ(chuchu_stars(), 0);
  // The nest body destroyed: dragons from then on, and the star once.
  g_nest_limb_count = 0;
  story_update();
  EXPECT_EQ(g_story_dragons, 1);
  EXPECT_EQ(chuchu_stars(), 1);
  story_update();
  EXPECT_EQ(chuchu_stars(), 1);
  // With the game unlocked, no star.
  SetUp();
  locked = false;
  // Installed again because SetUp has just reset the globals, and before enter so that the entry
  // already sees the unlocked game.
  g_story_hooks.falling_objects_locked = [] { return *s_locked; };
  enter(STORY_SCENE_10);
  g_nest_limb_count = 0;
  story_update();
  EXPECT_EQ(g_story_dragons, 1);
  EXPECT_EQ(chuchu_stars(), 0);
}

TEST_F(StoryScenes, SceneTenZoomsByHeightAndCannonAndEndsWithTheLastNest) {
  enter(STORY_SCENE_10);
  Fighter& p = g_fighters[0];
  // Height decides first: above the limit the zoom is 5 with or without a cannon. Only near the
  // ground does a held cannon matter, widening 2 to 3.5.
  struct Case {
    float head_y;
    int32_t cannon;
    float zoom;
  } cases[] = {{-2000.0f, 0, 5.0f}, {-2000.0f, 5, 5.0f}, {500.0f, 0, 2.0f}, {500.0f, 5, 3.5f}};
  for (const Case& c : cases) {
    set_head_y(p, c.head_y);
    p.cannon_ent = c.cannon;
    story_update();
    EXPECT_EQ(g_cam_min_zoom, c.zoom) << c.head_y << " " << c.cannon;
  }
  p.cannon_ent = 0;
  remove_all(ENT_WASP_NEST);
  g_wasp_nest_count = 0;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_10);
}

TEST_F(StoryScenes, ScenesSevenToTenFailBackToThemselves) {
  for (int32_t state : {STORY_SCENE_7, STORY_SCENE_8, STORY_SCENE_9, STORY_SCENE_10}) {
    SetUp();
    enter(state);
    g_fighters[0].health = 0.0f;
    story_update();
    EXPECT_EQ(g_game_state, STATE_FAILED) << state;
    EXPECT_EQ(g_story_state, state);
  }
}

// ---------------------------------------------------------------- scenes 11 to 16

TEST_F(StoryScenes, SceneElevenDropsTheDogAndTwelveBringsTheNinjasBack) {
  enter(STORY_SCENE_11);
  EXPECT_STREQ(g_fighters[8].display_name, "FILTHY_NINJA");
  EXPECT_EQ(g_fighters[9].weapon, WEAPON_SHORT_SWORD);
  for (int32_t i = 0; i < 20000 && of_type(ENT_POT).empty(); ++i) story_update();
  std::vector<const Entity*> pots = of_type(ENT_POT);
  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(pots[0]->x.cur, static_cast<float>(g_level_width - 500));
  EXPECT_EQ(pots[0]->y.cur, -2500.0f);
  EXPECT_EQ(ent_int(pots[0]->p0), 7);
  g_fighters[8].health = 0.0f;
  g_fighters[9].health = -0.2f;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_11);
  // Entered without SetUp, because scene 12 takes over the world and the two beaten ninjas of
  // scene 11, whose health its entry fills up again.
  enter(STORY_SCENE_12);
  EXPECT_EQ(g_fighters[8].health, 1.0f);
  EXPECT_EQ(g_fighters[9].health, 1.0f);
  // The pot of scene 11 is still in the world. Left there, it would end the wait below at once and
  // be taken for the new one.
  remove_all(ENT_POT);
  g_pot_count = 0;
  for (int32_t i = 0; i < 20000 && of_type(ENT_POT).empty(); ++i) story_update();
  pots = of_type(ENT_POT);
  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(ent_int(pots[0]->p0), 9);
  // The two bounds leave 1000 whole heights, from -12000 to -11001, for a start that is drawn at
  // random.
  EXPECT_LE(pots[0]->y.cur, -11001.0f);
  EXPECT_GE(pots[0]->y.cur, -12000.0f);
  g_fighters[0].health = 0.0f;
  story_update();
  EXPECT_EQ(g_game_state, STATE_FAILED);
  EXPECT_EQ(g_story_state, STORY_SCENE_11) << "scene 12 continues scene 11's world";
}

TEST_F(StoryScenes, SceneThirteenStartsTrackingWithThirtyTwoRocks) {
  enter(STORY_SCENE_13);
  EXPECT_EQ(g_cam_tracking, 1);
  EXPECT_EQ(of_type(ENT_ROCK).size(), 32u);
  for (const Entity* r : of_type(ENT_ROCK)) {
    EXPECT_GT(r->x.cur, static_cast<float>(g_level_width - 800));
    EXPECT_LE(r->y.cur, 670.0f);
  }
  EXPECT_STREQ(g_fighters[8].display_name, "TROLL");
  // The card goes on the first click with the overlay gone: no camera move to wait for.
  g_story_state = STORY_SCENE_13;
  g_story_enter_pending = 1;
  story_update();
  g_cinema_fade = 0;
  g_player_inputs[0].left = 1;
  story_update();
  EXPECT_EQ(g_scene_title_ticks, 0);
  g_fighters[8].health = 0.0f;
  g_story_card_up = 0;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_13);
}

TEST_F(StoryScenes, SceneFourteenHoldsZazInTheAirBehindHisNinjas) {
  enter(STORY_SCENE_14);
  Fighter& zaz = g_fighters[10];
  EXPECT_STREQ(zaz.display_name, "ZAZ BUL ZUZ");
  EXPECT_EQ(g_cam_follow[4], 11) << "the empty slot stays in the list";
  const int32_t w = g_level_width;
  struct Case {
    float player_y, own_y;
    int32_t x, y;
  } cases[] = {{500.0f, 500.0f, w - 300, -530}, {-1000.0f, -1000.0f, w / 2 + 1000, -4330},
               {-4000.0f, -1000.0f, w / 2, 170}};
  // Each pass spoils his health, butterflies and mushrooms, and one step must put all three back.
  // The last two cases differ only in the player's height and still give different targets, so his
  // own height alone does not decide.
  for (const Case& c : cases) {
    zaz.health = 0.2f;
    zaz.butterflies = 1;
    zaz.mushroom = 0;
    set_head_y(g_fighters[0], c.player_y);
    set_head_y(zaz, c.own_y);
    story_update();
    EXPECT_EQ(zaz.health, 1.0f);
    EXPECT_EQ(zaz.butterflies, 3);
    EXPECT_EQ(zaz.mushroom, 500);
    EXPECT_EQ(g_ai_controllers[10].target_x, c.x) << c.player_y;
    EXPECT_EQ(g_ai_controllers[10].target_y, c.y) << c.player_y;
  }
  // Both ninjas have to be down; Zaz Bul Zuz himself, refilled in every step, plays no part in the
  // goal.
  g_fighters[8].health = g_fighters[9].health = 0.0f;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_14);
}

TEST_F(StoryScenes, TheDuelZazFloorsAtPointFourThenFallsWithHisLightningBack) {
  enter(STORY_SCENE_15);
  Fighter& zaz = g_fighters[8];
  EXPECT_EQ(zaz.weapon, WEAPON_SHORT_SWORD);
  // Even a blow far below zero leaves him at 0.4 in the same step, while the busy clip keeps the
  // scene from ending. Scene 16 has no such floor: there a health of 0 wins.
  zaz.health = -1.0f;
  zaz.speech_timer = 9;
  g_clip_busy = true;
  story_update();
  EXPECT_EQ(zaz.health, 0.4f);
  g_clip_busy = false;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_15);
  enter(STORY_SCENE_16);
  EXPECT_EQ(zaz.weapon, WEAPON_NONE);
  EXPECT_EQ(zaz.health, 0.7f);
  EXPECT_EQ(zaz.butterflies, 6);
  // Taken away to see them come back. The return hangs on a random draw, hence the loop with a
  // limit.
  zaz.butterflies = 0;
  int32_t steps = 0;
  for (; steps < 5000 && zaz.butterflies == 0; ++steps) story_update();
  EXPECT_EQ(zaz.butterflies, 6) << "regained on a draw above 96";
  zaz.health = 0.0f;
  story_update();
  EXPECT_EQ(g_story_state, STORY_FINALE);
}

TEST_F(StoryScenes, TheDuelTauntsOnlyWithTheCardGone) {
  enter(STORY_SCENE_15);
  Fighter& zaz = g_fighters[8];
  // Far more ticks than the 3000 steps below, so the card cannot run out during the silent part.
  g_scene_title_ticks = 100000;
  for (int32_t i = 0; i < 3000; ++i) story_update();
  EXPECT_STREQ(zaz.speech, "");
  g_scene_title_ticks = 0;
  for (int32_t i = 0; i < 5000 && zaz.speech[0] == 0; ++i) story_update();
  EXPECT_STREQ(zaz.speech, "vori didu is mine!");
}

TEST_F(StoryScenes, ScenesElevenToSixteenFailToTheirRestarts) {
  struct Case {
    int32_t scene, restart;
  } cases[] = {{STORY_SCENE_11, STORY_SCENE_11}, {STORY_SCENE_13, STORY_SCENE_13}, {STORY_SCENE_14, STORY_SCENE_14},
               {STORY_SCENE_15, STORY_SCENE_15}, {STORY_SCENE_16, STORY_SCENE_15}};
  for (const Case& c : cases) {
    SetUp();
    // Scene 16 needs the duel's world of scene 15, and a defeat in it leads back to scene 15 as
    // well.
    if (c.scene == STORY_SCENE_16) enter(STORY_SCENE_15);
    enter(c.scene);
    g_fighters[0].health = 0.0f;
    story_update();
    EXPECT_EQ(g_game_state, STATE_FAILED) << c.scene;
    EXPECT_EQ(g_story_state, c.restart) << c.scene;
  }
}

// ---------------------------------------------------------------- the snapshot

std::vector<uint8_t> write_block(bool compact) {
  // The buffer has the full size before the call, which reports the length really written in n;
  // the block is then cut to it. The third argument of world_serialize chooses the direction:
  // false writes the world out, true reads it back.
  std::vector<uint8_t> b(SNAPSHOT_BYTES);
  int32_t n = 0;
  EXPECT_TRUE(world_serialize(b.data(), &n, false, compact));
  b.resize(static_cast<size_t>(n));
  return b;
}
// Takes the block by value, so the caller's bytes stay as they were. It is padded to the full
// buffer size while n keeps the true length, and the captured error output is thrown away, since
// some callers expect a refusal.
bool restore_block(std::vector<uint8_t> b) {
  int32_t n = static_cast<int32_t>(b.size());
  b.resize(SNAPSHOT_BYTES);
  testing::internal::CaptureStderr();
  const bool ok = world_serialize(b.data(), &n, true, false);
  testing::internal::GetCapturedStderr();
  return ok;
}

TEST_F(StoryScenes, TheThrowFlagAndTheCannonDropsTravelInBothFormsAndAreChecked) {
  enter(STORY_SCENE_5);
  Fighter& troll = g_fighters[TROLL];
  troll.hit_by_throw = 1;
  uint8_t image[SNAP_FIGHTER_BYTES] = {};
  snapshot_write_fighter(troll, image);
  EXPECT_EQ(image[7676], 1);
  Fighter back = {};
  snapshot_read_fighter(image, &back);
  EXPECT_EQ(back.hit_by_throw, 1);
  for (bool compact : {false, true}) {
    troll.hit_by_throw = 0;
    g_head_cannon_drops = 0;
    const std::vector<uint8_t> plain = write_block(compact);
    troll.hit_by_throw = 1;
    EXPECT_NE(write_block(compact), plain) << compact;
    troll.hit_by_throw = 0;
    g_head_cannon_drops = 1;
    const std::vector<uint8_t> drops = write_block(compact);
    // The drops flag is the first byte of the block's tail, so it is found from the end, which
    // works for the full and the compact form alike.
    EXPECT_EQ(drops.at(drops.size() - SNAP_TAIL_BYTES), 1) << compact;
  }
  const std::vector<uint8_t> good = write_block(false);
  std::vector<uint8_t> bad = good;
  // One byte of a good block is changed to 2, where only 0 and 1 are valid. The fighter's offset
  // applies to the full form, which is why the block was written with compact off.
  bad.at(static_cast<size_t>(full_fighter_at(TROLL) + 7676)) = 2;
  EXPECT_FALSE(restore_block(bad)) << "a flag of 2";
  bad = good;
  bad.at(bad.size() - SNAP_TAIL_BYTES) = 2;
  EXPECT_FALSE(restore_block(bad)) << "a drops flag of 2";
  // The untouched block is accepted, so the two refusals above came from the changed byte alone.
  EXPECT_TRUE(restore_block(good));
  world_reset();
  EXPECT_EQ(g_head_cannon_drops, 0);
  EXPECT_EQ(g_fighters[TROLL].hit_by_throw, 0);
}

// Every scene through the real fixed step: the view stream never reaches the world (two view
// seeds, one hash sequence), and the same inputs give the same run twice.
TEST_F(StoryScenes, EveryScenesRunIsTheSameWhateverTheViewSeed) {
  const int32_t scenes[] = {STORY_SCENE_4,  STORY_SCENE_5,  STORY_SCENE_7,  STORY_SCENE_8,  STORY_SCENE_9,
                            STORY_SCENE_10, STORY_SCENE_11, STORY_SCENE_13, STORY_SCENE_14, STORY_SCENE_15};
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  for (int32_t scene : scenes) {
    std::vector<uint32_t> runs[3];
    // Runs 0 and 1 differ only in the view seed, while runs 0 and 2 are the same throughout. The
    // first comparison shows that the view has no influence, the second that a run can be
    // repeated.
    const uint32_t seeds[3] = {1, 98765, 1};
    for (int32_t r = 0; r < 3; ++r) {
      scenario_reset_globals();
      g_game_state = STATE_PLAYING;
      g_sim_seed = 1234;
      g_view_seed = seeds[r];
      g_story_state = scene;
      g_story_enter_pending = 1;
      for (int32_t i = 0; i < 100; ++i) {
        // Fixed patterns of different lengths: the first two values move through -6 to 6 and -5 to
        // 5, and the button is held for 4 steps out of 9. Hashing after each step shows where two
        // runs part.
        scenario_step(i % 13 - 6, i % 11 - 5, i % 9 < 4);
        runs[r].push_back(world_state_hash(scratch.data()));
      }
    }
    EXPECT_EQ(runs[0], runs[1]) << "scene state " << scene;
    EXPECT_EQ(runs[0], runs[2]) << "scene state " << scene;
  }
}

// Scene 10 with the nest body, both nests and the egg nest alive, restored into a world that
// has moved on: the same hashes at every later step.
TEST_F(StoryScenes, SceneTenRestoredGoesOnAsTheOneNeverInterrupted) {
  scenario_reset_globals();
  g_game_state = STATE_PLAYING;
  g_sim_seed = 1234;
  g_story_state = STORY_SCENE_10;
  g_story_enter_pending = 1;
  for (int32_t i = 0; i < 30; ++i) scenario_step(3, -2, i % 7 < 3);
  // Without these the restore would prove little: both nests, the nest body and the egg nest must
  // be alive when the block is written.
  ASSERT_EQ(g_wasp_nest_count, 2);
  ASSERT_GT(g_nest_limb_count, 0);
  ASSERT_EQ(g_entities[g_egg_nest_slot].type, ENT_EGG_NEST);
  const std::vector<uint8_t> saved = write_block(false);
  std::vector<uint32_t> hashes;
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  for (int32_t i = 0; i < 40; ++i) {
    scenario_step(-2, 1, i % 5 < 2);
    hashes.push_back(world_state_hash(scratch.data()));
  }
  for (int32_t i = 0; i < 15; ++i) scenario_step(9, 9, true);  // the world moves away
  // The slot and the counts are spoiled on purpose. Any of them that the restore failed to bring
  // back would make the hashes below drift from the saved ones.
  g_egg_nest_slot = 0;
  g_nest_limb_count = g_wasp_nest_count = g_dragon_count = g_star_count = g_weapon_pickup_count = 0;
  g_head_cannon_drops = 0;
  std::vector<uint8_t> copy = saved;
  int32_t n = static_cast<int32_t>(copy.size());
  copy.resize(SNAPSHOT_BYTES);
  ASSERT_TRUE(world_serialize(copy.data(), &n, true, false));
  EXPECT_EQ(g_head_cannon_drops, 1);
  // The same inputs as in the first pass, again counted from 0, so that every step can be held
  // against its saved hash.
  for (int32_t i = 0; i < 40; ++i) {
    scenario_step(-2, 1, i % 5 < 2);
    EXPECT_EQ(world_state_hash(scratch.data()), hashes[static_cast<size_t>(i)]) << "step " << i;
  }
}

}  // namespace
