// Music layers, the per-step mixer, mix presets, cinema cues and the mixer bars.
#include "audio/music.h"

#include "app/save.h"
#include "audio/sound.h"
#include "sim/cursor.h"
#include "world/camera.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/settings.h"

// Each layer's loudness is a curve. Presets, cinema cues and the menu bars only start moves on
// these curves; snd_mixer_step later advances them and writes the results to the channels. A
// preset therefore has no audible effect on the layers until steps run, and a new move on a layer
// takes over from whatever an earlier preset asked of it.
MotionCurve g_music_layers[SND_MUSIC_LAYERS] = {};
// Holds a zero-based layer index, and keeps it between updates so that a drag stays with the bar
// it began on.
int32_t g_music_bar_selected = SND_BAR_NONE;

namespace {

// Time added to each curve per step, so a move of 8 seconds takes 400 steps whatever the real
// interval between calls.
constexpr float MIXER_STEP_SECONDS = 0.02f;
// Indexed by layer number minus one. Layers 9 and 10 have channels of their own naming, so code
// must go through this table rather than add the layer number to a base.
constexpr int32_t MUSIC_CHANNELS[SND_MUSIC_LAYERS] = {24, 25, 26, 27, 28, 29, 30, 31, CH_MUSIC_9, CH_MUSIC_10};
// Sizes the fixed step array; the longest cinema row fills all six.
constexpr int32_t MAX_MIX_STEPS = 6;

// One move of a row: layer 0 is every layer ("all -> level in seconds").
struct MixStep {
  int32_t layer;
  int32_t level;
  float seconds;
};
// Steps run in order and a later one overrides an earlier one for the same layer. That is why the
// rows that use layer 0 put it first: placed last, it would cancel the named layers.
struct MixRow {
  // Must match the steps listed. Unfilled steps are zeros, which apply_row would take as "all
  // layers to 0 in 0 seconds".
  int32_t count;
  MixStep steps[MAX_MIX_STEPS];
};
struct CinemaCue {
  int32_t frame;
  MixRow row;
};

// Indexed directly by preset number. Preset 1, for example, sends everything towards 0 over 8
// seconds, then redirects layer 8 to 128 over 8 seconds, so the others fade out while it moves to
// its new level.
const MixRow kStoryPresets[18] = {
    {3, {{0, 0, 8}, {2, 255, 2}, {4, 64, 2}}},
    {2, {{0, 0, 8}, {8, 128, 8}}},
    {3, {{0, 0, 4}, {2, 128, 2}, {8, 64, 4}}},
    {3, {{0, 0, 4}, {4, 32, 60}, {8, 128, 4}}},
    {4, {{0, 0, 6}, {1, 64, 20}, {4, 64, 20}, {2, 48, 16}}},
    {3, {{0, 0, 6}, {4, 64, 60}, {8, 128, 10}}},
    {3, {{0, 0, 2}, {1, 64, 10}, {8, 128, 20}}},
    {3, {{0, 0, 2}, {1, 64, 10}, {5, 64, 20}}},
    {3, {{0, 0, 2}, {1, 64, 1}, {5, 64, 1}}},
    {3, {{0, 0, 2}, {1, 64, 1}, {5, 64, 1}}},
    {3, {{0, 0, 2}, {8, 128, 20}, {10, 128, 30}}},
    {4, {{0, 0, 2}, {1, 32, 10}, {8, 32, 20}, {10, 32, 30}}},
    {3, {{0, 0, 2}, {1, 32, 5}, {6, 64, 5}}},
    {4, {{0, 0, 2}, {1, 32, 5}, {6, 64, 5}, {2, 16, 20}}},
    {4, {{0, 0, 2}, {1, 32, 5}, {5, 64, 5}, {2, 16, 20}}},
    {4, {{0, 0, 2}, {1, 48, 5}, {5, 64, 5}, {7, 32, 20}}},
    {4, {{0, 0, 2}, {1, 64, 5}, {5, 64, 5}, {7, 64, 20}}},
    {5, {{0, 0, 2}, {1, 64, 5}, {5, 64, 5}, {7, 16, 20}, {2, 64, 20}}},
};

// The opponent-count (or stage) rows of the sub-game presets, after "all -> 0 in 3".
const MixRow kSubgameRows[4] = {
    {1, {{9, 64, 1}}},
    {2, {{9, 64, 1}, {8, 64, 60}}},
    {3, {{9, 64, 1}, {8, 64, 6}, {4, 32, 60}}},
    {4, {{9, 64, 1}, {8, 64, 6}, {4, 32, 6}, {1, 64, 60}}},
};

// Sorted by film frame, with gaps wider than the trigger window in apply_cinema, so at most one
// cue matches a given frame.
const CinemaCue kCinemaCues[SND_CINEMA_CUES] = {
    {0, {3, {{0, 0, 2}, {8, 128, 16}, {10, 64, 32}}}},
    {560, {5, {{0, 0, 8}, {1, 128, 2}, {8, 128, 8}, {2, 64, 2}, {4, 32, 16}}}},
    {960, {2, {{0, 0, 8}, {8, 64, 8}}}},
    {1400, {4, {{0, 0, 4}, {1, 255, 1}, {5, 255, 1}, {7, 48, 10}}}},
    {2020, {2, {{0, 0, 8}, {8, 128, 8}}}},
    {2277, {1, {{0, 0, 6}}}},
    {2550, {4, {{0, 0, 6}, {1, 128, 10}, {5, 128, 10}, {7, 255, 10}}}},
    {2870, {2, {{0, 0, 4}, {8, 16, 4}}}},
    {3200, {3, {{0, 0, 8}, {1, 128, 20}, {5, 128, 20}}}},
    {4075, {3, {{0, 0, 1}, {9, 128, 1}, {5, 128, 8}}}},
    {4300, {3, {{0, 0, 6}, {8, 100, 5}, {10, 32, 5}}}},
    {4600, {2, {{0, 0, 1}, {7, 64, 10}}}},
    {5080, {3, {{0, 0, 4}, {1, 32, 8}, {2, 64, 3}}}},
    {5580, {4, {{0, 0, 1}, {1, 255, 1}, {4, 255, 1}, {2, 32, 8}}}},
    {5800, {2, {{0, 0, 7}, {9, 64, 10}}}},
    {6210, {4, {{0, 0, 1}, {1, 255, 1}, {9, 255, 1}, {5, 128, 16}}}},
    {8030, {2, {{0, 0, 3}, {8, 32, 1}}}},
    {8270, {4, {{0, 0, 2}, {1, 255, 3}, {2, 255, 3}, {4, 255, 3}}}},
    {8400, {1, {{0, 0, 10}}}},
    {9690, {4, {{0, 0, 1}, {1, 255, 1}, {9, 255, 1}, {5, 128, 16}}}},
    {10400, {1, {{0, 0, 10}}}},
    {10800, {5, {{0, 0, 2}, {1, 255, 20}, {9, 255, 10}, {5, 255, 20}, {2, 64, 8}}}},
    {11400, {3, {{0, 0, 5}, {8, 128, 20}, {10, 128, 30}}}},
    {11805, {4, {{0, 0, 10}, {1, 128, 10}, {4, 128, 10}, {10, 128, 10}}}},
    {12005, {1, {{0, 0, 20}}}},
    {12641, {2, {{0, 0, 10}, {10, 32, 10}}}},
    {13100, {1, {{0, 0, 10}}}},
    {13250, {4, {{0, 0, 10}, {1, 128, 20}, {4, 64, 10}, {7, 32, 50}}}},
    {13800, {4, {{0, 0, 10}, {1, 255, 4}, {7, 255, 30}, {6, 255, 10}}}},
    {14700, {4, {{0, 0, 5}, {7, 64, 8}, {6, 32, 10}, {9, 96, 60}}}},
    {15460, {3, {{0, 0, 10}, {9, 128, 4}, {6, 32, 4}}}},
    {15710, {3, {{0, 0, 4}, {9, 255, 4}, {6, 255, 8}}}},
    {16150, {5, {{0, 0, 4}, {9, 255, 4}, {6, 255, 8}, {1, 255, 2}, {7, 255, 8}}}},
    {16960, {6, {{0, 0, 4}, {9, 255, 4}, {6, 255, 8}, {1, 255, 2}, {7, 255, 2}, {2, 64, 2}}}},
    {17310, {2, {{0, 0, 6}, {2, 128, 4}}}},
    {17690, {3, {{0, 0, 6}, {5, 255, 1}, {2, 255, 4}}}},
    {17985, {4, {{0, 0, 6}, {5, 255, 1}, {2, 255, 4}, {1, 255, 2}}}},
    {18500, {4, {{0, 0, 2}, {5, 255, 1}, {4, 128, 1}, {1, 255, 2}}}},
    {18740, {1, {{0, 0, 12}}}},
    {19160, {5, {{0, 0, 2}, {5, 255, 1}, {4, 128, 1}, {1, 255, 1}, {3, 255, 16}}}},
    {19710, {1, {{0, 0, 8}}}},
    {21070, {2, {{0, 0, 2}, {5, 255, 8}}}},
    {21800, {4, {{0, 0, 2}, {5, 255, 1}, {1, 255, 1}, {7, 255, 2}}}},
    {22870, {4, {{0, 0, 8}, {5, 255, 1}, {1, 255, 1}, {9, 255, 2}}}},
    {24150, {2, {{0, 0, 20}, {10, 64, 30}}}},
    {24830, {3, {{0, 0, 20}, {4, 32, 2}, {10, 64, 30}}}},
    {25240, {4, {{0, 0, 20}, {4, 32, 2}, {10, 64, 30}, {1, 32, 4}}}},
    {25510, {2, {{0, 0, 6}, {10, 4, 6}}}},
};

// Takes layer numbers from 1; the range check keeps 0, which means "all" in a row, from indexing
// before the array.
void start_layer(int32_t layer, int32_t level, float seconds) {
  if (layer < 1 || layer > SND_MUSIC_LAYERS) return;
  util_curve_start(&g_music_layers[layer - 1], static_cast<float>(level), 0.0f, seconds);
}

void apply_row(const MixRow& row) {
  for (int32_t i = 0; i < row.count; ++i) {
    const MixStep& s = row.steps[i];
    if (s.layer == 0) {
      snd_set_all_layers(s.level, s.seconds);
    } else {
      start_layer(s.layer, s.level, s.seconds);
    }
  }
}

// The sub-game presets: "all -> 0 in 3", the row for n, then the stage-clear lift.
void apply_subgame(int32_t n, const SndMixerInput* in) {
  // Must come before the row, which only names the layers that should stay up.
  snd_set_all_layers(0, 3.0f);
  // The count picks the row: 2 uses index 1, and anything above 4 uses the last, index 3. Zero or
  // less leaves just the fade to silence.
  if (n >= 1) apply_row(kSubgameRows[n > 4 ? 3 : n - 1]);
  // Comes last so that it overrides the fade just started on layer 2.
  if (in->stage_clear_timer > 0) start_layer(2, 128, 1.0f);
}

// Both window ends are exclusive: the cue at 560 fires for frames 561 to 569, and the first cue
// for 1 to 49. Outside the windows nothing is touched and earlier moves carry on. Calls must come
// often enough to hit a window, because a cue that is jumped over is not made up later.
void apply_cinema(int32_t frame) {
  for (int32_t i = 0; i < SND_CINEMA_CUES; ++i) {
    const int32_t start = kCinemaCues[i].frame;
    const int32_t end = i == 0 ? 50 : start + 10;
    if (start < frame && frame < end) {
      apply_row(kCinemaCues[i].row);
      return;
    }
  }
}

// Keeps the current values within the 0-255 range of a channel volume. It looks at the value a
// curve has reached, not at its target.
void clamp_layers() {
  for (MotionCurve& layer : g_music_layers) {
    if (layer.value > 255.0f) util_curve_snap(&layer, 255.0f);
    if (layer.value < 0.0f) util_curve_snap(&layer, 0.0f);
  }
}

}  // namespace

