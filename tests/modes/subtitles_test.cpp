// The cinema subtitles: the script's lines as the parser reads them (bounds, clamps, bad lines),
// the loader over a real file with its error notes, the file's time, and where the active lines,
// their shadows and the speakers' faces are drawn.
#include "hud_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "modes/cinema.h"
#include "modes/subtitles.h"
#include "ui/msglog.h"
#include "world/film_timeline.h"

namespace {

// Every parse in this file writes to this one table, so a test sees what the last parse left. It
// also makes stale data visible: the row "500/10" follows one that put "a" in slot 0, and still
// expects zeros and an empty text there.
std::vector<SubtitleLine> g_slots(SUBTITLE_SLOTS);
std::vector<int32_t> g_skipped_lines;

// The parser takes a plain function, which can't capture a local, so the line numbers go to a
// global that parse() empties before each run.
void note_skip(int32_t line, const char*) { g_skipped_lines.push_back(line); }

// The size is passed along with the pointer, so a NUL inside the text reaches the parser instead
// of ending the script early.
ScriptResult parse(const std::string& text) {
  g_skipped_lines.clear();
  return cinema_parse_script(text.data(), text.size(), g_slots.data(), note_skip);
}

TEST(SubtitleScript, EachLineGivesItsFields) {
  const struct {
    const char* script;
    // The duration is the stored one, twice the number in the script: 45 gives 90, and a huge
    // number is clamped first and then doubled. The resume value is the start of a line marked
    // with '*', or 0 when no line has the mark.
    int32_t filled, start, duration, speaker, resume;
    const char* text;
  } cases[] = {
      {"*1320/45/MNG/where am i?", 1, 1320, 90, 4, 1320, "where am i?"},
      {"100/10/FAT/hi", 1, 100, 20, 8, 0, "hi"},
      {"5/1/zem/lower-case code", 1, 5, 2, 1, 0, "lower-case code"},
      {"5/1/xxx/who", 1, 5, 2, 15, 0, "who"},  // the last matching code wins
      {"5/1/QQQ/nobody", 1, 5, 2, 0, 0, "nobody"},
      {"5/1/HAJ no third separator", 1, 5, 2, 2, 0, "HAJ no third separator"},
      {"abc/x/ZEM/no numbers", 1, 0, 0, 1, 0, "no numbers"},
      {"-40/-3/ZEM/negative", 1, 0, 0, 1, 0, "negative"},
      {"99999999999/9999999999/ZEM/huge", 1, SUBTITLE_START_MAX, SUBTITLE_DURATION_MAX * 2, 1, 0, "huge"},
      {"-99999999999999999999999/1/ZEM/tiny", 1, 0, 2, 1, 0, "tiny"},
      {"1/1/ZEM/crlf\r\n", 1, 1, 2, 1, 0, "crlf"},
      {"1/1/ZEM/two ends\r\r\n\n", 1, 1, 2, 1, 0, "two ends"},
      {"1/1/ZE/short code", 1, 1, 2, 0, 0, "short code"},
      {"1/1//empty field", 1, 1, 2, 0, 0, "empty field"},
      {"*10/1/ZEM/a\n*20/1/ZEM/b\n30/1/ZEM/c", 3, 10, 2, 1, 20, "a"},  // the last '*' wins
      {"500/10", 0, 0, 0, 0, 0, ""},
      {"*500/10\n", 0, 0, 0, 0, 0, ""},  // a skipped line marks nothing either
  };
  // Only slot 0 is compared, so the row with three lines checks the fields of its first line,
  // while the filled count and the resume value cover the other two.
  for (const auto& c : cases) {
    const ScriptResult r = parse(c.script);
    EXPECT_EQ(r.filled, c.filled) << c.script;
    EXPECT_EQ(r.resume, c.resume) << c.script;
    EXPECT_EQ(g_slots[0].start, c.start) << c.script;
    EXPECT_EQ(g_slots[0].duration, c.duration) << c.script;
    EXPECT_EQ(g_slots[0].speaker, c.speaker) << c.script;
    EXPECT_STREQ(g_slots[0].text, c.text) << c.script;
  }
}

TEST(SubtitleScript, AnIncompleteLineTakesNoSlotAndChangesNone) {
  const ScriptResult r = parse("10/5/ZEM/one\n500/10\n\n20/6/HAJ/two\n700\n");
  EXPECT_EQ(r.filled, 2);
  EXPECT_EQ(r.skipped, 2);  // the blank line is no fault
  EXPECT_EQ(r.first_skipped, 2);
  EXPECT_EQ(g_skipped_lines, (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(g_slots[1].start, 20);
  EXPECT_EQ(g_slots[1].duration, 12);
  for (int32_t i = 2; i < SUBTITLE_SLOTS; ++i) {
    // The sum folds four fields into one check, and the assert stops at the first slot that isn't
    // empty.
    ASSERT_EQ(g_slots[i].start + g_slots[i].duration + g_slots[i].speaker + g_slots[i].text[0], 0) << i;
  }
}

TEST(SubtitleScript, BoundsOnSlotsTextAndLineLength) {
  std::string many;
  for (int32_t i = 0; i < SUBTITLE_SLOTS + 1; ++i) many += std::to_string(i) + "/1/ZEM/line " + std::to_string(i) + "\n";
  ScriptResult r = parse(many);
  EXPECT_EQ(r.filled, SUBTITLE_SLOTS);
  EXPECT_STREQ(g_slots[SUBTITLE_SLOTS - 1].text, "line 999");
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(r.first_skipped, SUBTITLE_SLOTS + 1);

  // A text that is too long is cut to 255 characters, unlike a line that is too long, which is
  // dropped whole.
  r = parse("1/1/ZEM/" + std::string(300, 't'));
  EXPECT_EQ(std::strlen(g_slots[0].text), 255u);

  // Over 1023 characters the whole line goes, not its head and its tail as two lines.
  const std::string longline = "1/1/ZEM/" + std::string(1100, 'x') + "/2/3/ZEM/tail";
  // The short line after it must land in slot 0, which shows that the dropped line used no slot
  // and that reading picks up again at the next line break.
  r = parse(longline + "\n7/1/HAJ/after");
  EXPECT_EQ(r.filled, 1);
  EXPECT_EQ(r.first_skipped, 1);
  EXPECT_EQ(g_slots[0].start, 7);
  EXPECT_STREQ(g_slots[0].text, "after");
  // Exactly 1023 characters still reads.
  r = parse("1/1/ZEM/" + std::string(SUBTITLE_LINE_MAX - 8, 'y'));
  // The 8 taken off is the length of "1/1/ZEM/", so prefix and text together come to exactly
  // SUBTITLE_LINE_MAX.
  EXPECT_EQ(r.filled, 1);
  EXPECT_EQ(r.skipped, 0);

  // Bytes after a NUL inside a line end its text but not the file.
  const std::string nul = std::string("1/1/ZEM/a\0b\n2/1/HAJ/c", 21);
  // The explicit length of 21 covers both lines with the NUL and the line break; without it the
  // string would end at the NUL and the second line would never be parsed.
  r = parse(nul);
  EXPECT_EQ(r.filled, 2);
  EXPECT_STREQ(g_slots[0].text, "a");
}

// ---------------------------------------------------------------- the loader over a file

class SubtitleFile : public ::testing::Test {
 protected:
  // The message log and the subtitle table are globals, so they are cleared on both sides of a
  // test: before it for exact counts, after it so that no line is left for the drawing tests.
  void SetUp() override {
    msglog_reset_state();
    std::memset(g_subtitles, 0, sizeof g_subtitles);
  }
  void TearDown() override {
    msglog_reset_state();
    std::memset(g_subtitles, 0, sizeof g_subtitles);
  }
  TempRoots roots_;
};

TEST_F(SubtitleFile, TheUserCopyIsReadAndSkippedLinesAreReportedOnce) {
  TempRoots::put(roots_.data, "script.txt", "1/1/ZEM/from the data\n");
  TempRoots::put(roots_.user, "Script.TXT", "1/1/ZEM/ok\r\nbroken\r\n*300/2/HAJ/mark\r\nalso/broken\r\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(cinema_load_subtitles(), 300);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 2 skipped"), std::string::npos) << err;
  EXPECT_NE(err.find("line 4 skipped"), std::string::npos) << err;
  EXPECT_STREQ(g_subtitles[0].text, "ok");
  EXPECT_EQ(g_subtitles[1].start, 300);
  // Each skipped line has its own note on stderr, but the log gets a single summary.
  ASSERT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "script.txt: 2 lines skipped, the first at line 2");
}

TEST_F(SubtitleFile, NoFileEmptiesEverySlotAndHasNoTime) {
  // Slot 3 is dirtied first, so the zeros below prove that the load cleared it.
  g_subtitles[3].start = 9;
  g_subtitles[3].text[0] = 'x';
  EXPECT_EQ(cinema_load_subtitles(), 0);
  EXPECT_EQ(g_subtitles[3].start, 0);
  EXPECT_EQ(g_subtitles[3].text[0], 0);
  EXPECT_EQ(cinema_get_file_time("script.txt"), 0u);
  EXPECT_EQ(g_log_count, 0);
}

TEST_F(SubtitleFile, TheFileTimeIsTheResolvedFilesInNanoseconds) {
  TempRoots::put(roots_.user, "SCRIPT.txt", "1/1/ZEM/a\n");
  const std::string path = roots_.user + "/SCRIPT.txt";
  // The first entry is the access time and the second the modification time. 100 s and 5 ns make
  // 100 * 1000000000 + 5; only the second entry changes later, so the modification time is the one
  // read.
  struct timespec times[2] = {{100, 5}, {100, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(cinema_get_file_time("script.txt"), 100000000005u);
  // A second save within the same second still reads later.
  times[1].tv_nsec = 6;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(cinema_get_file_time("script.txt"), 100000000006u);
}

// ---------------------------------------------------------------- the drawing

using SubtitleDraw = HudTest;

// The duration goes in as stored, without the doubling a script line gets. A text too long for the
// slot is cut and still terminated.
void put_line(int32_t slot, int32_t start, int32_t duration, int32_t speaker, const char* text) {
  g_subtitles[slot].start = start;
  g_subtitles[slot].duration = duration;
  g_subtitles[slot].speaker = speaker;
  std::snprintf(g_subtitles[slot].text, sizeof g_subtitles[slot].text, "%s", text);
}

TEST_F(SubtitleDraw, ALineIsActiveStrictlyInsideItsSpan) {
  fonts();
  put_line(0, 100, 20, 8, "hi");
  g_cinema_fade = 255;
  // With start 100 and duration 20 both ends are excluded, so frames 101 to 119 draw. Each active
  // line makes two text records, its shadow and itself.
  for (int32_t frame : {99, 100, 101, 119, 120}) {
    g_film_frame = frame;
    clear();
    cinema_draw_subtitles();
    EXPECT_EQ(g_gfx_text_record_count, frame > 100 && frame < 120 ? 2 : 0) << frame;
  }
  g_film_frame = 110;
  g_subtitle_frame_offset = STORY_SKIP_SUBTITLES;
  clear();
  cinema_draw_subtitles();
  EXPECT_EQ(g_gfx_text_record_count, 0);
  // The offset is put back first, so that in the next check only the zero fade can keep the line
  // from being drawn.
  g_subtitle_frame_offset = 0;
  g_cinema_fade = 0;
  clear();
  cinema_draw_subtitles();
  EXPECT_EQ(g_gfx_text_record_count + g_gfx_record_count, 0);
  std::memset(g_subtitles, 0, sizeof g_subtitles);
}

TEST_F(SubtitleDraw, TextShadowAndFaceSitBesideEachOther) {
  fonts();
  put_line(0, 1000, 120, 2, "Master, where is Vori Didu?");
  // The lowest fade above zero: the colours below still expect alpha 255, so the fade switches the
  // subtitles on without dimming them.
  g_cinema_fade = 1;
  g_film_frame = 1050;
  clear();
  cinema_draw_subtitles();
  int32_t w = 0, h = 0;
  // Measured with the same font, because the expected positions depend on the text's width and
  // height, halved as integers.
  gfx_measure_text(g_font_small, "Master, where is Vori Didu?", &w, &h);
  ASSERT_EQ(g_gfx_text_record_count, 2);
  const GfxTextRecord& shadow = g_gfx_text_record[0];
  const GfxTextRecord& text = g_gfx_text_record[1];
  EXPECT_FLOAT_EQ(shadow.x, static_cast<float>(405 - w / 2));
  EXPECT_FLOAT_EQ(shadow.y, 541.0f);
  EXPECT_EQ(shadow.colour, hud_argb(0, 0, 0, 255));
  EXPECT_FLOAT_EQ(text.x, static_cast<float>(404 - w / 2));
  EXPECT_FLOAT_EQ(text.y, 540.0f);
  EXPECT_EQ(text.colour, hud_argb(80, 80, 176, 255));
  ASSERT_EQ(g_gfx_record_count, 2);
  // The face is drawn twice from the same texture: first in black at alpha 128, one pixel right
  // and down as its shadow, then in full colour on top.
  const HudSprite back = hud_sprite_at(0);
  const HudSprite face = hud_sprite_at(1);
  EXPECT_EQ(back.texture, 27u);
  EXPECT_EQ(face.texture, 27u);
  EXPECT_NEAR(back.x, static_cast<float>(380 - w / 2 - 3), 0.01f);
  EXPECT_NEAR(back.y, static_cast<float>(540 + h / 2 + 1), 0.01f);
  EXPECT_EQ(back.alpha, 128);
  EXPECT_EQ(back.red + back.green + back.blue, 0);
  EXPECT_NEAR(face.x, static_cast<float>(380 - w / 2 - 4), 0.01f);
  EXPECT_NEAR(face.y, static_cast<float>(540 + h / 2), 0.01f);
  EXPECT_NEAR(face.w, 48.0f, 0.01f);
  EXPECT_NEAR(face.h, 48.0f, 0.01f);
  EXPECT_EQ(face.alpha, 255);
  EXPECT_EQ(face.red + face.green + face.blue, 3 * 255);
  EXPECT_NEAR(face.u0, 0.0f, 1e-6f);
  EXPECT_NEAR(face.v0, 0.0f, 1e-6f);
  EXPECT_NEAR(face.u1, 0.25f, 1e-6f);
  EXPECT_NEAR(face.v1, 0.25f, 1e-6f);
  std::memset(g_subtitles, 0, sizeof g_subtitles);
}

TEST_F(SubtitleDraw, SixLinesRunUpFrom470AndOnlyKnownFacesShow) {
  fonts();
  const int32_t speakers[6] = {1, 0, 15, 9, 4, 8};
  // Every third slot is used, so the even spacing of 20 below shows that lines are stacked by
  // their order among the active ones and not by slot number.
  for (int32_t i = 0; i < 6; ++i) put_line(i * 3, 10, 100, speakers[i], "line");
  g_cinema_fade = 255;
  g_film_frame = 50;
  clear();
  cinema_draw_subtitles();
  ASSERT_EQ(g_gfx_text_record_count, 12);
  for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g_gfx_text_record[2 * i + 1].y, 470.0f + 20.0f * i) << i;
  // Speakers 0 and 9 have no face and white text; 15 shows slot 200.
  EXPECT_EQ(g_gfx_text_record[3].colour, hud_argb(255, 255, 255, 255));
  // Four of the six speakers have a face (1, 15, 4 and 8), with two sprites each. Speaker 15 is
  // the second of them, so its sprites are 2 and 3, and 3 is the face over its shadow.
  EXPECT_EQ(g_gfx_record_count, 8);
  EXPECT_EQ(hud_sprite_at(3).texture, 200u);
  std::memset(g_subtitles, 0, sizeof g_subtitles);
}

}  // namespace
