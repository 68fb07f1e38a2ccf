// Dojo session state read by the rest of the game, and the main loop's network operations.
#pragma once
#include <cstdint>

extern uint8_t g_net_game;         // this machine plays a network game
extern uint8_t g_hosting;
extern uint8_t g_session_running;  // the dojo's lockstep has begun
extern uint8_t g_prediction_on;
extern int32_t g_local_seat;
extern int32_t g_turn_step;        // step within the current turn, 0 outside network games
extern uint8_t g_manual_zoom_net;
extern float g_net_mouse_sensitivity;
extern uint8_t g_session_lost;          // the connection was lost; the loop returns to g_session_return_state
extern int32_t g_session_return_state;  // GameState a lost session returns to: the main menu or the dojo browser
extern uint8_t g_lan_mode;              // the network game is LAN-only
extern uint32_t g_state_checksum;  // hash of the simulation, sent with every input
// Per slot (0-7 used): set to 2 when that slot reports a checksum mismatch, lowered once a turn.
extern int32_t g_desync_ticks[16];
extern char g_seat_names[8][32];  // the seats' display names

// One dojo player as the protocol carries it (the MSG_PLAYER_INFO payload). 152 bytes.
struct SessionPlayer {
  char name[32];            // zero-terminated as sent; a peer's text, so bound it when read
  int32_t seat;             // 0-7, -1 for a free record or one not yet placed
  int32_t character;        // seat + 8; -1 in a join record
  uint32_t skin_hash_low;   // both 0: no custom skin
  uint32_t skin_hash_high;
  int32_t appearance[10];   // body-part texture slots; -1 with a custom skin
  uint32_t address;         // IPv4, network byte order, as the server sees the connection
  uint32_t spare;
  uint8_t user_id[16];
  char account_name[32];
  int32_t order;
  int32_t own_texture;
};
static_assert(sizeof(SessionPlayer) == 152, "SessionPlayer is 152 bytes");

// Sends this machine's cursor to the host (MSG_INPUT) with the current g_state_checksum.
void net_send_input(float x, float y, uint8_t left, uint8_t right);

void net_poll();
// The network-turn pass of one main-loop pass: runs the turns that are due.
void net_turn_pass();
void net_predict(int32_t turns);
void net_end_session();
// The host sends MSG_PAUSE with the byte 1 (pause) or 0 (resume) to every seat.
void net_send_pause(uint8_t paused);
