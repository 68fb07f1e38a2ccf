// The message log: posting, ageing and its clock, posts from other threads, and its drawing as
// the recording back end sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "net/dojo.h"
#include "net/net.h"
#include "render/texture.h"
#include "support/recording_fonts.h"
#include "ui/msglog.h"
#include "ui/text.h"
#include "world/party.h"

namespace {

// Checks the message log through its globals: tests post lines, age them by msglog_fade or by
// msglog_age with chosen ticks, and read g_log_lines, where index 0 is the newest. Posts from
// another thread wait in a queue until msglog_draw takes them in, so those tests join the thread
// first and then draw. The drawing tests add fonts and a recording back end, and compare the
// recorded quads and texts with worked-out positions and colours.
class MsgLogTest : public ::testing::Test {
 protected:
  // Only the line count starts afresh. The ageing clock keeps what an earlier test left, so tests
  // that depend on it clear g_log_clock themselves.
  void SetUp() override { g_log_count = 0; }
};

}  // namespace

// Posting the same label again renews the text and the steps (47 left, back to 50) but keeps the
// alpha at 112, so a value that is being adjusted does not flicker back to the faint start.
TEST_F(MsgLogTest, ValueReplacesItsOwnLineInPlace) {
  msglog_post_value("mouse sensitivity = ", 1.2f, 50);
  ASSERT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  1.2");
  for (int i = 0; i < 3; ++i) msglog_fade();
  const int32_t alpha = g_log_lines[0].alpha;
  EXPECT_EQ(alpha, 16 + 3 * 32);
  msglog_post_value("mouse sensitivity = ", 1.4f, 50);
  EXPECT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "mouse sensitivity =  1.4");
  EXPECT_EQ(g_log_lines[0].alpha, alpha);
  EXPECT_EQ(g_log_lines[0].steps_left, 50);
}

// The comparison ignores case but the stored text is the latest spelling. "hello you" shares only
// its beginning with the first line, so it gets a line of its own.
TEST_F(MsgLogTest, SamePrefixIgnoresCase) {
  msglog_post("hello there", 10, 0);
  msglog_post("HELLO THERE", 10, 0);
  EXPECT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "HELLO THERE");
  msglog_post("hello you", 10, 0);
  EXPECT_EQ(g_log_count, 2);
}

// Seven lines are kept. The eighth post moves the others up one index, and "message 0" falls off
// the end.
TEST_F(MsgLogTest, EighthMessagePushesTheOldestOutOfView) {
  for (int i = 0; i < 8; ++i) msglog_post(("message " + std::to_string(i)).c_str(), 100, 0);
  EXPECT_EQ(g_log_count, 7);
  EXPECT_STREQ(g_log_lines[0].text, "message 7");
  EXPECT_STREQ(g_log_lines[6].text, "message 1");
}

// A line starts at alpha 16. Without steps left each ageing takes 4 off, giving 12, 8, 4, and the
// line goes when it reaches 0.
TEST_F(MsgLogTest, ZeroStepLineFadesAndIsRemovedAtTheFourthAgeing) {
  msglog_post("brief", 0, 0);
  const int32_t expected[] = {12, 8, 4};
  for (int32_t a : expected) {
    msglog_fade();
    ASSERT_EQ(g_log_count, 1);
    EXPECT_EQ(g_log_lines[0].alpha, a);
  }
  msglog_fade();
  EXPECT_EQ(g_log_count, 0);
}

// When "brief" is removed from index 0, "older" moves down into its place. The pass must look at
// that index again, or "older" would miss an ageing: its alpha goes from 112 to 144 and its steps
// from 97 to 96.
TEST_F(MsgLogTest, RemovalAgesTheNextLineInTheSamePass) {
  msglog_post("older", 100, 0);
  msglog_post("brief", 0, 0);
  for (int i = 0; i < 3; ++i) msglog_fade();
  const int32_t before = g_log_lines[1].alpha;
  msglog_fade();
  ASSERT_EQ(g_log_count, 1);
  EXPECT_STREQ(g_log_lines[0].text, "older");
  EXPECT_EQ(g_log_lines[0].alpha, before + 32 > 255 ? 255 : before + 32);
  EXPECT_EQ(g_log_lines[0].steps_left, 96);
}

