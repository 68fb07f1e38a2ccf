// The per-seat input records: layout, start values, the visible-rectangle clamp, the system
// mouse, physical mice, computer seats, the movie copy, the double click and the check of
// outside values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/save.h"
#include "app/sim_link.h"
#include "platform/input.h"
#include "platform/rawmouse.h"
#include "sim/ai.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "sim/hooks.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/view.h"

namespace {

// The record is plain bytes with fixed offsets. The two button pairs and the mouse index are
// single bytes, and spare fills bytes 21 to 23, so the 24 bytes hold no padding. The byte
// comparisons in these tests and the 1,920,000-byte track block both depend on that.
static_assert(offsetof(PlayerInput, x) == 0);
static_assert(offsetof(PlayerInput, y) == 4);
static_assert(offsetof(PlayerInput, x_copy) == 8);
static_assert(offsetof(PlayerInput, y_copy) == 12);
static_assert(offsetof(PlayerInput, raw_mouse) == 16);
static_assert(offsetof(PlayerInput, left) == 17);
static_assert(offsetof(PlayerInput, right) == 18);
static_assert(offsetof(PlayerInput, prev_left) == 19);
static_assert(offsetof(PlayerInput, prev_right) == 20);
static_assert(offsetof(PlayerInput, spare) == 21);

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float QNAN = std::numeric_limits<float>::quiet_NaN();

// Both copies start equal to the position, while the previous buttons and the spare bytes start at
// zero. A test that needs them to differ sets them afterwards.
PlayerInput make_input(float x, float y, uint8_t mouse = RAW_MOUSE_NONE, uint8_t left = 0, uint8_t right = 0) {
  PlayerInput in = {};
  in.x = x;
  in.y = y;
  in.x_copy = x;
  in.y_copy = y;
  in.raw_mouse = mouse;
  in.left = left;
  in.right = right;
  return in;
}

// Compares bits rather than values, so even a changed spare byte or a -0.0 in place of 0.0 counts
// as a difference. This works because the record has no padding.
bool same_bytes(const PlayerInput& a, const PlayerInput& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CursorStart, StaticRecordsStartZeroWithNoMouse) {
  // Declared first: it runs before any test changes the records.
  PlayerInput none = {};
  // Mouse index 0 is a real mouse, so an all-zero record would be bound to it. A seat without a
  // mouse needs the explicit marker.
  none.raw_mouse = RAW_MOUSE_NONE;
  for (const PlayerInput& in : g_player_inputs) EXPECT_TRUE(same_bytes(in, none));
  EXPECT_TRUE(same_bytes(g_net_input, none));
}

// Two fake mice with device ids 40 and 41 for the seats' physical-mouse paths.
int32_t two_mice(RawMouseDevice* out, int32_t) {
  // Device ids differ from table indexes on purpose: packets carry 40 or 41, while a record's
  // raw_mouse and rawmouse_take_dx use 0 or 1.
  out[0] = {};
  out[0].device = 40;
  out[1] = {};
  out[1].device = 41;
  return 2;
}
bool register_ok() { return true; }

// Sends one packet through the same entry point that real input uses. The motion then waits in
// that mouse's entry until a reader takes it. The buttons argument carries down and up
// transitions, not the held state.
void move_mouse(int32_t device, int32_t dx, int32_t dy, uint16_t buttons = 0) {
  RawMousePacket p = {};
  p.device = device;
  p.x = dx;
  p.y = dy;
  p.button_flags = buttons;
  rawmouse_on_input(&p);
}

// Gives each test the same world. With the camera at (1600, -200), zoom 1 and shape 1, the visible
// rectangle runs from 802 to 2398 in x and from -798 to 398 in y. The expected clamp results below
// come from these numbers.
class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (PlayerInput& in : g_player_inputs) in = make_input(0.0f, 0.0f);
    g_net_input = make_input(0.0f, 0.0f);
    std::memset(g_ai_controllers, 0, sizeof g_ai_controllers);
    // No bodies: an opponent without a standing fighter takes no decision and keeps its aim.
    std::memset(g_fighters, 0, sizeof g_fighters);
    // Both entries of each pair are equal, so interpolation gives the same camera at any render
    // fraction. A test of the interpolation sets them apart.
    g_cam_x = {1600.0f, 1600.0f};
    g_cam_y = {-200.0f, -200.0f};
    g_cam_zoom = {1.0f, 1.0f};
    g_screen_shape = 1.0f;
    g_render_fraction = 1.0f;
    // Seat 0's pointer in the fighters' plane: the clamp reads its depth.
    ent_remove_all();
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
    // With a factor of 1, one count of system mouse motion moves the cursor by one world unit.
    g_options.mouse_sensitivity = 1.0f;
    g_net_mouse_sensitivity = 1.0f;
    g_net_game = 0;
    g_session_running = 0;
    g_local_seat = 0;
    g_local_fighter = 0;
    g_round_intro_timer = 0;
    g_movie_mode = MOVIE_OFF;
    g_movie_frame = 0;
    input_reset();
    g_mouse_dx = g_mouse_dy = 0;
    g_mouse_left = g_mouse_right = 0;
    // Set after input_reset, so they hold whatever the reset leaves behind. Without both flags a
    // seat reads its physical mouse buttons as up.
    g_mouse_captured = 1;
    g_window_active = 1;
    rawmouse_reset();
    // Seats reach the physical mice through these hooks. Without them a seat gets no motion and no
    // buttons.
    app_install_sim_hooks();
  }
  // The hooks and the two function pointers are globals that outlive the fixture, so they are
  // cleared to keep the fake mice out of later tests.
  void TearDown() override {
    g_sim_hooks = SimHooks{};
    rawmouse_reset();
    g_rawmouse_list_devices = nullptr;
    g_rawmouse_register_input = nullptr;
  }
  // Physical mice 0 and 1, as a party game on one machine has them.
  void use_two_mice() {
    // Both fakes must be in place before rawmouse_init, which lists and registers the devices
    // through them.
    g_rawmouse_list_devices = two_mice;
    g_rawmouse_register_input = register_ok;
    ASSERT_TRUE(rawmouse_init(0, 0, 1));
    // While this flag is set, a seat follows the system mouse even if physical mice exist.
    g_system_mouse_only = 0;
  }
};

