// A local dojo party game as the dojo pages start one: the program's start, the dojo flag, the
// seats' pointers that joined mice leave in their slots, then party_start_game.
#pragma once
#include <cstdint>
#include <vector>

#include "scenario.h"
#include "world/events.h"
#include "world/party.h"
#include "world/soccer.h"
#include "world/stage.h"

struct PartySeat {
  int32_t character;
  int32_t team;
};

inline std::vector<int32_t> g_party_samples;
inline void party_record_sample(int32_t, int32_t sample) { g_party_samples.push_back(sample); }

inline void party_fresh_world() {
  scenario_reset_globals();
  g_sim_seed = g_view_seed = 1234;
  g_game_state = STATE_DOJO;
  g_party_samples.clear();
  g_game_play_sample = party_record_sample;
  g_in_sim_step = 1;  // the rules tests call the step's parts directly: they draw from its stream
}

// The local players in seats 0.., each with its pointer, then the game's start.
inline void party_start(int32_t game, const std::vector<PartySeat>& players, int32_t ai_count) {
  g_mode_dojo = 1;
  g_party_game = game;
  g_local_players = static_cast<int32_t>(players.size());
  for (int32_t i = 0; i < g_local_players; ++i) {
    ent_spawn(ENT_POINTER, 400.0f, 300.0f, 0.99f, ent_word_i(i), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), i);
    g_seat_characters[i] = players[static_cast<size_t>(i)].character;
    g_seat_teams[i] = players[static_cast<size_t>(i)].team;
  }
  g_ai_count = ai_count;
  party_start_game();
}

// The party update alone, as the in-game update runs it (no fighter moves): the rules' own tests.
inline void party_updates(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    party_update();
    sim_events_clear();
  }
}

// Knocks a seat's fighter out, as a blow would.
inline void party_knock_out(int32_t seat) { g_fighters[seat].health = 0.0f; }
