// The main loop, the fixed step and the state dispatch, run headless on a hand-moved clock.
#include <cmath>

#include "spine_fixture.h"
#include "sim/cursor.h"

TEST(StepLength, FollowsGameSpeed) {
  struct Case { float speed; int32_t ms; } cases[] = {{1.0f, 20}, {0.3f, 66}, {1.75f, 11}, {0.25f, 80}};
  for (const Case& c : cases) EXPECT_EQ(app_step_length_ms(c.speed), c.ms) << c.speed;
}

TEST(StepLength, NeverZero) {
  // A zero-length step would keep the loop stepping forever.
  EXPECT_GE(app_step_length_ms(30.0f), 1);
  EXPECT_GE(app_step_length_ms(NAN), 1);
  EXPECT_GE(app_step_length_ms(0.0f), 1);
}

TEST(NetInterpolation, WholeTurnsAndFraction) {
  struct Case { float f; int32_t turns; float fraction; } cases[] = {
      {2.1f, 1, 1.1f}, {2.5f, 2, 0.5f}, {0.1f, 0, 0.1f}, {1.0f, 0, 1.0f}, {-0.5f, 0, 0.0f}, {NAN, 0, 0.0f},
  };
  for (const Case& c : cases) {
    int32_t turns = -1;
    float fraction = -1.0f;
    app_net_interpolation(c.f, &turns, &fraction);
    EXPECT_EQ(turns, c.turns) << c.f;
    EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.f;
  }
}

TEST(LocalFraction, NeverAboveOne) {
  EXPECT_EQ(app_local_fraction(30, 20, 20), 1.0f);  // no interval yet
  EXPECT_EQ(app_local_fraction(30, 0, 20), 1.0f);
  EXPECT_FLOAT_EQ(app_local_fraction(5, 0, 20), 0.25f);
}

TEST(FramePause, SleepsOutTheRestOfTheRefreshPeriod) {
  struct Case {
    int64_t start, now;
    int32_t hz;
    int64_t pause;
  };
  const Case cases[] = {
      {1000, 1000, 60, 16666},      // a frame that cost nothing waits a whole period
      {1000, 6000, 60, 11666},      // 5 ms of work
      {0, 16666, 60, 0},            // exactly a period: a swap that waited for the retrace
      {0, 40000, 60, 0},            // a slow frame does not wait at all
      {0, 2000, 144, 4944},         // the display's own rate
      {0, 0, 0, 16666},             // unknown: 60 Hz
      {0, 0, -3, 16666},            // nonsense rates as unknown
      {0, 0, 5, 16666},
      {0, 0, 100000, 16666},
      {5000, 1000, 60, 16666},      // the clock went back: one period, not a wait without end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_frame_pause_us(c.start, c.now, c.hz), c.pause) << c.start << " " << c.now << " " << c.hz;
  }
}

TEST_F(SpineTest, LoopStepsOnlyWhileBehindAndFractionStaysAtMostOne) {
  g_state_ops[STATE_PLAYING].update = [] { record("update"); };
  g_sim_clock_ms = 20;
  g_prev_sim_clock_ms = 0;
  for (int32_t now : {5, 10, 15, 20}) {
    s_now = now;
    ASSERT_TRUE(app_main_loop_pass());
    EXPECT_LE(g_render_fraction, 1.0f);
  }
  EXPECT_EQ(count("update"), 0);
  EXPECT_EQ(g_render_fraction, 1.0f);

  s_now = 25;  // one step due: 20 -> 40
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(count("update"), 1);
  EXPECT_EQ(g_prev_sim_clock_ms, 20);
  EXPECT_EQ(g_sim_clock_ms, 40);
  EXPECT_FLOAT_EQ(g_render_fraction, 0.25f);

  s_now = 100;  // a burst catches up: 40, 60, 80 -> 100
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(count("update"), 4);
  EXPECT_EQ(g_sim_clock_ms, 100);
}

TEST_F(SpineTest, SlowGameSpeedStepsBy66) {
  g_state_ops[STATE_PLAYING].update = [] { record("update"); };
  g_game_speed = 0.3f;
  s_now = 1;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(count("update"), 1);
  EXPECT_EQ(g_sim_clock_ms, 66);
}

TEST_F(SpineTest, InactiveWindowFreezesClocksAndDoesNotCatchUp) {
  g_state_ops[STATE_PLAYING].update = [] { record("update"); };
  g_window_active = 0;
  s_now = 5000;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(count("update"), 0);
  EXPECT_EQ(g_sim_clock_ms, 5000);
  EXPECT_EQ(g_film_clock_ms, 5000);

  g_window_active = 1;
  s_now = 5030;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(count("update"), 2);  // 30 ms of play, not 5 s
  EXPECT_EQ(g_film_clock_ms, 5040);
}

