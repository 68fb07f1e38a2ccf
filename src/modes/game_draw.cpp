// The in-game scene's drawing: the entities in depth order with the score pop-ups, the cinema
// film, the HUD and the running mode's overlay. It reads the world between fixed steps; the
// letterbox target and the story card's readiness are the two values it hands back.
#include "modes/game_draw.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/loading.h"
#include "modes/athletics_draw.h"
#include "modes/chuchu_draw.h"
#include "modes/cinema.h"
#include "modes/hud.h"
#include "modes/ninja_draw.h"
#include "modes/party_draw.h"
#include "modes/soccer_draw.h"
#include "modes/story_draw.h"
#include "platform/film.h"
#include "render/display.h"
#include "render/entity_draw.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/options.h"
#include "ui/text.h"
#include "util/util_math.h"
#include "world/athletics.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/party.h"
#include "world/soccer.h"
#include "world/story.h"

namespace {

void draw_scene_text_in_font(const SceneText& t) {
  // Each channel keeps only its low byte, so a value above 255 wraps instead of spilling into its
  // neighbour: an alpha of 256 would draw as 0.
  const uint32_t argb = (static_cast<uint32_t>(t.alpha & 0xff) << 24) | (static_cast<uint32_t>(t.red & 0xff) << 16) |
                        (static_cast<uint32_t>(t.green & 0xff) << 8) | static_cast<uint32_t>(t.blue & 0xff);
  gfx_draw_text(g_font_small, static_cast<float>(t.x), static_cast<float>(t.y), argb, t.text);
}

}  // namespace

void (*g_scene_text_sink)(const SceneText& text) = draw_scene_text_in_font;

namespace {

// The light globals are plain {previous, current} arrays, so they are repacked into the pair
// util_lerp takes.
float lerp_pair(const float pair[2]) {
  const InterpPair p = {pair[0], pair[1]};
  return util_lerp(&p);
}

void draw_text(const SceneText& t) {
  // With a null sink the texts are dropped.
  if (g_scene_text_sink) g_scene_text_sink(t);
}

}  // namespace

bool game_score_popup_texts(const Entity& e, SceneText out[2]) {
  if (e.type != ENT_SCORE_POPUP) return false;
  int32_t x = util_lerp_int(&e.screen_x);
  int32_t y = util_lerp_int(&e.screen_y);
  // A pop-up may hang 50 pixels past the left or right edge but stays 50 inside the top and
  // bottom: (-200, 20) becomes (-50, 50).
  x = x < -50 ? -50 : (x > 850 ? 850 : x);
  y = y < 50 ? 50 : (y > 550 ? 550 : y);
  const float p4 = ent_float(e.p4);
  char text[32];
  // p1 holds the points and p4 a multiplier, shown only above 1: 500 with 3.0 reads "500 x 3",
  // with 1.0 just "500".
  if (p4 > 1.0f) {
    std::snprintf(text, sizeof text, "%d x %d", ent_int(e.p1), util_float_to_int(p4));
  } else {
    std::snprintf(text, sizeof text, "%d", ent_int(e.p1));
  }
  const int32_t alpha = util_float_to_int(ent_float(e.p2) * 255.0f);
  // The shadow comes first because the scene draws the two in array order; both share one alpha,
  // so they fade together.
  out[0] = SceneText{x + 2, y + 2, 0, 0, 0, alpha, {}};
  out[1] = SceneText{x, y, util_lerp_int(&e.red), util_lerp_int(&e.green), util_lerp_int(&e.blue), alpha, {}};
  std::memcpy(out[0].text, text, sizeof text);
  std::memcpy(out[1].text, text, sizeof text);
  return true;
}

SpriteQuad game_film_quad(int32_t film_width, int32_t film_height) {
  SpriteQuad q = gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  // The film fills only the top-left part of a 512 x 256 texture: 320 x 240 gives u 0.625 and v
  // 0.9375.
  q.u_right = static_cast<float>(film_width) / 512.0f;
  q.v_bottom = static_cast<float>(film_height) / 256.0f;
  q.alpha = g_cinema_fade;
  q.red = q.green = q.blue = 255;
  if (g_film_frame > FILM_LAST_FULL_FRAME && g_game_state != STATE_SCENE_SELECT) {
    const float open = static_cast<float>(300 - g_letterbox_height);
    // The height matches the gap between the letterbox bars. At screen shape 1, bars of 100 give
    // an 800 x 400 quad; with no bars it is 1200 x 600, cropped at the sides.
    q.width = 4.0f * open;
    q.height = 2.0f * open * g_screen_shape * g_screen_shape;
    const float light = lerp_pair(g_light_level);
    // Each channel has its own floor, so a dark level tints the film instead of blacking it out:
    // light 0 gives 204, 127, 153.
    q.red = util_float_to_int((light > 0.8f ? light : 0.8f) * 255.0f);
    q.green = util_float_to_int((light > 0.5f ? light : 0.5f) * 255.0f);
    q.blue = util_float_to_int((light > 0.6f ? light : 0.6f) * 255.0f);
  }
  return q;
}

void game_draw_scene() {
  // The loop below reads g_entity_draw_order, so the sort has to come first.
  ent_sort_draw_order();
  const bool popups = !g_mode_dojo;
  for (int32_t i = 0; i < MAX_ENTITIES; ++i) {
    const int32_t s = g_entity_draw_order[i];
    if (!ent_slot_valid(s) || g_entities[s].type == ENT_NONE) continue;
    const Entity& e = g_entities[s];
    ent_draw(e);
    SceneText texts[2];
    // The texts follow their own entity at once, so entities later in the order can cover them.
    if (popups && game_score_popup_texts(e, texts)) {
      draw_text(texts[0]);
      draw_text(texts[1]);
    }
  }
  const bool playing = g_game_state == STATE_PLAYING;
  // These pieces lie under the film, which is drawn over them next.
  if (playing) {
    hud_draw_sun_glow();
    text_draw_help();
    hud_draw_name_tags();
    menu_draw_pause_menu();
  }
  int32_t film_w = 0, film_h = 0;
  if (film_active_size(&film_w, &film_h)) gfx_draw_lit_sprite(FILM_TEXTURE_SLOT, game_film_quad(film_w, film_h));
  // Other states stop at the world and film; the game over and failed screens add their own grain
  // and fade after their menu.
  if (playing) {
    hud_draw_fade();
    if (g_letterbox_height != 0) hud_draw_letterbox(g_letterbox_height);
    cinema_draw_subtitles();
    hud_draw_cursors();
    hud_draw_score();
    const bool no_mode = !g_mode_athletics && !g_mode_dojo && !g_mode_chuchu && !g_mode_soccer && !g_mode_ninja;
    if (no_mode && !g_paused) story_draw_hud();
    if (g_mode_ninja) ninja_draw_hud();
    if (g_mode_soccer) soccer_draw_hud();
    if (g_mode_athletics) athletics_draw_hud();
    if (g_mode_chuchu) chuchu_draw_hud();
    if (g_mode_dojo) party_draw_hud();
    hud_draw_film_grain(1);
  }
  // Drawn in every state and last, so the red is added over all that this function drew.
  hud_draw_damage_flash();
}

