// The death match's HUD through the recording back end: the round headings boxed where they
// belong, the names under the introduction, the counters and their blink, the scoreboard's
// panel and portrait rows, and nothing while paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "modes/party_draw.h"
#include "ui/msglog.h"
#include "world/soccer.h"

namespace {

// Builds a death match of one local seat (0) and two computer seats (8 and 9), on three different
// teams, and checks what the party drawing code leaves in the graphics records. A test changes
// some globals, calls clear() to empty the records, draws, then looks texts up by exact string or
// walks the sprites by index. Without clear() the records of an earlier draw would spoil the
// counts. The state is global, so SetUp gives it known values and TearDown puts much of it back;
// the clock and the soccer scores are reset by the tests that change them.
class PartyHud : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fonts();
    save_reset_roster();
    g_mode_dojo = 1;
    g_party_game = PARTY_DEATH_MATCH;
    // These two counts must agree with the seat() calls below: local seats are numbered from 0,
    // computer seats from 8.
    g_local_players = 1;
    g_ai_count = 2;
    g_round_intro_timer = 0;
    g_round_end_timer = g_match_end_timer = 0;
    // The winner is a seat index, so 0 would name seat 0; -1 names nobody.
    g_round_winner = -1;
    g_dead_heat = 0;
    g_paused = 0;
    party_clear_kill_tally();
    // Keeps the scoreboard's quads out of the HUD tests; the scoreboard tests snap the curve to a
    // position of their own.
    util_curve_snap(&g_scoreboard_slide, SCOREBOARD_HIDDEN);
    seat(0, 200.0f, 0);
    seat(8, 400.0f, 1);
    seat(9, 600.0f, 2);
  }
  void TearDown() override {
    g_mode_dojo = 0;
    g_local_players = g_ai_count = 0;
    g_round_intro_timer = g_round_end_timer = g_match_end_timer = 0;
    g_dead_heat = 0;
    g_round_winner = -1;
    party_clear_kill_tally();
    util_curve_snap(&g_scoreboard_slide, SCOREBOARD_HIDDEN);
    for (int32_t k = 0; k < 16; ++k) g_entities[k] = Entity{};
    HudTest::TearDown();
  }
  // A live seat: its pointer (in the seat's own colour) and its humanoid.
  static void seat(int32_t k, float x, int32_t team) {
    // The last three arguments are the pointer's red, green and blue, different for each seat so
    // that a mix-up shows: seat 8 gets 80, 28, 38, which the scoreboard test expects again.
    Fighter& f = humanoid(k, x, 300.0f, 10 * k, 20 + k, 30 + k);
    f.team = team;
    g_entities[k].type = ENT_POINTER;
  }
  // The recorded texts equal to `text`, in drawing order.
  static std::vector<GfxTextRecord> texts(const char* text) {
    std::vector<GfxTextRecord> out;
    // Bounded by the array's size as well as by the count, so the scan stays inside the array even
    // if the count is larger.
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      // The whole string must match, so a search for "ROUND WINNER" does not find "ROUND WINNERS".
      if (std::string(g_gfx_text_record[i].text) == text) out.push_back(g_gfx_text_record[i]);
    }
    return out;
  }
  // Expects one line centred on x 400 with its face at `y`, preceded by a half-transparent black
  // shadow 4 right and 4 down. The halving is in integers: a width of 101 puts the face at 350 and
  // the shadow at 354.
  static void expect_boxed(const char* text, GfxFont* font, float y) {
    const std::vector<GfxTextRecord> r = texts(text);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(r.size(), 2u) << text;
    int32_t w = 0, h = 0;
    gfx_measure_text(font, text, &w, &h);
    EXPECT_EQ(r[0].font, font) << text;
    EXPECT_FLOAT_EQ(r[0].x, static_cast<float>(404 - w / 2)) << text;
    EXPECT_FLOAT_EQ(r[0].y, y + 4.0f) << text;
    EXPECT_EQ(r[0].colour, 0x80000000u) << text;
    EXPECT_FLOAT_EQ(r[1].x, static_cast<float>(400 - w / 2)) << text;
    EXPECT_FLOAT_EQ(r[1].y, y) << text;
    EXPECT_EQ(r[1].colour, 0xFFFFFFFFu) << text;
  }
};

