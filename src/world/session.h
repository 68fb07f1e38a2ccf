// The network session as the simulation sees it: whether this machine plays a network game and
// the lockstep runs, its seat, the step within the current turn, the session's players and the
// checksum sent with every input. The network code (net/) fills and sends them.
#pragma once
#include <cstdint>

extern uint8_t g_net_game;         // this machine plays a network game
extern uint8_t g_session_running;  // the dojo's lockstep has begun
extern int32_t g_local_seat;
extern int32_t g_turn_step;        // step within the current turn, 0 outside network games
extern uint8_t g_manual_zoom_net;  // the manual camera of a network game
extern float g_net_mouse_sensitivity;
extern uint8_t g_session_lost;          // the connection was lost; the loop returns to g_session_return_state
extern int32_t g_session_return_state;  // GameState a lost session returns to: the main menu or the dojo browser
extern uint32_t g_state_checksum;  // hash of the simulation, sent with every input
extern char g_seat_names[8][32];   // the seats' display names
extern int32_t g_turn_number;      // MSG_TURNs run since the network game began; a joiner takes the host's
extern uint8_t g_last_leaver;      // the seat that left last, 255 for none
extern int32_t g_session_word;     // a session word carried with the turn number; nothing reads it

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

// The dojo's eight players, indexed by seat; a seat is occupied when its record's seat is 0-7.
extern SessionPlayer g_session_players[8];

// Every record free for a new dojo: seat -1, empty name, character index 0, no skin, order 0,
// own texture slot 27; the other fields are kept.
void session_reset_players();

// Every global of this module back to its start value (a fresh program's); tests call it.
void session_reset_state();
