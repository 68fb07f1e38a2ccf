// The HUD. Not built yet: seams that draw and change nothing.
#include "modes/hud.h"

void hud_step_pulse_phases() {}
void hud_draw_sun_glow() {}
void hud_draw_name_tags() {}
void hud_draw_fade() {}
void hud_draw_letterbox(int32_t) {}
void hud_draw_cursors() {}
void hud_draw_score() {}
void hud_draw_film_grain(int32_t) {}
void hud_draw_damage_flash() {}