TEST_F(PartyHud, TheIntroductionBoxesTheRoundAndListsTheNames) {
  g_round_intro_timer = 150;
  g_stage_number = 3;
  clear();
  party_draw_hud();
  expect_boxed("ROUND 3 - GET READY!", g_font_large, 270.0f);
  // Rows follow the position in this list, not the seat number, so seats 0, 8 and 9 land at y 400,
  // 420 and 440 with no gap for the unused seats.
  const int32_t seats[3] = {0, 8, 9};
  for (int32_t i = 0; i < 3; ++i) {
    const Fighter& f = g_fighters[seats[i]];
    const char* name = g_character_roster.names[f.character];
    const std::vector<GfxTextRecord> r = texts(name);
    ASSERT_EQ(r.size(), 2u) << name;  // the shadow, then the name
    const int32_t w = width_of(name);
    EXPECT_FLOAT_EQ(r[1].x, f.sound_x - static_cast<float>(w / 2)) << name;
    EXPECT_FLOAT_EQ(r[1].y, 400.0f + 20.0f * static_cast<float>(i)) << name;
    EXPECT_EQ(r[1].colour, msglog_team_colour(f.team)) << name;
  }
}

// A peer's name and a roster file's name without a terminator end at 31 bytes.
TEST_F(PartyHud, DrawnNamesStopWithin32Bytes) {
  // In a network game seat 0's name comes from g_player_names, while seat 8 still uses the roster.
  g_net_game = 1;
  g_round_intro_timer = 10;
  // Fills the whole array and leaves no terminator, so the drawing code has to stop by itself. The
  // exact match on 31 letters below fails if it stops one byte early or late.
  std::memset(g_player_names[0], 'N', sizeof g_player_names[0]);
  std::memset(g_character_roster.names[g_fighters[8].character], 'R', sizeof g_character_roster.names[0]);
  clear();
  party_draw_hud();
  g_net_game = 0;
  std::memset(g_player_names[0], 0, sizeof g_player_names[0]);
  EXPECT_EQ(texts(std::string(31, 'N').c_str()).size(), 2u) << "seat 0: the network player's own name";
  EXPECT_EQ(texts(std::string(31, 'R').c_str()).size(), 2u) << "seat 8: its character's roster name";
}

// Seat 0 wins in all cases. Moving seat 8 onto team 0 gives the winner a team-mate and turns the
// heading into its plural; a dead heat replaces the winner's heading, and the match-end timer
// brings the overall one.
TEST_F(PartyHud, RoundAndMatchHeadingsFollowTheWinnersTeam) {
  struct Case {
    int32_t team_of_8;  // seat 0 is on team 0
    int32_t round_end, match_end;
    uint8_t dead_heat;
    float health_of_0;
    // Each pair is a text and the y of its face, as expect_boxed takes them.
    std::vector<std::pair<const char*, float>> large, small;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {1, 5, 0, 0, 1.0f, {{"ROUND WINNER", 270.0f}, {"PERFECT!!!", 230.0f}}, {}, {"OVERALL WINNER"}},
      {0, 5, 0, 0, 0.5f, {{"ROUND WINNERS", 270.0f}}, {}, {"PERFECT!!!", "ROUND WINNER"}},
      {1, 5, 0, 1, 1.0f, {{"DEAD HEAT", 270.0f}}, {}, {"ROUND WINNER"}},
      {1, 0, 40, 0, 1.0f,
       {{"OVERALL WINNER", 240.0f}},
       {{"LEFT CLICK TO FIGHT AGAIN", 300.0f}, {"PRESS ESC FOR OPTIONS", 330.0f}},
       {"ROUND WINNER"}},
      {0, 0, 40, 0, 1.0f, {{"OVERALL WINNERS", 240.0f}}, {}, {}},
  };
  for (const Case& c : cases) {
    g_fighters[8].team = c.team_of_8;
    g_fighters[0].health = c.health_of_0;
    g_round_winner = 0;
    g_round_end_timer = c.round_end;
    g_match_end_timer = c.match_end;
    g_dead_heat = c.dead_heat;
    clear();
    party_draw_hud();
    for (const auto& l : c.large) expect_boxed(l.first, g_font_large, l.second);
    for (const auto& l : c.small) expect_boxed(l.first, g_font_small, l.second);
    for (const char* a : c.absent) EXPECT_TRUE(texts(a).empty()) << a;
  }
}

