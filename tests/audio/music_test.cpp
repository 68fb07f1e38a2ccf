// The music layers, the ambience and the per-step mixer on their input records, the presets, the
// cinema cues and the mixer bars.
#include <cstring>

#include "app/app.h"
#include "app/sim_link.h"
#include "world/ambience.h"
#include "audio_fixture.h"

namespace {

// Feeds hand-made input records to the ambience, the presets and the mixer, then reads back layer
// targets, channel volumes and the samples on the channels. Presets and bars set targets on the
// shared g_music_layers curves; a mixer step advances those curves and turns them into volumes.
// The layers, the ambience levels and the selected bar are globals, so SetUp resets them for each
// test. A test calls input_at first, adjusts the two records and then runs mix or a preset. Layers
// are numbered from 1 in the helpers but from 0 in the array.
class MusicTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // Playing an empty number does nothing, so the numbers these tests expect to hear need a
    // sample first.
    for (SampleId s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 79, 88, 89}) put_ramp(s, 1000, 44100, true);
    snd_reset_music_layers();
    g_ambience_sign = 0.0f;
    g_ambience_day_level = 0;
    g_ambience_night_level = 0;
    g_music_bar_selected = SND_BAR_NONE;
  }

  // A mixer record for the main menu, and the ambience's with the camera at y.
  SndMixerInput input_at(float y) {
    // Clears the ambience record as well, so a test has to set light, dark level or fraction after
    // this call.
    amb = AmbienceInput{};
    amb.cam_y = InterpPair{y, y};
    amb.fraction = 1.0f;
    SndMixerInput in = {};
    in.game_state = STATE_MAIN_MENU;
    in.game_speed = 1.0f;
    in.music_on = 1;
    return in;
  }

  // One step as the game runs it: the world's ambience step (in the mixer record's game state),
  // the sounds it raised, then the mixer.
  void mix(const SndMixerInput& in) {
    // Both records must agree on the game state. The sounds are drained before the mixer step
    // because starting a sample resets its channel; the mixer then sets the volume and frequency
    // of the loops just started.
    amb.game_state = in.game_state;
    ambience_step(&amb);
    app_drain_sim_events();
    snd_mixer_step(&in);
  }

  AmbienceInput amb = {};

  // Reads where the curve is heading, not its present value, so a preset shows at once without a
  // step.
  static float target(int32_t layer) { return util_curve_target(&g_music_layers[layer - 1]); }
  static float duration(int32_t layer) { return g_music_layers[layer - 1].duration; }

  // Every layer snapped to 7, so that any move shows.
  static void settle_layers() {
    for (MotionCurve& c : g_music_layers) util_curve_snap(&c, 7.0f);
  }
  // Looks at targets only: a layer counts as moved as soon as it heads for something other than 7.
  static bool layers_moved() {
    for (const MotionCurve& c : g_music_layers) {
      if (util_curve_target(&c) != 7.0f) return true;
    }
    return false;
  }
};

TEST_F(MusicTest, HeightFactorFromTheInterpolatedCamera) {
  struct Case {
    float prev, cur, fraction, e;
  };
  // The rows fit (y + 4000) / 5000 held to -1..1: -1500 gives 2500 / 5000 = 0.5, and 1500 gives
  // 1.1, which is held to 1. Fraction 0 takes the previous height and fraction 1 the current one.
  const Case cases[] = {{-9500, -9500, 1, -1}, {-4000, -4000, 1, 0},   {1500, 1500, 1, 1},     {-1500, -1500, 1, 0.5f},
                        {-9500, 1500, 0, -1},  {-9500, 1500, 1, 1},    {-20000, -20000, 1, -1}, {1000, 1000, 1, 1}};
  for (const Case& c : cases) {
    SndMixerInput in = input_at(0);
    amb.cam_y = InterpPair{c.prev, c.cur};
    amb.fraction = c.fraction;
    mix(in);
    EXPECT_NEAR(g_ambience_sign, c.e, 1e-5f) << c.prev << " " << c.cur << " " << c.fraction;
  }
}