// ---------------------------------------------------------------- start values

TEST(CursorTracks, InitSetsEveryRecord) {
  static_assert(MOVIE_TRACK_RECORDS * sizeof(PlayerInput) == 1920000);
  // One record more than the tracks need, as a guard that shows a write past the end.
  std::vector<PlayerInput> tracks(MOVIE_TRACK_RECORDS + 1);
  // A non-zero fill makes a byte that was never written stand out. Over zeroed memory, a missed
  // field would look correctly initialised.
  std::memset(tracks.data(), 0x5A, tracks.size() * sizeof(PlayerInput));
  cursor_init_tracks(tracks.data());
  PlayerInput none = {};
  none.raw_mouse = RAW_MOUSE_NONE;
  for (int32_t i = 0; i < MOVIE_TRACK_RECORDS; i++) ASSERT_TRUE(same_bytes(tracks[i], none)) << i;
  // Nothing beyond the 80,000 records is written.
  const uint8_t* past = reinterpret_cast<const uint8_t*>(&tracks[MOVIE_TRACK_RECORDS]);
  for (size_t b = 0; b < sizeof(PlayerInput); b++) EXPECT_EQ(past[b], 0x5A);
}

// ---------------------------------------------------------------- visible rectangle

TEST_F(CursorTest, ClampHoldsTheCursorInTheVisibleRectangle) {
  // The half width is 399 x shape x 2 and the half height 299 x 2 / shape. For shape 1.1547005
  // that is 921.451 and 517.883, so x runs from 1600 - 921.451 = 678.549 and y from -200 - 517.883
  // = -717.883. A larger shape widens the rectangle and lowers it.
  struct Case {
    float shape;
    float min_x, max_x, min_y, max_y;
  } cases[] = {
      {1.0f, 802.0f, 2398.0f, -798.0f, 398.0f},
      {1.1547005f, 678.549f, 2521.451f, -717.883f, 317.883f},
  };
  for (const Case& c : cases) {
    g_screen_shape = c.shape;
    float x = 1600.0f + 10000.0f, y = -200.0f - 10000.0f;
    cursor_clamp_visible(&x, &y);
    EXPECT_NEAR(x, c.max_x, 0.001f);
    EXPECT_NEAR(y, c.min_y, 0.001f);
    x = 1600.0f - 10000.0f;
    y = -200.0f + 10000.0f;
    cursor_clamp_visible(&x, &y);
    EXPECT_NEAR(x, c.min_x, 0.001f);
    EXPECT_NEAR(y, c.max_y, 0.001f);
    x = 1700.0f;  // inside: untouched
    y = -100.0f;
    cursor_clamp_visible(&x, &y);
    EXPECT_EQ(x, 1700.0f);
    EXPECT_EQ(y, -100.0f);
  }
  // Exact f32 bounds as written: 399 x A x V and 299 x V / A.
  g_screen_shape = 1.1547005f;
  float x = 1e9f, y = 1e9f;
  cursor_clamp_visible(&x, &y);
  // EXPECT_EQ allows no tolerance, so the order of the operations matters here: the same product
  // or quotient taken in another order can round differently in the last bit.
  EXPECT_EQ(x, 1600.0f + 399.0f * 1.1547005f * 2.0f);
  EXPECT_EQ(y, -200.0f + 299.0f * 2.0f / 1.1547005f);
}

