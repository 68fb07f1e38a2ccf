// The HUD. Every piece is a handful of screen sprites or texts drawn in the 800 x 600 virtual
// screen; the scene drawing calls them in its own order.
//
// Drawing runs once per frame, and frames differ between machines and between runs: whatever
// it draws at random comes from the view stream, and the simulation's globals are only read
// (the fade's over-range value is limited for the draw, not written back).
#include "modes/hud.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "modes/speech.h"
#include "net/net.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/spawners.h"
#include "world/stage.h"
#include "world/story.h"

float g_damage_flash = 0.0f;
MotionCurve g_grain_curves[4] = {};
float g_grain_scroll = 0.0f;

namespace {

constexpr int32_t SLOT_FLAT = 523;         // the flat white texture
constexpr int32_t SLOT_FIRST_GRAIN = 513;  // four grain textures, 513-516
constexpr int32_t SLOT_ARROW = 590;        // the off-screen arrow
constexpr int32_t SET_BAR_FRAMES = 20;     // health, mushroom and butterfly frames
constexpr int32_t SET_HAND = 21;           // the objective hand; frame 0 is also the team marker
constexpr int32_t SET_BUBBLE = 25;
constexpr int32_t SET_BUBBLE_POINTER = 26;
constexpr int32_t SET_BAR = 37;
constexpr int32_t SET_SUN_GLOW = 19;
constexpr int32_t CURSOR_SIZE = 32;
constexpr int32_t PIPS_SIZE = 48;
constexpr int32_t FIRST_TRIGRAM_ENTRY = 15;  // sprite set 0, entry 15 + pips: trigrams 7-14
constexpr float ARROW_MARGIN_X = 400.0f - 13.0f;  // the arrow box lies 13 pixels inside the edges
constexpr float ARROW_MARGIN_Y = 300.0f - 13.0f;
constexpr int32_t MAX_BAR_COLUMNS = 8;
constexpr float BAR_LENGTH = 62.0f;

struct Rgb {
  int32_t red, green, blue;
};

int32_t to_byte(float v) {
  const int32_t i = util_float_to_int(v);
  return i < 0 ? 0 : (i > 255 ? 255 : i);
}

uint32_t argb(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  return gfx_pack_colour(util_clamp_byte(red), util_clamp_byte(green), util_clamp_byte(blue), util_clamp_byte(alpha));
}

// A HUD sprite: the plain sprite with the HUD's mip-bias word of 0.
SpriteQuad hud_sprite(float x, float y, float width, float height) {
  SpriteQuad q = gfx_sprite(x, y, width, height);
  q.mip_bias_plus_one = 0.0f;
  return q;
}

void set_colour(SpriteQuad& q, Rgb c, int32_t alpha) {
  q.red = c.red;
  q.green = c.green;
  q.blue = c.blue;
  q.alpha = util_clamp_byte(alpha);
}

// The texture slot of a sprite set's entry; -1 for an entry outside the table or a slot number
// outside 0-999 (rows come from a data file).
int32_t set_slot(int32_t set, int32_t entry) {
  if (set < 0 || set >= SPRITE_SET_COUNT || entry < 0 || entry >= SPRITE_SET_LENGTH) return -1;
  const int32_t slot = g_sprite_sets[set][entry];
  return gfx_texture_slot_valid(slot) ? slot : -1;
}

// The entry a float frame names; -1 (nothing) for NaN or a frame outside the row.
int32_t frame_entry(float frame) {
  if (!(frame >= 0.0f && frame < static_cast<float>(SPRITE_SET_LENGTH))) return -1;
  return util_float_to_int(frame);
}

void draw(int32_t slot, const SpriteQuad& q) {
  if (slot < 0) return;
  gfx_draw_lit_sprite(slot, q);
}

// The interpolated colour of an entity slot (a seat's pointer colour for seats 0-7).
Rgb entity_colour(int32_t slot) {
  const Entity* e = ent_at(slot);
  if (!e) return {255, 255, 255};
  return {to_byte(util_lerp(&e->red)), to_byte(util_lerp(&e->green)), to_byte(util_lerp(&e->blue))};
}

float lerp_pair(const float pair[2]) {
  const InterpPair p = {pair[0], pair[1]};
  return util_lerp(&p);
}

int32_t text_width(const char* text) {
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, text, &w, &h);
  return w;
}

