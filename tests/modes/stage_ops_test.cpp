// The operations the games share: the two continue clicks, health regeneration and the
// spectator crowd.
#include <gtest/gtest.h>

#include <cstring>

#include "ninja_fixture.h"
#include "world/athletics.h"

namespace {

// Checks the shared operations by setting the inputs and mode flags they read, calling them
// directly and looking at the returned value or the changed world. Clicks are made by writing a
// seat's current and previous button state, and a seat is joined by spawning its pointer entity.
// Where the code draws random numbers, the tests run a copy of the seed through the same generator
// to predict the outcome, so the number and order of draws are checked too. Set-up and tear-down
// both rebuild the world, since everything here is global.
class StageOps : public ::testing::Test {
 protected:
  void SetUp() override {
    ninja_fresh_world();
    g_in_sim_step = 1;
  }
  void TearDown() override {
    g_in_sim_step = 0;
    ninja_fresh_world();
    g_game_state = STATE_PLAYING;
  }
  void click(int32_t seat, uint8_t left, uint8_t prev) {
    g_player_inputs[seat].left = left;
    g_player_inputs[seat].prev_left = prev;
  }
  void join(int32_t seat) { ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0, 0, seat); }
};

TEST_F(StageOps, PartyContinueIsAFreshLeftClickOfSeatZero) {
  // A click is fresh when the button is down now and was up before. In a network game it also
  // counts only on turn step 0, so step 1 refuses the same press.
  struct Case {
    uint8_t left, prev, net;
    int32_t turn_step;
    bool expect;
  } cases[] = {
      {1, 0, 0, 0, true},  {1, 1, 0, 0, false}, {0, 0, 0, 0, false}, {0, 1, 0, 0, false},
      {1, 0, 0, 3, true},  // the turn step means nothing in local play
      {1, 0, 1, 0, true},  {1, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    click(0, c.left, c.prev);
    g_net_game = c.net;
    g_turn_step = c.turn_step;
    EXPECT_EQ(party_is_continue_click(), c.expect) << int(c.left) << int(c.prev) << int(c.net) << c.turn_step;
  }
  click(0, 0, 0);
  click(1, 1, 0);
  g_net_game = 0;
  g_turn_step = 0;
  EXPECT_FALSE(party_is_continue_click()) << "only seat 0 counts";
}

TEST_F(StageOps, AthleticsContinueTakesJoinedSeatsInADojoOrNetworkGame) {
  // Only seats 0 and 3 get a pointer, which leaves seat 5 as the one that hasn't joined in the
  // cases below.
  join(0);
  join(3);
  struct Case {
    const char* what;
    uint8_t net, running, dojo;
    int32_t turn_step, seat;
    bool expect;
  } cases[] = {
      {"local, seat 0", 0, 0, 0, 0, 0, true},
      {"local, seat 3 does not count", 0, 0, 0, 0, 3, false},
      {"local dojo, seat 3", 0, 0, 1, 5, 3, true},
      {"local dojo, seat 5 not joined", 0, 0, 1, 0, 5, false},
      {"network, running, step 0, seat 3", 1, 1, 0, 0, 3, true},
      {"network, running, step 2", 1, 1, 0, 2, 3, false},
      {"network, not running", 1, 0, 0, 0, 0, false},
      {"network, seat 5 not joined", 1, 1, 0, 0, 5, false},
  };
  for (const Case& c : cases) {
    // Clears all eight seats first, so the press from the case before can't answer for this one.
    for (int32_t s = 0; s < 8; ++s) click(s, 0, 0);
    click(c.seat, 1, 0);
    g_net_game = c.net;
    g_session_running = c.running;
    g_mode_dojo = c.dojo;
    g_turn_step = c.turn_step;
    EXPECT_EQ(athletics_is_continue_click(), c.expect) << c.what;
  }
  g_net_game = g_session_running = g_mode_dojo = 0;
  g_turn_step = 0;
  click(3, 1, 1);
  EXPECT_FALSE(athletics_is_continue_click()) << "a held button is no click";
}

TEST_F(StageOps, RegenerationGivesTheLivingAStepAndTheRestAChance) {
  fighter_spawn(BODY_HUMANOID, 1000, 670, 0, 1.0f);
  fighter_spawn(BODY_HUMANOID, 1400, 670, 1, 1.0f);
  g_fighters[0].health = 1.0f;  // at full health it still gains: no cap
  g_fighters[1].health = 0.0f;
  const uint32_t seed = g_sim_seed;
  // Draws from a local copy, so the real seed is untouched until the call and the two can be
  // compared afterwards.
  uint32_t s = seed;
  int32_t draws[15];
  for (int32_t& d : draws) d = util_rng_next(&s);  // slots 1-15 draw, in slot order
  party_regenerate_health();
  EXPECT_EQ(g_fighters[0].health, 1.0f + 0.001f);
  EXPECT_EQ(g_sim_seed, s) << "one draw for every slot but the living humanoid";
  // Slot 0 takes no draw, so slot 1 uses draws[0] and each later slot the draw one below its
  // number. A remainder of 981 gives 0.2 and 980 gives nothing.
  EXPECT_EQ(g_fighters[1].health, draws[0] % 1000 > 980 ? 0.2f : 0.0f);
  for (int32_t slot = 2; slot < 16; ++slot) {
    EXPECT_EQ(g_fighters[slot].health, draws[slot - 1] % 1000 > 980 ? 0.2f : 0.0f) << slot;
  }
}

TEST_F(StageOps, RegenerationChanceIsNineteenInAThousand) {
  int32_t gains = 0;
  for (int32_t step = 0; step < 20000; ++step) {
    // Put back to zero each step, or one gain would be counted again in the steps that follow.
    g_fighters[5].health = 0.0f;
    party_regenerate_health();
    gains += g_fighters[5].health > 0.0f ? 1 : 0;
  }
  // The expected count is 20000 * 19 / 1000 = 380; anything between 190 and 760, both excluded,
  // passes.
  EXPECT_GT(gains, 20000 * 19 / 1000 / 2);
  EXPECT_LT(gains, 20000 * 19 / 1000 * 2);
}

TEST_F(StageOps, TheCrowdStandsInFourRows) {
  struct Case {
    // A row gets a quarter of the number, rounded down: 30 gives 7 a row and 28 in all, and 3
    // gives no spectators.
    int32_t n, per_row;
  } cases[] = {{30, 7}, {32, 8}, {3, 0}};
  for (const Case& c : cases) {
    ent_init_pool();
    uint32_t s = g_sim_seed;
    party_spawn_crowd(c.n);
    int32_t count[4] = {};
    int32_t k = 0;
    for (int32_t slot = 0; slot < MAX_ENTITIES; ++slot) {
      const Entity& e = g_entities[slot];
      if (e.type != ENT_SPECTATOR) continue;
      // Spectators fill the rows in slot order: with 7 a row, the first seven are in row 0 and the
      // eighth starts row 1. With 0 a row none is spawned, so the division isn't reached.
      const int32_t row = k / c.per_row;
      ASSERT_LT(row, 4);
      const int32_t row_y[4] = {270, 70, -130, -330};
      // The spawn draws the place, then the set-up the width; the spectator stands on its row's
      // line read as an integer, lifted by half of what its height falls short of 400.
      EXPECT_EQ(static_cast<int32_t>(e.p0), util_rng_next(&s) % 6000 - 3000);
      const float height = static_cast<float>(200 + util_rng_next(&s) % 200) * 2.0f;
      EXPECT_EQ(e.height.cur, height);
      // A remainder of 100 gives height (200 + 100) * 2 = 600 and, in the first row, y = 270 +
      // (400 - 600) / 2 = 170.
      EXPECT_EQ(e.y.cur, static_cast<float>(row_y[row]) + (400.0f - height) / 2.0f);
      EXPECT_EQ(static_cast<int32_t>(e.p1), static_cast<int32_t>(e.y.cur));
      float p7;
      // The word holds the bits of a float, so they are copied over; a cast would convert the
      // number instead.
      std::memcpy(&p7, &e.p7, 4);
      EXPECT_EQ(p7, 1.3f);
      count[row] += 1;
      ++k;
    }
    EXPECT_EQ(k, 4 * c.per_row) << c.n;
    for (int32_t r = 0; r < 4 && c.per_row > 0; ++r) EXPECT_EQ(count[r], c.per_row);
  }
}

}  // namespace
