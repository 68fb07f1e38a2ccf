// The dojo server with eight scripted clients over loopback, all in game: the cost of building
// and sending one turn to the eight slots, and the traffic of one client at game speed 1 with
// 2 steps a turn (25 turns a second), down (turns) and up (inputs), in bytes a second. The
// server is pumped on the benchmark's own thread; the host's backlog is taken as it drains.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "net/dojo_server.h"
#include "support/dojo_peer.h"

namespace {

constexpr double kTurnsPerSecond = 50.0 * 1.0 / 2.0;  // game speed 1, 2 steps a turn

// The socket clock moves on a turn's length per turn, so the server sees the real rate (and its
// flood limit holds) however fast the benchmark runs.
double g_offset = 0;
double turn_clock() { return sock_steady_seconds() + g_offset; }

struct Dojo {
  DojoServer server{DojoServerSettings{}};
  DojoPeers peers;
  std::vector<DojoPeer*> players;  // [0] the host

  bool pump_until(const std::function<bool()>& cond) {
    return peers.wait([&] {
      g_host_backlog = 0;
      sock_server_pump(&server, 0);
      return cond();
    });
  }
  bool open() {
    if (!sock_server_listen(&server, 0)) return false;
    const uint16_t port = sock_local_port(&server.listener);
    for (int i = 0; i < NET_SLOTS; ++i) {
      DojoPeer* p = peers.connect(port, i == 0);
      if (p->closed) return false;
      p->host = false;  // the pump above takes the backlog
      // The record only once the join is answered: the snapshot waits for the host's backlog.
      p->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
      if (!pump_until([&] { return !p->inbox.empty(); })) return false;
      p->send(net_build_player_info(NET_NO_SLOT, dojo_join_record("bench")));
      // Its slot message closes its join.
      if (!pump_until([&] {
            for (const auto& m : p->inbox) {
              if (dojo_type(m) == MSG_YOUR_SLOT) return true;
            }
            return false;
          })) {
        return false;
      }
      players.push_back(p);
    }
    drain();
    return true;
  }
  void drain() {
    sock_server_pump(&server, 0);
    peers.poll_all();
    for (DojoPeer* p : players) p->inbox.clear();
  }
};

void BM_BroadcastTurnToEightSlots(benchmark::State& state) {
  Dojo d;
  if (!d.open()) {
    state.SkipWithError("the dojo did not open over loopback");
    return;
  }
  int64_t turns = 0;
  // The time of an iteration is the figure: one turn built and sent to eight slots.
  for (auto _ : state) {
    net_server_broadcast_turn(&d.server, true);
    if (++turns % 256 == 0) {
      state.PauseTiming();
      d.pump_until([&] {
        for (const auto& c : d.server.connections) {
          if (sock_pending_send_bytes(c) > 0) return false;
        }
        return true;
      });
      d.drain();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_BroadcastTurnToEightSlots)->Unit(benchmark::kMicrosecond);

// Bytes on the wire (frame lengths included) of one client for its turns and inputs.
void BM_ClientTrafficAtSpeedOne(benchmark::State& state) {
  Dojo d;
  if (!d.open()) {
    state.SkipWithError("the dojo did not open over loopback");
    return;
  }
  TurnInput t;
  net_init_turn_input(&t);
  DojoPeer* watched = d.players[3];
  int64_t turns = 0, down = 0, up = 0;
  g_sock_clock = turn_clock;
  for (auto _ : state) {
    g_offset += 1.0 / kTurnsPerSecond;
    for (int i = NET_SLOTS - 1; i >= 0; --i) {
      const std::vector<uint8_t> input = net_build_input(static_cast<uint8_t>(i), t, 0);
      d.players[i]->send(input);
      if (d.players[i] == watched) up += 4 + static_cast<int64_t>(input.size());
    }
    if (!d.pump_until([&] { return !watched->inbox.empty(); })) {
      g_sock_clock = sock_steady_seconds;
      state.SkipWithError("no turn came");
      return;
    }
    for (const auto& m : watched->inbox) down += 4 + static_cast<int64_t>(m.size());
    d.drain();
    ++turns;
  }
  g_sock_clock = sock_steady_seconds;
  state.counters["down_bytes_per_s"] = static_cast<double>(down) / static_cast<double>(turns) * kTurnsPerSecond;
  state.counters["up_bytes_per_s"] = static_cast<double>(up) / static_cast<double>(turns) * kTurnsPerSecond;
}
BENCHMARK(BM_ClientTrafficAtSpeedOne)->Unit(benchmark::kMicrosecond);

}  // namespace
