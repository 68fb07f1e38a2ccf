// Story mode: the tables, the entry protocol, the fade, the time bonus, the cinemas, failure,
// the HUD lines and the basic training's scenes, stepped through story_update (and, where the
// whole frame matters, the real app_step).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modes/story_draw.h"
#include "scenario.h"
#include "screens/scene_select.h"
#include "sim/ai.h"
#include "sim/weapon.h"
#include "ui/panel.h"
#include "world/entity_types.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/snapshot.h"
#include "world/stage.h"
#include "world/story.h"
#include "world/world.h"

namespace {

// The story's items stand just before the block's tail: the head-cannon drop flag and the
// scenery map number.
constexpr size_t STORY_FROM_END = SNAP_STORY_BYTES + SNAP_TAIL_BYTES;

// One sound request as the recorder saw it. Requests are appended in call order, so a test can
// check how many sounds were asked for as well as which ones.
struct Played {
  int32_t channel, sample;
};
std::vector<Played> g_played;
// The hook lambdas capture nothing, so whatever they count has to live at namespace scope. SetUp
// therefore zeroes these counters, or one test's calls would leak into the next.
int32_t g_entries = 0;
int32_t g_clips_played = 0;
int32_t g_failed_built = 0;
// One sum tells the two kinds of credits call apart: an ending adds 1 and the other kind adds 100,
// so a value of exactly 1 means a single call, made with true.
int32_t g_credits = 0;
// The answer the clip_pending hook gives. While it is true, the story must hold back whatever
// waits for its clip.
bool g_clip_busy = false;

void record_sample(int32_t channel, int32_t sample) { g_played.push_back({channel, sample}); }

// Fixture for the tests that step the story directly. It swaps the sound and service hooks for
// counters and offers shortcuts into a given state or world.
class StoryTest : public testing::Test {
 protected:
  // Two tests also call this by hand inside a loop to begin again from nothing. The global reset
  // comes first, because the assignments after it set the starting values the tests rely on.
  void SetUp() override {
    scenario_reset_globals();
    g_game_state = STATE_PLAYING;
    g_sim_seed = 1234;
    g_view_seed = 1234;
    g_story_state = STORY_START;
    g_played.clear();
    g_entries = g_clips_played = g_failed_built = g_credits = 0;
    g_clip_busy = false;
    install();
  }

  // The recorders in place of the program's sound and services (a world build resets them).
  void install() {
    g_game_play_sample = record_sample;
    // Counts the entry and then hands on to the real story_entered, so the state's own entry work
    // still happens under test.
    g_story_hooks.entered = [](int32_t state) {
      g_entries += 1;
      story_entered(state);
    };
    g_story_hooks.play_clip = [] { g_clips_played += 1; };
    g_story_hooks.clip_pending = [] { return g_clip_busy; };
    g_story_hooks.build_failed = [] { g_failed_built += 1; };
    g_story_hooks.credits_start = [](bool ending) { g_credits += ending ? 1 : 100; };
  }

  // Puts the story into a state the way a transition does, by state number and pending flag, then
  // runs one step. That step does more than the entry: after entering cinema 11, for example, the
  // overlay already stands at 8.
  void enter(int32_t state) {
    g_story_state = state;
    g_story_enter_pending = 1;
    story_update();
  }

  // The training's world, built by scene 1's entry, with the card gone.
  void build_training() {
    enter(STORY_SCENE_1);
    // Clears the card's ticks alone. g_story_card_up stays 1, so a test whose goal must lead on to
    // a cinema has to clear that flag too.
    g_scene_title_ticks = 0;
  }

  // The chi is a float kept in one of entity 0's parameter words, hence the conversion on the way
  // in.
  void set_chi(float chi) { g_entities[0].p4 = ent_word_f(chi); }
  // Looked up through the fighter's index on every call, so a world built in between cannot leave
  // a test holding the wrong entity.
  Entity& hand() { return g_entities[g_fighters[0].hand_ent]; }

  // The sandbox scenario (one fighter, seat 0's pointer) with the recorders back in.
  void build_world() {
    scenario_build();
    install();
  }

  // The Master is still talking: no hint line interrupts a test of the goals.
  void hush() { g_fighters[8].speech_timer = 1; }
};

// ---------------------------------------------------------------- acceptance 1: the tables

TEST_F(StoryTest, SceneRowsHoldTheirTitlesTicksBonusFadeClipNextAndRestart) {
  // The expected values are written out here instead of being read from the table, so an
  // accidental edit to the table shows up as a failure.
  struct Row {
    int32_t state;
    const char* heading;
    int32_t ticks, bonus, fade, clip, next, restart;
  };
  // The restart column need not be the scene's own state: 21 restarts at itself, 13 goes back to
  // 11, 33 to 31, and the two training rows go back to 0.
  const Row rows[] = {
      {21, "SCENE 10 - BUTTERFLY POWERS", 500, 20000, 4, 10, 22, 21},
      {13, "SCENE 6 - FIGHT THE BRIDGE TROLL", 300, 10000, 8, 6, 14, 11},
      {2, "SCENE 1 - LEARNING TO MOVE", 800, 0, 4, 2, 3, 0},
      {6, "SCENE 2 - HITTING SKILLS", 800, 2000, 8, 2, 5, 0},
      {33, "SCENE 16 - FINISH HIM!", 300, 10000, 8, 16, 34, 31},
  };
  for (const Row& r : rows) {
    const StorySceneRow* row = story_scene_row(r.state);
    // An ASSERT, because the row is dereferenced right after it.
    ASSERT_NE(row, nullptr) << r.state;
    EXPECT_STREQ(row->heading, r.heading);
    EXPECT_EQ(row->title_ticks, r.ticks) << r.state;
    EXPECT_EQ(row->time_bonus, r.bonus) << r.state;
    EXPECT_EQ(row->fade_step, r.fade) << r.state;
    EXPECT_EQ(row->clip, r.clip) << r.state;
    EXPECT_EQ(story_next_state(r.state), r.next) << r.state;
    EXPECT_EQ(row->restart, r.restart) << r.state;
  }
  // A null row is the answer both for states of another kind, such as 0 and 1, and for numbers
  // outside the table, such as 35 and -1. Callers have to test for it.
  for (int32_t s : {0, 1, 3, 34, 35, -1}) EXPECT_EQ(story_scene_row(s), nullptr) << s;
}

TEST_F(StoryTest, SceneThreeLeadsOnOnlyAboveTenThousandPoints) {
  build_world();
  const struct {
    // Exactly 10000 sits on the failing side: the comparison is strict, and one more point changes
    // the next state.
    float score;
    int32_t next;
  } cases[] = {{10001.0f, STORY_CINEMA_3}, {10000.0f, STORY_CINEMA_TRAINING_FAILED}, {0.0f, STORY_CINEMA_TRAINING_FAILED}};
  for (const auto& c : cases) {
    util_curve_snap(&g_fighters[0].score_curve, c.score);
    EXPECT_EQ(story_next_state(STORY_SCENE_3), c.next) << c.score;
  }
}

TEST_F(StoryTest, CinemaSevenPlaysItsRangeAndLooksAtFighterEight) {
  const StoryCinemaRow* c = story_cinema_row(STORY_CINEMA_7);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->first_frame, 6202);
  EXPECT_EQ(c->last_frame, 9651);
  EXPECT_FLOAT_EQ(c->zoom, -0.1f);
  EXPECT_FLOAT_EQ(c->zoom_seconds, 0.5f);
  EXPECT_EQ(c->view, VIEW_HEAD_X_Y470);
  EXPECT_EQ(c->fighter, 8);
  EXPECT_EQ(c->next, STORY_SCENE_8);
  for (int32_t s = 0; s < STORY_STATE_COUNT; ++s) {
    // Every state is exactly one of: start, intro, a scene, a cinema.
    const int32_t kinds = (s <= 1) + (story_scene_row(s) != nullptr) + (story_cinema_row(s) != nullptr);
    EXPECT_EQ(kinds, 1) << s;
  }
}

