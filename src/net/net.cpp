// Dojo networking. Not built yet: these seams run no network game.
#include "net/net.h"

uint8_t g_net_game = 0;
uint8_t g_hosting = 0;
uint8_t g_session_running = 0;
uint8_t g_prediction_on = 0;
int32_t g_local_seat = 0;
int32_t g_turn_step = 0;
uint8_t g_manual_zoom_net = 0;
float g_net_mouse_sensitivity = 1.0f;
uint8_t g_session_lost = 0;
int32_t g_session_return_state = 1;
uint8_t g_lan_mode = 0;
uint32_t g_state_checksum = 0;
int32_t g_desync_ticks[16] = {};
char g_seat_names[8][32] = {};  // not built yet: joining players fill it

void net_send_input(float, float, uint8_t, uint8_t) {}
void net_poll() {}
void net_turn_pass() {}
void net_predict(int32_t) {}
void net_end_session() {}
void net_send_pause(uint8_t) {}
