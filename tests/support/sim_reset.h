// Every simulation module back to its start, module by module through each one's own reset, so
// that a fixture never lists globals by hand and a new global of a module is reset with it.
#pragma once
#include "sim/ai.h"
#include "sim/character.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/hooks.h"
#include "sim/voice.h"
#include "util/util.h"
#include "world/ambience.h"
#include "world/athletics.h"
#include "world/bans.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/dojo_state.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/help_topic.h"
#include "world/hud_flags.h"
#include "world/list_rows.h"
#include "world/motion.h"
#include "world/movie.h"
#include "world/ninja.h"
#include "world/party.h"
#include "world/pulses.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/snapshot.h"
#include "world/soccer.h"
#include "world/spawners.h"
#include "world/stage.h"
#include "world/story.h"
#include "world/story_chat.h"
#include "world/view.h"

// The simulation floor (util, sim/, world/, the modes' rules) as a fresh program starts it.
inline void sim_reset_all_state() {
  util_reset_state();
  ai_reset_state();
  body_build_reset_state();
  character_reset_state();
  cursor_reset_state();
  devices_reset_state();
  fighter_reset_state();
  fighter_control_reset_state();
  hooks_reset_state();
  voice_reset_state();
  ambience_reset_state();
  cam_reset_state();
  dojo_state_reset_state();
  ent_reset_state();
  sim_events_reset_state();
  film_timeline_reset_state();
  game_state_reset_state();
  geometry_reset_state();
  help_topic_reset_state();
  hud_flags_reset_state();
  list_rows_reset_state();
  bans_reset_state();
  motion_reset_state();
  pulses_reset_state();
  scenery_reset_state();
  session_reset_state();
  settings_reset_state();
  snapshot_reset_state();
  spawners_reset_state();
  view_reset_state();
  game_reset_state();
  stage_reset_state();
  party_reset_state();
  chuchu_reset_state();
  soccer_reset_state();
  athletics_reset_state();
  story_reset_state();
  story_chat_reset_state();
  ninja_reset_state();
  movie_reset_state();
}
