// The XInput 2 back end against a private Xvfb: two master pointers, each with its XTEST slave,
// driven one after the other through XTest; every slave is its own record.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/app.h"
#include "platform/rawmouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

// The X11 video driver opens a message-bus connection whose library keeps one buffer until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Gives each test its own X server. The test queries and injects through dpy_, and sees the back
// end only through the rawmouse functions and globals.
class RawMouseX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server chooses its display number, so it must be running before DISPLAY can be set and
    // SDL started. A skip here still runs TearDown, which therefore copes with a null dpy_ and no
    // child.
    if (!start_xvfb()) GTEST_SKIP() << "no Xvfb to run the X11 back end against";
    setenv("DISPLAY", display_name_.c_str(), 1);
    SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    dpy_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(dpy_, nullptr);
    rawmouse_reset();
  }

  void TearDown() override {
    rawmouse_unload_api();
    rawmouse_reset();
    // The connections are closed before the server is killed, because Xlib by default ends the
    // whole process when a server goes away under an open connection.
    if (dpy_) XCloseDisplay(dpy_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The id is -1 when nothing was forked, and kill with -1 would signal every process this one
    // may signal.
    if (xvfb_pid_ > 0) {
      kill(xvfb_pid_, SIGTERM);
      // Reaps the child, so that no zombie is left behind by each test.
      waitpid(xvfb_pid_, nullptr, 0);
    }
  }

  // Forks Xvfb and lets it pick a free display: with -displayfd it writes the number and a newline
  // to the pipe once it is ready. Returns false if the pipe, the fork or the start of the server
  // fails.
  bool start_xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    xvfb_pid_ = fork();
    if (xvfb_pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached only if execlp fails. _exit skips the exit handlers and buffered output copied
      // from the test process.
      _exit(127);
    }
    // While the parent holds a write end, read would never report the end of the pipe, and a
    // server that failed to start would hang the test.
    close(fds[1]);
    if (xvfb_pid_ < 0) {
      close(fds[0]);
      return false;
    }
    char buf[32] = {};
    ssize_t n = 0;
    ssize_t got;
    // The number may arrive in pieces, so reading goes on until the newline, the end of the pipe
    // or an error. At most 31 bytes are read, which leaves a terminating zero for strcspn.
    while (n < static_cast<ssize_t>(sizeof buf) - 1 && (got = read(fds[0], buf + n, sizeof buf - 1 - n)) > 0) {
      n += got;
      if (std::memchr(buf, '\n', n)) break;
    }
    close(fds[0]);
    if (n <= 0) return false;
    // For example, "99\n" becomes ":99".
    display_name_ = ":" + std::string(buf, std::strcspn(buf, "\n"));
    return true;
  }

  int master_id(const char* name) {
    int n = 0;
    XIDeviceInfo* info = XIQueryDevice(dpy_, XIAllMasterDevices, &n);
    int id = -1;
    for (int i = 0; i < n; i++) {
      if (info[i].use == XIMasterPointer && std::strcmp(info[i].name, name) == 0) id = info[i].deviceid;
    }
    XIFreeDeviceInfo(info);
    return id;
  }

  // The XTEST slave pointer attached to a master.
  int xtest_slave(int master) {
    int n = 0;
    XIDeviceInfo* info = XIQueryDevice(dpy_, XIAllDevices, &n);
    int id = -1;
    for (int i = 0; i < n; i++) {
      // For a slave device, attachment holds the id of its master.
      if (info[i].use == XISlavePointer && info[i].attachment == master && std::strstr(info[i].name, "XTEST")) {
        id = info[i].deviceid;
      }
    }
    XIFreeDeviceInfo(info);
    return id;
  }

  // Needs a table: in system-mouse mode the count is 1 while g_raw_mice is null, so the tests
  // first assert that g_system_mouse_only is 0.
  static int record_of(int device) {
    for (int32_t m = 0; m < g_raw_mouse_count; m++) {
      if (g_raw_mice[m].device == device) return m;
    }
    return -1;
  }

  // Pumps the back end until `done` holds or two seconds pass.
  template <class F>
  static bool pump_until(F done) {
    for (int i = 0; i < 200; i++) {
      rawmouse_poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static void pump_for(int ms) {
    for (int i = 0; i < ms / 10; i++) {
      rawmouse_poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The XTest call names no device; the client pointer decides which master's XTEST slave moves,
  // so it is set before each event. XSync returns once the server has handled both requests.
  void drive(int master, int dx, int dy) {
    XISetClientPointer(dpy_, None, master);
    XTestFakeRelativeMotionEvent(dpy_, dx, dy, CurrentTime);
    XSync(dpy_, False);
  }

  // Takes X button numbers, so 3 is the right button, which the records keep at index 1.
  void press(int master, unsigned int button, bool down) {
    XISetClientPointer(dpy_, None, master);
    XTestFakeButtonEvent(dpy_, button, down ? True : False, CurrentTime);
    XSync(dpy_, False);
  }

  pid_t xvfb_pid_ = -1;
  std::string display_name_;
  Display* dpy_ = nullptr;
};

TEST_F(RawMouseX11, EachMastersPointerIsItsOwnMouse) {
  // The second master is added before rawmouse_start, so its slave already exists when the back
  // end lists the devices.
  XIAddMasterInfo add = {};
  add.type = XIAddMaster;
  add.name = const_cast<char*>("second");
  add.send_core = True;
  add.enable = True;
  ASSERT_EQ(XIChangeHierarchy(dpy_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1), Success);
  XSync(dpy_, False);
  // The server names the pair made from "second" as "second pointer" and "second keyboard".
  const int master1 = master_id("Virtual core pointer");
  const int master2 = master_id("second pointer");
  ASSERT_GT(master1, 0);
  ASSERT_GT(master2, 0);
  const int slave1 = xtest_slave(master1);
  const int slave2 = xtest_slave(master2);
  ASSERT_GT(slave1, 0);
  ASSERT_GT(slave2, 0);

  rawmouse_start();
  ASSERT_EQ(g_system_mouse_only, 0);
  const int m1 = record_of(slave1);
  const int m2 = record_of(slave2);
  ASSERT_GE(m1, 0);
  ASSERT_GE(m2, 0);
  ASSERT_NE(m1, m2);
  // Records are in rising order of device id, without duplicates.
  for (int32_t m = 1; m < g_raw_mouse_count; m++) EXPECT_LT(g_raw_mice[m - 1].device, g_raw_mice[m].device);

  g_window_active = 1;
  drive(master1, 10, 0);
  drive(master2, 0, 7);
  press(master2, 3, true);
  // Waits for what was injected last; the motion of the first master was sent before it.
  ASSERT_TRUE(pump_until([&] { return g_raw_mice[m2].y == 7 && rawmouse_button(m2, 1) == 1; }));
  pump_for(100);  // a second copy of any event would have arrived by now
  EXPECT_EQ(g_raw_mice[m1].x, 10);
  EXPECT_EQ(g_raw_mice[m1].y, 0);
  EXPECT_EQ(g_raw_mice[m2].x, 0);
  EXPECT_EQ(g_raw_mice[m2].y, 7);
  EXPECT_EQ(rawmouse_button(m1, 1), 0);
  for (int32_t m = 0; m < g_raw_mouse_count; m++) {
    if (m == m1 || m == m2) continue;
    EXPECT_EQ(g_raw_mice[m].x, 0) << m;
    EXPECT_EQ(g_raw_mice[m].y, 0) << m;
  }
  press(master2, 3, false);
  ASSERT_TRUE(pump_until([&] { return rawmouse_button(m2, 1) == 0; }));
  // These takes also set m1's x and m2's y back to 0, which the background checks on m1 start
  // from.
  EXPECT_EQ(rawmouse_take_dx(m1), 10);
  EXPECT_EQ(rawmouse_take_dy(m2), 7);

  // In the background nothing counts; what comes after the window is active again does.
  g_window_active = 0;
  drive(master1, 25, 25);
  press(master1, 1, true);
  // There is no change to wait for, so it polls for a fixed time. That also drains the 25, 25
  // motion while the window is inactive; otherwise it could count later and give 28 instead of 3.
  pump_for(200);
  EXPECT_EQ(g_raw_mice[m1].x, 0);
  EXPECT_EQ(g_raw_mice[m1].y, 0);
  EXPECT_EQ(rawmouse_button(m1, 0), 0);
  g_window_active = 1;
  drive(master1, 3, 0);
  ASSERT_TRUE(pump_until([&] { return g_raw_mice[m1].x != 0; }));
  pump_for(50);
  EXPECT_EQ(g_raw_mice[m1].x, 3);
  EXPECT_EQ(g_raw_mice[m1].y, 0);
}

TEST_F(RawMouseX11, WheelNotchesCountOnce) {
  rawmouse_start();
  ASSERT_EQ(g_system_mouse_only, 0);
  const int master = master_id("Virtual core pointer");
  const int m = record_of(xtest_slave(master));
  ASSERT_GE(m, 0);
  g_window_active = 1;
  // X reports a wheel notch as a press and release of button 4 or 5. Three up and one down make 2,
  // provided releases add nothing.
  for (unsigned int b : {4u, 4u, 5u, 4u}) {
    press(master, b, true);
    press(master, b, false);
  }
  ASSERT_TRUE(pump_until([&] { return rawmouse_wheel(m) == 2; }));
  // The count already reaches 2 after the first two notches, so the wait above can end early; this
  // lets the remaining two arrive before the final check.
  pump_for(50);
  EXPECT_EQ(rawmouse_wheel(m), 2);
  EXPECT_EQ(rawmouse_button(m, 0), 0);
}

TEST_F(RawMouseX11, StartWithAnInitThatFailsStaysOnTheSystemMouse) {
  // A second initialisation fails; start-up must then fall back rather than keep a dead table.
  g_rawmouse_list_devices = [](RawMouseDevice*, int32_t) { return 0; };
  // With no devices listed, init still succeeds and marks the core as initialised, which is what
  // makes the init inside rawmouse_start fail.
  g_rawmouse_register_input = [] { return true; };
  ASSERT_TRUE(rawmouse_init(0, 0, 1));  // keeps nothing
  ::testing::internal::CaptureStderr();
  // Standard error is captured only to keep the expected warning out of the test log; its text is
  // not checked.
  rawmouse_start();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_system_mouse_only, 1);
  EXPECT_EQ(g_raw_mouse_count, 1);
  EXPECT_EQ(g_raw_mice, nullptr);
  EXPECT_EQ(rawmouse_button(0, 0), 0);
}

}  // namespace
