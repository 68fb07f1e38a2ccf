// The dojo's message images byte for byte, the length table, and the walks over peer bytes
// (skin blocks, turns, requests) at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace {

// Taking int lets hex values, character literals and run-time ints share one list without
// narrowing errors; the cast keeps the low eight bits of each.
std::vector<uint8_t> bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST(ProtocolGolden, MessagesAreTheirWireBytes) {
  const SkinHash hash = {0x04030201u, 0x08070605u};
  // A 14-byte header with no password behind it: type, slot (NET_NO_SLOT goes out as 0xff), the
  // version as a little-endian 32-bit value (d0 07 00 00 is 2000), then the hash, low word first.
  EXPECT_EQ(net_build_join(NET_NO_SLOT, NET_VERSION, hash, "", 0),
            bytes({0x00, 0xff, 0xd0, 0x07, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The password follows the header with no terminator, so the receiver can learn its length only
  // from the message size.
  EXPECT_EQ(net_build_join(3, NET_VERSION, {}, "pw", 2),
            bytes({0x00, 0x03, 0xd0, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'p', 'w'}));
  // The turn number and checksum are both little-endian, -2 travelling as fe ff ff ff. The last
  // byte is the input count, here 0.
  EXPECT_EQ(net_build_turn(0x11223344, -2, nullptr, 0),
            bytes({0x10, 0x00, 0x44, 0x33, 0x22, 0x11, 0xfe, 0xff, 0xff, 0xff, 0x00}));
  // The slot sits in the third byte behind a zero, while the player-left message below carries its
  // slot in the second.
  EXPECT_EQ(net_build_your_slot(5), bytes({0x0c, 0x00, 0x05}));
  EXPECT_EQ(net_build_player_left(6), bytes({0x0d, 0x06}));
  // Unlike the join password, the text carries its terminating zero.
  EXPECT_EQ(net_build_refused("Server full"),
            bytes({0x01, 0x00, 'S', 'e', 'r', 'v', 'e', 'r', ' ', 'f', 'u', 'l', 'l', 0x00}));
  EXPECT_EQ(net_build_accepted(1, &hash, 1), bytes({0x02, 0x00, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(net_build_pause(2, 1), bytes({0x0e, 0x02, 0x01}));
  EXPECT_EQ(net_build_checksum(1, 0x01020304), bytes({0x15, 0x01, 4, 3, 2, 1}));

  TurnInput t;
  net_init_turn_input(&t);
  t.x = 1.0f;  // 0x3f800000
  t.y = -2.0f;  // 0xc0000000
  t.left = 1;
  // Two header bytes, the 12-byte input (x, y, the left button and three more bytes), then the
  // checksum 7, which makes 18 bytes.
  EXPECT_EQ(net_build_input(4, t, 7),
            bytes({0x14, 0x04, 0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0, 1, 0, 0, 0, 7, 0, 0, 0}));
  const std::vector<uint8_t> turn = net_build_turn(1, 0, &t, 1);
  EXPECT_EQ(turn.size(), 23u);
  // The first 11 bytes are the turn's header, so the input image behind them must be the same 12
  // bytes as in the input message.
  EXPECT_EQ(std::vector<uint8_t>(turn.begin() + 11, turn.end()), bytes({0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0, 1, 0, 0, 0}));
}

TEST(ProtocolGolden, InitialisedTurnInputIsTwelveZeroBytes) {
  TurnInput t;
  // Filling with 0xAB first makes a byte that the initialiser or the writer leaves untouched show
  // up as a difference.
  std::memset(&t, 0xAB, sizeof t);
  net_init_turn_input(&t);
  uint8_t image[TURN_INPUT_BYTES];
  std::memset(image, 0xAB, sizeof image);
  net_write_turn_input(t, image);
  const uint8_t zeros[TURN_INPUT_BYTES] = {};
  EXPECT_EQ(std::memcmp(image, zeros, sizeof image), 0);
  // The struct's own memory must be zero too, not just its image. The comparison reads sizeof t
  // bytes from an array of TURN_INPUT_BYTES, so the struct may not grow past that size.
  EXPECT_EQ(std::memcmp(&t, zeros, sizeof t), 0);
}

// Each field gets its own distinct value, so a field written at the wrong offset or in the wrong
// byte order fails its check instead of matching a neighbour.
TEST(ProtocolGolden, SessionPlayerFieldsSitAtTheirOffsets) {
  SessionPlayer p;
  net_init_player(&p);
  std::strcpy(p.name, "Kim");
  p.seat = 3;
  p.character = 11;
  p.skin_hash_low = 0xA1A2A3A4u;
  p.skin_hash_high = 0xB1B2B3B4u;
  for (int i = 0; i < 10; ++i) p.appearance[i] = 100 + i;
  p.address = 0x0100007Fu;
  p.user_id[0] = 0x55;
  p.user_id[15] = 0x66;
  std::strcpy(p.account_name, "acct");
  p.order = -7;
  p.own_texture = 27;
  uint8_t image[SESSION_PLAYER_BYTES];
  net_write_player(p, image);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image)), "Kim");
  EXPECT_EQ(net_get_u32(image + 32), 3u);
  EXPECT_EQ(net_get_u32(image + 36), 11u);
  EXPECT_EQ(net_get_u32(image + 40), 0xA1A2A3A4u);
  EXPECT_EQ(net_get_u32(image + 44), 0xB1B2B3B4u);
  EXPECT_EQ(net_get_u32(image + 48), 100u);
  // The last of ten 32-bit values starting at 48: 48 + 9 * 4 = 84, holding 100 + 9.
  EXPECT_EQ(net_get_u32(image + 84), 109u);
  EXPECT_EQ(image[88], 0x7F);
  EXPECT_EQ(image[91], 0x01);
  EXPECT_EQ(image[96], 0x55);
  EXPECT_EQ(image[111], 0x66);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 112)), "acct");
  EXPECT_EQ(net_get_u32(image + 144), static_cast<uint32_t>(-7));
  EXPECT_EQ(net_get_u32(image + 148), 27u);
  SessionPlayer back;
  net_read_player(image, &back);
  // Comparing raw memory covers every field, including those without an offset check above, and
  // also the bytes behind each name's terminator.
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);

  // A freshly initialised record marks itself unused with seat -1, not 0, because 0 is a valid
  // seat number.
  SessionPlayer free_record;
  net_init_player(&free_record);
  EXPECT_EQ(free_record.seat, -1);
  EXPECT_EQ(free_record.character, 0);
  EXPECT_EQ(free_record.appearance[9], -1);
  EXPECT_EQ(free_record.name[0], 0);
}

