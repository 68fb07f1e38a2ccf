// Ninja onslaught. The stage clock and the stage-clear sequence are the shared ones; the
// ninjas are computer opponents steered through their seats' cursors.
#include "world/ninja.h"

#include <cstdio>
#include <cstring>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/voice.h"
#include "sim/weapon.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/scenery.h"
#include "world/sound.h"
#include "world/spawners.h"
#include "world/stage.h"

// Runs a survival game in stages: the player in slot 0 against computer ninjas in the slots from 8
// up. ninja_update is the step: it carries out a pending set-up, whose form depends on the fade
// phase, then runs the play step whenever the shared fade lets it. The reset form puts the stage
// number, timers and score back; the build form reads the stage number and opponent count and
// spawns the world from them. Clearing a stage raises the opponent count, while the difficulty
// functions depend on the stage number alone.
void (*g_ninja_handle_chat_keys)() = nullptr;

namespace {

constexpr int32_t NINJA_BONUS_PER_NINJA = 2000;
constexpr int32_t PLAYER_Y = 670;
constexpr int32_t HELP_TOPIC = 29;
constexpr int32_t MIX_PRESET = 18;
constexpr float ZOOM_CLOSE = -0.85f;
constexpr float ZOOM_PLAY = 2.0f;
constexpr int32_t STAGE_SPARE_WORD = 998;

void name_fighter(Fighter& f, const char* name) {
  std::snprintf(f.display_name, sizeof f.display_name, "%s", name);
}

// What every fighter of the game starts with.
void prime_fighter(Fighter& f, const char* name, int32_t team) {
  name_fighter(f, name);
  f.mushroom = 0;
  f.butterflies = 0;
  f.held_ent = 0;
  f.health = 1.0f;
  f.team = team;
}

// The ninjas' pointers ask for slot -1, which names no particular slot, so the result is compared
// with the seat. A mismatch is only reported; the pointer stays where it landed.
void spawn_pointer(int32_t seat, int32_t slot) {
  const int32_t got = ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0,
                                ent_word_f(1.3f), slot);
  // The opponents find their cursors by slot: a pointer elsewhere would steer nothing.
  if (got != seat) std::fprintf(stderr, "ninja: pointer of seat %d landed in slot %d\n", seat, got);
}

void camera_to_player(bool snap) {
  const Fighter& p = g_fighters[0];
  float x = static_cast<float>(p.body_x);
  float y = p.particles[POINT_HEAD].y;
  // Entity 0 counts as no head here. Without a usable head entity the camera aims at the body's x
  // and the head particle's y.
  if (p.head_ent > 0 && p.head_ent < MAX_ENTITIES) {
    x = g_entities[p.head_ent].x.cur;
    y = g_entities[p.head_ent].y.cur;
  }
  // A new stage starts close on the player and moves the zoom from -0.85 to 2.0; a cleared stage
  // glides from wherever the camera is to the player and brings the zoom back to -0.85.
  if (snap) {
    util_curve_snap(&g_camera.x, x);
    util_curve_snap(&g_camera.y, y);
    util_curve_snap(&g_camera.zoom, ZOOM_CLOSE);
    util_curve_move_to(&g_camera.zoom, ZOOM_PLAY, 1.0f);
  } else {
    util_curve_move_to(&g_camera.zoom, ZOOM_CLOSE, 1.0f);
    util_curve_move_to(&g_camera.x, x, 1.0f);
    util_curve_move_to(&g_camera.y, y, 1.0f);
  }
}

void setup_reset_form() {
  stage_clear_world();
  g_stage_number = 1;
  g_stage_intro_timer = STAGE_INTRO_STEPS;
  g_stage_clear_timer = 0;
  util_curve_snap(&g_fighters[0].score_curve, 0.0f);
  g_cam_min_zoom = 0.5f;
}