// Seat 8 joins team 0, so both its counter and seat 0's must blink, while seat 9's stays. The
// cases show that blinking needs a running round-end timer and no dead heat: at 100 ms the winners
// vanish with the timer at 3, but not in a dead heat or with the timer at 0.
TEST_F(PartyHud, CountersSitInRow36AndOnlyTheWinnersBlink) {
  g_fighters[0].round_wins = 2;
  g_fighters[8].round_wins = 1;
  g_fighters[8].team = 0;  // seat 0's team-mate
  // A quarter of the 800 wide screen, 200, is the column step: the counters of seats 0, 8 and 9
  // start at 206, 406 and 606.
  const int32_t w = 800 / 4;
  struct Case {
    int32_t now_ms;
    int32_t round_end;
    uint8_t dead_heat;
    bool winners_shown;
  };
  const Case cases[] = {{10, 0, 0, true}, {10, 3, 0, true}, {100, 3, 0, false}, {100, 3, 1, true}, {100, 0, 0, true}};
  for (const Case& c : cases) {
    g_now_ms = c.now_ms;
    g_round_end_timer = c.round_end;
    g_dead_heat = c.dead_heat;
    g_round_winner = 0;
    clear();
    party_draw_hud();
    const std::vector<GfxTextRecord> two = texts("x 2");
    const std::vector<GfxTextRecord> one = texts("x 1");
    const std::vector<GfxTextRecord> zero = texts("x 0");
    // Two records are one counter and its shadow, here seat 9's.
    ASSERT_EQ(zero.size(), 2u) << "the losing seat never blinks";
    EXPECT_FLOAT_EQ(zero[1].x, static_cast<float>(w + 6 + 2 * w));
    if (!c.winners_shown) {
      EXPECT_TRUE(two.empty() && one.empty()) << c.now_ms;
      continue;
    }
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(one.size(), 2u);
    // The counter's shadow is 2 right and 2 down, closer than the 4 of the boxed headings.
    EXPECT_FLOAT_EQ(two[0].x, static_cast<float>(w + 6 + 2));
    EXPECT_FLOAT_EQ(two[0].y, 38.0f);
    EXPECT_EQ(two[0].colour, 0x80000000u);
    EXPECT_FLOAT_EQ(two[1].x, static_cast<float>(w + 6));
    EXPECT_FLOAT_EQ(two[1].y, 36.0f);
    EXPECT_EQ(two[1].colour, hud_argb(0, 20, 30, 255)) << "seat 0's pointer colour";
    EXPECT_FLOAT_EQ(one[1].x, static_cast<float>(w + 6 + w));
  }
  g_now_ms = 0;
}

TEST_F(PartyHud, NothingWhilePausedAndTheBarsAt115) {
  // A running introduction gives the HUD something to draw, so the empty records below are due to
  // the pause.
  g_round_intro_timer = 50;
  g_paused = 1;
  clear();
  party_draw_hud();
  EXPECT_EQ(g_gfx_text_record_count, 0);
  EXPECT_EQ(g_gfx_record_count, 0);
  g_paused = 0;
  clear();
  party_draw_hud();
  const int32_t bar = find(TEX_BAR);
  ASSERT_GE(bar, 0) << "the common status bars";
  clear();
  // Draws the bars alone at 115 as the reference; the party HUD must then give the same number of
  // quads and the same bar height.
  hud_draw_status_bars(115);
  const int32_t expected_quads = g_gfx_record_count;
  const HudSprite expected = hud_sprite_at(find(TEX_BAR));
  clear();
  g_round_intro_timer = 0;
  party_draw_hud();
  EXPECT_EQ(g_gfx_record_count, expected_quads) << "the scoreboard is hidden: only the bars";
  EXPECT_FLOAT_EQ(hud_sprite_at(find(TEX_BAR)).y, expected.y);
}