// Two cases: a terminated name has the leftovers behind its zero cleared, and one with no zero in
// its 32 bytes loses its last character to a terminator, leaving 31.
TEST(ProtocolGolden, NamesFromPeersAreBounded) {
  char name[32];
  std::memset(name, 'x', sizeof name);
  name[5] = 0;
  net_bound_name(name);
  for (int i = 5; i < 32; ++i) EXPECT_EQ(name[i], 0) << i;
  std::memset(name, 'y', sizeof name);
  net_bound_name(name);
  EXPECT_EQ(std::strlen(name), 31u);
}

// ---- the length table

std::vector<uint8_t> message(int type, size_t length, uint8_t last = 0) {
  std::vector<uint8_t> m(length, 0);
  if (length > 0) m[0] = static_cast<uint8_t>(type);
  // The last byte is set only from length 3 up, so it cannot overwrite the type or the second
  // header byte.
  if (length > 2) m[length - 1] = last;
  return m;
}

TEST(ProtocolLengths, EachTypeAtAndAroundItsLengths) {
  struct Case {
    int type;
    size_t length;
    bool ok;
  };
  // The limits follow from the layouts: player info is 2 + 152 bytes, a join is 14 plus at most 32
  // of password, a skin request is 2 plus 1 to 64 pairs of 8, and an accepted message is 3 plus at
  // most 8 pairs, so 67 passes and 75 does not.
  const Case cases[] = {
      {MSG_PLAYER_INFO, 153, false}, {MSG_PLAYER_INFO, 154, true}, {MSG_PLAYER_INFO, 155, false},
      {MSG_INPUT, 17, false},        {MSG_INPUT, 18, true},        {MSG_INPUT, 19, false},
      {MSG_PAUSE, 2, false},         {MSG_PAUSE, 3, true},         {MSG_PAUSE, 4, false},
      {MSG_CHECKSUM, 5, false},      {MSG_CHECKSUM, 6, true},      {MSG_CHECKSUM, 7, false},
      {MSG_YOUR_SLOT, 2, false},     {MSG_YOUR_SLOT, 4, false},
      {MSG_JOIN, 13, false},         {MSG_JOIN, 14, true},         {MSG_JOIN, 46, true},
      {MSG_JOIN, 47, false},         {MSG_CHAT, 2, false},         {MSG_CHAT, 3, true},
      {MSG_CHAT, 258, true},         {MSG_CHAT, 259, false},       {MSG_TURN, 10, false},
      {MSG_TURN, 11, true},          {MSG_SKIN_REQUEST, 9, false}, {MSG_SKIN_REQUEST, 10, true},
      {MSG_SKIN_REQUEST, 514, true}, {MSG_SKIN_REQUEST, 515, false}, {MSG_SKIN_DATA, 14, false},
      {MSG_SKIN_DATA, 15, true},     {MSG_SKIN_DATA, 4195632, true}, {MSG_SKIN_DATA, 4195633, false},
      {MSG_PLAYER_LEFT, 2, true},    {MSG_PLAYER_LEFT, 3, false},  {MSG_REFUSED, 2, false},
      {MSG_ACCEPTED, 3, true},       {MSG_ACCEPTED, 67, true},     {MSG_ACCEPTED, 75, false},
      {MSG_SNAPSHOT, 2000000, true}, {MSG_SNAPSHOT, 2000001, false},
  };
  // Both checks must agree here, so the zero-filled contents must themselves be valid for each
  // length that passes.
  for (const Case& c : cases) {
    EXPECT_EQ(net_length_ok(c.type, c.length), c.ok) << "type " << c.type << " length " << c.length;
    const std::vector<uint8_t> m = message(c.type, c.length);
    EXPECT_EQ(net_message_well_formed(m.data(), m.size()), c.ok) << "type " << c.type << " length " << c.length;
  }
  // Types outside the table pass no check (the server ignores them rather than closing).
  EXPECT_EQ(net_length_rule(3), nullptr);
  EXPECT_EQ(net_length_rule(255), nullptr);
  EXPECT_FALSE(net_length_ok(22, 2));
}

