// Athletics events: the scores, each event's rules over hand-placed competitors, the end of an
// attempt, the dojo rotation and the final results. The rules run alone (no physics step), so a
// test places the fighters' body x, feet and heads where a run or a jump would have put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "party_fixture.h"
#include "sim/fighter.h"
#include "world/athletics.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/spawners.h"
#include "world/stage.h"

namespace {

// Sample numbers the event rules play, looked up by heard() in g_party_samples.
constexpr int32_t CHEER = 14;
constexpr int32_t BOO = 15;
constexpr int32_t SHOT = 30;

// n competitors standing on the track of width 3200, each with its fighter in its seat's slot.
void athletics_world(int32_t event, int32_t n, bool dojo) {
  // The world is built by hand without athletics_init, so phase, timer, clocks and results keep
  // their fresh-world values until a test sets them. With n = 0 no fighter is spawned, which the
  // set-up tests use to let athletics_init make its own.
  party_fresh_world();
  g_game_state = STATE_PLAYING;
  g_level_width = 3200;
  g_mode_athletics = 1;
  g_mode_dojo = dojo ? 1 : 0;
  g_options.game_speed = 1.0f;
  g_athletics_event = event;
  g_athletics_competitors = n;
  for (int32_t i = 0; i < n; ++i) {
    // Tests index g_fighters by competitor number, so each fighter must land in the slot equal to
    // its seat.
    ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 0, 670, i, 1.0f), i);
    g_fighters[i].planted_feet = 2;
    g_fighters[i].health = 1.0f;
    // A dojo competitor also needs a pointer owned by its seat and a session player whose seat is
    // filled. A seat of -1 counts as empty and its turn is passed over.
    if (dojo) {
      ent_spawn(ENT_POINTER, 400.0f, 300.0f, 1.0f, ent_word_i(i), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), i);
      g_session_players[i].seat = i;
    }
  }
}

// Sets only the two values the rules read. The body's particles and the head entity stay where
// they were, so a test that depends on height or ankles sets those itself. feet is the number of
// feet on the ground: 2 standing, 0 airborne.
void place(int32_t who, int32_t x, int32_t feet) {
  g_fighters[who].body_x = x;
  g_fighters[who].planted_feet = feet;
}

// y grows downward, so a high jump is a negative y. Current and previous position are set together
// so that the head seems not to have moved during the step.
void set_head_y(int32_t who, float y) {
  Entity& head = g_entities[g_fighters[who].head_ent];
  head.y.cur = head.y.prev = y;
}

// Runs the event rules alone, once per step, and empties the simulation events after each one. The
// samples kept in g_party_samples outlast that, so heard() can be asked after the steps.
void steps(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    athletics_update_event();
    sim_events_clear();
  }
}

// Seat 0 (and, in the dojo, every seat) clicks afresh on the next step.
void click() {
  // A press is new when the button is down now and was up on the step before. Every seat gets one,
  // so a test need not know whose click the event is waiting for.
  for (PlayerInput& in : g_player_inputs) {
    in.left = 1;
    in.prev_left = 0;
  }
}

bool heard(int32_t sample) {
  return std::find(g_party_samples.begin(), g_party_samples.end(), sample) != g_party_samples.end();
}

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- scores

TEST(AthleticsScore, TimesAndDistancesScoreByTheirRules) {
  struct Row {
    float value;
    bool time;
    int32_t score;
  };
  // A time scores 100 points for each second below 100: 7.5 s gives (100 - 7.5) * 100 = 9250, and
  // 100 s or more gives 0 instead of a negative score. A distance scores 200 points a metre: 12.5
  // m gives 2500 and 27 m gives 5400.
  const Row rows[] = {
      {7.5f, true, 9250}, {0.0f, true, 10000}, {99.99f, true, 1}, {100.0f, true, 0}, {250.0f, true, 0},
      {12.5f, false, 2500}, {27.0f, false, 5400}, {5.0f, false, 1000}, {0.0f, false, 0},
  };
  for (const Row& r : rows) {
    const int32_t got = r.time ? athletics_time_score(r.value) : athletics_distance_score(r.value);
    EXPECT_EQ(got, r.score) << r.value << (r.time ? " s" : " m");
  }
  // NaN fails every ordered comparison and has no defined conversion to an integer, so it must be
  // caught before the score is cast.
  EXPECT_EQ(athletics_time_score(NAN), 0);
  // A clock stepped 750 times in f32 reads a little over 7.5 and scores one point less.
  float clock = 0.0f;
  for (int32_t i = 0; i < 750; ++i) clock += ATHLETICS_SECOND;
  // The score is cut to a whole number, not rounded: a value just below 9250 becomes 9249.
  EXPECT_EQ(athletics_time_score(clock), 9249);
}

TEST(AthleticsScore, CompetitorNumbersAndCountsStayInsideTheArrays) {
  // A number outside 0 to 7 becomes 0, not the nearest valid one: 8 gives 0, not 7. Counts below
  // are clamped instead, to 1 at the low end and 8 at the high end, so there is always at least
  // one competitor.
  const int32_t index_rows[][2] = {{0, 0}, {7, 7}, {8, 0}, {255, 0}, {-1, 0}};
  for (const auto& r : index_rows) EXPECT_EQ(athletics_index(r[0]), r[1]) << r[0];
  const int32_t count_rows[][2] = {{-3, 1}, {0, 1}, {1, 1}, {8, 8}, {9, 8}, {1000, 8}};
  for (const auto& r : count_rows) EXPECT_EQ(athletics_competitor_count(r[0]), r[1]) << r[0];
}

