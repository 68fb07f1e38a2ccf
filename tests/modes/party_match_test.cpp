// Whole dojo matches through the real app_step: a local death match of seat 0 against three
// computer opponents played to a won match and restarted by seat 0's click, twice alike and
// alike again with the party HUD drawn after every step; a snapshot taken mid-round runs on
// alike; dojo soccer's match end.
#include <gtest/gtest.h>

#include <vector>

#include "modes/party_draw.h"
#include "party_fixture.h"
#include "support/recording_fonts.h"
#include "world/snapshot.h"
#include "world/world.h"

namespace {

constexpr int32_t STEP_BOUND = 20000;
constexpr int32_t SNAPSHOT_AT = 1000;  // the first round is on: the introduction is long over
constexpr int32_t RUN_ON = 400;

// Seat 0's scripted cursor: to and fro along the floor, never a click.
void match_step(int32_t step) { scenario_step((step / 50) % 2 ? 3 : -3, 0, false); }

struct MatchRun {
  std::vector<uint32_t> hashes;  // after every step from `hash_from` on
  int32_t steps = 0;             // to a match end above 200, or to the step limit
};

// Plays a death match (R = 2) to its won end or `limit` steps, hashing the steps from
// `hash_from` on; `after_step` runs after each step.
template <class AfterStep>
MatchRun play_match(int32_t hash_from, int32_t limit, AfterStep after_step) {
  party_fresh_world();
  g_in_sim_step = 0;
  g_rounds_to_win = 2;
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 3);
  MatchRun run;
  std::vector<uint8_t> scratch(SNAPSHOT_FULL_LENGTH);
  for (int32_t step = 0; step < limit && g_match_end_timer <= 200; ++step) {
    match_step(step);
    if (step >= hash_from) run.hashes.push_back(world_state_hash(scratch.data()));
    after_step(step);
    run.steps = step + 1;
  }
  return run;
}

TEST(PartyMatch, ADeathMatchRunsToAWonMatchAndRestartsOnTheClick) {
  const MatchRun run = play_match(STEP_BOUND, STEP_BOUND, [](int32_t) {});
  ASSERT_GT(g_match_end_timer, 200) << "no match won in " << STEP_BOUND << " steps";
  const int32_t winner = g_round_winner;
  ASSERT_GE(winner, 0);
  EXPECT_EQ(g_fighters[winner].round_wins, 2);
  EXPECT_GE(g_stage_number, 2) << "at least two rounds were fought";
  EXPECT_GT(run.steps, 400);
  scenario_step(0, 0, true);  // seat 0's fresh click
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_stage_number, 1);
  scenario_step(0, 0, false);
  EXPECT_EQ(g_round_intro_timer, 199) << "the next match's first round is built";
  for (const int32_t seat : {0, 8, 9, 10}) EXPECT_EQ(g_fighters[seat].round_wins, 0) << seat;
  EXPECT_EQ(g_match_end_timer, 0);
}

// The second run draws the party HUD after every step: equal hashes show both that the match is
// deterministic and that drawing writes nothing the step reads.
TEST(PartyMatch, ARunAndADrawnRunGiveTheSameHashes) {
  const MatchRun plain = play_match(0, STEP_BOUND, [](int32_t) {});
  ASSERT_GT(g_match_end_timer, 200);
  TempRoots roots;
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_large, nullptr);
  int32_t texts = 0;
  const MatchRun drawn = play_match(0, STEP_BOUND, [&](int32_t) {
    gfx_record_clear();
    gfx_text_record_clear();
    party_draw_hud();
    texts += g_gfx_text_record_count;
  });
  recording_fonts_stop();
  EXPECT_GT(texts, 0) << "the HUD drew";
  ASSERT_EQ(drawn.hashes.size(), plain.hashes.size());
  for (size_t i = 0; i < drawn.hashes.size(); ++i) {
    ASSERT_EQ(drawn.hashes[i], plain.hashes[i]) << "step " << i + 1;
  }
}

TEST(PartyMatch, ASnapshotTakenMidRoundRunsOnAlike) {
  const MatchRun reference = play_match(SNAPSHOT_AT, SNAPSHOT_AT + RUN_ON, [](int32_t) {});
  ASSERT_EQ(reference.steps, SNAPSHOT_AT + RUN_ON) << "the match must still run";
  std::vector<uint8_t> block(SNAPSHOT_FULL_LENGTH);
  std::vector<uint32_t> hashes;
  party_fresh_world();
  g_in_sim_step = 0;
  g_rounds_to_win = 2;
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 3);
  for (int32_t step = 0; step < SNAPSHOT_AT; ++step) match_step(step);
  ASSERT_EQ(g_round_intro_timer, 0);
  int32_t n = 0;
  ASSERT_TRUE(world_serialize(block.data(), &n, false, false));
  // A wiped world with other settings: everything the round needs comes back from the block.
  world_reset();
  g_round_end_timer = 7;
  g_ai_count = 0;
  g_rounds_to_win = 9;
  party_clear_kill_tally();
  ASSERT_TRUE(world_serialize(block.data(), &n, true, false));
  std::vector<uint8_t> scratch(SNAPSHOT_FULL_LENGTH);
  for (int32_t step = SNAPSHOT_AT; step < SNAPSHOT_AT + RUN_ON; ++step) {
    match_step(step);
    ASSERT_EQ(world_state_hash(scratch.data()), reference.hashes[static_cast<size_t>(step - SNAPSHOT_AT)])
        << "step " << step + 1;
  }
}

TEST(PartyMatch, DojoSoccersMatchEndAwardsHoldsAndRestarts) {
  party_fresh_world();
  g_in_sim_step = 0;
  g_soccer_ai_team1 = 1;
  g_soccer_ai_team2 = 1;
  g_goals_to_win = 2;
  party_start(PARTY_SOCCER, {{0, 0}}, 0);
  scenario_step(0, 0, false);  // the round build
  ASSERT_EQ(g_fighters[0].team, 0);
  g_soccer_score1 = 2;
  g_soccer_score2 = 1;
  scenario_step(0, 0, false);
  EXPECT_EQ(g_match_end_timer, 1);
  EXPECT_EQ(g_games_won[0], 1) << "seat 0's team won";
  for (int32_t i = 0; i < 250; ++i) scenario_step(0, 0, false);
  EXPECT_EQ(g_match_end_timer, 201) << "the timer stops at 201";
  EXPECT_EQ(g_games_won[0], 1) << "awarded once";
  scenario_step(0, 0, true);
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_stage_number, 1);
  EXPECT_EQ(g_soccer_score1, 0);
  EXPECT_EQ(g_soccer_score2, 0);
  EXPECT_EQ(g_soccer_phase, SOCCER_PLAY);
  EXPECT_EQ(g_soccer_timer, 300);
  scenario_step(0, 0, false);
  EXPECT_EQ(g_match_end_timer, 0) << "the next match";
}

}  // namespace
