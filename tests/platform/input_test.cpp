// The keyboard, typed-character and system-mouse core, fed as the window back end feeds it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_scancode.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/save.h"
#include "platform/input.h"
#include "platform/window.h"
#include "world/camera.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_reset();
    save_reset_options();
    g_window_active = 1;
    g_fullscreen = 0;
    g_manual_zoom_level = 1.0f;
  }
};

}  // namespace

TEST_F(InputTest, PressAndReleaseWithinOneStepStillCounts) {
  input_on_key_down('W');
  input_on_key_up('W');
  EXPECT_EQ(g_key_down['W'], 0);
  EXPECT_EQ(g_key_presses['W'], 1);
}

// What the program does to the key tables at the end of every fixed step.
static void end_step() {
  std::memcpy(g_key_was_down, g_key_down, sizeof g_key_was_down);
  std::memset(g_key_presses, 0, sizeof g_key_presses);
}

TEST_F(InputTest, AKeyGoesDownOnceAPressAndATapShorterThanAStepBothCount) {
  // Held: down in the step it went down in, not in the next, though the key repeats.
  input_on_key_down(VK_F1 + 9);
  EXPECT_TRUE(input_key_went_down(VK_F1 + 9));
  end_step();
  input_on_key_down(VK_F1 + 9);
  EXPECT_FALSE(input_key_went_down(VK_F1 + 9));
  input_on_key_up(VK_F1 + 9);
  end_step();
  // Tapped between two steps: up again before the step reads it.
  input_on_key_down(VK_F1 + 9);
  input_on_key_up(VK_F1 + 9);
  EXPECT_TRUE(input_key_went_down(VK_F1 + 9));
  end_step();
  EXPECT_FALSE(input_key_went_down(VK_F1 + 9));
}

TEST_F(InputTest, RepeatsCountAsPresses) {
  input_on_key_down('W');
  input_on_key_down('W');
  input_on_key_down('W');
  EXPECT_EQ(g_key_presses['W'], 3);
  EXPECT_EQ(g_last_key, 'W');
}

TEST_F(InputTest, HighKeyCodesClearTheirDownState) {
  input_on_key_down(VK_OEM_1);
  input_on_key_down(VK_SUBTRACT);
  input_on_key_up(VK_OEM_1);
  input_on_key_up(VK_SUBTRACT);
  EXPECT_EQ(g_key_down[VK_OEM_1], 0);
  EXPECT_EQ(g_key_down[VK_SUBTRACT], 0);
}

TEST_F(InputTest, AltEnterRequestsTheToggleAndIsNoEnterPress) {
  input_on_key_down(VK_MENU);
  input_on_key_down(VK_RETURN);
  EXPECT_EQ(g_key_presses[VK_RETURN], 0);
  EXPECT_EQ(g_key_down[VK_RETURN], 0);
  EXPECT_EQ(g_fullscreen_toggle, 1);
  input_on_key_up(VK_MENU);
  input_on_key_down(VK_RETURN);
  EXPECT_EQ(g_key_presses[VK_RETURN], 1);
}

TEST_F(InputTest, CharacterRingKeeps31) {
  for (int i = 0; i < 33; ++i) input_on_char('a' + (i % 26));
  int n = 0;
  int last = 0;
  while (input_has_char()) {
    last = input_read_char();
    ++n;
  }
  EXPECT_EQ(n, 31);
  EXPECT_EQ(last, 'a' + (30 % 26));
  // The 32nd and 33rd went into the one slot that a full ring cannot hand out.
  EXPECT_EQ(g_char_queue[31], 'a' + (32 % 26));
  EXPECT_EQ(input_read_char(), 0);
}

TEST_F(InputTest, KeypadDigitsPressButTypeNothing) {
  input_on_key_down(VK_NUMPAD0 + 5);
  input_on_char('5');
  EXPECT_FALSE(input_has_char());
  EXPECT_EQ(g_key_presses[VK_NUMPAD0 + 5], 1);
  input_on_key_down('5');  // the main row's digit types
  input_on_char('5');
  EXPECT_EQ(input_read_char(), '5');
  input_on_key_down(VK_NUMPAD0 + 1);
  input_on_char('+');  // only a digit is dropped
  EXPECT_EQ(input_read_char(), '+');
}

TEST_F(InputTest, TextIsTurnedIntoWindows1252) {
  struct Case { const char* utf8; std::vector<int32_t> chars; } cases[] = {
      {"Ab 1", {'A', 'b', ' ', '1'}},
      {"\xc3\xa9\xc3\x9f", {0xe9, 0xdf}},          // e acute, sharp s
      {"\xe2\x82\xac\xe2\x80\x94", {0x80, 0x97}},  // euro sign, em dash
      {"x\xe4\xb8\xad" "y", {'x', 'y'}},           // a character outside the set is dropped
      {"\xf0\x9f\x98\x80", {}},                    // so is one outside the basic plane
      {"\x80z", {'z'}},                            // a stray continuation byte is skipped
  };
  for (const Case& c : cases) {
    input_clear_chars();
    input_on_text_utf8(c.utf8);
    std::vector<int32_t> got;
    while (input_has_char()) got.push_back(input_read_char());
    EXPECT_EQ(got, c.chars) << c.utf8;
  }
}

TEST_F(InputTest, FirstClickOnlyCaptures) {
  input_on_button(0, true, false);
  EXPECT_EQ(g_mouse_left, 0);
  EXPECT_EQ(g_mouse_captured, 1);
  input_on_button(0, false, false);
  input_on_button(0, true, false);
  EXPECT_EQ(g_mouse_left, 1);
  input_on_button(1, true, false);
  EXPECT_EQ(g_mouse_right, 1);
  input_on_button(0, true, true);
  EXPECT_EQ(g_double_clicks, 1);
}

