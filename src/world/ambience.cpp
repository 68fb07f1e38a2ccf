// The ambience levels and their per-step rule.
#include "world/ambience.h"

#include "world/camera.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/sound.h"

// Turns the camera's height and the world's light into ambience state, one step at a time.
// ambience_step_world copies the globals into an AmbienceInput, and ambience_step works from that
// plus the three values kept here. The factor left by the previous step is the memory that lets a
// swap be noticed, and the old levels matter outside play, where they fade.
float g_ambience_sign = 0.0f;
int32_t g_ambience_day_level = 0;
int32_t g_ambience_night_level = 0;

float ambience_height_factor(const AmbienceInput* in) {
  const float y = util_lerp_fraction(&in->cam_y, in->fraction);
  if (y < -9000.0f) return -1.0f;
  if (y > 1000.0f) return 1.0f;
  // Linear between the two limits: y = -9000 gives -1, -4000 gives 0 and 1000 gives 1, so it meets
  // the clamped ends without a jump.
  return (y + 9000.0f) * 0.0002f - 1.0f;
}

void ambience_step(const AmbienceInput* in) {
  const float e = ambience_height_factor(in);
  const float s = g_ambience_sign;
  // A stored 0, as after a reset, satisfies neither test, so the first step raises no sounds.
  if (e > 0.0f && s < 0.0f) {
    sim_event_sound(CH_AMBIENCE_DAY, 11);
    sim_event_sound(CH_AMBIENCE_NIGHT, 12);
  } else if (e < 0.0f && s > 0.0f) {
    sim_event_sound(CH_AMBIENCE_DAY, 88);
    sim_event_sound(CH_AMBIENCE_NIGHT, 89);
  }
  g_ambience_sign = e;
  if (in->game_state == STATE_PLAYING || in->game_state == STATE_UNUSED_8) {
    const float light = util_lerp_fraction(&in->light_level, in->fraction);
    const float dark = util_lerp_fraction(&in->dark_level, in->fraction);
    g_ambience_day_level = util_float_to_int(light * 255.0f);
    // A dark value of -1 gives 255 and 0 gives 0; the clamp below catches values outside that
    // range.
    g_ambience_night_level = util_float_to_int(255.0f - (dark + 1.0f) * 255.0f);
  } else {
    if (g_ambience_day_level > 0) g_ambience_day_level -= 1;
    if (g_ambience_night_level > 0) g_ambience_night_level -= 1;
  }
  g_ambience_day_level = util_clamp_byte(g_ambience_day_level);
  g_ambience_night_level = util_clamp_byte(g_ambience_night_level);
}

void ambience_step_world() {
  AmbienceInput in = {};
  in.cam_y = g_cam_y;
  // The levels are in the state every machine hashes: they must not depend on where the last
  // drawn frame fell between two steps, so the step reads the present values.
  in.fraction = 1.0f;
  in.light_level = InterpPair{g_light_level[0], g_light_level[1]};
  in.dark_level = InterpPair{g_dark_level[0], g_dark_level[1]};
  in.game_state = g_game_state;
  ambience_step(&in);
}

void ambience_reset_state() {
  g_ambience_sign = 0.0f;
  g_ambience_day_level = 0;
  g_ambience_night_level = 0;
}
