// The dojo's ban table: who was kicked (a ban of so many turns) or banned for good, and the rule
// that matches a player against it. It is lockstep state: the host's kick and ban pages write it
// on every machine at the same turn, the world snapshot carries it to a joiner, and the host's
// server reads it (under g_game_lock) to refuse a banned joiner.
#pragma once
#include <cstdint>

// One ban. 160 bytes.
struct BanEntry {
  int32_t expiry;      // g_turn_number the ban ends at; -1 permanent; 0 (or reached) a free entry
  uint8_t spare[4];
  uint8_t user_id[16];  // the platform user identifier; present when its last 8 bytes are not all 0
  char name[64];       // account name, at most 63 characters
  char note[64];       // display name in the dojo, at most 63 characters
  uint32_t address;    // IPv4, network byte order
  uint8_t spare2[4];
};
static_assert(sizeof(BanEntry) == 160, "BanEntry is a 160-byte record");

constexpr int32_t BAN_LIST_SIZE = 64;
constexpr int32_t BAN_KICK_SECONDS = 300;  // a kick bans for this long; a ban is for good
constexpr int32_t BAN_TURNS_PER_SECOND = 10;

extern BanEntry g_ban_list[BAN_LIST_SIZE];  // all zero at start-up

// The seat of each player row of the kick and ban pages' menu, -1 past the last: built with the
// menu and read at the click, so every machine and a joiner agree on who a row names.
constexpr int32_t KICK_LIST_ROWS = 8;
extern int32_t g_kick_list_seats[KICK_LIST_ROWS];

// An entry with expiry 0, the texts cut to 63 characters (null stays empty); a null identifier
// is all zero.
BanEntry dojo_make_ban_entry(const char* note, const uint8_t user_id[16], uint32_t address, const char* name);
// The entry of seat 0-7's player: its display name (g_seat_names) as the note, its record's
// identifier, address and account name; an empty entry for any other seat.
BanEntry dojo_seat_ban_entry(int32_t seat);
// The entry's text, at most 127 characters: the name or else the address as "%02d.%02d.%02d.%02d",
// then " ('note')" when there is a note, then for a timed ban " - unban in N" (tenths of the
// turns left).
void dojo_format_ban(const BanEntry& e, char out[128]);
// Whether the identifier's last 8 bytes are not all zero.
bool dojo_has_user_id(const uint8_t user_id[16]);
// Permanent, or g_turn_number still below its expiry.
bool dojo_ban_active(const BanEntry& e);
// Both with an identifier: the identifiers are equal; else both with a name: the names are equal
// ignoring case; else the addresses are equal.
bool dojo_ban_matches(const BanEntry& e, const BanEntry& other);
// The first active entry of g_ban_list that matches, or -1.
int32_t dojo_find_ban(const BanEntry& e);
bool dojo_is_banned(const BanEntry& e);
// Nothing when the player is banned already or no entry is free; else the first inactive entry
// takes it, for seconds x 10 turns from now, or for good when seconds is 0 or less.
void dojo_add_ban(const BanEntry& e, int32_t seconds);
// Every entry that matches ends.
void dojo_remove_ban(const BanEntry& e);
// A hosted game of final_turn turns is over and the next starts again at turn 0: each active
// timed ban keeps the turns it had left (at least 1), and a lapsed one is freed so that it
// cannot come back to life in the next game.
void dojo_end_hosted_bans(int32_t final_turn);

// Every global of this module back to its start value (a fresh program's); tests call it.
void bans_reset_state();