// ---------------------------------------------------------------- set-up

TEST(AthleticsSetUp, AMenuItemStartsItsEventAlone) {
  for (int32_t event = EVENT_SPRINT; event <= EVENT_KICKING; ++event) {
    party_fresh_world();
    // Leftovers from other games: the mode flags and the local fighter must be cleared by the
    // start, while the chosen character 5 must carry over to seat 0.
    g_mode_dojo = g_mode_ninja = g_mode_soccer = 1;
    g_player_character = 5;
    g_local_fighter = 3;
    athletics_start_game(static_cast<AthleticsEvent>(event));
    EXPECT_EQ(g_mode_athletics, 1);
    EXPECT_EQ(g_mode_dojo + g_mode_ninja + g_mode_soccer + g_mode_chuchu, 0) << event;
    EXPECT_EQ(g_athletics_event, event);
    EXPECT_EQ(g_local_fighter, 0);
    EXPECT_EQ(g_seat_characters[0], 5);
    EXPECT_EQ(g_hiscore_back_state, STATE_SINGLE_PLAYER_MENU);
    EXPECT_EQ(g_game_state, STATE_PLAYING);
  }
}

TEST(AthleticsSetUp, EachEventBuildsItsStartTimerTableAndZoom) {
  struct Row {
    int32_t event;
    int32_t start_x, timer, table;
    float min_zoom;
    int32_t scrolls, rocks, time_bonus;
  };
  const Row rows[] = {
      {EVENT_SPRINT, -150, 300, 4, 2.0f, 1, 0, 0},    {EVENT_LONG_JUMP, 200, 100, 5, 6.0f, 3, 0, 0},
      {EVENT_HIGH_JUMP, 1600, 100, 6, 4.0f, 1, 0, 0}, {EVENT_THROWING, 200, 100, 7, 3.0f, 1, 1, 1000},
      {EVENT_KICKING, 200, 100, 8, 3.0f, 1, 0, 0},
  };
  for (const Row& r : rows) {
    for (const bool dojo : {false, true}) {
      // No competitors are placed here, so the fighter found in slot 0 further down can only have
      // come from athletics_init.
      athletics_world(r.event, 0, dojo);
      if (dojo) {
        g_local_players = 1;
        ent_spawn(ENT_POINTER, 400.0f, 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
        g_session_players[0].seat = 0;
      }
      g_level_width = 3200;
      // A stale value that every event must overwrite: throwing sets its clock to 1000 and the
      // others set 0.
      g_time_bonus = 77;
      g_mode_fade_phase = 1;
      athletics_init();
      EXPECT_EQ(g_athletics_start_x, r.start_x) << r.event;
      EXPECT_EQ(g_athletics_timer, r.timer) << r.event;
      EXPECT_EQ(g_hiscore_table, r.table) << r.event;
      EXPECT_EQ(g_cam_min_zoom, r.min_zoom) << r.event;
      EXPECT_EQ(g_fade_alpha, 255);
      EXPECT_EQ(count_type(ENT_HELP_SCROLL), dojo ? 0 : r.scrolls) << r.event << (dojo ? " dojo" : "");
      EXPECT_EQ(count_type(ENT_ROCK), r.rocks) << r.event;
      EXPECT_EQ(g_time_bonus, r.time_bonus) << r.event;
      EXPECT_EQ(g_crowd_focus_x, 1000);
      EXPECT_EQ(g_athletics_best, ATHLETICS_NONE);
      EXPECT_EQ(g_athletics_competitors, 1);
      ASSERT_EQ(g_fighters[0].controller, 0) << "the competitor's fighter";
      // start_x places the fighter as a whole and the head is only one point of its body, so a
      // margin of 100 px is allowed.
      EXPECT_NEAR(g_fighters[0].particles[POINT_HEAD].x, static_cast<float>(r.start_x), 100.0f) << r.event;
      if (r.rocks) {
        const Entity& rock = g_entities[g_athletics_rock];
        EXPECT_EQ(rock.x.cur, 0.0f);
        EXPECT_EQ(rock.y.cur, 270.0f);
        EXPECT_TRUE(ent_slot_valid(rock.shadow) && g_entities[rock.shadow].type == ENT_SHADOW);
      }
      if (r.event == EVENT_KICKING) {
        // Slot 0 belongs to the competitor, so the ball must sit in a later one. The assertion
        // also keeps a failed spawn from being used as an index below.
        ASSERT_GE(g_ball_slot, 1);
        EXPECT_EQ(g_fighters[g_ball_slot].team, 255);
        EXPECT_EQ(g_ball_gravity, 0.4f);
      }
    }
  }
}

TEST(AthleticsSetUp, TheDojoHoldsTheSeatCountToTheArrays) {
  athletics_world(EVENT_SPRINT, 0, true);
  // The per-competitor arrays hold ATHLETICS_MAX entries, so using 40 unchecked as a loop bound
  // would write past their ends.
  g_local_players = 40;  // as a damaged movie file or snapshot might carry
  g_mode_fade_phase = 1;
  athletics_init();
  EXPECT_EQ(g_athletics_competitors, ATHLETICS_MAX);
}

TEST(AthleticsSetUp, FoulAndResultLastFourSecondsAtAnyGameSpeed) {
  // Each row is a game speed and the timer expected from it, 200 * speed: 0.25 gives 50 steps and
  // 0.5 gives 100. Slower games take fewer steps for the same stretch of time, so a fixed 200
  // would hold the message too long.
  const float rows[][2] = {{1.0f, 200.0f}, {0.25f, 50.0f}, {0.5f, 100.0f}};
  for (const auto& r : rows) {
    athletics_world(EVENT_LONG_JUMP, 1, false);
    g_options.game_speed = r[0];
    g_athletics_phase = ATHLETICS_RUNNING;
    place(0, 1200, 2);
    steps(1);
    EXPECT_EQ(g_athletics_timer, static_cast<int32_t>(r[1])) << "foul at speed " << r[0];
    athletics_world(EVENT_LONG_JUMP, 1, false);
    g_options.game_speed = r[0];
    g_athletics_phase = ATHLETICS_RUNNING;
    // Beyond the second line, one planted foot with an ankle down at 660 counts as a landing and
    // brings the result; the same event ended in a foul above because both feet stood between the
    // lines.
    place(0, 2000, 1);
    g_fighters[0].particles[POINT_LEFT_ANKLE].y = 660.0f;
    steps(1);
    EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
    EXPECT_EQ(g_athletics_timer, static_cast<int32_t>(r[1])) << "result at speed " << r[0];
  }
}

// ---------------------------------------------------------------- sprint

TEST(AthleticsSprint, TheShotStartsTheRaceAndAFalseStartFoulsTheHighestNumber) {
  athletics_world(EVENT_SPRINT, 3, true);
  // 51 puts the limit between two steps: the first leaves 50 and ignores the runners at x 150, the
  // second leaves 49 and calls the foul. Runners 0 and 2 are both over, and the foul goes to 2.
  g_athletics_timer = 51;
  place(0, 150, 2);
  place(2, 150, 2);
  steps(1);  // the timer reads 50: not yet inside the last 50 steps
  EXPECT_EQ(g_athletics_phase, ATHLETICS_READY);
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_FOUL);
  EXPECT_EQ(g_athletics_fouler, 2);
  EXPECT_EQ(g_athletics_timer, 200);
  EXPECT_TRUE(heard(BOO));

  athletics_world(EVENT_SPRINT, 2, true);
  g_athletics_timer = 1;
  // Stale times, to show that the shot sets every runner's clock back to 0 before the race is
  // timed.
  g_athletics_clock[0] = g_athletics_clock[1] = 3.0f;
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RUNNING);
  EXPECT_EQ(g_athletics_timer, 100);
  EXPECT_EQ(g_athletics_clock[0], 0.0f);
  EXPECT_EQ(g_athletics_clock[1], 0.0f);
  EXPECT_TRUE(heard(SHOT));
}