TEST_F(MusicTest, AmbiencePairsSwapWhenTheSignChanges) {
  snd_start_music();
  // Layers 1 to 8 sit on channels 24 to 31; layers 9 and 10 are apart from them on 40 and 41.
  for (int32_t layer = 1; layer <= 8; ++layer) EXPECT_EQ(snd_channel_sample(23 + layer), layer);
  EXPECT_EQ(snd_channel_sample(40), 9);
  EXPECT_EQ(snd_channel_sample(41), 10);
  struct Step {
    float y;
    SampleId day, night;
  };
  // The order of the rows matters, since each step is compared with the sign left by the one
  // before. SetUp leaves that sign at 0.
  const Step steps[] = {
      {-9500, 11, 12},  // from 0 nothing swaps
      {1500, 11, 12}, {1500, 11, 12},
      {-9500, 88, 89},  // positive, then negative: the wind pair
      {-9500, 88, 89}, {1500, 11, 12}, {-9500, 88, 89},
  };
  for (const Step& s : steps) {
    const SndMixerInput in = input_at(s.y);
    mix(in);
    EXPECT_EQ(snd_channel_sample(33), s.day) << s.y;
    EXPECT_EQ(snd_channel_sample(34), s.night) << s.y;
  }
  snd_stop_music();
  for (int32_t ch = 24; ch <= 33; ++ch) EXPECT_FALSE(snd_is_playing(ch)) << ch;
  EXPECT_FALSE(snd_is_playing(40));
  EXPECT_FALSE(snd_is_playing(41));
}

TEST_F(MusicTest, LightSetsTheAmbienceInPlayAndItFadesElsewhere) {
  snd_start_music();
  SndMixerInput in = input_at(1500);
  in.game_state = STATE_PLAYING;
  amb.light_level = InterpPair{1.0f, 1.0f};
  amb.dark_level = InterpPair{-0.5f, -0.5f};
  mix(in);
  EXPECT_EQ(g_ambience_day_level, 255);
  // The size of the dark level counts, not its sign: 0.5 * 255 = 127.5, cut to 127.
  EXPECT_EQ(g_ambience_night_level, 127);
  EXPECT_EQ(snd_get_volume(33), 255);
  EXPECT_EQ(snd_get_volume(34), 127);

  in.game_state = STATE_UNUSED_8;
  amb.light_level = InterpPair{0.0f, 1.0f};
  amb.fraction = 0.5f;  // interpolated light 0.5
  amb.cam_y = InterpPair{-1500.0f, -1500.0f};  // e = 0.5
  mix(in);
  EXPECT_EQ(g_ambience_day_level, 127);
  // The height factor scales the level: 127 * 0.5 = 63.5, cut to 63.
  EXPECT_EQ(snd_get_volume(33), 63);

  in = input_at(1500);  // the main menu
  g_ambience_day_level = 255;
  mix(in);
  // In the menu each level drops by 1 per step whatever the light is, and the 300 steps below show
  // that it stops at 0.
  EXPECT_EQ(g_ambience_day_level, 254);
  EXPECT_EQ(g_ambience_night_level, 126);
  for (int32_t i = 0; i < 300; ++i) mix(in);
  EXPECT_EQ(g_ambience_day_level, 0);
  EXPECT_EQ(snd_get_volume(33), 0);
}

TEST_F(MusicTest, MusicOptionSilencesTheLoopsWhileTheLayersMove) {
  snd_start_music();
  SndMixerInput in = input_at(1500);
  in.music_on = 0;
  // Index 4 is layer 5, heard on channel 28. It is set moving while the music is off, to show that
  // its curve advances unheard.
  util_curve_start(&g_music_layers[4], 200.0f, 0.0f, 1.0f);
  for (int32_t i = 0; i < 10; ++i) mix(in);
  const float moved = g_music_layers[4].value;
  EXPECT_GT(moved, 0.0f);
  for (int32_t ch : {24, 25, 26, 27, 28, 29, 30, 31, 40, 41}) EXPECT_EQ(snd_get_volume(ch), 0) << ch;
  in.music_on = 1;
  mix(in);
  // Layers 1, 2 and 9 come back at their opening levels, because their curves were never changed;
  // only the volumes were silenced.
  EXPECT_EQ(snd_get_volume(24), 255);
  EXPECT_EQ(snd_get_volume(25), 140);
  EXPECT_EQ(snd_get_volume(40), 180);
  EXPECT_EQ(snd_get_volume(28), util_float_to_int(g_music_layers[4].value));
  EXPECT_GT(snd_get_volume(28), 0);
}