void snd_gather_mixer_input(SndMixerInput* in) {
  *in = SndMixerInput{};
  in->game_state = g_game_state;
  in->game_speed = g_game_speed;
  in->music_on = g_options.music_on;
  in->film_frame = g_film_frame;
  in->left_held = g_player_inputs[0].left;
  in->tracks_found = g_secrets.tracks_found;
  in->soundtrack = g_soundtrack_stream;
  // Not in the tree yet, so their start values: the stage counters and the crowd excitement
  // (0), the pointer's screen position (0, 0: no bar under it).
  in->opponent_count = 0;
  in->stage_number = 0;
  in->stage_clear_timer = 0;
  in->crowd_excitement = 0.0f;
  in->pointer_x = 0.0f;
  in->pointer_y = 0.0f;
}

// Sets the levels at once, without a glide. Layers 1 and 3 open at full, 2 and 4 at 140 and 9 at
// 180; the rest start silent.
void snd_reset_music_layers() {
  static const int32_t kOpening[SND_MUSIC_LAYERS] = {255, 140, 255, 140, 0, 0, 0, 0, 180, 0};
  for (int32_t i = 0; i < SND_MUSIC_LAYERS; ++i) {
    g_music_layers[i].angular = 0;
    util_curve_snap(&g_music_layers[i], static_cast<float>(kOpening[i]));
  }
}