TEST_F(MsgLogTest, LongTextKeeps255Characters) {
  const std::string text(300, 'x');
  msglog_post(text.c_str(), 10, 0);
  EXPECT_EQ(std::string(g_log_lines[0].text).size(), 255u);
}

// ---------------------------------------------------------------- ageing figures and the clock

TEST_F(MsgLogTest, FourHundredStepLineBrightensStaysAndFades) {
  // The start value 16 gains 32 with each ageing, so the seventh gives 240 and the eighth would
  // give 272.
  msglog_post("zoom", 400, 0);
  for (int k = 1; k <= 7; ++k) {
    msglog_fade();
    ASSERT_EQ(g_log_lines[0].alpha, 16 + 32 * k);
  }
  msglog_fade();
  EXPECT_EQ(g_log_lines[0].alpha, 255);  // the 8th ageing caps it
  for (int k = 9; k <= 399; ++k) msglog_fade();
  EXPECT_EQ(g_log_lines[0].alpha, 255);
  msglog_fade();  // the 400th: steps run out, the fading starts
  EXPECT_EQ(g_log_lines[0].alpha, 251);
  // These 62 ageings take off 4 each: 251 - 248 = 3.
  for (int k = 401; k <= 462; ++k) msglog_fade();
  ASSERT_EQ(g_log_count, 1);
  EXPECT_EQ(g_log_lines[0].alpha, 3);
  msglog_fade();  // the 463rd: alpha -1, removed
  EXPECT_EQ(g_log_count, 0);
}

// Both lines stand at alpha 4 after three ageings. A pass that stepped over the line moving into a
// freed index would leave one behind.
TEST_F(MsgLogTest, BothExpiringEntriesGoInOnePass) {
  msglog_post("older", 0, 0);
  msglog_post("newer", 0, 0);
  for (int i = 0; i < 3; ++i) msglog_fade();
  ASSERT_EQ(g_log_count, 2);
  msglog_fade();
  EXPECT_EQ(g_log_count, 0);
}

namespace {

// Frames at a fixed period from tick 1000; returns the ticks at which the log aged.
std::vector<int32_t> ageing_ticks(int32_t period, int32_t frames) {
  // With a cleared clock the frame at tick 1000 only sets the time, so it is not among the
  // returned ticks.
  g_log_clock = {};
  std::vector<int32_t> aged;
  for (int32_t f = 0; f < frames; ++f) {
    const int32_t now = 1000 + f * period;
    if (msglog_age(now)) aged.push_back(now);
  }
  return aged;
}

}  // namespace

TEST_F(MsgLogTest, AgeingClockRules) {
  // The first call only sets the clock.
  g_log_clock = {};
  EXPECT_FALSE(msglog_age(5000));
  EXPECT_FALSE(msglog_age(5020));  // exactly 20 ms is not more than 20
  EXPECT_TRUE(msglog_age(5021));
  // 16-ms frames age every second frame, 32 ms apart; 21-ms frames age every frame.
  EXPECT_EQ(ageing_ticks(16, 7), (std::vector<int32_t>{1032, 1064, 1096}));
  EXPECT_EQ(ageing_ticks(21, 4), (std::vector<int32_t>{1021, 1042, 1063}));
  // A long gap ages once.
  g_log_clock = {};
  msglog_post("x", 400, 0);
  // Tick 0 has to count as a real first call; if it were taken for an unset clock, the call at
  // 5000 would only set the time and return false.
  msglog_age(0);
  EXPECT_TRUE(msglog_age(5000));
  EXPECT_EQ(g_log_lines[0].steps_left, 399);
  // The ageing at 5000 moved the clock right up to that tick, so the rest of the long gap is not
  // made up for in later calls.
  EXPECT_FALSE(msglog_age(5010));
}

