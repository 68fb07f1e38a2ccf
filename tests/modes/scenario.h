// The in-game scenario, built as a scene entry would build it: one humanoid of seat 0 on team 1
// standing on the bare floor of a 3200-wide level, seat 0's pointer in entity slot 0, the
// camera following it, every step through the real app_step with the mouse written as the
// window layer writes it (sensitivity 1: a mouse unit is a world unit).
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "../support/sim_reset.h"
#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "app/sim_link.h"
#include "modes/cinema.h"
#include "net/dojo.h"
#include "net/net.h"
#include "platform/input.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "ui/text.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/story.h"

// Every simulation global at its start value, through each module's own reset, and the
// platform's input at rest. The program's hooks go back in after: the simulation starts without
// them, but every scenario runs through the program's step, which has them installed. Cinema
// clips load on the caller, so a scene's step never races a loader thread.
inline void scenario_reset_globals() {
  sim_reset_all_state();
  app_install_sim_hooks();
  input_reset();
  cinema_reset_state();
  dojo_front_end_reset_state();
  cinema_set_synchronous_loads(true);
  g_story_state = STORY_NO_STATE;  // a world of its own: no story scene runs in it
}

inline void scenario_build() {
  scenario_reset_globals();
  ent_remove_all();
  g_sim_seed = 1234;
  g_view_seed = 1234;
  g_game_state = STATE_PLAYING;
  PlayerInput& in = g_player_inputs[0];
  in.x = in.x_copy = 1000.0f;
  in.y = in.y_copy = 300.0f;
  ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
  const int32_t slot = fighter_spawn(BODY_HUMANOID, 1000, 670, 0, 1.0f);
  g_fighters[slot].team = 1;
  int32_t follow[CAM_FOLLOW_SLOTS];
  for (int32_t& s : follow) s = -1;
  follow[0] = 0;
  cam_set_follow_list(follow);
  cam_snap(1000.0f, 400.0f, 0.75f);
  g_cam_tracking = 1;
}

// One fixed step with this much mouse motion and the left button as given.
inline void scenario_step(int32_t dx, int32_t dy, bool left) {
  g_mouse_dx = dx;
  g_mouse_dy = dy;
  g_mouse_left = left ? 1 : 0;
  app_step();
}

// Mouse motion that takes seat 0's cursor toward (x, y), at most `max_step` per axis.
inline void scenario_aim(float x, float y, float max_step, int32_t* dx, int32_t* dy) {
  const PlayerInput& in = g_player_inputs[0];
  float mx = std::round(x - in.x);
  float my = std::round(y - in.y);
  if (mx > max_step) mx = max_step;
  if (mx < -max_step) mx = -max_step;
  if (my > max_step) my = max_step;
  if (my < -max_step) my = -max_step;
  *dx = static_cast<int32_t>(mx);
  *dy = static_cast<int32_t>(my);
}

// The state the scenario replays: fighters 0-15 from `character` on, the entity pool, the
// inputs, the simulation seed, the camera and the frame's own globals.
inline uint32_t scenario_hash() {
  uint32_t h = 0;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(&g_fighters[s]);
    h = util_hash(base + offsetof(Fighter, character), sizeof(Fighter) - offsetof(Fighter, character), h);
  }
  h = util_hash(g_entities, sizeof g_entities, h);
  h = util_hash(&g_entity_free_head, sizeof g_entity_free_head, h);
  h = util_hash(g_player_inputs, sizeof g_player_inputs, h);
  h = util_hash(&g_sim_seed, sizeof g_sim_seed, h);
  h = util_hash(&g_camera, sizeof g_camera, h);
  const InterpPair cam[] = {g_cam_x, g_cam_y, g_cam_zoom, g_cam_yaw, g_cam_pitch};
  h = util_hash(cam, sizeof cam, h);
  const int32_t ints[] = {g_letterbox_height, g_letterbox_target, g_pause_ticks, g_mushroom_count,
                          g_butterfly_count, g_pot_count, g_wasp_nest_count, g_nest_limb_count,
                          g_dragon_count, g_boulder_count, g_star_count, g_weapon_pickup_count,
                          g_rock_count, g_egg_nest_slot, g_followed_entity, g_first_grid_entity,
                          g_limb_click_block, g_cam_tracking, g_paused, g_world_frozen};
  h = util_hash(ints, sizeof ints, h);
  const float floats[] = {g_day_phase, g_light_level[0], g_light_level[1], g_dark_level[0],
                          g_dark_level[1], g_game_speed, g_manual_zoom_level, g_cam_min_zoom};
  h = util_hash(floats, sizeof floats, h);
  h = util_hash(g_pulse_phases, sizeof g_pulse_phases, h);
  h = util_hash(g_status_bar_levels, sizeof g_status_bar_levels, h);
  return h;
}

