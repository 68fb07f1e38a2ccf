// Ninja onslaught through the real app_step: the world as the program starts it, the sample
// recorder, and the running-step counter the stage script counts by.
#pragma once
#include <cstring>
#include <vector>

#include "modes/ninja.h"
#include "modes/stage.h"
#include "scenario.h"
#include "sim/ai.h"

struct PlayedSample {
  int32_t channel, sample;
};
inline std::vector<PlayedSample> g_played_samples;
inline void record_sample(int32_t channel, int32_t sample) { g_played_samples.push_back({channel, sample}); }

inline void ninja_reset_stage_globals() {
  g_stage_number = g_opponent_count = g_stage_intro_timer = g_time_bonus = 0;
  g_bonus_awarded = g_stage_clear_timer = g_stage_spare = 0;
  g_hiscore_table = g_hiscore_back_state = 0;
  g_crowd_focus_x = 0;
}

// The program's start: an empty world, no mode, nothing started.
inline void ninja_fresh_world() {
  scenario_reset_globals();
  ninja_reset_stage_globals();
  std::memset(g_fighters, 0, sizeof g_fighters);
  std::memset(g_platforms, 0, sizeof g_platforms);
  std::memset(g_ai_controllers, 0, sizeof g_ai_controllers);
  ent_init_pool();
  for (PlayerInput& in : g_player_inputs) {
    in = PlayerInput{};
    in.raw_mouse = RAW_MOUSE_NONE;
  }
  g_level_width = 3200;
  g_body_spawn = ent_spawn;
  g_body_set_frame = ent_set_frame;
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_player_character = 1;
  g_game_state = STATE_MAIN_MENU;
  g_played_samples.clear();
  g_game_play_sample = record_sample;
}

// One step with the system mouse moved by (dx, dy) and no button pressed.
inline void ninja_step(int32_t dx = 0, int32_t dy = 0) { scenario_step(dx, dy, false); }

// Steps until the stage build has run (update 33 after the start): its running step 1.
inline void ninja_run_to_build() {
  while (!(g_mode_fade_phase == 1 && !g_mode_init_pending && g_fighters[0].body_type != BODY_NONE)) ninja_step();
}

inline void ninja_down_all() {
  for (int32_t i = 0; i < stage_opponents(); ++i) g_fighters[NINJA_FIRST_SLOT + i].health = 0.0f;
}
