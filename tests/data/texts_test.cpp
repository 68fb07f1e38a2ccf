// The text files of the data set, read through the program's own loaders where they exist.
#include <cstdlib>
#include <cstring>
#include <set>

#include "data_fixture.h"
#include "modes/credits.h"
#include "render/device.h"
#include "render/font.h"
#include "render/video_options.h"
#include "ui/text.h"

namespace {

// The clip table's stretches (first frame, end frame): the frames that have their sound.
const int32_t kClipRows[17][2] = {{0, 600},       {600, 964},     {1278, 1400},   {966, 2276},   {2322, 3621},
                                  {3628, 4085},   {4075, 6195},   {6202, 9681},   {9691, 11805}, {11805, 12641},
                                  {12641, 15705}, {15714, 16101}, {16139, 18121}, {18120, 18511}, {18521, 21800},
                                  {21774, 22807}, {22807, 26295}};
// Compared whole and with case against the script's third field, so a new speaker has to be added
// here too.
const char* const kSpeakers[] = {"ZEM", "HAJ", "ZAZ", "MNG", "NJA", "ROT", "TRL", "FAT"};

using DataTexts = DataFixture;

}  // namespace

TEST_F(DataTexts, LanguageFileLoadsWithoutDuplicatesAndWordsTheNonEnglishKeys) {
  // Capturing has to begin before the load, because the loader's complaints are read from standard
  // error.
  testing::internal::CaptureStderr();
  ASSERT_EQ(text_load("gametext_english.txt"), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("duplicated"), std::string::npos) << err;
  EXPECT_EQ(err, "");
  for (const char* key : {"SpaceToContinue", "locked scene", "secret game", "lo-res film", "intro film",
                          "full-res film"}) {
    const char* value = text_lookup(key);
    // text_lookup hands back the key pointer itself when there is no entry, so comparing pointers
    // finds a missing line, and comparing contents finds an entry that merely repeats its key.
    EXPECT_NE(value, key) << key << " has no line";
    EXPECT_STRNE(value, key) << key << " is not worded";
  }
  // Texts naming services this game does not use are reworded.
  for (const char* key : {"Downloading Audio from Steam...", "hires video not yet downloaded from steam",
                          "<STEAM SUPPORT"}) {
    const char* value = text_lookup(key);
    EXPECT_NE(value, key) << key;
    // Leaving out the first letter matches the name with either a capital or a small s.
    EXPECT_EQ(std::strstr(value, "team"), nullptr) << value;
  }
  // The text table is shared by the whole program, so it is emptied for the tests that follow.
  text_clear();
}

TEST_F(DataTexts, EveryScrollTopicHasLines) {
  text_load_help();
  int32_t used = 0;
  std::set<int32_t> topics;
  for (const HelpLine& h : g_help_lines) {
    // Topic 0 marks a record that holds no line.
    if (h.topic == 0) continue;
    ++used;
    topics.insert(h.topic);
    EXPECT_GT(std::strlen(h.text), 0u) << "topic " << h.topic;
  }
  // Topics 4 and 5 are left out of both loops, so they may be without lines.
  for (int32_t t : {1, 2, 3}) EXPECT_TRUE(topics.count(t)) << "topic " << t;
  for (int32_t t = 6; t <= 33; ++t) EXPECT_TRUE(topics.count(t)) << "topic " << t;
  EXPECT_LE(used, HELP_LINE_COUNT);
  // Every line of the file fitted into a record: none was cut off by the 200-record limit.
  EXPECT_EQ(static_cast<size_t>(used), lines("Help_Text.txt").size());
}

TEST_F(DataTexts, TipsComeInPairsOfNonEmptyLines) {
  std::vector<std::string> kept;
  for (const std::string& l : lines("tip_of_the_day.txt")) {
    // Empty lines are dropped before pairing, so a blank line between tips does not shift the
    // pairs.
    if (!l.empty()) kept.push_back(l);
    EXPECT_LE(l.size(), 254u);
  }
  EXPECT_GE(kept.size() / 2, 2u);
  EXPECT_EQ(kept.size() % 2, 0u) << "an odd last line is never shown";
  EXPECT_LE(kept.size(), 256u);
}