TEST(ProtocolLengths, WhatTheLengthCannotShow) {
  // A chat's final byte must be zero. The temporary vector lives until the end of the full
  // expression, so its pointer stays valid during the call.
  EXPECT_FALSE(net_message_well_formed(message(MSG_CHAT, 10, 'x').data(), 10));
  EXPECT_TRUE(net_message_well_formed(message(MSG_CHAT, 10, 0).data(), 10));
  // The pause flag must be 0 or 1, though the length is right each time.
  for (int b : {0, 1, 2, 255}) {
    const std::vector<uint8_t> m = bytes({MSG_PAUSE, 0, b});
    EXPECT_EQ(net_message_well_formed(m.data(), m.size()), b <= 1) << b;
  }
  EXPECT_FALSE(net_message_well_formed(message(MSG_ACCEPTED, 7).data(), 7));  // half a pair
  // The length is right but slot 8 lies outside 0 to 7.
  EXPECT_FALSE(net_message_well_formed(bytes({MSG_YOUR_SLOT, 0, 8}).data(), 3));
  EXPECT_FALSE(net_message_well_formed(bytes({MSG_INPUT}).data(), 1));
  EXPECT_FALSE(net_message_well_formed(nullptr, 0));
}

// ---- parsers at their edges

TEST(ProtocolParse, JoinKeepsThePasswordBytesAndLength) {
  // Version 1999 differs from NET_VERSION, yet parsing succeeds: the parser reports the version
  // and leaves judging it to its caller.
  const std::vector<uint8_t> m = net_build_join(NET_NO_SLOT, 1999, {5, 6}, "Secret", 6);
  NetJoin j;
  ASSERT_TRUE(net_parse_join(m.data(), m.size(), &j));
  EXPECT_EQ(j.version, 1999u);
  EXPECT_TRUE(j.skin == (SkinHash{5, 6}));
  EXPECT_EQ(j.password_length, 6);
  EXPECT_EQ(std::memcmp(j.password, "Secret", 6), 0);
  const std::string longest(32, 'p');
  const std::vector<uint8_t> m2 = net_build_join(0, NET_VERSION, {}, longest.data(), longest.size());
  ASSERT_TRUE(net_parse_join(m2.data(), m2.size(), &j));
  EXPECT_EQ(j.password_length, 32);
}