TEST_F(InputTest, MotionCountsOnlyWhileCapturedAndActive) {
  input_on_motion(5, 7);
  EXPECT_EQ(g_mouse_dx, 0);
  input_on_button(0, true, false);
  input_on_motion(5, 7);
  input_on_motion(-2, 1);
  EXPECT_EQ(g_mouse_dx, 3);
  EXPECT_EQ(g_mouse_dy, 8);
  input_on_activate(false);
  EXPECT_EQ(g_mouse_dx, 0);
  input_on_motion(5, 7);
  EXPECT_EQ(g_mouse_dx, 0);
}

TEST_F(InputTest, DeactivationReleasesEverything) {
  input_on_button(0, true, false);
  input_on_button(0, true, false);
  input_on_key_down('D');
  input_on_activate(false);
  EXPECT_EQ(g_window_active, 0);
  EXPECT_EQ(g_key_down['D'], 0);
  EXPECT_EQ(g_mouse_left, 0);
  EXPECT_EQ(g_mouse_captured, 0);
  // Fullscreen keeps the capture.
  input_on_activate(true);
  g_fullscreen = 1;
  input_on_button(0, true, false);
  input_on_activate(false);
  EXPECT_EQ(g_mouse_captured, 1);
}

TEST_F(InputTest, ClipChangesOnlyWhenWanted) {
  static int applied = 0;
  static bool last = false;
  applied = 0;
  g_input_apply_clip = [](bool confine) {
    ++applied;
    last = confine;
  };
  input_update_capture();
  input_update_capture();
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(last);
  input_on_button(0, true, false);
  input_update_capture();
  EXPECT_EQ(applied, 2);
  EXPECT_TRUE(last);
  input_on_activate(false);
  EXPECT_EQ(applied, 3);
  EXPECT_FALSE(last);
  g_input_apply_clip = nullptr;
}

TEST_F(InputTest, WheelSumsAndZoomsTheManualCamera) {
  input_on_wheel(120);
  EXPECT_EQ(g_mouse_wheel, 0);  // ignored until captured
  input_on_button(0, true, false);
  input_on_wheel(120);
  EXPECT_EQ(g_mouse_wheel, 120);
  EXPECT_EQ(g_manual_zoom_level, 1.0f);
  g_options.camera_mode = 1;
  input_on_wheel(120);
  EXPECT_FLOAT_EQ(g_manual_zoom_level, 0.6f);
  input_on_wheel(-240);
  EXPECT_FLOAT_EQ(g_manual_zoom_level, 1.0f);
  EXPECT_EQ(g_mouse_wheel, 0);
}

TEST_F(InputTest, KeyReadIdiom) {
  input_on_key_down('Q');
  input_on_key_down('Q');
  EXPECT_EQ(input_read_key('Q'), 0x8005);
  EXPECT_EQ(g_key_presses['Q'], 0);
  EXPECT_EQ(input_read_key('Q'), 0x8000);
  input_on_key_up('Q');
  EXPECT_EQ(input_read_key('Q'), 0);
}

TEST(KeyTable, ScancodesToVirtualKeys) {
  struct Case { int32_t scancode, vk; } cases[] = {
      {SDL_SCANCODE_A, 'A'},         {SDL_SCANCODE_Z, 'Z'},          {SDL_SCANCODE_0, '0'},
      {SDL_SCANCODE_9, '9'},         {SDL_SCANCODE_LSHIFT, 0x10},    {SDL_SCANCODE_RSHIFT, 0x10},
      {SDL_SCANCODE_LCTRL, 0x11},    {SDL_SCANCODE_RCTRL, 0x11},     {SDL_SCANCODE_LALT, 0x12},
      {SDL_SCANCODE_RALT, 0x12},     {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_KP_0, 0x60},
      {SDL_SCANCODE_KP_9, 0x69},     {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_HOME, 0x24},
      {SDL_SCANCODE_END, 0x23},      {SDL_SCANCODE_F1, 0x70},        {SDL_SCANCODE_F12, 0x7B},
      {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(window_scancode_to_vk(c.scancode), c.vk) << c.scancode;
}

// A chord pressed and let go within one pump: SDL's modifier state already shows the Alt up
// when the letter's text is read, so the order of the queue's own key events decides. Losing
// the focus forgets an Alt held, whose release this window never sees.
TEST(WindowText, AltLetGoInTheSamePumpStillMakesAHotKey) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  input_reset();
  SDL_SetModState(KMOD_NONE);
  auto key = [](Uint32 type, SDL_Scancode code) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  };
  auto text = [](const char* t) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", t);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  };
  auto focus_lost = [] {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  };
  key(SDL_KEYDOWN, SDL_SCANCODE_LALT);
  text("s");  // Alt+S
  key(SDL_KEYUP, SDL_SCANCODE_LALT);
  text("t");  // typed after the Alt was let go
  key(SDL_KEYDOWN, SDL_SCANCODE_RALT);
  text("@");  // AltGr types
  key(SDL_KEYUP, SDL_SCANCODE_RALT);
  key(SDL_KEYDOWN, SDL_SCANCODE_LALT);
  focus_lost();
  text("u");  // the Alt went up elsewhere
  window_pump_events();
  std::string typed;
  while (input_has_char()) typed += static_cast<char>(input_read_char());
  EXPECT_EQ(typed, "t@u");
  input_reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