TEST_F(StoryTest, TheFinaleLeavesForTheEndingAtItsLastFrameOrOnAClickAtFullOverlay) {
  build_world();
  g_story_state = STORY_NO_STATE;
  enter(STORY_FINALE);
  EXPECT_EQ(g_film_frame, 22807);
  // Jumps straight to the frame before the exit to pin the boundary: 26294 keeps playing, 26295
  // leaves.
  g_film_frame = 26294;
  story_update();
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  g_film_frame = 26295;
  story_update();
  EXPECT_EQ(g_game_state, STATE_CREDITS);
  // The sum is 1 only if the hook ran once and was told this is the ending; a plain credits call
  // would have made it 100 or more.
  EXPECT_EQ(g_credits, 1) << "credits_start(true)";
  EXPECT_EQ(g_film_frame, 26295) << "the exit leaves the film frame";

  // A click leaves too, once the overlay is full.
  g_game_state = STATE_PLAYING;
  g_film_frame = 23000;
  g_cinema_fade = 255;
  // A step with the button up comes first, so that the next one is a fresh press and not a button
  // already held.
  scenario_step(0, 0, false);
  scenario_step(0, 0, true);
  EXPECT_EQ(g_game_state, STATE_CREDITS);
}

// ---------------------------------------------------------------- acceptance 2: entry and start

TEST_F(StoryTest, StartLastsOneStepThenTheIntroFadesBySixAStep) {
  // SetUp has already chosen STORY_START, so raising the pending flag is enough to have its entry
  // run.
  g_story_enter_pending = 1;
  story_update();
  EXPECT_EQ(g_entries, 1);
  EXPECT_EQ(g_fade_alpha, 255);
  EXPECT_EQ(g_story_state, STORY_INTRO);
  EXPECT_EQ(g_story_enter_pending, 1) << "the intro's entry waits for the next step";
  story_update();
  EXPECT_EQ(g_entries, 2) << "the intro's entry ran once, at the head of the step";
  EXPECT_EQ(g_story_enter_pending, 0);
  // The intro's first step fades as well as enters: 255 - 6 = 249, then 243 one step later.
  EXPECT_EQ(g_fade_alpha, 249);
  story_update();
  EXPECT_EQ(g_fade_alpha, 243);
  EXPECT_EQ(g_entries, 2);
  EXPECT_EQ(g_cinema_fade, 255);
  EXPECT_EQ(g_film_frame, 600);
  EXPECT_EQ(g_clips_played, 1) << "the loaded clip starts once";
}

// The entry itself leaves the overlay at 255, so a click is accepted from the very next step. It
// moves the film on to 964 and changes the state at once, while scene 1's entry is left pending
// for the following step.
TEST_F(StoryTest, AClickAtOnceSkipsTheIntroToSceneOne) {
  g_story_state = STORY_INTRO;
  g_story_enter_pending = 1;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_film_frame, 600);
  EXPECT_EQ(g_cinema_fade, 255);
  scenario_step(0, 0, true);
  EXPECT_EQ(g_film_frame, 964);
  EXPECT_EQ(g_story_state, STORY_SCENE_1);
  EXPECT_EQ(g_story_enter_pending, 1);
}

// Two steps pass with the fetch still running and the clip must not start. Two more follow once it
// is done, because a single one could not show that the clip is started just once.
TEST_F(StoryTest, TheIntroStartsItsClipOnlyOnceTheFetchIsDone) {
  g_clip_busy = true;
  enter(STORY_INTRO);
  story_update();
  EXPECT_EQ(g_clips_played, 0);
  g_clip_busy = false;
  story_update();
  story_update();
  EXPECT_EQ(g_clips_played, 1);
}

TEST_F(StoryTest, StartClearsDragonsAndTheNinjaStageClear) {
  g_story_dragons = 1;
  g_stage_clear_timer = 150;
  g_bonus_awarded = 3000;
  enter(STORY_START);
  EXPECT_EQ(g_story_dragons, 0);
  EXPECT_EQ(g_stage_clear_timer, 0);
  EXPECT_EQ(g_bonus_awarded, 0);
  // Raised again so that the last check tests game_start_session by itself and does not pass on
  // what the start's entry had cleared.
  g_story_dragons = 1;
  game_start_session();
  EXPECT_EQ(g_story_dragons, 0);
}

// ---------------------------------------------------------------- acceptance 3: the fade

TEST_F(StoryTest, FadeMovesOverlayAndVolumeTogether) {
  g_cinema_fade = 0;
  g_cinema_volume = 0;
  // Empties the event queue first, so that the count below belongs to this one call.
  sim_events_clear();
  // The first argument gives the direction, 1 up and 0 down, and the second the size of the step.
  // The result is false while the fade is still on its way.
  EXPECT_FALSE(story_fade_cinema(1, 8));
  EXPECT_EQ(g_cinema_fade, 8);
  EXPECT_EQ(g_cinema_volume, 8);
  ASSERT_EQ(g_sim_events.count, 1);
  EXPECT_EQ(g_sim_events.events[0].type, SIM_EVENT_SOUND_VOLUME);
  EXPECT_EQ(g_sim_events.events[0].channel, 32);
  // The event carries the volume from before the change: it says 0 although g_cinema_volume is
  // already 8.
  EXPECT_EQ(g_sim_events.events[0].value, 0) << "the level before the step";

  g_cinema_volume = 10;
  g_cinema_fade = 10;
  // From 10 in steps of 4 the values run 6, 2, 0. The third step would overshoot to -2, so it is
  // held at 0, and that call reports the fade as finished.
  EXPECT_FALSE(story_fade_cinema(0, 4));
  EXPECT_FALSE(story_fade_cinema(0, 4));
  EXPECT_TRUE(story_fade_cinema(0, 4));
  EXPECT_EQ(g_cinema_volume, 0);
  EXPECT_EQ(g_cinema_fade, 0);

  // 250 + 8 would be 258, so this covers the upper stop for overlay and volume alike.
  g_cinema_fade = g_cinema_volume = 250;
  story_fade_cinema(1, 8);
  EXPECT_EQ(g_cinema_fade, 255);
  EXPECT_EQ(g_cinema_volume, 255);
}

// ---------------------------------------------------------------- acceptance 4: the bonus