// A copy of everything scenario_hash reads, and what the step reads besides (platforms,
// draw order, the view seed), to restore mid-run.
struct ScenarioSnapshot {
  Fighter fighters[FIGHTER_COUNT];
  Entity entities[MAX_ENTITIES];
  int32_t free_head;
  int32_t draw_order[MAX_ENTITIES];
  PlayerInput inputs[INPUT_CONTROLLERS];
  uint32_t sim_seed, view_seed;
  Camera camera;
  InterpPair cam[5];
  int32_t follow[CAM_FOLLOW_SLOTS];
  uint8_t tracking, paused, frozen;
  int32_t letterbox[2], pause_ticks, egg_nest, followed, first_grid, click_block, click_timer;
  float day, light[2], dark[2], speed, manual_zoom;
  float pulses[8], bars[16];
};

inline void scenario_save(ScenarioSnapshot* s) {
  std::memcpy(s->fighters, g_fighters, sizeof g_fighters);
  std::memcpy(s->entities, g_entities, sizeof g_entities);
  s->free_head = g_entity_free_head;
  std::memcpy(s->draw_order, g_entity_draw_order, sizeof g_entity_draw_order);
  std::memcpy(s->inputs, g_player_inputs, sizeof g_player_inputs);
  s->sim_seed = g_sim_seed;
  s->view_seed = g_view_seed;
  s->camera = g_camera;
  s->cam[0] = g_cam_x; s->cam[1] = g_cam_y; s->cam[2] = g_cam_zoom; s->cam[3] = g_cam_yaw; s->cam[4] = g_cam_pitch;
  std::memcpy(s->follow, g_cam_follow, sizeof g_cam_follow);
  s->tracking = g_cam_tracking; s->paused = g_paused; s->frozen = g_world_frozen;
  s->letterbox[0] = g_letterbox_height; s->letterbox[1] = g_letterbox_target;
  s->pause_ticks = g_pause_ticks; s->egg_nest = g_egg_nest_slot; s->followed = g_followed_entity;
  s->first_grid = g_first_grid_entity; s->click_block = g_limb_click_block; s->click_timer = g_click_timer;
  s->day = g_day_phase; s->light[0] = g_light_level[0]; s->light[1] = g_light_level[1];
  s->dark[0] = g_dark_level[0]; s->dark[1] = g_dark_level[1]; s->speed = g_game_speed;
  s->manual_zoom = g_manual_zoom_level;
  std::memcpy(s->pulses, g_pulse_phases, sizeof g_pulse_phases);
  std::memcpy(s->bars, g_status_bar_levels, sizeof g_status_bar_levels);
}

inline void scenario_restore(const ScenarioSnapshot* s) {
  std::memcpy(g_fighters, s->fighters, sizeof g_fighters);
  std::memcpy(g_entities, s->entities, sizeof g_entities);
  ent_pool_rescan();  // the table was written wholesale
  g_entity_free_head = s->free_head;
  std::memcpy(g_entity_draw_order, s->draw_order, sizeof g_entity_draw_order);
  std::memcpy(g_player_inputs, s->inputs, sizeof g_player_inputs);
  g_sim_seed = s->sim_seed;
  g_view_seed = s->view_seed;
  g_camera = s->camera;
  g_cam_x = s->cam[0]; g_cam_y = s->cam[1]; g_cam_zoom = s->cam[2]; g_cam_yaw = s->cam[3]; g_cam_pitch = s->cam[4];
  std::memcpy(g_cam_follow, s->follow, sizeof g_cam_follow);
  g_cam_tracking = s->tracking; g_paused = s->paused; g_world_frozen = s->frozen;
  g_letterbox_height = s->letterbox[0]; g_letterbox_target = s->letterbox[1];
  g_pause_ticks = s->pause_ticks; g_egg_nest_slot = s->egg_nest; g_followed_entity = s->followed;
  g_first_grid_entity = s->first_grid; g_limb_click_block = s->click_block; g_click_timer = s->click_timer;
  g_day_phase = s->day; g_light_level[0] = s->light[0]; g_light_level[1] = s->light[1];
  g_dark_level[0] = s->dark[0]; g_dark_level[1] = s->dark[1]; g_game_speed = s->speed;
  g_manual_zoom_level = s->manual_zoom;
  std::memcpy(g_pulse_phases, s->pulses, sizeof g_pulse_phases);
  std::memcpy(g_status_bar_levels, s->bars, sizeof g_status_bar_levels);
}