TEST_F(CursorTest, CrossedBoundsOfANegativeZoomGiveTheUpperBound) {
  g_cam_zoom = {-1.5f, -1.5f};  // V = -0.5: lower bound 1799.5, upper 1400.5
  // The lower bound must be applied first and the upper bound last. From 0, the lower bound lifts
  // x to 1799.5 and the upper one brings it down to 1400.5; the other order would end at 1799.5.
  // std::clamp can't replace this, because it requires the lower bound not to exceed the upper.
  for (float start : {-1e6f, 0.0f, 1400.0f, 1600.0f, 1799.5f, 2000.0f, 1e6f}) {
    float x = start, y = -200.0f;
    cursor_clamp_visible(&x, &y);
    EXPECT_EQ(x, 1400.5f) << start;
  }
}

TEST_F(CursorTest, ClampReadsTheInterpolatedCamera) {
  g_cam_x = {1000.0f, 2000.0f};
  // Halfway between 1000 and 2000 the camera is at 1500, so the right edge is 1500 + 798 = 2298.
  // Using either stored value alone would give 1798 or 2798.
  g_render_fraction = 0.5f;
  float x = 1e6f, y = -200.0f;
  cursor_clamp_visible(&x, &y);
  EXPECT_EQ(x, 1500.0f + 798.0f);
}

// ---------------------------------------------------------------- system mouse

TEST_F(CursorTest, SystemMouseMovesTheLocalSeatBySensitivity) {
  g_options.mouse_sensitivity = 1.5f;
  g_player_inputs[0] = make_input(1600.0f, -200.0f);
  g_mouse_dx = 10;
  g_mouse_dy = -4;
  g_mouse_left = 1;
  // The motion is scaled by 1.5: 10 becomes 15 and -4 becomes -6. The copies take the new position
  // in the same call.
  cursor_update(0, g_player_inputs);
  const PlayerInput& in = g_player_inputs[0];
  EXPECT_EQ(in.x, 1615.0f);
  EXPECT_EQ(in.y, -206.0f);
  EXPECT_EQ(in.x_copy, in.x);
  EXPECT_EQ(in.y_copy, in.y);
  // The update uses up the pending motion. If it stayed, the next step would add it again.
  EXPECT_EQ(g_mouse_dx, 0);
  EXPECT_EQ(g_mouse_dy, 0);
  EXPECT_EQ(in.left, 1);
  EXPECT_EQ(in.right, 0);
  EXPECT_EQ(in.prev_left, 0);

  g_mouse_left = 0;
  g_mouse_right = 7;  // any non-zero flag is "down"
  // The previous buttons are taken from the record before the new state is stored, so the left
  // button released here still shows as pressed in prev_left.
  cursor_update(0, g_player_inputs);
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.right, 1);
  EXPECT_EQ(in.prev_left, 1);
  EXPECT_EQ(in.prev_right, 0);
  EXPECT_EQ(in.raw_mouse, RAW_MOUSE_NONE);
}

TEST_F(CursorTest, SystemMouseIsClamped) {
  g_player_inputs[0] = make_input(1600.0f, -200.0f);
  g_mouse_dx = 10000;
  g_mouse_dy = -10000;
  // The raw result would be (11600, -10200). The clamp runs before the copies are made, so x_copy
  // also holds the bounded value.
  cursor_update(0, g_player_inputs);
  EXPECT_EQ(g_player_inputs[0].x, 2398.0f);
  EXPECT_EQ(g_player_inputs[0].y, -798.0f);
  EXPECT_EQ(g_player_inputs[0].x_copy, 2398.0f);
}

TEST_F(CursorTest, NetworkGameUsesTheNetworkSensitivity) {
  g_net_game = 1;
  g_options.mouse_sensitivity = 1.5f;
  g_net_mouse_sensitivity = 0.5f;
  g_player_inputs[0] = make_input(1600.0f, -200.0f);
  g_mouse_dx = 10;
  // 10 counts x 0.5 give 5 units. The local option of 1.5 would have given 1615.
  cursor_update(0, g_player_inputs);
  EXPECT_EQ(g_player_inputs[0].x, 1605.0f);
}

