// LAN discovery and the master-server client, run by the browser thread.
#pragma once
#include <atomic>
#include <cstdint>

// Set by the dojo server thread when the listed player count changed; the browser thread, which
// owns the master socket, sends the challenge request.
extern std::atomic<uint8_t> g_master_challenge_wanted;

void master_start_browser_thread();
void master_stop_browser_thread();
// Any thread: asks the browser thread for a new master-server challenge.
void master_request_challenge();
// Empties the browser's server list (a new dojo starts from a fresh list).
void master_clear_server_list();
// Tells the master server that this machine's dojo goes away.
void master_send_leaving();
