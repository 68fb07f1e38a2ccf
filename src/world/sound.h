// The simulation's side of sound: the 42-channel plan, the sample numbers every floor names, and
// the positional rule. A step raises its sounds as events (world/events.h) already turned into
// volume and pan; the mixer that plays them is audio/sound.h.
#pragma once
#include <cstdint>

// The channel plan.
enum SoundChannel : int32_t {
  CH_FIGHTERS = 0,  // 0-23: three per fighter in play (voice, wind, spare)
  CH_MUSIC = 24,    // 24-31: music loops 1-8
  CH_CINEMA = 32,   // the cinema clip (start-up sounds use channel 0)
  CH_AMBIENCE_DAY = 33,
  CH_AMBIENCE_NIGHT = 34,
  CH_EFFECT_1 = 35,
  CH_EFFECT_2 = 36,
  CH_EFFECT_3 = 37,
  CH_UI = 38,
  CH_CROWD = 39,  // crowd or movie soundtrack; the stream plays here
  CH_MUSIC_9 = 40,
  CH_MUSIC_10 = 41,
};
constexpr int32_t SND_CHANNELS = 42;
constexpr int32_t SND_FIGHTER_CHANNELS = 24;
constexpr int32_t SND_LAST_VOICE_BASE = 21;  // bases 0, 3, ..., 21: eight fighters

// Sample numbers are 0-127; -1 is none.
using SampleId = int32_t;
constexpr SampleId SAMPLE_NONE = -1;
constexpr SampleId SAMPLE_LOADING = 0;  // the loading sound, later each cinema clip
constexpr SampleId SAMPLE_CROWD = 13;
constexpr SampleId SAMPLE_VOICE_DEFAULT = 18;
constexpr SampleId SAMPLE_WIND = 27;
constexpr SampleId SAMPLE_WELL_DONE = 31;
constexpr SampleId SAMPLE_CUSTOM_VOICE = 67;  // 67-74: the user characters' own voices
constexpr SampleId SAMPLE_GAME_COMPLETE = 79;
constexpr SampleId SAMPLE_RECORD_NOISE = 100;

// Pan and volume of a sound at screen position (x, y) under camera zoom zoom.
void snd_positional_rule(int32_t volume, float x, float y, float zoom, int32_t* out_volume, int32_t* out_pan);
// Raises the sample on the channel at full volume, then the volume and pan of screen position
// (x, y) under the camera's zoom of this moment. The pair is worked out here, not when the list
// is drained, because the camera may move later in the same step.
void snd_raise_positional(int32_t channel, SampleId sample, float x, float y);
