// The in-game frame (modes, speed, day and light, freezing, pausing, the session start), the
// camera's framing, limits and tilt, and the scene drawing through recording sinks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modes/hud.h"
#include "modes/game_draw.h"
#include "render/display.h"
#include "render/sprite.h"
#include "render/world_sprite.h"
#include "world/snapshot.h"
#include "scenario.h"

namespace {

// Drives the in-game step against global state and checks what it changes: speed, time of day,
// film bars, pause and camera. Every test starts from a scenario that has already run 100 idle
// steps, sets the globals it cares about, steps the game or calls one function, then reads the
// globals back. Some values, such as a mushroom count of 7, are planted as markers so that a
// rewrite shows. Teardown rebuilds the scenario and resets the drawing sinks, because both are
// global and outlive a test.
class FrameTest : public ::testing::Test {
 protected:
  // Taken as the fixture is constructed, before a test can install record_text, so TearDown hands
  // back the sink that was there.
  void (*saved_text_sink)(const SceneText&) = g_scene_text_sink;
  void SetUp() override {
    scenario_build();
    for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);
  }
  void TearDown() override {
    scenario_build();
    for (PlayerInput& in : g_player_inputs) in = PlayerInput{0, 0, 0, 0, RAW_MOUSE_NONE, 0, 0, 0, 0, {0, 0, 0}};
    g_world_sprite_sink = nullptr;
    g_scene_text_sink = saved_text_sink;
  }
};

// A story step sets g_local_fighter to 0, so a planted 3 that survives shows the story was
// skipped. Each flag is cleared before the next is set, which tests them one at a time.
TEST_F(FrameTest, StoryRunsOnlyWithoutAModeFlag) {
  uint8_t* flags[] = {&g_mode_athletics, &g_mode_dojo, &g_mode_chuchu, &g_mode_soccer, &g_mode_ninja};
  for (uint8_t* flag : flags) {
    *flag = 1;
    g_local_fighter = 3;
    scenario_step(0, 0, false);
    EXPECT_EQ(g_local_fighter, 3);
    *flag = 0;
  }
  g_local_fighter = 3;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_local_fighter, 0);
}

TEST_F(FrameTest, SpeedRecoversToTheOptionsSpeed) {
  g_options.game_speed = 0.5f;
  g_game_speed = 0.45f;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_game_speed, 0.45f + 0.01f);
  // From 0.46 four more steps reach 0.5, and the other six would go on to 0.56 if the climb did
  // not stop. The comparison is exact, so the speed has to end on the option's own value, not on a
  // sum of hundredths.
  for (int i = 0; i < 10; ++i) scenario_step(0, 0, false);
  EXPECT_EQ(g_game_speed, 0.5f);
}

TEST_F(FrameTest, DayPhaseAndLight) {
  struct Case {
    float speed, phase, gain;
  };
  // At 0.3 the formula gives 0.00234 a pass: 0.00468 in the first half, 0.00234 in the second.
  for (const Case c : {Case{1.0f, 0.2f, 0.0002f}, Case{1.0f, 0.6f, 0.0001f}, Case{0.3f, 0.2f, 0.00468f},
                       Case{0.3f, 0.6f, 0.00234f}}) {
    g_options.game_speed = c.speed;
    g_game_speed = c.speed;
    g_day_phase = c.phase;
    scenario_step(0, 0, false);
    EXPECT_NEAR(g_day_phase - c.phase, c.gain, 1e-6f) << c.speed << " " << c.phase;
  }
  g_options.game_speed = 1.0f;
  g_game_speed = 1.0f;
  // In the second half of the day a step at speed 1 adds 0.0001, which brings this phase to 0.75,
  // where light is full and dark is 0.
  g_day_phase = 0.75f - 0.0001f;
  scenario_step(0, 0, false);
  EXPECT_NEAR(g_light_level[1], 1.0f, 1e-6f);
  EXPECT_EQ(g_dark_level[1], 0.0f);
  g_day_phase = 0.25f - 0.0004f;
  scenario_step(0, 0, false);
  // Around 0.25 the roles swap, and the dark level is a negative number: it goes down to -1, not
  // up to 1.
  EXPECT_EQ(g_light_level[1], 0.0f);
  EXPECT_NEAR(g_dark_level[1], -1.0f, 1e-6f);
  // The dark's previous value is its own, copied at the step's opening.
  const float dark = g_dark_level[1];
  scenario_step(0, 0, false);
  EXPECT_EQ(g_dark_level[0], dark);
}

