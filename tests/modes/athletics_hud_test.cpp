// The athletics HUD through the recording back end: every text boxed and centred where its
// event and phase put it, in the competitor's colours, the winner's portrait beside its line,
// the dojo's notices and final results, the party HUD's columns, and nothing while paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "modes/athletics_draw.h"
#include "modes/party_draw.h"
#include "screens/hiscore.h"
#include "ui/msglog.h"
#include "world/athletics.h"
#include "world/session.h"

namespace {

// The tests write the athletics globals by hand, draw one frame and compare the texts and sprites
// it recorded, so no step of the game runs between a change and its check. The fixture starts from
// athletics with one competitor, and tests that need seats, teams and faces switch to a dojo.
// Globals keep their values from one draw to the next within a test, so later checks build on what
// earlier lines set.
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// An expected boxed text. It holds no x, because expect_boxed works that out from the measured
// width; y is that of the coloured text, not of its black copy.
struct Want {
  const char* text;
  bool large;
  float y;
  uint32_t colour;
};

class AthleticsHud : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fonts();
    save_reset_high_scores();
    g_mode_athletics = 1;
    g_athletics_competitors = 1;
    // Seats count from 0, so a plain 0 here would name the first competitor as best and as fouler.
    g_athletics_best = g_athletics_fouler = ATHLETICS_NONE;
    for (int32_t i = 0; i < 8; ++i) std::snprintf(g_player_names[i], sizeof g_player_names[i], "RUNNER %d", i);
  }
  // A dojo of n seats, seat i on team i + 1, its fighter of character 3 + i.
  static void dojo(int32_t n) {
    // Athletics mode goes off here: in a dojo the events are chosen through g_party_game instead.
    g_mode_athletics = 0;
    g_mode_dojo = 1;
    g_party_game = PARTY_ATHLETICS;
    g_local_players = g_athletics_competitors = n;
    for (int32_t i = 0; i < n; ++i) {
      g_seat_teams[i] = i + 1;
      // Characters start at 3 so that a seat number used in place of a character finds the wrong
      // face: seat 1 must show TEX_FACE + 4.
      g_seat_characters[i] = 3 + i;
      Fighter& f = humanoid(i, 100.0f * static_cast<float>(i), 300.0f);
      f.character = 3 + i;
      g_entities[i].type = ENT_POINTER;
    }
  }
  // Takes a seat, not a team; the + 1 matches the teams that dojo() hands out.
  static uint32_t team(int32_t i) { return msglog_team_colour(i + 1); }
  // Clears the records first, so that counts cover this frame alone; without it a text drawn in
  // two frames would give four records and fail expect_boxed. Tests that call another HUD function
  // clear by hand.
  static void draw() {
    clear();
    athletics_draw_hud();
  }
  // Boxed: the black copy at alpha 128 `offset` right and down, then the text in its colour,
  // centred on 400 by half its measured width.
  static void expect_boxed(const Want& want, float offset = 4.0f) {
    const std::vector<GfxTextRecord> r = texts(want.text);
    // Exactly two records: the black copy first, so that it lies under the text. The assertion
    // guards r[0] and r[1], but it leaves only this helper; the calling test goes on to its next
    // check.
    ASSERT_EQ(r.size(), 2u) << want.text;
    GfxFont* font = want.large ? g_font_large : g_font_small;
    int32_t w = 0, h = 0;
    gfx_measure_text(font, want.text, &w, &h);
    EXPECT_EQ(r[0].font, font) << want.text;
    EXPECT_EQ(r[1].font, font) << want.text;
    // The half width is a whole-number division made before the cast: a width of 101 gives 400 -
    // 50 = 350 for the text and 354 for the copy at the default offset.
    EXPECT_FLOAT_EQ(r[0].x, static_cast<float>(400 - w / 2) + offset) << want.text;
    EXPECT_FLOAT_EQ(r[0].y, want.y + offset) << want.text;
    EXPECT_EQ(r[0].colour, 0x80000000u) << want.text;
    EXPECT_FLOAT_EQ(r[1].x, static_cast<float>(400 - w / 2)) << want.text;
    EXPECT_FLOAT_EQ(r[1].y, want.y) << want.text;
    EXPECT_EQ(r[1].colour, want.colour) << want.text;
  }
  // Counts by the opening words, whatever follows them. The callers expect 1, not 2, so this line
  // is recorded without a black copy. The loop also stops at the array's size, should the count
  // run past it.
  static int32_t record_lines() {
    int32_t n = 0;
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      n += std::string(g_gfx_text_record[i].text).rfind("WORLD RECORD", 0) == 0 ? 1 : 0;
    }
    return n;
  }
};

