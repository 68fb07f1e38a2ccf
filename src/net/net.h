// The dojo client: its connection to the dojo server (the host's own included), the message pump,
// the lockstep turn runner with its desync reports, the clock rules of the network-turn pass and
// the prediction of turns while the host is late. The session state the simulation reads is
// world/session's; the join, leave and skin messages are net/join's.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/session.h"

struct Connection;

// This machine hosts a dojo; read by the browser thread.
extern std::atomic<uint8_t> g_hosting;
extern uint8_t g_prediction_on;
extern uint8_t g_lan_mode;              // the network game is LAN-only
// Per slot (0-7 used): set to 2 when that slot reports a checksum mismatch, lowered once a turn.
extern int32_t g_desync_ticks[16];
extern uint8_t g_net_slot;              // the slot byte of every sent message; 255 until MSG_YOUR_SLOT
// Skin-stream bytes that came behind turn inputs, gathered until a whole frame is there.
extern std::vector<uint8_t> g_skin_side_buffer;
extern int32_t g_predicted_turns;       // turns run ahead of the confirmed state
// Called after every turn that ran, with the turn number and the checksum taken before its
// steps (tests and the headless peer log them); null in play.
extern void (*g_net_turn_probe)(int32_t turn, uint32_t checksum);

// Predicted turns never go further than this past the confirmed state: after a stall every
// frame would otherwise re-run tens of turns.
constexpr int32_t NET_PREDICT_MAX_TURNS = 4;
// A side buffer holding more than the largest frame a connection takes is a broken stream.
constexpr size_t NET_SIDE_BUFFER_MAX = 4259840 + 4;
constexpr size_t NET_CHAT_MAX = 255;  // characters of a chat text that reach a speech bubble

// The client connection (made on first use).
Connection* net_client_connection();
// Frees the prediction snapshot and connects the client to host:port (blocking, with the
// socket layer's time-out). The host's own client binds to 127.0.0.1 first and publishes its
// endpoint, so that the server gives it slot 0. Clears g_session_lost.
bool net_connect(const char* host, uint32_t port);
// Resets the client connection, g_net_slot 255, the side buffer emptied, no prediction snapshot.
void net_disconnect();
// Sends [type][g_net_slot][bytes] as one message.
bool net_send(int32_t type, const uint8_t* bytes, size_t length);
// Sends MSG_INPUT: the cursor with the current g_state_checksum.
void net_send_input(float x, float y, uint8_t left, uint8_t right);
// Sends a chat text (MSG_CHAT, terminator included).
void net_send_chat(const char* text);
// The host sends MSG_PAUSE with the byte 1 (pause) or 0 (resume) to every seat.
void net_send_pause(uint8_t paused);

// Reads what is pending and flushes; a lost connection sets g_session_lost. Does nothing while
// the client is not connected. True while the connection is not lost.
bool net_poll();
int32_t net_count_messages();
// The next message to handle (a completed side-buffer frame first); false when none.
bool net_receive(std::vector<uint8_t>* out);
// g_state_checksum := the hash of the compact form (initial value 0).
void net_update_checksum();
// Handles received messages until one turn has run; true when one ran.
bool net_process_turn();
// One received message, applied to the confirmed state; *turn_ran is set when it was a turn.
// Every byte is a peer's: whatever it holds, nothing outside its tables is touched.
void net_dispatch(const std::vector<uint8_t>& m, bool* turn_ran);
// The network-turn pass of one main-loop pass: runs the turns that are due.
void net_turn_pass();
// The simulation clock after a turn of n steps at the speed: computed in double, truncated.
int32_t net_clock_after_turn(int32_t clock, int32_t steps, float game_speed);
bool net_is_hosting();
void net_set_own_slot(uint8_t slot);
// Leaves the game with "Connection failed." and a line on standard error naming why.
void net_fail_session(const char* why);

// Saves the confirmed state for prediction; no turns predicted.
void net_save_snapshot();
// The world as the confirmed state plus `turns` predicted turns (0 restores the confirmed one).
void net_predict(int32_t turns);
// Frees the prediction snapshot.
void net_free_snapshot();
bool net_has_snapshot();

// Leaves any network game: hosting ends, the client is reset, the players are free again and
// this machine's own settings come back.
void net_end_session();

// Every global of the client back to its start value; the connection is reset. Tests call it.
void net_reset_state();
