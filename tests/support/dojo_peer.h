// Scripted dojo clients over loopback for the server's tests and benchmark: each peer gathers
// the messages it receives; the host's own peer binds and publishes its endpoint first and takes
// its messages off g_host_backlog as its client would. Waits are bounded and poll every peer,
// so the host keeps draining while a test waits on a guest.
#pragma once
#include <poll.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "net/dojo_server.h"
#include "net/protocol.h"
#include "net/server.h"
#include "support/loopback.h"

struct DojoPeer {
  std::unique_ptr<Connection> c;
  bool host = false;
  bool closed = false;
  std::deque<std::vector<uint8_t>> inbox;

  void poll_once() {
    if (closed || !c) return;
    std::vector<uint8_t> m;
    while (sock_receive_message(c.get(), &m)) {
      inbox.push_back(m);
      if (host) g_host_backlog.fetch_sub(1);
    }
    if (sock_is_lost(c.get())) closed = true;
  }
  void send(const std::vector<uint8_t>& m) { sock_send_vector(c.get(), m); }
  void send_raw(const void* bytes, size_t n) { sock_send_all(c.get(), bytes, n); }
};

struct DojoPeers {
  std::vector<std::unique_ptr<DojoPeer>> all;

  // A peer connected to the server on port; the host's binds to 127.0.0.1 and publishes first.
  // One that cannot connect comes back closed, so that the waits on it fail instead.
  DojoPeer* connect(uint16_t port, bool host) {
    auto p = std::make_unique<DojoPeer>();
    p->host = host;
    p->c = std::make_unique<Connection>();
    bool ok = true;
    if (host) {
      ok = sock_bind_connection(p->c.get(), loopback_ip(), 0);
      if (ok) net_publish_host_endpoint(loopback_ip(), sock_local_port(p->c.get()));
    }
    ok = ok && sock_connect(p->c.get(), NetAddress(loopback_ip(), port), 2000);
    p->closed = !ok;
    all.push_back(std::move(p));
    return all.back().get();
  }

  void poll_all() {
    for (auto& p : all) p->poll_once();
  }
  // Polls every peer until cond holds or limit_ms passed.
  bool wait(const std::function<bool()>& cond, int limit_ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    std::vector<pollfd> fds;
    for (;;) {
      poll_all();
      if (cond()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      fds.clear();
      for (auto& p : all) {
        if (!p->closed && p->c) fds.push_back({p->c->fd, POLLIN, 0});
      }
      ::poll(fds.data(), fds.size(), 5);
    }
  }
  // The next message of a peer (empty after the limit).
  std::vector<uint8_t> next(DojoPeer* p, int limit_ms = 10000) {
    if (!wait([&] { return !p->inbox.empty(); }, limit_ms)) return {};
    std::vector<uint8_t> m = std::move(p->inbox.front());
    p->inbox.pop_front();
    return m;
  }
  bool wait_closed(DojoPeer* p, int limit_ms = 10000) {
    return wait([&] { return p->closed; }, limit_ms);
  }
};

// A join record as a client sends it: placed nowhere yet.
inline SessionPlayer dojo_join_record(const char* name) {
  SessionPlayer p;
  net_init_player(&p);
  for (int i = 0; i < 31 && name[i]; ++i) p.name[i] = name[i];
  p.character = -1;
  return p;
}

inline int dojo_type(const std::vector<uint8_t>& m) { return m.empty() ? -1 : m[0]; }

// Joins p through the whole sequence (join, record, snapshot, record, slot); -1 on any
// unexpected message. The turn the join may release is left in the inbox.
inline int dojo_join(DojoPeers* peers, DojoPeer* p, const char* password, SkinHash skin = {}) {
  p->send(net_build_join(NET_NO_SLOT, NET_VERSION, skin, password, std::char_traits<char>::length(password)));
  if (dojo_type(peers->next(p)) != MSG_ACCEPTED) return -1;
  p->send(net_build_player_info(NET_NO_SLOT, dojo_join_record("player")));
  if (dojo_type(peers->next(p)) != MSG_SNAPSHOT) return -1;
  if (dojo_type(peers->next(p)) != MSG_PLAYER_INFO) return -1;
  const std::vector<uint8_t> slot = peers->next(p);
  if (dojo_type(slot) != MSG_YOUR_SLOT) return -1;
  return slot[2];
}