TEST_F(FrameTest, FrozenWorldStillRunsCameraDayAndLetterbox) {
  // A step that counts the mushrooms writes 0 in this world, so a 7 that stays shows the count was
  // skipped.
  g_mushroom_count = 7;
  g_world_frozen = 1;
  g_cinema_fade = 23;  // a film past its full-screen opening at fade 23 wants bars of 9
  g_film_frame = FILM_LAST_FULL_FRAME;
  const Fighter before = g_fighters[0];
  const float day = g_day_phase;
  g_player_inputs[0].x += 200.0f;  // the tilt has something to follow
  scenario_step(0, 0, false);
  EXPECT_EQ(std::memcmp(&before.particles, &g_fighters[0].particles, sizeof before.particles), 0);
  EXPECT_EQ(g_mushroom_count, 7);
  EXPECT_GT(g_day_phase, day);
  EXPECT_EQ(g_letterbox_target, 9);
  EXPECT_EQ(g_letterbox_height, 0);  // the bars moved before the step's end set their target
  // The first step set the target without moving the bars, so four more at two each bring them to
  // 8, still short of 9.
  for (int i = 0; i < 4; ++i) scenario_step(0, 0, false);
  EXPECT_EQ(g_letterbox_height, 8);
  g_world_frozen = 0;
  // A film at full fade holds the count back even with the freeze off, so the 7 lasts until the
  // fade is 0 again.
  g_cinema_fade = 255;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_mushroom_count, 7);
  g_cinema_fade = 0;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_mushroom_count, 0);
  EXPECT_EQ(g_letterbox_target, 0);
}

// Bars move in twos, so from 8 a target of 9 cannot be met: the step goes to 10 and writes 10 into
// the target as well. The next call then finds the bars at rest, unless the target has been set
// again in between.
TEST_F(FrameTest, TheLetterboxMovesTwoAndAnOvershootBecomesTheTarget) {
  struct Case {
    int32_t height, target;
    int32_t height_after, target_after;
  } cases[] = {
      {0, 9, 2, 9},      // short of the target
      {8, 9, 10, 10},    // past it going up: the target takes the height
      {8, 10, 10, 10},   // onto it
      {10, 9, 8, 8},     // past it going down
      {40, 0, 38, 0},
      {2, 0, 0, 0},
      {6, 6, 6, 6},      // at rest
  };
  for (const Case& c : cases) {
    g_letterbox_height = c.height;
    g_letterbox_target = c.target;
    game_step_letterbox();
    EXPECT_EQ(g_letterbox_height, c.height_after) << c.height << " toward " << c.target;
    EXPECT_EQ(g_letterbox_target, c.target_after) << c.height << " toward " << c.target;
  }
  g_letterbox_height = g_letterbox_target = 0;
}

TEST_F(FrameTest, EscapeHeldPausesAndResumesEvery41Steps) {
  // The step numbers below depend on this starting count. The key stays down throughout, so the
  // resume at 82 also shows that the wait starts over after the pause at 41.
  g_pause_ticks = 0;
  g_key_down[VK_ESCAPE] = 1;
  int32_t paused_at = -1, resumed_at = -1;
  for (int32_t i = 1; i <= 100 && resumed_at < 0; ++i) {
    scenario_step(0, 0, false);
    if (paused_at < 0 && g_paused) paused_at = i;
    if (paused_at > 0 && !g_paused) resumed_at = i;
  }
  EXPECT_EQ(paused_at, 41);
  EXPECT_EQ(resumed_at, 82);
  g_key_down[VK_ESCAPE] = 0;
}

