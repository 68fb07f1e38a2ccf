// Dojo party games: the computer opponents' seats, the round build (line-up, shuffle, slots,
// stat words), the introduction, the death match's dead heat, rounds, match and runaway winner,
// the kill tally and the scoreboard's slide.
#include <gtest/gtest.h>

#include <cstring>

#include "party_fixture.h"
#include "world/camera.h"
#include "world/movie.h"
#include "world/scenery.h"
#include "world/sound.h"

namespace {

// Party state lives in globals, so the world is wiped before a test and again after it; otherwise
// settings such as held keys or opponent counts could carry over into the next test.
class Party : public ::testing::Test {
 protected:
  void SetUp() override { party_fresh_world(); }
  void TearDown() override { party_fresh_world(); }
};

// ---------------------------------------------------------------- the start

TEST_F(Party, ComputerOpponentsTakeTheLowestFreeCharactersAndTeams) {
  struct Case {
    int32_t game;
    std::vector<PartySeat> players;
    int32_t ai, team1;
    int32_t characters[3], teams[3];
  };
  // A player pair is character, then team. In the first case characters 0 and 2 are taken, so
  // seats 8 to 10 get 1, 3 and 4; teams 0 and 1 are taken, so they get 2, 3 and 4. The second case
  // has the same characters but teams 3 and 0, which leaves teams 1, 2 and 4.
  const Case cases[] = {
      // Every opponent a team of its own, the first no earlier seat holds.
      {PARTY_DEATH_MATCH, {{0, 0}, {2, 1}}, 3, 0, {1, 3, 4}, {2, 3, 4}},
      {PARTY_DEATH_MATCH, {{2, 3}, {0, 0}}, 3, 0, {1, 3, 4}, {1, 2, 4}},
      // Soccer: the first g_soccer_ai_team1 opponents on team 0, the rest on team 1.
      {PARTY_SOCCER, {{0, 0}, {2, 1}}, 0, 2, {1, 3, 4}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    party_fresh_world();
    g_soccer_ai_team1 = c.team1;
    // The soccer case passes 0 opponents and still expects three: there the count is the sum of
    // the two team settings, 2 + 1. Death match takes it from the argument.
    g_soccer_ai_team2 = 1;
    party_start(c.game, c.players, c.ai);
    ASSERT_EQ(g_ai_count, 3);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(g_seat_characters[8 + i], c.characters[i]) << "game " << c.game << " opponent " << i;
      EXPECT_EQ(g_seat_teams[8 + i], c.teams[i]) << "game " << c.game << " opponent " << i;
    }
  }
}

TEST_F(Party, TheStartSetsTheFlagsAndFadesInFromWhite) {
  // Set beforehand so that the check below proves the start clears a mode left on.
  g_mode_ninja = 1;
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 1);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  EXPECT_EQ(g_mode_ninja, 0);
  EXPECT_EQ(g_mode_dojo, 1);
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_mode_fade_phase, 1);
  EXPECT_EQ(g_stage_number, 1);
  EXPECT_EQ(g_fade_alpha, 255);
  EXPECT_EQ(g_session_players[0].seat, 0) << "local seats become session records";
  EXPECT_EQ(g_session_players[1].seat, -1);
  party_updates(1);
  // One step takes 2 off the full 255.
  EXPECT_EQ(g_fade_alpha, 253);
}

TEST_F(Party, PeerNamesAreCopiedWithABoundAndATerminator) {
  g_net_game = 1;
  g_mode_dojo = 1;
  g_party_game = PARTY_MOVIE_MAKER;
  // Seat 0 is the one seat given a pointer, which leaves seat 1 as the seat that is not live.
  ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  std::memset(g_session_players[0].name, 'A', sizeof g_session_players[0].name);  // no terminator
  // This leaves no terminator in seat 1's name either, so the check below reads its first
  // character and must not take its length.
  std::memset(g_player_names[1], 'Z', sizeof g_player_names[1]);
  // Any value other than the expected 1234 serves: it shows that the start replaced the seed.
  g_sim_seed = 99;
  party_start_game();
  EXPECT_EQ(std::strlen(g_player_names[0]), 31u);
  EXPECT_EQ(g_player_names[1][0], 'Z') << "a seat that is not live keeps its name";
  EXPECT_EQ(g_sim_seed, 1234u) << "a network game starts both streams afresh";
  g_net_game = 0;
}