// Checks the layout with the slide at 100 and w = 200. The three panels start at x 188, 388 and
// 588, at y 100 - 110 + 24 = 14, and are 192 by 248. The 3 + 20 knock-outs give 23 portraits of
// two sprites each.
TEST_F(PartyHud, TheScoreboardPanelsAndPortraitRows) {
  util_curve_snap(&g_scoreboard_slide, 100.0f);
  g_kill_tally[0][8] = 3;   // seat 0 knocked 8 about three times
  g_kill_tally[0][9] = 20;  // and 9 twenty times: 320 wide, squeezed into w - 16
  const int32_t w = 800 / 4;
  const int32_t seats = 1 + 2;
  clear();
  party_draw_scoreboard();
  // Three panels, one per humanoid seat, then seat 0's rows.
  int32_t panels = 0;
  std::vector<HudSprite> portraits;
  std::vector<int32_t> sources;
  for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
    const HudSprite s = hud_sprite_at(i);
    if (s.texture == 523) {
      EXPECT_FLOAT_EQ(s.x, static_cast<float>(w * (panels + 1) - 12));
      EXPECT_FLOAT_EQ(s.y, static_cast<float>(100 - 110 + 8 * seats));
      EXPECT_FLOAT_EQ(s.w, static_cast<float>(w - 8));
      EXPECT_FLOAT_EQ(s.h, static_cast<float>(200 + 16 * seats));
      EXPECT_EQ(s.alpha, 128);
      EXPECT_EQ(s.red + s.green + s.blue, 0);
      ++panels;
    } else if (s.texture >= TEX_FACE && s.texture < TEX_FACE + 16) {
      portraits.push_back(s);
      // Filled in step with `portraits`, so one index serves both vectors.
      sources.push_back(g_gfx_record[i].state.colour_source);
    }
  }
  EXPECT_EQ(panels, 3);
  // A full record array could have dropped sprites, which would make the counts meaningless.
  ASSERT_LT(g_gfx_record_count, GFX_RECORD_MAX);
  ASSERT_EQ(portraits.size(), 2u * 23u);
  // Row 1: three portraits of 8 at spacing 16 from c - 6 - 24; each a silhouette at 0.6 in
  // 8's pointer colour, then the face at 0.5.
  for (int32_t i = 0; i < 3; ++i) {
    const HudSprite& sil = portraits[static_cast<size_t>(2 * i)];
    const HudSprite& face = portraits[static_cast<size_t>(2 * i + 1)];
    // The 24 is half of three portraits at 16 each, which centres the row: x is 170, 186 and 202.
    EXPECT_FLOAT_EQ(sil.x, static_cast<float>(w - 6 - 24 + 16 * i));
    EXPECT_FLOAT_EQ(sil.y, 100.0f);
    EXPECT_FLOAT_EQ(sil.w, 40.0f * 0.6f);
    EXPECT_EQ(sil.texture, TEX_FACE + 8);
    EXPECT_EQ(hud_argb(sil.red, sil.green, sil.blue, sil.alpha), hud_argb(80, 28, 38, 255));
    // The flat source paints the portrait's shape in the pointer colour; the face over it takes
    // its colours from the texture.
    EXPECT_EQ(sources[static_cast<size_t>(2 * i)], GFX_COLOUR_FLAT);
    EXPECT_FLOAT_EQ(face.w, 40.0f * 0.5f);
    EXPECT_EQ(hud_argb(face.red, face.green, face.blue, face.alpha), 0xFFFFFFFFu);
    EXPECT_EQ(sources[static_cast<size_t>(2 * i + 1)], GFX_COLOUR_TEXTURE);
    EXPECT_FLOAT_EQ(face.u0, 0.25f);
    EXPECT_FLOAT_EQ(face.v0, 0.5f);
    EXPECT_FLOAT_EQ(face.u1, 0.5f);
    EXPECT_FLOAT_EQ(face.v1, 0.75f);
  }
  // Row 2, 16 lower: 20 portraits squeezed into w - 16.
  const int32_t spacing = (w - 16) / 20;
  const int32_t span = w - 16;
  for (int32_t i = 0; i < 20; ++i) {
    const HudSprite& sil = portraits[static_cast<size_t>(6 + 2 * i)];
    EXPECT_FLOAT_EQ(sil.x, static_cast<float>(w - 6 - span / 2 + i * spacing)) << i;
    EXPECT_FLOAT_EQ(sil.y, 116.0f);
  }
  EXPECT_EQ(g_gfx_state.colour_source, GFX_COLOUR_TEXTURE) << "the state is put back";
  // Drawn from above -120 only.
  util_curve_snap(&g_scoreboard_slide, -120.0f);
  clear();
  party_draw_scoreboard();
  EXPECT_EQ(g_gfx_record_count, 0);
  util_curve_snap(&g_scoreboard_slide, -119.5f);
  clear();
  party_draw_scoreboard();
  EXPECT_GT(g_gfx_record_count, 0);
}