TEST_F(SpineTest, FilmClockGivesUpWhenFarBehind) {
  g_film_clock_ms = 0;
  g_sim_clock_ms = 25000;
  s_now = 25000;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(g_film_clock_ms, 25000);
}

TEST_F(SpineTest, FilmSpeedDoublesWhileSpaceIsHeld) {
  press(VK_SPACE);
  g_sim_clock_ms = 100;
  s_now = 40;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(g_film_speed, 2);
  EXPECT_EQ(g_key_presses[VK_SPACE], 0);
  g_game_state = STATE_CUTSCENE_PLAYER;  // the cut-scene player sets its own speed
  g_film_speed = 4;
  s_now = 80;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(g_film_speed, 4);
}

TEST_F(SpineTest, BackToMenuBecomesMainMenuAtTheNextStepWithNothingDrawn) {
  for (int i = 0; i < STATE_COUNT; ++i) g_state_ops[i].draw = nullptr;
  g_state_ops[STATE_MAIN_MENU].draw = [] { record("draw main"); };
  g_state_ops[STATE_MAIN_MENU].update = [] { record("update main"); };
  g_game_state = STATE_BACK_TO_MENU;
  s_now = 1;
  ASSERT_TRUE(app_main_loop_pass());
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "draw main");
}

TEST_F(SpineTest, OutOfRangeStatesRunNothing) {
  g_game_state = 57;
  step();
  app_dispatch_draw(-1);
  app_dispatch_draw(21);
  EXPECT_EQ(g_game_state, 57);
}