TEST(ProtocolParse, TurnCountMustFitTheMessage) {
  TurnInput in[2] = {};
  in[1].x = 3.5f;
  std::vector<uint8_t> m = net_build_turn(9, 4, in, 2);
  // The message is now 11 + 2 * 12 + 2 = 37 bytes, and whatever lies behind the counted inputs
  // becomes the chunk.
  m.insert(m.end(), {0xAA, 0xBB});  // a skin chunk behind the inputs
  NetTurn t;
  ASSERT_TRUE(net_parse_turn(m.data(), m.size(), &t));
  EXPECT_EQ(t.turn, 9);
  EXPECT_EQ(t.checksum, 4);
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.inputs[1].x, 3.5f);
  ASSERT_EQ(t.chunk_size, 2u);
  EXPECT_EQ(t.chunk[1], 0xBB);
  // Three inputs would need 11 + 36 = 47 bytes, more than the 37 present.
  m[10] = 3;  // claims a third input where only the chunk lies
  EXPECT_FALSE(net_parse_turn(m.data(), m.size(), &t));
  std::vector<uint8_t> nine = net_build_turn(1, 0, nullptr, 0);
  nine[10] = 9;
  // The size fits nine inputs exactly, 119 bytes, so only the limit on the count can cause the
  // refusal.
  nine.resize(11 + 12 * 9);
  EXPECT_FALSE(net_parse_turn(nine.data(), nine.size(), &t));
  const std::vector<uint8_t> empty = net_build_turn(5, 0, nullptr, 0);
  ASSERT_TRUE(net_parse_turn(empty.data(), empty.size(), &t));
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.turn, 5);
}

TEST(ProtocolParse, SkinRequestServesTheFirstEight) {
  SkinHash h[12];
  for (uint32_t i = 0; i < 12; ++i) h[i] = {i + 1, 100 + i};
  const std::vector<uint8_t> m = net_build_skin_request(1, h, 12);
  SkinHash out[NET_SKIN_REQUEST_SERVED];
  // Twelve pairs are a valid request, but the output array has room for NET_SKIN_REQUEST_SERVED,
  // so the parser must stop there.
  ASSERT_EQ(net_parse_skin_request(m.data(), m.size(), out), 8);
  EXPECT_TRUE(out[7] == h[7]);
  // A trailing half pair is not a pair.
  std::vector<uint8_t> odd = net_build_skin_request(1, h, 1);
  odd.insert(odd.end(), 4, 0);
  EXPECT_EQ(net_parse_skin_request(odd.data(), odd.size(), out), 1);
}

