// Addresses for the discovery and dojo-list tests: an IPv4 address from its four numbers, and a
// machine whose one address (192.168.1.2) makes 192.168.1.x local and 10.x or 8.x strangers.
#pragma once
#include <cstdint>

inline uint32_t ip_of(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
         static_cast<uint32_t>(d) << 24;
}

inline int32_t lan_table(uint32_t* out, int32_t max) {
  if (max < 1) return 0;
  out[0] = ip_of(192, 168, 1, 2);
  return 1;
}
