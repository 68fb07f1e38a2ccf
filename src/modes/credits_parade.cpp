// The credit sprite parade. Its draws from util_random are made inside the step, in sprite
// order, so a run of the credits is the same run every time it starts from the same seed.
#include "modes/credits_parade.h"

#include <cmath>
#include <cstring>

#include "audio/sound.h"
#include "modes/credits.h"
#include "render/device.h"
#include "render/sprite.h"
#include "sim/character.h"
#include "sim/devices.h"
#include "util/util_math.h"
#include "world/sound.h"

// Lays out, times, moves and draws the strips and their pictures. credits_build_parade fills
// g_parade_sprites in order, while credits_init_sprite takes each start time and height from two
// layout cursors and moves them on. credits_step_sprites compares those times with g_parade_clock
// and takes a sprite from waiting through slide-in, drift and exit back to waiting;
// credits_draw_sprites only reads the result. Past the end time the same step scrolls the credits
// text and darkens the overlay, so a build has to come before the first step.
CreditSprite g_parade_sprites[CREDIT_SPRITES];
int32_t g_parade_count = 0;
float g_parade_clock = 0.0f;
float g_parade_end_time = 0.0f;
float g_parade_hold_time = 0.0f;
// With g_parade_next_y, the layout cursor: read and moved while sprites are set up, not used by
// the step.
float g_parade_next_time = 0.0f;
float g_parade_next_y = 0.0f;
uint8_t g_parade_pictures = 0;
int32_t g_credits_fade = 0;
float g_credits_text_y = 0.0f;

namespace {

constexpr SampleId SAMPLE_BODY_IMPACT_SOUND = 34;
constexpr SampleId SAMPLE_SWORD = 53;
constexpr SampleId SAMPLE_SWIPE = 90;
constexpr int32_t SKIN_SET = 44;  // g_sprite_sets row of the characters' skins
// A quarter of a second after the logo's start at 2.0, the moment its pop begins.
constexpr float SWORD_TIME = 2.25f;

// The strip's left edge on the sheet, by kind.
int32_t strip_edge(int32_t kind) {
  // A kind is group * 100 + row, so 203 is row 3 of group 2. For group 0 the number serves as the
  // right edge, as credits_init_sprite starts those strips at 0. Rows past a table's end, such as
  // 309 and 310, give -1: no strip.
  static const int16_t g0[16] = {443, 378, 487, 487, 368, 305, 303, 471, 445, 445, 360, 636, 478, 409, 253, 170};
  static const int16_t g1[8] = {550, 695, 492, 640, 815, 777, 555, 630};
  static const int16_t g2[11] = {377, 140, 250, 287, 360, 410, 437, 288, 264, 360, 235};
  static const int16_t g3[9] = {775, 838, 816, 790, 763, 794, 685, 786, 924};
  const int32_t row = kind % 100;
  switch (kind / 100) {
    case 0: return row < 16 ? g0[row] : -1;
    case 1: return row < 8 ? g1[row] : -1;
    case 2: return row < 11 ? g2[row] : -1;
    case 3: return row < 9 ? g3[row] : -1;
    default: return -1;
  }
}

int32_t skin(int32_t character) { return g_sprite_sets[SKIN_SET][character]; }

// The upper end is left out because it is the next step's lower end, so a time is caught by one
// step only. A time before the clock's starting value is not caught at all.
bool crosses(float t) { return g_parade_clock <= t && t < g_parade_clock + PARADE_STEP; }

// The exact compare counts on util_curve_advance leaving elapsed equal to duration when a move
// ends.
bool arrived(const MotionCurve& c) { return c.elapsed == c.duration; }

// Goes to the next whole second: 1.06 becomes 2.0, and a time that is already whole moves on by a
// full second.
void next_second(float y) {
  g_parade_next_time = std::floor(g_parade_next_time) + 1.0f;
  g_parade_next_y = y;
}

void add(int32_t* n, int32_t kind, float drift = 0.0f) {
  // The layout adds exactly 53 sprites and fills the array; one more would be dropped without
  // moving the cursors.
  if (*n >= CREDIT_SPRITES) return;
  credits_init_sprite(&g_parade_sprites[(*n)++], kind, drift);
}

void add_all(int32_t* n, std::initializer_list<int32_t> kinds) {
  for (int32_t k : kinds) add(n, k);
}

void sheet_copy(const CreditSprite& s, float x, float y, int32_t shade, int32_t alpha) {
  SpriteQuad q = gfx_sprite(x, y, s.strip_width, s.cell_height);
  q.red = q.green = q.blue = shade;
  q.alpha = alpha;
  q.u_left = s.left;
  q.u_right = s.right;
  q.v_top = s.top;
  q.v_bottom = s.bottom;
  gfx_draw_lit_sprite(CREDIT_SHEET_SLOT, q);
}

}  // namespace

