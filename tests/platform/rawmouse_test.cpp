// The raw-mouse core, driven by injected device lists and packets.
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rawmouse.h"

namespace {

// Starts with the 22-character prefix that rawmouse_is_rdp looks for, so device 9 in the fixture
// counts as the remote-desktop mouse.
const char* const RDP_NAME = "\\??\\Root#RDP_MOU#0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";

// The fakes read these three variables when they are called, so a test can change them at any
// point before rawmouse_init.
std::vector<RawMouseDevice> g_fake_devices;
bool g_fake_list_fails = false;
bool g_fake_register_ok = true;

// Returns -1 for a failed listing, otherwise the number of records written. It stops at capacity,
// so a list longer than the caller's buffer is cut short without an error.
int32_t fake_list(RawMouseDevice* out, int32_t capacity) {
  if (g_fake_list_fails) return -1;
  int32_t n = 0;
  for (const RawMouseDevice& d : g_fake_devices) {
    if (n == capacity) break;
    out[n++] = d;
  }
  return n;
}

bool fake_register() { return g_fake_register_ok; }

// The record starts zeroed, and snprintf cuts a name that is too long and still terminates it.
RawMouseDevice device(int32_t id, const char* name) {
  RawMouseDevice d = {};
  d.device = id;
  std::snprintf(d.name, sizeof d.name, "%s", name);
  return d;
}

// With the defaults this is a plain relative motion packet. Button and wheel bits go in
// button_flags, while RAWMOUSE_ABSOLUTE and RAWMOUSE_VIRTUAL_DESKTOP go in flags; both are
// uint16_t, so the compiler will not catch a swap.
RawMousePacket packet(int32_t dev, int32_t x, int32_t y, uint16_t button_flags = 0, int16_t wheel = 0,
                      uint16_t flags = 0) {
  RawMousePacket p = {};
  p.device = dev;
  p.x = x;
  p.y = y;
  p.button_flags = button_flags;
  p.wheel_delta = wheel;
  p.flags = flags;
  return p;
}

// Runs the core on fakes instead of real devices. After rawmouse_init(0, 0, 1) the list set up
// here gives record 0 to device 7 and record 1 to device 12, and most index checks below rest on
// that order.
class RawMouseCore : public ::testing::Test {
 protected:
  void SetUp() override {
    // rawmouse_init refuses to run a second time, so whatever an earlier test left has to be
    // dropped first.
    rawmouse_reset();
    g_fake_devices = {device(7, "Mouse A"), device(9, RDP_NAME), device(12, "Mouse B")};
    g_fake_list_fails = false;
    g_fake_register_ok = true;
    g_rawmouse_list_devices = fake_list;
    g_rawmouse_register_input = fake_register;
  }
  void TearDown() override {
    rawmouse_reset();
    g_rawmouse_list_devices = nullptr;
    g_rawmouse_register_input = nullptr;
  }
  // Drops the result; tests that care whether a packet was accepted call rawmouse_on_input
  // themselves.
  void apply(const RawMousePacket& p) { rawmouse_on_input(&p); }
};

TEST_F(RawMouseCore, KeepsPhysicalMiceInListOrderAndSkipsTheRemoteDesktopMouse) {
  // The arguments ask, in order, for the aggregate record, for the remote-desktop mouse, and for a
  // record per individual mouse.
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  ASSERT_EQ(g_raw_mouse_count, 2);
  EXPECT_EQ(g_raw_mice[0].device, 7);
  EXPECT_EQ(g_raw_mice[1].device, 12);
  for (int32_t m = 0; m < 2; m++) {
    EXPECT_STREQ(rawmouse_button_name(m, 0), "Button 0");
    EXPECT_STREQ(rawmouse_button_name(m, 1), "Button 1");
    EXPECT_STREQ(rawmouse_button_name(m, 2), "Button 2");
  }
  // Two records exist, so index 2 is the first one past the end; it gives an empty string, not a
  // null pointer.
  EXPECT_STREQ(rawmouse_button_name(2, 0), "");
}

TEST_F(RawMouseCore, IncludesTheRemoteDesktopMouseOnlyWhenAsked) {
  ASSERT_TRUE(rawmouse_init(0, 1, 1));
  ASSERT_EQ(g_raw_mouse_count, 3);
  // Records follow the list order, so device 9 lands between the other two and pushes device 12 to
  // index 2.
  EXPECT_EQ(g_raw_mice[1].device, 9);
}

TEST_F(RawMouseCore, AggregateTakesRecordZeroAndEveryPacket) {
  ASSERT_TRUE(rawmouse_init(1, 0, 1));
  ASSERT_EQ(g_raw_mouse_count, 3);
  EXPECT_EQ(g_raw_mice[1].device, 7);
  EXPECT_EQ(g_raw_mice[2].device, 12);
  apply(packet(7, 3, 1, RAWMOUSE_LEFT_DOWN));
  apply(packet(12, 5, -2, RAWMOUSE_RIGHT_DOWN));
  // Record 0 sums both packets: 3 + 5 = 8 across and 1 - 2 = -1 down, with the left button from
  // one mouse and the right from the other.
  EXPECT_EQ(rawmouse_take_dx(0), 8);
  EXPECT_EQ(rawmouse_take_dy(0), -1);
  EXPECT_EQ(rawmouse_button(0, 0), 1);
  EXPECT_EQ(rawmouse_button(0, 1), 1);
  // Taking the aggregate's motion clears record 0 alone; each mouse still holds its own share.
  EXPECT_EQ(rawmouse_take_dx(1), 3);
  EXPECT_EQ(rawmouse_button(1, 1), 0);
  EXPECT_EQ(rawmouse_take_dx(2), 5);
  EXPECT_EQ(rawmouse_button(2, 0), 0);
}

TEST_F(RawMouseCore, AggregateAloneWhenIndividualMiceAreExcluded) {
  ASSERT_TRUE(rawmouse_init(1, 0, 0));
  ASSERT_EQ(g_raw_mouse_count, 1);
  // Device 12 has no record of its own here, yet its packet still counts through the aggregate.
  apply(packet(12, 4, 0));
  EXPECT_EQ(rawmouse_take_dx(0), 4);
  EXPECT_EQ(rawmouse_take_dx(1), 0);
}

TEST_F(RawMouseCore, KeepsAtMost255Records) {
  g_fake_devices.clear();
  // Ids 0 to 255 make 256 devices, one more than the table keeps, so the last id is the one left
  // out.
  for (int32_t i = 0; i < 256; i++) g_fake_devices.push_back(device(i, "Mouse"));
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  EXPECT_EQ(g_raw_mouse_count, 255);
  EXPECT_EQ(g_raw_mice[254].device, 254);
  apply(packet(255, 1, 0));  // the ignored device moves nothing
  for (int32_t m = 0; m < 255; m++) ASSERT_EQ(g_raw_mice[m].x, 0);
}

TEST_F(RawMouseCore, SecondInitWarnsAndFails) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  // Leaves motion pending, so the take at the end shows that the refused call did not clear the
  // first table.
  apply(packet(7, 6, 0));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(rawmouse_init(0, 0, 1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: rawmouse init called after initialization already completed.\n");
  EXPECT_EQ(g_raw_mouse_count, 2);  // the first table stands
  EXPECT_EQ(rawmouse_take_dx(0), 6);
}

TEST_F(RawMouseCore, FailedInitsSayWhyAndLeaveNoTable) {
  // Each row breaks a single step, so the expected line can come from that step only: listing in
  // the first row, registration in the second, where listing works.
  struct Case {
    bool list_fails;
    bool register_ok;
    const char* line;
  } cases[] = {
      {true, true, "ERROR: Unable to get raw input device list.\n"},
      {false, false, "ERROR: Unable to register raw input (2).\n"},
  };
  for (const Case& c : cases) {
    // The previous row ended in a successful init, which would make this one fail for the wrong
    // reason.
    rawmouse_reset();
    g_fake_list_fails = c.list_fails;
    g_fake_register_ok = c.register_ok;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rawmouse_init(0, 0, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(g_raw_mice, nullptr);
    EXPECT_EQ(rawmouse_take_dx(0), 0);
    // Not initialised: a later attempt may still succeed.
    g_fake_list_fails = false;
    g_fake_register_ok = true;
    EXPECT_TRUE(rawmouse_init(0, 0, 1));
  }
}

TEST_F(RawMouseCore, ButtonBitsSetAndClear) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  struct Case {
    uint16_t flags;
    int32_t left, right, middle;
  } steps[] = {
      {RAWMOUSE_LEFT_DOWN, 1, 0, 0},
      {RAWMOUSE_RIGHT_DOWN | RAWMOUSE_MIDDLE_DOWN, 1, 1, 1},
      {RAWMOUSE_LEFT_UP, 0, 1, 1},
      {RAWMOUSE_MIDDLE_UP, 0, 1, 0},
      {RAWMOUSE_RIGHT_UP | RAWMOUSE_LEFT_DOWN, 1, 0, 0},
  };
  // The rows build on each other, since a packet changes only the buttons its bits name. Row two
  // leaves left at 1 although it mentions only right and middle, and the last row releases right
  // and presses left in one packet.
  for (const Case& s : steps) {
    apply(packet(12, 0, 0, s.flags));
    EXPECT_EQ(rawmouse_button(1, 0), s.left) << s.flags;
    EXPECT_EQ(rawmouse_button(1, 1), s.right) << s.flags;
    EXPECT_EQ(rawmouse_button(1, 2), s.middle) << s.flags;
    EXPECT_EQ(rawmouse_button(0, 0), 0);  // the other mouse is untouched
  }
  // Only indices 0 to 2 name a button; others read as not pressed.
  EXPECT_EQ(rawmouse_button(1, 3), 0);
  EXPECT_EQ(rawmouse_button(1, -1), 0);
}

TEST_F(RawMouseCore, WheelCountsPacketsNotNotches) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  // A delta of 240 is two notches of 120, but the packet adds just its sign, 1.
  apply(packet(7, 0, 0, RAWMOUSE_WHEEL, 240));
  EXPECT_EQ(rawmouse_wheel(0), 1);
  apply(packet(7, 0, 0, RAWMOUSE_WHEEL, -120));
  apply(packet(7, 0, 0, RAWMOUSE_WHEEL, -120));
  // Reading the wheel does not clear it: 1 - 1 - 1 = -1. Had the earlier read reset the count,
  // this would be -2.
  EXPECT_EQ(rawmouse_wheel(0), -1);
  // A zero delta has no sign to add, so the count stays where it is even with the wheel bit set.
  apply(packet(7, 0, 0, RAWMOUSE_WHEEL, 0));
  apply(packet(7, 0, 0, 0, 120));  // a delta without the wheel bit is no wheel packet
  EXPECT_EQ(rawmouse_wheel(0), -1);
}

TEST_F(RawMouseCore, FirstAbsolutePacketAddsLaterOnesReplace) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  apply(packet(7, 5, 5));
  // The record is still relative when this packet arrives, so it adds: 5 + 100 = 105 and 5 + 200 =
  // 205. Only packets after it replace the position.
  apply(packet(7, 100, 200, 0, 0, RAWMOUSE_ABSOLUTE));
  EXPECT_EQ(g_raw_mice[0].is_absolute, 1);
  EXPECT_EQ(g_raw_mice[0].x, 105);
  EXPECT_EQ(g_raw_mice[0].y, 205);
  apply(packet(7, 300, 400, 0, 0, RAWMOUSE_ABSOLUTE | RAWMOUSE_VIRTUAL_DESKTOP));
  EXPECT_EQ(g_raw_mice[0].x, 300);
  EXPECT_EQ(g_raw_mice[0].y, 400);
  EXPECT_EQ(g_raw_mice[0].is_virtual_desktop, 1);
  // Carries no absolute flag but is still stored as a position, so x becomes 1 and not 301. The
  // virtual-desktop mark, unlike the absolute one, follows the latest packet.
  apply(packet(7, 1, 2));  // once absolute, always absolute
  EXPECT_EQ(g_raw_mice[0].is_absolute, 1);
  EXPECT_EQ(g_raw_mice[0].is_virtual_desktop, 0);
  EXPECT_EQ(rawmouse_take_dx(0), 1);
}