TEST_F(FrameTest, PausedWorldStandsCameraGlidesCursorMoves) {
  g_paused = 1;
  g_pause_ticks = 0;
  const Fighter before = g_fighters[0];
  const float cursor_x = g_player_inputs[0].x;
  // Thirty steps of 5 carry the cursor 150 to the right: input is still taken while the fighter's
  // particles stay the same bit for bit.
  for (int i = 0; i < 30; ++i) scenario_step(5, 0, false);
  EXPECT_EQ(std::memcmp(&before.particles, &g_fighters[0].particles, sizeof before.particles), 0);
  EXPECT_EQ(g_player_inputs[0].x, cursor_x + 150.0f);
  // Restarted every step toward 0.5, the zoom closes in without quite arriving.
  EXPECT_NEAR(g_cam_zoom.cur, 0.5f, 0.01f);
  EXPECT_NEAR(g_cam_x.cur, static_cast<float>(g_fighters[0].body_x), 1.0f);
  EXPECT_EQ(g_cam_yaw.cur, 0.0f);
  EXPECT_EQ(g_cam_tracking, 0);
  // A fade of just 1 is enough to lift the pause, within a single step.
  g_cinema_fade = 1;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_paused, 0);
}

TEST_F(FrameTest, SessionStartValuesAndNoPauseWhileZoomedIn) {
  game_start_session();
  EXPECT_EQ(g_cam_zoom.cur, -1.0f);
  EXPECT_EQ(g_day_phase, 0.5f);
  EXPECT_EQ(g_story_enter_pending, 1);
  EXPECT_EQ(g_mode_init_pending, 1);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(g_pulse_phases[i], static_cast<float>(i) * 0.4f);
  EXPECT_EQ(g_pause_menu.item_count, 8);
  EXPECT_STREQ(g_pause_menu.item_text[PAUSE_ITEM_RESUME], "RESUME GAME");
  EXPECT_EQ(g_pause_menu.item_flash[PAUSE_ITEM_RESUME], 1);
  EXPECT_FLOAT_EQ(g_pause_menu.slider_value[5], 0.21052632f);
  EXPECT_EQ(g_pause_menu.slider_value[6], 1.0f);
  EXPECT_EQ(g_dojo_pause_menu.item_count, 9);
  EXPECT_STREQ(g_dojo_pause_menu.item_text[DOJO_PAUSE_ITEM_RESUME], "RESUME GAME");
  EXPECT_FLOAT_EQ(g_dojo_pause_menu.slider_value[3], 0.25f);  // speed 2: the middle of its sixth
  // Zoomed in at -1.0: Escape does nothing until the zoom rises above -0.7.
  g_cam_min_zoom = 0.0f;
  cam_snap(g_cam_x.cur, g_cam_y.cur, -1.0f);
  g_cam_tracking = 0;
  // Tracking is off so that the camera's own framing does not replace this curve. It climbs from
  // -1.0 to -0.5 and so crosses -0.7 on the way.
  util_curve_start(&g_camera.zoom, -0.5f, 0.0f, 2.0f);
  // Well past the 41 steps Escape otherwise has to wait, so the zoom alone holds the pause back.
  g_pause_ticks = 100;
  g_key_down[VK_ESCAPE] = 1;
  int32_t paused_at = -1;
  for (int32_t i = 1; i <= 100 && paused_at < 0; ++i) {
    scenario_step(0, 0, false);
    if (g_paused) paused_at = i;
    if (!g_paused) {
      // Checked on every step that is still unpaused, so a pause that came late, after the zoom
      // had passed -0.7, fails here.
      ASSERT_LE(g_cam_zoom.cur, -0.7f) << "step " << i;
    }
  }
  EXPECT_GT(paused_at, 1);
  g_key_down[VK_ESCAPE] = 0;
}