TEST_F(MusicTest, GameSpeedSetsTheLoopFrequencies) {
  snd_start_music();
  SndMixerInput in = input_at(1500);
  in.game_speed = 0.5f;
  mix(in);
  // The loops run at 44000 times the game speed, not at the 44100 of their samples, and the
  // ambience pair on 33 and 34 follows as well.
  for (int32_t ch : {24, 25, 26, 27, 28, 29, 30, 31, 40, 41, 33, 34}) EXPECT_EQ(snd_get_frequency(ch), 22000) << ch;
  in.game_speed = 1.0f;
  mix(in);
  EXPECT_EQ(snd_get_frequency(24), 44000);
}

TEST_F(MusicTest, LayersAreHeldWithinAByte) {
  util_curve_snap(&g_music_layers[2], 300.0f);
  util_curve_snap(&g_music_layers[3], -20.0f);
  const SndMixerInput in = input_at(1500);
  mix(in);
  EXPECT_EQ(g_music_layers[2].value, 255.0f);
  EXPECT_EQ(g_music_layers[3].value, 0.0f);
}

TEST_F(MusicTest, ResetGivesTheOpeningLevels) {
  // Every curve is in motion before the reset, so checking both value and target shows that no
  // movement is left over.
  for (MotionCurve& c : g_music_layers) util_curve_start(&c, 3.0f, 0.0f, 1.0f);
  snd_reset_music_layers();
  const float want[10] = {255, 140, 255, 140, 0, 0, 0, 0, 180, 0};
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(g_music_layers[i].value, want[i]) << i;
    EXPECT_EQ(util_curve_target(&g_music_layers[i]), want[i]) << i;
  }
}

TEST_F(MusicTest, StoryPresetsMoveTheirLayers) {
  snd_apply_mix(4);
  EXPECT_EQ(target(1), 64.0f);
  EXPECT_EQ(duration(1), 20.0f);
  EXPECT_EQ(target(4), 64.0f);
  EXPECT_EQ(target(2), 48.0f);
  EXPECT_EQ(duration(2), 16.0f);
  EXPECT_EQ(target(3), 0.0f);
  EXPECT_EQ(duration(3), 6.0f);
}

TEST_F(MusicTest, CrowdPresets) {
  SndMixerInput in = input_at(1500);
  snd_apply_mix_with(MIX_CROWD_ON, &in);
  EXPECT_EQ(snd_channel_sample(39), 13);
  EXPECT_EQ(target(9), 64.0f);
  EXPECT_EQ(target(1), 0.0f);
  struct Case {
    float excitement;
    int32_t volume;
  };
  // An excitement of 0 gives 64 and 0.1 adds 51. At that slope 0.5 would give 319, which is held
  // to 255.
  for (const Case& c : {Case{0.5f, 255}, Case{0.1f, 115}, Case{0.0f, 64}}) {
    in.crowd_excitement = c.excitement;
    snd_apply_mix_with(MIX_CROWD_EXCITEMENT, &in);
    EXPECT_EQ(snd_get_volume(39), c.volume) << c.excitement;
  }
  snd_apply_mix_with(MIX_GAME_OVER, &in);
  EXPECT_EQ(snd_get_volume(39), 0);
  EXPECT_EQ(target(8), 255.0f);
  EXPECT_EQ(duration(8), 6.0f);
  snd_apply_mix_with(MIX_GAME_COMPLETE, &in);
  EXPECT_EQ(snd_channel_sample(39), 79);
  // Starting a sample sets the volume to 255, so the preset has to silence the channel after the
  // start.
  EXPECT_EQ(snd_get_volume(39), 0);
}