TEST_F(RawMouseCore, UnknownDeviceChangesNothing) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  // No record has device 99 and there is no aggregate to take it in, so rawmouse_on_input returns
  // false.
  RawMousePacket p = packet(99, 5, 5, RAWMOUSE_LEFT_DOWN);
  EXPECT_FALSE(rawmouse_on_input(&p));
  EXPECT_EQ(rawmouse_take_dx(0), 0);
  EXPECT_EQ(rawmouse_take_dx(1), 0);
  EXPECT_EQ(rawmouse_button(0, 0), 0);
}

TEST_F(RawMouseCore, MotionSaturatesInsteadOfWrapping) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  apply(packet(7, INT32_MAX, INT32_MIN));
  // The second packet would carry both sums past the int32_t range; x stays at the upper limit and
  // y at the lower one.
  apply(packet(7, INT32_MAX, INT32_MIN));
  EXPECT_EQ(rawmouse_take_dx(0), INT32_MAX);
  EXPECT_EQ(rawmouse_take_dy(0), INT32_MIN);
}

TEST_F(RawMouseCore, TakingMotionClearsIt) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  apply(packet(12, 5, -3));
  apply(packet(12, 2, 1));
  // Motion adds up between takes, 5 + 2 = 7 and -3 + 1 = -2. The two axes clear separately, so
  // taking dx leaves dy for its own call.
  EXPECT_EQ(rawmouse_take_dx(1), 7);
  EXPECT_EQ(rawmouse_take_dx(1), 0);
  EXPECT_EQ(rawmouse_take_dy(1), -2);
  EXPECT_EQ(rawmouse_take_dy(1), 0);
}