// Counts from a host or a movie file drive seat loops: a count past the seats is held.
TEST_F(Party, OutsideCountsAreHeldToTheSeats) {
  // The columns are the two counts set, then the two expected. Players are held to 0 to 8 first,
  // and opponents get at most what is left of eight seats: 5 players and 7 opponents give 5 and 3,
  // while 9 players become 8 and leave no opponent a seat.
  const int32_t cases[][4] = {{9, 3, 8, 0}, {-4, 20, 0, 8}, {5, 7, 5, 3}, {2, -1, 2, 0}};
  for (const auto& c : cases) {
    g_local_players = c[0];
    g_ai_count = c[1];
    EXPECT_EQ(party_local_players(), c[2]);
    EXPECT_EQ(party_ai_count(), c[3]);
  }
}

// ---------------------------------------------------------------- the round build

TEST_F(Party, SoccerLinesUpByTeamAndFreeKick) {
  struct Case {
    int32_t phase;
    int32_t kick_x;
    int32_t human, ai_team0, ai_team1;  // offsets from the start of each line's reference
  };
  const int32_t half = 6400 / 2;  // the smallest pitch
  // Expected values are x positions on the pitch. In play, seat 0 stands 1000 short of the middle
  // (2200), its team mate 200 further back (2000) and the other side 1000 past it (4200). At a
  // free kick the kicking side starts at the kick and the other side 2000 away: with team 2
  // kicking at 2500, seat 0 is at 500, its mate at 300 and the opponent at 2500.
  const Case cases[] = {
      {SOCCER_PLAY, 0, half - 1000, half - 1200, half + 1000},
      {SOCCER_TEAM2_FREE_KICK, 2500, 500, 300, 2500},
      {SOCCER_TEAM1_FREE_KICK, 900, 900, 700, 2900},
  };
  for (const Case& c : cases) {
    party_fresh_world();
    g_soccer_ai_team1 = 1;
    g_soccer_ai_team2 = 1;
    party_start(PARTY_SOCCER, {{0, 0}}, 0);
    // The phase and the kick's place go in between the start and the round build, because the
    // build is what turns them into a line-up.
    g_soccer_phase = c.phase;
    g_free_kick_x = c.kick_x;
    g_free_kick_y = -900;
    party_start_round();
    ASSERT_EQ(g_level_width, 6400);
    EXPECT_EQ(g_fighters[0].spawn_x, static_cast<float>(c.human)) << "phase " << c.phase;
    EXPECT_EQ(g_fighters[8].spawn_x, static_cast<float>(c.ai_team0)) << "phase " << c.phase;
    EXPECT_EQ(g_fighters[9].spawn_x, static_cast<float>(c.ai_team1)) << "phase " << c.phase;
    EXPECT_EQ(g_fighters[8].team, 0);
    EXPECT_EQ(g_fighters[9].team, 1);
  }
}

TEST_F(Party, SoccerSpawnsItsBallAtTheKickOffAndFramesIt) {
  g_soccer_ai_team1 = 1;
  party_start(PARTY_SOCCER, {{0, 0}}, 0);
  party_start_round();
  int32_t balls = 0;
  // The ball is looked for by body type in every slot, so the test does not depend on which slot
  // it gets and would notice a second ball.
  for (const Fighter& f : g_fighters) {
    if (f.body_type != BODY_SOCCER_BALL) continue;
    balls += 1;
    // Team 16 is neither side's number, as the sides are 0 and 1.
    EXPECT_EQ(f.team, 16);
    EXPECT_EQ(f.health, 1.0f);
  }
  EXPECT_EQ(balls, 1);
  EXPECT_EQ(g_free_kick_x, 3200);
  EXPECT_EQ(g_free_kick_y, -3330);
  EXPECT_EQ(util_curve_target(&g_camera.zoom), 2.0f);
  EXPECT_EQ(g_crowd_focus_x, 3200);
}