TEST_F(StoryTest, TheBonusWaitsForTheCardAndStopsAtZero) {
  // The card's ticks and the bonus count down in the story's common step, not in a scene's own
  // code, so they still fall with STORY_NO_STATE set.
  g_story_state = STORY_NO_STATE;
  g_time_bonus = 3;
  g_scene_title_ticks = 5;
  // Four steps leave one of the five ticks, so the card is still up and the bonus has to be
  // untouched.
  for (int32_t i = 0; i < 4; ++i) story_update();
  EXPECT_EQ(g_time_bonus, 3) << "the card still shows";
  // More steps than the last tick and a bonus of 3 need, so a countdown without a floor would end
  // below zero here.
  for (int32_t i = 0; i < 10; ++i) story_update();
  EXPECT_EQ(g_scene_title_ticks, 0);
  EXPECT_EQ(g_time_bonus, 0);
}

// With no bonus left, an award must be silent: no sound, no text and no change of score. With 2000
// left, it empties the bonus into the score and shows the amount for 100 steps.
TEST_F(StoryTest, AnAwardAddsPlaysAndShowsTheBonusOnlyAboveZero) {
  build_world();
  g_story_state = STORY_NO_STATE;
  g_time_bonus = 0;
  story_award_time_bonus();
  EXPECT_TRUE(g_played.empty());
  EXPECT_EQ(g_bonus_shown_ticks, 0);
  EXPECT_EQ(util_curve_target(&g_fighters[0].score_curve), 0.0f);

  g_time_bonus = 2000;
  story_award_time_bonus();
  EXPECT_EQ(g_time_bonus, 0);
  // The target is checked, not the current value, because the displayed score climbs to it over
  // the curve's duration.
  EXPECT_EQ(util_curve_target(&g_fighters[0].score_curve), 2000.0f);
  EXPECT_EQ(g_fighters[0].score_curve.duration, 2.0f);
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0].channel, 35);
  EXPECT_EQ(g_played[0].sample, 55);

  StoryHudText t[STORY_HUD_TEXTS];
  g_scene_title_ticks = 5;  // no objective line
  int32_t n = story_hud_texts(0, t);
  ASSERT_GE(n, 1);
  EXPECT_STREQ(t[0].text, "TIME BONUS = 2000");
  EXPECT_EQ(t[0].x, 400);
  EXPECT_EQ(t[0].y, 500);
  // The first argument is a time in milliseconds. The line shows from 0 to 74 and is off from 75
  // to 149, so 75 is the first moment without it.
  EXPECT_EQ(story_hud_texts(75, t), n - 1) << "blinking: off for the second half of 150 ms";
  // The text lasts 100 steps: 99 leave one tick, and the step after the check takes the last.
  for (int32_t i = 0; i < 99; ++i) story_update();
  EXPECT_EQ(g_bonus_shown_ticks, 1);
  story_update();
  n = story_hud_texts(0, t);
  // Other lines may still be returned, so the test looks for this text and does not demand an
  // empty list.
  for (int32_t i = 0; i < n; ++i) EXPECT_STRNE(t[i].text, "TIME BONUS = 2000");
}

// ---------------------------------------------------------------- acceptance 5: the cinemas

TEST_F(StoryTest, ACameraCinemaWaitsForTheCameraThenSkipsOnAClickAtFullOverlay) {
  build_world();
  g_story_state = STORY_CINEMA_1;
  g_story_enter_pending = 1;
  // Set beforehand so that the 0 found after the step can only come from the cinema's entry.
  g_cam_tracking = 1;
  story_update();
  EXPECT_EQ(g_film_frame, 1278);
  EXPECT_EQ(g_cam_tracking, 0) << "the entry starts the camera move";
  // As long as the camera has not arrived, neither the overlay nor the clip may start, however
  // many steps go by.
  for (int32_t i = 0; i < 3; ++i) story_update();
  EXPECT_EQ(g_cinema_fade, 0);
  EXPECT_EQ(g_clips_played, 0);

  // Stands in for the camera's arrival. The same step then starts the clip, freezes the world and
  // takes the overlay to its first 8.
  g_cam_tracking = 1;
  story_update();
  EXPECT_EQ(g_clips_played, 1);
  EXPECT_EQ(g_world_frozen, 1);
  EXPECT_EQ(g_cinema_fade, 8);
  story_update();
  EXPECT_EQ(g_clips_played, 1) << "started once: the world is frozen from then on";

  // A click during the fade-in does nothing.
  g_player_inputs[0].left = 0;
  scenario_step(0, 0, false);
  // With the camera flag held at 1, the overlay is the one thing left that can refuse this click.
  g_cam_tracking = 1;
  scenario_step(0, 0, true);
  EXPECT_EQ(g_story_state, STORY_CINEMA_1);
  EXPECT_LT(g_film_frame, 1400);

  // The same release and press as before, now at full overlay: the film jumps to the cinema's last
  // frame, and the state changes within that step.
  g_cinema_fade = 255;
  scenario_step(0, 0, false);
  scenario_step(0, 0, true);
  EXPECT_EQ(g_film_frame, 1400);
  EXPECT_EQ(g_story_state, STORY_SCENE_2) << "the transition happens in the click's step";
  EXPECT_EQ(g_story_enter_pending, 1);
}

// This kind of cinema does not wait for the camera. The step that enters it also plays the clip
// and makes the first move of the fade.
TEST_F(StoryTest, AnImmediateCinemaStartsItsClipAtEntry) {
  build_world();
  enter(STORY_CINEMA_11);
  EXPECT_EQ(g_clips_played, 1);
  EXPECT_EQ(g_film_frame, 15714);
  EXPECT_EQ(g_cinema_fade, 8);
}

TEST_F(StoryTest, TheTrainingFailedCinemaHidesSubtitlesAndEndsOnTheFailedScreen) {
  build_world();
  enter(STORY_CINEMA_TRAINING_FAILED);
  // Subtitles are hidden by shifting the frame offset by 100000. The offset is a global, so the
  // next cinema's entry has to put it back to 0, which the end of this test checks with cinema 3.
  EXPECT_EQ(g_subtitle_frame_offset, 100000);
  EXPECT_EQ(g_film_frame, 966);
  g_film_frame = 1400;
  story_update();
  EXPECT_EQ(g_game_state, STATE_FAILED);
  // On failure the story state already holds the place to restart from, while the game state shows
  // the failed screen.
  EXPECT_EQ(g_story_state, STORY_START);
  EXPECT_EQ(g_failed_built, 1);
  enter(STORY_CINEMA_3);
  EXPECT_EQ(g_subtitle_frame_offset, 0);
}

// ---------------------------------------------------------------- acceptance 6: failure

TEST_F(StoryTest, AStepThatWinsAndLosesEndsFailedWithTheRestartState) {
  build_world();
  // Scene 2 is made both won and lost for a single step: its last wave is gone and its card is
  // down, but the player's health is 0. Failure has to win, otherwise a dead player would go on to
  // the next cinema.
  g_story_state = STORY_SCENE_2;
  g_story_step = 4;
  g_story_card_up = 0;
  g_pot_count = 0;
  g_fighters[0].health = 0.0f;
  story_update();
  EXPECT_EQ(g_game_state, STATE_FAILED);
  EXPECT_EQ(g_story_state, STORY_START);
  EXPECT_EQ(g_failed_built, 1);
}

