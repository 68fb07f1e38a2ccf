// The HUD. Not built yet: seams that draw and change nothing.
#include "modes/hud.h"

#include "ui/panel.h"

void hud_step_pulse_phases() {}
void hud_draw_sun_glow() {}
void hud_draw_name_tags() {}
void hud_draw_fade() {}
void hud_draw_letterbox(int32_t) {}
void hud_draw_cursors() {}
void hud_draw_score() {}
// The grain itself is not drawn yet; panels the screen stopped drawing are still seen sliding out.
void hud_draw_film_grain(int32_t leftover_panels) {
  if (leftover_panels) ui_draw_leftover_panels();
}
void hud_draw_damage_flash() {}
void hud_add_damage_flash(int32_t, float) {}
void hud_draw_status_bars(int32_t) {}