TEST_F(CursorTest, NetworkCursorMovesByTheSystemMouse) {
  g_net_game = 1;
  g_net_mouse_sensitivity = 2.0f;
  g_net_input = make_input(1600.0f, -200.0f);
  g_mouse_dx = 5;
  g_mouse_dy = 1000;
  g_mouse_right = 1;
  // The network cursor has its own record, apart from the seats, but follows the same rules: 5 x 2
  // gives x = 1610, and y would reach 1800 but stops at the lower edge of 398.
  cursor_update_net_local();
  EXPECT_EQ(g_net_input.x, 1610.0f);
  EXPECT_EQ(g_net_input.y, 398.0f);
  EXPECT_EQ(g_net_input.right, 1);
  EXPECT_EQ(g_net_input.left, 0);
  EXPECT_EQ(g_mouse_dx, 0);
  EXPECT_EQ(g_mouse_dy, 0);
  g_mouse_dx = 1;
  // Sending also moves the cursor by the pending motion first: 1 x 2 takes x from 1610 to 1612.
  cursor_send_net_input();
  EXPECT_EQ(g_net_input.x, 1612.0f);
}

// ---------------------------------------------------------------- physical mice

TEST_F(CursorTest, SeatFollowsItsOwnMouseTimesFour) {
  use_two_mice();
  // Seat 2 uses mouse 1 and seat 3 uses mouse 0, so the test passes only if the binding comes from
  // raw_mouse and not from the seat number or the order of the packets.
  g_player_inputs[2] = make_input(1600.0f, -200.0f, 1);
  g_player_inputs[3] = make_input(1600.0f, -200.0f, 0);
  move_mouse(41, 5, -2);
  move_mouse(40, 1, 0);
  // Each count is worth four units: 5 gives +20 and -2 gives -8.
  cursor_update_player(2, g_player_inputs);
  EXPECT_EQ(g_player_inputs[2].x, 1620.0f);
  EXPECT_EQ(g_player_inputs[2].y, -208.0f);
  EXPECT_EQ(g_player_inputs[2].x_copy, 1620.0f);
  EXPECT_EQ(rawmouse_take_dx(1), 0);  // taken
  EXPECT_EQ(rawmouse_take_dx(0), 1);  // the other seat's mouse keeps its motion
}

TEST_F(CursorTest, SeatButtonsCountOnlyWhileCapturedAndActive) {
  use_two_mice();
  // One packet serves all four cases, and nothing releases the buttons between them. The zeros in
  // the later cases therefore come from the capture and window flags, not from the mouse.
  move_mouse(40, 0, 0, RAWMOUSE_LEFT_DOWN | RAWMOUSE_RIGHT_DOWN);
  struct Case {
    uint8_t captured, active, down;
  } cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    g_player_inputs[1] = make_input(1600.0f, -200.0f, 0, 1, 0);
    g_mouse_captured = c.captured;
    g_window_active = c.active;
    cursor_update_player(1, g_player_inputs);
    EXPECT_EQ(g_player_inputs[1].left, c.down);
    EXPECT_EQ(g_player_inputs[1].right, c.down);
    // The previous buttons follow the record's old state even when the mouse buttons are ignored,
    // so losing capture shows up as a release.
    EXPECT_EQ(g_player_inputs[1].prev_left, 1);
    EXPECT_EQ(g_player_inputs[1].prev_right, 0);
  }
}

TEST_F(CursorTest, WithoutTheRawMiceServiceASeatNeitherMovesNorTakesTheMotion) {
  use_two_mice();
  // The hooks go after the mice are set up, so the devices exist and collect motion but the seat
  // can't reach them.
  g_sim_hooks = SimHooks{};
  g_player_inputs[1] = make_input(1600.0f, -200.0f, 0, 1, 1);
  move_mouse(40, 7, 3, RAWMOUSE_LEFT_DOWN);
  cursor_update_player(1, g_player_inputs);
  EXPECT_EQ(g_player_inputs[1].x, 1600.0f);
  EXPECT_EQ(g_player_inputs[1].y, -200.0f);
  EXPECT_EQ(g_player_inputs[1].left, 0);
  EXPECT_EQ(g_player_inputs[1].prev_left, 1);
  EXPECT_EQ(rawmouse_take_dx(0), 7);  // still there for whoever reads the mice
}

TEST_F(CursorTest, SeatWithoutAMouseKeepsAllItsBytes) {
  use_two_mice();
  PlayerInput odd = make_input(123.0f, 456.0f, RAW_MOUSE_NONE, 1, 1);
  // These values are chosen so that a partial update shows: a position copy would change x_copy,
  // and a refresh of the previous buttons would set prev_right to 1.
  odd.x_copy = -7.0f;
  odd.prev_left = 1;
  odd.spare[1] = 9;
  g_player_inputs[4] = odd;
  move_mouse(40, 50, 50);
  cursor_update_player(4, g_player_inputs);
  EXPECT_TRUE(same_bytes(g_player_inputs[4], odd));
}