// Each standing seat's name over its head, 32 higher, in its team's colour, once the
// introduction is over and while the point is on the screen.
TEST_F(PartyHud, TheScoreboardTagsStandingFightersByName) {
  util_curve_snap(&g_scoreboard_slide, SCOREBOARD_SHOWN);
  struct Case {
    float head_y;
    float health;
    int32_t intro;
    bool tagged;
  };
  // The first three cases vary health and introduction at one height. The rest probe the screen
  // edges: a head at 32 puts the name at 0 and it is left out, at 34 it lands on 2 and is drawn,
  // and at 640 it is left out again.
  const Case cases[] = {{300.0f, 1.0f, 0, true}, {300.0f, 0.0f, 0, false}, {300.0f, 1.0f, 5, false},
                        {32.0f, 1.0f, 0, false}, {34.0f, 1.0f, 0, true}, {640.0f, 1.0f, 0, false}};
  const char* name = g_character_roster.names[g_fighters[8].character];
  for (const Case& c : cases) {
    // Entity 108 is the head of seat 8, whose projected y the tag follows.
    g_entities[108].proj_y = c.head_y;
    g_fighters[8].health = c.health;
    g_round_intro_timer = c.intro;
    clear();
    party_draw_scoreboard();
    const std::vector<GfxTextRecord> r = texts(name);
    SCOPED_TRACE(c.head_y);
    if (!c.tagged) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(r.size(), 2u);
    // Seat 8 was placed at x 400 in SetUp, and the name is centred there.
    EXPECT_FLOAT_EQ(r[1].x, 400.0f - static_cast<float>(width_of(name) / 2));
    EXPECT_FLOAT_EQ(r[1].y, c.head_y - 32.0f);
    EXPECT_EQ(r[1].colour, msglog_team_colour(1));
  }
}

// With three goals to win, a score of 2 shows no end lines, and the second side reaching exactly 3
// brings them, so equality is enough and the first score need not be the winning one.
TEST_F(PartyHud, SoccerShowsItsEndLinesOnceAScoreWins) {
  g_party_game = PARTY_SOCCER;
  g_goals_to_win = 3;
  g_soccer_score1 = 2;
  clear();
  party_draw_hud();
  EXPECT_TRUE(texts("LEFT CLICK TO PLAY AGAIN").empty());
  g_soccer_score2 = 3;
  clear();
  party_draw_hud();
  expect_boxed("LEFT CLICK TO PLAY AGAIN", g_font_small, 300.0f);
  expect_boxed("PRESS ESC FOR OPTIONS", g_font_small, 330.0f);
  // TearDown does not touch the scores, so they are cleared here.
  g_soccer_score1 = g_soccer_score2 = 0;
}

}  // namespace