void text(float x, float y, uint32_t colour, const char* s) { gfx_draw_text(g_font_small, x, y, colour, s); }

// Texts fade against the cinema overlay.
int32_t fade_dimmed_alpha() { return util_clamp_byte(255 - g_cinema_fade / 2); }

void full_screen(int32_t slot, int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t blend) {
  SpriteQuad q = hud_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  set_colour(q, {red, green, blue}, alpha);
  q.blend = blend;
  draw(slot, q);
}

bool humanoid(int32_t k) { return g_fighters[k].body_type == BODY_HUMANOID; }

// ---------------------------------------------------------------- cursors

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
  const int32_t entry = frame_entry(e.frame);
  const int32_t texture = set_slot(0, entry < 0 ? 0 : entry);
  const Rgb colour = {to_byte(util_lerp(&e.red)), to_byte(util_lerp(&e.green)), to_byte(util_lerp(&e.blue))};

  SpriteQuad q = hud_sprite(x + 2.0f, y + 2.0f, CURSOR_SIZE, CURSOR_SIZE);
  q.scale = scale;
  q.angle = world_lerp_angle_pair(&e.angle);
  q.u_left = e.tex_u0;
  q.v_top = e.tex_v0;
  q.u_right = e.tex_u1;
  q.v_bottom = e.tex_v1;
  set_colour(q, {0, 0, 0}, util_float_to_int(dim * 128.0f));
  draw(texture, q);

  q.x = x;
  q.y = y;
  set_colour(q, colour, util_float_to_int(dim * 255.0f));
  draw(texture, q);

  const int32_t pips = e.aux_f >= 1.0f && e.aux_f < 9.0f ? util_float_to_int(e.aux_f) : 0;
  if (pips >= 1) {
    SpriteQuad p = hud_sprite(x, y, PIPS_SIZE, PIPS_SIZE);
    p.scale = scale;
    set_colour(p, colour, util_float_to_int(dim * 200.0f));
    draw(set_slot(0, FIRST_TRIGRAM_ENTRY + pips), p);
  }
}

// ---------------------------------------------------------------- speech bubbles

struct Bubble {
  int32_t bx, by, w;
  const char* text;  // translated
};

// Whether fighter k shows a bubble, and where.
bool bubble_of(int32_t k, Bubble* b) {
  const Fighter& f = g_fighters[k];
  if (!humanoid(k) || f.speech_timer <= 0) return false;
  if (!(f.health > 0.0f) && !g_net_game) return false;
  if (f.speech[0] == '\0' || !std::memchr(f.speech, 0, sizeof f.speech)) return false;
  b->text = text_lookup(f.speech);
  b->w = text_width(b->text);
  int32_t by = util_float_to_int(util_curve_value(&f.bubble_curve));  // the label y
  b->by = by < 0 ? 0 : (by > 500 ? 500 : by);
  b->bx = hud_bubble_x(util_float_to_int(util_curve_value(&f.label_curve)), b->w);  // the label x
  return true;
}

// The bubble, then the line pointing from it to the fighter's head.
void draw_bubble(int32_t k, const Bubble& b) {
  const float bx = static_cast<float>(b.bx);
  const float by = static_cast<float>(b.by);
  SpriteQuad q = hud_sprite(bx, by + 10.0f, static_cast<float>(b.w + 64), 64.0f);
  q.no_mip = 1;
  q.mip_bias_plus_one = 1.0f;
  q.blend = BLEND_ADD;
  draw(set_slot(SET_BUBBLE, 0), q);

  const Entity* head = ent_at(g_fighters[k].head_ent);
  if (!head) return;
  const float hx = head->proj_x;
  const float hy = head->proj_y;
  const float dx = bx - hx;
  const float dy = by - hy;
  SpriteQuad line = hud_sprite(static_cast<float>(util_float_to_int((bx + hx) / 2.0f)),
                               static_cast<float>(util_float_to_int((by + hy) / 2.0f)), 20.0f,
                               static_cast<float>(util_float_to_int(std::sqrt(dx * dx + dy * dy))));
  line.angle = UTIL_PI - util_atan2f(dx, dy);
  line.no_mip = 1;
  line.mip_bias_plus_one = 1.0f;
  line.blend = BLEND_ADD;
  draw(set_slot(SET_BUBBLE_POINTER, 0), line);
}