TEST_F(CursorTest, SeatIsNotClampedDuringTheRoundIntroduction) {
  use_two_mice();
  g_player_inputs[0] = make_input(1600.0f, -200.0f, 0);
  g_round_intro_timer = 200;
  move_mouse(40, 10000, 0);
  cursor_update_player(0, g_player_inputs);
  // 10000 x 4 = 40000 units are added with no bound while the timer runs.
  EXPECT_EQ(g_player_inputs[0].x, 41600.0f);
  g_round_intro_timer = 0;
  // No new motion arrives, yet the cursor is pulled back to the edge: the clamp works on the
  // position itself, not only on a move.
  cursor_update_player(0, g_player_inputs);
  EXPECT_EQ(g_player_inputs[0].x, 2398.0f);
}

TEST_F(CursorTest, SeatMouseIndexBeyondTheTableMovesNothing) {
  use_two_mice();
  move_mouse(40, 10, 0, RAWMOUSE_LEFT_DOWN);
  // The index must be checked before the mouse table is read. A failed check counts as a mouse at
  // rest with its buttons up, and mouse 0 keeps its motion.
  g_player_inputs[5] = make_input(1600.0f, -200.0f, 200);  // e.g. from a peer's snapshot
  cursor_update_player(5, g_player_inputs);
  EXPECT_EQ(g_player_inputs[5].x, 1600.0f);
  EXPECT_EQ(g_player_inputs[5].left, 0);
  EXPECT_EQ(rawmouse_take_dx(0), 10);
}

TEST_F(CursorTest, NetworkGameRefreshesOnlyTheLocalSeat) {
  use_two_mice();
  g_net_game = 1;
  g_local_seat = 3;
  g_local_fighter = 3;
  // All the seats are bound to mouse 0, which has motion waiting, so a seat that read it would
  // move away from 1600.
  for (int32_t s = 0; s < INPUT_SEATS; s++) g_player_inputs[s] = make_input(1600.0f, -200.0f, 0);
  g_mouse_dx = 8;
  move_mouse(40, 100, 0);
  for (int32_t s = 0; s < INPUT_SEATS; s++) cursor_update_player(s, g_player_inputs);
  // Only seat 3 moves, by the 8 system mouse counts at a network sensitivity of 1.
  for (int32_t s = 0; s < INPUT_SEATS; s++) EXPECT_EQ(g_player_inputs[s].x, s == 3 ? 1608.0f : 1600.0f) << s;
  EXPECT_EQ(rawmouse_take_dx(0), 100);  // the physical mice are not read in a network game
}

TEST_F(CursorTest, OneCursorGoesThroughTheSystemMouse) {
  g_system_mouse_only = 1;
  g_player_inputs[0] = make_input(1600.0f, -200.0f);
  g_mouse_dx = 3;
  cursor_update_player(0, g_player_inputs);
  EXPECT_EQ(g_player_inputs[0].x, 1603.0f);
}

// ---------------------------------------------------------------- computer seats and sessions

TEST_F(CursorTest, ComputerSeatTakesItsAimAndButtons) {
  AiController& ai = g_ai_controllers[9];
  // The aim is a curve plus a current value. Both must be set to the target, or the step would
  // move the cursor towards some other point.
  util_curve_snap(&ai.aim_curve_x, 321.0f);
  util_curve_snap(&ai.aim_curve_y, -45.0f);
  ai.aim_x = 321.0f;  // arrived: the step leaves the cursor there
  ai.aim_y = -45.0f;
  ai.left_button = 1;
  ai.right_button = 0;
  // Every field differs from what the controller supplies, so each one shows whether the read
  // replaced it or passed it through.
  PlayerInput rec = make_input(10.0f, 20.0f, 6, 0, 1);
  rec.x_copy = 11.0f;
  rec.y_copy = 21.0f;
  rec.prev_left = 1;
  rec.prev_right = 1;
  rec.spare[2] = 3;
  const PlayerInput out = cursor_read_ai(rec, 9);
  // The fixture zeroed the controllers, so this index was stored by the read itself.
  EXPECT_EQ(ai.controller, 9);
  EXPECT_EQ(out.x, 321.0f);
  EXPECT_EQ(out.y, -45.0f);
  EXPECT_EQ(out.left, 1);
  EXPECT_EQ(out.right, 0);
  EXPECT_EQ(out.x_copy, 11.0f);
  EXPECT_EQ(out.y_copy, 21.0f);
  EXPECT_EQ(out.raw_mouse, 6);
  EXPECT_EQ(out.prev_left, 1);
  EXPECT_EQ(out.prev_right, 1);
  EXPECT_EQ(out.spare[2], 3);

  g_player_inputs[9] = rec;
  // cursor_read_ai replaces only position and buttons. The full update also refreshes the previous
  // buttons before the read and the copies after it: the old left 0 and right 1 become prev_left 0
  // and prev_right 1.
  cursor_update(9, g_player_inputs);
  EXPECT_EQ(g_player_inputs[9].x_copy, 321.0f);
  EXPECT_EQ(g_player_inputs[9].prev_left, 0);  // refreshed from the buttons before
  EXPECT_EQ(g_player_inputs[9].prev_right, 1);
}