TEST_F(RawMouseCore, IndicesOutOfRangeReadZeroAndIgnoreWrites) {
  ASSERT_TRUE(rawmouse_init(0, 0, 1));
  apply(packet(7, 5, 5, RAWMOUSE_LEFT_DOWN));
  // The table holds records 0 and 1, so these cover the first index past the end, larger ones and
  // a negative one.
  for (int32_t m : {2, 3, 255, -1, INT32_MAX}) {
    EXPECT_EQ(rawmouse_take_dx(m), 0) << m;
    EXPECT_EQ(rawmouse_take_dy(m), 0) << m;
    EXPECT_EQ(rawmouse_button(m, 0), 0) << m;
    rawmouse_set_joined(m, 1);
    EXPECT_EQ(rawmouse_is_joined(m), 0) << m;
  }
  rawmouse_set_joined(1, 1);
  EXPECT_EQ(rawmouse_is_joined(1), 1);
  EXPECT_EQ(rawmouse_is_joined(0), 0);
}

TEST_F(RawMouseCore, SystemMouseAloneHasCountOneAndNoTable) {
  // As start-up leaves it without per-device input: index 0 is in range, yet no table exists.
  ASSERT_EQ(g_raw_mice, nullptr);
  // The count is 1 while the table is null, so a check of the index against the count is not
  // enough; the accessors must also cope with having no table.
  ASSERT_EQ(g_raw_mouse_count, 1);
  EXPECT_EQ(rawmouse_take_dx(0), 0);
  EXPECT_EQ(rawmouse_take_dy(0), 0);
  EXPECT_EQ(rawmouse_button(0, 0), 0);
  rawmouse_set_joined(0, 1);
  EXPECT_EQ(rawmouse_is_joined(0), 0);
  RawMousePacket p = packet(7, 1, 1);
  EXPECT_FALSE(rawmouse_on_input(&p));
}

