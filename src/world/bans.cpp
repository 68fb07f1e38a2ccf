// The dojo's ban table. Matching keeps the identity a player asserts: the platform identifier
// when both sides have one, else the account name, else the address the server saw.
#include "world/bans.h"

#include <cstdio>
#include <cstring>

#include "world/session.h"

BanEntry g_ban_list[BAN_LIST_SIZE] = {};
int32_t g_kick_list_seats[KICK_LIST_ROWS] = {-1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// Appends as much of `add` as fits, always terminated.
void append_text(char* out, size_t size, const char* add) {
  size_t n = std::strlen(out);
  while (*add && n + 1 < size) out[n++] = *add++;
  out[n] = '\0';
}

// A text field as a terminated copy: a received entry's field need not be.
void bounded_copy(char out[64], const char field[64]) {
  std::memcpy(out, field, 64);
  out[63] = '\0';
}

// ASCII only, so that every machine compares alike whatever its locale.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(const char a[64], const char b[64]) {
  for (int32_t i = 0; i < 64; ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

BanEntry dojo_make_ban_entry(const char* note, const uint8_t user_id[16], uint32_t address, const char* name) {
  BanEntry e = {};
  if (note) std::snprintf(e.note, sizeof e.note, "%.63s", note);
  if (name) std::snprintf(e.name, sizeof e.name, "%.63s", name);
  if (user_id) std::memcpy(e.user_id, user_id, sizeof e.user_id);
  e.address = address;
  return e;
}

BanEntry dojo_seat_ban_entry(int32_t seat) {
  if (seat < 0 || seat >= 8) return BanEntry{};
  // Bounded copies: the names came from other machines.
  const SessionPlayer& p = g_session_players[seat];
  char note[32];
  std::memcpy(note, g_seat_names[seat], sizeof note);
  note[31] = '\0';
  char account[32];
  std::memcpy(account, p.account_name, sizeof account);
  account[31] = '\0';
  return dojo_make_ban_entry(note, p.user_id, p.address, account);
}

void dojo_format_ban(const BanEntry& e, char out[128]) {
  // Built in a buffer of its own and copied once: a text printed into itself is undefined.
  char text[128] = {};
  char name[64];
  bounded_copy(name, e.name);
  if (name[0]) {
    append_text(text, sizeof text, name);
  } else {
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&e.address);  // network order: first octet first
    char dotted[32];
    std::snprintf(dotted, sizeof dotted, "%02d.%02d.%02d.%02d", ip[0], ip[1], ip[2], ip[3]);
    append_text(text, sizeof text, dotted);
  }
  char note[64];
  bounded_copy(note, e.note);
  if (note[0]) {
    append_text(text, sizeof text, " ('");
    append_text(text, sizeof text, note);
    append_text(text, sizeof text, "')");
  }
  if (e.expiry > 0) {
    char tail[32];
    std::snprintf(tail, sizeof tail, " - unban in %d", (e.expiry - g_turn_number) / BAN_TURNS_PER_SECOND);
    append_text(text, sizeof text, tail);
  }
  std::memcpy(out, text, sizeof text);
}

bool dojo_has_user_id(const uint8_t user_id[16]) {
  for (int32_t i = 8; i < 16; ++i) {
    if (user_id[i] != 0) return true;
  }
  return false;
}

bool dojo_ban_active(const BanEntry& e) { return e.expiry < 0 || g_turn_number < e.expiry; }

bool dojo_ban_matches(const BanEntry& e, const BanEntry& other) {
  if (dojo_has_user_id(e.user_id) && dojo_has_user_id(other.user_id)) {
    return std::memcmp(e.user_id, other.user_id, sizeof e.user_id) == 0;
  }
  if (e.name[0] && other.name[0]) return same_name(e.name, other.name);
  return e.address == other.address;
}

int32_t dojo_find_ban(const BanEntry& e) {
  for (int32_t i = 0; i < BAN_LIST_SIZE; ++i) {
    if (dojo_ban_active(g_ban_list[i]) && dojo_ban_matches(g_ban_list[i], e)) return i;
  }
  return -1;
}

bool dojo_is_banned(const BanEntry& e) { return dojo_find_ban(e) >= 0; }

void dojo_add_ban(const BanEntry& e, int32_t seconds) {
  if (dojo_is_banned(e)) return;
  for (BanEntry& slot : g_ban_list) {
    if (dojo_ban_active(slot)) continue;
    slot = e;
    // In 64 bits: a turn number near its top plus a long ban would wrap to a free entry.
    const int64_t end = static_cast<int64_t>(g_turn_number) + static_cast<int64_t>(seconds) * BAN_TURNS_PER_SECOND;
    slot.expiry = seconds <= 0 ? -1 : static_cast<int32_t>(end > INT32_MAX ? INT32_MAX : end);
    return;
  }
}

void dojo_remove_ban(const BanEntry& e) {
  for (BanEntry& slot : g_ban_list) {
    if (dojo_ban_matches(slot, e)) slot.expiry = 0;
  }
}

void dojo_end_hosted_bans(int32_t final_turn) {
  if (final_turn < 0) final_turn = 0;
  for (BanEntry& slot : g_ban_list) {
    if (slot.expiry <= 0) continue;
    slot.expiry = slot.expiry <= final_turn ? 0 : slot.expiry - final_turn;  // at least 1 when kept
  }
}

void bans_reset_state() {
  std::memset(g_ban_list, 0, sizeof g_ban_list);
  for (int32_t& s : g_kick_list_seats) s = -1;
}
