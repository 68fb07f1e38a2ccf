// The HUD. Built so far: the players' cursors; the rest are seams that draw and change nothing.
#include "modes/hud.h"

#include "app/app.h"
#include "app/loading.h"
#include "modes/game.h"
#include "modes/movie.h"
#include "modes/party.h"
#include "net/net.h"
#include "render/assets.h"
#include "render/camera.h"
#include "render/sprite.h"
#include "sim/fighter.h"
#include "sim/input.h"
#include "ui/panel.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/geometry.h"

namespace {

constexpr int32_t CURSOR_SIZE = 32;
constexpr int32_t PIPS_SIZE = 48;
constexpr int32_t FIRST_TRIGRAM_ENTRY = 15;  // sprite set 0, entry 15 + pips: trigrams 7-14

// Sprite set 0's texture at an entry, 0 for an entry outside the row.
int32_t set0_texture(int32_t entry) {
  if (entry < 0 || entry >= SPRITE_SET_LENGTH) return 0;
  return g_sprite_sets[0][entry];
}

// One pointer entity drawn as the sharp cursor: shadow, cursor, then its attack pips.
void draw_cursor(Entity& e, float scale) {
  // A fighter holding a limb dims its own cursor; outside dojo games only when fighter 0 is a
  // humanoid too.
  float dim = 1.0f;
  const int32_t slot = e.slot;
  if (slot >= 0 && slot < FIGHTER_SLOTS && g_fighters[slot].selected_limb != LIMB_NONE &&
      (g_mode_dojo || g_fighters[0].body_type == BODY_HUMANOID)) {
    dim = 0.25f;
  }
  if (g_net_game && g_mode_dojo && slot == g_local_seat) {
    // The local cursor shows where the mouse is, ahead of the confirmed turns.
    cursor_update_net_local();
    float sx = 0.0f, sy = 0.0f;
    world_project(g_net_input.x, g_net_input.y, util_lerp(&e.depth), &sx, &sy);
    e.screen_x = {sx, sx};
    e.screen_y = {sy, sy};
  }
  const float x = util_lerp(&e.screen_x);
  const float y = util_lerp(&e.screen_y);
  const int32_t frame = e.frame >= 0.0f && e.frame < static_cast<float>(SPRITE_SET_LENGTH)
                            ? util_float_to_int(e.frame) : 0;
  const int32_t texture = set0_texture(frame);
  const int32_t red = util_float_to_int(util_lerp(&e.red));
  const int32_t green = util_float_to_int(util_lerp(&e.green));
  const int32_t blue = util_float_to_int(util_lerp(&e.blue));

  SpriteQuad q = gfx_sprite(x + 2.0f, y + 2.0f, CURSOR_SIZE, CURSOR_SIZE);
  q.scale = scale;
  q.angle = world_lerp_angle_pair(&e.angle);
  q.u_left = e.tex_u0;
  q.v_top = e.tex_v0;
  q.u_right = e.tex_u1;
  q.v_bottom = e.tex_v1;
  q.red = q.green = q.blue = 0;
  q.alpha = util_float_to_int(dim * 128.0f);
  gfx_draw_lit_sprite(texture, q);

  q.x = x;
  q.y = y;
  q.red = red;
  q.green = green;
  q.blue = blue;
  q.alpha = util_float_to_int(dim * 255.0f);
  gfx_draw_lit_sprite(texture, q);

  const int32_t pips = e.aux_f >= 1.0f && e.aux_f < 9.0f ? util_float_to_int(e.aux_f) : 0;
  if (pips >= 1) {
    SpriteQuad p = gfx_sprite(x, y, PIPS_SIZE, PIPS_SIZE);
    p.scale = scale;
    p.red = red;
    p.green = green;
    p.blue = blue;
    p.alpha = util_float_to_int(dim * 200.0f);
    gfx_draw_lit_sprite(set0_texture(FIRST_TRIGRAM_ENTRY + pips), p);
  }
}

}  // namespace

uint8_t g_hud_show_health = 1;
uint8_t g_hud_show_mushrooms = 1;
uint8_t g_hud_show_butterflies = 1;

void hud_step_pulse_phases() {}
void hud_draw_sun_glow() {}
void hud_draw_name_tags() {}
void hud_draw_fade() {}
void hud_draw_letterbox(int32_t) {}
void hud_draw_cursors() {
  const bool playing = g_game_state == STATE_PLAYING;
  if (g_mode_dojo && g_party_game == PARTY_MOVIE_MAKER && g_movie_mode == MOVIE_PLAY && !g_paused &&
      !g_world_frozen && playing) {
    return;  // a dojo movie plays back its own recorded cursors
  }
  if (playing && g_cinema_fade >= 16) return;
  const float zoom = util_lerp(&g_cam_zoom);
  float scale = 1.0f;
  if (zoom > 2.0f) scale = 0.5f;
  if (zoom < 0.6f) scale = 1.5f;
  if (!g_mode_dojo) {
    if (g_game_state == STATE_CHARACTER_EDITOR) scale = 0.5f;
    draw_cursor(g_entities[0], scale);  // slot 0 whatever it holds
    return;
  }
  for (int32_t s = 0; s < 8; ++s) {
    if (g_entities[s].type != ENT_POINTER) continue;
    // In a network game only this machine's own cursor, except while paused or in the dojo.
    if (g_net_game && s != g_local_seat && !g_paused && g_game_state != STATE_DOJO) continue;
    draw_cursor(g_entities[s], scale);
  }
}
void hud_draw_score() {}
// The grain itself is not drawn yet; panels the screen stopped drawing are still seen sliding out.
void hud_draw_film_grain(int32_t leftover_panels) {
  if (leftover_panels) ui_draw_leftover_panels();
}
void hud_draw_damage_flash() {}
void hud_add_damage_flash(int32_t, float) {}
void hud_draw_status_bars(int32_t) {}
