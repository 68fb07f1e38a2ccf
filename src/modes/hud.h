// The HUD and overlays: the layers the scene drawing calls, in their final order. Built so far:
// the players' cursors, drawn sharp with a shadow over everything else; the rest are seams.
#pragma once
#include <cstdint>

// Which of the player's status bars show; every entry action sets all three.
extern uint8_t g_hud_show_health;
extern uint8_t g_hud_show_mushrooms;
extern uint8_t g_hud_show_butterflies;

void hud_step_pulse_phases();
void hud_draw_sun_glow();
void hud_draw_name_tags();
void hud_draw_fade();
void hud_draw_letterbox(int32_t height);
// The pointers of the players again on top: slot 0 outside dojo games, every seat's pointer in
// them (in a network game only this machine's own, unless paused or in the dojo).
void hud_draw_cursors();
void hud_draw_score();
void hud_draw_film_grain(int32_t leftover_panels);
void hud_draw_damage_flash();
// Adds to the damage flash when the hurt fighter is the one played at this machine.
void hud_add_damage_flash(int32_t fighter, float amount);
// The common status bars of the single-player games, at height y.
void hud_draw_status_bars(int32_t y);
