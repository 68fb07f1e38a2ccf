// The stream server: a listening socket and the connections it accepted, serviced by one poll
// per pass within a time budget; each event goes to the subclass. It drops peers that stall
// mid-frame, announce a frame its owner refuses, or let their queues grow past the limit.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/socket.h"

// Sockets in one pass's poll set, the listener included; the wake-up comes on top. Connections
// beyond them wait for the next pass, which starts where this one stopped.
constexpr int32_t SOCK_POLL_MAX = 64;
// A peer that has sent part of a frame and then nothing for this long is dropped.
constexpr double SOCK_STALL_SECONDS = 10.0;

class SocketServer {
 public:
  SocketServer();
  virtual ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  // A connection was accepted and appended to the list.
  virtual void on_connect(Connection* c);
  // The connection is about to be deleted (peer closed, dropped or refused).
  virtual void on_disconnect(Connection* c);
  // One complete frame arrived: its payload, without the length.
  virtual void on_message(Connection* c, const std::vector<uint8_t>& message);
  // Asked once per frame, as soon as its first 5 bytes are in (its length and type byte; type
  // -1 for an empty frame): false refuses it and the connection is removed. A frame it allows
  // does not count against the receive limit while it arrives.
  virtual bool frame_allowed(Connection* c, uint32_t length, int32_t type);
  // Asked at the start of every pass, before the poll: the owner's own time limits (it may
  // remove connections here).
  virtual void on_pass();

  std::vector<Connection*> connections;  // owned, in order of acceptance
  Connection listener;
  bool listening = false;
  int32_t wake_fd = -1;  // an eventfd in every poll set: sock_server_wake ends the wait at once

  // Pass bookkeeping.
  size_t next_entry = 0;  // the first of connections-then-listener the next pass polls
  uint64_t passes = 0;
  int32_t last_wait_ms = -1;  // the time-out the last pass's poll had
  bool poll_error_logged = false;
  uint64_t removals = 0;
  std::vector<Connection*> pass_entries;  // this pass's poll slots; null for the listener or a removed one
  std::vector<uint8_t> scratch;           // the message handed to on_message
};

// Listens on port (0 = ephemeral, sock_local_port(&server->listener) tells which).
bool sock_server_listen(SocketServer* s, uint32_t port);
// Services the server until the budget is spent, a pass finds nothing ready, a poll fails or
// it is woken. A budget of 0 makes exactly one pass with a zero time-out.
void sock_server_pump(SocketServer* s, double budget_seconds);
// on_disconnect, then the connection is deleted and leaves the list; nothing when it is not in it.
void sock_server_remove(SocketServer* s, Connection* c);
// Every connection deleted (without on_disconnect) and the listener closed.
void sock_destroy_server(SocketServer* s);
// Any thread: the pump under way, and every later one, returns at once.
void sock_server_wake(SocketServer* s);
// The server's own thread: a wake-up already given is spent, so later pumps wait again.
void sock_server_clear_wake(SocketServer* s);
// Whether a connection's queues are past the limit: unsent bytes above NET_QUEUE_LIMIT plus the
// largest big frame queued, or received bytes above it beside an allowed frame in progress.
bool sock_queue_over_limit(const Connection* c);
