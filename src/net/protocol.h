// The dojo's messages: the type byte and slot byte that open each one, the two records they
// carry (TurnInput, SessionPlayer), the length each type may have, and a builder and a parser
// for every message. Everything is written and read field by field as little-endian bytes, so
// no padding or host byte order ever reaches the wire; the socket layer adds the u32 frame length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/texture.h"
#include "world/session.h"

constexpr uint32_t NET_VERSION = 2000;
constexpr int32_t NET_SLOTS = 8;
constexpr int32_t NET_HEADER_BYTES = 2;  // type, slot byte
constexpr uint8_t NET_NO_SLOT = 255;     // a client's slot byte before MSG_YOUR_SLOT
// The password a server keeps: at most this many bytes of a join's password.
constexpr int32_t NET_PASSWORD_BYTES = 32;
constexpr int32_t NET_SKIN_BLOCK_HEADER = 13;      // u32 low, u32 high, u32 size, u8 thumbnail
constexpr int32_t NET_SKIN_REQUEST_SERVED = 8;     // pairs of a request the server answers
constexpr int32_t NET_SNAPSHOT_MAX_COMPRESSED = 1999998;
constexpr float NET_COORD_LIMIT = 1000000.0f;      // a cursor coordinate is clamped to +-this

enum NetMessageType : int32_t {
  MSG_JOIN = 0,
  MSG_REFUSED = 1,
  MSG_ACCEPTED = 2,
  MSG_SNAPSHOT = 10,
  MSG_PLAYER_INFO = 11,
  MSG_YOUR_SLOT = 12,
  MSG_PLAYER_LEFT = 13,
  MSG_PAUSE = 14,
  MSG_CHAT = 15,
  MSG_TURN = 16,
  MSG_INPUT = 20,
  MSG_CHECKSUM = 21,
  MSG_SKIN_DATA = 30,
  MSG_SKIN_REQUEST = 31,
};

// One seat's input for one network turn. 12 bytes on the wire.
struct TurnInput {
  float x;  // world units
  float y;
  uint8_t left;  // 1 down, 0 up
  uint8_t right;
  uint8_t spare[2];  // always 0
};
constexpr int32_t TURN_INPUT_BYTES = 12;
constexpr int32_t SESSION_PLAYER_BYTES = 152;

// Every byte of the record, spare ones included, to 0.
void net_init_turn_input(TurnInput* t);
// The free record: empty names, seat -1, character 0, no skin, appearance words -1, the rest 0.
void net_init_player(SessionPlayer* p);
// The bytes after the header; 0 for a message shorter than its header.
size_t net_payload_size(const std::vector<uint8_t>& message);

void net_write_turn_input(const TurnInput& t, uint8_t out[TURN_INPUT_BYTES]);
void net_read_turn_input(const uint8_t in[TURN_INPUT_BYTES], TurnInput* t);
void net_write_player(const SessionPlayer& p, uint8_t out[SESSION_PLAYER_BYTES]);
void net_read_player(const uint8_t in[SESSION_PLAYER_BYTES], SessionPlayer* p);
// A peer's name field made safe to show: byte 31 is 0 and every byte after the first 0 is 0.
void net_bound_name(char name[32]);

// ---- the length table
// What the protocol allows of a type's length: exactly `length`, or at least `length`; never
// above `ceiling`, the largest message this system's peers ever build of the type.
struct NetLengthRule {
  int32_t type;
  uint32_t length;
  bool exact;
  uint32_t ceiling;
};
// The rule of a type; null for a type outside the table.
const NetLengthRule* net_length_rule(int32_t type);
// Whether a message of this type and length passes the table (false for types outside it).
bool net_length_ok(int32_t type, size_t length);
// The whole check of a message: its length, and what its length cannot show (MSG_CHAT ends
// in 0; MSG_PAUSE's byte is 0 or 1; MSG_ACCEPTED holds whole pairs, at most 8). False for a
// message under 2 bytes or of a type outside the table.
bool net_message_well_formed(const uint8_t* message, size_t length);

