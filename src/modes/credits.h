// The ending and credits screen (game state 6) and the credit sprite parade the credits and the
// cut-scene player run (credits_parade.h holds the parade's records).
#pragma once
#include <cstdint>

struct MenuPanel;

// One slide of the slideshow: its size, centre and the pixels it drifts by each step.
struct CreditSlide {
  int32_t width, height, x, y, x_step, y_step;
};
constexpr int32_t CREDIT_SLIDES = 14;
constexpr int32_t CREDIT_TEXT_LINES = 160;

extern int32_t g_ending_countdown;  // 255 -> 0 over the ending; clicks count only at 0
extern MenuPanel g_ending_menu;
extern int32_t g_slideshow_state;   // 0 before the white flash, 1 during it, 2 after
extern int32_t g_slide_index;       // 0-13
extern float g_slide_clock;         // 0-1 through a slide
extern int32_t g_slide_pan_x;
extern int32_t g_slide_pan_y;
extern const CreditSlide g_slides[CREDIT_SLIDES];
extern const char* const g_credits_text[CREDIT_TEXT_LINES];

// Enters the screen: the ending with its butterflies when ending is set, else the credits alone
// (the caller sets the state).
void credits_start(bool ending);
// One fixed step of state 6.
void credits_update();
// One frame of state 6.
void credits_draw();
// The overlay and the credits text.
void credits_draw_text();
// The current slide.
void credits_draw_slide();
// A slide's alpha at t (0-1): fading in to the middle, out after it.
int32_t credits_slide_alpha(float t);
// The music lines of the credits text whose y lies in [583, 600) in this step send the ten
// layers toward their digits.
void credits_step_music();

// The screen and its parade as a fresh program has them.
void credits_reset_state();

// The parade of lettered strips: laid out (pictures: the credits; without, the cut-scene
// player's, where only the logo shows one), stepped (hold: stop at the hold point) and drawn.
void credits_build_parade(bool pictures);
void credits_step_sprites(bool hold);
void credits_draw_sprites();