void draw_bubble_text(int32_t k, const Bubble& b) {
  const float x = static_cast<float>(b.bx - b.w / 2);
  const float y = static_cast<float>(b.by);
  const int32_t team = g_fighters[k].team;
  if (team == 0 || team == 5) {
    // White and yellow lettering would vanish against the bubble without an outline.
    const uint32_t grey = argb(96, 96, 96, 255);
    text(x - 1.0f, y - 1.0f, grey, b.text);
    text(x + 1.0f, y - 1.0f, grey, b.text);
    text(x - 1.0f, y + 1.0f, grey, b.text);
    text(x + 1.0f, y + 1.0f, grey, b.text);
  }
  const Rgb c = entity_colour(k);
  text(x, y, argb(c.red, c.green, c.blue, 255), b.text);
}

void draw_chat_line() {
  if (!humanoid(0) || g_local_fighter != 0) return;
  char line[SPEECH_LINE_BYTES];
  std::memcpy(line, g_movie_line_edit, sizeof line);
  line[sizeof line - 1] = '\0';
  if (line[0] == '\0') return;  // nothing to see
  const int32_t w = text_width(line);
  text(static_cast<float>(401 - w / 2), 526.0f, argb(0, 0, 0, 128), line);
  text(static_cast<float>(400 - w / 2), 525.0f, argb(255, 255, 255, 128), line);
}

// ---------------------------------------------------------------- status bars

void bar_piece(int32_t set, int32_t frame, float x, float y, float width, float height, Rgb c, int32_t alpha,
               bool no_mip) {
  SpriteQuad q = hud_sprite(x, y, width, height);
  set_colour(q, c, alpha);
  q.no_mip = no_mip ? 1 : 0;
  draw(set_slot(set, frame), q);
}

float fill(float part) {
  if (!(part > 0.0f)) return 0.0f;
  return part < 1.0f ? part : 1.0f;
}

// The objective hand the story points with, over the fighter.
void draw_objective_hand(const Fighter& f, Rgb colour, int32_t a) {
  const Entity* e = ent_at(f.hand_ent);
  if (!e || e->type != ENT_OBJECTIVE_HAND || ent_int(e->p1) != 1 || !(e->health > 0.0f)) return;
  SpriteQuad q = hud_sprite(static_cast<float>(util_float_to_int(f.sound_x)),
                            e->health * 200.0f + static_cast<float>(a - 96), 48.0f, 48.0f);
  q.scale = e->health + 0.5f;
  set_colour(q, colour, util_float_to_int(ent_float(e->p7)));
  q.mirror_u = e->flip_x ? 1 : 0;
  q.no_mip = 1;
  draw(set_slot(SET_HAND, frame_entry(e->frame)), q);
}

// An arrow on the screen's edge toward a fighter who is off screen.
void draw_offscreen_arrow(float dx, float dy, Rgb colour) {
  const float d = std::sqrt(dx * dx + dy * dy);
  float ex = dx, ey = dy;
  bool off = false;
  if (ex < -ARROW_MARGIN_X) {
    ey = dy * -ARROW_MARGIN_X / dx;
    ex = -ARROW_MARGIN_X;
    off = true;
  } else if (ex > ARROW_MARGIN_X) {
    ey = dy * ARROW_MARGIN_X / dx;
    ex = ARROW_MARGIN_X;
    off = true;
  }
  if (ey < -ARROW_MARGIN_Y) {
    ex = ex * -ARROW_MARGIN_Y / ey;
    ey = -ARROW_MARGIN_Y;
    off = true;
  } else if (ey > ARROW_MARGIN_Y) {
    ex = ex * ARROW_MARGIN_Y / ey;
    ey = ARROW_MARGIN_Y;
    off = true;
  }
  if (!off) return;
  float far = d / 300.0f;
  if (!(far > 1.0f)) far = 1.0f;
  SpriteQuad q = hud_sprite(ex + 400.0f, ey + 300.0f, 13.0f, 13.0f);
  q.scale = 5.0f / (far < 3.0f ? far : 3.0f);
  q.angle = util_atan2f(dy, dx);
  const int32_t alpha = util_float_to_int(510.0f / far);
  set_colour(q, colour, alpha < 255 ? alpha : 255);
  draw(SLOT_ARROW, q);
}

