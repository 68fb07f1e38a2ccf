// Athletics events. Not built yet: the step and the HUD are seams; the continue click the
// events and the dojo share is here.
#include "modes/athletics.h"

#include "modes/game.h"
#include "sim/cursor.h"
#include "world/entity.h"
#include "world/session.h"

int32_t g_athletics_current = 0;  // not built yet: the events move it

namespace {

// Any joined seat (its pointer live) clicking afresh.
bool any_joined_seat_clicks() {
  for (int32_t seat = 0; seat < INPUT_SEATS; ++seat) {
    if (g_entities[seat].type == ENT_POINTER && cursor_fresh_left_click(seat)) return true;
  }
  return false;
}
}  // namespace

void athletics_start_game(AthleticsEvent) {}
void athletics_update() {}
void athletics_init() {}
void athletics_update_event() {}
void athletics_draw_hud() {}

bool athletics_is_continue_click() {
  if (g_net_game) return g_session_running && g_turn_step == 0 && any_joined_seat_clicks();
  if (g_mode_dojo) return any_joined_seat_clicks();
  return cursor_fresh_left_click(0);
}

void athletics_reset_state() {
  g_athletics_current = 0;
}