void credits_pick_sprite_cell(CreditSprite* s) {
  // Two columns by three rows: six of the texture's sixteen cells can come up.
  s->u_left = static_cast<float>(util_random() % 2) * 0.25f;
  s->v_top = static_cast<float>(util_random() % 3) * 0.25f;
  s->u_right = s->u_left + 0.25f;
  s->v_bottom = s->v_top + 0.25f;
  // Makes credits_step_sprites go on picking new cells for the sprite.
  s->random_cell = 1;
}

void credits_init_sprite(CreditSprite* s, int32_t kind, float drift) {
  if (!s) return;
  *s = CreditSprite{};
  s->u_left = 0.0f;
  s->u_right = 1.0f;
  s->v_top = 0.0f;
  s->v_bottom = 1.0f;
  s->pic_x = 200.0f;
  s->pic_y = 300.0f;
  s->pic_w = 150.0f;
  s->pic_h = 150.0f;
  s->picture = CREDIT_NO_PICTURE;
  s->phase = CREDIT_PHASE_WAITING;
  s->drift = drift;
  s->top_y = g_parade_next_y;
  s->start_time = g_parade_next_time;
  // Neighbours in a group set off 0.02 seconds, five steps, apart.
  g_parade_next_time += 0.02f;

  const int32_t group = kind / 100;
  const int32_t row = kind % 100;
  const int32_t c = strip_edge(kind);
  // Kind 201 has edge 140 in group 2, row 1: left 140, right 544, width 404, top 32 + 672 = 704,
  // bottom 736. Without a strip, width and height stay 0 and the drawing passes over it.
  if (c >= 0) {
    static const float base[4] = {3.5f, 0.0f, 672.0f, 672.0f};
    static const float cell[4] = {42.666668f, 64.0f, 32.0f, 32.0f};
    static const float right[4] = {-1.0f, 1024.0f, 544.0f, 1024.0f};
    s->cell_height = cell[group];
    s->left = group == 0 ? 0.0f : static_cast<float>(c);
    s->right = group == 0 ? static_cast<float>(c) : right[group];
    s->top = static_cast<float>(row) * s->cell_height + base[group];
    s->bottom = s->top + s->cell_height;
    // Taken while the edges are still pixels, before the division by the sheet's 1024.
    s->strip_width = s->right - s->left;
    s->left /= 1024.0f;
    s->right /= 1024.0f;
    s->top /= 1024.0f;
    s->bottom /= 1024.0f;
  }

  static const int32_t cast[8] = {1, 0, 6, 4, 2, 3, 7, 1};
  if (group == 1 && row < 8) {
    s->picture = skin(cast[row]);
    credits_pick_sprite_cell(s);
  } else if (kind == 0 || kind == 1 || kind == 2 || kind == 305 || kind == 310) {
    s->picture = skin(5);
    // The cell, then x, then y: another order would give a different parade from the same seed.
    // The centre falls at 100-699 across and 100-499 down.
    credits_pick_sprite_cell(s);
    s->pic_w = s->pic_h = 50.0f;
    s->pic_x = static_cast<float>(100 + util_random() % 600);
    s->pic_y = static_cast<float>(100 + util_random() % 400);
  } else if (kind == 309) {
    s->picture = CREDIT_LOGO_SLOT;
    s->pic_x = 400.0f;
    s->pic_y = 300.0f;
    s->pic_w = 300.0f;
    s->pic_h = 125.0f;
  }

  if (group < 2) {
    s->from_left = 0;
    util_curve_snap(&s->x, 1100.0f);
    s->rest_x = 700.0f;
  } else {
    s->from_left = 1;
    util_curve_snap(&s->x, -300.0f);
    s->rest_x = 600.0f;
  }
  // Comes after the random draws and leaves random_cell set, so a parade without pictures uses
  // util_random just as one with them does. Its strips rest at 550 and 450 instead of 700 and 600.
  if (!g_parade_pictures) {
    s->picture = CREDIT_NO_PICTURE;
    s->rest_x -= 150.0f;
  }
  util_curve_snap(&s->pop, 0.0f);
  s->start_x = s->x.value;
  // After kind 201 at 240 the next top is 240 + 32 - 6 = 266, and after kind 100 there it is 324.
  // A sprite with no strip moves the cursor up by 6.
  g_parade_next_y = s->top_y + s->cell_height - 6.0f;  // stacked strips overlap by 6 pixels
}

