// The credit sprite parade: strips cut from the lettering sheet slide in from the screen's edges
// in timed groups, drift, and fly out, some with a character's face popping up beside them. The
// parade keeps its own clock in parade seconds: 0.004 a fixed step, so one second is 250 steps.
#pragma once
#include <cstdint>

#include "util/util.h"

struct CreditSprite {
  MotionCurve x;    // the strip's horizontal position
  MotionCurve pop;  // the picture's pop level, 0-1
  float rest_x;     // where the slide-in stops
  float top_y;      // the strip's top edge on screen
  float start_x;    // where it set off from and returns to at the end
  uint8_t from_left;  // enters from the left and leaves to the right
  float start_time;   // the parade time at which it sets off
  float left, top, right, bottom;  // the strip on the sheet, texture coordinates
  float cell_height;  // pixels
  float strip_width;  // pixels; 0 for a sprite with no strip
  int32_t phase;      // CREDIT_PHASE_*
  float drift;        // lengthens and widens the drift
  float u_left, u_right, v_top, v_bottom;  // the picture's cell
  int32_t picture;    // texture slot, or CREDIT_NO_PICTURE
  float angle;        // the picture's tilt, radians
  float pic_x, pic_y, pic_w, pic_h;
  uint8_t random_cell;  // the picture keeps flicking to other cells
};

constexpr int32_t CREDIT_PHASE_WAITING = -1;  // waiting, or done
constexpr int32_t CREDIT_PHASE_IN = 0;
constexpr int32_t CREDIT_PHASE_DRIFT = 1;
constexpr int32_t CREDIT_PHASE_OUT = 2;
constexpr int32_t CREDIT_NO_PICTURE = -1;
constexpr int32_t CREDIT_SPRITES = 53;
constexpr int32_t CREDIT_SHEET_SLOT = 671;
constexpr int32_t CREDIT_LOGO_SLOT = 576;
constexpr float PARADE_STEP = 0.004f;  // parade seconds per fixed step

extern CreditSprite g_parade_sprites[CREDIT_SPRITES];
extern int32_t g_parade_count;
extern float g_parade_clock;
extern float g_parade_end_time;   // after it the credits text scrolls
extern float g_parade_hold_time;  // where the cut-scene player holds
extern float g_parade_next_time;
extern float g_parade_next_y;
extern uint8_t g_parade_pictures;  // sprites set up now keep their pictures

// Shared with the credits screen: the overlay (above 0 black, below 0 white, drawn at most 255)
// and the credits text's first line.
extern int32_t g_credits_fade;
extern float g_credits_text_y;

// Sets one sprite up at the layout cursors.
void credits_init_sprite(CreditSprite* sprite, int32_t kind, float drift);
// A random quarter cell of the picture's texture.
void credits_pick_sprite_cell(CreditSprite* sprite);
// The picture's pop-in: scale and alpha at pop level h, popping while rising.
void credits_picture_look(float h, bool rising, float* scale, int32_t* alpha);
// The parade as a fresh program has it.
void credits_reset_parade();