// One step of a column's level: brighter while the fighter is on screen, down to 16 off it, 0
// once dead.
float step_bar_level(const Fighter& f, float head_y, int32_t column) {
  float level = g_status_bar_levels[column];
  if (!(level >= 0.0f)) level = 0.0f;
  if (f.sound_x > 0.0f && f.sound_x < 800.0f && head_y > 0.0f && head_y < 600.0f) {
    level += 4.0f;
    if (level > 255.0f) level = 255.0f;
  } else {
    level -= 2.0f;
    if (level < 16.0f) level = 16.0f;
  }
  if (f.health <= 0.0f) level = 0.0f;
  g_status_bar_levels[column] = level;
  return level;
}

// The health, mushroom and butterfly bars, each a frame and a 3-pixel bar inside it.
void draw_three_bars(const Fighter& f, float t, float base, Rgb colour, int32_t alpha) {
  if (g_hud_show_health) {
    bar_piece(SET_BAR_FRAMES, 0, t, base - 50.0f, 64.0f, 16.0f, colour, alpha, true);
    bar_piece(SET_BAR, 0, t, base - 47.0f, fill(f.health) * BAR_LENGTH, 3.0f, colour, alpha, false);
  }
  if (g_hud_show_mushrooms) {
    bar_piece(SET_BAR_FRAMES, 1, t, base - 39.0f, 64.0f, 16.0f, colour, alpha, true);
    bar_piece(SET_BAR, 0, t, base - 36.0f, fill(static_cast<float>(f.mushroom) * 0.002f) * BAR_LENGTH, 3.0f,
              colour, alpha, false);
  }
  if (g_hud_show_butterflies) {
    // Three butterflies and more flash red, more than five yellow and blue.
    Rgb flash = colour;
    if (f.butterflies > 5) {
      flash.red = util_view_random() % 255;
      flash.green = util_view_random() % 255;
      flash.blue = 255;
    } else if (f.butterflies >= 3) {
      flash.red = 255;
      flash.green = util_view_random() % 128;
      flash.blue = util_view_random() % 128;
    }
    bar_piece(SET_BAR_FRAMES, 2, t, base - 28.0f, 64.0f, 16.0f, flash, alpha, true);
    bar_piece(SET_BAR, 0, t, base - 25.0f, fill(static_cast<float>(f.butterflies) / 6.0f) * BAR_LENGTH, 3.0f,
              flash, alpha, false);
  }
}

// The face: the top-left quarter of the character's skin, over a shadow, greyed out once dead.
void draw_face(const Fighter& f, float t, float base) {
  const int32_t skin = set_slot(SPRITE_SET_FIRST_BODY_PART, f.character);
  const int32_t alpha = f.health <= 0.0f ? 64 : 255;
  SpriteQuad q = hud_sprite(t + 1.0f, base - 74.0f, 40.0f, 40.0f);
  q.scale = f.health + 0.5f;
  q.u_right = 0.25f;
  q.v_bottom = 0.25f;
  set_colour(q, {0, 0, 0}, alpha / 2);
  draw(skin, q);
  q.x = t;
  q.y = base - 76.0f;
  set_colour(q, {255, 255, 255}, alpha);
  draw(skin, q);
}

// Fighter k's column centred at t (a ninth humanoid's lies off the right edge), base y a.
void draw_fighter_bars(int32_t k, int32_t column, float t, int32_t a) {
  const Fighter& f = g_fighters[k];
  const Rgb colour = entity_colour(k);
  const float base = static_cast<float>(a);
  draw_objective_hand(f, colour, a);

  const Entity* head = ent_at(f.head_ent);
  const float head_y = head ? head->proj_y : -1.0f;  // no head: off screen
  const float level = step_bar_level(f, head_y, column);
  if (f.health > 0.0f && head) draw_offscreen_arrow(f.sound_x - 400.0f, head_y - 300.0f, colour);

  float chi = 0.0f;
  const Entity* pointer = ent_at(f.controller);
  if (pointer && pointer->type == ENT_POINTER) chi = ent_float(pointer->p4);
  SpriteQuad q = hud_sprite(t, base - 65.0f, fill(chi) * BAR_LENGTH, 12.0f);
  set_colour(q, colour, to_byte(level / 2.0f));
  q.blend = BLEND_ADD;
  draw(set_slot(SET_BAR, 0), q);

  draw_three_bars(f, t, base, colour, to_byte(level));
  draw_face(f, t, base);

  if (g_mode_dojo && g_party_game == PARTY_SOCCER) {
    SpriteQuad m = hud_sprite(t, base - 10.0f, 40.0f, 40.0f);
    set_colour(m, colour, to_byte(level / 2.0f));
    m.mirror_u = f.team == 1 ? 1 : 0;
    draw(set_slot(SET_HAND, 0), m);
  }
}

}  // namespace

