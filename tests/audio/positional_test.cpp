// Positional sound, the voice map and the fighters' voice and wind loops.
#include "audio_fixture.h"
#include "util/util.h"
#include "world/camera.h"

namespace {

// Checks how a screen position and zoom become volume and pan, how a character is given a voice
// sample, and how a fighter's state becomes the volume and frequency of a voice loop and a wind
// loop. The first tests feed hand-made input to the rule functions; later ones go through the
// channel calls, and the last two start from g_fighters and run the sim's own voice calls.
// Fighters take channels in threes from 0, voice first and wind next, while channel 24 carries
// music they must leave alone. Tests that change the zoom globals put them back, as those outlive
// a test.
class PositionalTest : public AudioTest {};

TEST(Positional, PanAndVolumeFollowTheScreenPosition) {
  struct Case {
    int32_t volume;
    float x, y, zoom;
    int32_t want_volume, want_pan;
  };
  // The expected numbers fit a loss of 1 per 8 pixels outside an 800 x 600 screen and 17 per unit
  // of zoom, the zoom's share stopping at 125. For volume 200 at x -80 and zoom 2 that is 200 - 10
  // - 34 = 156, and the pan is 128 - 480 / 8 = 68. Volume and pan both stay within 0 to 255, and a
  // negative zoom costs nothing.
  const Case cases[] = {
      {255, 400, 300, 0, 255, 128},   {255, -617, 300, 0, 177, 1},   {255, -624, 300, 0, 177, 0},
      {255, 1416, 300, 0, 178, 255}, {200, -80, 300, 0, 190, 68},  {200, -80, 300, 2, 156, 68},
      {255, 900, 300, 1, 225, 190},   {255, 400, 300, 10, 130, 128},      {255, 400, 300, 7.8f, 130, 128},
      {255, 400, -80, 0, 245, 128},   {255, 400, 680, 2, 211, 128},       {255, 400, 300, -0.5f, 255, 128},
      {100, 5000, 9000, 0, 0, 255},   {300, 400, 300, 0, 255, 128},
  };
  for (const Case& c : cases) {
    // No case expects -1, so an output the rule fails to write is caught.
    int32_t v = -1, pan = -1;
    snd_positional_rule(c.volume, c.x, c.y, c.zoom, &v, &pan);
    EXPECT_EQ(v, c.want_volume) << "x " << c.x << " y " << c.y << " zoom " << c.zoom;
    EXPECT_EQ(pan, c.want_pan) << "x " << c.x << " y " << c.y << " zoom " << c.zoom;
  }
}

TEST_F(PositionalTest, SetPositionalUsesTheInterpolatedZoom) {
  put_ramp(1, 100, 44100, true);
  snd_play_sample(35, 1);
  // The checks up to the restore are EXPECTs, which carry on after a failure; an ASSERT would
  // return early and leave the changed zoom to later tests.
  const InterpPair saved = g_cam_zoom;
  const float saved_fraction = g_render_fraction;
  g_cam_zoom = InterpPair{0.0f, 4.0f};
  g_render_fraction = 0.5f;  // zoom 2
  // Same input as the {200, -80, 300, 2} case of the rule test, so volume and pan must match it.
  snd_set_positional(35, 200, -80.0f, 300.0f);
  EXPECT_EQ(snd_get_volume(35), 156);
  EXPECT_EQ(snd_get_pan(35), 68);
  g_cam_zoom = saved;
  g_render_fraction = saved_fraction;
}

TEST_F(PositionalTest, VoiceMapAndCustomVoices) {
  // Voice 6 maps to 25, not 23, so the first eight do not follow a plain offset.
  const SampleId map[16] = {17, 18, 19, 20, 21, 22, 25, 24, 80, 81, 82, 83, 84, 85, 86, 87};
  for (int32_t v = 0; v < 16; ++v) EXPECT_EQ(snd_voice_sample(0, v, false), map[v]) << v;
  // An index the roster cannot hold is the character's own number.
  EXPECT_EQ(snd_voice_sample(3, 99, false), 20);
  EXPECT_EQ(snd_voice_sample(12, -1, false), 84);
  // The character is checked too: 16 gives no sample although voice index 0 is valid.
  EXPECT_EQ(snd_voice_sample(16, 0, false), SAMPLE_NONE);
  // A user character's own voice only with the skin flag and a loaded voice.
  EXPECT_EQ(snd_voice_sample(9, 9, true), 81);
  // Until sample 68 is loaded, character 9 falls back to the shared map and gets 81.
  put_ramp(68, 100, 44100, true);
  EXPECT_EQ(snd_voice_sample(9, 9, true), 68);
  EXPECT_EQ(snd_voice_sample(9, 9, false), 81);
  // With the flag set and the sample loaded, the voice index no longer matters.
  EXPECT_EQ(snd_voice_sample(9, 2, true), 68);
  put_ramp(67, 100, 44100, true);
  EXPECT_EQ(snd_voice_sample(7, 7, true), 24);  // not a user character
}

// A living fighter with a limb held at normal speed; each test changes just the fields it is
// about.
VoiceLoopInput base_input() {
  VoiceLoopInput in = {};
  in.pointer_p2 = 50.0f;
  in.head_speed = 100.0f;
  in.particle_count = 19;
  // Fills the slots past particle_count as well, so a limb index of 19 or more reads as silent
  // because of the count and not because its speed is 0.
  for (int32_t i = 0; i < 32; ++i) in.particle_speed[i] = 30.0f;
  in.selected_limb = 5;
  in.last_limb = 255;
  in.health = 10.0f;
  in.game_speed = 1.0f;
  in.voice_level = 100;
  return in;
}

TEST(FighterLoops, VoiceAndWindFollowTheRule) {
  VoiceLoopInput in = base_input();
  VoiceLoopOutput out;
  voice_loop_rule(&in, &out);
  EXPECT_EQ(out.voice_level, 108);
  EXPECT_EQ(out.voice_volume, 108);  // (int)(108 x 0.5 x 2)
  // Fits 44000 + 50 x 200, with the pointer value 50 and game speed 1.
  EXPECT_EQ(out.voice_frequency, 54000);
  EXPECT_EQ(out.wind_volume, 102);  // (int)(0.3 x 128 + 0.5 x 128)
  EXPECT_EQ(out.wind_frequency, 69000);
  EXPECT_FALSE(out.silent);

  in.bubble_showing = 1;
  in.game_speed = 0.5f;
  in.pointer_p2 = 500.0f;  // limited to 100
  in.head_speed = -3.0f;   // limited to 0
  voice_loop_rule(&in, &out);
  // Level 108 with the pointer at 100 gives 108 x 1.0 x 2 = 216, so the full 255 comes from the
  // speech bubble.
  EXPECT_EQ(out.voice_volume, 255);
  // 44000 + 100 x 200 = 64000, halved by the game speed.
  EXPECT_EQ(out.voice_frequency, 32000);
  EXPECT_EQ(out.wind_volume, 38);
  EXPECT_EQ(out.wind_frequency, 22000);
}

TEST(FighterLoops, VoiceLevelMovesByEightWithinAByte) {
  struct Case {
    int32_t level;
    uint8_t selected;
    int32_t want;
  };
  // A held limb raises the level by 8 and 255, no limb, lowers it by 8. The ends are clamped: 250
  // + 8 stops at 255 and 5 - 8 at 0.
  const Case cases[] = {{100, 5, 108}, {250, 5, 255}, {100, 255, 92}, {5, 255, 0}, {0, 255, 0}, {255, 3, 255}};
  for (const Case& c : cases) {
    VoiceLoopInput in = base_input();
    in.voice_level = c.level;
    in.selected_limb = c.selected;
    VoiceLoopOutput out;
    voice_loop_rule(&in, &out);
    EXPECT_EQ(out.voice_level, c.want) << c.level << " " << int(c.selected);
  }
}

TEST(FighterLoops, LimbSpeedComesFromTheHeldOrLastLimb) {
  struct Case {
    uint8_t selected, last, pinned16;
    int32_t want_wind;  // M = 0 here, so the wind volume is L x 128
  };
  const Case cases[] = {
      {7, 255, 0, 89},    // the held limb (speed 70)
      {255, 7, 0, 89},    // no limb held: the last one
      {255, 13, 0, 0},    // the last limb 13 gives nothing
      {255, 16, 1, 0},    // nor 16 while its particle is pinned
      {255, 16, 0, 89},
      {255, 255, 0, 0},   // nothing used yet
      {255, 19, 0, 0},    // beyond the body's particles
      {25, 255, 0, 0},
  };
  for (const Case& c : cases) {
    VoiceLoopInput in = base_input();
    // With the head still, the whole wind volume comes from the limb: 0.7 x 128 = 89.6, cut to 89.
    in.head_speed = 0.0f;
    for (float& s : in.particle_speed) s = 70.0f;
    in.selected_limb = c.selected;
    in.last_limb = c.last;
    in.particle16_pinned = c.pinned16;
    VoiceLoopOutput out;
    voice_loop_rule(&in, &out);
    EXPECT_EQ(out.wind_volume, c.want_wind) << int(c.selected) << " " << int(c.last);
  }
}

TEST(FighterLoops, DeadPausedOrFrozenFightersAreSilent) {
  // Each pass sets one cause alone, so each must silence the fighter by itself; health counts as
  // dead at 0 and below.
  for (int32_t which = 0; which < 4; ++which) {
    VoiceLoopInput in = base_input();
    if (which == 0) in.health = 0.0f;
    if (which == 1) in.health = -5.0f;
    if (which == 2) in.paused = 1;
    if (which == 3) in.frozen = 1;
    VoiceLoopOutput out;
    voice_loop_rule(&in, &out);
    EXPECT_TRUE(out.silent) << which;
  }
}

TEST_F(PositionalTest, ApplyingTheRuleSetsBothChannels) {
  put_ramp(1, 100, 44100, true);
  snd_play_sample(3, 1);
  snd_play_sample(4, 1);
  const InterpPair saved = g_cam_zoom;
  g_cam_zoom = InterpPair{0.0f, 0.0f};
  VoiceLoopOutput out = {};
  // Above the byte range on purpose: the channel must end at 255.
  out.voice_volume = 300;
  out.voice_frequency = 54000;
  out.wind_volume = 102;
  out.wind_frequency = 69000;
  // Base 3 means voice on channel 3 and wind on 4. Screen centre at zoom 0 takes nothing off the
  // volumes.
  snd_apply_fighter_loop(3, &out, 400.0f, 300.0f);
  EXPECT_EQ(snd_get_volume(3), 255);
  EXPECT_EQ(snd_get_frequency(3), 54000);
  EXPECT_EQ(snd_get_volume(4), 102);
  EXPECT_EQ(snd_get_frequency(4), 69000);
  // The volumes in out are still 300 and 102, so the zeros below come from the silent flag alone.
  out.silent = 1;
  snd_apply_fighter_loop(3, &out, 400.0f, 300.0f);
  EXPECT_EQ(snd_get_volume(3), 0);
  EXPECT_EQ(snd_get_volume(4), 0);
  g_cam_zoom = saved;
}

TEST_F(PositionalTest, HumanoidsGetVoiceBasesInSlotOrder) {
  for (SampleId s : {17, 18, 25, 27, 1}) put_ramp(s, 100, 44100, true);
  uint8_t humanoid[16] = {};
  SampleId voice[16];
  for (SampleId& v : voice) v = 17;
  humanoid[0] = humanoid[8] = humanoid[9] = 1;
  voice[8] = 25;
  voice[9] = 40;  // not loaded: the default voice stays
  int32_t base[16];
  // Bases are handed out by count and not by slot: humanoids in slots 0, 8 and 9 get 0, 3 and 6,
  // and the other slots get -1.
  EXPECT_EQ(snd_assign_fighter_loops(humanoid, voice, base), 3);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(base[8], 3);
  EXPECT_EQ(base[9], 6);
  EXPECT_EQ(base[1], -1);
  EXPECT_EQ(snd_channel_sample(0), 17);
  EXPECT_EQ(snd_channel_sample(1), 27);
  EXPECT_EQ(snd_channel_sample(3), 25);
  EXPECT_EQ(snd_channel_sample(6), 18);
  // The loops start at volume 0 and are heard once an update raises them. The third channel of
  // each group is not started.
  for (int32_t ch : {0, 1, 3, 4, 6, 7}) EXPECT_EQ(snd_get_volume(ch), 0) << ch;
  EXPECT_FALSE(snd_is_playing(2));

  snd_stop_fighter_channels();
  for (int32_t ch = 0; ch < 24; ++ch) EXPECT_FALSE(snd_is_playing(ch)) << ch;
}

TEST_F(PositionalTest, NoMoreThanEightFightersGetLoops) {
  for (SampleId s : {17, 18, 27, 1}) put_ramp(s, 100, 44100, true);
  // Channel 24 is where a ninth group of three would begin, so overwriting the music would show
  // here.
  snd_play_sample(24, 1);  // music loop 1
  uint8_t humanoid[16];
  SampleId voice[16];
  for (int32_t i = 0; i < 16; ++i) {
    humanoid[i] = 1;
    voice[i] = 17;
  }
  int32_t base[16];
  EXPECT_EQ(snd_assign_fighter_loops(humanoid, voice, base), 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(base[i], 3 * i);
  for (int32_t i = 8; i < 16; ++i) EXPECT_EQ(base[i], -1);
  EXPECT_EQ(snd_channel_sample(24), 1);
  EXPECT_EQ(snd_get_volume(24), 255);
  EXPECT_EQ(snd_channel_sample(21), 17);
  EXPECT_EQ(snd_channel_sample(22), 27);
  EXPECT_FALSE(snd_is_playing(23));
}

}  // namespace

#include <cstring>

#include "app/sim_link.h"
#include "app/save.h"
#include "sim/fighter.h"
#include "sim/voice.h"

namespace {

class FighterWalkTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // Clears fighters left by another test, which would take channels and shift the expected
    // bases.
    std::memset(g_fighters, 0, sizeof g_fighters);
    saved_zoom_ = g_cam_zoom;
    g_cam_zoom = InterpPair{0.0f, 0.0f};
    for (SampleId s : {17, 18, 24, 27, 81}) put_ramp(s, 100, 44100, true);
  }
  void TearDown() override {
    std::memset(g_fighters, 0, sizeof g_fighters);
    g_cam_zoom = saved_zoom_;
    AudioTest::TearDown();
  }
  // The voice is stored in the roster under the character, so two slots with the same character
  // share the voice set last.
  static void make_humanoid(int32_t slot, int32_t character, int32_t voice) {
    Fighter& f = g_fighters[slot];
    f.body_type = BODY_HUMANOID;
    f.character = character;
    f.health = 1.0f;
    f.particle_count = 19;
    f.selected_limb = LIMB_NONE;
    f.last_limb = LIMB_NONE;
    f.sound_x = 400.0f;
    f.sound_y = 300.0f;
    g_character_roster.voices[character] = voice;
  }

