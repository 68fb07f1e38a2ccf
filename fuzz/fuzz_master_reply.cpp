// Fuzz target: any reply on the master socket ('f' list batches, 's' challenges, 'l' texts),
// from the master's own address, and the info-string editor given keys and values cut from the
// same bytes. Whatever the bytes, nothing is read past the datagram, the list's entries are all
// real addresses, and an info string never passes its capacity or loses its terminator.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "net/master.h"
#include "net/server_list.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_master_reply: %s\n", what);
  std::abort();
}

uint32_t fixed_clock() { return 90000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_master_clock = fixed_clock;
  master_clear_server_list();
  g_master_address = 0x0100007f;
  g_master_port = 27900;
  // A copy of exactly the datagram's length, so that a read past it is caught.
  std::vector<uint8_t> d(data, data + size);
  MasterSends out;
  master_handle_master_reply(d.data(), d.size(), 0x0100007f, 27900, &out);
  {
    std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
    check(g_server_list.count(0) == 0, "address 0 listed");
    check(g_server_list.size() <= size / 6 + 1, "more entries than the batch held");
  }
  for (const auto& m : out) check(!m.empty() && m.size() < 1024, "a request of no size or unbounded");

  // The info editor: the bytes cut into key and value pairs at each zero byte.
  char info[MASTER_INFO_BYTES] = {};
  std::vector<std::string> parts(1);
  for (uint8_t c : d) {
    if (c == 0) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(c));
    }
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    master_info_set(info, parts[i].c_str(), parts[i + 1].c_str(), sizeof info);
    check(std::memchr(info, 0, sizeof info) != nullptr, "an info string without its terminator");
    char key[MASTER_INFO_BYTES];
    master_info_largest_key(info, key, sizeof key);
  }
  return 0;
}

std::vector<std::string> fuzz_seeds() {
  std::string batch("\xff\xff\xff\xff" "f\x0a" "\x0a\x00\x00\x01\x10\x92" "\x00\x00\x00\x00\x00\x00", 18);
  return {batch, std::string("\xff\xff\xff\xff" "s\x0a\x39\x30\x00\x00", 10), std::string("\xff\xff\xff\xff" "lhello", 10),
          std::string("players\0" "3\0" "*star\0" "x\0" "tracker\0" "y", 28)};
}