int32_t hud_speech_width(const char* text) {
  if (!text) return 0;
  return text_width(text_lookup(text));
}

int32_t hud_bubble_x(int32_t x, int32_t w) {
  // Wide arithmetic: the label value may have saturated.
  int64_t bx = x;
  const int64_t half = w / 2;
  if (bx + half > 790) bx = 800 - half;
  if (bx - half < 10) bx = half + 10;
  return static_cast<int32_t>(bx);
}

// ---------------------------------------------------------------- fixed step

void hud_fade_damage_flash() {
  const float f = g_damage_flash - 0.01f;
  g_damage_flash = !(f > 0.0f) ? 0.0f : (f > 1.0f ? 1.0f : f);
}

void hud_reset_state() {
  g_damage_flash = 0.0f;
  for (MotionCurve& c : g_grain_curves) c = MotionCurve{};
  g_grain_scroll = 0.0f;
}

void hud_add_damage_flash(int32_t fighter, float amount) {
  // No flash in local party games: several players share the screen.
  const bool local = g_net_game ? fighter == g_local_seat : (fighter == g_local_fighter && !g_mode_dojo);
  if (local) g_damage_flash += amount;
}

// ---------------------------------------------------------------- frame

void hud_draw_damage_flash() {
  if (!(g_damage_flash > 0.0f)) return;
  full_screen(SLOT_FLAT, 255, 0, 0, to_byte(g_damage_flash * 255.0f), BLEND_ADD);
}

void hud_draw_fade() {
  // An over-range fade draws as full white; the value itself belongs to the fixed step.
  const int32_t alpha = g_fade_alpha >= 256 ? 255 : g_fade_alpha;
  if (alpha > 0) full_screen(SLOT_FLAT, 255, 255, 255, alpha, BLEND_ADD);
}

void hud_draw_letterbox(int32_t height) {
  const float h = static_cast<float>(height) / (g_screen_shape * g_screen_shape);
  SpriteQuad q = hud_sprite(400.0f, h / 2.0f, 800.0f, h);
  set_colour(q, {0, 0, 0}, 255);
  draw(SLOT_FLAT, q);
  q.y = 600.0f - h / 2.0f;
  draw(SLOT_FLAT, q);
}

void hud_draw_score() {
  char line[64];
  if (!g_mode_dojo) {
    if (humanoid(0)) {
      std::snprintf(line, sizeof line, "SCORE %d", util_float_to_int(util_curve_value(&g_fighters[0].score_curve)));
      text(static_cast<float>(400 - text_width(line) / 2), 24.0f, argb(64, 64, 128, fade_dimmed_alpha()), line);
    }
    hud_draw_record_line();
  }
  if (g_time_bonus > 0 && g_scene_title_ticks == 0 && g_cinema_fade == 0) {
    std::snprintf(line, sizeof line, "TIME BONUS %d", g_time_bonus);
    const int32_t w = text_width(line);
    text(static_cast<float>(401 - w / 2), 581.0f, argb(0, 0, 0, 128), line);
    text(static_cast<float>(400 - w / 2), 580.0f, argb(255, 255, 255, 255), line);
  }
}

void hud_draw_record_line() {
  const int32_t t = g_hiscore_table;
  if (t < 0 || t >= HISCORE_TABLES) return;
  const HiScoreEntry& best = g_hiscores[t].rows[0];
  char name[sizeof best.name];
  std::memcpy(name, best.name, sizeof name);
  name[sizeof name - 1] = '\0';
  const int32_t v = best.value;
  char line[96];
  if (t == 4) {
    std::snprintf(line, sizeof line, "WORLD RECORD %0.2f s : %s", 100.0 - v * 0.01, name);  // the sprint
  } else if (t >= 5 && t <= 8) {
    std::snprintf(line, sizeof line, "WORLD RECORD %0.2f m : %s", v * 0.005, name);  // the distance events
  } else if (t == 9) {
    std::snprintf(line, sizeof line, "WORLD RECORD %d: %s", v, name);
  } else {
    std::snprintf(line, sizeof line, "HI SCORE %d: %s", v, name);
  }
  text(static_cast<float>(400 - text_width(line) / 2), 5.0f, argb(64, 64, 128, fade_dimmed_alpha()), line);
}

