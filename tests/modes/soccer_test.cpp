// Soccer: the pitch, the match set-up, goals, fouls from the strike, free kicks and penalties,
// the series' progression, the HUD's texts, and a whole single-player game through the real
// app_step with seat 0 idle, twice alike and alike again with the HUD drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/save.h"
#include "hud_fixture.h"
#include "modes/party_draw.h"
#include "modes/soccer_draw.h"
#include "ninja_fixture.h"
#include "party_fixture.h"
#include "world/snapshot.h"
#include "world/soccer.h"
#include "world/world.h"

namespace {

// Drives the soccer mode through its global state and checks the results there. Most rule tests
// call start_match to reach a built kick-off, place the ball or set a flag, then advance only the
// rules with rules(). Tests that need a rebuild also run real steps, because a new pitch or
// line-up is built by the step after g_mode_init_pending is set. The whole-game tests hash the
// world after each step and compare two runs, one of them with the HUD drawn. The HUD tests set
// phase, timer and score directly and read back the recorded text.
constexpr int32_t CHEER = 14;
constexpr int32_t BOO = 15;

// Searches the whole list of recorded samples, so it tells that the sample was played at some
// point since the list was last emptied, not in which step.
bool heard(int32_t sample) {
  for (const PlayedSample& p : g_played_samples) {
    if (p.sample == sample) return true;
  }
  return false;
}

// A single-player game from the menu's start, stepped until its first kick-off is built.
void start_match() {
  // The world is reset before the game starts, so a test that calls start_match in a loop begins
  // each row from the same state and not from the last row's score or phase.
  ninja_fresh_world();
  save_reset_high_scores();
  soccer_start_game();
  while (!(g_mode_fade_phase == 1 && !g_mode_init_pending && g_fighters[0].body_type != BODY_NONE)) ninja_step();
}

// The ball's head sprite (and its particles) moved to (x, y), as a kick would put it.
void put_ball(float x, float y) {
  Fighter& b = g_fighters[g_ball_slot];
  Entity& head = g_entities[b.head_ent];
  // The offset is measured from the head sprite and applied to each particle, which keeps the
  // ball's shape while it moves.
  const float dx = x - head.x.cur, dy = y - head.y.cur;
  for (int32_t p = 0; p < b.particle_count && p < BODY_PARTICLES; ++p) {
    b.particles[p].x += dx;
    // Position and previous position shift by the same amount, so their difference, the particle's
    // motion, stays as it was. Moving only x would look like a huge jump in one step.
    b.particles[p].prev_x += dx;
    b.particles[p].y += dy;
    b.particles[p].prev_y += dy;
  }
  // The head's previous position is set to the new one as well, so the sprite is at rest at (x, y)
  // and shows no travel from its old place.
  head.x.cur = head.x.prev = x;
  head.y.cur = head.y.prev = y;
}

// Advances the match rules alone, without stepping the world, so the ball stays exactly where
// put_ball left it while the timers count. The events are cleared after each update so that they
// don't pile up over long counts such as rules(148).
void rules(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    soccer_update_rules();
    sim_events_clear();
  }
}

// Positions are compared exactly, so a piece counts only if it was spawned at precisely these
// coordinates. The kind is read from p0 as an integer.
int32_t count_scenery(int32_t kind, float x, float y) {
  int32_t n = 0;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_SCENERY && ent_int(e.p0) == kind && e.x.cur == x && e.y.cur == y) ++n;
  }
  return n;
}

