// The simulation's side of one fixed step.
#include "world/step.h"

#include <cstring>

#include "sim/devices.h"
#include "util/util.h"
#include "world/ambience.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/session.h"

void world_step_begin() {
  ent_store_prev_state_all();
  if (g_turn_step == 0) {
    cam_store_prev_state();
    // Slot 0 takes the value slot 1 still holds from the step before, so it must run before the
    // update changes slot 1.
    g_light_level[0] = g_light_level[1];
    g_dark_level[0] = g_dark_level[1];
  }
  ambience_step_world();
}

void world_step_end() {
  game_end_step();
  ent_snap_prev_state_all();
}

void world_step_headless() {
  world_step_begin();
  util_fp_reset();
  g_in_sim_step = 1;
  g_render_fraction = 1.0f;
  if (g_game_state == STATE_PLAYING) game_update_frame();
  world_step_end();
  g_in_sim_step = 0;
  sim_events_clear();
  // Cleared after the update has had its chance to read them, so a press does not carry into the
  // next headless step.
  std::memset(g_key_presses, 0, sizeof g_key_presses);
}
