// The cinema timeline: the film frame it stands at, the frames one 40-ms film tick advances,
// and the film's fade, the timeline running only while the fade is above 0. The screens and
// the modes move it; the decoder (platform/film) shows the frame it names.
#pragma once
#include <cstdint>

extern int32_t g_cinema_fade;  // the film's alpha, 0-255; the film timeline runs only above 0
extern int32_t g_film_speed;   // film frames per 40-ms tick
extern int32_t g_film_frame;   // the cinema film's position in film frames

// The last frame of the cinema film's full-screen opening; past it the film plays in a window
// between the letterbox bars.
constexpr int32_t FILM_LAST_FULL_FRAME = 557;

// The menu backdrop's loop: past FILM_LOOP_LAST the film starts over at FILM_LOOP_FIRST.
constexpr int32_t FILM_LOOP_FIRST = 32;
constexpr int32_t FILM_LOOP_LAST = 556;
void film_loop_backdrop();

// One 40-ms film tick of the timeline: g_film_frame advances by g_film_speed while
// g_cinema_fade is above 0. False when the timeline stands still.
bool film_timeline_tick();

// Every global of this module back to its start value (a fresh program's); tests call it.
void film_timeline_reset_state();
