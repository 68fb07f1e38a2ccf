// The movie block, movie files, the recorder and the player.
#pragma once
#include <cstdint>

enum MovieMode : int32_t {
  MOVIE_OFF = 0,  // until the first recording or playback
  MOVIE_RECORD = 1,
  MOVIE_PLAY = 2,
};

constexpr int32_t MOVIE_LAST_FRAME = 9999;  // the frame counter stays here once reached

extern int32_t g_movie_frame;  // 0..MOVIE_LAST_FRAME; advances once per live seat per step
extern MovieMode g_movie_mode;

void movie_reset();

// Every global of this module back to its start value (a fresh program's); tests call it.
void movie_reset_state();
