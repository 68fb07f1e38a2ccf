// Fuzz target: every parser of the dojo's messages and records (what any peer can send). Each
// parser that accepts the bytes must give back fields that build the same bytes again, and
// every walk must stay inside the message.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "net/protocol.h"

namespace {

// Aborts rather than returning an error, because the fuzzer saves an input only when the process
// dies on it. The text names the rule that was expected to hold, so a printed message means that
// rule failed.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_dojo_records: %s\n", what);
  std::abort();
}

// The sizes are compared first, so memcmp never reads past the shorter of the two blocks.
bool same(const std::vector<uint8_t>& built, const uint8_t* m, size_t size) {
  return built.size() == size && std::memcmp(built.data(), m, size) == 0;
}

}  // namespace

// The same bytes go to every parser in turn, whatever their type byte says, so each parser has to
// refuse foreign messages by itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* m, size_t size) {
  // The record readers take no size, so the caller has to make sure a whole image is there.
  if (size >= TURN_INPUT_BYTES) {
    TurnInput t;
    net_read_turn_input(m, &t);
    uint8_t back[TURN_INPUT_BYTES];
    net_write_turn_input(t, back);
    // Compares bytes, not fields: random bits can form a NaN, which is unequal even to itself.
    check(std::memcmp(back, m, TURN_INPUT_BYTES) == 0, "a TurnInput image round-trips");
  }
  if (size >= SESSION_PLAYER_BYTES) {
    SessionPlayer p;
    net_read_player(m, &p);
    uint8_t back[SESSION_PLAYER_BYTES];
    net_write_player(p, back);
    check(std::memcmp(back, m, SESSION_PLAYER_BYTES) == 0, "a SessionPlayer image round-trips");
    // Runs only after the round trip, since bounding may change the name and the image would then
    // no longer match.
    net_bound_name(p.name);
    check(p.name[31] == 0 && std::strlen(p.name) < 32, "a bounded name is terminated");
  }

  const bool ok = net_message_well_formed(m, size);
  if (ok) check(size >= NET_HEADER_BYTES && net_length_ok(m[0], size), "a well-formed message passes its length");
  // Handed back to the builders that take a slot, so that the rebuilt message carries the same
  // second byte.
  const uint8_t slot = size >= 2 ? m[1] : 0;

  NetJoin join;
  if (net_parse_join(m, size, &join)) {
    check(join.password_length >= 0 && join.password_length <= NET_PASSWORD_BYTES, "the password is bounded");
    // The password starts after 14 bytes. Only a message that ends with its password can be
    // rebuilt: 16 bytes with a length of 2 are compared, 17 bytes with a length of 2 are not.
    if (static_cast<size_t>(join.password_length) == size - 14) {
      check(same(net_build_join(slot, join.version, join.skin, reinterpret_cast<const char*>(join.password),
                                static_cast<size_t>(join.password_length)),
                 m, size),
            "a join builds back");
    }
  }
  char reason[64];
  if (net_parse_refused(m, size, reason, sizeof reason)) check(std::strlen(reason) < sizeof reason, "the reason fits");
  NetAccepted acc;
  if (net_parse_accepted(m, size, &acc)) {
    check(acc.count >= 0 && acc.count <= NET_SLOTS, "at most 8 hashes");
    // The builder takes no slot argument, so only a message whose second byte is 0 can be expected
    // to match.
    if (slot == 0) check(same(net_build_accepted(acc.want_skin, acc.hashes, acc.count), m, size), "accepted builds back");
  }
  SessionPlayer p;
  if (net_parse_player_info(m, size, &p)) check(same(net_build_player_info(slot, p), m, size), "a record builds back");
  uint8_t byte = 0;
  if (net_parse_slot_byte(m, size, MSG_YOUR_SLOT, &byte)) check(byte < NET_SLOTS, "a slot is a slot");
  if (net_parse_slot_byte(m, size, MSG_PAUSE, &byte)) check(same(net_build_pause(slot, byte), m, size), "pause");
  NetTurn turn;
  if (net_parse_turn(m, size, &turn)) {
    check(turn.count >= 0 && turn.count <= NET_SLOTS, "at most 8 inputs");
    // The chunk is a view into m, not a copy, and has to end exactly where the message does.
    check(turn.chunk >= m + 11 && turn.chunk + turn.chunk_size == m + size, "the chunk is the rest");
    std::vector<uint8_t> built = net_build_turn(turn.turn, turn.checksum, turn.inputs, turn.count);
    // The builder knows nothing of the chunk, so it is appended by hand before the comparison.
    built.insert(built.end(), turn.chunk, turn.chunk + turn.chunk_size);
    if (slot == 0) check(same(built, m, size), "a turn builds back");
  }
  TurnInput t;
  int32_t checksum = 0;
  if (net_parse_input(m, size, &t, &checksum)) check(same(net_build_input(slot, t, checksum), m, size), "input");
  if (net_parse_checksum(m, size, &checksum)) check(same(net_build_checksum(slot, checksum), m, size), "checksum");
  SkinHash hashes[NET_SKIN_REQUEST_SERVED];
  const int32_t n = net_parse_skin_request(m, size, hashes);
  check(n >= 0 && n <= NET_SKIN_REQUEST_SERVED, "at most 8 requests served");

  size_t at = NET_HEADER_BYTES;
  NetSkinBlock b;
  // The walk runs even on messages that failed the checks above; the cursor starts past the header
  // and is advanced by each call.
  for (int blocks = 0; net_next_skin_block(m, size, &at, &b); ++blocks) {
    check(b.data >= m + NET_HEADER_BYTES + NET_SKIN_BLOCK_HEADER && b.data + b.size <= m + size,
          "a block lies inside the message");
    check(at <= size && b.data + b.size == m + at, "the walk moves past the block");
    // Each block uses up at least its own header, which bounds the count: a message three block
    // headers long allows indices 0 to 3, and a cursor that stood still would soon exceed that.
    check(blocks < static_cast<int>(size / NET_SKIN_BLOCK_HEADER) + 1, "the walk ends");
  }
  return 0;
}

// One of each message this system builds; random bytes would seldom hit an exact length.
std::vector<std::string> fuzz_seeds() {
  auto str = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  const SkinHash h[2] = {{1, 2}, {3, 4}};
  TurnInput in[2] = {{10.0f, -20.0f, 1, 0, {0, 0}}, {0.5f, 600.0f, 0, 1, {0, 0}}};
  SessionPlayer p;
  net_init_player(&p);
  std::strcpy(p.name, "seed");
  std::vector<uint8_t> skin = net_build_skin_data(0);
  net_append_skin_block(&skin, h[0], 1, reinterpret_cast<const uint8_t*>("abcd"), 4);
  // A block without data, to cover the case of a null pointer and zero size.
  net_append_skin_block(&skin, h[1], 0, nullptr, 0);
  std::vector<uint8_t> turn = net_build_turn(7, 9, in, 2);
  // Three bytes after the inputs, which the parser should hand back as the chunk.
  turn.insert(turn.end(), {1, 2, 3});
  return {str(net_build_join(NET_NO_SLOT, NET_VERSION, h[0], "pw", 2)), str(net_build_refused("Server full")),
          str(net_build_accepted(1, h, 2)),        str(net_build_player_info(0, p)),
          str(net_build_your_slot(3)),             str(net_build_player_left(2)),
          str(net_build_pause(0, 1)),              str(net_build_chat(1, "hello")),
          str(turn),                               str(net_build_input(1, in[0], 5)),
          str(net_build_checksum(1, 5)),           str(net_build_skin_request(1, h, 2)),
          str(skin)};
}
