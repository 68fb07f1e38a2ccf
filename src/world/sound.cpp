// The positional rule and the raising of a positioned sound.
#include "world/sound.h"

#include "world/camera.h"
#include "util/util.h"
#include "world/events.h"

// Pan is 128 at x = 400 and moves one unit per 8 pixels: x = 0 gives -400 / 8 + 128 = 78, x = 800
// gives 178.
void snd_positional_rule(int32_t volume, float x, float y, float zoom, int32_t* out_volume, int32_t* out_pan) {
  *out_pan = util_clamp_byte(util_float_to_int(x - 400.0f) / 8 + 128);
  int32_t v = volume;
  // Beyond an edge, volume drops by an eighth of the distance plus one per unit of zoom. From 255,
  // x = -80 at zoom 1 takes off 11, and the zoom term below 16 more, leaving 228.
  if (x < 0.0f) v = util_float_to_int(static_cast<float>(v) + (x - 8.0f * zoom) * 0.125f);
  if (x > 800.0f) v = util_float_to_int(static_cast<float>(v) - ((x - 800.0f) + 8.0f * zoom) * 0.125f);
  if (y < 0.0f) v = util_float_to_int(static_cast<float>(v) + (y - 8.0f * zoom) * 0.125f);
  if (y > 600.0f) v = util_float_to_int(static_cast<float>(v) - ((y - 600.0f) + 8.0f * zoom) * 0.125f);
  float z = zoom;
  // The negated test also turns a NaN zoom into 0.
  if (!(z > 0.0f)) z = 0.0f;
  if (z > 7.8f) z = 7.8f;
  v = util_float_to_int(static_cast<float>(v) - 16.0f * z);
  *out_volume = util_clamp_byte(v);
}

void snd_raise_positional(int32_t channel, SampleId sample, float x, float y) {
  int32_t volume = 0, pan = 128;
  snd_positional_rule(255, x, y, util_lerp(&g_cam_zoom), &volume, &pan);
  sim_event_sound(channel, sample);
  sim_event_sound_volume(channel, volume);
  sim_event_sound_pan(channel, pan);
}