TEST_F(AthleticsHud, TheSprintCountdownShowsItsWordsOnlyInTheirSpans) {
  struct Row {
    int32_t timer;
    const char* word;  // null: none
  };
  // The rows sit on both sides of each edge: the first word shows for timers 201 to 249, the
  // second for 51 to 149, and the bounds 250, 200, 150 and 50 themselves show nothing.
  const Row rows[] = {{300, nullptr}, {250, nullptr}, {249, "ON YOUR MARKS"}, {201, "ON YOUR MARKS"},
                      {200, nullptr}, {150, nullptr}, {149, "GET SET"},       {51, "GET SET"},
                      {50, nullptr},  {0, nullptr}};
  g_athletics_event = EVENT_SPRINT;
  g_athletics_phase = ATHLETICS_READY;
  for (const Row& r : rows) {
    g_athletics_timer = r.timer;
    draw();
    expect_boxed({"SPRINT RACE", false, 70.0f, WHITE});
    // Both words are checked on every row, so one that lingers into the other's span fails. A null
    // word becomes an empty string first, since a std::string must not be built from null.
    EXPECT_EQ(texts("ON YOUR MARKS").size(), std::string(r.word ? r.word : "") == "ON YOUR MARKS" ? 2u : 0u) << r.timer;
    EXPECT_EQ(texts("GET SET").size(), std::string(r.word ? r.word : "") == "GET SET" ? 2u : 0u) << r.timer;
    if (r.word) expect_boxed({r.word, true, 270.0f, WHITE});
  }
}

