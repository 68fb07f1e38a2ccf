// Loopback peers for the network tests: a connected pair of Connections on an ephemeral port,
// and waits on what a socket reports, each bounded by an upper time limit.
#pragma once
#include <arpa/inet.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/socket.h"

inline uint32_t loopback_ip() { return htonl(INADDR_LOOPBACK); }

// Polls fd for events until cond() holds or limit_ms passed; cond is asked after each wake-up.
inline bool wait_on_fd(int fd, short events, const std::function<bool()>& cond, int limit_ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!cond()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p = {fd, events, 0};
    // A short slice: cond may hold without the fd changing (another thread's work).
    poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 20)));
  }
  return true;
}

// Reads into c until its buffer holds at least bytes.
inline bool wait_buffered(Connection* c, size_t bytes, int limit_ms = 5000) {
  return wait_on_fd(c->fd, POLLIN, [&] {
    sock_read_available(c);
    return sock_buffered_bytes(c) >= bytes;
  }, limit_ms);
}

struct LoopbackPair {
  Connection listener;
  std::unique_ptr<Connection> client;
  std::unique_ptr<Connection> server;  // the accepted end

  LoopbackPair() {
    if (!sock_listen(&listener, 0)) return;
    client = std::make_unique<Connection>();
    if (!sock_connect(client.get(), NetAddress(loopback_ip(), sock_local_port(&listener)), 2000)) return;
    Connection* accepted = nullptr;
    wait_on_fd(listener.fd, POLLIN, [&] { return (accepted = sock_accept(&listener)) != nullptr; });
    server.reset(accepted);
  }
  bool ok() const { return client && server; }
};