TEST(ProtocolParse, SkinBlocksWalkInOrderAndStopAtOneThatDoesNotFit) {
  std::vector<uint8_t> m = net_build_skin_data(0);
  const uint8_t a[3] = {1, 2, 3};
  net_append_skin_block(&m, {1, 1}, 1, a, 3);
  net_append_skin_block(&m, {2, 2}, 0, nullptr, 0);
  const size_t whole = m.size();
  net_append_skin_block(&m, {3, 3}, 0, a, 3);
  m.pop_back();  // the third block's data runs one byte past the message

  // The caller owns the cursor and starts it behind the header; each successful call moves it past
  // one block.
  size_t at = NET_HEADER_BYTES;
  NetSkinBlock b;
  ASSERT_TRUE(net_next_skin_block(m.data(), m.size(), &at, &b));
  EXPECT_TRUE(b.hash == (SkinHash{1, 1}));
  EXPECT_EQ(b.thumbnail, 1);
  ASSERT_EQ(b.size, 3u);
  EXPECT_EQ(b.data[2], 3);
  ASSERT_TRUE(net_next_skin_block(m.data(), m.size(), &at, &b));
  EXPECT_TRUE(b.hash == (SkinHash{2, 2}));
  EXPECT_EQ(b.size, 0u);
  // The cursor stands at 2 + (13 + 3) + 13 = 31, and the failed call below must leave it there.
  EXPECT_EQ(at, whole);
  EXPECT_FALSE(net_next_skin_block(m.data(), m.size(), &at, &b));
  EXPECT_EQ(at, whole);

  // A size near 2^32 cannot wrap past the check.
  std::vector<uint8_t> huge = net_build_skin_data(0);
  net_append_skin_block(&huge, {4, 4}, 0, nullptr, 0);
  // The size field sits 8 bytes into the block, behind the hash. In 32-bit arithmetic 0xFFFFFFF5
  // plus the 13-byte block header wraps to 2, which would seem to fit.
  net_put_u32(&huge[2 + 8], 0xFFFFFFF5u);
  at = NET_HEADER_BYTES;
  EXPECT_FALSE(net_next_skin_block(huge.data(), huge.size(), &at, &b));
  // Twelve header bytes left are not a block.
  std::vector<uint8_t> short_header = net_build_skin_data(0);
  short_header.resize(2 + 12);
  at = NET_HEADER_BYTES;
  EXPECT_FALSE(net_next_skin_block(short_header.data(), short_header.size(), &at, &b));
}

TEST(ProtocolParse, ParsersRefuseOtherTypesAndBadLengths) {
  const std::vector<uint8_t> chat = net_build_chat(1, "hi");
  TurnInput t;
  int32_t sum;
  SessionPlayer p;
  NetJoin j;
  EXPECT_FALSE(net_parse_input(chat.data(), chat.size(), &t, &sum));
  EXPECT_FALSE(net_parse_player_info(chat.data(), chat.size(), &p));
  EXPECT_FALSE(net_parse_join(chat.data(), chat.size(), &j));
  std::vector<uint8_t> input = net_build_input(1, t, 0);
  // One byte over the fixed 18, so the type matches but the length does not.
  input.push_back(0);
  EXPECT_FALSE(net_parse_input(input.data(), input.size(), &t, &sum));
  char reason[8];
  const std::vector<uint8_t> refused = net_build_refused("Wrong password");
  ASSERT_TRUE(net_parse_refused(refused.data(), refused.size(), reason, sizeof reason));
  // The eight-byte buffer receives seven characters and a terminator; a long reason is cut, not
  // refused.
  EXPECT_STREQ(reason, "Wrong p");
  // The builder cuts the text to 255 characters, so with two header bytes and the terminator it
  // stays at the longest length the table accepts.
  EXPECT_EQ(net_build_chat(0, std::string(300, 'c').c_str()).size(), 258u);
}

}  // namespace