TEST_F(AthleticsHud, EachEventShowsItsTextsByPhaseAndTimer) {
  struct Row {
    int32_t event, phase, timer;
    float measure, bonus, clock;
    int32_t throw_clock, result;
    std::vector<Want> want;
  };
  // A row checks only the texts it lists; an extra text on the screen passes unnoticed.
  const Row rows[] = {
      {EVENT_SPRINT, ATHLETICS_RUNNING, 50, 0, 0, 0, 0, 0, {{"GO!", true, 270, WHITE}}},
      {EVENT_SPRINT, ATHLETICS_RUNNING, 0, 0, 0, 3.25f, 0, 0, {{"TIME : 3.25", true, 90, WHITE}}},
      {EVENT_SPRINT, ATHLETICS_FOUL, 120, 0, 0, 0, 0, 0, {{"FALSE START!", true, 270, WHITE}}},
      {EVENT_LONG_JUMP, ATHLETICS_READY, 40, 0, 0, 0, 0, 0,
       {{"LONG JUMP", false, 70, WHITE}, {"DISTANCE : 0.00 m", true, 90, WHITE}, {"JUMP!", true, 270, WHITE}}},
      {EVENT_LONG_JUMP, ATHLETICS_RESULT, 99, 12.5f, 0, 0, 0, 2500,
       {{"TOTAL DISTANCE : 12.50 m", true, 270, WHITE}, {"SCORE : 2500", true, 320, WHITE}}},
      {EVENT_LONG_JUMP, ATHLETICS_RUNNING, 0, 118.0f, 1.5f, 0, 0, 0, {{"HEIGHT BONUS!: 1.50 m", true, 150, WHITE}}},
      {EVENT_LONG_JUMP, ATHLETICS_FOUL, 5, 0, 0, 0, 0, 0, {{"FOUL JUMP!", true, 270, WHITE}}},
      {EVENT_HIGH_JUMP, ATHLETICS_READY, 10, 0, 0, 0, 0, 0, {{"HIGH JUMP", false, 70, WHITE}, {"JUMP!", true, 270, WHITE}}},
      {EVENT_HIGH_JUMP, ATHLETICS_RUNNING, 0, 0, 5.0f, 12.0f, 0, 0,
       {{"HEIGHT : 5.00 m", true, 90, WHITE}, {"TIME : 12.00", true, 140, WHITE}}},
      {EVENT_THROWING, ATHLETICS_READY, 10, 0, 0, 0, 0, 0, {{"DISTANCE THROWING", false, 70, WHITE}, {"THROW!", true, 270, WHITE}}},
      {EVENT_THROWING, ATHLETICS_RESULT, 150, 27.0f, 0, 0, 700, 0,
       {{"THROW DISTANCE : 20.00 m", true, 230, WHITE}, {"PLUS TIME BONUS = 27.00 m", true, 270, WHITE}}},
      {EVENT_THROWING, ATHLETICS_FOUL, 3, 0, 0, 0, 0, 0, {{"FOUL THROW!", true, 270, WHITE}}},
      {EVENT_KICKING, ATHLETICS_RUNNING, 0, 4.25f, 0, 0, 0, 0,
       {{"DISTANCE KICKING", false, 70, WHITE}, {"DISTANCE : 4.25 m", true, 90, WHITE}}},
      {EVENT_KICKING, ATHLETICS_RESULT, 0, 3.0f, 0, 0, 0, 600,
       {{"KICK DISTANCE : 3.00 m", true, 270, WHITE}, {"SCORE : 600", true, 320, WHITE}}},
  };
  for (const Row& r : rows) {
    // Every field is written on every row, zeros included, so nothing of the row before shows
    // through.
    g_athletics_event = r.event;
    g_athletics_phase = r.phase;
    g_athletics_timer = r.timer;
    g_athletics_measure[0] = r.measure;
    // Two events read this one differently: it is the long jump's height bonus (1.50 m) and the
    // running high jump's height (5.00 m).
    g_athletics_bonus = r.bonus;
    g_athletics_clock[0] = r.clock;
    // The throw's measure already includes its time bonus: 700 here stands for 7.00 m, so a
    // measure of 27.00 m is shown as a throw of 20.00 m.
    g_time_bonus = r.throw_clock;
    g_athletics_result[0] = r.result;
    draw();
    // Names the row in a failure, as texts such as JUMP! appear in more than one.
    SCOPED_TRACE(testing::Message() << "event " << r.event << " phase " << r.phase << " timer " << r.timer);
    for (const Want& w : r.want) expect_boxed(w);
  }
  // The foul and the result words go when their timer has run out; the click line comes.
  g_athletics_event = EVENT_LONG_JUMP;
  g_athletics_phase = ATHLETICS_FOUL;
  g_athletics_timer = 0;
  draw();
  EXPECT_TRUE(texts("FOUL JUMP!").empty());
  // Only the click line is checked at this point; the kicking row above expects its result texts
  // even at timer 0.
  g_athletics_phase = ATHLETICS_RESULT;
  draw();
  expect_boxed({"left click to continue", false, 370, WHITE}, 2.0f);
  // One step left on the timer is enough to hold the click line back.
  g_athletics_timer = 1;
  draw();
  EXPECT_TRUE(texts("left click to continue").empty());
}