TEST_F(CursorTest, EveryOtherControllerIsAComputerInLocalPlay) {
  // Controller 2 lies in the player range but isn't the local seat, which is 0, so it is steered
  // by its computer controller.
  util_curve_snap(&g_ai_controllers[2].aim_curve_x, 77.0f);
  g_ai_controllers[2].aim_x = 77.0f;
  g_mouse_dx = 50;
  cursor_update(2, g_player_inputs);
  EXPECT_EQ(g_player_inputs[2].x, 77.0f);
  EXPECT_EQ(g_mouse_dx, 50);  // the system mouse stays for the local seat
}

TEST_F(CursorTest, RunningSessionLeavesPlayerSeatsAndKeepsComputerPreviousButtons) {
  g_session_running = 1;
  // All buttons start pressed with the previous ones at zero, so a refresh of the previous buttons
  // would turn them into 1.
  for (int32_t c = 0; c < INPUT_CONTROLLERS; c++) g_player_inputs[c] = make_input(5.0f, 6.0f, RAW_MOUSE_NONE, 1, 1);
  const PlayerInput before = g_player_inputs[0];
  util_curve_snap(&g_ai_controllers[12].aim_curve_x, 900.0f);
  g_ai_controllers[12].aim_x = 900.0f;
  g_mouse_dx = 40;
  // A running session skips the player seats completely, even the local one with motion waiting.
  // Computer seats still take aim, buttons and copies, but not the previous buttons.
  for (int32_t c = 0; c < INPUT_CONTROLLERS; c++) cursor_update(c, g_player_inputs);
  for (int32_t c = 0; c < INPUT_SEATS; c++) EXPECT_TRUE(same_bytes(g_player_inputs[c], before)) << c;
  const PlayerInput& ai = g_player_inputs[12];
  EXPECT_EQ(ai.x, 900.0f);
  EXPECT_EQ(ai.x_copy, 900.0f);
  EXPECT_EQ(ai.left, 0);
  EXPECT_EQ(ai.prev_left, 0);  // not refreshed: still the start value
  EXPECT_EQ(ai.prev_right, 0);
}

// ---------------------------------------------------------------- movie copy

class MovieCopyTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    // Plain new leaves the records uninitialised, so cursor_init_tracks must run before a test
    // reads them. The block is nearly 2 MB, which is why it lives on the heap.
    tracks.reset(new PlayerInput[MOVIE_TRACK_RECORDS]);
    cursor_init_tracks(tracks.get());
  }
  std::unique_ptr<PlayerInput[]> tracks;
  // Number of recorded frames. Recording raises it along with the frame counter; playback leaves
  // it alone.
  int32_t length = 0;
};

TEST_F(MovieCopyTest, RecordingAndPlaybackInterleaveTheSeats) {
  use_two_mice();
  // Three seats: two on physical mice, one without a mouse.
  g_player_inputs[0] = make_input(1600.0f, -200.0f, 0);
  g_player_inputs[1] = make_input(1600.0f, -200.0f, 1);
  g_player_inputs[2] = make_input(1500.0f, -100.0f, RAW_MOUSE_NONE);
  std::vector<PlayerInput> expected[3];
  g_movie_mode = MOVIE_RECORD;
  for (int32_t step = 0; step < 100; step++) {
    move_mouse(40, 1, 0, step % 2 ? RAWMOUSE_LEFT_UP : RAWMOUSE_LEFT_DOWN);
    move_mouse(41, 0, -1);
    for (int32_t s = 0; s < 3; s++) {
      // Each call uses one frame and advances the shared counter, so seat s at step k lands in
      // frame 3k + s of its own track. Seat 1 at step 1 uses frame 4, and seat 2 at step 99 uses
      // frame 299. Playback must call the seats in the same order to find their records.
      cursor_update_movie_seat(s, tracks.get(), &g_movie_frame, &length);
      expected[s].push_back(g_player_inputs[s]);
    }
  }
  EXPECT_EQ(g_movie_frame, 300);
  EXPECT_EQ(length, 300);
  EXPECT_TRUE(same_bytes(tracks[0 * MOVIE_TRACK_FRAMES + 3], expected[0][1]));
  EXPECT_TRUE(same_bytes(tracks[1 * MOVIE_TRACK_FRAMES + 4], expected[1][1]));
  EXPECT_TRUE(same_bytes(tracks[2 * MOVIE_TRACK_FRAMES + 299], expected[2][99]));
  EXPECT_EQ(tracks[0 * MOVIE_TRACK_FRAMES + 1].raw_mouse, RAW_MOUSE_NONE);  // frame 1 is seat 1's

  // Playback into seats bound to other mice: the records come back, the mice stay the seats'.
  for (int32_t s = 0; s < 3; s++) g_player_inputs[s] = make_input(0.0f, 0.0f, static_cast<uint8_t>(10 + s));
  g_movie_mode = MOVIE_PLAY;
  g_movie_frame = 0;
  length = 300;
  for (int32_t step = 0; step < 100; step++) {
    for (int32_t s = 0; s < 3; s++) {
      cursor_update_movie_seat(s, tracks.get(), &g_movie_frame, &length);
      PlayerInput want = expected[s][step];
      want.raw_mouse = static_cast<uint8_t>(10 + s);
      ASSERT_TRUE(same_bytes(g_player_inputs[s], want)) << "seat " << s << " step " << step;
    }
  }
  EXPECT_EQ(g_movie_frame, 300);
  EXPECT_EQ(length, 300);  // playback leaves the length
}