void spawn_ninja(int32_t i, int32_t s) {
  // Keeps the drop about 500 from either edge: a level 3000 wide gives a span of 2000 and x from
  // 500 to 2499. The floor of 1 keeps a narrow level from taking a remainder by zero.
  const int32_t span = g_level_width - 1000;
  const int32_t x = util_random() % (span < 1 ? 1 : span) + 500;
  // Each further ninja starts 1000 higher, which staggers the arrivals: ninja 0 at -1330, ninja 2
  // at -3330.
  const int32_t slot = fighter_spawn(BODY_HUMANOID, x, -1330 - 1000 * i, NINJA_FIRST_SLOT + i, 1.01f);
  if (slot < 0 || slot >= FIGHTER_SLOTS) return;
  Fighter& f = g_fighters[slot];
  prime_fighter(f, "NINJA!", 2);
  fighter_set_character(&f, NINJA_CHARACTER);
  f.stats[STAT_AIM_TIME].f = ninja_stat_aim_time(s);
  f.stats[STAT_ACTION_THRESHOLD].i = ninja_stat_threshold(s);
  const bool odd = (i & 1) != 0;
  // Ninja 0 counts as even, so a stage with a single ninja has no weapon, butterflies or changed
  // leap threshold.
  if (!odd) return;
  f.stats[STAT_LEAP_THRESHOLD].i = 500;
  if (ninja_stage_arms_odd(s)) fighter_equip_weapon(&f, util_random() % 4 + 1);
  f.butterflies = ninja_stage_butterflies(s);
}

void setup_build_form() {
  const int32_t count = stage_opponents();
  const int32_t s = g_stage_number;
  g_cinema_fade = 0;
  ent_remove_all();
  fighter_reset_all();
  // Pointers go in right after the entities are cleared and before the scenery, so that nothing
  // else can take the slots their seats name.
  spawn_pointer(0, 0);
  for (int32_t i = 0; i < count; ++i) spawn_pointer(NINJA_FIRST_SLOT + i, -1);

  const int32_t map = ninja_stage_map(s);
  if (map != NINJA_NO_MAP) world_spawn_scenery_map(map);
  // Stages 11 to 18 get this random map on top of the table's; above 18 it is the only one.
  if (ninja_stage_has_second_map(s)) world_spawn_scenery_map(util_random() % 7);
  ent_spawn_outdoor_backdrop();

  if (s == 1) ent_spawn(ENT_HELP_SCROLL, 300.0f, 606.0f, 1.5f, ent_word_i(HELP_TOPIC), 0, 0, 0, 0, 0, 0, 0, -1);

  const int32_t player = fighter_spawn(BODY_HUMANOID, g_level_width / 2, PLAYER_Y, 0, 1.0f);
  if (player == 0) {
    prime_fighter(g_fighters[0], "PLAYER", 1);
    fighter_set_character(&g_fighters[0], g_player_character);
  }
  g_local_fighter = 0;
  for (int32_t i = 0; i < count; ++i) spawn_ninja(i, s);

  voice_start_loops();
  ent_spawn_butterflies(20);

  camera_to_player(true);
  g_cam_tracking = 0;
  int32_t follow[CAM_FOLLOW_SLOTS] = {};
  // Entry 0 stays 0, which is the player's slot. With three ninjas the list begins 0, 8, 9, 10.
  for (int32_t i = 0; i < count && i + 1 < CAM_FOLLOW_SLOTS; ++i) follow[i + 1] = NINJA_FIRST_SLOT + i;
  cam_set_follow_list(follow);
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_PRESET, 0.0f, 0.0f);

  g_time_bonus = NINJA_BONUS_PER_NINJA * count;
  g_stage_spare = STAGE_SPARE_WORD;
  g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
}

