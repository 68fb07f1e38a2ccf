// The films' sizes: the cut-scene player's timeline is low-rate frames x 2 + intro frames.
#pragma once
#include <cstdint>

constexpr int32_t FILM_WIDTH = 512;
constexpr int32_t FILM_HEIGHT = 256;
constexpr int32_t FILM_INTRO_FRAMES = 1416;   // 25 frames a second
constexpr int32_t FILM_LORES_FRAMES = 12440;  // 12.5 frames a second