TEST(AthleticsSprint, TheFirstOverTheLineWinsAndTheOutAndTheDeadScoreNothing) {
  athletics_world(EVENT_SPRINT, 4, true);
  g_athletics_fouls[3] = 3;  // held out
  g_athletics_timer = 1;
  steps(1);
  ASSERT_EQ(g_athletics_phase, ATHLETICS_RUNNING);
  EXPECT_EQ(g_fighters[3].health, 0.0f);
  // Moves the clocks off zero. A step is worth about 0.01 s, or one point, so crossing even one
  // step earlier gives runner 1 the higher score.
  steps(99);
  g_fighters[2].health = 0.0f;  // dies on the way
  place(1, 3160, 0);            // over the line, airborne
  // No physics step runs here to use up the force, so the check is on the change of -10 and not on
  // an absolute value.
  const float force = g_fighters[1].particles[POINT_HEAD].force_x;
  steps(1);
  EXPECT_EQ(g_fighters[1].particles[POINT_HEAD].force_x, force - 10.0f) << "an airborne runner is held back";
  EXPECT_EQ(g_athletics_best, 1);
  EXPECT_TRUE(heard(CHEER));
  // The race ends once nobody is still running: 0 and 1 are over the line, 2 died on the way and 3
  // was held out at the shot with health 0.
  place(0, 3200, 2);
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
  EXPECT_EQ(g_athletics_best, 1) << "the first over the line stays the winner";
  EXPECT_EQ(g_athletics_result[1], athletics_time_score(g_athletics_clock[1]));
  EXPECT_GT(g_athletics_result[1], g_athletics_result[0]);
  // Runners who never finish are given 100 s, the first time that scores 0, so they need no
  // separate rule for their result.
  EXPECT_EQ(g_athletics_clock[2], 100.0f);
  EXPECT_EQ(g_athletics_clock[3], 100.0f);
  EXPECT_EQ(g_athletics_result[2], 0);
  EXPECT_EQ(g_athletics_result[3], 0);
}

TEST(AthleticsSprint, NobodyOverTheLineLeavesNoWinnerAndTheCameraOnCompetitorZero) {
  athletics_world(EVENT_SPRINT, 2, true);
  g_athletics_phase = ATHLETICS_RUNNING;
  // With every runner dead there is nobody left to wait for, so the race ends on its first step
  // and no number is put in g_athletics_best.
  g_fighters[0].health = g_fighters[1].health = 0.0f;
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
  EXPECT_EQ(g_athletics_best, ATHLETICS_NONE);
  EXPECT_EQ(g_athletics_result[0], 0);
  // Starts from 1 to show a real change: with no winner to follow, the result phase turns the view
  // to competitor 0.
  g_local_fighter = 1;
  steps(1);
  EXPECT_EQ(g_local_fighter, 0);
}

// ---------------------------------------------------------------- long jump

