// Text tables, translated formats and the help topics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "support/recording_fonts.h"
#include "support/temp_roots.h"
#include "ui/text.h"
#include "world/camera.h"

namespace {

// Base for the text table tests. The table lives outside the fixture, so the destructor empties it
// and no test sees entries from the one before.
struct TextFixture : ::testing::Test {
  TempRoots roots;
  ~TextFixture() override { text_clear(); }
  // Writes the table under the temporary data root, then loads it by bare file name. It returns
  // void because gtest's fatal assertions need a void function.
  void load(const std::string& text) {
    TempRoots::put(roots.data, "gametext_test.txt", text);
    ASSERT_EQ(text_load("gametext_test.txt"), 1);
  }
};

}  // namespace

// Each step is h * 5 + the upper-cased byte: "ab" gives 65 * 5 + 66 = 391. The full values pin the
// arithmetic, and the masked check pins the low 12 bits of one of them.
TEST(TextHash, FoldsCaseAndWraps) {
  struct Case {
    const char* text;
    int32_t hash;
  };
  const Case cases[] = {{"A", 65}, {"a", 65}, {"ab", 391}, {"", 0}, {"RESUME GAME", 976059079},
                        {"Resume Game", 976059079}};
  for (const Case& c : cases) EXPECT_EQ(text_hash(c.text), c.hash) << c.text;
  EXPECT_EQ(text_hash("RESUME GAME") & 0xfff, 2759);
  // Bytes above 0x7f are hashed as they are, never folded.
  EXPECT_EQ(text_hash("\xe9"), 0xe9);
  EXPECT_NE(text_hash("\xe9"), text_hash("\xc9"));
  // A long text wraps at 32 bits rather than overflowing.
  const std::string many(100, '~');
  // Reference recurrence in unsigned arithmetic, where wrapping is defined. '~' is not a letter,
  // so no folding is needed here.
  uint32_t h = 0;
  for (char c : many) h = h * 5u + static_cast<unsigned char>(c);
  EXPECT_EQ(text_hash(many.c_str()), static_cast<int32_t>(h));
}

TEST(TextHash, NonEmptyTextNeverHashesToZero) {
  // These bytes take the plain recurrence to exactly 2^32 at the last one.
  const char wraps[] = {87, 4, 3, 4, 5, 2, 4, 2, 3, 1, 4, 1, 0};
  // Truncated to 32 bits the sum would be 0, the hash of the empty string; 1 is returned instead,
  // which keeps the two apart.
  EXPECT_EQ(text_hash(wraps), 1);
}

TEST_F(TextFixture, LookupIgnoresCaseAndMissesGiveTheCallersPointer) {
  // Four lines, two entries: the '#' line is skipped although it holds an equals sign, and so is
  // the line without one.
  load("RESUME GAME=Weiter\n# Comment=no\nno equals sign\nLoading...=Laden...\n");
  EXPECT_STREQ(text_lookup("Resume Game"), "Weiter");
  EXPECT_STREQ(text_lookup("loading..."), "Laden...");
  EXPECT_STREQ(text_lookup("# Comment"), "# Comment");
  const char* missing = "Not in the file";
  // EXPECT_EQ on char pointers compares addresses, so this demands the caller's own pointer back,
  // not an equal copy. A null key comes back as null.
  EXPECT_EQ(text_lookup(missing), missing);
  EXPECT_EQ(text_lookup(nullptr), nullptr);
}

