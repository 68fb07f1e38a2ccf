// The HUD and overlays: everything drawn flat on the 800 x 600 screen over the world (damage
// flash, fade, letterbox, score and record lines, speech bubbles, status bars, cursors, sun glow,
// film grain) and the damage flash's fixed-step decay. Drawing reads
// the world and writes only the HUD's own globals; its random numbers come from the view stream.
#pragma once
#include <cstdint>

#include "util/util.h"
#include "world/hud_flags.h"

extern float g_damage_flash;  // 0..1 after each step's decay: the red flash's strength
// The film grain's drift: the u offset of each of the four grain textures, and the v scroll.
extern MotionCurve g_grain_curves[4];
extern float g_grain_scroll;  // 0..1

// ---- per fixed step
// g_damage_flash -= 0.01, then held to 0..1 (the end of every fixed step).
void hud_fade_damage_flash();

// The HUD's own state (the damage flash, the film grain) as a fresh program starts it.
void hud_reset_state();
// Adds to the damage flash when the hurt fighter is the one played at this machine.
void hud_add_damage_flash(int32_t fighter, float amount);

// ---- per frame
void hud_draw_damage_flash();
void hud_draw_fade();
void hud_draw_letterbox(int32_t height);
// "SCORE" of fighter 0 with the record line outside dojo games, and the time bonus.
void hud_draw_score();
// The best row of the current high-score table, at the top of the screen.
void hud_draw_record_line();
// The chat line being typed, then every speaking fighter's bubble and, over all bubbles, the texts.
void hud_draw_name_tags();
// The common status bars of the single-player games, one column per humanoid, at base y.
void hud_draw_status_bars(int32_t y);
void hud_draw_sun_glow();
// With the flag, the panels the screen stopped drawing first; then the grain or, with the
// option off, a warm tint (the loading screen always shows the grain).
void hud_draw_film_grain(int32_t leftover_panels);
// The pointers of the players again on top: slot 0 outside dojo games, every seat's pointer in
// them (in a network game only this machine's own, unless paused or in the dojo).
void hud_draw_cursors();

// The width of a speech text as its bubble shows it: its wording in the small font (0 before
// the fonts are loaded). The step's bubble rules measure through it.
int32_t hud_speech_width(const char* text);

// ---- placement rules
// The centre x of a bubble w wide whose label is at x: kept 10 pixels inside the right edge
// (flush with it), then at least 10 inside the left.
int32_t hud_bubble_x(int32_t x, int32_t w);