void credits_build_parade(bool pictures) {
  g_credits_fade = 0;
  g_credits_text_y = 600.0f;
  g_parade_next_time = 1.0f;
  g_parade_next_y = 240.0f;
  int32_t n = 0;
  // Group 1 keeps the flag the last build left: off.
  add_all(&n, {201, 100, 308});
  next_second(240.0f);
  g_parade_pictures = 1;  // the logo always shows
  add(&n, 309);
  next_second(240.0f);
  g_parade_pictures = pictures ? 1 : 0;
  // A drift of 4 keeps this strip up for about 5 seconds while the groups of seconds 4 to 7 come
  // and go beneath it, hence their start at 263.
  add(&n, 200, 4.0f);
  add_all(&n, {100, 301});
  next_second(263.0f);
  add_all(&n, {101, 300});
  next_second(263.0f);
  add_all(&n, {103, 304});
  next_second(263.0f);
  add_all(&n, {105, 303});
  next_second(263.0f);
  add_all(&n, {102, 307});
  // The cursor stands at 7.04 here, so the hold falls at 8.1, as the group of second 7 flies out,
  // and the next group waits until 9.0.
  g_parade_hold_time = std::floor(g_parade_next_time) + 1.1f;
  g_parade_next_time = std::floor(g_parade_next_time) + 2.0f;
  g_parade_next_y = 240.0f;
  add(&n, 203, 1.0f);
  add_all(&n, {104, 302});
  next_second(263.0f);
  add_all(&n, {106, 306});
  next_second(240.0f);
  add_all(&n, {204, 1, 0, 2, 305, 310, 310, 310, 310});
  next_second(240.0f);
  g_parade_pictures = 0;
  add_all(&n, {205, 107});
  g_parade_next_time = std::floor(g_parade_next_time + 0.25f) + 1.0f;
  g_parade_next_y = 240.0f;
  add_all(&n, {206, 0, 3, 4});
  next_second(240.0f);
  add_all(&n, {202, 102});
  next_second(240.0f);
  add_all(&n, {208, 5, 6, 13});
  next_second(240.0f);
  add_all(&n, {207, 1, 3});
  next_second(240.0f);
  add(&n, 209, 2.0f);
  add_all(&n, {7, 8});
  next_second(263.0f);
  add_all(&n, {15, 10, 9, 12});
  next_second(263.0f);
  add_all(&n, {11, 14});
  g_parade_count = n;
  // The last group starts at 19.0, which makes this 20.04. From the credits' starting clock of
  // -0.8333 that is about 5218 steps before the text moves.
  g_parade_end_time = g_parade_next_time + 1.0f;
  g_parade_clock = 0.5f;
  next_second(240.0f);
}