TEST_F(MusicTest, SubgamePresetFollowsTheOpponentCount) {
  struct Case {
    int32_t n;
    float l9, l8, l8_seconds, l4, l1;
  };
  const Case cases[] = {{0, 0, 0, 3, 0, 0},   {1, 64, 0, 3, 0, 0},   {2, 64, 64, 60, 0, 0},
                        {3, 64, 64, 6, 32, 0}, {4, 64, 64, 6, 32, 64}, {9, 64, 64, 6, 32, 64}};
  for (const Case& c : cases) {
    // Puts every layer back to 7, so a layer that the preset forgets cannot pass with the target
    // of the row before.
    settle_layers();
    SndMixerInput in = input_at(1500);
    in.opponent_count = c.n;
    snd_apply_mix_with(MIX_SUBGAME, &in);
    EXPECT_EQ(target(9), c.l9) << c.n;
    EXPECT_EQ(target(8), c.l8) << c.n;
    EXPECT_EQ(duration(8), c.l8_seconds) << c.n;
    EXPECT_EQ(target(4), c.l4) << c.n;
    EXPECT_EQ(target(1), c.l1) << c.n;
    EXPECT_EQ(target(2), 0.0f) << c.n;
  }
  SndMixerInput in = input_at(1500);
  in.opponent_count = 1;
  in.stage_clear_timer = 5;
  snd_apply_mix_with(MIX_SUBGAME, &in);
  EXPECT_EQ(target(2), 128.0f);
  // The falling-objects game steps by stage: stage 0 or 1 is the first row.
  in.stage_clear_timer = 0;
  in.stage_number = 0;
  snd_apply_mix_with(MIX_CHUCHU, &in);
  EXPECT_EQ(target(9), 64.0f);
  EXPECT_EQ(target(8), 0.0f);
  in.stage_number = 3;
  snd_apply_mix_with(MIX_CHUCHU, &in);
  // The opponent count is still 1 here, so the 32 of the third row can only come from the stage
  // number.
  EXPECT_EQ(target(4), 32.0f);
}

TEST_F(MusicTest, PresetsOutsideTheTableDoNothing) {
  settle_layers();
  snd_play_sample(39, 13);
  // The crowd presets write this channel's volume, so an odd value shows whether one of them ran
  // by mistake.
  snd_set_volume(39, 77);
  MotionCurve before[10];
  std::memcpy(before, g_music_layers, sizeof before);
  const SndMixerInput in = input_at(1500);
  for (int32_t preset : {-1, 26, 1000}) snd_apply_mix_with(preset, &in);
  // Compares whole curves, not just targets. The copy was made with memcpy, so padding bytes match
  // as well.
  EXPECT_EQ(std::memcmp(before, g_music_layers, sizeof before), 0);
  EXPECT_EQ(snd_get_volume(39), 77);
}

TEST_F(MusicTest, CinemaCuesFireInsideTheirWindowsOnly) {
  SndMixerInput in = input_at(1500);
  struct Case {
    int32_t frame;
    bool fires;
  };
  // Both edges are tested: the first cue covers frames 1 to 49, the second 561 to 569, four frames
  // to either side of 565.
  const Case cases[] = {{0, false},   {1, true},   {25, true},  {49, true},  {50, false},  {560, false},
                        {561, true},  {565, true}, {569, true}, {570, false}, {960, false}, {961, true},
                        {25511, true}, {25520, false}};
  for (const Case& c : cases) {
    settle_layers();
    in.film_frame = c.frame;
    snd_apply_mix_with(MIX_CINEMA, &in);
    EXPECT_EQ(layers_moved(), c.fires) << c.frame;
  }
  in.film_frame = 565;
  settle_layers();
  snd_apply_mix_with(MIX_CINEMA, &in);
  EXPECT_EQ(target(1), 128.0f);
  EXPECT_EQ(target(2), 64.0f);
  EXPECT_EQ(target(4), 32.0f);
  EXPECT_EQ(duration(4), 16.0f);
  // Going back from 565 to 25 works, since the cue is chosen by the frame number alone.
  in.film_frame = 25;
  snd_apply_mix_with(MIX_CINEMA, &in);
  EXPECT_EQ(target(8), 128.0f);
  EXPECT_EQ(target(10), 64.0f);
  EXPECT_EQ(target(1), 0.0f);
  in.film_frame = 16965;
  snd_apply_mix_with(MIX_CINEMA, &in);
  EXPECT_EQ(target(2), 64.0f);
  EXPECT_EQ(target(7), 255.0f);
  EXPECT_EQ(duration(7), 2.0f);

  // 48 windows: the first of 49 frames, the others of 9.
  int32_t firing = 0;
  for (int32_t frame = -10; frame < 27000; ++frame) {
    // Without this, the first cue would leave the layers moved and every later frame would count
    // as firing.
    settle_layers();
    in.film_frame = frame;
    snd_apply_mix_with(MIX_CINEMA, &in);
    if (layers_moved()) firing += 1;
  }
  // 49 + 423 = 472 frames. A missing, widened or overlapping window would change the sum.
  EXPECT_EQ(firing, 49 + 47 * 9);
}