TEST_F(MsgLogTest, AtSixtyFramesASecondA400StepLineShowsThirteenSecondsAndFadesTwo) {
  g_log_clock = {};
  msglog_post("shown", 400, 0);
  int32_t fade_start = -1, gone = -1;
  // The call at 0 sets the clock and every second frame ages, so ageing n happens at n x 32 ms.
  // The 60000 limit ends the loop if the line never goes.
  for (int32_t now = 0; now < 60000 && gone < 0; now += 16) {
    msglog_age(now);
    if (fade_start < 0 && g_log_lines[0].steps_left <= 0) fade_start = now;
    if (g_log_count == 0) gone = now;
  }
  EXPECT_EQ(fade_start, 400 * 32);  // 12.8 s, not "about 8 s"
  EXPECT_EQ(gone, 463 * 32);        // about 2 s of fading, not 1.3
}

// ---------------------------------------------------------------- posts from other threads

TEST_F(MsgLogTest, OtherThreadsPostThroughTheQueueInOrder) {
  // A clock held at 0 lets no time pass between the draws, so ageing cannot disturb the counts.
  app_set_clock([] { return 0; });
  g_log_clock = {};
  std::thread([] {
    msglog_post("Can't find Master Server IP", 100, 0);
    msglog_post("second", 100, 0);
  }).join();
  // join has returned, so both posts are complete; the count is still 0 because they are in the
  // queue, not in the log.
  EXPECT_EQ(g_log_count, 0) << "a post from another thread went straight in";
  msglog_draw();
  ASSERT_EQ(g_log_count, 2);
  EXPECT_STREQ(g_log_lines[0].text, "second");
  EXPECT_STREQ(g_log_lines[1].text, "Can't find Master Server IP");
  msglog_draw();
  EXPECT_EQ(g_log_count, 2);  // applied once
  app_set_clock(nullptr);
}

TEST_F(MsgLogTest, AFullQueueDropsTheNewPostAndSaysSo) {
  app_set_clock([] { return 0; });
  testing::internal::CaptureStderr();
  std::thread([] {
    // One post more than the queue holds. The numbers start at 0, so the last one, "queued 16", is
    // the post that finds no room.
    for (int i = 0; i < LOG_QUEUE_SIZE + 1; ++i) msglog_post(("queued " + std::to_string(i)).c_str(), 100, 0);
  }).join();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("queued 16"), std::string::npos) << err;
  // A single newline means a single report: the posts that fitted were not announced.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  msglog_draw();
  EXPECT_EQ(g_log_count, LOG_VISIBLE_LINES);
  // The newest line is the last one that fitted, which shows that the full queue refused the new
  // post and did not overwrite a waiting one.
  EXPECT_STREQ(g_log_lines[0].text, "queued 15");
  app_set_clock(nullptr);
}

// ---------------------------------------------------------------- drawing

namespace {

// Adds to the log fixture what drawing needs: the recording back end, the fonts and a recognisable
// strip texture. TearDown puts back the globals that the drawing tests change, since they outlive
// the fixture.
class MsgLogDrawing : public MsgLogTest {
 protected:
  void SetUp() override {
    MsgLogTest::SetUp();
    // Puts the font file into the data folder and clears the records, so it has to come before
    // gfx_create_fonts.
    recording_fonts_start(roots_);
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
    g_textures[523].name = 77;  // the flat texture
  }
  void TearDown() override {
    recording_fonts_stop();
    g_textures[523] = GfxTexture{};
    g_net_game = 0;
    for (int32_t& t : g_desync_ticks) t = 0;
    for (int32_t& t : g_seat_teams) t = -1;
    for (SessionPlayer& p : g_session_players) p = SessionPlayer{};
    text_clear();
    app_set_clock(nullptr);
  }
  // Builds a line without posting it, so that a test can pick any alpha, even one at which the log
  // would have removed the line.
  static LogLine line(const char* text, int32_t alpha) {
    LogLine l = {};
    std::snprintf(l.text, sizeof l.text, "%s", text);
    l.steps_left = 10;
    l.alpha = alpha;
    return l;
  }
  TempRoots roots_;
};

}  // namespace

