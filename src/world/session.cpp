// The network session as the simulation sees it.
#include "world/session.h"

uint8_t g_net_game = 0;
uint8_t g_session_running = 0;
int32_t g_local_seat = 0;
int32_t g_turn_step = 0;
uint8_t g_manual_zoom_net = 0;
float g_net_mouse_sensitivity = 1.0f;
uint8_t g_session_lost = 0;
int32_t g_session_return_state = 1;
uint32_t g_state_checksum = 0;
char g_seat_names[8][32] = {};  // not built yet: joining players fill it
SessionPlayer g_session_players[8] = {};