TEST_F(AthleticsHud, TheRaceWinnerShowsItsTimeAndPortraitAndNoWinnerShowsNeither) {
  dojo(2);
  g_athletics_event = EVENT_SPRINT;
  g_athletics_phase = ATHLETICS_RESULT;
  g_athletics_timer = 150;
  g_athletics_best = 1;
  g_athletics_clock[1] = 7.5f;
  draw();
  const char* line = "RACE WINNER : 7.50";
  expect_boxed({line, true, 270, team(1)});
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_large, line, &w, &h);
  const uint32_t face = TEX_FACE + 4;  // seat 1's character
  // The first sprite with this face is the black copy, the next one the portrait. find gives -1
  // when there is none, so each index is asserted before it is used.
  const int32_t copy = find(face);
  ASSERT_GE(copy, 0);
  const int32_t portrait = find(face, copy + 1);
  ASSERT_GE(portrait, 0);
  const HudSprite c = hud_sprite_at(copy), p = hud_sprite_at(portrait);
  EXPECT_NEAR(c.x, static_cast<float>(384 - w / 2), 0.01f);
  EXPECT_NEAR(c.y, 294.0f, 0.01f);
  EXPECT_EQ(c.alpha, 128);
  EXPECT_EQ(c.red + c.green + c.blue, 0);
  EXPECT_NEAR(p.x, static_cast<float>(380 - w / 2), 0.01f);
  EXPECT_NEAR(p.y, 290.0f, 0.01f);
  EXPECT_NEAR(p.w, 64.0f, 0.01f);
  EXPECT_NEAR(p.h, 64.0f, 0.01f);
  EXPECT_EQ(p.alpha, 255);
  EXPECT_FLOAT_EQ(p.u0, 0.0f);
  EXPECT_FLOAT_EQ(p.v0, 0.0f);
  // A quarter of the texture each way from its origin: one sixteenth of the face sheet.
  EXPECT_FLOAT_EQ(p.u1, 0.25f);
  EXPECT_FLOAT_EQ(p.v1, 0.25f);

  // The clock keeps its 7.5, so the line would read the same if it were still drawn.
  g_athletics_best = ATHLETICS_NONE;  // nobody over the line
  draw();
  EXPECT_TRUE(texts("RACE WINNER : 7.50").empty());
  EXPECT_EQ(find(face), -1);
}

TEST_F(AthleticsHud, TheDojoNoticesListTheRunnersFoulsOrTheCurrentCompetitorsChances) {
  dojo(4);
  g_athletics_event = EVENT_SPRINT;
  g_athletics_phase = ATHLETICS_READY;
  g_athletics_timer = 280;
  // One seat for each wording: no foul shows the bare name, then second attempt, last chance and
  // disqualified.
  const int32_t fouls[4] = {0, 1, 2, 3};
  for (int32_t i = 0; i < 4; ++i) g_athletics_fouls[i] = fouls[i];
  draw();
  expect_boxed({"RUNNER 0", false, 120, team(0)});
  expect_boxed({"RUNNER 1 second attempt", false, 140, team(1)});
  expect_boxed({"RUNNER 2 last chance!", false, 160, team(2)});
  expect_boxed({"RUNNER 3 disqualified", false, 180, team(3)});

  // The fouls stay as they were, so seat 2 still has two. Its name moves up to 190 to leave 225
  // for the notice; seat 0, without fouls, has its name at 225.
  g_athletics_event = EVENT_LONG_JUMP;
  g_athletics_current = 2;
  draw();
  expect_boxed({"RUNNER 2", true, 190, team(2)});
  expect_boxed({"last chance!", true, 225, team(2)});
  expect_boxed({"JUMP!", true, 270, team(2)});
  g_athletics_current = 0;
  draw();
  expect_boxed({"RUNNER 0", true, 225, team(0)});
}

