// The cursors: per-seat input records and their refresh once per fixed step: the system mouse
// for the local seat, one physical mouse per party-game seat, the computer opponents' virtual
// cursors, the network cursor, and the movie maker's recording and playback of the input tracks.
#pragma once
#include <cstdint>

constexpr uint8_t RAW_MOUSE_NONE = 255;
constexpr int32_t INPUT_CONTROLLERS = 16;  // seats 0-7, computer opponents 8-15
constexpr int32_t INPUT_SEATS = 8;
constexpr int32_t MOVIE_TRACK_FRAMES = 10000;
constexpr int32_t MOVIE_TRACK_RECORDS = INPUT_SEATS * MOVIE_TRACK_FRAMES;  // seat s, frame f at s x 10,000 + f
constexpr float CURSOR_LIMIT = 1000000.0f;  // no cursor from outside lies further out

// One controller's input for one step. 24 bytes; movie files store this exact layout.
struct PlayerInput {
  float x;  // cursor, world units
  float y;
  float x_copy;  // equal to x after every refresh (the pointer entity follows it)
  float y_copy;
  uint8_t raw_mouse;  // the seat's physical mouse, RAW_MOUSE_NONE for none
  uint8_t left;       // 1 = down
  uint8_t right;
  uint8_t prev_left;  // the buttons of the refresh before
  uint8_t prev_right;
  uint8_t spare[3];   // zero
};
static_assert(sizeof(PlayerInput) == 24, "PlayerInput is a 24-byte record");

extern PlayerInput g_player_inputs[INPUT_CONTROLLERS];
// The input record of `seat`; null outside 0-15 (-1 marks a body nobody steers).
inline PlayerInput* cursor_input_at(int32_t seat) {
  return (seat >= 0 && seat < INPUT_CONTROLLERS) ? &g_player_inputs[seat] : nullptr;
}
extern PlayerInput g_net_input;  // this machine's cursor in a network game
extern int32_t g_local_fighter;  // the seat the system mouse steers in local play
extern int32_t g_click_timer;    // steps since seat 0's last first click; 17 and over: none that counts
extern uint8_t g_double_click;   // seat 0's left click of this step came within 16 steps of the last

// Refreshes record `controller` of `table`: the system mouse for g_local_fighter, the computer
// opponent's cursor for every other controller. While a session runs, player seats are left to
// the network turns.
void cursor_update(int32_t controller, PlayerInput* table);
// The left button went down in this refresh (it was up in the one before); false for a seat
// outside the table.
bool cursor_fresh_left_click(int32_t seat);
// Once per step after seat 0's refresh: g_double_click := a fresh left click of seat 0 that
// came less than 16 steps after the one before; a moving pointer (circling for chi) clicks no
// double click and restarts the wait.
void cursor_update_double_click();
// Refreshes player seat 0-7: through cursor_update with one cursor or in a network game, else
// from the seat's own physical mouse.
void cursor_update_player(int32_t seat, PlayerInput* table);
// Runs the seat's opponent for one step and returns the record with its aim and buttons; the
// copies, the mouse index, the previous buttons and the spare bytes are kept.
PlayerInput cursor_read_ai(const PlayerInput& record, int32_t controller);
// Moves g_net_input by the system mouse (every step and every frame).
void cursor_update_net_local();
// cursor_update_net_local, then sends the cursor to the host unless this machine has no seat.
void cursor_send_net_input();
// Start values of the input tracks: MOVIE_TRACK_RECORDS records at `tracks`.
void cursor_init_tracks(PlayerInput* tracks);

// Holds the cursor inside the visible part of the world; lower bound first, then upper.
void cursor_clamp_visible(float* x, float* y);
// Whether a record from outside (a movie file, a peer, a snapshot) may reach the simulation:
// x, y and both copies finite and within CURSOR_LIMIT.
bool cursor_input_valid(const PlayerInput& input);

// The movie maker's copy for one live seat (called per seat in seat order): plain refresh, or
// refresh and record into `tracks`, or playback from them. Then *frame advances, held at the last
// frame; while recording, *length follows it. A track record that fails cursor_input_valid
// leaves the seat unchanged.
void cursor_update_movie_seat(int32_t seat, PlayerInput* tracks, int32_t* frame, int32_t* length);

// Every global of this module back to its start value (a fresh program's); tests call it.
void cursor_reset_state();