TEST(AthleticsLongJump, BothFeetDownStrictlyBetweenTheLinesIsAFoul) {
  struct Row {
    int32_t x;
    int32_t feet;
    bool foul;
  };
  // The pairs 1000/1001 and 1499/1500 pin both edges: standing exactly on a line is allowed. The
  // last two rows cross the same strip at 1200 with one foot or none on the ground, as a stride or
  // a jump does, and that is no foul.
  const Row rows[] = {{1000, 2, false}, {1001, 2, true}, {1200, 2, true}, {1499, 2, true},
                      {1500, 2, false}, {1200, 1, false}, {1200, 0, false}};
  for (const Row& r : rows) {
    athletics_world(EVENT_LONG_JUMP, 1, false);
    g_athletics_phase = ATHLETICS_RUNNING;
    place(0, r.x, r.feet);
    steps(1);
    EXPECT_EQ(g_athletics_phase == ATHLETICS_FOUL, r.foul) << r.x << " with " << r.feet << " feet";
  }
}

TEST(AthleticsLongJump, ALandingAt3500Measures12AndAHalfMetres) {
  athletics_world(EVENT_LONG_JUMP, 1, false);
  g_athletics_phase = ATHLETICS_RUNNING;
  // Distance counts from the line at x 1000 at 200 px a metre: (3500 - 1000) / 200 = 12.5. The
  // measure is kept up to date in flight, but the attempt ends only on landing.
  place(0, 3500, 0);
  steps(1);
  EXPECT_FLOAT_EQ(g_athletics_measure[0], 12.5f);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RUNNING);
  EXPECT_EQ(g_athletics_bonus, 0.0f) << "no height bonus inside the level";
  // Landing takes a planted foot and a low ankle; here the right one is at 651. The result is then
  // 12.5 m * 200 = 2500 points.
  place(0, 3500, 1);
  g_fighters[0].particles[POINT_LEFT_ANKLE].y = 650.0f;
  g_fighters[0].particles[POINT_RIGHT_ANKLE].y = 651.0f;
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
  EXPECT_EQ(g_athletics_result[0], 2500);
  EXPECT_EQ(g_athletics_best, 0);
}

TEST(AthleticsLongJump, OnlyAJumpBeyondTheLevelEarnsTheHeightBonus) {
  athletics_world(EVENT_LONG_JUMP, 1, false);
  g_athletics_phase = ATHLETICS_RUNNING;
  // 3300 lies past the level width of 3200 set by athletics_world, and a head at -650 is worth 5
  // m, the same height the high jump measures for it.
  place(0, 3300, 0);
  set_head_y(0, -650.0f);
  steps(1);
  EXPECT_FLOAT_EQ(g_athletics_bonus, 5.0f);
  EXPECT_EQ(count_type(ENT_STAR), 8);
}

// ---------------------------------------------------------------- high jump

TEST(AthleticsHighJump, AHeadAtMinus650MeasuresFiveMetresAndATieKeepsTheLowerNumber) {
  athletics_world(EVENT_HIGH_JUMP, 3, true);
  g_athletics_timer = 1;
  steps(1);
  ASSERT_EQ(g_athletics_phase, ATHLETICS_RUNNING);
  // The high jump counts down from 15 s in entry 0, one clock for all competitors, where the
  // sprint counts up in an entry for each runner.
  EXPECT_FLOAT_EQ(g_athletics_clock[0], 15.0f);
  for (int32_t i = 0; i < 3; ++i) place(i, 1600, 0);
  set_head_y(0, 300.0f);
  set_head_y(1, -650.0f);
  set_head_y(2, -650.0f);
  steps(1);
  EXPECT_FLOAT_EQ(g_athletics_measure[1], 5.0f);
  // Competitors 1 and 2 reach the same 5 m. Only a strictly higher jump replaces the best, so 1
  // keeps it. The false start and the final ranking settle the other way, in favour of the higher
  // number.
  EXPECT_EQ(g_athletics_best, 1);
  EXPECT_FLOAT_EQ(g_athletics_bonus, 5.0f);
}

TEST(AthleticsHighJump, TheClockLasts1500StepsAndScoresTheHeights) {
  athletics_world(EVENT_HIGH_JUMP, 1, true);
  g_athletics_timer = 1;
  steps(1);
  place(0, 1600, 0);
  set_head_y(0, -650.0f);
  steps(1);
  place(0, 1600, 2);
  // The jump above already used one step of the clock, so 1 + 1498 = 1499 and one more ends the
  // event. The 5 m from that first step must survive all the standing after it: 5 * 200 = 1000
  // points.
  steps(1498);  // 1499 steps of the clock
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RUNNING);
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
  EXPECT_EQ(g_athletics_result[0], 1000);
}

TEST(AthleticsHighJump, AHighCompetitorOutsideTheTrackIsStruck) {
  athletics_world(EVENT_HIGH_JUMP, 1, true);
  g_athletics_phase = ATHLETICS_RUNNING;
  // Going straight to the running phase skips the start that fills the clock. At 0 the event could
  // end on this very step, so it gets some time of its own.
  g_athletics_clock[0] = 10.0f;
  // x -10 is off the left end of the track, and a head at -331 is far above it. Both are needed
  // for the strike, which shows as one lightning segment and one explosion.
  place(0, -10, 2);
  set_head_y(0, -331.0f);
  steps(1);
  EXPECT_EQ(count_type(ENT_LIGHTNING_SEGMENT), 1);
  EXPECT_EQ(count_type(ENT_EXPLOSION), 1);
  EXPECT_TRUE(heard(BOO));
  EXPECT_TRUE(heard(50));
}