TEST_F(AthleticsHud, ADojoResultListsEveryRunnersScoreAndTheHighScoreIsNoticed) {
  dojo(2);
  g_athletics_event = EVENT_HIGH_JUMP;
  g_athletics_phase = ATHLETICS_RESULT;
  g_athletics_timer = 99;
  // The heading takes seat 1's measure and colour, while the score lines below list both seats, 20
  // apart.
  g_athletics_best = 1;
  g_athletics_measure[1] = 5.0f;
  g_athletics_result[0] = 400;
  g_athletics_result[1] = 1000;
  draw();
  expect_boxed({"JUMP HEIGHT : 5.00 m", true, 270, team(1)});
  expect_boxed({"RUNNER 0 scored : 400", false, 220, team(0)});
  expect_boxed({"RUNNER 1 scored : 1000", false, 240, team(1)});

  g_athletics_phase = ATHLETICS_HISCORE_SHOWN;
  g_athletics_timer = 0;
  // Rows count from 0, so row 2 is announced as position 3.
  g_hiscore_entry_row = 2;
  draw();
  expect_boxed({"RUNNER 1", true, 230, team(1)});
  expect_boxed({"GOT A HIGH SCORE!", true, 280, team(1)});
  expect_boxed({"rank position 3", true, 320, team(1)});
  expect_boxed({"left click to continue", false, 370, WHITE}, 2.0f);
}

TEST_F(AthleticsHud, TheFinalResultsRevealThePlacesThenEveryAverage) {
  dojo(4);
  g_athletics_event = EVENT_RESULTS;
  g_athletics_phase = ATHLETICS_READY;
  g_athletics_rounds = 2;
  // Indexed by place, holding seats: seat 2 won and seat 1 came last. No place equals its seat, so
  // mixing the two up shows the wrong name.
  const int32_t ranking[4] = {2, 0, 3, 1};
  for (int32_t i = 0; i < 4; ++i) g_athletics_ranking[i] = ranking[i];
  // 4 is the heading before any place; 3 down to 0 then index the ranking, last place first.
  g_athletics_reveal = 4;
  g_athletics_reveal_timer = 80;
  g_hiscore_table = 9;
  draw();
  expect_boxed({"FINAL RESULTS", true, 170, WHITE});
  EXPECT_EQ(record_lines(), 1) << "the dojo draws the record line itself";

  struct Place {
    int32_t reveal;
    const char* place;
    const char* name;
    uint32_t colour;
  };
  const Place places[] = {{3, "4th place", "RUNNER 1", team(1)},
                          {2, "3rd place", "RUNNER 3", team(3)},
                          {1, "2nd place", "RUNNER 0", team(0)},
                          {0, "1ST PLACE", "RUNNER 2", team(2)}};
  // Indexed by seat, here the winner's, and counted from 0: 4 reads as ranking 5, shown with the
  // first place only.
  g_athletics_hiscore_rank[2] = 4;
  for (const Place& p : places) {
    g_athletics_reveal = p.reveal;
    g_athletics_reveal_timer = 51;
    draw();
    expect_boxed({p.place, true, 140, p.colour});
    expect_boxed({p.name, true, 290, p.colour});
    EXPECT_EQ(texts("overall ranking 5").size(), p.reveal == 0 ? 2u : 0u) << p.place;
    g_athletics_reveal_timer = 50;
    draw();
    EXPECT_TRUE(texts(p.place).empty()) << "gone for the last 50 steps";
  }

  g_athletics_phase = ATHLETICS_COMPLETE;
  // Over the 2 rounds set above, 801 averages to 400: the half is dropped.
  const int32_t points[4] = {300, 801, 1000, 0};
  for (int32_t i = 0; i < 4; ++i) g_athletics_points[i] = points[i];
  // The click line is expected in this seat's team colour.
  g_athletics_current = 2;
  draw();
  expect_boxed({"FINAL SCORES AVERAGE", true, 70, WHITE});
  expect_boxed({"RUNNER 0 scores : 150", false, 220, team(0)});
  expect_boxed({"RUNNER 1 scores : 400", false, 240, team(1)});
  expect_boxed({"RUNNER 2 scores : 500", false, 260, team(2)});
  expect_boxed({"RUNNER 3 scores : 0", false, 280, team(3)});
  expect_boxed({"left click to continue", false, 370, team(2)}, 2.0f);
}

