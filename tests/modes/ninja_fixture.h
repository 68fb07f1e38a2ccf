// Ninja onslaught through the real app_step: the world as the program starts it, the sample
// recorder, and the running-step counter the stage script counts by.
#pragma once
#include <cstring>
#include <vector>

#include "ninja_script.h"
#include "scenario.h"
#include "sim/ai.h"
#include "world/ninja.h"
#include "world/snapshot.h"
#include "world/stage.h"

struct PlayedSample {
  int32_t channel, sample;
};
inline std::vector<PlayedSample> g_played_samples;
inline void record_sample(int32_t channel, int32_t sample) { g_played_samples.push_back({channel, sample}); }

// The program's start: an empty world, no mode, nothing started.
inline void ninja_fresh_world() {
  scenario_reset_globals();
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

// ---------------------------------------------------------------- the whole game

// What the scripted game saw: the award of each stage, the count of each stage, the stage in
// which the game ended, the final score target, and the compact hash after every step.
struct NinjaGameRun {
  std::vector<int32_t> awards;
  std::vector<int32_t> counts;  // g_opponent_count at each stage's build
  std::vector<int32_t> next_stage_at;  // running step of the old stage in which the next began
  int32_t final_stage = 0;
  float final_score = 0.0f;
  bool player_alive_at_forced_ends = true;
  int32_t steps = 0;
  std::vector<uint32_t> hashes;
};

// The script (ninja_script.h) ends stage 8 with the player's death at running step 50.

// Runs the game from ninja_start_game to its end. With hash_scratch, records the compact hash
// after every step. `after_step`, when given, runs after each step with the step count.
template <class AfterStep>
inline void ninja_play_game(NinjaGameRun* run, uint8_t* hash_scratch, AfterStep after_step) {
  ninja_start_game();
  int32_t running_step = 0;  // of the present stage; 0 before its build
  int32_t stage = 0;
  for (int32_t step = 0; step < 20000 && g_game_state == STATE_PLAYING; ++step) {
    const bool builds = g_mode_fade_phase == 1 && g_mode_init_pending;
    if (builds) {
      running_step = 0;
      stage = g_stage_number;
      run->counts.push_back(g_opponent_count);
    }
    int32_t dx = 0, dy = 0;
    ninja_script_mouse(step, &dx, &dy);
    const int32_t stage_before = g_stage_number;
    const int32_t clear_before = g_stage_clear_timer;
    ninja_step(dx, dy);
    run->steps = step + 1;
    if (stage > 0) running_step += 1;
    if (clear_before == 0 && g_stage_clear_timer == 1) run->awards.push_back(g_bonus_awarded);
    if (stage > 0 && g_stage_number != stage_before) run->next_stage_at.push_back(running_step);
    if (hash_scratch) run->hashes.push_back(world_state_hash(hash_scratch));
    after_step(run->steps);
    if (g_game_state != STATE_PLAYING || stage == 0 || g_mode_init_pending) continue;
    if (stage < 8 && running_step == ninja_script_end_step(stage) && g_stage_clear_timer == 0) {
      run->player_alive_at_forced_ends = run->player_alive_at_forced_ends && g_fighters[0].health > 0.0f;
      ninja_down_all();
    }
    if (stage == 8 && running_step == 49) {
      run->player_alive_at_forced_ends = run->player_alive_at_forced_ends && g_fighters[0].health > 0.0f;
      g_fighters[0].health = 0.0f;
    }
  }
  run->final_stage = g_stage_number;
  run->final_score = g_fighters[0].score_curve.target;
}

inline void ninja_play_game(NinjaGameRun* run, uint8_t* hash_scratch) {
  ninja_play_game(run, hash_scratch, [](int32_t) {});
}