// ---------------------------------------------------------------- throwing and kicking

TEST(AthleticsThrowing, TheThrowClockRunsExceptWhileTheResultShows) {
  // Each row is a phase and what one step takes off the throw clock. It stands still in the result
  // phase because the time left is part of the measured distance and must not change while it is
  // shown.
  const int32_t rows[][2] = {{ATHLETICS_READY, 1}, {ATHLETICS_RUNNING, 1}, {ATHLETICS_RESULT, 0}, {ATHLETICS_FOUL, 1}};
  for (const auto& r : rows) {
    athletics_world(EVENT_THROWING, 1, false);
    g_athletics_phase = r[0];
    g_athletics_timer = 500;
    g_time_bonus = 1000;
    place(0, 200, 2);
    steps(1);
    EXPECT_EQ(g_time_bonus, 1000 - r[1]) << "phase " << r[0];
  }
}

TEST(AthleticsThrowing, ARockLandingAt5000With700LeftMeasures27Metres) {
  athletics_world(EVENT_THROWING, 1, false);
  g_athletics_phase = ATHLETICS_RUNNING;
  g_time_bonus = 0;
  place(0, 200, 2);
  steps(1);
  ASSERT_EQ(count_type(ENT_ROCK), 1) << "a rock appears when there is none and the clock is out";
  EXPECT_EQ(count_type(ENT_SHADOW), 1);
  Entity& rock = g_entities[g_athletics_rock];
  // The rock is put down as if thrown: current and previous x move together, and ground_steps says
  // it has come to rest on the ground.
  rock.x.cur = rock.x.prev = 5000.0f;
  rock.ground_steps = 2;
  // The step takes one off first, leaving 700. The distance is (5000 - 1000) / 200 = 20 m and the
  // time left adds 700 / 100 = 7 m, so 27 m in all, which scores 27 * 200 = 5400.
  g_time_bonus = 701;
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
  EXPECT_FLOAT_EQ(g_athletics_measure[0], 27.0f);
  EXPECT_EQ(g_athletics_result[0], 5400);
}

TEST(AthleticsKicking, TheResultComesWhenTheBallIsDownBeyondTheLine) {
  struct Row {
    float x, y;
    bool result;
  };
  // Both limits are strict. y grows downward, so 541 is down and 540 is still too high; a ball
  // exactly on the line at x 1000 is not beyond it, however low it lies.
  const Row rows[] = {{1200.0f, 541.0f, true}, {1200.0f, 540.0f, false}, {1000.0f, 600.0f, false}};
  for (const Row& r : rows) {
    athletics_world(EVENT_KICKING, 1, false);
    g_athletics_phase = ATHLETICS_RUNNING;
    g_ball_slot = fighter_spawn(BODY_SOCCER_BALL, 500, -4330, -1, 1.0f);
    ASSERT_GE(g_ball_slot, 1);
    // The rule reads the ball's position from its head entity, so moving that is enough and the
    // rest of the ball can stay at its spawn height.
    Entity& b = g_entities[g_fighters[g_ball_slot].head_ent];
    b.x.cur = r.x;
    b.y.cur = r.y;
    place(0, 1500, 2);  // past the line on both feet: kicking has no foul
    steps(1);
    EXPECT_EQ(g_athletics_phase == ATHLETICS_RESULT, r.result) << r.x << ", " << r.y;
    EXPECT_NE(g_athletics_phase, ATHLETICS_FOUL);
  }
}

// ---------------------------------------------------------------- end of an attempt and rotation

TEST(AthleticsAttempt, AContinueClickAddsThePointsAndRestarts) {
  struct Row {
    int32_t event;
    int32_t with_points[2];
  };
  // Sprint and high jump are run by all competitors together, so one click adds both results. Long
  // jump is taken in turns: only the current competitor, 1, gets points, and 0 keeps none even
  // though a result of 10 is waiting.
  const Row rows[] = {{EVENT_SPRINT, {10, 20}}, {EVENT_HIGH_JUMP, {10, 20}}, {EVENT_LONG_JUMP, {0, 20}}};
  for (const Row& r : rows) {
    athletics_world(r.event, 2, true);
    g_athletics_current = 1;
    g_athletics_phase = ATHLETICS_RESULT;
    g_athletics_timer = 1;
    g_athletics_clock[0] = g_athletics_clock[1] = 50.0f;
    g_athletics_result[0] = 10;
    g_athletics_result[1] = 20;
    steps(1);
    EXPECT_EQ(g_athletics_waiting, 1);
    EXPECT_EQ(g_mode_init_pending, 0);
    click();
    steps(1);
    EXPECT_EQ(g_mode_init_pending, 1) << r.event;
    EXPECT_EQ(g_athletics_points[0], r.with_points[0]) << r.event;
    EXPECT_EQ(g_athletics_points[1], r.with_points[1]) << r.event;
  }
}

// The program's table as the events see it: every offer recorded, the row given back.
struct Offer {
  int32_t score;
  std::string name;  // "(typed)" when the player is to type it
};
// The two hooks are lambdas without captures, so what they record and what they answer has to live
// in globals.
std::vector<Offer> g_offers;
int32_t g_offer_row = -1;
bool g_name_entered = false;
int32_t g_entry_steps = 0;