 private:
  InterpPair saved_zoom_;
};

TEST_F(FighterWalkTest, StartGivesRosterVoicesAndUpdateDrivesTheChannels) {
  make_humanoid(0, 0, 0);
  make_humanoid(8, 1, 7);
  make_humanoid(9, 9, 9);
  voice_start_loops();
  // Channels are checked after the drain, which carries the sim's sound requests over to the audio
  // side.
  app_drain_sim_events();
  EXPECT_EQ(g_fighters[0].voice_channel, 0);
  EXPECT_EQ(g_fighters[8].voice_channel, 3);
  EXPECT_EQ(g_fighters[9].voice_channel, 6);
  EXPECT_EQ(snd_channel_sample(0), 17);
  EXPECT_EQ(snd_channel_sample(3), 24);
  EXPECT_EQ(snd_channel_sample(6), 81);

  Fighter& f = g_fighters[0];
  f.selected_limb = 5;
  f.particles[5].x = 30.0f;  // moved (30, 40) this step: speed 50
  f.particles[5].y = 40.0f;
  f.sound_state = 100;
  g_fighters[8].health = 0.0f;
  // Raised first so that the zeros expected below show that the dead fighter in slot 8 was
  // silenced, not that its loops were still at their starting volume.
  snd_set_volume(3, 200);
  snd_set_volume(4, 200);
  voice_update_loops();
  app_drain_sim_events();
  EXPECT_EQ(f.sound_state, 108);
  EXPECT_EQ(snd_get_volume(1), 64);  // (int)(0.5 x 128)
  EXPECT_EQ(snd_get_frequency(1), 44000);
  EXPECT_EQ(snd_get_frequency(0), 44000);
  EXPECT_EQ(snd_get_volume(3), 0);
  EXPECT_EQ(snd_get_volume(4), 0);
}

TEST_F(FighterWalkTest, NinthHumanoidGetsNoChannels) {
  for (int32_t slot = 0; slot < 9; ++slot) make_humanoid(slot, slot, slot);
  put_ramp(1, 100, 44100, true);
  snd_play_sample(24, 1);
  voice_start_loops();
  app_drain_sim_events();
  EXPECT_EQ(g_fighters[7].voice_channel, 21);
  EXPECT_EQ(g_fighters[8].voice_channel, SND_NO_VOICE_BASE);
  // A held limb gives this fighter something to sound, so a write to channel 24 would change the
  // music's volume.
  g_fighters[8].selected_limb = 3;
  voice_update_loops();
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(24), 1);
  EXPECT_EQ(snd_get_volume(24), 255);
}

}  // namespace
