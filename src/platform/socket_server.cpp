// The pump. One poll per pass over at most SOCK_POLL_MAX sockets plus the wake-up eventfd; poll,
// not select, because an fd of 1024 or more would overrun an fd_set, and epoll buys nothing for
// 65 fds. Each pass starts where the last stopped, so no connection waits more than two passes
// however many there are.
#include "platform/socket_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool in_list(const SocketServer* s, const Connection* c) {
  return std::find(s->connections.begin(), s->connections.end(), c) != s->connections.end();
}

void drop(SocketServer* s, Connection* c, const char* why) {
  sock_log_drop(c, why);
  sock_server_remove(s, c);
}

// Delivers every complete frame, asking the owner about each as its header arrives. Returns
// false when the connection is gone.
bool deliver(SocketServer* s, Connection* c) {
  for (;;) {
    uint32_t length = 0;
    int32_t type = -1;
    if (!sock_front_frame(c, &length, &type)) return true;
    if (length > NET_MAX_MESSAGE) {
      char why[96];
      std::snprintf(why, sizeof why, "it announced a frame of %u bytes, above the %u-byte limit", length,
                    NET_MAX_MESSAGE);
      drop(s, c, why);
      return false;
    }
    if (!c->front_checked && (type >= 0 || length == 0)) {
      const uint64_t before = s->removals;
      const bool allowed = s->frame_allowed(c, length, type);
      if (s->removals != before && !in_list(s, c)) return false;
      if (!allowed) {
        char why[96];
        std::snprintf(why, sizeof why, "a frame of %u bytes of type %d is not allowed now", length, type);
        drop(s, c, why);
        return false;
      }
      c->front_checked = true;
    }
    if (!sock_take_buffered(c, &s->scratch)) return true;
    const uint64_t before = s->removals;
    s->on_message(c, s->scratch);
    if (s->removals != before && !in_list(s, c)) return false;
  }
}

void service_read(SocketServer* s, Connection* c, short revents) {
  int pending = 0;
  const bool error = (revents & (POLLERR | POLLNVAL)) != 0;
  if (!error && ioctl(c->fd, FIONREAD, &pending) != 0) pending = 0;
  if (error || pending <= 0) {
    // Readable with nothing to read: the peer has closed (or the socket failed).
    sock_server_remove(s, c);
    return;
  }
  sock_read_available(c);
  deliver(s, c);
}

// A peer that began a frame and then went silent would hold its connection for ever.
void drop_stalled(SocketServer* s) {
  const double now = g_sock_clock();
  for (size_t i = 0; i < s->connections.size();) {
    Connection* c = s->connections[i];
    if (sock_buffered_bytes(c) > 0 && now - c->last_receive > SOCK_STALL_SECONDS) {
      char why[96];
      std::snprintf(why, sizeof why, "part of a frame and then nothing for %.0f s", SOCK_STALL_SECONDS);
      drop(s, c, why);
      continue;
    }
    ++i;
  }
}

}  // namespace

