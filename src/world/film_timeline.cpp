// The cinema timeline.
#include "world/film_timeline.h"

// A film position that advances only while the fade is positive.
int32_t g_cinema_fade = 0;
int32_t g_film_speed = 1;
int32_t g_film_frame = 0;

bool film_timeline_tick() {
  if (g_cinema_fade <= 0) return false;  // the timeline stands still
  g_film_frame += g_film_speed;
  return true;
}

void film_loop_backdrop() {
  // Overshoot is discarded: frame 558 restarts at 32, not 33.
  if (g_film_frame > FILM_LOOP_LAST) g_film_frame = FILM_LOOP_FIRST;
}

void film_timeline_reset_state() {
  g_cinema_fade = 0;
  g_film_speed = 1;
  g_film_frame = 0;
}
