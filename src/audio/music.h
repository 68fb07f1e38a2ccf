// The ten music layers and the per-step mixer that turns them, the camera height and the light
// into channel volumes; the mix presets and cinema cues that move the layers; the mixer bars
// of the main menu (their update rule and geometry). Main thread only.
#pragma once
#include <cstdint>

#include "util/util.h"
#include "world/ambience.h"

struct MixerStream;

constexpr int32_t SND_MUSIC_LAYERS = 10;
constexpr int32_t SND_BAR_NONE = 255;

extern MotionCurve g_music_layers[SND_MUSIC_LAYERS];  // layer n (1-10) is index n - 1
extern int32_t g_music_bar_selected;  // SND_BAR_NONE for none

enum MixPreset : int32_t {
  MIX_SUBGAME = 18,
  MIX_CHUCHU = 19,
  MIX_GAME_OVER = 20,
  MIX_CROWD_ON = 21,
  MIX_CROWD_EXCITEMENT = 22,
  MIX_CINEMA = 23,
  MIX_SOUNDTRACK = 24,
  MIX_GAME_COMPLETE = 25,
};
constexpr int32_t SND_CINEMA_CUES = 48;

// Everything the mixer, the presets and the bars read from the rest of the game, gathered in one
// place so tests can build it directly. snd_gather_mixer_input says where each field comes from.
struct SndMixerInput {
  int32_t game_state;
  float game_speed;
  int32_t music_on;         // the Options music setting
  int32_t tracks_found;     // mixer tracks found (secrets), 0-10
  int32_t opponent_count;   // stage counters of the modes
  int32_t stage_number;
  int32_t stage_clear_timer;
  float crowd_excitement;   // 0..1
  int32_t film_frame;
  MixerStream* soundtrack;  // the movie soundtrack stream, or null
  float pointer_x;          // seat 0's pointer on the screen
  float pointer_y;
  uint8_t left_held;        // seat 0's left button
  uint8_t pad[3];
};

// Fills the record from the game's globals. Owners not in the tree yet give their start values.
void snd_gather_mixer_input(SndMixerInput* in);

void snd_reset_music_layers();
void snd_set_all_layers(int32_t level, float seconds);
// The per-step mixer over the record, and over the game's globals.
void snd_mixer_step(const SndMixerInput* in);
void snd_update_mixer();
// Applies one preset (0-25; others do nothing), and the same over the game's globals.
void snd_apply_mix_with(int32_t preset, const SndMixerInput* in);
void snd_apply_mix(int32_t preset);

// Music loops 1-10 and the ground ambience pair on their channels; stopping silences them.
void snd_start_music();
void snd_stop_music();

// The mixer bars: how many there are, the mouse rule, and what to draw.
int32_t snd_music_bar_count(int32_t tracks_found);
void snd_update_music_bars_with(const SndMixerInput* in);
void snd_update_music_bars();

enum SndBarTexture : int32_t { BAR_TEX_FLAT = 0, BAR_TEX_KNOB = 1 };  // sprite sets 37 and 22, frame 0
struct SndBarQuad {
  float x, y, width, height;  // centre and size in screen pixels
  int32_t grey;               // 0 black .. 255 white
  int32_t alpha;
  int32_t texture;            // SndBarTexture
};
constexpr int32_t SND_BAR_PASSES = 5;  // shadow, body, groove, knob shadow, knob
// The quads of bar i at the given layer level; pass p of every bar draws before pass p + 1.
void snd_music_bar_quads(int32_t bar, float level, bool selected, SndBarQuad out[SND_BAR_PASSES]);