// ---------------------------------------------------------------- the scripted run

enum ScenarioPhase : int32_t {
  PHASE_SETTLE = 0,    // 100 steps, no button
  PHASE_TO_HEAD = 1,   // the cursor onto the head
  PHASE_DRAG = 2,      // 200 steps held, the cursor leading to the right and up
  PHASE_LET_GO = 3,    // 100 steps released
  PHASE_TO_WRIST = 4,  // the cursor onto the right wrist
  PHASE_LIFT = 5,      // 60 steps held, the cursor rising
  PHASE_LAND = 6,      // 100 steps released
};

// What one step left behind.
struct ScenarioRecord {
  int32_t phase;
  float left_y, right_y, pelvis_y, head_y;
  uint8_t left_pinned, right_pinned;
  int32_t planted, standing, selected, lift, body_x;
};

constexpr int32_t SCENARIO_STEPS = 100 + 1 + 200 + 100 + 1 + 60 + 100;

// The phase of step `step` (0-based) of the script.
inline int32_t scenario_phase(int32_t step) {
  static constexpr int32_t kPhaseEnds[7] = {100, 101, 301, 401, 402, 462, 562};
  for (int32_t p = 0; p < 7; ++p) {
    if (step < kPhaseEnds[p]) return p;
  }
  return PHASE_LAND;
}

// The script's mouse for one step, read from the body as it stands.
inline void scenario_script_step(int32_t phase) {
  const Fighter& f = g_fighters[0];
  int32_t dx = 0, dy = 0;
  bool left = false;
  switch (phase) {
    case PHASE_TO_HEAD:
      scenario_aim(f.particles[POINT_HEAD].x, f.particles[POINT_HEAD].y, 10000.0f, &dx, &dy);
      break;
    case PHASE_DRAG:
      scenario_aim(static_cast<float>(f.body_x) + 500.0f, f.particles[POINT_PELVIS].y - 200.0f, 10.0f, &dx, &dy);
      left = true;
      break;
    case PHASE_TO_WRIST:
      scenario_aim(f.particles[POINT_RIGHT_WRIST].x, f.particles[POINT_RIGHT_WRIST].y, 10000.0f, &dx, &dy);
      break;
    case PHASE_LIFT:
      scenario_aim(g_player_inputs[0].x, f.particles[POINT_PELVIS].y - 600.0f, 30.0f, &dx, &dy);
      left = true;
      break;
    default:
      break;
  }
  scenario_step(dx, dy, left);
}

inline void scenario_record(int32_t phase, ScenarioRecord* r) {
  const Fighter& f = g_fighters[0];
  r->phase = phase;
  r->left_y = f.particles[POINT_LEFT_ANKLE].y;
  r->right_y = f.particles[POINT_RIGHT_ANKLE].y;
  r->pelvis_y = f.particles[POINT_PELVIS].y;
  r->head_y = f.particles[POINT_HEAD].y;
  r->left_pinned = f.particles[POINT_LEFT_ANKLE].pinned;
  r->right_pinned = f.particles[POINT_RIGHT_ANKLE].pinned;
  r->planted = f.planted_feet;
  r->standing = f.standing;
  r->selected = f.selected_limb;
  r->lift = f.lift_energy;
  r->body_x = f.body_x;
}

// Steps `from` to the end of the script on the present state. Records every step (when
// records is given, indexed by step), hashes every 50th step and the last into hashes[step /
// 50], and snapshots after step `save_at` into *save. Returns the final hash.
inline uint32_t scenario_continue(int32_t from, ScenarioRecord* records, uint32_t* hashes,
                                  int32_t save_at = -1, ScenarioSnapshot* save = nullptr) {
  for (int32_t step = from; step < SCENARIO_STEPS; ++step) {
    const int32_t phase = scenario_phase(step);
    scenario_script_step(phase);
    if (records) scenario_record(phase, &records[step]);
    const int32_t done = step + 1;
    if (hashes && (done % 50 == 0 || done == SCENARIO_STEPS)) hashes[done / 50] = scenario_hash();
    if (save && done == save_at) scenario_save(save);
  }
  return scenario_hash();
}

// The whole script from a fresh build.
inline uint32_t scenario_run(ScenarioRecord* records, uint32_t* hashes, int32_t save_at = -1,
                             ScenarioSnapshot* save = nullptr) {
  scenario_build();
  return scenario_continue(0, records, hashes, save_at, save);
}