TEST_F(MusicTest, BarsPickOnHoverAndMoveTheLayerWhileHeld) {
  SndMixerInput in = input_at(1500);
  in.tracks_found = 6;
  in.pointer_x = 105.0f;
  in.pointer_y = 400.0f;
  // A bar is picked only while the button is up, so each drag below starts with an update that
  // just hovers.
  snd_update_music_bars_with(&in);
  EXPECT_EQ(g_music_bar_selected, 5);
  in.pointer_x = 5.0f;
  snd_update_music_bars_with(&in);
  EXPECT_EQ(g_music_bar_selected, SND_BAR_NONE);

  in.pointer_x = 105.0f;
  snd_update_music_bars_with(&in);
  in.left_held = 1;
  in.pointer_x = 400.0f;  // the pick stays while held, wherever the mouse goes
  snd_update_music_bars_with(&in);
  EXPECT_EQ(g_music_bar_selected, 5);
  // Bar 5 drives layer 6. The level fits 575 minus the pointer's height on the screen: 575 - 400 =
  // 175.
  EXPECT_EQ(target(6), 175.0f);
  EXPECT_FLOAT_EQ(duration(6), 0.3f);

  // Bar 6 is not found yet (six tracks: bars 0-5).
  settle_layers();
  in.left_held = 0;
  in.pointer_x = 130.0f;
  snd_update_music_bars_with(&in);
  // Hovering picks a bar even if its track is not found; only the drag is refused.
  EXPECT_EQ(g_music_bar_selected, 6);
  in.left_held = 1;
  snd_update_music_bars_with(&in);
  EXPECT_FALSE(layers_moved());
  in.left_held = 0;
  in.pointer_x = 300.0f;
  snd_update_music_bars_with(&in);
  EXPECT_EQ(g_music_bar_selected, SND_BAR_NONE);
}

TEST_F(MusicTest, BarsNeedFoundTracksAndClampTheLayers) {
  SndMixerInput in = input_at(1500);
  in.tracks_found = 0;
  in.pointer_x = 20.0f;
  in.pointer_y = 330.0f;
  settle_layers();
  snd_update_music_bars_with(&in);
  in.left_held = 1;
  snd_update_music_bars_with(&in);
  EXPECT_FALSE(layers_moved());

  in.tracks_found = 99;  // from a damaged file
  // The count is held to 0..10, so a bad number of tracks cannot lead past the ten layers.
  EXPECT_EQ(snd_music_bar_count(99), 10);
  EXPECT_EQ(snd_music_bar_count(-3), 0);
  in.left_held = 0;
  in.pointer_x = 204.0f;
  snd_update_music_bars_with(&in);
  EXPECT_EQ(g_music_bar_selected, 9);
  util_curve_snap(&g_music_layers[2], 300.0f);
  in.left_held = 1;
  in.pointer_y = 340.0f;
  snd_update_music_bars_with(&in);
  EXPECT_EQ(target(10), 235.0f);
  // The bar update holds layers within a byte too, even one that is not being dragged; no mixer
  // step has run here.
  EXPECT_EQ(g_music_layers[2].value, 255.0f);
}

TEST(MusicBars, GeometryOfOneBar) {
  SndBarQuad q[SND_BAR_PASSES];
  snd_music_bar_quads(2, 100.0f, true, q);
  EXPECT_EQ(q[0].x, 60.0f);
  EXPECT_EQ(q[0].y, 464.0f);
  EXPECT_EQ(q[0].alpha, 128);
  EXPECT_EQ(q[1].x, 56.0f);
  EXPECT_EQ(q[1].grey, 255);
  EXPECT_EQ(q[2].width, 8.0f);
  EXPECT_EQ(q[2].grey, 32);
  EXPECT_EQ(q[3].x, 59.0f);
  EXPECT_EQ(q[3].y, 488.0f);
  // The knob stands at 585 minus the level: 485 for a level of 100, and 585 for 0 below.
  EXPECT_EQ(q[4].y, 485.0f);
  EXPECT_EQ(q[4].texture, BAR_TEX_KNOB);
  snd_music_bar_quads(0, 0.0f, false, q);
  // The same pass is 255 for the selected bar above and 128 for one that is not selected.
  EXPECT_EQ(q[1].grey, 128);
  EXPECT_EQ(q[4].y, 585.0f);
}

}  // namespace