// The round's shuffle and the stat words' draws, from a copy of the seed: n shuffle draws (the
// last % 1), then four per computer opponent in the order word 4, 0, 1, 6.
struct RoundDraws {
  int32_t order[16];
  int32_t stat_draws[8][4];
};
// The seed is passed by value, so predicting the draws does not advance the game's own stream.
RoundDraws predict_round(uint32_t seed, int32_t n, int32_t ai) {
  RoundDraws d = {};
  for (int32_t k = 0; k < n; ++k) d.order[k] = k;
  for (int32_t k = 0; k < n; ++k) {
    // Position k swaps with one of the positions from k on. With n = 5 the divisors are 5, 4, 3, 2
    // and 1; the last draw changes nothing but still advances the seed, and leaving it out would
    // shift every stat draw after it.
    const int32_t o = k + util_rng_next(&seed) % (n - k);
    std::swap(d.order[k], d.order[o]);
  }
  static constexpr int32_t kMod[4] = {100, 100, 3, 10};
  for (int32_t i = 0; i < ai; ++i) {
    // All four draws are taken in soccer too, although word 4 ignores its draw there; skipping it
    // would put words 0, 1 and 6 out of step.
    for (int32_t w = 0; w < 4; ++w) d.stat_draws[i][w] = util_rng_next(&seed) % kMod[w];
  }
  return d;
}

TEST_F(Party, TheRoundShufflesSpacesAndSlotsEverySeat) {
  party_start(PARTY_DEATH_MATCH, {{0, 0}, {2, 1}}, 3);
  // Seeded after the start and just before the build, so the build's first draw is the first one
  // predicted. The 5 below is two players plus three opponents.
  g_sim_seed = 777;
  const RoundDraws d = predict_round(777, 5, 3);
  party_start_round();
  const int32_t seats[5] = {0, 1, 8, 9, 10};
  // Five fighters split the width into six gaps of 533 (3200 / 6, truncated), so the shuffled
  // place 0 stands at 533 and place 4 at 2665, clear of both edges.
  const int32_t s = 3200 / 6;
  for (int32_t j = 0; j < 5; ++j) {
    const Fighter& f = g_fighters[seats[j]];
    EXPECT_EQ(f.body_type, BODY_HUMANOID);
    EXPECT_EQ(f.controller, seats[j]) << "each seat's fighter in the slot of the seat";
    EXPECT_EQ(f.spawn_x, static_cast<float>(s * (d.order[j] + 1))) << "fighter " << j;
    EXPECT_EQ(g_entities[seats[j]].type, ENT_POINTER);
    EXPECT_EQ(ent_int(g_entities[seats[j]].p1), seats[j]) << "the pointer of seat " << seats[j];
    EXPECT_EQ(g_player_inputs[seats[j]].x, f.spawn_x);
    EXPECT_EQ(g_player_inputs[seats[j]].y, f.spawn_y - 500.0f);
    EXPECT_EQ(f.health, 1.0f);
  }
  EXPECT_EQ(g_fighters[9].character, 3);
  EXPECT_EQ(g_fighters[1].team, 1);
  EXPECT_EQ(g_fighters[2].body_type, BODY_NONE) << "no third player";
  EXPECT_EQ(g_round_intro_timer, 200);
  EXPECT_EQ(g_round_winner, -1);
  ASSERT_EQ(g_party_samples.size(), 1u);
  EXPECT_EQ(g_party_samples[0], SAMPLE_WELL_DONE);
}

