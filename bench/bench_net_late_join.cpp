// A late join over loopback into a dojo-like scene (eight fighters, about 400 entities): the time
// from the joiner's MSG_PLAYER_INFO leaving to the host's snapshot restored on the joiner, which
// covers the server's snapshot (serialize, zlib level 9), the transfer and the joiner's unpack
// and checked restore. Goal: under a second. The server is pumped on the benchmark's thread;
// host and joiner share this process's world, which the restore writes over with itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "net/dojo_server.h"
#include "net/join.h"
#include "net/net.h"
#include "sim/fighter.h"
#include "support/dojo_peer.h"
#include "world/entity.h"
#include "world/session.h"
#include "world/world.h"

namespace {

int32_t live_entities() {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type != ENT_NONE ? 1 : 0;
  return n;
}

// Eight humanoids on the floor with their pointers, and pots and rocks up to 400 entities.
void build_dojo_scene() {
  world_reset();
  for (int32_t s = 0; s < 8; ++s) {
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, ent_word_i(s), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), s);
    fighter_spawn(BODY_HUMANOID, 400 + 300 * s, 600, s, 1.0f);
  }
  for (int32_t i = 0; live_entities() < 400 && i < 1000; ++i) {
    ent_spawn(i % 2 ? ENT_POT : ENT_ROCK, 100.0f + 7.0f * static_cast<float>(i), 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0,
              -1);
  }
}

void BM_LateJoinPlayerInfoToSnapshotRestored(benchmark::State& state) {
  build_dojo_scene();
  DojoServer server{DojoServerSettings{}};
  DojoPeers peers;
  auto pump_until = [&](const std::function<bool()>& cond) {
    return peers.wait([&] {
      g_host_backlog = 0;  // no host client here to take its messages
      sock_server_pump(&server, 0);
      return cond();
    });
  };
  if (!sock_server_listen(&server, 0)) {
    state.SkipWithError("no listener on loopback");
    return;
  }
  const uint16_t port = sock_local_port(&server.listener);
  DojoPeer* host = peers.connect(port, true);
  host->host = false;
  host->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
  if (!pump_until([&] { return !host->inbox.empty(); })) {
    state.SkipWithError("the host's own join was not answered");
    return;
  }
  g_net_game = 1;
  int64_t snapshot_bytes = 0;
  for (auto _ : state) {
    DojoPeer* joiner = peers.connect(port, false);
    joiner->send(net_build_join(NET_NO_SLOT, NET_VERSION, {}, "", 0));
    if (!pump_until([&] { return !joiner->inbox.empty(); }) || dojo_type(joiner->inbox.front()) != MSG_ACCEPTED) {
      state.SkipWithError("the join was not accepted");
      return;
    }
    joiner->inbox.clear();
    const auto start = std::chrono::steady_clock::now();
    joiner->send(net_build_player_info(NET_NO_SLOT, dojo_join_record("late")));
    std::vector<uint8_t> snapshot;
    const bool came = pump_until([&] {
      for (auto& m : joiner->inbox) {
        if (dojo_type(m) == MSG_SNAPSHOT) {
          snapshot.swap(m);
          return true;
        }
      }
      return false;
    });
    if (!came) {
      state.SkipWithError("no snapshot came");
      return;
    }
    join_on_snapshot(snapshot);
    const auto end = std::chrono::steady_clock::now();
    if (g_session_lost) {
      state.SkipWithError("the snapshot did not restore");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    snapshot_bytes = static_cast<int64_t>(snapshot.size());
    // The joiner leaves; the server frees its slot for the next.
    joiner->c.reset();
    joiner->closed = true;
    pump_until([&] {
      int32_t in_game = 0;
      for (const ClientSlot& s : server.slots) in_game += s.connection ? 1 : 0;
      return in_game == 1;
    });
  }
  g_net_game = 0;
  g_in_sim_step = 0;
  state.counters["entities"] = live_entities();
  state.counters["snapshot_bytes"] = static_cast<double>(snapshot_bytes);
}
BENCHMARK(BM_LateJoinPlayerInfoToSnapshotRestored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
