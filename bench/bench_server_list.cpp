// Re-sorting the dojo list of 1,000 dojos, half of them on the local network, by each column:
// the comparator asks the local-address test of both sides every time.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "net/master.h"
#include "net/server_list.h"
#include "platform/socket.h"

namespace {

int32_t one_lan_address(uint32_t* out, int32_t max) {
  if (max < 1) return 0;
  out[0] = 0x0201a8c0;  // 192.168.1.2
  return 1;
}

void BM_ResortAThousandDojos(benchmark::State& state) {
  g_sock_interface_source = one_lan_address;
  master_clear_server_list();
  {
    std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
    for (uint32_t i = 0; i < 1000; ++i) {
      // Even ones on 192.168.x.y (local), odd ones on 20.0.x.y: the sort mixes local and remote.
      const uint32_t low = (i >> 8 & 255) << 16 | (i & 255) << 24;
      const uint32_t ip = i % 2 ? (20u | low) : (0x0000a8c0u | low);
      ServerEntry e;
      master_init_server_entry(&e);
      std::snprintf(e.info.name, sizeof e.info.name, "dojo %u", (i * 7919) % 1000);
      e.info.players = static_cast<int8_t>(i % 8);
      e.info.max_players = static_cast<int8_t>(i % 8 + 1);
      e.info.ping = static_cast<int16_t>(i % 5 == 0 ? -1 : (i * 37) % 400);
      g_server_list[ip] = e;
    }
  }
  g_sort_column = static_cast<int32_t>(state.range(0));
  for (auto _ : state) dojo_sort_server_list();
  state.counters["dojos"] = static_cast<double>(g_server_view.size());
  master_clear_server_list();
  g_sock_interface_source = sock_read_interfaces;
}
BENCHMARK(BM_ResortAThousandDojos)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