TEST(SoccerPitch, EachSizeBuildsItsLengthPostsAndGoals) {
  // Pairs of pitch size and expected width. Sizes 7 and -1 lie outside the range 0 to 2 and must
  // build the smallest pitch.
  const int32_t rows[][2] = {{0, 6400}, {1, 12800}, {2, 19200}, {7, 6400}, {-1, 6400}};
  for (const auto& r : rows) {
    ninja_fresh_world();
    g_pitch_size = r[0];
    world_spawn_scenery_map(255);
    const float w = static_cast<float>(r[1]);
    ASSERT_EQ(g_level_width, r[1]) << "size " << r[0];
    EXPECT_EQ(count_scenery(31, 0.0f, 786.0f), 20);
    // The posts at 1500 from either end mark the same spots that the foul test expects for
    // penalties: 1500 and 6400 - 1500 = 4900 on the smallest pitch.
    EXPECT_EQ(count_scenery(31, 1500.0f, 786.0f), 20);
    EXPECT_EQ(count_scenery(31, w / 2.0f, 770.0f), 20);
    EXPECT_EQ(count_scenery(31, w - 1500.0f, 786.0f), 20);
    EXPECT_EQ(count_scenery(31, w, 770.0f), 20);
    for (const float x : {0.0f, w}) {
      for (const float y : {280.0f, -620.0f, -1520.0f}) EXPECT_EQ(count_scenery(34, x, y), 2) << x << ", " << y;
    }
    int32_t stripes = 0;
    // Stripes are told from the other stadium pieces by the value 70 in p4, read as a float. Width
    // is 3200 times the factor, so size 0 has factor 2 and 52 * 2 = 104 stripes.
    for (const Entity& e : g_entities) stripes += e.type == ENT_STADIUM_PIECE && ent_float(e.p4) == 70.0f ? 1 : 0;
    EXPECT_EQ(stripes, 52 * soccer_pitch_factor(r[0])) << "the shared stands' factor";
  }
}

TEST(SoccerSetUp, TheFirstKickOffLinesUpBothTeamsAndDropsTheBall) {
  // Starts from a wrong value on purpose: the check for 0.8 below passes only if the match set-up
  // writes the gravity itself.
  g_ball_gravity = 0.4f;  // as the kicking event leaves it
  start_match();
  EXPECT_EQ(g_mode_soccer, 1);
  EXPECT_EQ(g_mode_dojo + g_mode_ninja + g_mode_athletics + g_mode_chuchu, 0);
  EXPECT_EQ(g_stage_number, 1);
  EXPECT_EQ(g_level_width, 6400);
  EXPECT_EQ(g_goals_to_win, 3);
  EXPECT_EQ(g_hiscore_table, 2);
  EXPECT_EQ(g_hiscore_back_state, STATE_SINGLE_PLAYER_MENU);
  EXPECT_EQ(g_ball_gravity, 0.8f);
  const Fighter& p = g_fighters[0];
  EXPECT_STREQ(p.display_name, "PLAYER");
  EXPECT_EQ(p.team, 0);
  EXPECT_EQ(p.spawn_x, 3200.0f - 800.0f);
  const Fighter& n = g_fighters[SOCCER_FIRST_OPPONENT];
  EXPECT_STREQ(n.display_name, "NINJA!");
  EXPECT_EQ(n.team, 1);
  EXPECT_EQ(n.character, 5);
  EXPECT_EQ(n.spawn_x, 3200.0f + 800.0f);
  // These are the first match's values from the strength table in the next test: aim time 0.4 in
  // slot 2 and threshold 990 in slot 3. The slots hold either a float or an integer, so the member
  // read must fit the slot.
  EXPECT_FLOAT_EQ(n.stats[2].f, 0.4f);
  EXPECT_EQ(n.stats[3].i, 990);
  EXPECT_EQ(n.stats[4].i, 300);
  EXPECT_EQ(n.stats[5].i, 990);
  const Fighter& b = g_fighters[g_ball_slot];
  EXPECT_EQ(b.body_type, BODY_SOCCER_BALL);
  EXPECT_EQ(b.team, 3);
  // The kick-off uses the free-kick spot too: the middle of the 6400 pitch, with the ball 3000
  // higher than the -330 of a free kick.
  EXPECT_EQ(g_free_kick_x, 3200);
  EXPECT_EQ(g_free_kick_y, -3330);
  int32_t scrolls = 0, crowd = 0;
  for (const Entity& e : g_entities) {
    scrolls += e.type == ENT_HELP_SCROLL ? 1 : 0;
    crowd += e.type == ENT_SPECTATOR ? 1 : 0;
  }
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(crowd, 32);
}