TEST_F(DataTexts, EverySubtitleTakesASlotWithAKnownSpeakerInsideAClipStretch) {
  const std::vector<std::string> script = lines("script.txt");
  ASSERT_FALSE(script.empty());
  EXPECT_LE(script.size(), 1000u);
  for (const std::string& l : script) {
    SCOPED_TRACE(l);
    EXPECT_EQ(l.find('*'), std::string::npos) << "a resume mark";
    EXPECT_EQ(l.find('\r'), std::string::npos);
    // The three slashes split a line into start, duration, speaker and text. In "120/15/ZEM/Hello"
    // they stand at 3, 6 and 10, which gives the speaker "ZEM" and 16 - 10 - 1 = 5 characters of
    // text. Further slashes belong to the text.
    const size_t a = l.find('/');
    ASSERT_NE(a, std::string::npos);
    const size_t b = l.find('/', a + 1);
    ASSERT_NE(b, std::string::npos) << "a line with fewer than two '/' takes no slot";
    const size_t c = l.find('/', b + 1);
    ASSERT_NE(c, std::string::npos);
    const int32_t start = std::atoi(l.c_str());
    const int32_t duration = std::atoi(l.c_str() + a + 1);
    EXPECT_GT(duration, 0);
    const std::string speaker = l.substr(b + 1, c - b - 1);
    bool known = false;
    for (const char* s : kSpeakers) known = known || speaker == s;
    EXPECT_TRUE(known) << speaker;
    bool inside = false;
    // The end frame is exclusive and the stretches may overlap or leave gaps: 4080 lies in two of
    // them, while 964 and 965 lie in none and would fail.
    for (const auto& r : kClipRows) inside = inside || (r[0] <= start && start < r[1]);
    EXPECT_TRUE(inside) << start;
    EXPECT_GT(l.size() - c - 1, 0u);
    EXPECT_LE(l.size() - c - 1, 255u);
  }
}

TEST_F(DataTexts, TextFilesAreAsciiWithLineFeeds) {
  for (const char* path : {"gametext_english.txt", "Help_Text.txt", "tip_of_the_day.txt", "script.txt"}) {
    const std::vector<uint8_t> bytes = read(path);
    ASSERT_FALSE(bytes.empty()) << path;
    for (uint8_t b : bytes) {
      // Tabs, carriage returns and bytes of 127 or more all fail.
      EXPECT_TRUE(b == '\n' || (b >= 32 && b < 127)) << path << " holds byte " << int(b);
      // Stops at the first bad byte, so that a file in another encoding gives one message and not
      // thousands.
      if (!(b == '\n' || (b >= 32 && b < 127))) break;
    }
    EXPECT_EQ(bytes.back(), '\n') << path;
  }
}

TEST_F(DataTexts, FontAndItsLicenceAreThere) {
  const std::vector<uint8_t> font = read("Graphics\\VLMR_FONT.ttf");
  // Has to stop the test on failure, since the bytes are indexed next.
  ASSERT_GT(font.size(), 1000u);
  // A TrueType font opens with the version 1.0 tag.
  EXPECT_EQ(font[0], 0);
  EXPECT_EQ(font[1], 1);
  EXPECT_EQ(font[2], 0);
  EXPECT_EQ(font[3], 0);
  const std::string original = TempRoots::slurp(VELMORA_FONT_FILE);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two whole fonts.
  EXPECT_TRUE(std::string(font.begin(), font.end()) == original) << "not a copy of the packaged font";
  const std::vector<uint8_t> licence = read("graphics\\vlmr_font_licence.txt");
  EXPECT_FALSE(licence.empty());
}

// The credits' content lines: every key the layout names is worded, and each worded line fits
// its column in the narrow font (390 pixels beside the middle, the whole screen when centred).
TEST_F(DataTexts, EveryCreditsLineIsWordedAndFitsItsColumn) {
  ASSERT_EQ(text_load("gametext_english.txt"), 1);
  // The width is fixed at 800 to match the limit for centred lines below.
  g_display_settings.width = 800;
  g_display_settings.height = 600;
  g_gfx_recording = 1;
  gfx_create_fonts();
  ASSERT_NE(g_font_narrow, nullptr);
  int32_t keys = 0;
  for (int32_t i = 0; i < CREDIT_TEXT_LINES; ++i) {
    const char* line = g_credits_text[i];
    ASSERT_NE(line, nullptr) << i;
    // A leading '<' or '>' picks the side column and is stripped before the lookup; a line with
    // neither is centred.
    const bool left = *line == '<';
    if (left) ++line;
    const bool right = *line == '>';
    if (right) ++line;
    // Checked after the column mark is gone, so a line holding nothing but its mark is skipped as
    // well.
    if (*line == '!' || !*line) continue;
    if (std::strncmp(line, "credits", 7) == 0) {
      ++keys;
      // The numbers must run 1, 2, 3 in layout order: the twelfth key met has to be "credits12".
      EXPECT_EQ(std::atoi(line + 7), keys) << "line " << i << ": keys in text order";
      EXPECT_STRNE(text_lookup(line), line) << line << " has no entry";
    }
    int32_t w = 0, h = 0;
    // A line without an entry comes back from the lookup unchanged, so literal text is measured as
    // it stands.
    gfx_measure_text(g_font_narrow, text_lookup(line), &w, &h);
    EXPECT_LE(w, left || right ? 390 : 800) << "line " << i << ": " << text_lookup(line);
  }
  EXPECT_EQ(keys, 78);
  // The fonts, recording flag, display settings and text table are all global, so each is released
  // or reset for the next test.
  gfx_release_fonts();
  g_gfx_recording = 0;
  g_display_settings = display_default_settings();
  text_clear();
}