// ---------------------------------------------------------------- camera

class CameraTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The yaw has a separate rule for menu states, so the camera tests fix the state to playing
    // before they look at the framing.
    g_game_state = STATE_PLAYING;
  }
  // A second fighter placed directly: its body x and its head sprite's y.
  void second(float dx, float dy) {
    // A test may call this twice: the second call moves the fighter already in slot 1 instead of
    // spawning a third one.
    const int32_t s = g_fighters[1].body_type == BODY_HUMANOID ? 1 : fighter_spawn(BODY_HUMANOID, 1000, 670, 1, 1.0f);
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_EQ(s, 1);
    Fighter& f = g_fighters[s];
    f.body_x = g_fighters[0].body_x + util_float_to_int(dx);
    Entity& head = g_entities[f.head_ent];
    const float y = util_lerp(&g_entities[g_fighters[0].head_ent].y) + dy;
    // Previous and current value are set alike, so interpolation gives the same y at whatever
    // point between two steps it is read.
    head.y = {y, y};
    int32_t follow[CAM_FOLLOW_SLOTS];
    // A slot of -1 is empty. The list is filled with it first, because an entry left unset would
    // be taken for a fighter's slot.
    for (int32_t& v : follow) v = -1;
    follow[0] = 0;
    follow[1] = s;
    cam_set_follow_list(follow);
  }
};

TEST_F(CameraTest, SpreadSetsTheZoomTarget) {
  second(1000.0f, 0.0f);
  g_cam_tracking = 1;
  cam_update();
  EXPECT_EQ(g_camera.zoom.target, 2.0f);
  second(0.0f, -2500.0f);
  g_cam_tracking = 1;
  for (int i = 0; i < 100; ++i) {
    g_cam_tracking = 1;
    cam_update();
  }
  // The target may ask for more than the view can show: it stands at 4.375 while the zoom in use
  // stops at 4.0.
  EXPECT_EQ(g_camera.zoom.target, 4.375f);
  EXPECT_EQ(g_cam_zoom.cur, 4.0f);  // held at 3200 / 800
  // With a dx of 0 both fighters share one x. The y target is fighter 0's own head, not the middle
  // between two heads 2500 apart.
  EXPECT_EQ(g_camera.x.target, static_cast<float>(g_fighters[0].body_x));
  EXPECT_EQ(g_camera.y.target, g_fighters[0].particles[POINT_HEAD].y);
}

TEST_F(CameraTest, LimitsKeepTheViewInTheLevel) {
  struct Case {
    float x, y, zoom;
  };
  // Half the view is 400 by 300 times the zoom. The first case must be pushed right to at least
  // 350 and up to at most 543, the second left to at most 2450 and up to at most 243. The third
  // already lies inside its limits.
  for (const Case c : {Case{-500.0f, 900.0f, 1.0f}, Case{5000.0f, 900.0f, 2.0f}, Case{1600.0f, 100.0f, 0.5f}}) {
    g_cam_tracking = 0;
    cam_snap(c.x, c.y, c.zoom);
    g_render_fraction = 1.0f;
    cam_update();
    const float zl = c.zoom;
    EXPECT_GE(g_cam_x.cur, 400.0f * zl - 50.0f) << c.x;
    EXPECT_LE(g_cam_x.cur, 3250.0f - 400.0f * zl) << c.x;
    EXPECT_LE(g_cam_y.cur, 843.0f - 300.0f * zl) << c.y;
  }
}