TEST(SoccerSetUp, OpponentsGrowStrongerWithTheMatchToTheirFloors) {
  // The thresholds fit 995 - 5 * match with a floor of 450: match 100 gives 495, while match 110
  // would give 445 and is held at 450. The pitch fits (match - 1) / 2 in whole numbers, capped at
  // 2, so match 3 gives 1 and match 5 gives 2.
  const struct {
    int32_t match;
    float aim;
    int32_t threshold, pitch;
  } rows[] = {{1, 0.4f, 990, 0}, {2, 0.3f, 985, 0}, {3, 0.2f, 980, 1}, {4, 0.1f, 975, 1},
              {5, 0.1f, 970, 2}, {100, 0.1f, 495, 2}, {110, 0.1f, 450, 2}, {400, 0.1f, 450, 2}};
  for (const auto& r : rows) {
    EXPECT_FLOAT_EQ(soccer_stat_aim_time(r.match), r.aim) << r.match;
    EXPECT_EQ(soccer_stat_threshold(r.match), r.threshold) << r.match;
    EXPECT_EQ(soccer_match_pitch(r.match), r.pitch) << r.match;
  }
}

TEST(SoccerRules, AGoalScoresOnceAndPaysByTheBallsHeight) {
  // The points equal 670 minus the ball's y: 670 - 370 = 300 for a high ball, and 670 - 700 = -30
  // for one below that line, so a goal can cost points.
  const struct {
    float y;
    float points;
  } rows[] = {{370.0f, 300.0f}, {700.0f, -30.0f}};
  for (const auto& r : rows) {
    start_match();
    // Beyond the right end of the 6400 pitch, which counts for team 1.
    put_ball(6500.0f, r.y);
    rules(1);
    EXPECT_EQ(g_soccer_score1, 1);
    EXPECT_EQ(g_soccer_phase, SOCCER_TEAM1_SCORED);
    EXPECT_EQ(g_soccer_timer, 150);
    EXPECT_TRUE(heard(CHEER));
    EXPECT_EQ(g_crowd_excitement, 1.0f);
    EXPECT_EQ(g_fighters[0].score_curve.target, r.points) << r.y;
    rules(1);
    EXPECT_EQ(g_soccer_score1, 1) << "a second goal in the scored phase does not count";
    // One update has already run since the goal, so these bring the count to 149 and leave the
    // timer one short. The next update is the 150th and must change the phase.
    rules(148);
    EXPECT_EQ(g_soccer_phase, SOCCER_TEAM1_SCORED);
    rules(1);
    EXPECT_EQ(g_soccer_phase, SOCCER_PLAY) << "the kick-off, 150 steps after the goal";
    // The rules only request the kick-off; the build waits for the next world step, which this
    // test doesn't run.
    EXPECT_EQ(g_mode_init_pending, 1);
    EXPECT_EQ(g_soccer_timer, 100);
  }
  start_match();
  // With three goals to win, this goal through the left end makes 2 + 1 = 3 and must go straight
  // to the winning phase, skipping the scored phase and its 150 steps.
  g_soccer_score2 = 2;
  put_ball(-100.0f, 600.0f);
  rules(1);
  EXPECT_EQ(g_soccer_phase, SOCCER_TEAM2_WINS) << "the third goal";
  EXPECT_EQ(g_soccer_timer, 100);
}