void snd_set_all_layers(int32_t level, float seconds) {
  for (MotionCurve& layer : g_music_layers) util_curve_start(&layer, static_cast<float>(level), 0.0f, seconds);
}

void snd_mixer_step(const SndMixerInput* in) {
  // The ambience sign and levels are the world's (world/ambience): the step computed them.
  const float e = g_ambience_sign;
  // The order matters: curves move first, then get clamped, and only then become volumes, so no
  // out-of-range level reaches a channel.
  for (MotionCurve& layer : g_music_layers) util_curve_advance(&layer, MIXER_STEP_SECONDS);
  clamp_layers();
  // With the music off the layers keep moving, unheard.
  for (int32_t i = 0; i < SND_MUSIC_LAYERS; ++i) {
    // Only the exact value 1 counts as on. Because the curves advance regardless, turning the
    // music back on picks up at the level the mix has reached by then.
    const int32_t v = in->music_on == 1 ? util_float_to_int(g_music_layers[i].value) : 0;
    snd_set_volume(MUSIC_CHANNELS[i], v);
  }
  // The ambience sounds as loud as its level, scaled by how far from the horizon the camera is.
  const float height = e < 0.0f ? -e : e;
  // With a sign of -0.5 and a day level of 200 the volume is 100. Both ambience channels use the
  // same magnitude, so the balance between day and night comes from their levels alone.
  snd_set_volume(CH_AMBIENCE_DAY, util_float_to_int(static_cast<float>(g_ambience_day_level) * height));
  snd_set_volume(CH_AMBIENCE_NIGHT, util_float_to_int(static_cast<float>(g_ambience_night_level) * height));
  // Music and ambience follow the game speed.
  const int32_t hz = util_float_to_int(in->game_speed * 44000.0f);
  // At speed 1 this is 44000 Hz, at half speed 22000. All layers get the same rate, so loops
  // started together do not drift apart.
  for (int32_t ch : MUSIC_CHANNELS) snd_set_frequency(ch, hz);
  snd_set_frequency(CH_AMBIENCE_DAY, hz);
  snd_set_frequency(CH_AMBIENCE_NIGHT, hz);
}

