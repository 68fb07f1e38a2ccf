// The dojo server thread. Hosting starts it on the dojo port and returns only once the listen
// has succeeded or failed; stopping wakes it out of its poll and joins it, so a dojo closed and
// opened again at once gets a fresh server on the same port.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/socket_server.h"

// The thread pumps its sockets in slices of this length, checking the queues after each.
constexpr double NET_SERVER_SLICE_SECONDS = 0.5;

// Messages the server has sent on the host's own client connection that the client has not yet
// taken; the server thread adds, the main thread takes away.
extern std::atomic<int32_t> g_host_backlog;

// Makes the server the thread serves: the dojo server unless replaced; null serves a plain
// SocketServer. Called on the starting thread; the server then belongs to the server thread
// until it is stopped.
extern SocketServer* (*g_net_server_factory)();

// Hosts on the dojo_port setting. False, with a line on standard error, when the port cannot be
// listened on or the thread cannot start; nothing is left running then.
bool net_start_server();
// The same on port (0 = an ephemeral port, for tests).
bool net_start_server_on(uint32_t port);
// The port the running server listens on; 0 when none runs.
uint16_t net_server_port();
// Wakes the server thread and joins it; the listener and every connection are closed.
void net_stop_server();
// Any thread: the running server's pump returns at once and starts its next pass; nothing
// when none runs.
void net_server_wake();
// The thread's body: listens, reports the result, then pumps until told to stop.
struct NetServerRun;
void net_server_thread(NetServerRun* run);
// Removes, through on_disconnect, every connection whose queues are past the limit.
void net_server_drop_slow(SocketServer* s);