TEST(SoccerRules, AFoulGivesTheOtherTeamAFreeKickOrAPenalty) {
  struct Row {
    int32_t foul;  // 1 or 2
    float ball_x;
    int32_t spot;
    int32_t fouled, kick;
  };
  // The free kick is taken where the ball was, but no nearer than 1500 to the fouling team's own
  // end. A foul by team 1 at 600 moves up to 1500, and one by team 2 at 6000 moves back to 4900;
  // 3000 and 2000 stay.
  const Row rows[] = {{1, 600.0f, 1500, SOCCER_TEAM1_FOULED, SOCCER_TEAM2_FREE_KICK},
                      {1, 3000.0f, 3000, SOCCER_TEAM1_FOULED, SOCCER_TEAM2_FREE_KICK},
                      {2, 6000.0f, 4900, SOCCER_TEAM2_FOULED, SOCCER_TEAM1_FREE_KICK},
                      {2, 2000.0f, 2000, SOCCER_TEAM2_FOULED, SOCCER_TEAM1_FREE_KICK}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ball_x);
    start_match();
    put_ball(r.ball_x, 500.0f);
    (r.foul == 1 ? g_soccer_foul1 : g_soccer_foul2) = 1;
    rules(1);
    EXPECT_EQ(g_soccer_phase, r.fouled);
    EXPECT_EQ(g_soccer_timer, 100);
    EXPECT_TRUE(heard(BOO));
    EXPECT_EQ(g_free_kick_x, r.spot);
    EXPECT_EQ(g_free_kick_y, -330);
    rules(100);
    EXPECT_EQ(g_soccer_phase, r.kick);
    EXPECT_EQ(g_mode_init_pending, 1);
    ninja_step();  // the free kick's build
    const int32_t kicker = r.kick == SOCCER_TEAM1_FREE_KICK ? 0 : SOCCER_FIRST_OPPONENT;
    const int32_t other = kicker == 0 ? SOCCER_FIRST_OPPONENT : 0;
    EXPECT_EQ(g_fighters[kicker].spawn_x, static_cast<float>(r.spot));
    // The side that fouled lines up 2000 from the ball towards its own goal, held to the pitch: a
    // kick at 4900 would give 6900 and becomes 6400, and one at 1500 would give -500 and becomes
    // 0.
    const float other_x = static_cast<float>(r.spot + (kicker == 0 ? 2000 : -2000));
    EXPECT_EQ(g_fighters[other].spawn_x, kicker == 0 ? std::min(other_x, 6400.0f) : std::max(other_x, 0.0f));
    // The flags must be down again by now, or the same foul would be given a second time once play
    // resumes.
    EXPECT_EQ(g_soccer_foul1 + g_soccer_foul2, 0);
    // Leaves the loop as soon as the phase changes; the limit of 100 makes a kick that never ends
    // fail the check instead of hanging the test.
    for (int32_t i = 0; i < 100 && g_soccer_phase == r.kick; ++i) ninja_step();
    EXPECT_EQ(g_soccer_phase, SOCCER_PLAY) << "play resumes 100 steps on";
  }
}

TEST(SoccerRules, AStrikeFarOnTheWrongSideOfTheBallIsAFoulOnlyInSoccer) {
  struct Row {
    int32_t team, x;
    bool soccer;
    int32_t foul1, foul2;
  };
  // Team 0 attacks towards greater x, so being past the ball on that side is wrong for it, and the
  // reverse holds for team 1. The limit is exclusive: 801 away is a foul and exactly 800 is not.
  // Team 1 at +900 is on its proper side.
  const Row rows[] = {{0, 3000 + 801, true, 1, 0}, {0, 3000 + 800, true, 0, 0}, {1, 3000 - 801, true, 0, 1},
                      {1, 3000 + 900, true, 0, 0}, {0, 3000 + 801, false, 0, 0}};
  for (const Row& r : rows) {
    start_match();
    put_ball(3000.0f, 500.0f);
    g_mode_soccer = r.soccer ? 1 : 0;
    soccer_note_strike(r.team, r.x);
    EXPECT_EQ(g_soccer_foul1, r.foul1) << r.team << " at " << r.x;
    EXPECT_EQ(g_soccer_foul2, r.foul2) << r.team << " at " << r.x;
  }
}

