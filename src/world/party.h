// Dojo party games: the settings shared with the dojo pages, the start of a game and of each
// round, the per-step update with the death match's round and match rules and the dojo soccer
// match end, and the kill tally the scoreboard shows. The HUD is in party_draw.h.
#pragma once
#include <cstdint>

#include "util/util.h"

enum PartyGame : int32_t {
  PARTY_MOVIE_MAKER = 0,
  PARTY_DEATH_MATCH = 1,
  PARTY_SOCCER = 2,
  PARTY_ATHLETICS = 3,
};

extern float g_ball_gravity;  // gravity of a ball when it is built (0.2 to 1.0)
extern int32_t g_ball_slot;   // the fighter slot of the match ball
extern int32_t g_party_game;  // PartyGame: 0 the movie maker, 1 death match, 2 soccer, 3 athletics

constexpr int32_t PARTY_SEATS = 16;        // 0-7 players, 8-15 computer opponents
constexpr int32_t PARTY_PLAYER_SEATS = 8;
constexpr int32_t PARTY_FIRST_AI_SEAT = 8;
constexpr int32_t PARTY_MAX_ROUNDS = 16;
constexpr int32_t PARTY_TALLY_SLOTS = 17;  // attackers and victims: fighter slots 0-16
extern int32_t g_rounds_to_win;      // round wins that take a death match, 1-16
extern int32_t g_ai_count;           // computer opponents, seats 8 .. 7 + this
extern int32_t g_ai_skill;           // 1-6
extern int32_t g_soccer_ai_team1;    // computer players of soccer team 1 (fighter team 0)
extern int32_t g_soccer_ai_team2;    // of soccer team 2 (fighter team 1)
extern int32_t g_seat_characters[PARTY_SEATS];  // 0-15
// Each seat's team (0-7 players, 8-15 computer opponents); -1 until the dojo pages set one.
extern int32_t g_seat_teams[PARTY_SEATS];
// The toys (football, rugby ball, punch bag, ghetto blaster). No page sets them: they stay off,
// so soccer spawns its match ball and the death match none.
inline constexpr uint8_t g_toys[4] = {0, 0, 0, 0};

// The round state.
extern int32_t g_round_end_timer;  // death match: steps since the round was decided, 0 while it runs
extern int32_t g_match_end_timer;  // steps since the match was decided; soccer holds it at 201
extern int32_t g_round_winner;     // seat of the round's (last) winner, -1 none
extern uint8_t g_dead_heat;        // the round ended with nobody alive
extern int32_t g_games_won[PARTY_PLAYER_SEATS];  // matches won per seat since the dojo opened
// tally[attacker][victim]: blows on a fallen fighter, the knock-out included; kept across
// rounds and matches, cleared when the dojo pages are built.
extern int32_t g_kill_tally[PARTY_TALLY_SLOTS][PARTY_TALLY_SLOTS];
// The scoreboard's vertical place: 110 shown, -130 hidden. It follows this machine's Tab key
// and only drawing reads it, so it is no part of the snapshot.
extern MotionCurve g_scoreboard_slide;
constexpr float SCOREBOARD_SHOWN = 110.0f;
constexpr float SCOREBOARD_HIDDEN = -130.0f;

// What the party game asks of the program, installed at start-up and null headless: the
// character roster's name of a character (names of local seats), the local chat keys, the
// movie playback's next script line, a key that went down in this step (F10 in the movie
// maker), and the dojo pages to go back to.
extern const char* (*g_party_character_name)(int32_t character);
extern void (*g_party_handle_chat_keys)();
extern void (*g_party_play_recorded_line)();
extern bool (*g_party_key_went_down)(int32_t key);
extern void (*g_party_open_dojo_pages)();

// The start values of the party settings (the player's character included).
void party_reset_settings();
// Every seat without a team, playing character 0.
void party_reset_seats();

// Starts the chosen party game from the dojo pages: names, seeds, the computer opponents'
// characters and teams, then STATE_PLAYING with a round build pending.
void party_start_game();
// Builds a round: pointers, map, fighters by seat and team, toys, camera, inputs.
void party_start_round();
// The per-step update while g_mode_dojo is set.
void party_update();
// The scoreboard's slide by the Tab key, and each fallen fighter's blows counted.
void party_update_kill_tally();
// Clears the kill tally (the dojo pages are being built).
void party_clear_kill_tally();
// A fresh left click of seat 0 (in a network game only on the first step of a turn).
bool party_is_continue_click();
// Every fighter slot 0-15: a living humanoid gains 0.001; any other slot, free ones included,
// gains 0.2 when a draw % 1000 is above 980. No upper bound.
void party_regenerate_health();
// The spectators: n / 4 a row in four rows (y 270, 70, -130, -330; depth 3 to 4.5).
void party_spawn_crowd(int32_t n);

// The counts as this step may use them: g_local_players held to 0..8 and g_ai_count to
// 0..8 - players, since both may come from a host's snapshot or a movie file.
int32_t party_local_players();
int32_t party_ai_count();
// M = g_ai_skill / 6 with the skill held to 1..6.
float party_skill_factor();
// A player's name from a peer or the roster, copied with a bound: at most 31 bytes and always
// terminated; null gives "".
constexpr int32_t PARTY_NAME_BYTES = 32;
void party_copy_name(char dst[PARTY_NAME_BYTES], const char* src);
// A seat is live while its entity slot holds its pointer.
bool party_seat_live(int32_t seat);

// Every global of this module back to its start value (a fresh program's); tests call it.
void party_reset_state();