void step_running() {
  const int32_t count = stage_opponents();
  cam_follow_living_fighters();
  stage_step_clock(true);
  if (cam_is_settled()) g_cam_tracking = 1;
  g_local_fighter = 0;
  cursor_update(0, g_player_inputs);
  for (int32_t i = 0; i < count; ++i) cursor_update(NINJA_FIRST_SLOT + i, g_player_inputs);

  voice_update_loops();
  ent_spawn_mushrooms_maybe();
  ent_spawn_pot_maybe();
  ent_spawn_boulder_maybe();

  if (ninja_stage_won()) {
    // Runs in every step the stage stays won. Only the step in which the shared sequence reports
    // the next stage raises the opponent count, and the count stops at STAGE_MAX_OPPONENTS.
    const bool next = stage_step_clear();
    sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_PRESET, 0.0f, 0.0f);
    camera_to_player(false);
    // Undoes the tracking that a settled camera may have switched on earlier in this same step, so
    // the camera stays on the player during the clear.
    g_cam_tracking = 0;
    if (next && g_opponent_count < STAGE_MAX_OPPONENTS) g_opponent_count = stage_opponents() + 1;
  }

  if (g_fighters[0].health <= 0.0f) stage_end_game();
}

}  // namespace

void ninja_start_game() {
  game_start_session();
  g_mode_ninja = 1;
  g_mode_dojo = g_mode_athletics = g_mode_chuchu = g_mode_soccer = 0;
  g_opponent_count = 1;
  g_game_state = STATE_PLAYING;
}

void ninja_setup_stage() {
  g_hiscore_back_state = STATE_SINGLE_PLAYER_MENU;
  voice_stop_channels();
  g_world_frozen = 0;
  g_paused = 0;
  g_hiscore_table = NINJA_HISCORE_TABLE;
  if (g_mode_fade_phase == 0) {
    setup_reset_form();
  } else {
    setup_build_form();
  }
}

void ninja_update() {
  // The flag drops only after the set-up has run, so the chat keys and the play step below already
  // see the new stage.
  if (g_mode_init_pending) {
    ninja_setup_stage();
    g_mode_init_pending = 0;
  }
  if (g_ninja_handle_chat_keys) g_ninja_handle_chat_keys();
  if (game_fade_step()) step_running();
}

// With no opponents the loop does not run and the stage counts as won.
bool ninja_stage_won() {
  const int32_t count = stage_opponents();
  for (int32_t i = 0; i < count; ++i) {
    if (g_fighters[NINJA_FIRST_SLOT + i].health > 0.0f) return false;
  }
  return true;
}

int32_t ninja_stage_count(int32_t s) { return s < STAGE_MAX_OPPONENTS ? s : STAGE_MAX_OPPONENTS; }
int32_t ninja_stage_time_bonus(int32_t s) { return NINJA_BONUS_PER_NINJA * ninja_stage_count(s); }

// Each entry serves two stages: 1 and 2 give index 0, map 2; 13 and 14 give index 6, map 0; 17 and
// 18 give index 8, map 2.
int32_t ninja_stage_map(int32_t s) {
  static constexpr int32_t kMaps[9] = {2, 3, 4, 5, 6, 7, 0, 1, 2};
  if (s < 1 || s > 18) return NINJA_NO_MAP;
  return kMaps[(s - 1) / 2];
}

bool ninja_stage_has_second_map(int32_t s) { return s >= 11; }

// Falls by 0.05 a stage, from 0.45 at stage 1 to 0.1 at stage 8, and stays there. Unchecked, the
// formula would reach zero at stage 10 and go negative after it.
float ninja_stat_aim_time(int32_t s) {
  if (s >= 9) return 0.1f;
  return 0.5f - 0.05f * static_cast<float>(s);
}

// Stage 1 gives 980 and stage 69 gives 300, the floor that later stages keep.
int32_t ninja_stat_threshold(int32_t s) {
  const int32_t v = 10 * (99 - s);
  return v < 300 ? 300 : v;
}

bool ninja_stage_arms_odd(int32_t s) { return s >= 9; }

int32_t ninja_stage_butterflies(int32_t s) {
  if (s >= 15) return 6;
  if (s >= 13) return 3;
  return 0;
}

void ninja_reset_state() {
  g_ninja_handle_chat_keys = nullptr;
}