// Installs both hooks and clears what an earlier test recorded. row is the table row every offer
// is said to have reached; a test sets g_name_entered when the typing is to be over.
void fake_table(int32_t row) {
  g_offers.clear();
  g_offer_row = row;
  g_name_entered = false;
  g_entry_steps = 0;
  g_athletics_offer_hiscore = [](int32_t score, const char* name) {
    // A null name means the player will type one. It is replaced before the std::string is built,
    // since a string cannot be made from null.
    g_offers.push_back({score, name ? name : "(typed)"});
    return g_offer_row;
  };
  g_athletics_step_name_entry = [] {
    ++g_entry_steps;
    return g_name_entered;
  };
}

TEST(AthleticsAttempt, AScoreThatEntersTheTableWaitsForItsNameThenRestarts) {
  athletics_world(EVENT_LONG_JUMP, 1, false);
  fake_table(2);
  g_athletics_phase = ATHLETICS_RESULT;
  g_athletics_timer = 1;
  g_athletics_best = 0;
  g_athletics_result[0] = 2500;
  // The timer runs out on the coming step and the click is accepted on that same step, so the
  // offer is made without a step of waiting between.
  click();
  steps(1);
  ASSERT_EQ(g_offers.size(), 1u);
  EXPECT_EQ(g_offers[0].score, 2500);
  EXPECT_EQ(g_offers[0].name, "(typed)") << "the single player types the name";
  EXPECT_EQ(g_athletics_phase, ATHLETICS_NAME_ENTRY);
  // Points are added when the attempt is closed, before the name is typed. The restart after the
  // entry must not add them again, which the last check covers.
  EXPECT_EQ(g_athletics_points[0], 2500);
  EXPECT_EQ(g_mode_init_pending, 0);
  steps(3);
  EXPECT_EQ(g_entry_steps, 3);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_NAME_ENTRY);
  g_name_entered = true;
  steps(1);
  EXPECT_EQ(g_mode_init_pending, 1) << "the event starts again";
  EXPECT_EQ(g_athletics_points[0], 2500) << "points are added once";
}

TEST(AthleticsAttempt, ADojoEntryTakesTheBestsNameAndShowsTheHighScore) {
  athletics_world(EVENT_SPRINT, 2, true);
  std::snprintf(g_player_names[1], sizeof g_player_names[1], "%s", "KESTREL");
  fake_table(0);
  // The name counts as entered from the start, so the entry phase lasts a single step. In the dojo
  // it leads on to the high-score display, where the single-player game restarts at once.
  g_name_entered = true;
  g_athletics_phase = ATHLETICS_RESULT;
  g_athletics_timer = 1;
  g_athletics_best = 1;
  g_athletics_result[0] = 100;
  g_athletics_result[1] = 9000;
  click();
  steps(1);
  ASSERT_EQ(g_offers.size(), 1u);
  EXPECT_EQ(g_offers[0].score, 9000) << "the best's own score, not the local fighter's";
  EXPECT_EQ(g_offers[0].name, "KESTREL");
  steps(1);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_HISCORE_SHOWN);
  EXPECT_EQ(g_athletics_timer, 100);
  // This click falls inside the 100 steps of the display and must have no effect; only one made
  // once the event is waiting restarts it.
  click();
  steps(50);
  EXPECT_EQ(g_mode_init_pending, 0) << "no click before the timer has run out";
  steps(50);
  EXPECT_EQ(g_athletics_waiting, 1);
  click();
  steps(1);
  EXPECT_EQ(g_mode_init_pending, 1);
}

TEST(AthleticsAttempt, NoWinnerAndNetworkGamesOfferNothing) {
  for (const bool net : {false, true}) {
    athletics_world(EVENT_SPRINT, 1, net);  // a network game's clicks come from joined seats
    fake_table(0);
    g_net_game = net ? 1 : 0;
    g_athletics_phase = ATHLETICS_RESULT;
    g_athletics_timer = 1;
    // Each pass has one reason for making no offer: the network game has a valid winner and is
    // held back only by being a network game, the local one has no winner.
    g_athletics_best = net ? 0 : ATHLETICS_NONE;
    g_athletics_result[0] = 5000;
    // A stale score that must be replaced either way, by 5000 when there is a winner and by 0 when
    // there is none.
    g_fighters[0].score_curve.target = 77.0f;
    if (net) {
      g_session_running = 1;
      g_turn_step = 0;
    }
    click();
    steps(1);
    EXPECT_TRUE(g_offers.empty()) << (net ? "network" : "no winner");
    EXPECT_EQ(g_athletics_phase, ATHLETICS_RESULT);
    EXPECT_EQ(g_mode_init_pending, 1);
    EXPECT_EQ(g_fighters[0].score_curve.target, net ? 5000.0f : 0.0f) << "the curve shows the attempt's score";
    // Cleared so that the next pass and later tests do not run as a network game.
    g_net_game = 0;
  }
}

TEST(AthleticsResults, EachLocalCompetitorsAverageEntersUnderItsOwnName) {
  athletics_world(EVENT_RESULTS, 3, true);
  fake_table(4);
  g_athletics_rounds = 2;
  // Over two rounds these average 150, 450 and 300. They are offered best first so that a later,
  // lower score cannot push down a row already noted as a competitor's rank.
  const int32_t points[3] = {300, 900, 600};
  for (int32_t i = 0; i < 3; ++i) {
    g_athletics_points[i] = points[i];
    std::snprintf(g_player_names[i], sizeof g_player_names[i], "SEAT %d", i);
  }
  athletics_rank_results();
  ASSERT_EQ(g_offers.size(), 3u);
  const Offer want[3] = {{450, "SEAT 1"}, {300, "SEAT 2"}, {150, "SEAT 0"}};  // best first
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_offers[i].score, want[i].score) << i;
    EXPECT_EQ(g_offers[i].name, want[i].name) << i;
  }
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(g_athletics_hiscore_rank[i], 4) << i;
  // Seat 3 had no competitor, so no offer was made for it and it holds no rank.
  EXPECT_EQ(g_athletics_hiscore_rank[3], ATHLETICS_NO_RANK);
}