void snd_update_mixer() {
  SndMixerInput in;
  snd_gather_mixer_input(&in);
  snd_mixer_step(&in);
}

// Presets below 18 come straight from the table and ignore the record; the later ones combine a
// fade of the layers with values from it or with sounds on CH_CROWD. That channel is shared by the
// crowd, the soundtrack and the completion sample.
void snd_apply_mix_with(int32_t preset, const SndMixerInput* in) {
  if (preset >= 0 && preset < 18) {
    apply_row(kStoryPresets[preset]);
    return;
  }
  switch (preset) {
    // With no opponents this only fades the layers out.
    case MIX_SUBGAME:
      apply_subgame(in->opponent_count, in);
      break;
    case MIX_CHUCHU:
      // Stage 1 and below play the first row, as one opponent does.
      apply_subgame(in->stage_number <= 1 ? 1 : in->stage_number, in);
      break;
    // The three layers are restarted after the general fade and rise at their own pace, while the
    // crowd is cut at once.
    case MIX_GAME_OVER:
      snd_set_all_layers(0, 2.0f);
      start_layer(1, 255, 10.0f);
      start_layer(4, 255, 10.0f);
      start_layer(8, 255, 6.0f);
      snd_set_volume(CH_CROWD, 0);
      break;
    // Starts the crowd sample; the excitement preset that follows only sets the volume and starts
    // nothing.
    case MIX_CROWD_ON:
      snd_set_all_layers(0, 3.0f);
      start_layer(9, 64, 10.0f);
      snd_play_sample(CH_CROWD, SAMPLE_CROWD);
      break;
    case MIX_CROWD_EXCITEMENT: {
      snd_set_all_layers(0, 3.0f);
      start_layer(9, 64, 10.0f);
      // Excitement 0.25 gives 192, while 0.5 would give 320 and is capped at 255. The cap is
      // reached at about 0.37.
      const int32_t v = util_float_to_int(in->crowd_excitement * 512.0f + 64.0f);
      snd_set_volume(CH_CROWD, v < 255 ? v : 255);
      break;
    }
    // Acts only near a cue, so it is meant to be applied repeatedly as the film frame advances.
    case MIX_CINEMA:
      apply_cinema(in->film_frame);
      break;
    case MIX_SOUNDTRACK:
      snd_set_all_layers(0, 3.0f);
      // Without a stream the layers still fade, and CH_CROWD is left as it was.
      if (in->soundtrack) snd_stream_play(CH_CROWD, in->soundtrack);
      break;
    case MIX_GAME_COMPLETE:
      snd_set_all_layers(0, 3.0f);
      // The start goes before the volume: in the mixer a fresh start sets a channel to 255, and
      // volume calls on an idle channel are ignored.
      snd_play_sample(CH_CROWD, SAMPLE_GAME_COMPLETE);
      snd_set_volume(CH_CROWD, 0);  // the credits raise it
      break;
    default:
      break;
  }
}

