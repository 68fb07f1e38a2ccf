// Speech bubbles' rules, run inside the fighter update of the step.
//
// The timer and the placement read the width of a line as the HUD will draw it, which only the
// program's font knows: the simulation asks it through the text-width hook (0 without one, so a
// run without fonts shows every line for the 31-step minimum). The line itself stays the key or
// the plain text it was said as; only measuring and drawing look it up.
#include "world/speech_bubble.h"

#include <cstring>

#include "sim/fighter.h"
#include "sim/hooks.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/movie.h"

namespace {

// The bytes before the first NUL, at most max.
size_t bounded_length(const char* text, size_t max) {
  const void* nul = std::memchr(text, 0, max);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : max;
}

// The speech's width as drawn; a record restored from outside is terminated first.
int32_t line_width(Fighter* f) {
  f->speech[sizeof f->speech - 1] = 0;
  return sim_hook_speech_width(f->speech);
}

// The head's projected screen y, where the label rises from; the body's screen y without a head.
float head_screen_y(const Fighter& f) {
  if (const Entity* h = ent_at(f.head_ent); h && f.head_ent > 0) return h->proj_y;
  return f.sound_y;
}

void move_toward(MotionCurve* c, float target) { util_curve_move_to(c, target, SPEECH_LABEL_SECONDS); }

}  // namespace

void speech_update_bubble(Fighter* f) {
  if (!f) return;
  f->speech[sizeof f->speech - 1] = 0;
  f->speech_prev[sizeof f->speech_prev - 1] = 0;
  if (std::strcmp(f->speech, f->speech_prev) != 0) {
    const int32_t half = line_width(f) / 2;
    f->speech_timer = half > SPEECH_MIN_STEPS ? half : SPEECH_MIN_STEPS;
  }
  f->speech_timer = f->speech_timer - 1 < 0 ? 0 : f->speech_timer - 1;
  std::memcpy(f->speech_prev, f->speech, sizeof f->speech_prev);
}

void speech_place_label(Fighter* f) {
  if (!f) return;
  const float head_y = head_screen_y(*f) - SPEECH_LABEL_RISE;
  if (f->speech_timer < 1) {
    util_curve_snap(&f->label_curve, f->sound_x);
    util_curve_snap(&f->bubble_curve, head_y);
    return;
  }
  const float tx = static_cast<float>(util_float_to_int(f->sound_x));
  const float ty = static_cast<float>(util_float_to_int(head_y));
  if (util_curve_value(&f->label_curve) != tx) move_toward(&f->label_curve, tx);
  if (util_curve_value(&f->bubble_curve) != ty) move_toward(&f->bubble_curve, ty);

  // Keep clear of the bubbles of lower slots, which never move for this one.
  const float x = util_curve_value(&f->label_curve);
  const float y = util_curve_value(&f->bubble_curve);
  const float gap = static_cast<float>(SPEECH_BUBBLE_GAP);
  const float hw = static_cast<float>(line_width(f) / 2);
  float low = y, high = y;
  const int32_t below = f->slot < FIGHTER_COUNT ? f->slot : FIGHTER_COUNT;
  for (int32_t j = 0; j < below; ++j) {
    Fighter& o = g_fighters[j];
    if (o.body_type != BODY_HUMANOID || o.speech_timer <= 0) continue;
    const float xj = util_curve_value(&o.label_curve);
    const float hj = static_cast<float>(line_width(&o) / 2);
    const float dx = x - xj;
    if (!((dx < 0.0f ? -dx : dx) < hw + hj)) continue;
    const float yj = util_curve_value(&o.bubble_curve);
    if (yj <= y && yj + gap > y && yj + gap > high) high = yj + gap;
    if (yj > y && yj - gap < y && yj - gap < low) low = yj - gap;
  }
  if (high > y) move_toward(&f->bubble_curve, high);
  if (low < y) move_toward(&f->bubble_curve, low);
}

bool speech_say_text(int32_t k, const char* text, size_t max_chars) {
  if (!text || !util_in_range(k, 0, FIGHTER_COUNT - 1)) return false;
  Fighter& f = g_fighters[k];
  size_t n = bounded_length(text, max_chars);
  if (n > sizeof f.speech - 1) n = sizeof f.speech - 1;
  std::memcpy(f.speech, text, n);
  f.speech[n] = 0;
  f.speech_prev[0] = 0;
  return true;
}

bool speech_set_line(int32_t seat, const char* text, size_t length) {
  if (!util_in_range(seat, 0, SPEECH_SEATS - 1)) return false;
  return speech_say_text(seat, text, length < SPEECH_RELAY_MAX ? length : SPEECH_RELAY_MAX);
}

void speech_play_recorded_line() {
  int32_t speaker = 0;
  if (const char* line = movie_take_due_line(&speaker)) speech_say_text(speaker, line, SPEECH_RECORDED_MAX);
}