TEST_F(StoryTest, StatesBeyondTheTableDoNothing) {
  build_world();
  // Unknown state numbers must pass through a step unharmed: the number stays, no entry is
  // requested and the game goes on playing.
  for (int32_t s : {35, 36, 1000}) {
    g_story_state = s;
    story_update();
    EXPECT_EQ(g_story_state, s);
    EXPECT_EQ(g_story_enter_pending, 0);
    EXPECT_EQ(g_game_state, STATE_PLAYING);
  }
}

// ---------------------------------------------------------------- acceptance 7: the HUD

TEST_F(StoryTest, ObjectiveLinesAreTheGamesOwnTexts) {
  struct Row {
    int32_t state, step, counter, pots;
    const char* text;
  };
  // The punch bag line shows the hits still missing, 16 minus the counter, so a counter of 5 reads
  // 11. The pot line prints the number of pots left.
  const Row rows[] = {
      {STORY_SCENE_2, 0, 0, 0, "HIT THE PUNCH BAG 16 TIMES"},
      {STORY_SCENE_2, 0, 5, 0, "HIT THE PUNCH BAG 11 TIMES"},
      {STORY_SCENE_2, 2, 0, 7, "SMASH 7 POTS!"},
      {STORY_SCENE_4, 1, 0, 0, "COLLECT BUTTERLFIES AND SUMMON POWER!"},
      {STORY_SCENE_9, 0, 0, 0, "RESTORE YOUR HEALTH T0 FULL"},
      {STORY_SCENE_14, 0, 0, 0, "DEFEAT THE NINJA'S FIRST!"},
      {STORY_SCENE_1, 0, 0, 0, ""},
      {STORY_CINEMA_3, 0, 0, 0, ""},
  };
  for (const Row& r : rows) {
    g_story_state = r.state;
    g_story_step = r.step;
    g_story_counter = r.counter;
    g_pot_count = r.pots;
    // The objective shares its place with the card's prompt and stays away while the card has
    // ticks left.
    g_scene_title_ticks = 0;
    StoryHudText t[STORY_HUD_TEXTS];
    const int32_t n = story_hud_texts(0, t);
    // The last two rows have no objective, yet one entry comes back with an empty text. The count
    // alone does not say that there is something to read.
    ASSERT_EQ(n, 1) << r.text;
    EXPECT_STREQ(t[0].text, r.text);
    EXPECT_EQ(t[0].y, 560);
    EXPECT_EQ(t[0].x, 400);
  }
}

TEST_F(StoryTest, LeftClickToContinueShowsOnlyWithTheOverlayGoneAndTheCameraArrived) {
  g_story_state = STORY_SCENE_1;
  g_scene_title_ticks = 300;
  const struct {
    int32_t fade;
    uint8_t tracking;
    bool shown;
  } cases[] = {{0, 1, true}, {0, 0, false}, {8, 1, false}, {255, 1, false}};
  // Both conditions have to hold. An overlay of 8, one fade step from gone, is still enough to
  // hide the prompt.
  for (const auto& c : cases) {
    g_cinema_fade = c.fade;
    g_cam_tracking = c.tracking;
    StoryHudText t[STORY_HUD_TEXTS];
    const int32_t n = story_hud_texts(0, t);
    ASSERT_EQ(n, c.shown ? 1 : 0) << c.fade << " " << int(c.tracking);
    if (c.shown) {
      EXPECT_STREQ(t[0].text, "left click to continue");
      EXPECT_EQ(t[0].y, 560);
    }
  }
  // The overlay is gone and the camera has arrived, so the prompt would show if the game were not
  // paused.
  g_paused = 1;
  g_cinema_fade = 0;
  g_cam_tracking = 1;
  StoryHudText t[STORY_HUD_TEXTS];
  EXPECT_EQ(story_hud_texts(0, t), 0) << "paused: the bonus line only";
}

// ---------------------------------------------------------------- acceptance 8: scene 1

TEST_F(StoryTest, SceneOneBuildsTheGardenCastAndTitleCard) {
  build_training();
  const int32_t w = g_level_width;
  // The halving is done on integers before the conversion to float, just as expected here; on an
  // odd width a float division would differ by half a unit.
  EXPECT_EQ(g_fighters[0].spawn_x, static_cast<float>(w / 2 - 200));
  EXPECT_EQ(g_fighters[8].spawn_x, static_cast<float>(w / 2));
  EXPECT_EQ(g_fighters[9].spawn_x, static_cast<float>(w / 2 + 200));
  EXPECT_STREQ(g_fighters[0].display_name, "RA RO RA");
  EXPECT_STREQ(g_fighters[8].display_name, "MASTER ZEM YOSU");
  EXPECT_STREQ(g_fighters[9].display_name, "FAT ZEVI");
  EXPECT_EQ(g_fighters[9].stats[STAT_ACTION_THRESHOLD].i, 996);
  EXPECT_EQ(g_story_card_up, 1);
  EXPECT_EQ(g_hud_show_health, 0);
  const char* lines[STORY_TITLE_LINES] = {};
  ASSERT_EQ(story_title_lines(STORY_SCENE_1, lines), 6);
  EXPECT_STREQ(lines[0], "SCENE 1 - LEARNING TO MOVE");
  EXPECT_STREQ(lines[2], "PAY CLOSE ATTENTION TO THE MASTER");
  // The card's menu must carry the same six lines that story_title_lines returns, since the two
  // are filled separately from the point of view of a caller.
  EXPECT_EQ(g_scene_title_menu.item_count, 6);
  EXPECT_STREQ(g_scene_title_menu.item_text[0], "SCENE 1 - LEARNING TO MOVE");
  EXPECT_EQ(g_scene_title_menu.centre_y, 250);
  int32_t scrolls = 0;
  // Each comparison adds 1 for a match and 0 otherwise, which makes this a plain count over the
  // entity array.
  for (const Entity& e : g_entities) scrolls += e.type == ENT_HELP_SCROLL;
  EXPECT_EQ(scrolls, 4);
}

TEST_F(StoryTest, LessonZeroNeedsFiveHundredAndOneStepsOfChiInAnyStretches) {
  build_training();
  // 100 ticks outlast the 50 steps that follow, so the card is up for the whole of this check.
  g_scene_title_ticks = 100;
  set_chi(0.9f);
  for (int32_t i = 0; i < 50; ++i) story_update();
  EXPECT_EQ(g_story_counter, 0) << "not counted while the card shows";
  g_scene_title_ticks = 0;
  // 250 steps at 0.9 and 250 at 0.8 make 500 that count; the 100 at 0.5 add nothing but do not
  // reset the counter either. The lesson ends on the 501st.
  const struct {
    float chi;
    int32_t steps;
  } stretches[] = {{0.9f, 250}, {0.5f, 100}, {0.8f, 250}};
  for (const auto& s : stretches) {
    for (int32_t i = 0; i < s.steps; ++i) {
      // The chi is written before every step, so whatever the steps do to it cannot blur which of
      // them should count.
      set_chi(s.chi);
      hush();
      story_update();
    }
  }
  EXPECT_EQ(g_story_substep, 0) << "500 steps are not enough";
  set_chi(0.8f);
  hush();
  story_update();
  EXPECT_EQ(g_story_substep, 1);
  EXPECT_EQ(ent_int(hand().p1), 1) << "the hand is shown";
  EXPECT_EQ(ent_float(hand().p2), static_cast<float>(g_level_width - 100));
  EXPECT_EQ(ent_float(hand().p3), 620.0f);
  EXPECT_EQ(ent_float(hand().p4), 500.0f);
  // The bonus for the next lesson is already loaded in the step that ends this one.
  EXPECT_EQ(g_time_bonus, 2000);
}

