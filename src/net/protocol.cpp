// The dojo's message images. Records are written one field at a time at fixed offsets, so the
// layout is the same whatever the compiler pads; floats travel as their IEEE 754 bits.
#include "net/protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The wire functions below use literal offsets, not these structs' own; the asserts hold the
// in-memory records to the same numbers, so a field that is added, moved or resized stops the
// build here until the readers and writers have been changed with it.
static_assert(sizeof(TurnInput) == TURN_INPUT_BYTES, "TurnInput is 12 bytes");
static_assert(offsetof(TurnInput, x) == 0 && offsetof(TurnInput, y) == 4 && offsetof(TurnInput, left) == 8 &&
                  offsetof(TurnInput, right) == 9 && offsetof(TurnInput, spare) == 10,
              "TurnInput layout");
static_assert(sizeof(SessionPlayer) == SESSION_PLAYER_BYTES, "SessionPlayer is 152 bytes");
static_assert(offsetof(SessionPlayer, name) == 0 && offsetof(SessionPlayer, seat) == 32 &&
                  offsetof(SessionPlayer, character) == 36 && offsetof(SessionPlayer, skin_hash_low) == 40 &&
                  offsetof(SessionPlayer, skin_hash_high) == 44 && offsetof(SessionPlayer, appearance) == 48 &&
                  offsetof(SessionPlayer, address) == 88 && offsetof(SessionPlayer, spare) == 92 &&
                  offsetof(SessionPlayer, user_id) == 96 && offsetof(SessionPlayer, account_name) == 112 &&
                  offsetof(SessionPlayer, order) == 144 && offsetof(SessionPlayer, own_texture) == 148,
              "SessionPlayer layout");