TEST_F(SpineTest, FixedStepOrder) {
  g_app_step_probe = [](const char* stage) { record(stage); };
  g_state_ops[STATE_PLAYING].update = [] {
    record("update");
    // Inside the update: the simulation stream is selected, drawing reads the current values,
    // the camera was copied before, and the key presses are still there to be read.
    EXPECT_EQ(g_in_sim_step, 1);
    EXPECT_EQ(g_render_fraction, 1.0f);
    EXPECT_EQ(g_cam_x.prev, g_cam_x.cur);
    EXPECT_EQ(g_key_presses['A'], 1);
    EXPECT_EQ(g_key_was_down['A'], 0);
  };
  g_cam_x = {1.0f, 5.0f};
  g_render_fraction = 0.5f;
  press('A');
  step();
  const std::vector<std::string> expected = {"prev_state", "snd_update_mixer", "update", "ui_animate_panels",
                                             "ent_snap_prev_state", "end"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(g_in_sim_step, 0);
  EXPECT_EQ(g_key_presses['A'], 0);
  EXPECT_EQ(g_key_was_down['A'], 1);  // the hot keys copied the down states
}

TEST_F(SpineTest, CameraCopiedOnlyOnTheFirstStepOfATurn) {
  g_state_ops[STATE_PLAYING] = {nullptr, nullptr};  // the in-game update would move the camera
  g_cam_x = {1.0f, 5.0f};
  g_turn_step = 1;
  step();
  EXPECT_EQ(g_cam_x.prev, 1.0f);
  g_turn_step = 0;
  step();
  EXPECT_EQ(g_cam_x.prev, 5.0f);
}

// ---- quitting

TEST_F(SpineTest, ShiftEscapeEndsTheLoopEscapeAloneDoesNot) {
  press(VK_ESCAPE);
  s_now = 1;
  EXPECT_TRUE(app_main_loop_pass());
  EXPECT_EQ(g_quit_requested, 0);
  press(VK_SHIFT);
  EXPECT_FALSE(app_main_loop_pass());
  EXPECT_EQ(g_quit_requested, 1);
}

// A slow frame can see Shift+Escape go down and up again between two checks.
TEST_F(SpineTest, ATapOfShiftEscapeBetweenTwoPassesStillQuits) {
  press(VK_SHIFT);
  press(VK_ESCAPE);
  release(VK_ESCAPE);
  release(VK_SHIFT);
  s_now = 1;
  EXPECT_FALSE(app_main_loop_pass());
  EXPECT_EQ(g_quit_requested, 1);
}

TEST_F(SpineTest, EscapeTappedBeforeShiftIsNoQuit) {
  press(VK_ESCAPE);
  release(VK_ESCAPE);
  press(VK_SHIFT);
  release(VK_SHIFT);
  s_now = 1;
  EXPECT_TRUE(app_main_loop_pass());
  EXPECT_EQ(g_quit_requested, 0);
}

// ---- hot keys

TEST_F(SpineTest, HomeRaisesSensitivityUpToFour) {
  g_options.mouse_sensitivity = 1.0f;
  tap(VK_HOME);
  EXPECT_FLOAT_EQ(g_options.mouse_sensitivity, 1.2f);
  ASSERT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  1.2");
  tap(VK_HOME);
  EXPECT_EQ(g_log_count, 1);  // the newer value replaces the line
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  1.4");

  g_options.mouse_sensitivity = 4.0f;
  tap(VK_HOME);
  EXPECT_EQ(g_options.mouse_sensitivity, 4.0f);
  g_options.mouse_sensitivity = 3.9f;
  tap(VK_HOME);
  EXPECT_FLOAT_EQ(g_options.mouse_sensitivity, 4.1f);
}

TEST_F(SpineTest, HeldKeyActsOncePerPress) {
  g_options.mouse_sensitivity = 1.0f;
  press(VK_HOME);
  step();
  step();
  step();
  EXPECT_FLOAT_EQ(g_options.mouse_sensitivity, 1.2f);
}

TEST_F(SpineTest, EndLowersSensitivityButNeverBelowTheFloor) {
  struct Case { float from, to; } cases[] = {{1.0f, 0.8f}, {0.3f, 0.2f}, {0.2f, 0.2f}, {0.20000003f, 0.2f}, {0.1f, 0.1f}};
  for (const Case& c : cases) {
    g_options.mouse_sensitivity = c.from;
    tap(VK_END);
    EXPECT_FLOAT_EQ(g_options.mouse_sensitivity, c.to) << c.from;
    EXPECT_GE(g_options.mouse_sensitivity, std::fmin(c.from, 0.2f));
  }
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  0.1");
}

TEST_F(SpineTest, NetworkGameUsesItsOwnSensitivity) {
  g_net_game = 1;
  g_net_mouse_sensitivity = 2.0f;
  g_options.mouse_sensitivity = 1.0f;
  tap(VK_HOME);
  EXPECT_FLOAT_EQ(g_net_mouse_sensitivity, 2.2f);
  EXPECT_EQ(g_options.mouse_sensitivity, 1.0f);
}

TEST_F(SpineTest, CtrlTogglesTheCameraMode) {
  tap(VK_CONTROL);
  EXPECT_EQ(g_options.camera_mode, 1);
  EXPECT_STREQ(g_log_lines[0].text, "switched to manual zoom camera");
  tap(VK_CONTROL);
  EXPECT_EQ(g_options.camera_mode, 0);
  EXPECT_STREQ(g_log_lines[0].text, "switched to auto zoom camera");

  g_log_count = 0;
  g_mode_dojo = 1;
  g_local_players = 2;
  g_options.camera_mode = 1;
  tap(VK_CONTROL);
  EXPECT_EQ(g_options.camera_mode, 0);
  EXPECT_EQ(g_log_count, 0);  // shared screens switch back silently

  g_net_game = 1;
  tap(VK_CONTROL);
  EXPECT_EQ(g_manual_zoom_net, 1);
  EXPECT_EQ(g_options.camera_mode, 0);
}

TEST_F(SpineTest, QuitConfirmationHoldsFor300Steps) {
  const char* question = "are you sure you want to quit? (press ESCAPE key to confirm)";
  g_mode_dojo = 1;
  g_local_seat = 1;
  tap(VK_ESCAPE);  // the press step sets 300, the release step counts one down
  EXPECT_EQ(g_quit_confirm_ticks, QUIT_CONFIRM_STEPS - 1);
  EXPECT_STREQ(g_log_lines[0].text, question);
  for (int i = 0; i < 100; ++i) step();
  EXPECT_EQ(g_quit_confirm_ticks, 199);
  EXPECT_EQ(g_log_lines[0].steps_left, 10);  // posted again every step
  tap(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

TEST_F(SpineTest, QuitConfirmationExpires) {
  g_net_game = 1;
  g_local_seat = 2;
  tap(VK_ESCAPE);
  for (int i = 0; i < QUIT_CONFIRM_STEPS; ++i) step();
  EXPECT_EQ(g_quit_confirm_ticks, 0);
  tap(VK_ESCAPE);  // starts a new question instead of quitting
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  EXPECT_EQ(g_quit_confirm_ticks, QUIT_CONFIRM_STEPS - 1);
}

TEST_F(SpineTest, EscapeDoesNothingInLocalPlayOrForSeatZero) {
  tap(VK_ESCAPE);
  tap(VK_ESCAPE);
  EXPECT_EQ(g_quit_confirm_ticks, 0);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  g_mode_dojo = 1;  // seat 0 outside the dojo screen: no question either
  tap(VK_ESCAPE);
  EXPECT_EQ(g_quit_confirm_ticks, 0);
  g_game_state = STATE_DOJO;
  tap(VK_ESCAPE);
  EXPECT_EQ(g_quit_confirm_ticks, QUIT_CONFIRM_STEPS - 1);
}
