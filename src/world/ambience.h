// The ambience the world's height and light set: the sign of the height factor of the last
// step (ground ambience below zero, wind above), the levels of the day and night ambience, and
// their per-step rule. The music mixer (audio/music) sets the channels' volumes from them.
#pragma once
#include <cstdint>

#include "util/util.h"

extern float g_ambience_sign;         // the ambience factor of the last step
extern int32_t g_ambience_day_level;  // 0-255
extern int32_t g_ambience_night_level;

// What one ambience step reads.
struct AmbienceInput {
  InterpPair cam_y;        // the camera's y
  float fraction;          // where between the pairs' values the step reads them
  InterpPair light_level;  // daylight 0..1
  InterpPair dark_level;   // -1..0
  int32_t game_state;
};

// The height factor e: -1 high in the sky, +1 on the ground.
float ambience_height_factor(const AmbienceInput* in);
// One step: the height factor's sign crossing zero swaps the ambience pair (raised as sound
// events: ground ambience 11/12 below, wind 88/89 above), then the light sets the levels in play
// and elsewhere they fade a level a step, held to 0-255.
void ambience_step(const AmbienceInput* in);
// The step as the world runs it, on the present camera and light.
void ambience_step_world();

// Every global of this module back to its start value (a fresh program's); tests call it.
void ambience_reset_state();