TEST_F(CameraTest, CentreMovesOnlyPast128AndZoomOutIsFast) {
  const float bx = static_cast<float>(g_fighters[0].body_x);
  const float hy = util_lerp(&g_entities[g_fighters[0].head_ent].y);
  cam_snap(bx - 100.0f, hy, 0.75f);
  g_cam_tracking = 1;
  cam_update();
  // A snap leaves the duration at 0, so 0 here means that no move was started: 100 off centre is
  // tolerated, 129 in the next case is not.
  EXPECT_EQ(g_camera.x.duration, 0.0f);
  cam_snap(bx - 129.0f, hy, 0.75f);
  g_cam_tracking = 1;
  cam_update();
  EXPECT_EQ(g_camera.x.duration, 0.5f);
  // One fighter's zoom target lies between 0.5 and 1.5, so starting below it makes the camera
  // widen and starting above it makes it close in. Widening takes a tenth of the time.
  cam_snap(bx, hy, 0.5f);
  g_cam_tracking = 1;
  cam_update();
  EXPECT_EQ(g_camera.zoom.duration, 0.5f);  // out
  cam_snap(bx, hy, 1.5f);
  g_cam_tracking = 1;
  cam_update();
  EXPECT_EQ(g_camera.zoom.duration, 5.0f);  // in
}

TEST_F(CameraTest, YawFollowsCursorAndFighterAndRestsInMenus) {
  g_entities[0].screen_x = {600.0f, 600.0f};
  g_fighters[0].sound_x = 300.0f;
  // Both offsets are taken from the screen's middle, 400. The cursor's 200 gives -0.1 and the
  // fighter's -100 gives 0.1, so a pixel of the fighter weighs twice a pixel of the cursor.
  const float expect = (600.0f - 400.0f) * -0.0005f + (300.0f - 400.0f) * -0.001f;
  // Recompute the same entity state each time: the step below would move the pointer.
  g_cam_tracking = 1;
  cam_update();
  EXPECT_EQ(g_camera.yaw.target, expect);
  EXPECT_EQ(g_camera.yaw.duration, 2.0f);
  for (int32_t state : {STATE_MAIN_MENU, STATE_DOJO, STATE_WORLD_EDITOR, STATE_BACK_TO_MENU}) {
    g_game_state = state;
    g_cam_tracking = 1;
    cam_update();
    EXPECT_EQ(g_camera.yaw.target, 0.0f) << state;
    // The shorter duration, against 2.0 in play, tells the menu rule from a yaw that merely
    // happens to be 0.
    EXPECT_EQ(g_camera.yaw.duration, 0.5f) << state;
  }
  g_game_state = STATE_PLAYING;
  // Positions that are not numbers must not get into the angles: arithmetic on a NaN yields NaN,
  // so one bad step could spoil the steps after it.
  g_fighters[0].sound_x = NAN;
  g_entities[0].screen_y = {NAN, NAN};
  g_cam_tracking = 1;
  cam_update();
  EXPECT_TRUE(std::isfinite(g_cam_yaw.cur));
  EXPECT_TRUE(std::isfinite(g_cam_pitch.cur));
}

TEST_F(CameraTest, EmptyFollowListFramesNothing) {
  int32_t follow[CAM_FOLLOW_SLOTS];
  for (int32_t& v : follow) v = -1;
  cam_set_follow_list(follow);
  cam_snap(700.0f, 300.0f, 1.0f);
  g_cam_tracking = 1;
  // Ten updates with tracking on must leave the snapped view untouched and start no curve, since
  // there is no fighter to frame.
  for (int i = 0; i < 10; ++i) cam_update();
  EXPECT_EQ(g_cam_x.cur, 700.0f);
  EXPECT_EQ(g_cam_zoom.cur, 1.0f);
  EXPECT_EQ(g_camera.x.duration, 0.0f);
}

// ---------------------------------------------------------------- drawing

std::vector<float>* g_drawn_depths = nullptr;
// The sinks are plain function pointers and can carry no state, so they write through these
// globals. A test points them at a local vector and clears them before that vector goes away.
std::vector<SceneText>* g_drawn_texts = nullptr;

bool record_sprite(float, float, float depth, float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                   int32_t, bool, bool, float, float, float, float, bool, bool, float, int32_t, bool) {
  g_drawn_depths->push_back(depth);
  return true;
}
void record_text(const SceneText& t) { g_drawn_texts->push_back(t); }