void hud_draw_name_tags() {
  draw_chat_line();
  // Every bubble before every text, so that no bubble covers another fighter's words.
  Bubble bubbles[FIGHTER_SLOTS];
  bool shown[FIGHTER_SLOTS] = {};
  for (int32_t k = 0; k < FIGHTER_SLOTS; ++k) {
    shown[k] = bubble_of(k, &bubbles[k]);
    if (shown[k]) draw_bubble(k, bubbles[k]);
  }
  for (int32_t k = 0; k < FIGHTER_SLOTS; ++k) {
    if (shown[k]) draw_bubble_text(k, bubbles[k]);
  }
}

void hud_draw_boxed(GfxFont* font, int32_t y, uint32_t colour, const char* text, int32_t offset, uint32_t shadow) {
  int32_t w = 0, h = 0;
  gfx_measure_text(font, text, &w, &h);
  const int32_t half = w / 2;
  gfx_draw_text(font, static_cast<float>(400 + offset - half), static_cast<float>(y + offset), shadow, text);
  gfx_draw_text(font, static_cast<float>(400 - half), static_cast<float>(y), colour, text);
}

void hud_draw_status_bars(int32_t a) {
  if (g_cinema_fade != 0) return;
  int32_t n = 0;
  for (int32_t k = 0; k < FIGHTER_SLOTS; ++k) n += humanoid(k) ? 1 : 0;
  if (n > MAX_BAR_COLUMNS) n = MAX_BAR_COLUMNS;
  if (n == 0) return;
  const int32_t o = 800 / (n + 1);
  int32_t column = 0;
  for (int32_t k = 0; k < FIGHTER_SLOTS; ++k) {
    if (!humanoid(k)) continue;
    draw_fighter_bars(k, column, static_cast<float>(o - 12 + column * o), a);
    ++column;
  }
}

void hud_draw_sun_glow() {
  // The sun's slot is kept by the backdrop; a stale or unset one shows no glow.
  const Entity* sun = ent_at(g_sun_entity);
  if (!sun || sun->type != ENT_SUN) return;
  SpriteQuad q = hud_sprite(sun->proj_x, sun->proj_y, 512.0f, 512.0f);
  q.angle = sun->proj_x * 0.01f;
  q.alpha = to_byte(lerp_pair(g_light_level) * 255.0f);
  draw(set_slot(SET_SUN_GLOW, 0), q);
}

void hud_draw_film_grain(int32_t leftover_panels) {
  if (leftover_panels) ui_draw_leftover_panels();
  if (!g_options.film_grain && g_game_state != STATE_LOADING) {
    full_screen(SLOT_FLAT, 132, 77, 6, 96, BLEND_ADD_COLOUR);  // a warm tint in place of the grain
    return;
  }
  const int32_t c = util_view_random() % 4;
  for (MotionCurve& curve : g_grain_curves) {
    util_curve_advance(&curve, 0.02f);
    if (curve.elapsed == curve.duration) {
      const float target = static_cast<float>(util_view_random() % 1000) * 0.001f;
      util_curve_start(&curve, target, 0.0f, static_cast<float>(2 + util_view_random() % 4));
    }
  }
  g_grain_scroll -= 0.1f;
  if (g_grain_scroll < 0.0f) g_grain_scroll += 1.0f;
  const int32_t slot = SLOT_FIRST_GRAIN + c;
  // Without its picture the slot would draw white, and added colour would wash the screen out.
  if (g_textures[slot].name == GFX_TEXTURE_NONE) return;
  SpriteQuad q = hud_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  q.alpha = 96;
  q.u_left = util_curve_value(&g_grain_curves[c]);
  q.v_top = g_grain_scroll;
  q.u_right = q.u_left + 1.0f;
  q.v_bottom = q.v_top + 1.0f;
  q.wrap = 1;
  q.blend = BLEND_ADD_COLOUR;
  draw(slot, q);
}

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