TEST_F(MovieCopyTest, FrameCounterStopsAtTheLastFrame) {
  use_two_mice();  // seats without a mouse keep their records: they are recorded as set here
  g_movie_mode = MOVIE_RECORD;
  // One frame before the end: the first call fills this frame and moves the counter to the last
  // one. The later calls write the last frame and the counter stays there, so no write leaves the
  // track.
  g_movie_frame = MOVIE_LAST_FRAME - 1;
  g_player_inputs[0] = make_input(1600.0f, -200.0f);
  g_player_inputs[1] = make_input(1700.0f, -200.0f);
  cursor_update_movie_seat(0, tracks.get(), &g_movie_frame, &length);
  EXPECT_EQ(g_movie_frame, MOVIE_LAST_FRAME);
  cursor_update_movie_seat(1, tracks.get(), &g_movie_frame, &length);
  EXPECT_EQ(g_movie_frame, MOVIE_LAST_FRAME);
  EXPECT_EQ(length, MOVIE_LAST_FRAME);
  EXPECT_EQ(tracks[1 * MOVIE_TRACK_FRAMES + MOVIE_LAST_FRAME].x, 1700.0f);
  g_player_inputs[1].x = 1750.0f;
  g_player_inputs[1].x_copy = 1750.0f;
  cursor_update_movie_seat(1, tracks.get(), &g_movie_frame, &length);
  EXPECT_EQ(tracks[1 * MOVIE_TRACK_FRAMES + MOVIE_LAST_FRAME].x, 1750.0f);  // overwritten
  EXPECT_EQ(g_movie_frame, MOVIE_LAST_FRAME);
}

TEST_F(MovieCopyTest, FrameOutsideTheTrackIsHeldInside) {
  g_movie_mode = MOVIE_PLAY;
  tracks[0] = make_input(5.0f, 5.0f);
  // The frame has to be brought into range before it is used as an index and before it is
  // advanced, since INT32_MAX + 1 would overflow. A negative frame held at 0 advances to 1, hence
  // the lower limit checked below.
  for (int32_t bad : {-5, 20000, INT32_MAX}) {
    g_movie_frame = bad;
    cursor_update_movie_seat(0, tracks.get(), &g_movie_frame, &length);
    EXPECT_GE(g_movie_frame, 1);
    EXPECT_LE(g_movie_frame, MOVIE_LAST_FRAME);
  }
}

TEST_F(MovieCopyTest, PlaybackRefusesNonFiniteAndFarCursorsButAdvances) {
  g_movie_mode = MOVIE_PLAY;
  g_player_inputs[0] = make_input(1600.0f, -200.0f, 3, 1, 0);
  const PlayerInput before = g_player_inputs[0];
  // The limit is 1,000,000 in either direction, so 1000001 is just past it.
  const float bad[] = {QNAN, INF, -INF, 1000001.0f, -2e6f};
  for (int32_t field = 0; field < 4; field++) {
    for (float v : bad) {
      // The rest of the record is valid and differs from the seat, so a partly accepted record
      // would change position or buttons.
      PlayerInput rec = make_input(10.0f, 20.0f, 0, 0, 1);
      float* f[] = {&rec.x, &rec.y, &rec.x_copy, &rec.y_copy};
      *f[field] = v;
      const int32_t frame = g_movie_frame;
      tracks[frame] = rec;
      cursor_update_movie_seat(0, tracks.get(), &g_movie_frame, &length);
      EXPECT_TRUE(same_bytes(g_player_inputs[0], before)) << field << " " << v;
      // A refused record still uses up its frame. If the counter stood still, every later seat and
      // step would read the wrong frame.
      EXPECT_EQ(g_movie_frame, frame + 1);
    }
  }
}

