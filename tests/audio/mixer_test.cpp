// The mixer's arithmetic on samples made in memory: levels, pan, frequency, loops, pause,
// position and slots. Pan 0 at volume 255 has a left gain of exactly 1, so the left output is
// the source frame itself.
#include <cmath>

#include "audio_fixture.h"

namespace {

// Puts samples made in memory on channels, renders blocks of chosen length and compares the
// interleaved output with the expected source frames. Left values sit at even indexes and right
// values at odd ones. A channel keeps its position between renders, so rendering n frames and then
// one more shows whether the next source frame is the right one. Playing a sample resets the
// channel's settings, so volume, pan and frequency are set after the play call.
class MixerTest : public AudioTest {};

// Plays sample id on ch with pan 0, so that left output = source frame.
void play_plain(int32_t ch, SampleId id) {
  snd_play_sample(ch, id);
  // Must follow the play call, which puts the pan back to 128.
  snd_set_pan(ch, 0);
}

TEST_F(MixerTest, VolumeAndPanFollowTheConstantPowerLaw) {
  struct Case {
    int32_t pan;
    double left, right;
  };
  // The squares of the two gains add up to 1 in each row: for pan 64, 0.854 + 0.146. At volume 200
  // the level is 12000 * 200 / 255 = 9411.8, so pan 64 gives about 8695 left and 3602 right. The
  // tolerance of 1 leaves room for rounding to whole samples.
  const Case cases[] = {{128, 0.70710678, 0.70710678}, {0, 1.0, 0.0}, {255, 0.0, 1.0}, {64, 0.92387953, 0.38268343}};
  const int32_t a = 12000;
  snd_put_sample(1, make_mono(100, 44100, true, [&](int32_t) { return a; }));
  for (const Case& c : cases) {
    for (int32_t v : {255, 200, 37}) {
      snd_play_sample(5, 1);
      snd_set_volume(5, v);
      snd_set_pan(5, c.pan);
      const std::vector<int16_t> out = render(64);
      const double level = a * v / 255.0;
      for (int32_t k = 0; k < 64; ++k) {
        ASSERT_NEAR(out[2 * k], level * c.left, 1.0) << "pan " << c.pan << " volume " << v;
        ASSERT_NEAR(out[2 * k + 1], level * c.right, 1.0) << "pan " << c.pan << " volume " << v;
      }
    }
  }
}

TEST_F(MixerTest, ChannelsAddAndTheSumIsClipped) {
  snd_put_sample(1, make_mono(10, 44100, true, [](int32_t) { return 10000; }));
  snd_put_sample(2, make_mono(10, 44100, true, [](int32_t) { return 30000; }));
  snd_put_sample(3, make_mono(10, 44100, true, [](int32_t) { return -30000; }));
  play_plain(0, 1);
  play_plain(7, 1);
  std::vector<int16_t> out = render(4);
  EXPECT_EQ(out[0], 20000);
  EXPECT_EQ(out[1], 0);
  play_plain(0, 2);
  play_plain(7, 2);
  out = render(4);
  // 30000 + 30000 is 60000, beyond 16 bits, and is held at the top instead of wrapping to a
  // negative value. The negative sum below stops at -32768.
  EXPECT_EQ(out[0], 32767);
  play_plain(0, 3);
  play_plain(7, 3);
  out = render(4);
  EXPECT_EQ(out[0], -32768);
}

TEST_F(MixerTest, OneShotAtItsRateFillsExactlyItsLength) {
  put_ramp(1, 44100, 44100, false);
  play_plain(32, 1);
  EXPECT_EQ(snd_get_frequency(32), 44100);
  // Stops one frame short of the end, so the next render holds the last source frame followed by
  // silence.
  std::vector<int16_t> out = render(44099);
  EXPECT_TRUE(snd_is_playing(32));
  EXPECT_EQ(out[2 * 44098], ramp(44098));
  out = render(2);
  EXPECT_EQ(out[0], ramp(44099));
  EXPECT_EQ(out[2], 0);
  EXPECT_FALSE(snd_is_playing(32));
  EXPECT_EQ(snd_get_frequency(32), 0);
  EXPECT_FALSE(snd_channel_has_frequency(32));
}

TEST_F(MixerTest, DoubleFrequencyTakesEveryOtherFrameAndEndsAtHalfTime) {
  put_ramp(1, 44100, 44100, false);
  play_plain(3, 1);
  snd_set_frequency(3, 88200);
  // The step is 2 source frames. After 22,049 outputs the position is 44,098, still inside the
  // sample; one more reaches 44,100 and ends it.
  const std::vector<int16_t> out = render(22049);
  for (int32_t k = 0; k < 22049; ++k) ASSERT_EQ(out[2 * k], ramp(2 * k)) << k;
  EXPECT_TRUE(snd_is_playing(3));
  render(1);
  EXPECT_FALSE(snd_is_playing(3));
}

TEST_F(MixerTest, HalfRateFileLastsOneSecondAndInterpolates) {
  put_ramp(1, 22050, 22050, false);
  play_plain(3, 1);
  EXPECT_EQ(snd_get_frequency(3), 22050);
  // The step is half a frame, so output 10 reads source frame 5 and output 11 reads 5.5. After
  // 44,099 outputs the position is 22,049.5, which still counts as playing.
  const std::vector<int16_t> out = render(44099);
  EXPECT_EQ(out[2 * 10], ramp(5));
  EXPECT_NEAR(out[2 * 11], (ramp(5) + ramp(6)) / 2.0, 1.0);  // halfway between two frames
  EXPECT_TRUE(snd_is_playing(3));
  render(1);
  EXPECT_FALSE(snd_is_playing(3));
}

TEST_F(MixerTest, FrequencyZeroHoldsThePositionSilently) {
  put_ramp(1, 1000, 44100, false);
  play_plain(3, 1);
  render(10);
  snd_set_frequency(3, 0);
  const std::vector<int16_t> silent = render(500);
  for (int16_t v : silent) ASSERT_EQ(v, 0);
  EXPECT_TRUE(snd_is_playing(3));
  // The same 0 is returned for a channel that has ended, so snd_is_playing is needed to tell a
  // held channel from a finished one.
  EXPECT_EQ(snd_get_frequency(3), 0);
  snd_set_frequency(3, 44100);
  EXPECT_EQ(render(1)[0], ramp(10));
}

TEST_F(MixerTest, LoopingSampleRepeatsAndOnceSampleEnds) {
  put_ramp(1, 1000, 44100, true);
  put_ramp(2, 1000, 44100, false);
  play_plain(4, 1);
  const std::vector<int16_t> out = render(2500);
  for (int32_t k = 0; k < 2500; ++k) ASSERT_EQ(out[2 * k], ramp(k % 1000)) << k;
  EXPECT_TRUE(snd_is_playing(4));

  snd_stop_sound(4);
  play_plain(4, 2);
  const std::vector<int16_t> once = render(1200);
  EXPECT_EQ(once[2 * 999], ramp(999));
  for (int32_t k = 1000; k < 1200; ++k) ASSERT_EQ(once[2 * k], 0) << k;
  EXPECT_FALSE(snd_is_playing(4));
}

TEST_F(MixerTest, StepLongerThanALoopWrapsByTheRemainder) {
  put_ramp(1, 1000, 44100, true);
  play_plain(4, 1);
  snd_set_frequency(4, 44100 * 1500);  // 1,500 source frames per output frame
  const std::vector<int16_t> out = render(20);
  // The source frames alternate between 0 and 500. From 500 a step leads to 2000, two whole loops,
  // so taking the length off just once would leave the position outside the sample.
  for (int32_t k = 0; k < 20; ++k) ASSERT_EQ(out[2 * k], ramp((1500 * k) % 1000)) << k;
  // About 48,696 source frames per output frame; the loop must survive this and report the
  // frequency unclamped.
  snd_set_frequency(4, INT32_MAX);
  render(512);
  EXPECT_TRUE(snd_is_playing(4));
  EXPECT_EQ(snd_get_frequency(4), INT32_MAX);
}

TEST_F(MixerTest, PauseHoldsThePlaceAndStillCountsAsPlaying) {
  put_ramp(1, 5000, 44100, false);
  play_plain(9, 1);
  snd_set_frequency(9, 44100);
  render(300);
  snd_set_paused(9, true);
  const std::vector<int16_t> silent = render(500);
  for (int16_t v : silent) ASSERT_EQ(v, 0);
  EXPECT_TRUE(snd_is_playing(9));
  // Unlike frequency 0, a pause keeps the frequency that was set.
  EXPECT_EQ(snd_get_frequency(9), 44100);
  snd_set_paused(9, false);
  EXPECT_EQ(render(1)[0], ramp(300));
}

TEST_F(MixerTest, SetPositionMovesWrapsClampsOrEnds) {
  put_ramp(1, 1000, 44100, false);
  put_ramp(2, 1000, 44100, true);
  struct Case {
    SampleId sample;
    int32_t position;
    bool playing;
    int32_t next;  // source frame of the next output, when playing
  };
  // Past the end a one-shot stops, while a loop wraps: 2345 becomes 345. A negative position
  // becomes 0 for both and does not count back from the end.
  const Case cases[] = {{1, 400, true, 400}, {1, -5, true, 0}, {1, 999, true, 999}, {1, 1000, false, 0},
                        {2, 2345, true, 345}, {2, -1, true, 0}, {2, 1000, true, 0}};
  for (const Case& c : cases) {
    play_plain(2, c.sample);
    // Moves away from the start first, so that an expected frame 0 can only come from the position
    // call.
    render(17);
    snd_set_position(2, c.position);
    EXPECT_EQ(snd_is_playing(2), c.playing) << c.sample << " at " << c.position;
    if (c.playing) {
      EXPECT_EQ(render(1)[0], ramp(c.next)) << c.sample << " at " << c.position;
    }
  }
}

TEST_F(MixerTest, PlayingReplacesTheChannelWithTheSampleDefaults) {
  put_ramp(1, 1000, 44100, true);
  put_ramp(2, 1000, 22050, true);
  snd_play_sample(6, 1);
  // Volume, pan, frequency and pause are all moved off their defaults, so a setting that survived
  // the next play call would show.
  snd_set_volume(6, 10);
  snd_set_pan(6, 3);
  snd_set_frequency(6, 1234);
  snd_set_paused(6, true);
  snd_play_sample(6, 2);
  EXPECT_EQ(snd_channel_sample(6), 2);
  EXPECT_EQ(snd_get_volume(6), 255);
  EXPECT_EQ(snd_get_pan(6), 128);
  EXPECT_EQ(snd_get_frequency(6), 22050);
  snd_set_pan(6, 0);
  EXPECT_EQ(render(1)[0], ramp(0));  // not paused, from the start
}

TEST_F(MixerTest, NullSampleChangesNothing) {
  put_ramp(1, 1000, 44100, true);
  play_plain(6, 1);
  snd_set_volume(6, 200);
  render(50);
  // 5 is a valid number with nothing in it; the others are out of range. Neither kind may stop or
  // alter what the channel already plays.
  for (SampleId none : {5, -1, 128, 500}) snd_play_sample(6, none);
  snd_play_sample(42, 1);  // no such channel
  snd_play_sample(-1, 1);
  EXPECT_EQ(snd_channel_sample(6), 1);
  EXPECT_EQ(snd_get_volume(6), 200);
  // Full volume makes the output equal the source again; frame 50 then shows that the position was
  // kept too.
  snd_set_volume(6, 255);
  EXPECT_EQ(render(1)[0], ramp(50));
  for (int32_t ch = 0; ch < SND_CHANNELS; ++ch) {
    if (ch != 6) {
      EXPECT_FALSE(snd_is_playing(ch)) << ch;
    }
  }
}

TEST_F(MixerTest, ReplacingOrFreeingASampleStopsOnlyItsChannels) {
  put_ramp(7, 1000, 44100, true);
  put_ramp(8, 1000, 44100, true);
  snd_play_sample(5, 7);
  snd_play_sample(32, 7);
  snd_play_sample(6, 8);
  put_ramp(7, 500, 44100, true);  // a new sample in a number in use
  // Channels on the replaced sample stop; they do not carry on with the new one.
  EXPECT_FALSE(snd_is_playing(5));
  EXPECT_FALSE(snd_is_playing(32));
  EXPECT_TRUE(snd_is_playing(6));
  EXPECT_EQ(snd_sample_frames(7), 500);
  snd_free_sample(8);
  EXPECT_FALSE(snd_is_playing(6));
  EXPECT_FALSE(snd_sample_loaded(8));
  const std::vector<int16_t> out = render(10);
  for (int16_t v : out) EXPECT_EQ(v, 0);
}

TEST_F(MixerTest, StereoSamplesKeepTheirSides) {
  MixerSample* s = mixer_sample_create(10, 2, 44100, true);
  for (int32_t k = 0; k < 10; ++k) {
    s->data[2 * k] = 1000;
    s->data[2 * k + 1] = -2000;
  }
  // The sample is handed over here, and the test neither frees nor touches it afterwards.
  snd_put_sample(1, s);
  snd_play_sample(0, 1);
  const std::vector<int16_t> out = render(3);
  // The pan is left at its default of 128, where both gains are 0.7071: 1000 gives 707 and -2000
  // gives -1414.
  EXPECT_NEAR(out[0], 707, 1);
  EXPECT_NEAR(out[1], -1414, 1);
}

}  // namespace