// The line is placed at y 580: the strip reaches 19 pixels to either side (561 to 599) and the
// text starts 10 above (570). The text table entry has the form key=translation, and the
// translation is what gets drawn and measured.
TEST_F(MsgLogDrawing, ALineIsADarkStripThenItsTranslatedTextWithShadow) {
  text_add_line("switched to manual zoom camera=Handkamera");
  const LogLine l = line("switched to manual zoom camera", 255);
  msglog_draw_line(&l, 580);
  ASSERT_EQ(g_gfx_record_count, 1);
  const GfxRecordedQuad& strip = g_gfx_record[0];
  EXPECT_EQ(strip.texture, 77u);
  EXPECT_EQ(strip.vertices[0].diffuse, 189u << 24);  // black, 255 x 190 / 256
  EXPECT_FLOAT_EQ(strip.vertices[0].x, -400.0f);  // the device centres the virtual screen
  EXPECT_FLOAT_EQ(strip.vertices[3].x, 400.0f);
  EXPECT_FLOAT_EQ(strip.vertices[0].y, 561.0f - 300.0f);
  EXPECT_FLOAT_EQ(strip.vertices[3].y, 599.0f - 300.0f);

  ASSERT_EQ(g_gfx_text_record_count, 2);
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_small, "Handkamera", &w, &h);
  // The whole-number half of the width is intended: an odd width would otherwise put the expected
  // left edge half a pixel off.
  const float left = 400.0f - static_cast<float>(w / 2);
  // The shadow is recorded first so that the text lies over it. It sits 2 pixels left and 2 down,
  // in black at half the line's alpha (255 / 2 = 127, 0x7F).
  const GfxTextRecord& shadow = g_gfx_text_record[0];
  const GfxTextRecord& text = g_gfx_text_record[1];
  EXPECT_STREQ(text.text, "Handkamera");
  EXPECT_EQ(text.font, g_font_small);
  EXPECT_FLOAT_EQ(text.x, left);
  EXPECT_FLOAT_EQ(text.y, 570.0f);
  EXPECT_EQ(text.colour, 0xFFFFFFFFu);
  EXPECT_EQ(text.quads_before, 1);  // over the strip
  EXPECT_FLOAT_EQ(shadow.x, left - 2.0f);
  EXPECT_FLOAT_EQ(shadow.y, 572.0f);
  EXPECT_EQ(shadow.colour, 0x7F000000u);
}

TEST_F(MsgLogDrawing, StripAndTextFollowTheAlpha) {
  struct Case {
    int32_t alpha;
    uint32_t strip_alpha;
  };
  // The strip's alpha is alpha x 190 / 256 rounded down: 3040 / 256 gives 11, 24320 / 256 gives
  // 95, and 190 / 256 gives 0. At alpha 1 the strip is invisible yet still drawn, together with
  // its text.
  for (const Case& c : {Case{16, 11}, Case{128, 95}, Case{1, 0}}) {
    gfx_record_clear();
    gfx_text_record_clear();
    const LogLine l = line("hello", c.alpha);
    msglog_draw_line(&l, 300);
    ASSERT_EQ(g_gfx_record_count, 1);
    EXPECT_EQ(g_gfx_record[0].vertices[0].diffuse, c.strip_alpha << 24) << c.alpha;
    ASSERT_EQ(g_gfx_text_record_count, 2);
    EXPECT_EQ(g_gfx_text_record[1].colour, (static_cast<uint32_t>(c.alpha) << 24) | 0xFFFFFFu);
  }
  // From alpha 0 downwards nothing is drawn at all; a negative alpha shifted into the colour's top
  // byte would come out nearly opaque.
  for (int32_t alpha : {0, -1}) {
    gfx_record_clear();
    gfx_text_record_clear();
    const LogLine l = line("hello", alpha);
    msglog_draw_line(&l, 300);
    EXPECT_EQ(g_gfx_record_count, 0);
    EXPECT_EQ(g_gfx_text_record_count, 0);
  }
}

