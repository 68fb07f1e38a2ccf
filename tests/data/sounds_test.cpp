// The sounds of the data set, loaded through the program's own sample table and decoder.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "data_fixture.h"
#include "modes/cinema.h"

namespace {

// Every sample is expected at this rate, so the tests turn frames into time with it: 3 * kRate
// frames last 3 s, and kRate / 100 is 441 frames, or 10 ms.
constexpr int32_t kRate = 44100;
constexpr int32_t kMinus1Db = 29204;  // 32767 x 10^(-1/20)

struct DataSounds : DataFixture {
  static void SetUpTestSuite() {}
  void SetUp() override {
    DataFixture::SetUp();
    // The slots are emptied before loading, so that a sample left from an earlier test cannot
    // stand in for one that fails to load now.
    for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
    snd_load_samples();
    // Slots 0 and 100 are loaded by path, on top of the table. The last argument is the looping
    // flag: slot 0 plays once, slot 100 loops.
    ASSERT_TRUE(snd_load_sample(0, "Sounds\\loading_screen.ogg", false));
    ASSERT_TRUE(snd_load_sample(100, "Sounds\\recordnoise.ogg", true));
  }
  void TearDown() override {
    for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
  }
  // Null for a slot that holds no sample, which the tests use to skip or report it. Fetch the
  // pointer again after a slot is reloaded, as the cinema test does for each clip.
  static const MixerSample* sample(SampleId s) { return mixer_slot_get(snd_mixer(), s); }
  // Frame i of the first channel.
  static int32_t at(const MixerSample* m, int32_t i) { return m->data[static_cast<size_t>(i) * m->channels]; }
};

// The numbers without a sound: 16, 56 to 77, 95 to 99 and everything above 100. The list must
// follow the table, since a sound given one of these numbers fails the null check below.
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
  // The gaps between 0 and 100 are 1 + 22 + 5 = 28 slots, which leaves 73 loaded. Two of those are
  // the ones loaded by path, so the table has to hold 71.
  EXPECT_EQ(loaded, SND_TABLE_ENTRIES + 2);
}

TEST_F(DataSounds, LevelsAreAudibleAndBelowMinusOneDb) {
  for (SampleId s = 0; s <= 100; ++s) {
    const MixerSample* m = sample(s);
    if (!m) continue;
    int32_t peak = 0;
    // Frames times channels covers the samples of every channel, where at() reads the first
    // channel alone.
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
    // Adds frame i of all ten loops, as if they had started together; their equal length keeps
    // them in step on every repeat. The sum needs 32 bits, as ten peaks of 29204 could reach
    // 292040.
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
    // A loop of n frames has n - 1 steps inside it; the step from the last frame back to the first
    // is left out here and judged on its own below.
    const double rms = std::sqrt(sq / (m->frames - 1));
    int32_t peak = 0;
    for (int32_t i = 0; i < m->frames; ++i) peak = std::max(peak, std::abs(at(m, i)));
    // A click is a step far beyond the loop's own steps; coding noise is allowed a little.
    const int32_t seam = std::abs(at(m, m->frames - 1) - at(m, 0));
    // With a typical step of 200 and a peak of 8000, the seam may jump by 600 + 160 = 760.
    EXPECT_LE(seam, 3.0 * rms + 0.02 * peak) << "sample " << s << " jumps at its seam";
  }
  EXPECT_GE(loops, 30);
}