TEST(AthleticsRotation, AThirdFoulEndsTheTurnOfAOneAtATimeEvent) {
  athletics_world(EVENT_LONG_JUMP, 2, true);
  for (int32_t foul = 1; foul <= 3; ++foul) {
    // athletics_init does not run here, so the test clears the restart request itself before
    // setting up the next attempt.
    g_mode_init_pending = 0;
    g_athletics_phase = ATHLETICS_RUNNING;
    place(0, 1200, 2);
    steps(1);
    ASSERT_EQ(g_athletics_phase, ATHLETICS_FOUL);
    g_athletics_timer = 1;
    // A foul restarts when its timer runs out, with no click. After fouls 1 and 2 competitor 0
    // tries again; the third gives it a result of 0 and passes the turn to 1, and the event stays
    // since 1 has yet to jump.
    steps(1);
    ASSERT_EQ(g_mode_init_pending, 1);
    EXPECT_EQ(g_athletics_fouls[0], foul);
    EXPECT_EQ(g_athletics_current, foul < 3 ? 0 : 1) << "foul " << foul;
  }
  EXPECT_EQ(g_athletics_result[0], 0);
  EXPECT_EQ(g_athletics_event, EVENT_LONG_JUMP);
}

TEST(AthleticsRotation, TheFinalResultsFollowTheLastRoundsKickingEvent) {
  athletics_world(EVENT_KICKING, 2, true);
  g_athletics_rounds = 3;
  g_athletics_rounds_done = 1;
  // Ends the current competitor's turn in one step: a result whose timer is about to run out, with
  // a click ready.
  auto finish_turn = [] {
    g_mode_init_pending = 0;
    g_athletics_phase = ATHLETICS_RESULT;
    g_athletics_timer = 1;
    click();
    steps(1);
  };
  finish_turn();
  EXPECT_EQ(g_athletics_current, 1);
  EXPECT_EQ(g_athletics_event, EVENT_KICKING);
  finish_turn();
  // The last competitor's turn closes the kicking event and with it the round: 1 becomes 2 of 3,
  // so the next round begins at the sprint with competitor 0.
  EXPECT_EQ(g_athletics_current, 0);
  EXPECT_EQ(g_athletics_rounds_done, 2);
  EXPECT_EQ(g_athletics_event, EVENT_SPRINT);
  // Jumps over the other events of the last round. Two more turns bring the rounds done to 3, the
  // full number, and the final results follow instead of another sprint.
  g_athletics_event = EVENT_KICKING;
  finish_turn();
  finish_turn();
  EXPECT_EQ(g_athletics_rounds_done, 3);
  EXPECT_EQ(g_athletics_event, EVENT_RESULTS);
}

TEST(AthleticsRotation, TheNextTurnSkipsEmptySeats) {
  athletics_world(EVENT_THROWING, 3, true);
  g_session_players[1].seat = -1;
  g_athletics_phase = ATHLETICS_RESULT;
  g_athletics_timer = 1;
  click();
  g_time_bonus = 100;
  steps(1);
  EXPECT_EQ(g_athletics_current, 2);
}

// ---------------------------------------------------------------- final results

TEST(AthleticsResults, RankedByAveragePointsWithTheHigherNumberFirstOnATie) {
  athletics_world(EVENT_RESULTS, 4, true);
  g_athletics_rounds = 2;
  // The average is a whole-number division, so 801 / 2 and 800 / 2 are both 400. That makes a true
  // tie, and competitor 2 goes ahead of 1 although 1 has one point more.
  const int32_t points[] = {300, 801, 800, 100};  // averages 150, 400, 400, 50
  for (int32_t i = 0; i < 4; ++i) g_athletics_points[i] = points[i];
  athletics_rank_results();
  const int32_t expect[] = {2, 1, 0, 3};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(g_athletics_ranking[i], expect[i]) << "place " << i;
  EXPECT_EQ(g_games_won[2], 1);
  EXPECT_EQ(g_games_won[1], 0);
  EXPECT_EQ(g_athletics_reveal, 4);
  EXPECT_EQ(g_athletics_reveal_timer, 100);
}

TEST(AthleticsResults, PlacesAreRevealedFromLastToFirstThenTheClickLeaves) {
  athletics_world(EVENT_RESULTS, 2, true);
  // Static so that the capture-free hook can reach it, and set to 0 on each run because a static
  // keeps its value if the test is repeated.
  static int32_t pages_opened = 0;
  pages_opened = 0;
  g_party_open_dojo_pages = [] { ++pages_opened; };
  g_athletics_points[0] = 500;
  // Competitor 0 leads with 500 and 1 comes last. The title takes 100 steps, then each place holds
  // for 300: competitor 1 from step 101, competitor 0 from step 401. The phase turns complete at
  // step 700, and one step later the click is awaited.
  athletics_rank_results();
  steps(100);
  EXPECT_EQ(g_athletics_reveal, 1) << "\"FINAL RESULTS\" alone for 100 steps";
  steps(1);
  EXPECT_EQ(g_athletics_current, 1) << "last place shown first";
  steps(299);
  EXPECT_EQ(g_athletics_reveal, 0);
  steps(1);
  EXPECT_EQ(g_athletics_current, 0);
  EXPECT_NE(g_athletics_phase, ATHLETICS_COMPLETE);
  steps(299);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_COMPLETE);
  steps(1);
  EXPECT_EQ(g_athletics_waiting, 1);
  click();
  steps(1);
  EXPECT_EQ(pages_opened, 1);
}

}  // namespace