TEST(SoccerRules, AWonMatchWaitsForTheClickThenAddsAnOpponentAndGrowsThePitch) {
  const struct {
    int32_t won;
    int32_t opponents, pitch;
  } rows[] = {{1, 2, 0}, {2, 3, 1}, {3, 4, 1}, {4, 5, 2}, {5, 5, 2}};
  // Opponents rise by one per win up to five, so the fifth win adds none. The pitch is the one for
  // the match to come: winning match 2 leads to match 3 and size 1.
  for (const auto& r : rows) {
    start_match();
    // Jumps straight to the end of the given match instead of playing the earlier ones; timer 1
    // lets a single step run it out before the click.
    g_stage_number = r.won;
    g_opponent_count = r.won;
    g_soccer_phase = SOCCER_TEAM1_WINS;
    g_soccer_timer = 1;
    ninja_step();
    scenario_step(0, 0, true);
    EXPECT_EQ(g_stage_number, r.won + 1);
    EXPECT_EQ(g_opponent_count, r.opponents) << "after match " << r.won;
    EXPECT_EQ(g_pitch_size, r.pitch) << "after match " << r.won;
    EXPECT_EQ(g_soccer_phase, SOCCER_PLAY);
    // The click changes the counters, but the new pitch and fighters exist only after this further
    // step, so width and opponents are checked after it.
    scenario_step(0, 0, false);
    EXPECT_EQ(g_level_width, 3200 * soccer_pitch_factor(r.pitch));
    int32_t ninjas = 0;
    for (int32_t s = SOCCER_FIRST_OPPONENT; s < FIGHTER_SLOTS; ++s) ninjas += g_fighters[s].body_type == BODY_HUMANOID;
    EXPECT_EQ(ninjas, r.opponents);
  }
}

TEST(SoccerRules, AWorldResetClearsTheMatchButKeepsTheSettings) {
  g_soccer_phase = SOCCER_TEAM2_FOULED;
  g_soccer_score1 = 2;
  g_soccer_timer = 40;
  g_soccer_foul2 = 1;
  g_free_kick_x = 900;
  g_goals_to_win = 5;
  g_ball_kind = BODY_RUGBY_BALL;
  g_pitch_size = 2;
  world_reset();
  EXPECT_EQ(g_soccer_phase, SOCCER_PLAY);
  EXPECT_EQ(g_soccer_score1 + g_soccer_timer + g_soccer_foul2 + g_free_kick_x, 0);
  EXPECT_EQ(g_goals_to_win, 5);
  EXPECT_EQ(g_ball_kind, BODY_RUGBY_BALL);
  EXPECT_EQ(g_pitch_size, 2);
  // The reset above leaves the goal limit, rugby ball and pitch size in place, so the soccer state
  // is reset separately once the checks are done.
  soccer_reset_state();
}

// ---------------------------------------------------------------- a whole game

struct GameRun {
  std::vector<uint32_t> hashes;
  // The computer side's score in a single-player run, but the higher of the two scores in a dojo
  // match, where either team may win.
  int32_t goals_against = 0;
  bool game_over = false;
};

// Seat 0 idle until the computer side has won, then a click.
GameRun play_game(const std::function<void()>& after_step) {
  ninja_fresh_world();
  save_reset_high_scores();
  soccer_start_game();
  GameRun run;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  // The step limit ends a game that never finishes; game_over then stays false and the test
  // reports it.
  for (int32_t step = 0; step < 60000 && g_game_state == STATE_PLAYING; ++step) {
    // Clicks only on odd steps, so the button is released in between and each press is a fresh
    // one.
    const bool click = g_soccer_phase == SOCCER_TEAM2_WINS && g_soccer_timer < 1 && step % 2 == 1;
    scenario_step(0, 0, click);
    // Hashed before after_step runs, so anything drawing changed in the world would show from the
    // next step's hash on.
    run.hashes.push_back(world_state_hash(scratch.data()));
    after_step();
  }
  run.goals_against = g_soccer_score2;
  run.game_over = g_game_state == STATE_GAME_OVER;
  return run;
}