TEST_F(StoryTest, LessonsOneToThreeNeedThirtyOneStepsOfTheirGoal) {
  build_training();
  for (int32_t lesson = 1; lesson <= 3; ++lesson) {
    // Each lesson is entered by hand with an empty goal counter, so none depends on how the one
    // before it ended.
    g_story_substep = lesson;
    g_goal_ticks = 0;
    for (int32_t i = 0; i < 31; ++i) {
      // Checked before each step, which proves that 30 steps are not enough and that it is the
      // 31st that moves on.
      EXPECT_EQ(g_story_substep, lesson) << "step " << i;
      // The hand's frame and Fat Zevi's place beside the Master are both forced on every step, so
      // the same loop meets the goal of whichever lesson is running.
      hand().frame = 1.0f;
      g_fighters[9].body_x = g_fighters[8].body_x + 500;
      story_update();
    }
    EXPECT_EQ(g_story_substep, lesson + 1);
  }
}

TEST_F(StoryTest, AttackPipsAreHeldAtZeroUntilTheMasterIsAngry) {
  build_training();
  // The value is planted twice: with the Master calm the step wipes it to 0, and with his anger at
  // 4 it survives.
  g_entities[0].aux_f = 5.0f;
  story_update();
  EXPECT_EQ(g_entities[0].aux_f, 0.0f);
  g_master_anger = 4;
  g_entities[0].aux_f = 5.0f;
  story_update();
  EXPECT_EQ(g_entities[0].aux_f, 5.0f);
}

TEST_F(StoryTest, LessonFourPlacesSixStarsAndCountsTheLastOne) {
  build_training();
  // Lesson three is finished for real, not skipped, because the stars are placed by the move into
  // lesson four.
  g_story_substep = 3;
  for (int32_t i = 0; i < 31; ++i) {
    hand().frame = 1.0f;
    g_fighters[9].body_x = g_fighters[8].body_x + 500;
    story_update();
  }
  ASSERT_EQ(g_story_substep, 4);
  const float w2 = static_cast<float>(g_level_width / 2);
  std::vector<std::pair<float, float>> expect = {{w2 - 1000, -450}, {w2, -450},   {w2 + 1000, -450},
                                                 {w2 - 500, -1050}, {w2 + 500, -1050}, {w2, -1650}};
  // Collected in the order of the entity array and compared as a list, so the order in which the
  // stars are placed matters as well as their positions.
  std::vector<std::pair<float, float>> got;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_SECRET_STAR && ent_int(e.p0) == 255) got.push_back({e.x.cur, e.y.cur});
  }
  EXPECT_EQ(got, expect);
  EXPECT_EQ(g_star_count, 6);

  // The first hint line depends on the stars left.
  for (int32_t left : {2, 1}) {
    g_tutorial_line = 0;
    Fighter& m = g_fighters[8];
    m.speech[0] = 0;
    // The line is not due at a known step, so the loop runs until the Master speaks. The 5000 is a
    // bound that turns silence into a failed comparison, not an endless test.
    for (int32_t i = 0; i < 5000 && m.speech[0] == 0; ++i) {
      // The star count is written again before each step, so the hint is chosen for exactly this
      // number.
      g_star_count = left;
      m.speech_timer = 0;
      g_fighters[0].selected_limb = g_fighters[0].strike_limb = LIMB_NONE;
      story_update();
    }
    EXPECT_STREQ(m.speech, left == 1 ? "come on! one star left!" : "let's jump up and get those stars");
  }
  g_star_count = 0;
  story_update();
  EXPECT_EQ(g_story_substep, 5);
}

// ---------------------------------------------------------------- acceptance 9: scene 2

TEST_F(StoryTest, SceneTwoHangsThePunchBagAndCountsOneHitPerStep) {
  build_training();
  // Scene 2 is entered in the world that scene 1 built, which is why the training is set up first.
  enter(STORY_SCENE_2);
  const int32_t w = g_level_width;
  ASSERT_EQ(g_fighters[11].body_type, BODY_PUNCH_BAG);
  EXPECT_EQ(g_fighters[11].team, 2);
  EXPECT_NEAR(g_fighters[11].spawn_x, static_cast<float>(w / 2 + 400), 0.5f);
  EXPECT_NEAR(g_fighters[11].spawn_y, 150.0f, 0.5f);
  g_scene_title_ticks = 0;
  for (int32_t i = 0; i < 3; ++i) {
    // The attacker is set again before each step, and each step counts one hit, so a contact held
    // for three steps gives 3.
    g_fighters[11].last_attacker = 0;  // the contact held over three steps
    story_update();
  }
  EXPECT_EQ(g_story_counter, 3);
  g_fighters[11].last_attacker = SLOT_NONE;
  story_update();
  EXPECT_EQ(g_story_counter, 3);
  g_master_anger = 4;
  g_fighters[11].last_attacker = 0;
  story_update();
  EXPECT_EQ(g_story_counter, 3) << "no hit counts while the Master is angry";
}

// Positions of the pots with the given content, in entity array order. Callers compare whole
// lists, so they must list the pots in that same order.
std::vector<std::pair<float, float>> pots(int32_t content) {
  std::vector<std::pair<float, float>> out;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_POT && ent_int(e.p0) == content) out.push_back({e.x.cur, e.y.cur});
  }
  return out;
}

TEST_F(StoryTest, SceneTwoThrowsItsThreeWavesOfPots) {
  build_training();
  enter(STORY_SCENE_2);
  g_scene_title_ticks = 0;
  const float w = static_cast<float>(g_level_width);
  // One short of the goal, so a single hit makes 16 and ends the punch bag part. The wave is
  // thrown a step later, when the story step goes from 1 to 2.
  g_story_counter = 15;
  g_fighters[11].last_attacker = 0;
  story_update();
  EXPECT_EQ(g_story_step, 1);
  EXPECT_EQ(g_story_counter, 0);
  story_update();
  EXPECT_EQ(g_story_step, 2);
  std::vector<std::pair<float, float>> first;
  // A slanted row starting at the level's right edge: the first pot is at (w, -800) and the eighth
  // at (w - 700, -1500).
  for (int32_t i = 0; i < 8; ++i) first.push_back({w - 100.0f * i, -800.0f - 100.0f * i});
  EXPECT_EQ(pots(0), first);

  ent_remove_all();
  // The scene waits on g_pot_count, not on the entities themselves, so the count is zeroed along
  // with them to let the next wave come.
  g_pot_count = 0;
  story_update();
  EXPECT_EQ(g_story_step, 3);
  // Unlike the other two waves, this one uses fixed x values and does not depend on the level's
  // width.
  EXPECT_EQ(pots(0), (std::vector<std::pair<float, float>>{{-100, -1500}, {0, -1500}, {100, -1500}, {200, -1500}}));

  ent_remove_all();
  g_pot_count = 0;
  story_update();
  EXPECT_EQ(g_story_step, 4);
  const float w2 = static_cast<float>(g_level_width / 2);
  EXPECT_EQ(pots(1), (std::vector<std::pair<float, float>>{{w2 - 900, -1000}, {w2 - 600, -1000}}));

  // Cinema 2 waits for the pots and for the clip.
  g_pot_count = 1;
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_2);
  g_pot_count = 0;
  g_story_card_up = 0;  // this scene's clip has been fetched
  g_clip_busy = true;
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_2);
  g_clip_busy = false;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_2);
}