TEST_F(MsgLogDrawing, TheNewestLineIsAtTheBottom) {
  app_set_clock([] { return 0; });
  g_log_clock = {};
  msglog_post("first", 100, 0);
  msglog_post("second", 100, 0);
  msglog_draw();
  // Each line records its shadow and then its text, so the texts are at the odd indexes. The older
  // line is 40 pixels higher.
  ASSERT_EQ(g_gfx_text_record_count, 4);
  EXPECT_STREQ(g_gfx_text_record[1].text, "second");
  EXPECT_FLOAT_EQ(g_gfx_text_record[1].y, 570.0f);
  EXPECT_STREQ(g_gfx_text_record[3].text, "first");
  EXPECT_FLOAT_EQ(g_gfx_text_record[3].y, 530.0f);
}

TEST_F(MsgLogDrawing, OutOfStepSeatsAreListedInTheirTeamColours) {
  app_set_clock([] { return 0; });
  g_net_game = 1;
  std::snprintf(g_session_players[1].name, 32, "Mira");
  std::memset(g_session_players[3].name, 'Z', 32);  // no terminator from the peer
  // Stores the literal name %s%n. The name must reach the screen as plain text; used as a format
  // it would read and write through arguments that do not exist.
  std::snprintf(g_session_players[5].name, 32, "%%s%%n");
  g_seat_teams[1] = 2;
  g_seat_teams[3] = -1;  // the default: team 0's white
  g_seat_teams[5] = 9;   // outside the table: white too
  g_desync_ticks[1] = 2;
  g_desync_ticks[3] = 1;
  // A seat with 0 ticks is in step and takes up no row, so seats 1, 3 and 5 stand at y 16, 32 and
  // 48 without a gap.
  g_desync_ticks[4] = 0;
  g_desync_ticks[5] = 1;
  msglog_draw();
  ASSERT_EQ(g_gfx_text_record_count, 3);
  EXPECT_STREQ(g_gfx_text_record[0].text, "Mira out of synch?");
  EXPECT_FLOAT_EQ(g_gfx_text_record[0].x, 5.0f);
  EXPECT_FLOAT_EQ(g_gfx_text_record[0].y, 16.0f);
  // Team 2's colour 0xffff4040 with its alpha byte replaced by 0x80. These texts have no shadow,
  // hence one record for each seat.
  EXPECT_EQ(g_gfx_text_record[0].colour, 0x80FF4040u);
  EXPECT_EQ(std::string(g_gfx_text_record[1].text), std::string(31, 'Z') + " out of synch?");
  EXPECT_FLOAT_EQ(g_gfx_text_record[1].y, 32.0f);
  EXPECT_EQ(g_gfx_text_record[1].colour, 0x80FFFFFFu);
  EXPECT_STREQ(g_gfx_text_record[2].text, "%s%n out of synch?");
  EXPECT_FLOAT_EQ(g_gfx_text_record[2].y, 48.0f);
  EXPECT_EQ(g_gfx_text_record[2].colour, 0x80FFFFFFu);

  // The tick counts are still set here, so it is g_net_game alone that hides the list.
  gfx_text_record_clear();
  g_net_game = 0;
  msglog_draw();
  EXPECT_EQ(g_gfx_text_record_count, 0);
}

// The index is the team number and the top byte is the alpha, fully opaque in the table.
TEST(TeamColours, EightPackedColours) {
  const uint32_t expected[8] = {0xffffffffu, 0xff4040ffu, 0xffff4040u, 0xff40ff40u,
                                0xffff40ffu, 0xfffff600u, 0xffff6000u, 0xff00ffb4u};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_team_colours[i], expected[i]) << i;
}