// ---------------------------------------------------------------- stadium

namespace {

struct Pieces {
  int32_t by_set[128] = {};
  int32_t end_scenery = 0, mirrored = 0, posts_at_0 = 0, posts_at_w = 0, posts_at_line = 0;
};

Pieces count_pieces() {
  Pieces p;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_STADIUM_PIECE) {
      // The piece's set number is carried as a float in an entity word, so it is converted and
      // checked against the array before it is used as an index.
      const int32_t set = static_cast<int32_t>(ent_float(e.p4));
      if (set >= 0 && set < 128) ++p.by_set[set];
    } else if (e.type == ENT_SCENERY && ent_int(e.p0) == 33) {
      ++p.end_scenery;
      p.mirrored += ent_float(e.p6) == 1.0f ? 1 : 0;
    } else if (e.type == ENT_SCENERY && ent_int(e.p0) == 31) {
      // The two ends are told apart by height as well as by x: posts at the left end stand at y
      // 786, those at the right end at 770.
      if (e.x.cur == 0.0f && e.y.cur == 786.0f) ++p.posts_at_0;
      if (e.x.cur == static_cast<float>(g_level_width) && e.y.cur == 770.0f) ++p.posts_at_w;
      if (e.x.cur == 1000.0f) ++p.posts_at_line;
    }
  }
  return p;
}

}  // namespace

TEST(AthleticsStadium, EachTrackBuildsItsLengthWithItsStandsStripesAndPosts) {
  struct Row {
    int32_t track, event, width, f;
    bool line_posts;
  };
  // f is the track's length in units of 3200 px: 22400 / 3200 = 7. Only the stripes grow with it,
  // 26 * 2 * 7 = 364 there against 52 on the shortest track; roof, stands and end scenery keep
  // their counts. Posts at x 1000 appear for the three events measured from that line, and the
  // last row shows they depend on the event as well as the track.
  const Row rows[] = {{0, EVENT_SPRINT, 3200, 1, false},    {1, EVENT_HIGH_JUMP, 9600, 3, false},
                      {2, EVENT_LONG_JUMP, 22400, 7, true}, {5, EVENT_THROWING, 6400, 2, true},
                      {2, EVENT_KICKING, 22400, 7, true}};
  for (const Row& r : rows) {
    party_fresh_world();
    g_athletics_track = r.track;
    g_athletics_event = r.event;
    world_spawn_scenery_map(256);
    EXPECT_EQ(g_level_width, r.width) << "track " << r.track;
    const Pieces p = count_pieces();
    EXPECT_EQ(p.by_set[92], 6) << "roof layers";
    EXPECT_EQ(p.by_set[91], 4) << "stand rows";
    EXPECT_EQ(p.by_set[99], 2) << "track surfaces";
    EXPECT_EQ(p.by_set[70], 26 * 2 * r.f) << "stripes, track " << r.track;
    EXPECT_EQ(p.by_set[100] + p.by_set[122], 2) << "back walls";
    EXPECT_EQ(p.end_scenery, 2 * (30 + 18));
    EXPECT_EQ(p.mirrored, 30 + 18) << "the right-hand ones";
    EXPECT_EQ(p.posts_at_0, 20);
    EXPECT_EQ(p.posts_at_w, 20);
    EXPECT_EQ(p.posts_at_line, r.line_posts ? 20 : 0) << "event " << r.event;
  }
}

TEST(AthleticsStadium, TheUpperBackWallAndStripesSitWhereTheRuleSays) {
  party_fresh_world();
  g_platforms[3] = 55;
  g_athletics_track = 0;
  world_spawn_scenery_map(256);
  EXPECT_EQ(g_platforms[3], 0) << "a map starts with no platforms";
  int32_t walls = 0;
  float stripe_x[2] = {};
  int32_t stripes = 0;
  for (const Entity& e : g_entities) {
    if (e.type != ENT_STADIUM_PIECE) continue;
    if (ent_float(e.p4) == 100.0f) {
      ++walls;
      EXPECT_EQ(ent_float(e.p0), 7296.0f);
      EXPECT_EQ(ent_float(e.p1), 3000.0f);
      EXPECT_EQ(ent_float(e.p2), 3.0f);
      // The wall is centred on the track: 3200 / 2 = 1600.
      EXPECT_EQ(e.x.cur, 1600.0f);
      EXPECT_EQ(e.y.cur, -1000.0f);
      EXPECT_FLOAT_EQ(ent_float(e.p7), 1.3f);
    }
    // Takes the first two stripes in entity order, so the positions checked below depend on the
    // order in which the map spawns them. The limit of 2 also keeps the index inside stripe_x.
    if (ent_float(e.p4) == 70.0f && stripes < 2) stripe_x[stripes++] = e.x.cur;
  }
  EXPECT_EQ(walls, 1);
  EXPECT_EQ(stripe_x[0], 1584.0f - 256.0f);
  EXPECT_EQ(stripe_x[1], 1584.0f);
}