// ---- building (slot = the header's slot byte)
std::vector<uint8_t> net_build_join(uint8_t slot, uint32_t version, SkinHash skin, const char* password,
                                    size_t password_length);
std::vector<uint8_t> net_build_refused(const char* reason);
std::vector<uint8_t> net_build_accepted(uint8_t want_skin, const SkinHash* hashes, int32_t count);
std::vector<uint8_t> net_build_player_info(uint8_t slot, const SessionPlayer& p);
std::vector<uint8_t> net_build_your_slot(uint8_t slot);
std::vector<uint8_t> net_build_player_left(uint8_t slot);
std::vector<uint8_t> net_build_pause(uint8_t slot, uint8_t paused);
std::vector<uint8_t> net_build_chat(uint8_t slot, const char* text);
// A turn of count inputs (at most 8), without a skin chunk.
std::vector<uint8_t> net_build_turn(int32_t turn, int32_t checksum, const TurnInput* inputs, int32_t count);
std::vector<uint8_t> net_build_input(uint8_t slot, const TurnInput& t, int32_t checksum);
std::vector<uint8_t> net_build_checksum(uint8_t slot, int32_t checksum);
std::vector<uint8_t> net_build_skin_request(uint8_t slot, const SkinHash* hashes, int32_t count);
// An empty MSG_SKIN_DATA; blocks are appended to it.
std::vector<uint8_t> net_build_skin_data(uint8_t slot);
void net_append_skin_block(std::vector<uint8_t>* message, SkinHash hash, uint8_t thumbnail, const uint8_t* blob,
                           uint32_t size);

// ---- parsing: each checks the message with net_message_well_formed first and fills nothing
// when it fails. Pointers into the message stay valid as long as it does.
struct NetJoin {
  uint32_t version;
  SkinHash skin;
  uint8_t password[NET_PASSWORD_BYTES];  // the first bytes of the password, no terminator
  int32_t password_length;               // how many of them (the rest is cut)
};
bool net_parse_join(const uint8_t* m, size_t length, NetJoin* out);
// The reason text, at most out_size - 1 bytes, always terminated.
bool net_parse_refused(const uint8_t* m, size_t length, char* out, size_t out_size);
struct NetAccepted {
  uint8_t want_skin;
  int32_t count;
  SkinHash hashes[NET_SLOTS];
};
bool net_parse_accepted(const uint8_t* m, size_t length, NetAccepted* out);
bool net_parse_player_info(const uint8_t* m, size_t length, SessionPlayer* out);
bool net_parse_slot_byte(const uint8_t* m, size_t length, int32_t type, uint8_t* out);  // YOUR_SLOT, PAUSE
struct NetTurn {
  int32_t turn;
  int32_t checksum;
  int32_t count;
  TurnInput inputs[NET_SLOTS];
  const uint8_t* chunk;  // skin-stream bytes behind the inputs
  size_t chunk_size;
};
// False also when n is above 8 or the inputs do not fit.
bool net_parse_turn(const uint8_t* m, size_t length, NetTurn* out);
bool net_parse_input(const uint8_t* m, size_t length, TurnInput* t, int32_t* checksum);
bool net_parse_checksum(const uint8_t* m, size_t length, int32_t* checksum);
// The first min(n, 8) hashes of a request; the count of them.
int32_t net_parse_skin_request(const uint8_t* m, size_t length, SkinHash out[NET_SKIN_REQUEST_SERVED]);
struct NetSkinBlock {
  SkinHash hash;
  uint8_t thumbnail;
  uint32_t size;
  const uint8_t* data;
};
// The block at *offset of a MSG_SKIN_DATA (start with *offset = 2): taken while a whole header
// remains and its data lies wholly inside the message; *offset then moves past it. False ends
// the walk.
bool net_next_skin_block(const uint8_t* m, size_t length, size_t* offset, NetSkinBlock* out);

// ---- little-endian fields
inline void net_put_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint32_t net_get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