TEST_F(StoryTest, AGoalWaitsForTheSceneToFetchItsClip) {
  build_training();
  enter(STORY_SCENE_2);
  g_scene_title_ticks = 0;
  // The scene is already won here, on its last step with no pots. The card flag is all that holds
  // it back, until this scene's own clip has been asked for.
  g_story_step = 4;
  g_pot_count = 0;
  ASSERT_EQ(g_story_card_up, 1);
  story_update();
  EXPECT_EQ(g_story_state, STORY_SCENE_2) << "the card is up: this scene's clip is not fetched yet";
  g_story_card_up = 0;
  story_update();
  EXPECT_EQ(g_story_state, STORY_CINEMA_2);
}

TEST_F(StoryTest, EveryScenesPrologueUnfreezesTheWorldWithItsFetch) {
  build_training();
  g_world_frozen = 1;
  g_cinema_fade = 0;
  g_cinema_volume = 0;
  // With the card's ticks and the overlay both at 0, this flag lets the prologue finish. The world
  // must thaw in the same step, or the freeze left by the cinema before would carry on into the
  // scene.
  g_story_card_ready = 1;
  story_update();
  EXPECT_EQ(g_world_frozen, 0);
  EXPECT_EQ(g_story_card_up, 0);
  EXPECT_EQ(g_story_card_ready, 0);
}

// ---------------------------------------------------------------- acceptance 10: scene 3

TEST_F(StoryTest, HittingFatZeviTooSoonAngersTheMasterUntilBothTurn) {
  build_training();
  enter(STORY_SCENE_3);
  g_scene_title_ticks = 0;
  g_story_step = 2;
  for (int32_t hit = 1; hit <= 4; ++hit) {
    // Counter and speech timer are reset before each hit, so every pass stands for a separate
    // offence and raises the anger by one.
    g_story_counter = 0;
    g_fighters[9].last_attacker = 0;
    g_fighters[8].speech_timer = 0;
    story_update();
    EXPECT_EQ(g_master_anger, hit);
  }
  // The fourth hit is the turning point: both trainers change to team 2, and their action
  // threshold becomes 800, where Fat Zevi was built with 996.
  EXPECT_EQ(g_fighters[8].team, 2);
  EXPECT_EQ(g_fighters[9].team, 2);
  EXPECT_EQ(g_fighters[8].stats[STAT_ACTION_THRESHOLD].i, 800);
  EXPECT_EQ(g_fighters[9].stats[STAT_ACTION_THRESHOLD].i, 800);
}

TEST_F(StoryTest, TheRewardPotHoldsTheBallAndChain) {
  build_training();
  enter(STORY_SCENE_3);
  g_scene_title_ticks = 0;
  g_story_step = 5;
  // With neither pots nor weapon pickups left, the scene throws the pot that holds the reward.
  g_pot_count = g_weapon_pickup_count = 0;
  story_update();
  const std::vector<std::pair<float, float>> reward = pots(3);
  ASSERT_EQ(reward.size(), 1u);
  EXPECT_EQ(reward[0].second, -1000.0f);
  for (Entity& e : g_entities) {
    if (e.type == ENT_POT) {
      // An empty pot health followed by its own update breaks the pot at once, so the test needs
      // no fight to see what falls out.
      e.health = 0.0f;
      ent_update(e);
    }
  }
  int32_t kind = -1;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_WEAPON_PICKUP) kind = ent_int(e.p0);
  }
  EXPECT_EQ(kind, WEAPON_BALL_AND_CHAIN);

  g_fighters[0].weapon = WEAPON_BALL_AND_CHAIN;
  g_story_counter = 0;
  // With the weapon in hand, 1000 steps still leave the scene where it is; the 1001st moves it on
  // and makes the Master speak.
  for (int32_t i = 0; i < 1000; ++i) story_update();
  EXPECT_EQ(g_story_step, 5);
  story_update();
  EXPECT_EQ(g_story_step, 6);
  EXPECT_STREQ(g_fighters[8].speech, "ahhh, i think i hear vori didu!");
}

TEST_F(StoryTest, TheTrainingEndsOnTheScoreTarget) {
  const struct {
    float score;
    int32_t cinema;
    int32_t after;
    int32_t game_state;
  } cases[] = {{10000.0f, STORY_CINEMA_TRAINING_FAILED, STORY_START, STATE_FAILED},
               {10001.0f, STORY_CINEMA_3, STORY_SCENE_4, STATE_PLAYING}};
  for (const auto& c : cases) {
    // The first case ends on the failed screen, so the second needs a completely fresh start.
    SetUp();
    build_training();
    enter(STORY_SCENE_3);
    g_story_card_up = 0;
    g_story_step = 6;
    g_fighters[8].speech_timer = 0;
    util_curve_snap(&g_fighters[0].score_curve, c.score);
    story_update();
    ASSERT_EQ(g_story_state, c.cinema) << c.score;
    story_update();  // the cinema's entry
    const StoryCinemaRow* row = story_cinema_row(c.cinema);
    // Jumps to the cinema's own last frame, taken from its row, so the cinema ends in the next
    // step without being played through.
    g_film_frame = row->last_frame;
    story_update();
    EXPECT_EQ(g_story_state, c.after) << c.score;
    EXPECT_EQ(g_game_state, c.game_state) << c.score;
  }
}

// ---------------------------------------------------------------- acceptance 12, 13: snapshot

std::vector<uint8_t> write_block(bool compact) {
  // Writes the world into a buffer of the largest size and trims it to the length reported back,
  // so that two blocks can be compared with ==. The check inside is an EXPECT because a function
  // that returns a value cannot use ASSERT.
  std::vector<uint8_t> b(SNAPSHOT_BYTES);
  int32_t n = 0;
  EXPECT_TRUE(world_serialize(b.data(), &n, false, compact));
  b.resize(static_cast<size_t>(n));
  return b;
}

// Gives each of the sixteen story items a value that is not zero, so an item lost in a restore or
// missed by a reset cannot pass unnoticed.
void set_story_items() {
  g_story_state = STORY_SCENE_2;
  g_story_enter_pending = 1;
  g_story_step = 3;
  g_story_substep = 4;
  g_tutorial_line = 7;
  g_story_counter = 9;
  g_goal_ticks = 11;
  g_master_anger = 2;
  g_story_dragons = 1;
  g_story_card_up = 1;
  g_story_card_ready = 1;
  g_secret_dialog_ticks = 300;
  g_cinema_volume = 77;
  g_film_frame = 1234;
  g_bonus_shown_ticks = 50;
  g_bonus_shown = 2000;
}