TEST_F(AthleticsHud, TheRecordLineIsDrawnOnceAndNothingWhilePaused) {
  g_athletics_event = EVENT_SPRINT;
  g_hiscore_table = 4;
  // Not draw(), whose clear would wipe the score line's record before the count.
  clear();
  hud_draw_score();
  athletics_draw_hud();
  EXPECT_EQ(record_lines(), 1) << "single-player: the score line's";
  g_paused = 1;
  draw();
  EXPECT_EQ(g_gfx_text_record_count, 0);
  EXPECT_EQ(g_gfx_record_count, 0);
  g_paused = 0;
}

TEST_F(AthleticsHud, ThePartyColumnsShowPortraitPointsAndTimeOrDistance) {
  dojo(2);
  g_athletics_event = EVENT_SPRINT;
  g_athletics_points[0] = 1234;
  g_athletics_points[1] = 0;
  g_athletics_clock[0] = 9.5f;
  g_athletics_clock[1] = 100.0f;  // held out
  clear();
  party_draw_hud();
  // The 800 width split into one part more than there are seats, rounded down to 266.
  const int32_t w = 800 / 3;
  const struct {
    int32_t seat;
    const char* points;
    const char* time;
  } cols[] = {{0, "1234", "9.50s"}, {1, "0", "OUT"}};
  for (const auto& col : cols) {
    // The x of the black copies, 268 and 534; the coloured texts stand 2 to the left, at 266 and
    // 532.
    const float c = static_cast<float>(w + 2 + w * col.seat);
    const uint32_t face = TEX_FACE + 3 + static_cast<uint32_t>(col.seat);
    const int32_t copy = find(face);
    ASSERT_GE(copy, 0);
    const int32_t portrait = find(face, copy + 1);
    ASSERT_GE(portrait, 0);
    const HudSprite s0 = hud_sprite_at(copy), s1 = hud_sprite_at(portrait);
    EXPECT_NEAR(s0.x, c - 14.0f, 0.01f);
    EXPECT_NEAR(s0.y, 44.0f, 0.01f);
    EXPECT_EQ(s0.alpha, 128);
    EXPECT_NEAR(s1.x, c - 18.0f, 0.01f);
    EXPECT_NEAR(s1.y, 40.0f, 0.01f);
    EXPECT_NEAR(s1.w, 48.0f, 0.01f);
    // The match must be on the whole text: seat 1's "0" would otherwise also find "9.50s".
    const std::vector<GfxTextRecord> p = texts(col.points);
    ASSERT_EQ(p.size(), 2u) << col.points;
    EXPECT_FLOAT_EQ(p[0].x, c);
    EXPECT_FLOAT_EQ(p[0].y, 46.0f);
    EXPECT_EQ(p[0].colour, 0x80000000u);
    EXPECT_FLOAT_EQ(p[1].x, c - 2.0f);
    EXPECT_FLOAT_EQ(p[1].y, 44.0f);
    EXPECT_EQ(p[1].colour, team(col.seat));
    const std::vector<GfxTextRecord> t = texts(col.time);
    ASSERT_EQ(t.size(), 2u) << col.time;
    EXPECT_FLOAT_EQ(t[0].x, c);
    EXPECT_FLOAT_EQ(t[0].y, 26.0f);
    EXPECT_FLOAT_EQ(t[1].x, c - 2.0f);
    EXPECT_FLOAT_EQ(t[1].y, 24.0f);
  }
  EXPECT_EQ(texts("SPRINT RACE").size(), 2u) << "then the event's HUD";

  g_athletics_event = EVENT_THROWING;
  // Seat 0's measure is not set here, so its 0.00m needs the set-up to leave it at zero. The
  // clocks still hold their values, but this event shows distances.
  g_athletics_measure[1] = 27.0f;
  clear();
  party_draw_hud();
  EXPECT_EQ(texts("27.00m").size(), 2u);
  EXPECT_EQ(texts("0.00m").size(), 2u);
}

}  // namespace