void credits_step_sprites(bool hold) {
  if (g_parade_clock > g_parade_end_time) {
    g_credits_text_y -= 0.4f;
    if (g_key_down[VK_SPACE]) g_credits_text_y -= 1.5f;
    // Uses up the presses while the text scrolls, so they are not left for other code to act on.
    g_key_presses[VK_SPACE] = 0;
  }
  // Starts once the first line has risen 50 pixels, about 125 steps without space, and needs 255
  // steps to reach full black.
  if (g_credits_text_y < 550.0f && g_credits_fade < 255) g_credits_fade += 1;
  // Returns before the clock moves, so the parade stays frozen. The hold time lies before the end
  // time, so a held parade does not reach the scrolling.
  if (hold && g_parade_clock > g_parade_hold_time) return;
  if (g_parade_clock < SWORD_TIME && SWORD_TIME <= g_parade_clock + PARADE_STEP) snd_play_sample(CH_EFFECT_2, SAMPLE_SWORD);

  const int32_t count = g_parade_count < CREDIT_SPRITES ? g_parade_count : CREDIT_SPRITES;
  for (int32_t i = 0; i < count; ++i) {
    CreditSprite& s = g_parade_sprites[i];
    // Waiting sprites draw here too, with a chance of 3 in 100 a step, so the order of sprites is
    // part of the random sequence.
    if (s.random_cell && util_random() % 100 < 3) credits_pick_sprite_cell(&s);
    const float sign = s.from_left ? 1.0f : -1.0f;
    // Waiting also marks a finished sprite, but the clock only moves forward, so its start is not
    // crossed again.
    if (s.phase == CREDIT_PHASE_WAITING && crosses(s.start_time)) {
      s.phase = CREDIT_PHASE_IN;
      util_curve_move_to(&s.x, s.rest_x, 0.125f);
      // A draw of 0 tilts by -0.25 radians and one of 32767 by 0.25.
      s.angle = static_cast<float>((util_random() / 32767.0 - 0.5) * 0.5);
      // Only strips from the right make the sound, so a pair such as 101 and 300 gives one swipe.
      if (!s.from_left) snd_play_sample(CH_UI, SAMPLE_SWIPE);
    }
    if (s.phase == CREDIT_PHASE_IN && arrived(s.x)) {
      s.phase = CREDIT_PHASE_DRIFT;
      // A drift of 0 covers 20 pixels in 0.875 seconds, a drift of 4 covers 36 in 4.875. With the
      // 0.125 of the slide-in, a strip leaves 1 + drift seconds after its start, as a later group
      // sets off.
      const float d = (s.drift * 0.2f + 1.0f) * 20.0f;
      util_curve_move_to(&s.x, s.x.value + sign * d, s.drift + 0.875f);
    }
    if (s.phase == CREDIT_PHASE_DRIFT && arrived(s.x)) {
      s.phase = CREDIT_PHASE_OUT;
      util_curve_move_to(&s.x, s.x.value + sign * 800.0f, 0.1f);
      if (!s.from_left) snd_play_sample(CH_UI, SAMPLE_SWIPE);
    }
    if (s.phase == CREDIT_PHASE_OUT && arrived(s.x)) {
      s.phase = CREDIT_PHASE_WAITING;
      util_curve_snap(&s.x, s.start_x);
      util_curve_snap(&s.pop, 0.0f);
    }
    if (s.picture != CREDIT_NO_PICTURE) {
      // The pop runs on the start time, not the phase: up from 0.25 to 0.45 seconds, down from
      // 0.75 to 1.0, so it is over before the strip has flown out.
      if (crosses(s.start_time + 0.25f)) util_curve_move_to(&s.pop, 1.0f, 0.2f);
      if (crosses(s.start_time + 0.275f)) snd_play_sample(CH_EFFECT_3, SAMPLE_BODY_IMPACT_SOUND);
      if (crosses(s.start_time + 0.75f)) util_curve_move_to(&s.pop, 0.0f, 0.25f);
    }
    util_curve_advance(&s.x, PARADE_STEP);
    util_curve_advance(&s.pop, PARADE_STEP);
  }
  // Moved after the loop, so all sprites test their times against the same interval.
  g_parade_clock += PARADE_STEP;
}

void credits_picture_look(float h, bool rising, float* scale, int32_t* alpha) {
  float b = 0.0f;
  int32_t a = 0;
  if (rising) {
    // At h = 0 this gives b = 0, scale 30 and alpha 0; at 0.2 the cosine is 0, so b = 1 and the
    // scale is 2.73. Up to h = 1 the picture then swells slightly and settles, as the divisor
    // damps the cosine.
    b = 1.0f - std::fabs(util_cosf(3.14159265f * h * 2.5f)) / (51.0f * h * h + 1.0f);
    b = util_clampf(b, 0.0f, 1.0f);
    a = util_float_to_int(b * 2048.0f);
  } else {
    // Meets the rising branch at h = 1, where b is 1 in both, so the turn shows no jump. At h = 0
    // the alpha is 0, which also hides a picture at rest before its pop.
    b = 2.0f - h;
    a = util_float_to_int(h * 256.0f);
  }
  if (scale) *scale = 3.0f / (b + 0.1f);
  if (alpha) *alpha = util_clamp_byte(a);
}