void snd_apply_mix(int32_t preset) {
  SndMixerInput in;
  snd_gather_mixer_input(&in);
  snd_apply_mix_with(preset, &in);
}

// Starts every loop but leaves the layer curves alone; snd_reset_music_layers sets those. With the
// ambience levels and sign at 0, the next step keeps the ambience silent unless they have been
// updated.
void snd_start_music() {
  g_ambience_day_level = 0;
  g_ambience_night_level = 0;
  // Sample numbers match layer numbers, so layer 1 plays sample 1; the ambience pair follows at 11
  // and 12.
  for (int32_t i = 0; i < SND_MUSIC_LAYERS; ++i) snd_play_sample(MUSIC_CHANNELS[i], i + 1);
  snd_play_sample(CH_AMBIENCE_DAY, 11);
  snd_play_sample(CH_AMBIENCE_NIGHT, 12);
  g_ambience_sign = 0.0f;
}

void snd_stop_music() {
  // Depends on the numeric order of the channel constants, so renumbering them changes what is
  // stopped here.
  for (int32_t ch = CH_MUSIC; ch <= CH_AMBIENCE_DAY; ++ch) snd_stop_sound(ch);
  snd_stop_sound(CH_MUSIC_9);
  snd_stop_sound(CH_MUSIC_10);
}

int32_t snd_music_bar_count(int32_t tracks_found) {
  // The count comes from a saved file; more than ten would address layers that do not exist.
  return tracks_found < 0 ? 0 : (tracks_found > SND_MUSIC_LAYERS ? SND_MUSIC_LAYERS : tracks_found);
}

void snd_update_music_bars_with(const SndMixerInput* in) {
  const float mx = in->pointer_x;
  const float my = in->pointer_y;
  const bool held = in->left_held != 0;
  // Releasing the button drops the selection, and the hover test below may choose again in the
  // same call.
  if (!held) g_music_bar_selected = SND_BAR_NONE;
  // Bars are 20 pixels apart: a pointer at x = 65 gives (65 - 5) * 0.05 = 3, the fourth bar. No
  // choice is made while the button is held, so a drag that wanders sideways keeps its bar.
  if (mx > 5.0f && mx < 205.0f && my > 320.0f && !held) {
    g_music_bar_selected = util_float_to_int((mx - 5.0f) * 0.05f);
  }
  const int32_t bars = snd_music_bar_count(in->tracks_found);
  // Hovering can select a bar that has not been found yet, so the index is checked against the
  // count before it moves a layer. SND_BAR_NONE fails the same test.
  if (held && g_music_bar_selected >= 0 && g_music_bar_selected < bars) {
    // Height sets the level: y = 320 asks for 255 and y = 575 for 0. The short glide smooths the
    // change as the pointer moves.
    util_curve_start(&g_music_layers[g_music_bar_selected], 255.0f - (my - 320.0f), 0.0f, 0.3f);
  }
  // A drag above 320 or below 575 sets a target outside 0-255, so the value has to be held in
  // range here as well as in the step.
  clamp_layers();
}

void snd_update_music_bars() {
  SndMixerInput in;
  snd_gather_mixer_input(&in);
  snd_update_music_bars_with(&in);
}

// Fills one bar's quads in back-to-front order. The 20-pixel spacing matches the hover rule: bar 3
// is centred at x = 76, within its hover range of 65 to 85.
void snd_music_bar_quads(int32_t bar, float level, bool selected, SndBarQuad out[SND_BAR_PASSES]) {
  const float x = 16.0f + 20.0f * static_cast<float>(bar);
  out[0] = SndBarQuad{x + 4.0f, 464.0f, 16.0f, 266.0f, 0, 128, BAR_TEX_FLAT};
  // The body turns from mid grey to white while selected; the other quads look the same either
  // way.
  out[1] = SndBarQuad{x, 460.0f, 16.0f, 266.0f, selected ? 255 : 128, 255, BAR_TEX_FLAT};
  out[2] = SndBarQuad{x, 460.0f, 8.0f, 256.0f, 32, 255, BAR_TEX_FLAT};
  out[3] = SndBarQuad{x + 3.0f, 588.0f - level, 25.0f, 25.0f, 0, 128, BAR_TEX_KNOB};
  // A higher level moves the knob up the screen: level 0 puts its centre at y = 585 and 255 at y =
  // 330. Its shadow sits 3 pixels right and down and must track the same level.
  out[4] = SndBarQuad{x, 585.0f - level, 25.0f, 25.0f, 255, 255, BAR_TEX_KNOB};
}
