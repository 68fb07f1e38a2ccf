/*
 * Plays a death match to two round wins, swinging the first step argument between -3 and 3 every
 * 50 steps, and prints the win counts whenever the stage number changes, up to 40000 steps.
 */
#include <gtest/gtest.h>
#include "party_fixture.h"
TEST(Dbg, Match) {
  party_fresh_world();
  g_in_sim_step = 0;
  g_rounds_to_win = 2;
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 3);
  int step = 0; int last_stage = 0;
  for (; step < 40000 && g_match_end_timer <= 200; ++step) {
    scenario_step((step / 50) % 2 ? 3 : -3, 0, false);
    if (g_stage_number != last_stage) { printf("step %d round %d wins %d %d %d %d\n", step, g_stage_number, g_fighters[0].round_wins, g_fighters[8].round_wins, g_fighters[9].round_wins, g_fighters[10].round_wins); last_stage = g_stage_number; }
  }
  printf("steps %d match_end %d winner %d\n", step, g_match_end_timer, g_round_winner);
}