TEST_F(DataSounds, OneShotsAreShortAndStartAtOnce) {
  // Starts at 1 because slot 0, the loading piece, plays once too but lasts about 26 s.
  for (SampleId s = 1; s <= 100; ++s) {
    const MixerSample* m = sample(s);
    if (!m || m->looping) continue;
    EXPECT_LE(m->frames, 3 * kRate) << "sample " << s << " lasts over 3 s";
    // Stays at the full length if no frame passes the threshold, so a sample longer than 441
    // frames that never gets loud enough fails as a late start.
    int32_t first = m->frames;
    for (int32_t i = 0; i < m->frames; ++i) {
      // 328 is about one hundredth of full scale, enough to ignore faint noise before the sound
      // proper.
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
  // The highest level between two times in seconds, cut off at the end of the piece. A stretch
  // wholly past the end gives 0, so a piece that is too short fails the checks below.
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

// ---------------------------------------------------------------- the cinema clips

namespace {

// Both fields count film frames, the unit of the clip rows, not frames of the sound.
struct Subtitle {
  int32_t start, frames;
};

// The script's lines as the player reads them: start / duration in two-frame units / ...
std::vector<Subtitle> subtitles() {
  std::vector<Subtitle> out;
  for (const std::string& line : DataFixture::lines("script.txt")) {
    const size_t a = line.find('/');
    if (a == std::string::npos || line.find('/', a + 1) == std::string::npos) continue;
    // atoi stops at the slash, so a line beginning "120/15/" gives start 120 and a length of 30
    // frames.
    out.push_back({std::atoi(line.c_str()), 2 * std::atoi(line.c_str() + a + 1)});
  }
  return out;
}

// The level of the first channel over [from, to), counting only the frames `use` lets in.
template <typename F>
double rms(const MixerSample* m, int64_t from, int64_t to, F use) {
  double sq = 0;
  int64_t n = 0;
  for (int64_t i = std::max<int64_t>(from, 0); i < to && i < m->frames; ++i) {
    if (!use(i)) continue;
    const double v = m->data[static_cast<size_t>(i) * m->channels];
    sq += v * v;
    ++n;
  }
  // Zero when no frame was counted. For the level around a line this makes the comparison easy to
  // pass, and the fixed minimum of 1000 then decides.
  return n > 0 ? std::sqrt(sq / n) : 0.0;
}

}  // namespace

TEST_F(DataSounds, EveryCinemaClipIsItsRowsLengthAndMurmursUnderItsSubtitles) {
  const std::vector<Subtitle> script = subtitles();
  ASSERT_GE(script.size(), 40u);
  int32_t clips = 0, spans = 0;
  int64_t total = 0;
  for (int32_t r = 0; r < CINEMA_CLIP_ROWS; ++r) {
    const CinemaClip& row = g_cinema_clips[r];
    if (r > 0 && std::string(row.file) == g_cinema_clips[r - 1].file) continue;  // clip 1's second row
    ASSERT_TRUE(snd_load_sample(SAMPLE_LOADING, row.file, false)) << row.file;
    const MixerSample* m = sample(SAMPLE_LOADING);
    EXPECT_EQ(m->rate, kRate) << row.file;
    EXPECT_EQ(m->channels, 1) << row.file;
    EXPECT_EQ(m->frames, (row.end - row.first) * CINEMA_CLIP_FRAMES_PER_FILM_FRAME) << row.file;
    ++clips;
    total += m->frames;
    // The spans of every line that starts in a row naming the file, in clip frames.
    std::vector<std::pair<int64_t, int64_t>> lines;
    for (int32_t k = r; k < CINEMA_CLIP_ROWS && std::string(g_cinema_clips[k].file) == row.file; ++k) {
      for (const Subtitle& s : script) {
        // The end is exclusive, so a line starting exactly where one row ends and the next begins
        // is counted once.
        if (s.start < g_cinema_clips[k].first || s.start >= g_cinema_clips[k].end) continue;
        // Offsets count from the row's own first film frame: in a row that starts at 600, a line
        // at 610 lies 10 film frames into the clip, even if it is the file's second row.
        const int64_t from = static_cast<int64_t>(s.start - g_cinema_clips[k].first) * CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
        lines.push_back({from, from + static_cast<int64_t>(s.frames) * CINEMA_CLIP_FRAMES_PER_FILM_FRAME});
      }
    }
    // Each is louder than the frames around it that no line covers (lines may overlap).
    const int64_t edge = 5 * CINEMA_CLIP_FRAMES_PER_FILM_FRAME;  // the murmur's fades, and the coder's spread
    // Tests against every line of the clip, not just the one being measured, so that a neighbour's
    // murmur does not raise the background level.
    auto quiet = [&](int64_t i) {
      for (const auto& [from, to] : lines) {
        if (i >= from - edge && i < to + edge) return false;
      }
      return true;
    };
    for (const auto& [from, to] : lines) {
      // The edge is taken off both ends, so a line of 10 film frames or fewer leaves nothing to
      // measure and fails.
      const double inside = rms(m, from + edge, to - edge, [](int64_t) { return true; });
      const double around = rms(m, from - 50 * CINEMA_CLIP_FRAMES_PER_FILM_FRAME, to + 50 * CINEMA_CLIP_FRAMES_PER_FILM_FRAME, quiet);
      EXPECT_GT(inside, 3.0 * around) << row.file << " line at clip frame " << from / CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
      EXPECT_GT(inside, 1000.0) << row.file << " line at clip frame " << from / CINEMA_CLIP_FRAMES_PER_FILM_FRAME;
      ++spans;
    }
  }
  EXPECT_EQ(clips, 16);
  EXPECT_EQ(spans, static_cast<int32_t>(script.size()) + 1) << "every line sounds once, 1300 in clips 2 and 3";
  EXPECT_NEAR(static_cast<double>(total) / kRate, 17 * 60, 60) << "about 17 minutes in all";
  EXPECT_TRUE(snd_load_sample(SAMPLE_LOADING, "Sounds\\Movie_Clip_16.ogg", false));
  EXPECT_NEAR(static_cast<double>(snd_sample_frames(SAMPLE_LOADING)) / kRate, 139.52, 0.001);
}
