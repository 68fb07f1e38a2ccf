// Frames over loopback: a client's sock_send_message into the server's pump and on_message, for
// the sizes of a MSG_INPUT frame (22 bytes on the wire) and a full eight-seat MSG_TURN (111),
// one at a time and in batches of 64; and the cost of one idle pump pass over 8 connections.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/socket_server.h"

namespace {

struct CountingServer : SocketServer {
  int64_t messages = 0;
  void on_message(Connection*, const std::vector<uint8_t>&) override { ++messages; }
};

struct Bench {
  CountingServer server;
  std::vector<std::unique_ptr<Connection>> clients;

  bool open(int n) {
    if (!sock_server_listen(&server, 0)) return false;
    const NetAddress to(htonl(INADDR_LOOPBACK), sock_local_port(&server.listener));
    for (int i = 0; i < n; ++i) {
      clients.push_back(std::make_unique<Connection>());
      if (!sock_connect(clients.back().get(), to, 2000)) return false;
      for (int tries = 0; tries < 200 && server.connections.size() < clients.size(); ++tries) {
        sock_server_pump(&server, 0.01);
      }
      if (server.connections.size() < clients.size()) return false;
    }
    return true;
  }
  // Pumps single passes until the server has seen `target` messages (on loopback a send is in
  // the peer's queue when it returns); false if they never come.
  bool pump_until(int64_t target) {
    for (int tries = 0; tries < 1000000 && server.messages < target; ++tries) sock_server_pump(&server, 0);
    return server.messages >= target;
  }
};

// The wire size includes the 4-byte length.
void run_frames(benchmark::State& state, int batch) {
  const size_t payload = static_cast<size_t>(state.range(0)) - 4;
  Bench b;
  if (!b.open(1)) {
    state.SkipWithError("no loopback connection");
    return;
  }
  Connection* client = b.clients[0].get();
  const std::vector<uint8_t> message(payload, 0x42);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) sock_send_message(client, message.data(), message.size());
    if (!b.pump_until(b.server.messages + batch)) {
      state.SkipWithError("messages did not arrive");
      return;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double total = static_cast<double>(state.iterations()) * batch;
  state.SetItemsProcessed(static_cast<int64_t>(total));
  state.counters["us_per_msg"] = total > 0 ? seconds * 1e6 / total : 0;
}

void BM_NetFrameOneByOne(benchmark::State& state) { run_frames(state, 1); }
void BM_NetFrameBatch64(benchmark::State& state) { run_frames(state, 64); }
BENCHMARK(BM_NetFrameOneByOne)->Arg(22)->Arg(111);
BENCHMARK(BM_NetFrameBatch64)->Arg(22)->Arg(111);

void BM_NetIdlePass8(benchmark::State& state) {
  Bench b;
  if (!b.open(8)) {
    state.SkipWithError("no loopback connections");
    return;
  }
  for (auto _ : state) sock_server_pump(&b.server, 0);
}
BENCHMARK(BM_NetIdlePass8);

}  // namespace
