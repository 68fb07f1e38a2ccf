// Stage counters, the fade protocol and the stage-clear sequence of the single-player games.
#include "world/stage.h"

#include "sim/combat.h"
#include "sim/fighter.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/sound.h"

// stage_reset_state repeats these start values by hand, so a change here has to be made there too.
int32_t g_stage_number = 0;
int32_t g_opponent_count = 0;
int32_t g_stage_intro_timer = 0;
int32_t g_time_bonus = 0;
int32_t g_bonus_awarded = 0;
int32_t g_stage_clear_timer = 0;
int32_t g_stage_spare = 0;
int32_t g_crowd_focus_x = 0;
int32_t g_hiscore_table = 0;
int32_t g_hiscore_back_state = STATE_MAIN_MENU;

namespace {
constexpr int32_t SAMPLE_TIME_BONUS = 55;
constexpr int32_t CLEAR_FANFARE_AT = 1;
constexpr int32_t CLEAR_BONUS_AT = 100;
// The timer must exceed this, so the next stage begins when it reaches 201.
constexpr int32_t CLEAR_NEXT_AFTER = 200;

void play_sample(int32_t channel, int32_t sample) { sim_event_sound(channel, sample); }
}  // namespace

// Called without a null check, so a replacement must be a real function.
void (*g_game_play_sample)(int32_t channel, int32_t sample) = play_sample;

int32_t stage_opponents() {
  if (g_opponent_count < 0) return 0;
  return g_opponent_count > STAGE_MAX_OPPONENTS ? STAGE_MAX_OPPONENTS : g_opponent_count;
}

// From alpha 0 the fade-out takes 32 steps and ends at 256, not 255. The step that switches to
// phase 1 still returns false, which lets the caller's pending set-up run before the first running
// step. A phase other than 0 or 1 changes nothing.
bool game_fade_step() {
  if (g_mode_fade_phase == 0) {
    g_fade_alpha += STAGE_FADE_STEP;
    if (g_fade_alpha >= 255) {
      g_mode_fade_phase = 1;
      g_mode_init_pending = 1;
    }
    return false;
  }
  if (g_mode_fade_phase != 1) return false;
  g_fade_alpha -= STAGE_FADE_STEP;
  if (g_fade_alpha < 0) g_fade_alpha = 0;
  return true;
}

void stage_clear_world() {
  g_cam_tracking = 0;
  sim_event_push(SIM_EVENT_SOUND_VOLUME, CH_CINEMA, 255, 0.0f, 0.0f);
  ent_remove_all();
  fighter_reset_all();
  g_fade_alpha = 0;
}

void stage_step_clock(bool keep_bonus_positive) {
  if (g_stage_intro_timer > 0) g_stage_intro_timer -= 1;
  // Tested after the decrement above, so the step that brings the intro timer from 1 to 0 already
  // takes one off the bonus.
  if (g_stage_clear_timer == 0 && g_stage_intro_timer == 0) {
    g_time_bonus -= 1;
    if (keep_bonus_positive && g_time_bonus < 0) g_time_bonus = 0;
  }
}

// The fanfare and bonus tests are equalities, so the timer has to pass through each value in
// single steps. Either form leaves the timer at n after n calls from 0, so both move to the next
// stage on call 201; test_first delays only the two sounds and the award.
bool stage_step_clear(bool test_first) {
  if (!test_first) g_stage_clear_timer += 1;
  if (g_stage_clear_timer == CLEAR_FANFARE_AT) {
    g_game_play_sample(CH_EFFECT_3, SAMPLE_WELL_DONE);
    // Without keep_bonus_positive the clock can run the bonus below zero; a late clear then awards
    // 0 instead of taking score away.
    g_bonus_awarded = g_time_bonus < 0 ? 0 : g_time_bonus;
  }
  if (g_stage_clear_timer == CLEAR_BONUS_AT) {
    g_game_play_sample(CH_UI, SAMPLE_TIME_BONUS);
    // The bonus goes to fighter slot 0 alone.
    if (g_bonus_awarded > 0) fighter_add_score(&g_fighters[0], static_cast<float>(g_bonus_awarded), 1.0f);
    g_time_bonus = 0;
  }
  if (test_first) g_stage_clear_timer += 1;
  if (g_stage_clear_timer <= CLEAR_NEXT_AFTER) return false;
  // Entering phase 1 directly skips the fade-out that phase 0 would run before asking for the
  // build.
  g_mode_fade_phase = 1;
  g_mode_init_pending = 1;
  g_stage_number += 1;
  g_stage_intro_timer = STAGE_INTRO_STEPS;
  // Back at 0, the timer lets stage_step_clock count the bonus down again once the new intro is
  // over.
  g_stage_clear_timer = 0;
  return true;
}

void stage_end_game() {
  sim_event_push(SIM_EVENT_GAME_OVER, 0, 0, 0.0f, 0.0f);
  g_game_state = STATE_GAME_OVER;
}

void stage_reset_state() {
  g_stage_number = g_opponent_count = g_stage_intro_timer = g_time_bonus = 0;
  g_bonus_awarded = g_stage_clear_timer = g_stage_spare = 0;
  g_crowd_focus_x = 0;
  g_hiscore_table = 0;
  g_hiscore_back_state = STATE_MAIN_MENU;
  // Also drops any recorder a test installed.
  g_game_play_sample = play_sample;
}