TEST(SoccerRun, TheComputerSideWinsAgainstAnIdlePlayerAndTheClickEndsTheGameAlike) {
  const GameRun plain = play_game([] {});
  EXPECT_EQ(plain.goals_against, 3);
  EXPECT_TRUE(plain.game_over);
  EXPECT_EQ(g_hiscore_table, 2);
  TempRoots roots;
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_large, nullptr);
  int32_t texts = 0;
  const GameRun drawn = play_game([&] {
    gfx_record_clear();
    gfx_text_record_clear();
    soccer_draw_hud();
    texts += g_gfx_text_record_count;
  });
  recording_fonts_stop();
  // Proves that the HUD really drew during the second run; without it, equal hashes would say
  // nothing about drawing.
  EXPECT_GT(texts, 0);
  EXPECT_EQ(plain.hashes, drawn.hashes) << "drawing takes nothing from the simulation";
}

// Dojo soccer with two computer players a side and seat 0 idle on team 1, to its match end.
GameRun play_dojo_match(const std::function<void()>& after_step) {
  party_fresh_world();
  g_in_sim_step = 0;
  g_soccer_ai_team1 = 2;
  g_soccer_ai_team2 = 2;
  g_goals_to_win = 3;
  party_start(PARTY_SOCCER, {{0, 0}}, 0);
  GameRun run;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  // The match end timer passing 200 marks the end; the step limit stops a match that never gets
  // there.
  for (int32_t step = 0; step < 40000 && g_match_end_timer <= 200; ++step) {
    scenario_step(0, 0, false);
    run.hashes.push_back(world_state_hash(scratch.data()));
    after_step();
  }
  run.goals_against = g_soccer_score1 > g_soccer_score2 ? g_soccer_score1 : g_soccer_score2;
  run.game_over = g_match_end_timer > 200;
  return run;
}

TEST(SoccerRun, ADojoMatchOfComputerPlayersRunsToItsEndAlike) {
  const GameRun plain = play_dojo_match([] {});
  ASSERT_TRUE(plain.game_over) << "no match end";
  EXPECT_EQ(plain.goals_against, 3) << "the winners' goals";
  TempRoots roots;
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_large, nullptr);
  const GameRun drawn = play_dojo_match([] {
    gfx_record_clear();
    gfx_text_record_clear();
    party_draw_hud();
  });
  recording_fonts_stop();
  EXPECT_EQ(plain.hashes, drawn.hashes) << "drawing takes nothing from the simulation";
}

// ---------------------------------------------------------------- the HUD

class SoccerHud : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fonts();
    g_mode_soccer = 1;
    g_level_width = 6400;
    g_stage_number = 2;
  }
  // Expects the text twice, first the shadow, 4 right and 4 down, then the face centred on x 400.
  // The half width is a whole number: a width of 101 puts the face at 400 - 50 = 350 and the
  // shadow at 354.
  static void expect_boxed(const char* text, GfxFont* font, float y, uint32_t colour, uint32_t shadow = 0x80000000u) {
    const std::vector<GfxTextRecord> r = texts(text);
    // Stops before r[0] and r[1] are read if either is missing. It leaves only this helper, so the
    // calling test goes on to its next check.
    ASSERT_EQ(r.size(), 2u) << text;
    int32_t w = 0, h = 0;
    gfx_measure_text(font, text, &w, &h);
    EXPECT_EQ(r[1].font, font) << text;
    EXPECT_FLOAT_EQ(r[0].x, static_cast<float>(404 - w / 2)) << text;
    EXPECT_FLOAT_EQ(r[0].y, y + 4.0f) << text;
    EXPECT_EQ(r[0].colour, shadow) << text;
    EXPECT_FLOAT_EQ(r[1].x, static_cast<float>(400 - w / 2)) << text;
    EXPECT_FLOAT_EQ(r[1].y, y) << text;
    EXPECT_EQ(r[1].colour, colour) << text;
  }
};