namespace {

// The largest full skin a peer sends: a 2048 x 2048 picture's DXT5 blocks behind the 16-byte
// header, deflated (zlib's compressBound of that) behind the u32 inner size.
constexpr uint32_t kLargestInner = 16 + 2048u * 2048u;
// Worked out: the inner picture is 16 + 4194304 = 4194320 bytes; its shifts add 1024, 256 and 0,
// then come 13 and the 4-byte size, 4195617 in all. The message header (2) and the block header
// (13) bring that to the 4195632 asserted below.
constexpr uint32_t kLargestBlob = 4 + kLargestInner + (kLargestInner >> 12) + (kLargestInner >> 14) +
                                  (kLargestInner >> 25) + 13;
constexpr uint32_t kSkinDataCeiling = NET_HEADER_BYTES + NET_SKIN_BLOCK_HEADER + kLargestBlob;
static_assert(kSkinDataCeiling == 4195632, "the largest full-skin message");

// Ceilings: a join's password is at most 32 characters (ours send 31); a chat line is a
// fighter's 255-character speech and its terminator; a request is at most 64 pairs; a turn
// holds 8 inputs and the largest skin chunk.
constexpr NetLengthRule kRules[] = {
    {MSG_JOIN, 14, false, 46},
    {MSG_REFUSED, 3, false, 258},
    {MSG_ACCEPTED, 3, false, 3 + 8 * NET_SLOTS},
    {MSG_SNAPSHOT, 3, false, NET_HEADER_BYTES + NET_SNAPSHOT_MAX_COMPRESSED},
    {MSG_PLAYER_INFO, 2 + SESSION_PLAYER_BYTES, true, 2 + SESSION_PLAYER_BYTES},
    {MSG_YOUR_SLOT, 3, true, 3},
    {MSG_PLAYER_LEFT, 2, false, 2},
    {MSG_PAUSE, 3, true, 3},
    {MSG_CHAT, 3, false, 258},
    {MSG_TURN, 11, false, 11 + TURN_INPUT_BYTES * NET_SLOTS + 3072},
    {MSG_INPUT, 2 + TURN_INPUT_BYTES + 4, true, 2 + TURN_INPUT_BYTES + 4},
    {MSG_CHECKSUM, 6, true, 6},
    {MSG_SKIN_DATA, 2 + NET_SKIN_BLOCK_HEADER, false, kSkinDataCeiling},
    {MSG_SKIN_REQUEST, 10, false, 514},
};

// The bits are copied with memcpy because reading a float through a uint32_t pointer breaks the
// aliasing rules. 1.0f is 0x3F800000 and goes out as the bytes 00 00 80 3F.
void put_f32(uint8_t* p, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  net_put_u32(p, bits);
}
float get_f32(const uint8_t* p) {
  const uint32_t bits = net_get_u32(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
// The cast to unsigned wraps modulo 2^32, so a seat of -1 travels as FF FF FF FF and get_i32 turns
// it back into -1.
void put_i32(uint8_t* p, int32_t v) { net_put_u32(p, static_cast<uint32_t>(v)); }
int32_t get_i32(const uint8_t* p) { return static_cast<int32_t>(net_get_u32(p)); }

// The payload size leaves out the two header bytes, so payload starts at m[2]. The zero fill
// matters: the refusal and chat builders copy only their characters and leave the last byte as the
// terminator.
std::vector<uint8_t> header(int32_t type, uint8_t slot, size_t payload) {
  std::vector<uint8_t> m(NET_HEADER_BYTES + payload, 0);
  m[0] = static_cast<uint8_t>(type);
  m[1] = slot;
  return m;
}

// The well-formed check has to come first, since it turns away null and messages too short to have
// a type byte. Once this returns true, a parser may read its type's fixed fields, because the
// table's minimum length covers them.
bool is(const uint8_t* m, size_t length, int32_t type) {
  return net_message_well_formed(m, length) && m[0] == type;
}

}  // namespace

void net_init_turn_input(TurnInput* t) { std::memset(t, 0, sizeof *t); }

void net_init_player(SessionPlayer* p) {
  std::memset(p, 0, sizeof *p);
  p->seat = -1;
  for (int32_t& a : p->appearance) a = -1;
}

size_t net_payload_size(const std::vector<uint8_t>& message) {
  // The sizes are unsigned, so a one-byte message would wrap to a huge payload without the
  // comparison.
  return message.size() > NET_HEADER_BYTES ? message.size() - NET_HEADER_BYTES : 0;
}

void net_write_turn_input(const TurnInput& t, uint8_t out[TURN_INPUT_BYTES]) {
  put_f32(out, t.x);
  put_f32(out + 4, t.y);
  out[8] = t.left;
  out[9] = t.right;
  out[10] = t.spare[0];
  out[11] = t.spare[1];
}

// Values are taken as sent: x and y can be NaN, infinite or beyond NET_COORD_LIMIT, and the button
// bytes can be other than 0 and 1.
void net_read_turn_input(const uint8_t in[TURN_INPUT_BYTES], TurnInput* t) {
  t->x = get_f32(in);
  t->y = get_f32(in + 4);
  t->left = in[8];
  t->right = in[9];
  t->spare[0] = in[10];
  t->spare[1] = in[11];
}

void net_write_player(const SessionPlayer& p, uint8_t out[SESSION_PLAYER_BYTES]) {
  std::memcpy(out, p.name, 32);
  put_i32(out + 32, p.seat);
  put_i32(out + 36, p.character);
  net_put_u32(out + 40, p.skin_hash_low);
  net_put_u32(out + 44, p.skin_hash_high);
  // Ten words from offset 48: the last one starts at 84 and ends at 88, where the address begins.
  for (int i = 0; i < 10; ++i) put_i32(out + 48 + 4 * i, p.appearance[i]);
  net_put_u32(out + 88, p.address);
  net_put_u32(out + 92, p.spare);
  std::memcpy(out + 96, p.user_id, 16);
  std::memcpy(out + 112, p.account_name, 32);
  put_i32(out + 144, p.order);
  put_i32(out + 148, p.own_texture);
}

// The two names arrive as 32 raw bytes that need not contain a 0. Pass them through net_bound_name
// before treating them as C strings.
void net_read_player(const uint8_t in[SESSION_PLAYER_BYTES], SessionPlayer* p) {
  std::memcpy(p->name, in, 32);
  p->seat = get_i32(in + 32);
  p->character = get_i32(in + 36);
  p->skin_hash_low = net_get_u32(in + 40);
  p->skin_hash_high = net_get_u32(in + 44);
  for (int i = 0; i < 10; ++i) p->appearance[i] = get_i32(in + 48 + 4 * i);
  p->address = net_get_u32(in + 88);
  p->spare = net_get_u32(in + 92);
  std::memcpy(p->user_id, in + 96, 16);
  std::memcpy(p->account_name, in + 112, 32);
  p->order = get_i32(in + 144);
  p->own_texture = get_i32(in + 148);
}

void net_bound_name(char name[32]) {
  // Ending the field first keeps strlen inside it, so n is at most 31. With "Bob" in front of
  // stale bytes n is 3, and the 29 bytes from the terminator on are cleared.
  name[31] = 0;
  const size_t n = std::strlen(name);
  std::memset(name + n, 0, 32 - n);
}

const NetLengthRule* net_length_rule(int32_t type) {
  for (const NetLengthRule& r : kRules) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

bool net_length_ok(int32_t type, size_t length) {
  const NetLengthRule* r = net_length_rule(type);
  // In the exact rows the ceiling equals the length, so there a longer message already fails here
  // and the next line catches the shorter ones.
  if (!r || length > r->ceiling) return false;
  return r->exact ? length == r->length : length >= r->length;
}

bool net_message_well_formed(const uint8_t* m, size_t length) {
  if (!m || length < NET_HEADER_BYTES) return false;
  const int32_t type = m[0];
  if (!net_length_ok(type, length)) return false;
  switch (type) {
    case MSG_CHAT:
    case MSG_REFUSED:
      // Both types are at least 3 bytes long by the table, so the last byte is payload, never the
      // slot byte. The parsers' strlen relies on this 0.
      return m[length - 1] == 0;
    case MSG_PAUSE:
      return m[2] <= 1;
    case MSG_ACCEPTED:
      // Together with the ceiling of 3 + 8 * 8 = 67 this limits the list to 8 whole pairs; a
      // length of 12 leaves 9 bytes, which is no multiple of 8, and fails.
      return (length - 3) % 8 == 0;
    case MSG_YOUR_SLOT:
      // NET_NO_SLOT (255) fails here too, so a seat given this way is always 0 to 7.
      return m[2] < NET_SLOTS;
    default:
      // For the other types only the length is judged. The input count of a MSG_TURN and the block
      // sizes of a MSG_SKIN_DATA are checked where they are parsed.
      return true;
  }
}

std::vector<uint8_t> net_build_join(uint8_t slot, uint32_t version, SkinHash skin, const char* password,
                                    size_t password_length) {
  std::vector<uint8_t> m = header(MSG_JOIN, slot, 12 + password_length);
  net_put_u32(&m[2], version);
  net_put_u32(&m[6], skin.low);
  net_put_u32(&m[10], skin.high);
  // The password has no terminator or length field: its length is whatever follows byte 14. It may
  // be null when the length is 0, and above 32 bytes the message passes the join ceiling of 46.
  if (password_length) std::memcpy(&m[14], password, password_length);
  return m;
}

// A reason may have at most 255 characters: 2 + 255 + 1 is the 258 that the length table allows,
// and a longer one makes a message that the parser refuses.
std::vector<uint8_t> net_build_refused(const char* reason) {
  const size_t n = std::strlen(reason);
  std::vector<uint8_t> m = header(MSG_REFUSED, 0, n + 1);
  std::memcpy(&m[2], reason, n);
  return m;
}

std::vector<uint8_t> net_build_accepted(uint8_t want_skin, const SkinHash* hashes, int32_t count) {
  // The clamp comes before the size is worked out, so a negative count gives the valid 3-byte
  // message with no pairs.
  count = std::clamp(count, 0, NET_SLOTS);
  std::vector<uint8_t> m = header(MSG_ACCEPTED, 0, 1 + 8 * static_cast<size_t>(count));
  m[2] = want_skin;
  for (int32_t i = 0; i < count; ++i) {
    net_put_u32(&m[3 + 8 * i], hashes[i].low);
    net_put_u32(&m[7 + 8 * i], hashes[i].high);
  }
  return m;
}

std::vector<uint8_t> net_build_player_info(uint8_t slot, const SessionPlayer& p) {
  std::vector<uint8_t> m = header(MSG_PLAYER_INFO, slot, SESSION_PLAYER_BYTES);
  net_write_player(p, &m[2]);
  return m;
}

std::vector<uint8_t> net_build_your_slot(uint8_t slot) {
  std::vector<uint8_t> m = header(MSG_YOUR_SLOT, 0, 1);
  m[2] = slot;
  return m;
}

std::vector<uint8_t> net_build_player_left(uint8_t slot) { return header(MSG_PLAYER_LEFT, slot, 0); }

std::vector<uint8_t> net_build_pause(uint8_t slot, uint8_t paused) {
  std::vector<uint8_t> m = header(MSG_PAUSE, slot, 1);
  // Any nonzero value becomes 1, since the receiver's check refuses a byte above 1.
  m[2] = paused ? 1 : 0;
  return m;
}

std::vector<uint8_t> net_build_chat(uint8_t slot, const char* text) {
  // The cut counts bytes and keeps the message within the 258-byte ceiling; an empty text still
  // gives 3 bytes, the table's minimum.
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  std::vector<uint8_t> m = header(MSG_CHAT, slot, n + 1);
  std::memcpy(&m[2], text, n);
  return m;
}

std::vector<uint8_t> net_build_turn(int32_t turn, int32_t checksum, const TurnInput* inputs, int32_t count) {
  count = std::clamp(count, 0, NET_SLOTS);
  std::vector<uint8_t> m = header(MSG_TURN, 0, 9 + TURN_INPUT_BYTES * static_cast<size_t>(count));
  put_i32(&m[2], turn);
  put_i32(&m[6], checksum);
  // The count tells the parser where the inputs end and a skin chunk begins: with 2 inputs that is
  // 11 + 24 = byte 35.
  m[10] = static_cast<uint8_t>(count);
  for (int32_t i = 0; i < count; ++i) net_write_turn_input(inputs[i], &m[11 + TURN_INPUT_BYTES * i]);
  return m;
}

std::vector<uint8_t> net_build_input(uint8_t slot, const TurnInput& t, int32_t checksum) {
  std::vector<uint8_t> m = header(MSG_INPUT, slot, TURN_INPUT_BYTES + 4);
  net_write_turn_input(t, &m[2]);
  put_i32(&m[14], checksum);
  return m;
}

std::vector<uint8_t> net_build_checksum(uint8_t slot, int32_t checksum) {
  std::vector<uint8_t> m = header(MSG_CHECKSUM, slot, 4);
  put_i32(&m[2], checksum);
  return m;
}

// The count should be 1 to 64. None gives a bare header, below the minimum of 10 bytes, and more
// than 64 pairs go past the 514-byte ceiling; neither would parse.
std::vector<uint8_t> net_build_skin_request(uint8_t slot, const SkinHash* hashes, int32_t count) {
  count = std::max(count, 0);
  std::vector<uint8_t> m = header(MSG_SKIN_REQUEST, slot, 8 * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    net_put_u32(&m[2 + 8 * i], hashes[i].low);
    net_put_u32(&m[6 + 8 * i], hashes[i].high);
  }
  return m;
}

// This passes the length check only once a block has been appended, as the minimum is 2 + 13
// bytes.
std::vector<uint8_t> net_build_skin_data(uint8_t slot) { return header(MSG_SKIN_DATA, slot, 0); }

void net_append_skin_block(std::vector<uint8_t>* m, SkinHash hash, uint8_t thumbnail, const uint8_t* blob,
                           uint32_t size) {
  // The position is kept as an index because resize may move the storage; p is taken only
  // afterwards. For the same reason blob must not point into this message.
  const size_t at = m->size();
  m->resize(at + NET_SKIN_BLOCK_HEADER + size);
  uint8_t* p = m->data() + at;
  net_put_u32(p, hash.low);
  net_put_u32(p + 4, hash.high);
  net_put_u32(p + 8, size);
  p[12] = thumbnail;
  if (size) std::memcpy(p + NET_SKIN_BLOCK_HEADER, blob, size);
}

bool net_parse_join(const uint8_t* m, size_t length, NetJoin* out) {
  if (!is(m, length, MSG_JOIN)) return false;
  *out = NetJoin{};
  out->version = net_get_u32(m + 2);
  out->skin = {net_get_u32(m + 6), net_get_u32(m + 10)};
  // The subtraction cannot wrap, as a join has at least 14 bytes. With the ceiling at 46 at most
  // 32 remain, so the cut only takes effect if that ceiling is raised.
  out->password_length = static_cast<int32_t>(std::min<size_t>(length - 14, NET_PASSWORD_BYTES));
  if (out->password_length) std::memcpy(out->password, m + 14, static_cast<size_t>(out->password_length));
  return true;
}

bool net_parse_refused(const uint8_t* m, size_t length, char* out, size_t out_size) {
  if (!is(m, length, MSG_REFUSED) || !out || out_size == 0) return false;
  const size_t n = std::min(std::strlen(reinterpret_cast<const char*>(m + 2)), out_size - 1);
  std::memcpy(out, m + 2, n);
  out[n] = 0;
  return true;
}

bool net_parse_accepted(const uint8_t* m, size_t length, NetAccepted* out) {
  if (!is(m, length, MSG_ACCEPTED)) return false;
  *out = NetAccepted{};
  out->want_skin = m[2];
  // The well-formed check has limited this to 8, the size of the hashes array; 27 bytes give (27 -
  // 3) / 8 = 3.
  out->count = static_cast<int32_t>((length - 3) / 8);
  for (int32_t i = 0; i < out->count; ++i) out->hashes[i] = {net_get_u32(m + 3 + 8 * i), net_get_u32(m + 7 + 8 * i)};
  return true;
}

bool net_parse_player_info(const uint8_t* m, size_t length, SessionPlayer* out) {
  if (!is(m, length, MSG_PLAYER_INFO)) return false;
  net_read_player(m + 2, out);
  return true;
}

bool net_parse_slot_byte(const uint8_t* m, size_t length, int32_t type, uint8_t* out) {
  // Only these two types carry a single payload byte that this function hands out; any other type
  // is refused even if its message is valid.
  if ((type != MSG_YOUR_SLOT && type != MSG_PAUSE) || !is(m, length, type)) return false;
  *out = m[2];
  return true;
}

bool net_parse_turn(const uint8_t* m, size_t length, NetTurn* out) {
  if (!is(m, length, MSG_TURN)) return false;
  const int32_t n = m[10];
  const size_t inputs_end = 11 + static_cast<size_t>(TURN_INPUT_BYTES) * static_cast<size_t>(n);
  // The count is a peer's byte and can be up to 255, so both tests must pass before the loop fills
  // the 8 inputs. They also keep the chunk size below from wrapping.
  if (n > NET_SLOTS || inputs_end > length) return false;
  *out = NetTurn{};
  out->turn = get_i32(m + 2);
  out->checksum = get_i32(m + 6);
  out->count = n;
  for (int32_t i = 0; i < n; ++i) net_read_turn_input(m + 11 + TURN_INPUT_BYTES * i, &out->inputs[i]);
  // The chunk is not copied. A 135-byte turn with 2 inputs has its chunk at byte 35 and a chunk
  // size of 100; without a chunk the size is 0.
  out->chunk = m + inputs_end;
  out->chunk_size = length - inputs_end;
  return true;
}

bool net_parse_input(const uint8_t* m, size_t length, TurnInput* t, int32_t* checksum) {
  if (!is(m, length, MSG_INPUT)) return false;
  net_read_turn_input(m + 2, t);
  *checksum = get_i32(m + 14);
  return true;
}

bool net_parse_checksum(const uint8_t* m, size_t length, int32_t* checksum) {
  if (!is(m, length, MSG_CHECKSUM)) return false;
  *checksum = get_i32(m + 2);
  return true;
}

int32_t net_parse_skin_request(const uint8_t* m, size_t length, SkinHash out[NET_SKIN_REQUEST_SERVED]) {
  if (!is(m, length, MSG_SKIN_REQUEST)) return 0;
  // Bytes that do not fill a pair are ignored, and pairs past the eighth are dropped without
  // failing the request: 514 bytes hold 64 pairs, of which 8 are returned.
  const int32_t n = static_cast<int32_t>(std::min<size_t>((length - 2) / 8, NET_SKIN_REQUEST_SERVED));
  for (int32_t i = 0; i < n; ++i) out[i] = {net_get_u32(m + 2 + 8 * i), net_get_u32(m + 6 + 8 * i)};
  return n;
}

bool net_next_skin_block(const uint8_t* m, size_t length, size_t* offset, NetSkinBlock* out) {
  // The type and offset are checked here on every step instead of through net_message_well_formed,
  // so the type's ceiling is not applied. An offset no greater than the length keeps the
  // subtraction below from wrapping.
  if (!m || length < NET_HEADER_BYTES || m[0] != MSG_SKIN_DATA || *offset < NET_HEADER_BYTES || *offset > length) {
    return false;
  }
  const uint64_t remaining = length - *offset;
  if (remaining < NET_SKIN_BLOCK_HEADER) return false;
  const uint8_t* p = m + *offset;
  const uint32_t size = net_get_u32(p + 8);
  // 64-bit, so that a size near 2^32 cannot wrap past the check.
  if (uint64_t{size} > remaining - NET_SKIN_BLOCK_HEADER) return false;
  out->hash = {net_get_u32(p), net_get_u32(p + 4)};
  out->size = size;
  out->thumbnail = p[12];
  // The data stays in the message's own storage and may be empty. Each accepted block moves the
  // offset on by at least its 13-byte header, so a walk over the message comes to an end.
  out->data = p + NET_SKIN_BLOCK_HEADER;
  *offset += NET_SKIN_BLOCK_HEADER + size;
  return true;
}