TEST_F(MovieCopyTest, PlaybackStoresButtonBytesAsZeroOrOne) {
  g_movie_mode = MOVIE_PLAY;
  // Any non-zero button byte, current or previous, becomes 1, and the spare bytes are cleared. The
  // position passes through unchanged.
  PlayerInput rec = make_input(10.0f, 20.0f, 0, 200, 0);
  rec.prev_right = 7;
  rec.spare[0] = 0xEE;
  tracks[0] = rec;
  cursor_update_movie_seat(0, tracks.get(), &g_movie_frame, &length);
  EXPECT_EQ(g_player_inputs[0].left, 1);
  EXPECT_EQ(g_player_inputs[0].right, 0);
  EXPECT_EQ(g_player_inputs[0].prev_right, 1);
  EXPECT_EQ(g_player_inputs[0].spare[0], 0);
  EXPECT_EQ(g_player_inputs[0].x, 10.0f);
}

// ---------------------------------------------------------------- double click

TEST_F(CursorTest, DoubleClickTimerRules) {
  // A click is a step where left is down and prev_left is not. The record is then left in the
  // released state, so the idle steps that follow don't count as more clicks.
  auto click = [] {
    g_player_inputs[0].prev_left = 0;
    g_player_inputs[0].left = 1;
    cursor_update_double_click();
    g_player_inputs[0].prev_left = 1;
    g_player_inputs[0].left = 0;
  };
  auto idle = [](int steps) {
    for (int i = 0; i < steps; ++i) cursor_update_double_click();
  };
  g_click_timer = 40;
  // The restart sets the timer to 0 and the same step counts it to 1.
  click();  // timer above 16 restarts
  EXPECT_EQ(g_double_click, 0);
  EXPECT_EQ(g_click_timer, 1);
  idle(5);
  // Five idle steps brought the timer from 1 to 6, so this click falls inside the window. The flag
  // lasts for one step only.
  click();  // below 16 fires
  EXPECT_EQ(g_double_click, 1);
  idle(1);
  EXPECT_EQ(g_double_click, 0);

  g_click_timer = 16;
  // 16 is neither below nor above the limit, so this click doesn't fire and doesn't restart the
  // timer, which just counts on to 17.
  click();  // exactly 16: neither
  EXPECT_EQ(g_double_click, 0);
  EXPECT_EQ(g_click_timer, 17);

  g_click_timer = 255;
  idle(1);
  // The timer is held at 17, one past the window, so a long pause can't wrap it back into the
  // double-click range.
  EXPECT_EQ(g_click_timer, 17);
}

TEST_F(CursorTest, MovingPointerClicksNoDoubleClick) {
  // Circling for chi: seat 0's pointer has a speed, so the second click is not a double click.
  g_entities[0].p2 = ent_word_f(3.0f);
  // At 5 the click would fire if the pointer stood still. It also closes the window: the timer
  // goes to 17, so the next click starts a new count.
  g_click_timer = 5;
  g_player_inputs[0].prev_left = 0;
  g_player_inputs[0].left = 1;
  cursor_update_double_click();
  EXPECT_EQ(g_double_click, 0);
  EXPECT_EQ(g_click_timer, 17);
}

// ---------------------------------------------------------------- the check of outside values

TEST(CursorValidity, RefusesNonFiniteAndFarValuesInAnyCoordinate) {
  // The values surround the limit of 1,000,000, which is itself accepted. Near it floats are
  // 0.0625 apart, so 1000000.1 becomes 1000000.125 and is refused, while 999999.9 becomes
  // 999999.875 and passes. The tiny 1e-40 is finite and passes too.
  const float values[] = {0.0f, -0.0f, 1000000.0f, -1000000.0f, 999999.9f, 1000000.1f, -1000064.0f,
                          QNAN, INF, -INF, std::numeric_limits<float>::max(), 1e-40f};
  for (int32_t field = 0; field < 4; field++) {
    for (float v : values) {
      PlayerInput in = make_input(1.0f, 2.0f);
      float* f[] = {&in.x, &in.y, &in.x_copy, &in.y_copy};
      *f[field] = v;
      const bool want = std::isfinite(v) && std::fabs(v) <= 1000000.0f;
      EXPECT_EQ(cursor_input_valid(in), want) << "field " << field << " value " << v;
    }
  }
}

// Seats 0-7 and the computer opponents' 8-15 have records; -1 (nobody steers) and past the
// table have none.
TEST(CursorInputAt, SeatEdges) {
  struct Case { int32_t seat; bool has; } cases[] = {
      {-1, false}, {0, true}, {INPUT_SEATS, true}, {INPUT_CONTROLLERS - 1, true}, {INPUT_CONTROLLERS, false},
  };
  for (const Case& c : cases) {
    // The result must be the address of the live record, not of a copy. The table is indexed only
    // when a record is expected, so -1 and the end index are never used on it here.
    EXPECT_EQ(cursor_input_at(c.seat), c.has ? &g_player_inputs[c.seat] : nullptr) << c.seat;
  }
}

}  // namespace