TEST_F(FrameTest, EntitiesDrawDeepestFirst) {
  std::vector<float> depths;
  g_drawn_depths = &depths;
  g_world_sprite_sink = record_sprite;
  // Starting from the reverse of slot order makes the sort do real work.
  for (int32_t i = 0; i < MAX_ENTITIES; ++i) g_entity_draw_order[i] = MAX_ENTITIES - 1 - i;
  game_draw_scene();
  // Without enough sprites the loop below would compare nothing and pass.
  ASSERT_GT(depths.size(), 10u);
  for (size_t i = 1; i < depths.size(); ++i) EXPECT_GE(depths[i - 1], depths[i]) << i;
  for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
    // Strictly below 0 for every neighbouring pair, empty slots included: the comparison leaves no
    // ties, so the order cannot depend on how the list stood before sorting.
    EXPECT_LT(ent_compare_draw_depth(g_entity_draw_order[i - 1], g_entity_draw_order[i]), 0);
  }
  g_drawn_depths = nullptr;
}

TEST_F(FrameTest, ScorePopupTexts) {
  struct Case {
    float sx, sy, p4;
    int32_t x, y;
    const char* text;
  };
  // The second popup is pulled in to 850 and 550, the third to -50 and 50. The multiplier loses
  // its fraction, 3.7 becoming 3, and is not written at 1 or 0.
  const Case cases[] = {{300.0f, 200.0f, 1.0f, 300, 200, "25"},
                        {900.4f, 700.0f, 3.7f, 850, 550, "25 x 3"},
                        {-80.0f, 10.0f, 0.0f, -50, 50, "25"}};
  std::vector<SceneText> texts;
  g_drawn_texts = &texts;
  g_scene_text_sink = record_text;
  for (const Case& c : cases) {
    const int32_t s = ent_spawn(ENT_SCORE_POPUP, 0, 0, 1.0f, 0, ent_word_i(25), ent_word_f(0.5f), 0,
                                ent_word_f(c.p4), 0, 0, 0, -1);
    ASSERT_GE(s, 0);
    Entity& e = g_entities[s];
    e.screen_x = {c.sx, c.sx};
    e.screen_y = {c.sy, c.sy};
    e.red = {10, 10};
    texts.clear();
    game_draw_scene();
    // Each popup is drawn twice, first a black copy 2 right and 2 down as its shadow, then the
    // text in its own colour over it.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, c.x + 2);
    EXPECT_EQ(texts[0].y, c.y + 2);
    EXPECT_EQ(texts[0].red, 0);
    EXPECT_EQ(texts[1].x, c.x);
    EXPECT_EQ(texts[1].y, c.y);
    EXPECT_EQ(texts[1].red, 10);
    EXPECT_EQ(texts[1].alpha, 127);
    EXPECT_STREQ(texts[1].text, c.text);
    // Removed so that the next case finds just its own two texts.
    ent_remove(e);
  }
  g_mode_dojo = 1;  // party games show their own scores
  ent_spawn(ENT_SCORE_POPUP, 0, 0, 1.0f, 0, ent_word_i(25), ent_word_f(0.5f), 0, 0, 0, 0, 0, -1);
  texts.clear();
  game_draw_scene();
  EXPECT_TRUE(texts.empty());
  g_drawn_texts = nullptr;
}