TEST_F(StoryTest, TheStoryRidesInTheFullFormOnlyAndTheResetClearsIt) {
  build_world();
  const std::vector<uint8_t> plain_compact = write_block(true);
  set_story_items();
  // These two are the exception, part of the compact form too, and would make the comparison below
  // fail for a reason it does not test.
  g_bonus_shown_ticks = g_bonus_shown = 0;  // item 35 travels in both forms
  EXPECT_EQ(write_block(true), plain_compact) << "a machine's story never moves the dojo's checksum";
  set_story_items();
  const std::vector<uint8_t> full = write_block(false);
  // The story's items are found by counting back from the block's end, so this holds whatever the
  // length of what stands before them.
  const uint8_t* tail = full.data() + full.size() - STORY_FROM_END;
  int32_t v = 0;
  std::memcpy(&v, tail, 4);
  EXPECT_EQ(v, STORY_SCENE_2);
  std::memcpy(&v, tail + SNAP_STORY_BYTES - 4, 4);
  EXPECT_EQ(v, 1234) << "the film frame closes the story's items";

  // Restored into a changed world, every item comes back.
  story_clear_state();
  std::vector<uint8_t> copy = full;
  // On reading, n carries the length of the valid data in, while the buffer itself is grown back
  // to the full snapshot size.
  int32_t n = static_cast<int32_t>(copy.size());
  copy.resize(SNAPSHOT_BYTES);
  ASSERT_TRUE(world_serialize(copy.data(), &n, true, false));
  EXPECT_EQ(g_story_counter, 9);
  EXPECT_EQ(g_bonus_shown, 2000);
  EXPECT_EQ(g_film_frame, 1234);
  // Writing the restored world again must give the same bytes, which covers the items not checked
  // one by one above.
  EXPECT_EQ(write_block(false), full);

  world_reset();
  const int32_t items[] = {g_story_state, g_story_enter_pending, g_story_step, g_story_substep, g_tutorial_line,
                           g_story_counter, g_goal_ticks, g_master_anger, g_story_dragons, g_story_card_up,
                           g_story_card_ready, g_secret_dialog_ticks, g_cinema_volume, g_film_frame,
                           g_bonus_shown_ticks, g_bonus_shown};
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(items[i], 0) << "item " << i;
}

TEST_F(StoryTest, ARestoreRefusesStoryItemsOutOfRange) {
  build_world();
  set_story_items();
  const std::vector<uint8_t> good = write_block(false);
  struct Bad {
    const char* name;
    int32_t at;  // from the start of the story's items
    int32_t size;
    int32_t value;
  };
  // The offsets show a packed layout without padding: the state takes bytes 0 to 3, the one-byte
  // pending flag is at 4, and the step follows at 5. Adding or resizing an item moves all those
  // after it.
  const Bad rows[] = {
      {"state -1", 0, 4, -1},         {"state 36", 0, 4, 36},          {"pending 2", 4, 1, 2},
      {"step 7", 5, 4, 7},            {"step -1", 5, 4, -1},           {"substep 6", 9, 4, 6},
      {"tutorial line -1", 13, 4, -1}, {"counter -1", 17, 4, -1},      {"goal ticks -1", 21, 4, -1},
      {"anger -1", 25, 4, -1},        {"dragons 2", 29, 4, 2},         {"card up 2", 33, 1, 2},
      {"secret ticks 501", 35, 4, 501}, {"volume 256", 39, 4, 256},    {"volume -1", 39, 4, -1},
  };
  for (const Bad& r : rows) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + bad.size() - STORY_FROM_END + r.at, &r.value, static_cast<size_t>(r.size));
    int32_t n = static_cast<int32_t>(bad.size());
    bad.resize(SNAPSHOT_BYTES);
    // A refused restore reports to stderr; capturing it keeps the expected messages out of the
    // test's output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world_serialize(bad.data(), &n, true, false)) << r.name;
    testing::internal::GetCapturedStderr();
    // A refusal must come before the first write to the world, so the block written afterwards
    // equals the good one to the last byte.
    EXPECT_EQ(write_block(false), good) << r.name << ": nothing changed";
  }
  // Item 35's shown ticks: 0-100.
  g_bonus_shown_ticks = 101;
  // Writing does not check ranges, so an out-of-range global is enough to produce a bad block. It
  // is put back to 50 before the restore is tried.
  std::vector<uint8_t> b = write_block(false);
  g_bonus_shown_ticks = 50;
  int32_t n = static_cast<int32_t>(b.size());
  b.resize(SNAPSHOT_BYTES);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(world_serialize(b.data(), &n, true, false));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("g_bonus_shown_ticks"), std::string::npos);
}

// Scene 2 with pots in the air, run on through the real step, and the same world restored into
// a changed one: the same hashes at every later step.
TEST_F(StoryTest, SceneTwoRestoredMidFlightGoesOnAsTheOneNeverInterrupted) {
  build_training();
  enter(STORY_SCENE_2);
  g_scene_title_ticks = 0;
  // The next step throws the first wave, so twenty steps later there are pots in flight to save.
  g_story_step = 1;
  for (int32_t i = 0; i < 20; ++i) scenario_step(3, -2, i % 7 < 3);
  ASSERT_GT(g_pot_count, 0);
  const std::vector<uint8_t> saved = write_block(false);
  std::vector<uint32_t> hashes;
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  for (int32_t i = 0; i < 40; ++i) {
    scenario_step(-2, 1, i % 5 < 2);
    // A hash after each step shows where two runs first part, which a comparison of the end states
    // could not.
    hashes.push_back(world_state_hash(scratch.data()));
  }
  const std::vector<uint8_t> after = write_block(true);
  for (int32_t i = 0; i < 15; ++i) scenario_step(9, 9, true);  // the world moves away
  // The story step is not in the compact form that is hashed, but a wrong one would soon change
  // the pots. It is spoilt here so that the restore has to bring it back.
  g_story_step = 0;
  std::vector<uint8_t> copy = saved;
  int32_t n = static_cast<int32_t>(copy.size());
  copy.resize(SNAPSHOT_BYTES);
  ASSERT_TRUE(world_serialize(copy.data(), &n, true, false));
  // Exactly the same inputs as in the first run, so a difference can only come from state that the
  // snapshot failed to carry.
  for (int32_t i = 0; i < 40; ++i) {
    scenario_step(-2, 1, i % 5 < 2);
    EXPECT_EQ(world_state_hash(scratch.data()), hashes[static_cast<size_t>(i)]) << "step " << i;
  }
  EXPECT_EQ(write_block(true), after);
}