// The keys differ only in case and still collide. The message uses the later line's spelling, and
// comparing the whole of stderr shows that it is printed once.
TEST_F(TextFixture, DuplicateKeyTakesTheLaterValueAndIsReportedOnce) {
  testing::internal::CaptureStderr();
  load("Quit=First\nQUIT=Second\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(text_lookup("quit"), "Second");
  EXPECT_EQ(err, "QUIT is duplicated in the text file you muppet!!!!!!!!!!!!!!!!\n");
}

// The key goes into the message as data. Used as a printf format, its %s and %n would read
// arguments that were never passed; the check wants it verbatim at the start of the output.
TEST_F(TextFixture, DuplicateKeyIsNeverAFormat) {
  testing::internal::CaptureStderr();
  load("%s%s%n=1\n%s%s%n=2\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("%s%s%n is duplicated", 0), 0u) << err;
}

TEST_F(TextFixture, ValuesTurnBackslashNIntoLineBreaks) {
  // In the file the first value holds a backslash and an n, two characters that become one line
  // break. Only the first '=' separates key from value, a carriage return before the line end is
  // dropped, and a backslash not followed by n stays, even as the last character.
  load("two lines=A\\nB\nempty=\nequals=a=b\r\nkeep=back\\slash\\\n");
  EXPECT_STREQ(text_lookup("two lines"), "A\nB");
  EXPECT_STREQ(text_lookup("empty"), "");
  EXPECT_STREQ(text_lookup("equals"), "a=b");
  EXPECT_STREQ(text_lookup("keep"), "back\\slash\\");
}

TEST_F(TextFixture, NewlineFormHoldsAtMost4094CharactersPlusNewline) {
  const std::string value(4094, 'v');
  load("short=abc\nlong=" + value + "\n");
  EXPECT_STREQ(text_lookup("short", true), "abc\n");
  EXPECT_STREQ(text_lookup("missing", true), "missing\n");
  const std::string key(5000, 'k');
  // A missing key is also given the newline, so the 5000 characters are cut to 4094 and the
  // newline lands at index 4094, giving length 4095.
  const char* got = text_lookup(key.c_str(), true);
  EXPECT_EQ(std::strlen(got), 4095u);
  EXPECT_EQ(got[4094], '\n');
}

TEST_F(TextFixture, OverlongLinesAreSkippedWhole) {
  const std::string long_value(5000, 'x');
  const std::string exact_value(4095 - 6, 'e');  // "exact=" + value: 4095 characters
  testing::internal::CaptureStderr();
  load("before=1\nlong=" + long_value + "=tail\nexact=" + exact_value + "\nafter=2\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(text_lookup("before"), "1");
  EXPECT_STREQ(text_lookup("after"), "2");
  EXPECT_STREQ(text_lookup("long"), "long");
  EXPECT_EQ(std::string(text_lookup("exact")), exact_value);
  // The rest of the long line was not read as an entry of its own.
  const std::string tail_key(5000 - (4095 - 5), 'x');
  // After "long=" a 4095-character read takes 4090 x's and leaves 910 followed by "=tail". Were
  // that remainder parsed as a line, this 910-character key would return "tail" and not its own
  // pointer.
  EXPECT_EQ(text_lookup(tail_key.c_str()), tail_key.c_str());
  EXPECT_NE(err.find("gametext_test.txt"), std::string::npos);
}

TEST_F(TextFixture, MissingFileLeavesEveryKeyItself) {
  load("Quit=Ende\n");
  // A failed load returns 0 and still drops the entries of the earlier one.
  EXPECT_EQ(text_load("gametext_klingon.txt"), 0);
  EXPECT_STREQ(text_lookup("Quit"), "Quit");
}

// A translation is accepted only if its conversions match the key's in type and order; otherwise
// the key itself is returned, so the caller's arguments still fit. %d and %i count as equal,
// precision may differ and %% takes no argument. Swapped, added or positional conversions are
// refused, even %n or a %s where the key has none.
TEST_F(TextFixture, FormatsKeepTheirConversions) {
  load("%s scores : %d=%s erzielt %d\n"
       "swapped %s %d=%d %s\n"
       "%d pts=%i Punkte\n"
       "%d wins=%d%n\n"
       "%d of %d=%2$d / %1$d\n"
       "%5.1f%%=%.2f %%\n"
       "plain=%s\n");
  EXPECT_STREQ(text_lookup_format("%s scores : %d"), "%s erzielt %d");
  EXPECT_STREQ(text_lookup_format("swapped %s %d"), "swapped %s %d");
  EXPECT_STREQ(text_lookup_format("%d pts"), "%i Punkte");
  EXPECT_STREQ(text_lookup_format("%d wins"), "%d wins");
  EXPECT_STREQ(text_lookup_format("%d of %d"), "%d of %d");
  EXPECT_STREQ(text_lookup_format("%5.1f%%"), "%.2f %%");
  EXPECT_STREQ(text_lookup_format("plain"), "plain");
  EXPECT_STREQ(text_lookup_format("absent %d"), "absent %d");
}

// ---------------------------------------------------------------- help

namespace {

// Each load replaces the whole help table, so these tests need no clean-up of it.
struct HelpFixture : ::testing::Test {
  TempRoots roots;
  void load(const std::string& text) {
    TempRoots::put(roots.data, "Help_Text.txt", text);
    text_load_help();
  }
  // Collects a topic's lines in table order, which lets the tests check that file order survives
  // interleaved topics.
  static std::vector<std::string> topic_lines(int32_t topic) {
    std::vector<std::string> lines;
    for (const HelpLine& l : g_help_lines) {
      if (l.topic == topic) lines.push_back(l.text);
    }
    return lines;
  }
};

void measure_by_length(const char* text, int32_t* w, int32_t* h) {
  *w = static_cast<int32_t>(std::strlen(text)) * 7;  // odd widths show the integer halving
  *h = 19;
}

// Filled by record_draw, a plain function with no state of its own; tests clear it before each
// drawing call.
std::vector<HelpDraw> g_drawn;
void record_draw(float x, float y, uint32_t colour, const char* text) { g_drawn.push_back({x, y, colour, text}); }

}  // namespace

TEST_F(HelpFixture, LinesNeedASlashAndKeepFileOrder) {
  // The first slash ends the topic number and later ones belong to the text. A bare "12" is
  // dropped, while a space before the number is accepted.
  load("12\n12/Hello\r\n3/Other\n12/World/with slash\n 7/spaced\n");
  EXPECT_EQ(topic_lines(12), (std::vector<std::string>{"Hello", "World/with slash"}));
  EXPECT_EQ(topic_lines(3), std::vector<std::string>{"Other"});
  EXPECT_EQ(topic_lines(7), std::vector<std::string>{"spaced"});
}

// The 201st line of topic 5 and the topic 6 line after it find the table full and are dropped.
// Loaded alone, the 300-character text is cut to 255, not skipped as an overlong line of the text
// table is.
TEST_F(HelpFixture, AtMost200LinesOf255Characters) {
  std::string text;
  for (int i = 0; i < 201; ++i) text += "5/line " + std::to_string(i) + "\n";
  text += "6/" + std::string(300, 'w') + "\n";
  load(text);
  const std::vector<std::string> lines = topic_lines(5);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.back(), "line 199");
  EXPECT_TRUE(topic_lines(6).empty());

  load("6/" + std::string(300, 'w') + "\n");
  ASSERT_EQ(topic_lines(6).size(), 1u);
  EXPECT_EQ(topic_lines(6)[0], std::string(255, 'w'));
}

TEST_F(HelpFixture, MissingFileLeavesNoHelp) {
  load("4/x\n");
  std::remove((roots.data + "/Help_Text.txt").c_str());
  text_load_help();
  // Topic 0 marks an unused entry, so the earlier topic 4 line must be gone.
  for (const HelpLine& l : g_help_lines) EXPECT_EQ(l.topic, 0);
}

TEST_F(HelpFixture, LayoutDrawsEachLineThreeTimesCentred) {
  load("9/first\n9/second line\n2/not this\n9/third\n");
  HelpDraw draws[32];
  const int32_t n = text_layout_help(9, -1.1f, measure_by_length, draws, 32);
  ASSERT_EQ(n, 9);
  // Lines are 20 apart and the block grows upwards with their number: the first is at 290 - 10 x
  // (lines + 1), so 250 for three.
  const int32_t ys[3] = {250, 270, 290};
  const char* texts[3] = {"first", "second line", "third"};
  for (int line = 0; line < 3; ++line) {
    // "first" is 5 x 7 = 35 wide and half is 17, so its three copies start at x 384, 382 and 383.
    // The unshifted copy comes last and so lies on top of the other two.
    const int32_t half = static_cast<int32_t>(std::strlen(texts[line])) * 7 / 2;
    const HelpDraw* d = draws + 3 * line;
    EXPECT_STREQ(d[0].text, texts[line]);
    EXPECT_EQ(d[0].x, 401 - half);
    EXPECT_EQ(d[0].y, ys[line] + 1);
    EXPECT_EQ(d[0].colour, 0x30c8c8c8u);
    EXPECT_EQ(d[1].x, 399 - half);
    EXPECT_EQ(d[1].y, ys[line] - 1);
    EXPECT_EQ(d[1].colour, 0x80000000u);
    EXPECT_EQ(d[2].x, 400 - half);
    EXPECT_EQ(d[2].y, ys[line]);
    EXPECT_EQ(d[2].colour, 0x80000000u);
  }
  // The limit counts draws, not lines: the first line's three copies fit, and only one of the
  // second's.
  EXPECT_EQ(text_layout_help(9, -1.1f, measure_by_length, draws, 4), 4);  // bounded by the caller's room
}

TEST_F(HelpFixture, NothingForNoTopicOrAZoomNotBelowMinusOne) {
  load("9/first\n");
  HelpDraw draws[8];
  EXPECT_EQ(text_layout_help(0, -2.0f, measure_by_length, draws, 8), 0);
  EXPECT_EQ(text_layout_help(-3, -2.0f, measure_by_length, draws, 8), 0);
  EXPECT_EQ(text_layout_help(9, -1.0f, measure_by_length, draws, 8), 0);
  EXPECT_EQ(text_layout_help(9, 0.5f, measure_by_length, draws, 8), 0);
  // Every ordered comparison with NaN is false, so the zoom has to pass a "below -1" test;
  // rejecting "-1 or more" would let NaN through.
  EXPECT_EQ(text_layout_help(9, std::nanf(""), measure_by_length, draws, 8), 0);
  EXPECT_EQ(text_layout_help(9, -1.1f, measure_by_length, draws, 8), 3);
}

TEST_F(HelpFixture, DrawingUsesTheCurrentTopicAndInterpolatedZoom) {
  load("4/only\n");
  g_help_topic = 4;
  // Both ends of the pair are equal, so the interpolated zoom is -1.5 whatever the blend between
  // them.
  g_cam_zoom = InterpPair{-1.5f, -1.5f};
  g_drawn.clear();
  text_draw_help_with(measure_by_length, record_draw);
  ASSERT_EQ(g_drawn.size(), 3u);
  EXPECT_EQ(g_drawn[2].y, 270.0f);  // one line: 290 - 10 x 2
  g_cam_zoom = InterpPair{-1.0f, -1.0f};
  g_drawn.clear();
  text_draw_help_with(measure_by_length, record_draw);
  EXPECT_TRUE(g_drawn.empty());
  // The topic is global, so it is set back to none for the tests that follow.
  g_help_topic = 0;
}

TEST_F(HelpFixture, TheOverlayDrawsInTheSmallFont) {
  load("4/only\n");
  // Recording starts before the fonts are created and stops only after the records have been
  // checked.
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_small, nullptr);
  g_help_topic = 4;
  g_cam_zoom = InterpPair{-1.5f, -1.5f};
  text_draw_help();
  ASSERT_EQ(g_gfx_text_record_count, 3);
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, "only", &w, &h);
  ASSERT_GT(w, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_gfx_text_record[i].font, g_font_small);
    EXPECT_STREQ(g_gfx_text_record[i].text, "only");
  }
  EXPECT_FLOAT_EQ(g_gfx_text_record[2].x, static_cast<float>(400 - w / 2));  // centred by the measured width
  EXPECT_EQ(g_gfx_text_record[0].colour, 0x30c8c8c8u);
  recording_fonts_stop();
  g_help_topic = 0;
}