TEST_F(FrameTest, FilmQuadAndLetterboxTarget) {
  g_cinema_fade = 200;
  g_film_frame = 557;
  SpriteQuad q = game_film_quad(400, 200);
  EXPECT_EQ(q.width, 800.0f);
  EXPECT_EQ(q.height, 600.0f);
  EXPECT_EQ(q.alpha, 200);
  // The picture fills 400 texels of a texture 512 wide, so the quad stops short of the texture's
  // right edge.
  EXPECT_EQ(q.u_right, 400.0f / 512.0f);
  g_film_frame = 558;
  g_letterbox_height = 40;
  g_screen_shape = 1.1547005f;
  g_light_level[0] = g_light_level[1] = 0.0f;
  q = game_film_quad(400, 200);
  // 260 is half the screen height, 300, less the bars' 40. Width and height keep the film's 2 to 1
  // shape, and the screen shape then enters the height squared.
  EXPECT_EQ(q.width, 4.0f * 260.0f);
  EXPECT_EQ(q.height, 2.0f * 260.0f * 1.1547005f * 1.1547005f);
  EXPECT_EQ(q.red, 204);
  EXPECT_EQ(q.green, 127);
  EXPECT_EQ(q.blue, 153);
  g_screen_shape = 1.0f;
  game_end_step();
  EXPECT_EQ(g_letterbox_target, 200 * 100 / 255);
  // Frame 557 already asks for bars although its quad still fills the screen; one frame earlier
  // asks for none.
  g_film_frame = 556;
  game_end_step();
  EXPECT_EQ(g_letterbox_target, 0);
  g_cinema_fade = 0;
}

// The step's closing rules: the fade back within 0-255, the letterbox target only while playing,
// and a title card made dismissable once the fade is out.
TEST_F(FrameTest, TheStepEndClampsTheFadeAndReadiesTheCard) {
  // The clamp comes before the target is worked out: a fade of 300 becomes 255 and gives 100,
  // where the raw value would give 117. Likewise 128 * 100 / 255 is cut to 50. A card becomes
  // ready when it is up and the clamped fade is 0, as the -5 case shows.
  struct Case {
    int32_t state, fade, frame;
    uint8_t card_up;
    int32_t fade_after, target_after;
    uint8_t ready_after;
  } cases[] = {
      {STATE_PLAYING, 300, 600, 0, 255, 100, 0},
      {STATE_PLAYING, -5, 600, 1, 0, 0, 1},
      {STATE_PLAYING, 128, 557, 1, 128, 50, 0},
      {STATE_PLAYING, 128, 556, 0, 128, 0, 0},
      {STATE_MAIN_MENU, 400, 600, 0, 255, 7, 0},  // the target is the playing frame's alone
  };
  for (const Case& c : cases) {
    g_game_state = c.state;
    g_cinema_fade = c.fade;
    g_film_frame = c.frame;
    g_story_card_up = c.card_up;
    g_story_card_ready = 0;
    // A marker: outside play the 7 must still be there after the step's end.
    g_letterbox_target = 7;
    game_end_step();
    EXPECT_EQ(g_cinema_fade, c.fade_after) << c.fade;
    EXPECT_EQ(g_letterbox_target, c.state == STATE_PLAYING ? c.target_after : 7) << c.fade;
    EXPECT_EQ(g_story_card_ready, c.ready_after) << c.fade;
  }
  g_game_state = STATE_PLAYING;
  g_cinema_fade = 0;
  g_story_card_up = g_story_card_ready = 0;
}

// Drawing reads the simulation and never writes it: a scene drawn with the fade out of range,
// a film playing and a title card up leaves every hashed word as it was.
TEST_F(FrameTest, DrawingTheSceneChangesNoSimulationState) {
  g_cinema_fade = 300;
  g_film_frame = 600;
  g_story_card_up = 1;
  g_story_card_ready = 0;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  const uint32_t before = world_state_hash(scratch.data());
  const int32_t target = g_letterbox_target;
  game_draw_scene();
  game_draw_scene();
  EXPECT_EQ(world_state_hash(scratch.data()), before);
  // These fields are also checked by name, since game_end_step would change some of them: its
  // clamp would turn this 300 into 255.
  EXPECT_EQ(g_cinema_fade, 300);
  EXPECT_EQ(g_letterbox_target, target);
  EXPECT_EQ(g_story_card_ready, 0);
  g_cinema_fade = 0;
  g_story_card_up = 0;
}

}  // namespace
