// Everything a test of the whole program touches, back at a fresh program's start: the
// simulation floor module by module, then the loop, the input layer, the message log, the HUD,
// the screen sprites' transform, the score screens, the two editors, the list widget and the
// clip loader, each through its owner's reset.
#pragma once
#include "app/app.h"
#include "modes/cinema.h"
#include "modes/credits.h"
#include "modes/game_over.h"
#include "modes/hud.h"
#include "modes/movie_file.h"
#include "net/dojo.h"
#include "net/dojo_bans.h"
#include "platform/input.h"
#include "render/sprite.h"
#include "screens/chared.h"
#include "screens/editor.h"
#include "screens/hiscore.h"
#include "screens/list.h"
#include "support/sim_reset.h"
#include "ui/msglog.h"

inline void program_reset_all_state() {
  sim_reset_all_state();
  input_reset();
  app_reset_state();
  msglog_reset_state();
  hud_reset_state();
  sprite_reset_state();
  game_over_reset_state();
  hiscore_reset_state();
  chared_reset_state();
  list_reset_state();
  dojo_front_end_reset_state();
  dojo_bans_reset_state();
  editor_reset_state();
  movie_file_reset_state();
  cinema_reset_state();
  cinema_reset_player();
  credits_reset_state();
}