void credits_draw_sprites() {
  const int32_t count = g_parade_count < CREDIT_SPRITES ? g_parade_count : CREDIT_SPRITES;
  // Fast strips leave up to 32 fainter copies over the distance they cover in 0.002 seconds.
  const auto copies = [](const CreditSprite& s, float* f) {
    *f = s.x.rate * 0.002f;
    // An exit averages 8000 pixels a second, so f is 16 and 17 copies are drawn. A still strip
    // gets one.
    const int32_t n = util_float_to_int(std::fabs(*f)) + 1;
    return n < 32 ? (n < 1 ? 1 : n) : 32;
  };
  for (int32_t i = 0; i < count; ++i) {
    const CreditSprite& s = g_parade_sprites[i];
    if (s.phase < 0 || s.strip_width <= 0.0f) continue;
    float f = 0.0f;
    const int32_t n = copies(s, &f);
    // The shadow covers 93 percent of the strip's distance from rest, so it trails the strip and
    // lines up with it at the resting place.
    const float base = s.rest_x + (s.x.value - s.strip_width / 3.0f - s.rest_x) * 0.93f;
    for (int32_t k = n - 1; k >= 0; --k) {
      // The copies share the opacity: 17 of them get 255 / 17 = 15 each, halved to 7 for the
      // shadow. Copy 0 lies at the strip's own place and is drawn last.
      sheet_copy(s, base + (static_cast<float>(k) / static_cast<float>(n)) * f, s.top_y + 5.0f + s.cell_height / 2.0f,
                 0, (255 / n) / 2);
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    const CreditSprite& s = g_parade_sprites[i];
    if (s.phase < 0 || s.picture == CREDIT_NO_PICTURE) continue;
    float scale = 1.0f;
    int32_t alpha = 0;
    credits_picture_look(s.pop.value, s.pop.rate > 0.0f, &scale, &alpha);
    SpriteQuad q = gfx_sprite(s.pic_x, s.pic_y, s.pic_w, s.pic_h);
    q.scale = scale;
    q.alpha = alpha;
    q.u_left = s.u_left;
    q.u_right = s.u_right;
    q.v_top = s.v_top;
    q.v_bottom = s.v_bottom;
    const bool logo = s.picture == CREDIT_LOGO_SLOT;
    // The logo is drawn once and upright; other pictures get a black shadow 20 pixels off and a
    // flat silhouette 10 pixels off beneath them, both with the same tilt.
    if (!logo) {
      SpriteQuad shadow = q;
      shadow.x += 20.0f;
      shadow.y += 20.0f;
      shadow.angle = s.angle;
      shadow.red = shadow.green = shadow.blue = 0;
      gfx_draw_lit_sprite(s.picture, shadow);
      SpriteQuad silhouette = q;
      silhouette.x += 10.0f;
      silhouette.y += 10.0f;
      silhouette.angle = s.angle;
      // Colour from white, alpha from the picture; set back at once so nothing after it is white.
      gfx_set_colour_source(GFX_COLOUR_FLAT);
      gfx_draw_lit_sprite(s.picture, silhouette);
      gfx_set_colour_source(GFX_COLOUR_TEXTURE);
    }
    q.angle = logo ? 0.0f : s.angle;
    gfx_draw_lit_sprite(s.picture, q);
  }
  // A separate last pass, so the lettering lies over the pictures of all sprites.
  for (int32_t i = 0; i < count; ++i) {
    const CreditSprite& s = g_parade_sprites[i];
    if (s.phase < 0 || s.strip_width <= 0.0f) continue;
    float f = 0.0f;
    const int32_t n = copies(s, &f);
    for (int32_t k = n - 1; k >= 0; --k) {
      sheet_copy(s, s.x.value - s.strip_width / 3.0f + (static_cast<float>(k) / static_cast<float>(n)) * f,
                 s.top_y + s.cell_height / 2.0f, 255, 255 / n);
    }
  }
}

void credits_reset_parade() {
  // Zeroed records read as sliding in with picture slot 0, so it is the count of 0 that keeps them
  // from being stepped or drawn.
  std::memset(g_parade_sprites, 0, sizeof g_parade_sprites);
  g_parade_count = 0;
  g_parade_clock = g_parade_end_time = g_parade_hold_time = 0.0f;
  g_parade_next_time = g_parade_next_y = 0.0f;
  g_parade_pictures = 0;
  g_credits_fade = 0;
  // Below the 550 at which credits_step_sprites starts to darken, so credits_build_parade has to
  // set it to 600 before the next step.
  g_credits_text_y = 0.0f;
}
