// The network session as the simulation sees it.
#include "world/session.h"

#include <cstring>

uint8_t g_net_game = 0;
uint8_t g_session_running = 0;
int32_t g_local_seat = 0;
int32_t g_turn_step = 0;
uint8_t g_manual_zoom_net = 0;
float g_net_mouse_sensitivity = 1.0f;
uint8_t g_session_lost = 0;
int32_t g_session_return_state = 1;
uint32_t g_state_checksum = 0;
char g_seat_names[8][32] = {};
int32_t g_turn_number = 0;
// Unsigned, so 255 rather than -1 means no seat; real seats are 0-7.
uint8_t g_last_leaver = 255;
int32_t g_session_word = 0;
SessionPlayer g_session_players[8] = {};

void session_reset_players() {
  for (SessionPlayer& p : g_session_players) {
    // Zero is a real seat, so a free record needs -1.
    p.seat = -1;
    std::memset(p.name, 0, sizeof p.name);
    p.character = 0;
    p.skin_hash_low = p.skin_hash_high = 0;
    p.order = 0;
    p.own_texture = 27;
  }
}

// Repeats the initialisers above by hand: a global added there needs its line here too.
void session_reset_state() {
  g_net_game = 0;
  g_session_running = 0;
  g_local_seat = 0;
  g_turn_step = 0;
  g_manual_zoom_net = 0;
  g_net_mouse_sensitivity = 1.0f;
  g_session_lost = 0;
  g_session_return_state = 1;
  g_state_checksum = 0;
  std::memset(g_seat_names, 0, sizeof g_seat_names);
  g_turn_number = 0;
  g_last_leaver = 255;
  g_session_word = 0;
  // Zeroes whole records, so seat becomes 0 as at program start, unlike the -1 of
  // session_reset_players.
  for (SessionPlayer& p : g_session_players) p = SessionPlayer{};
}
