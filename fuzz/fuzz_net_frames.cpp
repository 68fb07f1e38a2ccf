// Fuzz target: the frame reader of a stream connection (what any peer can send). The bytes after
// the first arrive in pieces whose size the first byte picks; after each piece the frames are
// counted, peeked at and taken. Every frame taken must be the one that lies at that point of the
// stream, the buffer only shrinks as frames are taken, and nothing is sized above the cap.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "platform/socket.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_net_frames: %s\n", what);
  std::abort();
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

std::string frame(const std::string& payload) {
  std::string f(4, '\0');
  const uint32_t n = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) f[i] = static_cast<char>(n >> (8 * i));
  return f + payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // One connection for every run (its socket is never connected, so nothing arrives on it but
  // what is fed here); the buffers are emptied before each run.
  static Connection* c = new Connection();
  c->receive_buffer.clear();
  c->taken = 0;
  c->bad = false;
  c->bad_length = 0;
  c->front_checked = false;

  const size_t piece = 1 + data[0] % 64;
  const uint8_t* stream = data + 1;
  const size_t stream_size = size - 1;
  size_t fed = 0;
  size_t cursor = 0;  // where in the stream the next frame to take begins
  std::vector<uint8_t> out;
  uint8_t small[16];
  while (fed < stream_size) {
    const size_t n = std::min(piece, stream_size - fed);
    sock_test_feed(c, stream + fed, n);
    fed += n;
    check(sock_buffered_bytes(c) == fed - cursor, "the buffer holds what was fed and not taken");

    const double count = sock_count_messages(c);
    check(std::isfinite(count) && count >= 0, "the count is a finite number");
    for (int round = 0; round < 64; ++round) {
      const size_t before = sock_buffered_bytes(c);
      const bool complete = before >= 4 && le32(stream + cursor) <= NET_MAX_MESSAGE &&
                            before - 4 >= le32(stream + cursor);
      const size_t length = before >= 4 ? le32(stream + cursor) : 0;
      check(count >= 1 || !complete, "a complete frame is counted");

      size_t cap = sizeof small;
      const bool peeked = sock_take_message(c, small, &cap, true);
      check(peeked == (complete && length <= sizeof small), "a peek fits and is complete");
      check(sock_buffered_bytes(c) == before, "a peek leaves the buffer as it was");
      if (peeked) check(cap == length && std::memcmp(small, stream + cursor + 4, cap) == 0, "the peek is the frame");

      out.assign(3, 0xEE);
      const bool taken = sock_receive_message(c, &out);
      check(taken == complete, "a complete frame within the cap is taken");
      check(out.size() <= NET_MAX_MESSAGE && out.capacity() <= NET_MAX_MESSAGE, "nothing above the cap is sized");
      if (!taken) {
        check(sock_buffered_bytes(c) == before, "a refused take leaves the buffer as it was");
        check(out.size() == 3, "nothing is sized for a frame that is not taken");
        break;
      }
      check(out.size() == length, "the frame has its announced length");
      check(length == 0 || std::memcmp(out.data(), stream + cursor + 4, length) == 0, "the frame lies in the stream");
      cursor += 4 + length;
      check(sock_buffered_bytes(c) == before - 4 - length, "taking shrinks the buffer by the frame");
    }
    if (fed - cursor >= 4 && le32(stream + cursor) > NET_MAX_MESSAGE) {
      check(sock_is_bad(c), "a length above the cap marks the connection bad");
    }
  }
  return 0;
}

// Whole frames, an empty one, a frame cut short, lengths past the cap and near 2^32, each fed
// in pieces of different sizes.
std::vector<std::string> fuzz_seeds() {
  return {
      std::string("\x00", 1) + frame("hello") + frame("") + frame("world"),
      std::string("\x03", 1) + frame(std::string(40, 'x')) + frame("cut").substr(0, 5),
      std::string("\x01", 1) + frame("ok") + std::string("\xFF\xFF\xFF\xFF", 4),
      std::string("\x07", 1) + frame("a") + std::string("\xFC\xFF\xFF\xFF", 4) + frame("b"),
      std::string("\x02", 1) + std::string("\x01\x00\x41\x00", 4) + std::string(300, 'y'),
  };
}