TEST(RawMouseNames, RemoteDesktopMouseIsKnownByItsPrefix) {
  // The comparison needs the whole prefix and respects case, so "ROOT" does not match; a null name
  // is simply not a match.
  struct Case {
    const char* name;
    bool rdp;
  } cases[] = {
      {"\\??\\Root#RDP_MOU#0000#", true},  // exactly the 22 characters
      {RDP_NAME, true},
      {"\\??\\Root#RDP_MOU#0000", false},  // 21
      {"\\??\\ROOT#RDP_MOU#0000#{x}", false},
      {"\\??\\HID#VID_046D&PID_C077#7&1&0000#{x}", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(rawmouse_is_rdp(c.name), c.rdp) << (c.name ? c.name : "(null)");
}

TEST(RawMouseMotion, FractionsCarryAndBadValuesMoveNothing) {
  // The carry runs through all the calls: 0.6 gives 0, then 1.2 gives 1 and leaves 0.2.
  double carry = 0.0;
  EXPECT_EQ(rawmouse_take_whole(&carry, 0.6), 0);
  EXPECT_EQ(rawmouse_take_whole(&carry, 0.6), 1);
  EXPECT_EQ(rawmouse_take_whole(&carry, 1.8), 2);  // 0.2 + 1.8
  // The whole part is cut towards zero, so -0.5 moves nothing and is kept; adding -0.6 makes -1.1,
  // which gives -1.
  EXPECT_EQ(rawmouse_take_whole(&carry, -0.5), 0);
  EXPECT_EQ(rawmouse_take_whole(&carry, -0.6), -1);
  // NaN also resets the carry; if it stayed in there, every later sum would be NaN.
  EXPECT_EQ(rawmouse_take_whole(&carry, NAN), 0);
  EXPECT_EQ(carry, 0.0);
  EXPECT_EQ(rawmouse_take_whole(&carry, INFINITY), 0);
  // Results are clamped to the int32_t range, and the final 3.0 shows that no huge remainder is
  // carried on.
  EXPECT_EQ(rawmouse_take_whole(&carry, 1e300), INT32_MAX);
  EXPECT_EQ(rawmouse_take_whole(&carry, -1e300), INT32_MIN);
  EXPECT_EQ(rawmouse_take_whole(&carry, 3.0), 3);
}

TEST(RawMouseButtons, XButtonsMapToGameButtonsAndWheel) {
  // X numbers the middle button 2 and the right 3, while the records use 2 for middle and 1 for
  // right. Buttons 4 and 5 become one wheel step of 120 or -120 on the press; the release of 4 is
  // unused, or a notch would count twice.
  struct Case {
    int32_t x_button;
    bool press;
    bool used;
    uint16_t flags;
    int16_t wheel;
  } cases[] = {
      {1, true, true, RAWMOUSE_LEFT_DOWN, 0},    {1, false, true, RAWMOUSE_LEFT_UP, 0},
      {3, true, true, RAWMOUSE_RIGHT_DOWN, 0},   {3, false, true, RAWMOUSE_RIGHT_UP, 0},
      {2, true, true, RAWMOUSE_MIDDLE_DOWN, 0},  {2, false, true, RAWMOUSE_MIDDLE_UP, 0},
      {4, true, true, RAWMOUSE_WHEEL, 120},      {5, true, true, RAWMOUSE_WHEEL, -120},
      {4, false, false, 0, 0},                   {6, true, false, 0, 0},
      {8, true, false, 0, 0},                    {0, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Non-zero starting values show that both outputs are set to 0 even when the button is not
    // used.
    uint16_t flags = 0xffff;
    int16_t wheel = 99;
    EXPECT_EQ(rawmouse_x_button_flags(c.x_button, c.press, &flags, &wheel), c.used) << c.x_button;
    EXPECT_EQ(flags, c.flags) << c.x_button;
    EXPECT_EQ(wheel, c.wheel) << c.x_button;
  }
}

// Start-up without per-device input: no display, or a video driver other than X11.
class RawMouseStart : public ::testing::TestWithParam<const char*> {};

TEST_P(RawMouseStart, FallsBackToTheSystemMouse) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  SDL_setenv("SDL_VIDEODRIVER", GetParam(), 1);
  SDL_InitSubSystem(SDL_INIT_VIDEO);  // fails for x11 without a display, as at start-up
  rawmouse_reset();
  // Both start at values the fallback must change, so the checks cannot pass on leftovers.
  g_system_mouse_only = 0;
  g_raw_mouse_count = 7;
  rawmouse_start();
  EXPECT_EQ(g_system_mouse_only, 1);
  EXPECT_EQ(g_raw_mouse_count, 1);
  EXPECT_EQ(g_raw_mice, nullptr);
  rawmouse_poll();  // nothing open: nothing to drain
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// "x11" covers the right driver with no display to reach; the other two cover drivers that are not
// X11.
INSTANTIATE_TEST_SUITE_P(Drivers, RawMouseStart, ::testing::Values("x11", "offscreen", "dummy"));

}  // namespace
