// Dojo networking. Not built yet: these seams run no network game.
#include "net/net.h"

#include "net/server.h"

std::atomic<uint8_t> g_hosting{0};
uint8_t g_prediction_on = 0;
uint8_t g_lan_mode = 0;
int32_t g_desync_ticks[16] = {};

void net_send_input(float, float, uint8_t, uint8_t) {}
void net_poll() {}
void net_turn_pass() {}
void net_predict(int32_t) {}
// Leaving a network game stops this machine's server, if it hosts one.
void net_end_session() { net_stop_server(); }
void net_send_pause(uint8_t) {}