TEST_F(Party, ComputerStatWordsFollowTheSkill) {
  // Words 3 and 5 and the soccer word 4 by skill 1-6 (M = skill / 6, truncated).
  static constexpr int32_t kWord3[6] = {845, 695, 545, 395, 245, 95};
  // The subtraction is done before truncating: skill 1 gives 995 - 1.67 = 993.33, so 993, and
  // skill 2 gives 991.67, so 991.
  static constexpr int32_t kWord4Base[6] = {993, 991, 990, 988, 986, 985};  // 995 - 10 M, then minus the draw
  // These follow 965 - 100 M, truncated: skill 2 gives 965 - 33.33 = 931.67, so 931.
  static constexpr int32_t kSoccerWord4[6] = {948, 931, 915, 898, 881, 865};
  // Falls by 150 per skill step from 970, as word 3 does from 995.
  static constexpr int32_t kSoccerWord5[6] = {820, 670, 520, 370, 220, 70};
  for (const int32_t game : {PARTY_DEATH_MATCH, PARTY_SOCCER}) {
    for (int32_t skill = 1; skill <= 6; ++skill) {
      party_fresh_world();
      g_ai_skill = skill;
      g_soccer_ai_team1 = 1;
      g_soccer_ai_team2 = 1;
      // Death match uses the 2 passed here and soccer the 1 + 1 set above, so both games build
      // three fighters and one prediction of 3 shuffle draws and 2 opponents fits both.
      party_start(game, {{0, 0}}, 2);
      g_sim_seed = 4242;
      const RoundDraws d = predict_round(4242, 3, 2);
      party_start_round();
      const StatWord unchanged5 = g_character_stats[g_fighters[8].character][5];
      for (int32_t i = 0; i < 2; ++i) {
        const Fighter& f = g_fighters[8 + i];
        const char* what = game == PARTY_SOCCER ? "soccer" : "death match";
        // Word 2 falls as skill rises: 0.3 at skill 3 and 0.05 at skill 6.
        EXPECT_FLOAT_EQ(f.stats[2].f, 0.55f - 0.5f * (static_cast<float>(skill) / 6.0f)) << what << skill;
        EXPECT_EQ(f.stats[3].i, kWord3[skill - 1]) << what << skill;
        EXPECT_EQ(f.stats[0].i, 256 - d.stat_draws[i][1]) << what << skill;
        EXPECT_EQ(f.stats[1].f, static_cast<float>(4 - d.stat_draws[i][2])) << what << skill;
        EXPECT_EQ(f.stats[6].i, 998 - d.stat_draws[i][3]) << what << skill;
        if (game == PARTY_SOCCER) {
          EXPECT_EQ(f.stats[4].i, kSoccerWord4[skill - 1]) << what << skill;
          EXPECT_EQ(f.stats[5].i, kSoccerWord5[skill - 1]) << what << skill;
        } else {
          EXPECT_EQ(f.stats[4].i, kWord4Base[skill - 1] - d.stat_draws[i][0]) << what << skill;
          // The reference value was read for seat 8's character, and seat 9 plays another one, so
          // only the first opponent is compared.
          if (i == 0) {
            EXPECT_EQ(f.stats[5].i, unchanged5.i) << "word 5 keeps the character's own";
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------- the step

TEST_F(Party, ComputerCursorsStandStillThroughTheIntroduction) {
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 2);
  party_updates(1);  // builds the round
  // The build sets 200 and the same step already counts one off.
  ASSERT_EQ(g_round_intro_timer, 199);
  const PlayerInput start = g_player_inputs[8];
  // These 199 updates take the timer from 199 to 0, so the step that ends the introduction must
  // leave the cursor still as well.
  for (int32_t u = 2; u <= 200; ++u) {
    party_updates(1);
    ASSERT_EQ(std::memcmp(&g_player_inputs[8], &start, sizeof start), 0) << "update " << u;
  }
  EXPECT_EQ(g_round_intro_timer, 0);
  bool moved = false;
  // An opponent need not move in its very first free step, so it gets up to 50.
  for (int32_t u = 0; u < 50 && !moved; ++u) {
    party_updates(1);
    moved = std::memcmp(&g_player_inputs[8], &start, sizeof start) != 0;
  }
  EXPECT_TRUE(moved) << "after the introduction the opponents steer again";
}

// Adds a two-against-one line-up, in which one knockout decides a round and the winning team has
// two members to award.
class DeathMatch : public Party {
 protected:
  // Seat 0 and opponent 8 on team 0, opponent 9 on team 1; the round built, the intro run out.
  void start_two_against_one(int32_t rounds) {
    g_rounds_to_win = rounds;
    party_start(PARTY_DEATH_MATCH, {{0, 0}}, 2);
    // The start has already dealt teams 1 and 2 to the opponents, and the first update copies seat
    // teams to the fighters, so the change has to come between the two. Seat 9 keeps its own team.
    g_seat_teams[8] = 0;
    // One update builds the round and leaves 199, 199 more run the introduction out, and the last
    // is a step of open play.
    party_updates(201);
    ASSERT_EQ(g_round_intro_timer, 0);
    ASSERT_EQ(g_fighters[8].team, 0);
    ASSERT_NE(g_fighters[9].team, 0);
  }
  // Knocks seat 9 out and runs the round end to the next round's build.
  void win_round() {
    party_knock_out(9);
    party_updates(1);
    ASSERT_EQ(g_round_end_timer, 1);
    party_updates(300);
    ASSERT_EQ(g_mode_init_pending, 1);
    party_updates(1);
  }
};

TEST_F(DeathMatch, ADeadHeatAwardsNothingAndRebuildsTheRound) {
  start_two_against_one(2);
  const int32_t stage = g_stage_number;
  // All three fall before the next step, so that step finds no team standing. With an update in
  // between, the round could be decided for a survivor.
  party_knock_out(0);
  party_knock_out(8);
  party_knock_out(9);
  party_updates(1);
  EXPECT_EQ(g_dead_heat, 1);
  EXPECT_EQ(g_round_end_timer, 1);
  // The round-end timer goes from 1 to 300 here with no rebuild yet; the step that takes it to 301
  // asks for one.
  for (int32_t u = 2; u <= 300; ++u) party_updates(1);
  EXPECT_EQ(g_mode_init_pending, 0);
  party_updates(1);
  EXPECT_EQ(g_round_end_timer, 301);
  EXPECT_EQ(g_mode_init_pending, 1);
  for (const int32_t seat : {0, 8, 9}) EXPECT_EQ(g_fighters[seat].round_wins, 0);
  EXPECT_EQ(g_stage_number, stage);
  party_updates(1);
  EXPECT_EQ(g_round_intro_timer, 199) << "the round is built again";
  EXPECT_EQ(g_fighters[0].health, 1.0f);
  EXPECT_EQ(g_dead_heat, 0);
}

TEST_F(DeathMatch, ATeamWinsOneRoundAndTheMatchAtR) {
  start_two_against_one(2);
  party_knock_out(9);
  party_updates(1);
  EXPECT_EQ(g_fighters[0].round_wins, 1) << "one round each, not one per winning member";
  EXPECT_EQ(g_fighters[8].round_wins, 1);
  EXPECT_EQ(g_fighters[9].round_wins, 0);
  EXPECT_EQ(util_curve_target(&g_scoreboard_slide), SCOREBOARD_SHOWN);
  party_updates(300);
  ASSERT_EQ(g_mode_init_pending, 1);
  // Read once the build is pending, so the check after the next step shows that the build itself
  // leaves the round number alone.
  const int32_t round = g_stage_number;
  party_updates(1);
  EXPECT_EQ(g_stage_number, round);
  EXPECT_EQ(g_fighters[0].round_wins, 1) << "round wins are kept across rounds";

  // The new round's introduction is still running, at 199, and the knockout is decided in the next
  // step all the same.
  party_knock_out(9);
  party_updates(1);
  EXPECT_EQ(g_fighters[0].round_wins, 2);
  EXPECT_EQ(g_games_won[0], 1) << "round wins reaching R exactly win a game";
  // The win and the game are awarded in the deciding step; the step after it clears the round-end
  // timer and starts the match-end timer, without awarding the game again.
  party_updates(1);
  EXPECT_EQ(g_match_end_timer, 1);
  EXPECT_EQ(g_round_end_timer, 0);
  EXPECT_EQ(g_games_won[0], 1);
  // No click: shown for 200 steps, restarted after 500.
  g_mouse_left = 0;
  // The timer stood at 1, so this brings it to exactly 500; the restart comes with the step after
  // that.
  party_updates(499);
  EXPECT_EQ(g_match_end_timer, 500);
  EXPECT_EQ(g_mode_init_pending, 0);
  party_updates(1);
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_stage_number, 1);
  for (const int32_t seat : {0, 8, 9}) EXPECT_EQ(g_fighters[seat].round_wins, 0);
  // Games won outlast the restart, while round wins go back to 0.
  EXPECT_EQ(g_games_won[0], 1);
}

TEST_F(DeathMatch, SeatZerosClickRestartsTheMatchOnlyAfter200Steps) {
  start_two_against_one(1);
  party_knock_out(9);
  // With one round to win, the first update decides the match and the second starts its end timer
  // at 1.
  party_updates(2);
  ASSERT_EQ(g_match_end_timer, 1);
  // A click within the first 200 steps does nothing.
  g_mouse_left = 1;
  party_updates(1);
  g_mouse_left = 0;
  // The early click's step made the timer 2, and these bring it to 199, so the next click falls in
  // the step that reaches 200.
  party_updates(197);
  g_mouse_left = 1;
  party_updates(1);
  ASSERT_EQ(g_match_end_timer, 200);
  EXPECT_EQ(g_mode_init_pending, 0) << "a click in the step that reaches 200 is too early";
  g_mouse_left = 0;
  // The button is up for one step, the 201st, so that the press in the 202nd is a new one.
  party_updates(1);
  g_mouse_left = 1;
  party_updates(1);
  EXPECT_EQ(g_match_end_timer, 202);
  EXPECT_EQ(g_mode_init_pending, 1);
  EXPECT_EQ(g_fighters[0].round_wins, 0);
}

TEST_F(DeathMatch, AWinnerWhoLeavesEndsTheRoundEnd) {
  // Three rounds to win, so one won round cannot end the match and the round end stays in
  // progress.
  start_two_against_one(3);
  party_knock_out(9);
  party_updates(5);
  ASSERT_EQ(g_round_end_timer, 5);
  const int32_t winner = g_round_winner;
  // Both members of team 0 are still standing, and either may be recorded as the round's winner.
  ASSERT_TRUE(winner == 0 || winner == 8);
  fighter_reset(&g_fighters[winner]);  // the slot no longer holds a humanoid
  party_update();
  bool posted = false;
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& e = g_sim_events.events[i];
    // For this message the channel field carries the number of steps it is shown. If several such
    // events were queued, the last would decide.
    if (e.type == SIM_EVENT_MESSAGE && e.value == SIM_MESSAGE_WINNER_RAN) posted = e.channel == 10;
  }
  EXPECT_TRUE(posted) << "\"WINNER DID A RUNNER!\" for 10 steps";
  EXPECT_STREQ(sim_message_text(SIM_MESSAGE_WINNER_RAN), "WINNER DID A RUNNER!");
  // Had the winner stayed, this step would have counted the timer from 5 to 6.
  EXPECT_NE(g_round_end_timer, 6);
  sim_events_clear();
}

TEST_F(DeathMatch, TheSharedScreenKeepsItsAutomaticCamera) {
  party_start(PARTY_DEATH_MATCH, {{0, 0}, {1, 1}}, 1);
  party_updates(5);
  EXPECT_EQ(g_cam_force_auto, 1) << "two players at one machine";
  party_fresh_world();
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 1);
  party_updates(5);
  EXPECT_EQ(g_cam_force_auto, 0);
  // With a single local player the flag stays 0 in open play and rises once the only opponent is
  // down.
  party_knock_out(8);
  party_updates(2);
  EXPECT_EQ(g_cam_force_auto, 1) << "a decided round frames its winners";
}

TEST_F(Party, TheMovieMakerCountsFramesPerSeatAndLeavesOnF10) {
  // Three opponents are asked for on purpose, to show that the movie maker drops them.
  party_start(PARTY_MOVIE_MAKER, {{0, 0}, {1, 1}}, 3);
  party_updates(1);
  EXPECT_EQ(g_ai_count, 0) << "no computer opponents in a movie";
  EXPECT_EQ(g_movie_frame, 2) << "once per live seat";
  // Two live seats would add 2 and pass the last frame by one; the count has to stop on it.
  g_movie_frame = MOVIE_LAST_FRAME - 1;
  party_updates(1);
  EXPECT_EQ(g_movie_frame, MOVIE_LAST_FRAME);
  party_updates(1);
  EXPECT_EQ(g_movie_frame, MOVIE_LAST_FRAME);
  ASSERT_EQ(g_game_state, STATE_PLAYING);
  // Nine keys after F1 is F10. It is released right after the step so that the key does not stay
  // down.
  g_key_down[VK_F1 + 9] = 1;
  party_updates(1);
  g_key_down[VK_F1 + 9] = 0;
  EXPECT_EQ(g_game_state, STATE_DOJO) << "back to the dojo's pages";
  EXPECT_EQ(g_party_game, PARTY_DEATH_MATCH);
}

// ---------------------------------------------------------------- kill tally and scoreboard

TEST_F(Party, TheTallyCountsEveryBlowOnAFallenFighter) {
  struct Step {
    int32_t victim_health_zero;
    int32_t attacker;
  };
  party_start(PARTY_DEATH_MATCH, {{0, 0}}, 1);
  party_start_round();
  Fighter& v = g_fighters[8];
  // Knocked out, then hit in three later steps, then lying untouched: 4.
  const Step steps[] = {{1, 0}, {1, 0}, {1, 255}, {1, 0}, {1, 0}, {1, 255}, {1, 255}};
  for (const Step& s : steps) {
    v.health = s.victim_health_zero ? 0.0f : 1.0f;
    v.last_attacker = s.attacker;
    party_update_kill_tally();
  }
  EXPECT_EQ(g_kill_tally[0][8], 4);
  // A standing fighter's blows are no kills.
  v.health = 0.5f;
  v.last_attacker = 0;
  party_update_kill_tally();
  EXPECT_EQ(g_kill_tally[0][8], 4);
  // Slot 16 is a tally row; anything past it (or below 0) is not counted and never indexed.
  v.health = 0.0f;
  for (const int32_t a : {16, 17, 200, -3}) {
    v.last_attacker = a;
    party_update_kill_tally();
  }
  EXPECT_EQ(g_kill_tally[16][8], 1);
  // The sum over the whole table is the 4 blows by seat 0 and the 1 by slot 16, so attackers 17,
  // 200 and -3 did not land in some other cell.
  int32_t total = 0;
  for (const auto& row : g_kill_tally) {
    for (const int32_t t : row) total += t;
  }
  EXPECT_EQ(total, 5);
  party_clear_kill_tally();
  EXPECT_EQ(g_kill_tally[0][8], 0);
}

TEST_F(Party, TabSlidesTheScoreboardInWithinTenSteps) {
  EXPECT_EQ(util_curve_value(&g_scoreboard_slide), SCOREBOARD_HIDDEN);
  g_key_down[VK_TAB] = 1;
  g_key_presses[VK_TAB] = 3;
  party_update_kill_tally();  // the step that sees Tab starts the slide
  EXPECT_EQ(g_key_presses[VK_TAB], 0) << "the read takes the press count";
  // With the step that started the slide these make ten calls, yet only nine have moved it, so it
  // is still short of its end.
  for (int32_t i = 0; i < 9; ++i) party_update_kill_tally();
  EXPECT_LT(util_curve_value(&g_scoreboard_slide), SCOREBOARD_SHOWN);
  party_update_kill_tally();  // the tenth step after it: 0.2 s, up to the sum's rounding
  EXPECT_NEAR(util_curve_value(&g_scoreboard_slide), SCOREBOARD_SHOWN, 0.01f);
  EXPECT_GT(util_curve_value(&g_scoreboard_slide), -120.0f) << "drawn from here on";
  // Adding up ten steps of 0.02 s may fall just short of 0.2 s, so the exact end value is checked
  // one step later.
  party_update_kill_tally();
  EXPECT_EQ(util_curve_value(&g_scoreboard_slide), SCOREBOARD_SHOWN);
  g_key_down[VK_TAB] = 0;
  // Twelve again: one step starts the slide out, ten move it and one more settles it on the exact
  // hidden value.
  for (int32_t i = 0; i < 12; ++i) party_update_kill_tally();
  EXPECT_EQ(util_curve_value(&g_scoreboard_slide), SCOREBOARD_HIDDEN);
}

}  // namespace
