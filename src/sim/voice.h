// The fighters' voice and wind loops as the simulation keeps them: which three sound channels
// each humanoid's sounds use (voice_channel), the voice level each step carries on
// (sound_state), and the loop levels a step hands to the sound output through its events.
#pragma once
#include <cstdint>

constexpr int32_t VOICE_CHANNELS_PER_FIGHTER = 3;  // voice, wind, spare
constexpr int32_t VOICE_LAST_BASE = 21;            // bases 0, 3, ..., 21: eight fighters
constexpr int32_t VOICE_NO_BASE = 42;              // the channel count: a base past every channel
constexpr int32_t VOICE_SLOTS = 16;                // the fighter table's slots

// One humanoid fighter's reads for its voice and wind loops this step.
struct VoiceLoopInput {
  float pointer_p2;          // third parameter of the fighter's pointer entity
  float head_speed;          // length of the head particle's velocity
  float particle_speed[32];  // length of each particle's velocity
  int32_t particle_count;
  uint8_t selected_limb;     // the limb held now; 255 (LIMB_NONE) for none
  uint8_t last_limb;         // the limb last used; 255 for none
  uint8_t particle16_pinned;
  uint8_t bubble_showing;    // the speech bubble timer is above 0
  float health;
  uint8_t paused;            // the game is paused
  uint8_t frozen;            // g_world_frozen
  uint8_t pad[2];
  float game_speed;
  int32_t voice_level;       // 0-255, before this step
};
struct VoiceLoopOutput {
  int32_t voice_level;  // after this step
  int32_t voice_volume;
  int32_t voice_frequency;
  int32_t wind_volume;
  int32_t wind_frequency;
  uint8_t silent;  // both channels get volume 0
  uint8_t pad[3];
};
void voice_loop_rule(const VoiceLoopInput* in, VoiceLoopOutput* out);

// The loop levels of the latest update, by fighter slot, for the sound output to apply. Only
// the presentation reads it, so it is not part of the snapshot.
struct VoiceLoopLevels {
  uint8_t live;  // the slot held a humanoid at the update
  uint8_t pad[3];
  int32_t base;  // its voice_channel
  float x, y;    // its sound position
  VoiceLoopOutput out;
};
extern VoiceLoopLevels g_voice_loop_levels[VOICE_SLOTS];

// Gives each humanoid slot (in slot order) a channel base 0, 3, ..., 21; later humanoids and
// the rest get -1. Returns how many got one.
int32_t voice_plan_bases(const uint8_t humanoid[VOICE_SLOTS], int32_t base_out[VOICE_SLOTS]);
// Every humanoid's voice_channel by the plan (VOICE_NO_BASE past the eighth), then the event
// that starts their loops, carrying the humanoid slots as a bit mask.
void voice_start_loops();
// Once per in-game step: every humanoid's voice level and loop levels from its body and
// pointer, then the event that applies them.
void voice_update_loops();
// The event that silences every fighter channel.
void voice_stop_channels();

// Every global of this module back to its start value (a fresh program's); tests call it.
void voice_reset_state();
