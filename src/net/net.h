// The network code's own state (hosting, prediction, LAN mode, desync marks) and the main loop's
// network operations. The session state the simulation reads is world/session's.
#pragma once
#include <atomic>
#include <cstdint>

#include "world/session.h"

// This machine hosts a dojo; read by the browser thread.
extern std::atomic<uint8_t> g_hosting;
extern uint8_t g_prediction_on;
extern uint8_t g_lan_mode;              // the network game is LAN-only
// Per slot (0-7 used): set to 2 when that slot reports a checksum mismatch, lowered once a turn.
extern int32_t g_desync_ticks[16];

// Sends this machine's cursor to the host (MSG_INPUT) with the current g_state_checksum.
void net_send_input(float x, float y, uint8_t left, uint8_t right);

void net_poll();
// The network-turn pass of one main-loop pass: runs the turns that are due.
void net_turn_pass();
void net_predict(int32_t turns);
void net_end_session();
// The host sends MSG_PAUSE with the byte 1 (pause) or 0 (resume) to every seat.
void net_send_pause(uint8_t paused);