SocketServer::SocketServer() { wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

SocketServer::~SocketServer() {
  sock_destroy_server(this);
  if (wake_fd >= 0) close(wake_fd);
}

void SocketServer::on_connect(Connection*) {}
void SocketServer::on_disconnect(Connection*) {}
void SocketServer::on_message(Connection*, const std::vector<uint8_t>&) {}
bool SocketServer::frame_allowed(Connection*, uint32_t, int32_t) { return true; }
void SocketServer::on_pass() {}

bool sock_server_listen(SocketServer* s, uint32_t port) {
  if (!s) return false;
  s->listening = sock_listen(&s->listener, port);
  return s->listening;
}

void sock_server_remove(SocketServer* s, Connection* c) {
  if (!s || !c) return;
  const auto it = std::find(s->connections.begin(), s->connections.end(), c);
  if (it == s->connections.end()) return;
  // Out of the list first, so that a handler removing it again from on_disconnect does nothing.
  s->connections.erase(it);
  std::replace(s->pass_entries.begin(), s->pass_entries.end(), c, static_cast<Connection*>(nullptr));
  ++s->removals;
  s->on_disconnect(c);
  delete c;
}

void sock_destroy_server(SocketServer* s) {
  if (!s) return;
  for (Connection* c : s->connections) delete c;
  s->connections.clear();
  s->pass_entries.clear();
  if (s->listener.fd >= 0) close(s->listener.fd);
  s->listener.fd = -1;
  s->listening = false;
}

void sock_server_wake(SocketServer* s) {
  if (!s || s->wake_fd < 0) return;
  const uint64_t one = 1;
  ssize_t r;
  do {
    r = write(s->wake_fd, &one, sizeof one);
  } while (r < 0 && errno == EINTR);
}

void sock_server_clear_wake(SocketServer* s) {
  if (!s || s->wake_fd < 0) return;
  uint64_t count = 0;
  ssize_t r;
  do {
    r = read(s->wake_fd, &count, sizeof count);  // non-blocking: nothing to read is fine
  } while (r < 0 && errno == EINTR);
}

void sock_server_pump(SocketServer* s, double budget_seconds) {
  if (!s) return;
  double left = budget_seconds;
  std::vector<pollfd> fds;
  fds.reserve(SOCK_POLL_MAX + 1);
  for (;;) {
    const double start = g_sock_clock();
    ++s->passes;
    drop_stalled(s);
    s->on_pass();

    // The ring of connections then the listener, from where the last pass stopped.
    const size_t count = s->connections.size();
    const size_t ring = count + (s->listening ? 1 : 0);
    const size_t take = std::min(ring, static_cast<size_t>(SOCK_POLL_MAX));
    fds.clear();
    s->pass_entries.clear();
    if (ring > 0) s->next_entry %= ring;
    for (size_t k = 0; k < take; ++k) {
      const size_t i = (s->next_entry + k) % ring;
      Connection* c = i < count ? s->connections[i] : nullptr;
      short events = POLLIN;
      if (c && sock_pending_send_bytes(c) > 0) events |= POLLOUT;
      fds.push_back({c ? c->fd : s->listener.fd, events, 0});
      s->pass_entries.push_back(c);
    }
    if (ring > 0) s->next_entry = (s->next_entry + take) % ring;
    const size_t wake_slot = fds.size();
    if (s->wake_fd >= 0) fds.push_back({s->wake_fd, POLLIN, 0});

    const int timeout = budget_seconds > 0 ? sock_wait_ms(left) : 0;
    s->last_wait_ms = timeout;
    const int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) {
      // The results cannot be trusted: the pass ends, said once per server.
      if (!s->poll_error_logged) std::fprintf(stderr, "net: the server's poll failed: %s\n", std::strerror(errno));
      s->poll_error_logged = true;
      return;
    }
    if (ready == 0) return;
    if (ready > 0) {
      if (wake_slot < fds.size() && fds[wake_slot].revents) return;
      for (size_t k = 0; k < wake_slot; ++k) {
        Connection* c = s->pass_entries[k];
        if (c && (fds[k].revents & POLLOUT)) sock_flush(c);
      }
      for (size_t k = 0; k < wake_slot; ++k) {
        const short revents = fds[k].revents;
        if (!(revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        Connection* c = s->pass_entries[k];
        if (c) {
          service_read(s, c, revents);
        } else if (fds[k].fd == s->listener.fd && s->listening) {
          Connection* accepted = sock_accept(&s->listener);
          if (accepted) {
            s->connections.push_back(accepted);
            s->on_connect(accepted);
          }
        }
      }
    }
    if (budget_seconds <= 0) return;
    left -= g_sock_clock() - start;
    if (left <= 0) return;
  }
}

bool sock_queue_over_limit(const Connection* c) {
  if (!c) return false;
  if (sock_pending_send_bytes(c) > NET_QUEUE_LIMIT + sock_largest_queued_frame(c)) return true;
  size_t buffered = sock_buffered_bytes(c);
  uint32_t length = 0;
  if (c->front_checked && sock_front_frame(c, &length, nullptr)) {
    buffered -= std::min(buffered, static_cast<size_t>(length) + 4);
  }
  return buffered > NET_QUEUE_LIMIT;
}