TEST_F(StoryTest, TheViewStreamNeverReachesTheTraining) {
  std::vector<uint32_t> runs[2];
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  const uint32_t seeds[2] = {1, 98765};
  for (int32_t r = 0; r < 2; ++r) {
    SetUp();
    // Set after SetUp, which would otherwise overwrite it with 1234. It is the one thing that
    // differs between the two runs, so unequal hashes mean a view-side random draw has reached the
    // simulation.
    g_view_seed = seeds[r];
    g_story_state = STORY_SCENE_1;
    g_story_enter_pending = 1;
    for (int32_t i = 0; i < 300; ++i) {
      scenario_step(i % 13 - 6, i % 11 - 5, i % 9 < 4);
      runs[r].push_back(world_state_hash(scratch.data()));
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

// ---------------------------------------------------------------- acceptance 11 (its start)

namespace {

// The record of one scripted start: a hash for each step and how long each stage took. Two equal
// records mean the same play step for step.
struct PlayRun {
  std::vector<uint32_t> hashes;
  int32_t intro_steps = 0, card_steps = 0, chi_steps = 0;
};

// The training as a player starts it, through the real fixed step: the scene select's choice of
// BASIC TRAINING, the intro skipped by a click, scene 1's card dismissed once it may be, then the
// cursor circled until the chi lesson is done.
void play_into_the_training(PlayRun* run) {
  // The function returns void and fills a pointer because the ASSERT macros need a void function.
  // A failed ASSERT leaves this function alone, so callers check the story's state again before
  // going on.
  scenario_reset_globals();
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_game_state = STATE_SCENE_SELECT;
  menu_enter_scene_select();
  g_scene_choice = STORY_START;  // what a click on BASIC TRAINING chooses
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  auto step = [&](int32_t dx, int32_t dy, bool left) {
    scenario_step(dx, dy, left);
    run->hashes.push_back(world_state_hash(scratch.data()));
  };
  for (int32_t i = 0; i < 200 && !(g_game_state == STATE_PLAYING && g_story_state == STORY_INTRO); ++i) step(0, 0, false);
  ASSERT_EQ(g_story_state, STORY_INTRO);
  // The click comes on the sixth step of the intro, after some released ones, and the bound of 20
  // stops a skip that does not work.
  for (; run->intro_steps < 20 && g_story_state == STORY_INTRO; ++run->intro_steps) step(0, 0, run->intro_steps == 5);
  ASSERT_EQ(g_story_state, STORY_SCENE_1);
  // The card may go once the intro's overlay is gone and the camera has arrived.
  for (; run->card_steps < 1000 && g_scene_title_ticks > 0; ++run->card_steps) {
    const bool may = g_cinema_fade == 0 && g_cam_tracking;
    // The button is pressed on even steps and released on odd ones, so each try is a new click.
    step(0, 0, may && run->card_steps % 2 == 0);
  }
  ASSERT_EQ(g_scene_title_ticks, 0) << "the card was never dismissed";
  // Small circles of the cursor power the chi.
  static constexpr int32_t CIRCLE[8][2] = {{12, 0}, {8, 8}, {0, 12}, {-8, 8}, {-12, 0}, {-8, -8}, {0, -12}, {8, -8}};
  for (; run->chi_steps < 3000 && g_story_substep == 0; ++run->chi_steps) {
    // The eight moves add up to zero on both axes, so the cursor returns to its starting point
    // every eight steps, however long the circling goes on.
    const int32_t* d = CIRCLE[run->chi_steps % 8];
    step(d[0] * 3, d[1] * 3, false);
  }
}

TEST(StoryPlay, ACircledCursorFinishesTheChiLessonTheSameWayTwice) {
  PlayRun a, b;
  play_into_the_training(&a);
  ASSERT_EQ(g_story_substep, 1) << "the chi lesson never ended";
  // The played run must respect the same 501 steps that the lesson test measures with the chi set
  // by hand.
  EXPECT_GE(a.chi_steps, 501);
  EXPECT_EQ(g_story_state, STORY_SCENE_1);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  play_into_the_training(&b);
  // The second run starts from the global reset as well, so equal hashes show that nothing left
  // over from the first one matters.
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(a.chi_steps, b.chi_steps);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- acceptance 15 (headless part)

TEST(StoryPause, EscapePausesSceneOneAndTheStoryStandsStill) {
  PlayRun run;
  play_into_the_training(&run);
  ASSERT_EQ(g_story_state, STORY_SCENE_1);
  g_cinema_fade = 0;
  g_fade_alpha = 0;
  for (int32_t i = 0; i < 50; ++i) scenario_step(0, 0, false);  // past the pause's gap
  // Escape is held for a single step and then let go, so it counts as one press and does not
  // toggle the pause back.
  g_key_down[VK_ESCAPE] = 1;
  scenario_step(0, 0, false);  // the step runs, and pauses at its end
  g_key_down[VK_ESCAPE] = 0;
  ASSERT_EQ(g_paused, 1);
  const int32_t counter = g_story_counter;
  const int32_t bonus = g_time_bonus;
  // The cursor keeps moving during the pause, and the bonus is a good witness, as it counts down
  // on ordinary scene steps.
  for (int32_t i = 0; i < 60; ++i) scenario_step(12, -12, false);
  EXPECT_EQ(g_time_bonus, bonus) << "no story step runs while paused";
  EXPECT_EQ(g_story_counter, counter);
  EXPECT_EQ(g_story_state, STORY_SCENE_1);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  g_key_down[VK_ESCAPE] = 1;
  scenario_step(0, 0, false);
  g_key_down[VK_ESCAPE] = 0;
  EXPECT_EQ(g_paused, 0);
}

}  // namespace

namespace {

// A computer opponent's controller steering seat 0: it is asked for the lesson's walk, and its
// cursor is written as mouse motion and buttons, as a player's hand would move the mouse.
void step_as_opponent(int32_t target_x, std::vector<uint32_t>* hashes) {
  AiController& ai = g_ai_controllers[0];
  // The request is written only when it differs, so a walk under way is left alone, and one the
  // controller has replaced is asked for again.
  if (ai.requested_action != AI_WALK_TO || ai.target_x != target_x) {
    ai.requested_action = AI_WALK_TO;
    ai.target_x = target_x;
  }
  const PlayerInput& in = g_player_inputs[0];
  const PlayerInput want = cursor_read_ai(in, 0);
  // The controller names a cursor position while the step takes mouse motion, so the difference is
  // sent, rounded to the whole units a mouse reports.
  const float dx = std::round(want.x - in.x), dy = std::round(want.y - in.y);
  scenario_step(static_cast<int32_t>(dx), static_cast<int32_t>(dy), want.left != 0);
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  hashes->push_back(world_state_hash(scratch.data()));
}

// The three walking lessons: to the hand's target by the right, back past the Master to the
// left, and back to the Master with Fat Zevi beside him; the star lesson follows.
TEST(StoryPlay, AnOpponentAtSeatZeroWalksTheThreeWalkingLessons) {
  std::vector<uint32_t> runs[2];
  for (std::vector<uint32_t>& hashes : runs) {
    // The opening's own hashes are dropped; the runs compared at the end hold the walking steps
    // alone.
    PlayRun a;
    play_into_the_training(&a);
    ASSERT_EQ(g_story_substep, 1);
    for (int32_t lesson = 1; lesson <= 3; ++lesson) {
      int32_t steps = 0;
      for (; steps < 8000 && g_story_substep == lesson; ++steps) {
        // The target is read from the hand on every step, because it moves when a lesson ends and
        // the walk has to follow it.
        const Entity& hand = g_entities[g_fighters[0].hand_ent];
        step_as_opponent(util_float_to_int(ent_float(hand.p2)), &hashes);
      }
      ASSERT_EQ(g_story_substep, lesson + 1) << "lesson " << lesson << " never ended";
    }
    EXPECT_GT(util_curve_target(&g_fighters[0].score_curve), 0.0f) << "the lessons' bonuses";
    // Six stars show that the fourth lesson has really begun, not just that its number was
    // reached.
    EXPECT_EQ(g_star_count, 6);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