TEST_F(SoccerHud, EachPhaseShowsItsHeadingOverTheScore) {
  struct Row {
    int32_t phase, timer, kick_x;
    const char* text;
    float y;
    uint32_t colour;
  };
  // For the kick phases the spot picks the wording: 4900 is a penalty for team 1 and 1500 one for
  // team 2 on this 6400 pitch, while 3000 is a plain free kick for either.
  const Row rows[] = {
      {SOCCER_PLAY, 50, 0, "MATCH 2 - PLAY!", 270, 0xFFFFFFFFu},
      {SOCCER_TEAM1_FREE_KICK, 50, 3000, "TEAM 1 - FREE KICK!", 270, g_team_colours[0]},
      {SOCCER_TEAM1_FREE_KICK, 50, 4900, "TEAM 1 - PENALTY!", 270, g_team_colours[0]},
      {SOCCER_TEAM2_FREE_KICK, 50, 1500, "TEAM 2 - PENALTY!", 270, g_team_colours[1]},
      {SOCCER_TEAM2_FREE_KICK, 50, 3000, "TEAM 2 - FREE KICK!", 270, g_team_colours[1]},
      {SOCCER_TEAM1_SCORED, 10, 0, "TEAM 1 SCORES !!!", 270, 0xFFFFFFFFu},
      {SOCCER_TEAM2_SCORED, 10, 0, "TEAM 2 SCORES !!!", 270, 0xFFFFFFFFu},
      {SOCCER_TEAM1_WINS, 0, 0, "TEAM 1 WINS THE MATCH !!!", 240, g_team_colours[0]},
      {SOCCER_TEAM2_WINS, 0, 0, "TEAM 2 WINS THE MATCH !!!", 240, g_team_colours[1]},
      {SOCCER_TEAM1_FOULED, 0, 0, "TEAM 1 FOULED!", 270, 0xFFFFFFFFu},
      {SOCCER_TEAM2_FOULED, 0, 0, "TEAM 2 FOULED!", 270, 0xFFFFFFFFu},
  };
  for (const Row& r : rows) {
    g_soccer_phase = r.phase;
    g_soccer_timer = r.timer;
    g_free_kick_x = r.kick_x;
    g_soccer_score1 = 1;
    g_soccer_score2 = 2;
    clear();
    soccer_draw_hud();
    expect_boxed("1 vs 2", g_font_large, 70, 0xFFFFFFFFu, 0x81000000u);
    expect_boxed(r.text, g_font_large, r.y, r.colour);
    const bool won = r.phase == SOCCER_TEAM1_WINS || r.phase == SOCCER_TEAM2_WINS;
    // Two records are one boxed line, shadow and face; in the other phases the prompt must not
    // appear.
    EXPECT_EQ(texts("left click to continue").size(), won ? 2u : 0u) << r.text;
    if (won) expect_boxed("left click to continue", g_font_small, 280, 0xFFFFFFFFu);
  }
  g_soccer_phase = SOCCER_PLAY;
  g_soccer_timer = 0;
  clear();
  soccer_draw_hud();
  EXPECT_TRUE(texts("MATCH 2 - PLAY!").empty()) << "only while the timer runs";
  g_paused = 1;
  clear();
  soccer_draw_hud();
  EXPECT_EQ(g_gfx_text_record_count, 0);
  // A paused game draws no HUD at all, neither text nor other graphics.
  EXPECT_EQ(g_gfx_record_count, 0);
  g_paused = 0;
}

}  // namespace
