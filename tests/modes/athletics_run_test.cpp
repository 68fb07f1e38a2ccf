// Athletics through the real app_step: each single-player event from the games menu's start,
// the player scripted as holding the left button with the cursor 600 px ahead of the fighter
// (and letting go to click once a result waits); a two-seat dojo game of one round to its final
// results and back to the dojo pages. Two runs agree step by step, also with the HUD drawn after
// every step; a snapshot restored mid-event goes on as the run never stopped; a score that beats
// a table row goes in under its own name through the program's high-score screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/save.h"
#include "modes/athletics_draw.h"
#include "modes/hud.h"
#include "modes/party_draw.h"
#include "ninja_fixture.h"
#include "party_fixture.h"
#include "screens/hiscore.h"
#include "sim/devices.h"
#include "sim/hooks.h"
#include "support/recording_fonts.h"
#include "world/athletics.h"
#include "world/session.h"
#include "world/snapshot.h"
#include "world/world.h"

namespace {

constexpr int32_t STEPS = 900;

// One step of the script: the cursor led 600 px ahead of the fighter's head, the button held.
void athletics_script_step() {
  const Fighter& f = g_fighters[0];
  const Entity* head = ent_at(f.head_ent);
  const float hx = head ? head->x.cur : static_cast<float>(f.body_x);
  const float hy = head ? head->y.cur : 400.0f;
  int32_t dx = 0;
  int32_t dy = 0;
  scenario_aim(hx + 600.0f, hy, 40.0f, &dx, &dy);
  scenario_step(dx, dy, true);
}

struct EventRun {
  std::vector<uint32_t> hashes;
  std::vector<int32_t> phases;
};

void start(AthleticsEvent event) {
  ninja_fresh_world();
  save_reset_high_scores();
  athletics_start_game(event);
}

EventRun run_event(AthleticsEvent event, int32_t steps) {
  start(event);
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  EventRun r;
  for (int32_t n = 0; n < steps; ++n) {
    athletics_script_step();
    r.hashes.push_back(world_state_hash(scratch.data()));
    r.phases.push_back(g_athletics_phase);
  }
  return r;
}

TEST(AthleticsRun, TheSprintRunsFromTheCountdownAndTwoRunsAgree) {
  const EventRun a = run_event(EVENT_SPRINT, STEPS);
  const EventRun b = run_event(EVENT_SPRINT, STEPS);
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_NE(a.hashes.front(), a.hashes.back());
  // The script pulls the runner on from the first step: it crosses x 100 in the countdown's last
  // 50 steps, a false start, and the event starts again.
  size_t ended = 0;
  while (ended < a.phases.size() && a.phases[ended] != ATHLETICS_RESULT && a.phases[ended] != ATHLETICS_FOUL) ++ended;
  ASSERT_LT(ended, a.phases.size()) << "a result or a false start";
  size_t again = ended;
  while (again < a.phases.size() && a.phases[again] != ATHLETICS_READY) ++again;
  EXPECT_LT(again, a.phases.size()) << "the event starts again";
  EXPECT_EQ(g_mode_athletics, 1);
  EXPECT_EQ(g_athletics_competitors, 1);
}

TEST(AthleticsRun, ASnapshotRestoredMidEventGoesOnAsTheOneNeverInterrupted) {
  constexpr int32_t SAVE_AT = 400;
  start(EVENT_LONG_JUMP);
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  std::vector<uint8_t> saved(SNAPSHOT_BYTES);
  int32_t saved_length = 0;
  std::vector<uint32_t> expected;
  for (int32_t n = 0; n < 700; ++n) {
    athletics_script_step();
    expected.push_back(world_state_hash(scratch.data()));
    if (n + 1 == SAVE_AT) {
      ASSERT_NE(g_athletics_timer + g_athletics_phase, 0) << "saved mid-event";
      ASSERT_TRUE(world_serialize(saved.data(), &saved_length, false, false));
    }
  }
  start(EVENT_SPRINT);
  for (int32_t n = 0; n < 50; ++n) athletics_script_step();
  ASSERT_TRUE(world_serialize(saved.data(), &saved_length, true, false));
  EXPECT_EQ(world_state_hash(scratch.data()), expected[SAVE_AT - 1]);
  for (int32_t n = SAVE_AT; n < 700; ++n) {
    athletics_script_step();
    ASSERT_EQ(world_state_hash(scratch.data()), expected[static_cast<size_t>(n)]) << "step " << n + 1;
  }
}

// ---------------------------------------------------------------- every event, two runs

constexpr int32_t EVENT_STEP_BOUND = 4000;

// The script, a click-ready form: held while the event runs, let go and pressed again on
// alternate steps while a result waits for its click.
bool scripted_button(int32_t step) { return !g_athletics_waiting || step % 2 == 1; }

// Kicking's ball, laid past the line as a kick would send it: every particle moved 1500 right.
void lay_ball_past_the_line() {
  Fighter& b = g_fighters[g_ball_slot];
  for (int32_t p = 0; p < b.particle_count && p < BODY_PARTICLES; ++p) {
    b.particles[p].x += 1500.0f;
    b.particles[p].prev_x += 1500.0f;
  }
}

struct EventOutcome {
  std::vector<uint32_t> hashes;
  int32_t ended_with = -1;  // ATHLETICS_RESULT or ATHLETICS_FOUL
  bool restarted = false;
  int32_t texts = 0;        // recorded HUD texts, when drawn
};

// One single-player event from its start to its restart and 20 steps on (or the bound).
EventOutcome play_event(AthleticsEvent event, const std::function<void()>& after_step) {
  start(event);
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  EventOutcome out;
  bool laid = false;
  int32_t after_restart = -1;
  for (int32_t step = 0; step < EVENT_STEP_BOUND && after_restart < 20; ++step) {
    const Fighter& f = g_fighters[0];
    const Entity* head = ent_at(f.head_ent);
    int32_t dx = 0, dy = 0;
    scenario_aim((head ? head->x.cur : 0.0f) + 600.0f, head ? head->y.cur : 400.0f, 40.0f, &dx, &dy);
    scenario_step(dx, dy, scripted_button(step));
    if (event == EVENT_KICKING && !laid && g_athletics_phase == ATHLETICS_RUNNING) {
      lay_ball_past_the_line();
      laid = true;
    }
    out.hashes.push_back(world_state_hash(scratch.data()));
    after_step();
    if (out.ended_with < 0 && (g_athletics_phase == ATHLETICS_RESULT || g_athletics_phase == ATHLETICS_FOUL)) {
      out.ended_with = g_athletics_phase;
    }
    if (out.ended_with >= 0 && g_mode_init_pending && g_mode_fade_phase == 1) out.restarted = true;
    if (out.restarted) ++after_restart;
  }
  return out;
}

TEST(AthleticsRun, EverySinglePlayerEventEndsAndStartsAgainAlikeWithTheHudDrawn) {
  TempRoots roots;
  for (int32_t e = EVENT_SPRINT; e <= EVENT_KICKING; ++e) {
    const AthleticsEvent event = static_cast<AthleticsEvent>(e);
    SCOPED_TRACE(testing::Message() << "event " << e);
    const EventOutcome plain = play_event(event, [] {});
    ASSERT_GE(plain.ended_with, 0) << "a result or a foul";
    EXPECT_TRUE(plain.restarted) << "the event starts again";
    EXPECT_EQ(g_athletics_event, e) << "single-player keeps its event";
    recording_fonts_start(roots);
    gfx_create_fonts();
    ASSERT_NE(g_font_large, nullptr);
    int32_t texts = 0;
    const EventOutcome drawn = play_event(event, [&] {
      gfx_record_clear();
      gfx_text_record_clear();
      hud_draw_score();
      athletics_draw_hud();
      texts += g_gfx_text_record_count;
    });
    recording_fonts_stop();
    EXPECT_GT(texts, 0);
    EXPECT_EQ(plain.ended_with, drawn.ended_with);
    EXPECT_EQ(plain.hashes, drawn.hashes) << "drawing takes nothing from the simulation";
  }
}

// ---------------------------------------------------------------- a dojo game

// The dojo's seats on physical mice: each held with its cursor 600 px ahead of its fighter, let
// go and pressed again on alternate steps while a result waits.
int32_t g_dojo_step = 0;

int32_t seat_button(int32_t mouse, int32_t button) {
  if (button != 0 || mouse < 0 || mouse >= 2) return 0;
  return scripted_button(g_dojo_step) ? 1 : 0;
}

int32_t seat_take(int32_t mouse, bool x_axis) {
  if (mouse < 0 || mouse >= 2) return 0;
  const Fighter& f = g_fighters[mouse];
  const Entity* head = f.body_type == BODY_HUMANOID ? ent_at(f.head_ent) : nullptr;
  const PlayerInput& in = g_player_inputs[mouse];
  const float target = x_axis ? (head ? head->x.cur + 600.0f : 0.0f) : (head ? head->y.cur : 400.0f);
  const float d = (target - (x_axis ? in.x : in.y)) / (4.0f * g_options.mouse_sensitivity);
  const float step = d > 10.0f ? 10.0f : (d < -10.0f ? -10.0f : d);
  return static_cast<int32_t>(std::lround(step));
}

struct DojoRun {
  std::vector<uint32_t> hashes;
  std::vector<int32_t> events_seen;
  bool completed = false;  // phase 255 reached
  int32_t steps = 0;
};

DojoRun play_dojo(const std::function<void()>& after_step) {
  party_fresh_world();
  save_reset_high_scores();
  g_in_sim_step = 0;
  g_athletics_rounds = 1;
  party_start(PARTY_ATHLETICS, {{1, 0}, {2, 1}}, 0);
  g_mouse_captured = g_window_active = 1;
  g_system_mouse_only = 0;
  g_sim_hooks.mouse_button = seat_button;
  g_sim_hooks.mouse_take_dx = [](int32_t m) { return seat_take(m, true); };
  g_sim_hooks.mouse_take_dy = [](int32_t m) { return seat_take(m, false); };
  for (int32_t seat = 0; seat < 2; ++seat) g_player_inputs[seat].raw_mouse = static_cast<uint8_t>(seat);
  DojoRun run;
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  bool laid = false;
  for (g_dojo_step = 0; g_dojo_step < 60000 && g_game_state == STATE_PLAYING; ++g_dojo_step) {
    app_step();
    if (run.events_seen.empty() || run.events_seen.back() != g_athletics_event) {
      run.events_seen.push_back(g_athletics_event);
    }
    if (g_athletics_event == EVENT_KICKING && g_athletics_phase == ATHLETICS_READY) laid = false;
    if (g_athletics_event == EVENT_KICKING && !laid && g_athletics_phase == ATHLETICS_RUNNING) {
      lay_ball_past_the_line();
      laid = true;
    }
    if (g_athletics_phase == ATHLETICS_COMPLETE) run.completed = true;
    run.hashes.push_back(world_state_hash(scratch.data()));
    after_step();
    run.steps = g_dojo_step + 1;
  }
  return run;
}

TEST(AthleticsRun, ATwoSeatDojoGameOfOneRoundEndsInItsResultsAndTheDojoPagesAlike) {
  const DojoRun plain = play_dojo([] {});
  EXPECT_EQ(plain.events_seen, (std::vector<int32_t>{EVENT_SPRINT, EVENT_LONG_JUMP, EVENT_HIGH_JUMP, EVENT_THROWING,
                                                     EVENT_KICKING, EVENT_RESULTS}));
  EXPECT_TRUE(plain.completed) << "the final results reach phase 255";
  EXPECT_EQ(g_game_state, STATE_DOJO) << "a click leads back to the dojo pages";
  EXPECT_EQ(g_athletics_rounds_done, 1);
  EXPECT_EQ(g_games_won[0] + g_games_won[1], 1);

  TempRoots roots;
  recording_fonts_start(roots);
  gfx_create_fonts();
  ASSERT_NE(g_font_large, nullptr);
  int32_t texts = 0;
  const DojoRun drawn = play_dojo([&] {
    gfx_record_clear();
    gfx_text_record_clear();
    party_draw_hud();
    texts += g_gfx_text_record_count;
  });
  recording_fonts_stop();
  EXPECT_GT(texts, 0);
  EXPECT_EQ(plain.hashes, drawn.hashes) << "drawing takes nothing from the simulation";
  g_sim_hooks = SimHooks{};
  g_system_mouse_only = 1;
  app_install_sim_hooks();
}

// ---------------------------------------------------------------- the tables

TEST(AthleticsRun, ASinglePlayerRecordWaitsForItsTypedNameThenTheEventStartsAgain) {
  start(EVENT_LONG_JUMP);
  while (!(g_mode_fade_phase == 1 && !g_mode_init_pending && g_fighters[0].body_type != BODY_NONE)) {
    scenario_step(0, 0, false);
  }
  g_athletics_phase = ATHLETICS_RESULT;
  g_athletics_timer = 1;
  g_athletics_best = 0;
  g_athletics_result[0] = 40000;  // 200 m: beats the table's best
  scenario_step(0, 0, false);
  scenario_step(0, 0, true);
  ASSERT_EQ(g_athletics_phase, ATHLETICS_NAME_ENTRY);
  EXPECT_EQ(g_hiscores[5].rows[0].value, 40000);
  for (int32_t i = 0; i < 40; ++i) scenario_step(0, 0, false);
  EXPECT_EQ(g_athletics_phase, ATHLETICS_NAME_ENTRY) << "waits for the name";
  // One character a step: the line is typed over the offered name and ended with Return.
  for (const char c : std::string("\b\b\b\b\b\b\b\bAda\r")) input_on_char(static_cast<uint8_t>(c));
  for (int32_t i = 0; i < 20 && !g_mode_init_pending; ++i) scenario_step(0, 0, false);
  EXPECT_EQ(g_mode_fade_phase, 1);
  EXPECT_STREQ(g_hiscores[5].rows[0].name, "Ada");
  EXPECT_EQ(g_athletics_points[0], 40000);
}

TEST(AthleticsRun, FinalResultsOfThreeLocalCompetitorsEnterThreeRowsUnderTheirNames) {
  party_fresh_world();
  save_reset_high_scores();
  g_mode_dojo = 1;
  g_local_players = 3;
  g_athletics_competitors = 3;
  g_athletics_rounds = 1;
  const int32_t points[3] = {82000, 90000, 85000};
  const char* names[3] = {"ADA", "BEA", "CAL"};
  for (int32_t i = 0; i < 3; ++i) {
    g_athletics_points[i] = points[i];
    std::snprintf(g_player_names[i], sizeof g_player_names[i], "%s", names[i]);
  }
  g_fighters[0].score_curve.target = 5.0f;  // fighter 0's score is no competitor's
  g_hiscore_table = 9;
  athletics_rank_results();
  const HiScoreTable& t = g_hiscores[9];
  EXPECT_EQ(t.rows[0].value, 90000);
  EXPECT_STREQ(t.rows[0].name, "BEA");
  EXPECT_EQ(t.rows[1].value, 85000);
  EXPECT_STREQ(t.rows[1].name, "CAL");
  EXPECT_EQ(t.rows[2].value, 82000);
  EXPECT_STREQ(t.rows[2].name, "ADA");
  EXPECT_EQ(g_athletics_hiscore_rank[1], 0);
  EXPECT_EQ(g_athletics_hiscore_rank[2], 1);
  EXPECT_EQ(g_athletics_hiscore_rank[0], 2);
}

}  // namespace
