// The dojo server thread. Each run has its own stop flag and wake-up, and is joined before the
// next one listens: a run that stopped on a shared flag at the end of its slice could outlive
// the dojo and keep serving the next one's clients with its old turn count.
#include "net/server.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "net/dojo_server.h"
#include "net/net.h"

std::atomic<int32_t> g_host_backlog{0};
SocketServer* (*g_net_server_factory)() = net_make_dojo_server;

struct NetServerRun {
  std::unique_ptr<SocketServer> server;
  uint32_t port = 0;
  std::atomic<bool> stop{false};
  std::promise<bool> listened;
  uint16_t bound_port = 0;  // written before `listened` is set
  std::string error;        // the same
  std::thread thread;

  // A run still going when the program ends is stopped and joined, never abandoned.
  ~NetServerRun() {
    if (!thread.joinable()) return;
    stop.store(true, std::memory_order_release);
    sock_server_wake(server.get());
    thread.join();
  }
};

namespace {

std::unique_ptr<NetServerRun> g_run;  // the main thread's handle on the running server

}  // namespace

void net_server_thread(NetServerRun* run) {
  SocketServer* s = run->server.get();
  const bool ok = sock_server_listen(s, run->port);
  if (ok) {
    run->bound_port = sock_local_port(&s->listener);
  } else {
    run->error = std::strerror(errno);
  }
  run->listened.set_value(ok);
  while (ok && !run->stop.load(std::memory_order_acquire)) {
    sock_server_pump(s, NET_SERVER_SLICE_SECONDS);
    net_server_drop_slow(s);
    // A wake-up that was no stop (a kicked slot to close) is spent here, or every later pump
    // would return at once; a stop is asked before its wake-up, so the check below sees it.
    sock_server_clear_wake(s);
  }
  sock_destroy_server(s);
}

bool net_start_server() { return net_start_server_on(sock_dojo_port()); }

bool net_start_server_on(uint32_t port) {
  net_stop_server();
  auto run = std::make_unique<NetServerRun>();
  run->port = port;
  run->server.reset(g_net_server_factory ? g_net_server_factory() : new SocketServer());
  if (!run->server) return false;
  std::future<bool> listened = run->listened.get_future();
  g_host_backlog.store(0);
  g_hosting.store(1);
  try {
    run->thread = std::thread(net_server_thread, run.get());
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "net: cannot start the server thread: %s\n", e.what());
    g_hosting.store(0);
    return false;
  }
  if (!listened.get()) {
    run->thread.join();
    std::fprintf(stderr, "net: cannot host on TCP port %u: %s\n", port, run->error.c_str());
    g_hosting.store(0);
    return false;
  }
  g_run = std::move(run);
  return true;
}

uint16_t net_server_port() { return g_run ? g_run->bound_port : 0; }

void net_server_wake() {
  if (g_run && g_run->server) sock_server_wake(g_run->server.get());
}

void net_stop_server() {
  g_hosting.store(0);
  if (!g_run) return;
  g_run.reset();  // stops, wakes and joins the thread
}

void net_server_drop_slow(SocketServer* s) {
  if (!s) return;
  for (size_t i = 0; i < s->connections.size();) {
    Connection* c = s->connections[i];
    if (!sock_queue_over_limit(c)) {
      ++i;
      continue;
    }
    char why[128];
    std::snprintf(why, sizeof why, "%zu bytes unsent and %zu received are past its queue limit",
                  sock_pending_send_bytes(c), sock_buffered_bytes(c));
    sock_log_drop(c, why);
    sock_server_remove(s, c);
    i = 0;  // on_disconnect may have removed others too
  }
}
