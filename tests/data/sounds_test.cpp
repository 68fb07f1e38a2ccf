// The sounds of the data set, loaded through the program's own sample table and decoder.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "data_fixture.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kMinus1Db = 29204;  // 32767 x 10^(-1/20)

struct DataSounds : DataFixture {
  static void SetUpTestSuite() {}
  void SetUp() override {
    DataFixture::SetUp();
    for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
    snd_load_samples();
    ASSERT_TRUE(snd_load_sample(0, "Sounds\\loading_screen.ogg", false));
    ASSERT_TRUE(snd_load_sample(100, "Sounds\\recordnoise.ogg", true));
  }
  void TearDown() override {
    for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
  }
  static const MixerSample* sample(SampleId s) { return mixer_slot_get(snd_mixer(), s); }
  // Frame i of the first channel.
  static int32_t at(const MixerSample* m, int32_t i) { return m->data[static_cast<size_t>(i) * m->channels]; }
};

bool no_file(SampleId s) {
  return s == 16 || (s >= 56 && s <= 77) || (s >= 95 && s <= 99) || s > 100;
}

}  // namespace

TEST_F(DataSounds, EveryTableEntryAndTheStartUpSoundsDecodeAt44100) {
  int32_t loaded = 0;
  for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) {
    const MixerSample* m = sample(s);
    if (no_file(s)) {
      EXPECT_EQ(m, nullptr) << "sample " << s << " has no file in the table";
      continue;
    }
    ASSERT_NE(m, nullptr) << "sample " << s << " did not load";
    ++loaded;
    EXPECT_EQ(m->rate, kRate) << "sample " << s;
    EXPECT_GT(m->frames, 0);
  }
  EXPECT_EQ(loaded, SND_TABLE_ENTRIES + 2);
}

TEST_F(DataSounds, LevelsAreAudibleAndBelowMinusOneDb) {
  for (SampleId s = 0; s <= 100; ++s) {
    const MixerSample* m = sample(s);
    if (!m) continue;
    int32_t peak = 0;
    for (int32_t i = 0; i < m->frames * m->channels; ++i) peak = std::max(peak, std::abs(int32_t(m->data[i])));
    EXPECT_GT(peak, 1000) << "sample " << s << " is silent";
    EXPECT_LE(peak, kMinus1Db) << "sample " << s << " peaks above -1 dBFS";
  }
}

TEST_F(DataSounds, MusicLoopsShareOneLengthAndTogetherStayBelowFullScale) {
  const MixerSample* first = sample(1);
  ASSERT_NE(first, nullptr);
  for (SampleId s = 1; s <= 10; ++s) {
    ASSERT_NE(sample(s), nullptr);
    EXPECT_EQ(sample(s)->frames, first->frames) << "loop " << s;
    EXPECT_TRUE(sample(s)->looping);
  }
  int32_t peak = 0;
  for (int32_t i = 0; i < first->frames; ++i) {
    int32_t sum = 0;
    for (SampleId s = 1; s <= 10; ++s) sum += at(sample(s), i);
    peak = std::max(peak, std::abs(sum));
  }
  EXPECT_LT(peak, 32767);
}

TEST_F(DataSounds, LoopsJoinWithoutAClick) {
  int32_t loops = 0;
  for (SampleId s = 0; s <= 100; ++s) {
    const MixerSample* m = sample(s);
    if (!m || !m->looping) continue;
    ++loops;
    double sq = 0;
    for (int32_t i = 1; i < m->frames; ++i) {
      const double d = at(m, i) - at(m, i - 1);
      sq += d * d;
    }
    const double rms = std::sqrt(sq / (m->frames - 1));
    int32_t peak = 0;
    for (int32_t i = 0; i < m->frames; ++i) peak = std::max(peak, std::abs(at(m, i)));
    // A click is a step far beyond the loop's own steps; coding noise is allowed a little.
    const int32_t seam = std::abs(at(m, m->frames - 1) - at(m, 0));
    EXPECT_LE(seam, 3.0 * rms + 0.02 * peak) << "sample " << s << " jumps at its seam";
  }
  EXPECT_GE(loops, 30);
}

TEST_F(DataSounds, OneShotsAreShortAndStartAtOnce) {
  for (SampleId s = 1; s <= 100; ++s) {
    const MixerSample* m = sample(s);
    if (!m || m->looping) continue;
    EXPECT_LE(m->frames, 3 * kRate) << "sample " << s << " lasts over 3 s";
    int32_t first = m->frames;
    for (int32_t i = 0; i < m->frames; ++i) {
      if (std::abs(at(m, i)) > 328) {
        first = i;
        break;
      }
    }
    EXPECT_LE(first, kRate / 100) << "sample " << s << " starts late";
  }
}

TEST_F(DataSounds, TheLoadingPieceLastsUntilTheWhiteFadeAndRisesIntoIt) {
  // It starts with the logo and is the only sound until the main menu: played once, about
  // 25 s to the white fade, with no silent stretch on the way.
  const MixerSample* m = sample(0);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->looping);
  EXPECT_NEAR(m->frames, 26 * kRate, kRate);
  auto peak = [&](double from_s, double to_s) {
    int32_t p = 0;
    for (int32_t i = static_cast<int32_t>(from_s * kRate); i < to_s * kRate && i < m->frames; ++i) {
      p = std::max(p, std::abs(at(m, i)));
    }
    return p;
  };
  for (int32_t second = 1; second < 25; ++second) EXPECT_GT(peak(second, second + 1), 1000) << "second " << second;
  EXPECT_GT(peak(22.0, 25.0), peak(5.0, 20.0)) << "the swell does not rise into the fade";
}
