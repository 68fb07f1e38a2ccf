// The world reset. Two things differ from a plain clear: the free list is rebuilt (8 -> 9 ->
// ... -> 1999 -> -1, head 8), so that spawns without a fixed slot work at once; and every grid
// link is -1, so that an unlink walk before the next grid rebuild ends.
#include "world/world.h"

#include <cstring>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/hooks.h"
#include "util/util.h"
#include "world/ambience.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/help_topic.h"
#include "world/hud_flags.h"
#include "world/list_rows.h"
#include "world/motion.h"
#include "world/party.h"
#include "world/pulses.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/soccer.h"
#include "world/spawners.h"
#include "world/stage.h"
#include "world/story.h"

void world_reset() {
  std::memset(g_cam_follow, 0, sizeof g_cam_follow);
  std::memset(g_player_inputs, 0, sizeof g_player_inputs);
  // ent_init_pool constructs every record (grid links -1), rebuilds the free list and makes
  // the draw order the identity.
  ent_init_pool();
  ent_grid_clear();  // every chain head -1
  g_cam_x.cur = 0.0f;
  g_cam_y.cur = 0.0f;
  g_cam_zoom.cur = 0.0f;
  sim_event_push(SIM_EVENT_WORLD_RESET, 0, 0, 0.0f, 0.0f);
  g_click_timer = 0;
  g_double_click = 0;
  g_limb_click_block = 0;
  // The active menu feeds seat 0's click guard and so g_limb_click_block: a fresh world starts
  // with none.
  sim_hook_menu_forget();
  game_clear_counts();
  g_egg_nest_slot = 0;
  g_head_cannon_drops = 0;
  g_light_level[1] = 0.0f;
  g_dark_level[1] = 0.0f;
  g_day_phase = 0.0f;
  g_sun_entity = 0;
  g_moon_entity = 0;
  std::memset(g_platforms, 0, sizeof g_platforms);
  g_ambience_sign = 0.0f;
  g_ambience_day_level = 0;
  g_ambience_night_level = 0;
  std::memset(g_pulse_phases, 0, sizeof g_pulse_phases);
  std::memset(g_pulse_sines, 0, sizeof g_pulse_sines);
  std::memset(g_status_bar_levels, 0, sizeof g_status_bar_levels);
  g_local_fighter = 0;
  g_help_topic = 0;
  g_cam_tracking = 0;
  g_followed_entity = 0;
  g_round_intro_timer = 0;
  // The party round counters and the tally; the settings and the games won stay.
  g_round_end_timer = g_match_end_timer = 0;
  g_round_winner = -1;
  g_dead_heat = 0;
  party_clear_kill_tally();
  soccer_clear_rules();
  g_state_checksum = 0;
  g_camera = Camera{};
  std::memset(g_fighters, 0, sizeof g_fighters);
  g_render_fraction = 0.0f;
  std::memset(g_list_rows, 0, sizeof g_list_rows);
  g_list_count = 0;
  g_turn_step = 0;
  // The stage globals and their spare word; the mode flags stay.
  g_opponent_count = g_stage_number = g_stage_intro_timer = g_stage_clear_timer = 0;
  g_time_bonus = g_bonus_awarded = g_stage_spare = 0;
  story_clear_state();
  g_soccer_phase = SOCCER_PLAY;
  g_session_return_state = STATE_MAIN_MENU;
  g_session_lost = 0;
  g_last_leaver = 255;

  g_sim_seed = 1234;
  g_game_speed = 1.0f;
  g_level_width = 3200;
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 1;
}
