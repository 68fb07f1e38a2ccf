// Joining and leaving a dojo: the host opening its dojo and joining its own server, a guest's
// join, what every machine does with the join, slot, leave and skin messages, the dojo's own
// description (g_session_info).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/bans.h"  // BanEntry and its text, which names a leaver

// The description of a dojo. 360 bytes.
struct ServerInfo {
  char host[32];      // dotted IPv4 address of the host
  char name[32];      // the dojo's name
  char password[32];  // on a guest only byte 0 is used: 0 none, else a password is set
  int8_t max_players;
  int8_t players;
  char player_names[8][32];
  int16_t ping;       // milliseconds, -1 unknown
  int32_t version;
};
static_assert(sizeof(ServerInfo) == 360, "ServerInfo is a 360-byte record");

// The current dojo: on the host its own settings, on a guest the dojo picked in the list.
extern ServerInfo g_session_info;
// All zero, ping -1, version 2000.
void join_reset_session_info();

// Opens a dojo on the dojo_port setting (host): the server, then this machine's own client.
// False, with "Failed to create a server" posted and nothing left running, when either fails.
bool dojo_open();
bool dojo_open_on(uint32_t port);  // port 0: an ephemeral port (tests)
// Joins the dojo at host:port with the password (null none). False, with "Failed to join that
// dojo" posted, when the connection cannot be made.
bool dojo_join(const char* host, uint32_t port, const char* password);
// MSG_JOIN with NET_VERSION, the local player's skin hash and the password's characters.
void dojo_send_join(const char* password);
// The team of a joining fighter from the humanoids on each team 0-7 (the joiner included): in
// soccer (party game 2) team 1 while team 0 has at least as many as team 1, else team 0; in any
// other game the first team without members, or 0 when every team has some.
int32_t dojo_pick_team(const int32_t members[8], int32_t party_game);
// The occupied seats; 0 outside a network game.
int32_t dojo_count_players();
// The seat's record filled provisionally from the local character.
void dojo_fill_local_player(int32_t seat);
// Points each seat's character (8 + seat) at its skin slot or its record's textures.
void dojo_map_player_skins();
// The local player's skin hash: the selected user character's slot hash when it has a custom
// skin, else none.
void dojo_local_skin_hash(uint32_t* low, uint32_t* high);

// Handlers of the client's join messages (net_dispatch calls them inside the lockstep).
void join_on_refused(const std::vector<uint8_t>& m);
void join_on_accepted(const std::vector<uint8_t>& m);
void join_on_snapshot(const std::vector<uint8_t>& m);
void join_on_player_info(const std::vector<uint8_t>& m);
void join_on_your_slot(const std::vector<uint8_t>& m);
void join_on_player_left(const std::vector<uint8_t>& m);
void join_on_skin_data(const std::vector<uint8_t>& m);
