// Athletics events: the state, the scores and each event's rules. One step of an event runs the
// event's phase, then the end of an attempt, then (in the dojo) the turn rotation.
#include "world/athletics.h"

#include <climits>
#include <cmath>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/voice.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/soccer.h"
#include "world/sound.h"
#include "world/spawners.h"
#include "world/stadium.h"
#include "world/stage.h"

// Runs the athletics events as a state machine over shared globals: a countdown, the attempt
// itself, a result or foul shown for a while, then a restart. athletics_update_event drives a
// step, first the rules of the current event, then end_attempt, then in the dojo rotate_turn,
// which picks whose turn or which event comes next. A restart is a request: restart_event raises
// flags, and athletics_init rebuilds the level, fighters and countdown when it next runs. Measures
// become results, results add up to points, and the points divided by the rounds give the final
// ranking.
int32_t g_athletics_event = EVENT_SPRINT;
int32_t g_athletics_phase = ATHLETICS_READY;
int32_t g_athletics_timer = 0;
// Set by start_event, to the dojo's player count held to the array size, or to 1 outside the dojo.
// The rules read it through competitors(), which clamps it again.
int32_t g_athletics_competitors = 1;
int32_t g_athletics_current = 0;
int32_t g_athletics_finished[ATHLETICS_MAX] = {};
// Counts up from 0 in the sprint and down from HIGH_JUMP_SECONDS in the high jump; the other
// events leave it alone.
float g_athletics_clock[ATHLETICS_MAX] = {};
// In metres, at 200 world units a metre: an x of 2200 is (2200 - 1000) * 0.005 = 6 m past the
// line.
float g_athletics_measure[ATHLETICS_MAX] = {};
int32_t g_athletics_result[ATHLETICS_MAX] = {};
int32_t g_athletics_points[ATHLETICS_MAX] = {};
int32_t g_athletics_fouls[ATHLETICS_MAX] = {};
// In the sprint the first over the line, in the high jump the current leader, and in the
// one-at-a-time events the competitor whose attempt has just counted.
int32_t g_athletics_best = ATHLETICS_NONE;
int32_t g_athletics_fouler = ATHLETICS_NONE;
// Has two uses: in the long jump it is the extra distance for leaving the level, in the high jump
// the leader's height so far. start_event clears it, so neither value reaches the next attempt.
float g_athletics_bonus = 0.0f;
int32_t g_athletics_rounds = 1;
int32_t g_athletics_rounds_done = 0;
int32_t g_athletics_track = 0;
int32_t g_athletics_start_x = 0;
// The rock's entity slot, with 0 for no rock. Read it through live_rock, which checks that the
// slot still holds a rock.
int32_t g_athletics_rock = 0;
int32_t g_athletics_ranking[ATHLETICS_MAX] = {};
// An index into the ranking that counts down from the number of competitors to 0, so the last
// place is shown first and the winner last.
int32_t g_athletics_reveal = 0;
int32_t g_athletics_reveal_timer = 0;
int32_t g_athletics_hiscore_rank[ATHLETICS_MAX] = {ATHLETICS_NO_RANK, ATHLETICS_NO_RANK, ATHLETICS_NO_RANK,
                                                   ATHLETICS_NO_RANK, ATHLETICS_NO_RANK, ATHLETICS_NO_RANK,
                                                   ATHLETICS_NO_RANK, ATHLETICS_NO_RANK};
uint8_t g_athletics_waiting = 0;
// Returns the row the score took, or a negative number when it took none.
int32_t (*g_athletics_offer_hiscore)(int32_t score, const char* name) = nullptr;
// Called once a step during name entry; false means the player is still typing.
bool (*g_athletics_step_name_entry)() = nullptr;

namespace {

constexpr int32_t SAMPLE_CHEER = 14;
constexpr int32_t SAMPLE_BOO = 15;
constexpr int32_t SAMPLE_SHOT = 30;
constexpr int32_t SAMPLE_LIGHTNING_STRIKE = 50;
constexpr int32_t SAMPLE_BONUS = 55;
constexpr float FLOOR_Y = 670.0f;
constexpr float HEIGHT_BASE_Y = 350.0f;     // heights are measured up from this y
constexpr float LINE_X = 1000.0f;           // the take-off and throwing line
constexpr int32_t SPRINT_FALSE_START_X = 100;
constexpr int32_t SPRINT_HELD_BACK = 10;    // head force taken from an airborne runner a step
constexpr float HIGH_JUMP_SECONDS = 15.0f;
constexpr float HIGH_JUMP_STAR_HEIGHT = 85.0f;
constexpr float STRIKE_HEAD_Y = -330.0f;
constexpr int32_t THROW_CLOCK = 1000;

// The foul and result timers last 4 seconds at any game speed.
int32_t display_steps() { return static_cast<int32_t>(g_options.game_speed * 200.0f); }

int32_t competitors() { return athletics_competitor_count(g_athletics_competitors); }
int32_t current() { return athletics_index(g_athletics_current); }

bool alive(const Fighter& f) { return f.health > 0.0f; }
bool airborne(const Fighter& f) { return f.planted_feet == 0; }

// A head_ent among the fixed slots counts as no head entity, and head_x and head_y then fall back
// to the body's own head particle.
const Entity* head_of(const Fighter& f) { return f.head_ent >= ENT_FIXED_SLOTS ? ent_at(f.head_ent) : nullptr; }
float head_x(const Fighter& f) {
  const Entity* h = head_of(f);
  return h ? h->x.cur : f.particles[POINT_HEAD].x;
}
float head_y(const Fighter& f) {
  const Entity* h = head_of(f);
  return h ? h->y.cur : f.particles[POINT_HEAD].y;
}

void frame_at(float x, float y, float zoom) {
  util_curve_move_to(&g_camera.zoom, zoom, 0.5f);
  util_curve_move_to(&g_camera.x, x, 0.5f);
  util_curve_move_to(&g_camera.y, y, 0.5f);
}

// Frames a competitor: its head, a little below, close in; the automatic camera lets go.
void frame(int32_t competitor, float zoom = 0.5f) {
  // A competitor's number doubles as its fighter slot, here and in all the event rules, so
  // spawn_competitor hands that number to fighter_spawn.
  const Fighter& f = g_fighters[athletics_index(competitor)];
  frame_at(head_x(f), head_y(f) + 100.0f, zoom);
  g_cam_tracking = 0;
}

// Raises the request and changes nothing else. The non-zero fade phase makes athletics_init choose
// init_build_form rather than init_reset_form. In the dojo the pending flag is also what tells
// athletics_update_event, later in the same step, that the attempt is over and the turn may
// rotate.
void restart_event() {
  g_mode_fade_phase = 1;
  g_mode_init_pending = 1;
}

// Ends the attempt without a score. The phase stays at foul until end_attempt sees the timer reach
// 0 and restarts, and rotate_turn then counts the foul against the competitor stored here.
void foul(int32_t competitor) {
  g_athletics_phase = ATHLETICS_FOUL;
  g_athletics_fouler = competitor;
  g_athletics_timer = display_steps();
  g_game_play_sample(CH_EFFECT_1, SAMPLE_BOO);
}

// Starts the result display but computes nothing; the callers fill in the result and the winner
// right after it. The camera is moved to the winner while the timer is above 50, and end_attempt
// takes a continue click once it is 0.
void show_result() {
  g_athletics_phase = ATHLETICS_RESULT;
  g_game_play_sample(CH_EFFECT_1, SAMPLE_CHEER);
  g_athletics_timer = display_steps();
}

void spawn_star(float x, float y) {
  // A remainder of 0 gives an offset of -100 and 199 gives 99. Each star takes two draws from
  // util_random, x before y.
  const float dx = static_cast<float>(util_random() % 200) - 100.0f;
  const float dy = static_cast<float>(util_random() % 200) - 100.0f;
  ent_spawn(ENT_STAR, x + dx, y + dy, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
}

// Any joined seat (its pointer live) clicking afresh.
bool any_joined_seat_clicks() {
  for (int32_t seat = 0; seat < INPUT_SEATS; ++seat) {
    // The seat number is also the entity slot of its pointer, which is why init_build_form spawns
    // the pointers with the seat as the last argument.
    if (g_entities[seat].type == ENT_POINTER && cursor_fresh_left_click(seat)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- the events

void update_sprint() {
  const int32_t n = competitors();
  g_crowd_focus_x = g_level_width / 2;
  if (g_athletics_phase == ATHLETICS_READY) {
    g_crowd_focus_x = 800;
    for (int32_t i = 0; i < n; ++i) {
      // Held out after three fouls: the runner is down and its time scores nothing.
      if (g_athletics_fouls[i] >= ATHLETICS_MAX_FOULS) {
        g_fighters[i].health = 0.0f;
        // 100 seconds is the first time for which athletics_time_score gives 0.
        g_athletics_clock[i] = 100.0f;
      }
    }
    if (g_athletics_timer == 0) {
      g_athletics_phase = ATHLETICS_RUNNING;
      g_athletics_timer = 100;
      for (int32_t i = 0; i < ATHLETICS_MAX; ++i) {
        // A runner already out keeps the time that scores nothing.
        if (i >= n || alive(g_fighters[i])) g_athletics_clock[i] = 0.0f;
      }
      g_game_play_sample(CH_EFFECT_1, SAMPLE_SHOT);
    } else if (g_athletics_timer < 50) {
      // Looked for in the last 49 steps of the countdown. Runners start at x = -150 and may drift
      // up to 100. When several are over, the highest number is blamed, since later ones overwrite
      // earlier ones, and the sprint restarts for everybody.
      int32_t fouler = -1;
      for (int32_t i = 0; i < n; ++i) {
        if (g_fighters[i].body_x > SPRINT_FALSE_START_X) fouler = i;
      }
      if (fouler >= 0) foul(fouler);
    }
    return;
  }
  if (g_athletics_phase == ATHLETICS_RUNNING) {
    bool all_done = true;
    for (int32_t i = 0; i < n; ++i) {
      Fighter& f = g_fighters[i];
      // The clock advances before the finish is tested, so the step that crosses the line is part
      // of the time.
      if (!g_athletics_finished[i] && alive(f)) g_athletics_clock[i] += ATHLETICS_SECOND;
      if (airborne(f)) f.particles[POINT_HEAD].force_x -= static_cast<float>(SPRINT_HELD_BACK);
      if (!g_athletics_finished[i] && f.body_x > g_level_width - 50) {
        g_athletics_finished[i] = 1;
        g_game_play_sample(CH_EFFECT_1, SAMPLE_CHEER);
        // The first finisher keeps the win; of two crossing in the same step, the lower number
        // takes it.
        if (g_athletics_best == ATHLETICS_NONE) g_athletics_best = i;
      }
      // A runner who dies before the line is out: its time scores nothing.
      if (!g_athletics_finished[i] && !alive(f)) g_athletics_clock[i] = 100.0f;
      // One living runner still short of the line keeps the race open. Those finished or dead do
      // not, so a race in which everybody dies also ends, with no winner.
      if (!g_athletics_finished[i] && alive(f)) all_done = false;
    }
    if (all_done) {
      show_result();
      for (int32_t i = 0; i < n; ++i) g_athletics_result[i] = athletics_time_score(g_athletics_clock[i]);
    }
    return;
  }
  if (g_athletics_phase == ATHLETICS_RESULT) {
    g_crowd_focus_x = g_level_width - 800;
    if (g_athletics_timer > 50) {
      // Without a winner the first competitor is framed. The fighter made local here is also the
      // one whose score curve end_attempt sets.
      const int32_t best = g_athletics_best == ATHLETICS_NONE ? 0 : athletics_index(g_athletics_best);
      frame(best);
      g_local_fighter = best;
    }
  }
}

void update_long_jump() {
  const int32_t c = current();
  Fighter& f = g_fighters[c];
  g_crowd_focus_x = f.body_x;
  if (g_athletics_phase == ATHLETICS_READY) {
    if (g_athletics_timer == 0) g_athletics_phase = ATHLETICS_RUNNING;
    return;
  }
  if (g_athletics_phase == ATHLETICS_RUNNING) {
    const float x = static_cast<float>(f.body_x);
    // Measured only in the air, so on landing the measure still holds the distance of the last
    // airborne step.
    if (x > LINE_X && airborne(f)) {
      g_athletics_measure[c] = (x - LINE_X) * 0.005f;
      // Flying past the end of the level earns the head's height as extra distance: a head at y =
      // -650 adds (350 + 650) * 0.005 = 5 m. Once a positive bonus is stored this branch is closed
      // for the rest of the attempt.
      if (f.body_x > g_level_width && g_athletics_bonus == 0.0f) {
        const float hx = f.particles[POINT_HEAD].x;
        const float hy = f.particles[POINT_HEAD].y;
        for (int32_t s = 0; s < 8; ++s) spawn_star(hx, hy);
        g_game_play_sample(CH_UI, SAMPLE_BONUS);
        const float bonus = (HEIGHT_BASE_Y - head_y(f)) * 0.005f;
        if (bonus > g_athletics_bonus) g_athletics_bonus = bonus;
      }
    }
    // Two planted feet between the line and x = 1500 are a foul, while a single foot there is let
    // pass. Beyond 1500 one planted foot ends the jump, provided an ankle is under y = 650, close
    // to the floor at 670; y grows downwards.
    if (x > LINE_X && x < 1500.0f && f.planted_feet >= 2) {
      foul(c);
    } else if (x > 1500.0f && f.planted_feet >= 1 &&
               (f.particles[POINT_LEFT_ANKLE].y > 650.0f || f.particles[POINT_RIGHT_ANKLE].y > 650.0f)) {
      show_result();
      // The bonus has to be added before the score is taken from the measure.
      g_athletics_measure[c] += g_athletics_bonus;
      g_athletics_result[c] = athletics_distance_score(g_athletics_measure[c]);
      g_athletics_best = c;
    }
    return;
  }
  if (g_athletics_phase == ATHLETICS_RESULT && g_athletics_timer > 50) {
    frame_at(head_x(f), head_y(f) + 100.0f, 0.5f);
  }
}

// Leaves the fighter's own fields alone and only plays sounds and spawns an explosion and a
// lightning bolt at its head. Should the fighter die, the next update_high_jump finds it not alive
// and sets its height to 0.
void strike(const Fighter& f) {
  const float hx = head_x(f);
  const float hy = head_y(f);
  g_game_play_sample(CH_EFFECT_1, SAMPLE_BOO);
  ent_spawn(ENT_EXPLOSION, hx, hy, 1.0f, ent_word_i(1), ent_word_i(255), ent_word_f(-1.0f), 0, 0, 0, 0, 0, -1);
  ent_spawn(ENT_LIGHTNING_SEGMENT, static_cast<float>(g_level_width / 2), -5000.0f, 0.9f, ent_word_f(hx),
            ent_word_f(hy), 0, 0, 0, 0, 0, 0, -1);
  g_game_play_sample(CH_EFFECT_2, SAMPLE_LIGHTNING_STRIKE);
}

// All competitors jump at once against a common clock. Each keeps its highest point while airborne
// and alive, and dying forfeits the height, since the loop at the top clears it on each step
// before scores can be taken.
void update_high_jump() {
  const int32_t n = competitors();
  g_crowd_focus_x = g_level_width / 2;
  for (int32_t i = 0; i < n; ++i) {
    if (!alive(g_fighters[i])) g_athletics_measure[i] = 0.0f;
  }
  if (g_athletics_phase == ATHLETICS_READY) {
    if (g_athletics_timer == 0) {
      g_athletics_phase = ATHLETICS_RUNNING;
      // All eight clocks are set and counted alike; the first one decides when the event ends.
      for (float& clock : g_athletics_clock) clock = HIGH_JUMP_SECONDS;
    }
    return;
  }
  if (g_athletics_phase == ATHLETICS_RUNNING) {
    for (float& clock : g_athletics_clock) clock -= ATHLETICS_SECOND;
    for (int32_t i = 0; i < n; ++i) {
      const Fighter& f = g_fighters[i];
      // The head's height in metres above y = 350: a head at y = -1650 is at 10 m.
      const float h = (HEIGHT_BASE_Y - head_y(f)) * 0.005f;
      if (alive(f) && airborne(f) && h > 0.0f) {
        if (h > g_athletics_measure[i]) g_athletics_measure[i] = h;
        if (h > HIGH_JUMP_STAR_HEIGHT) {
          // Above 85 m, a head higher than y = -16650, each step adds a further centimetre on top
          // of the best height. The maximum has to be taken first, or the addition would be lost
          // on the way up.
          g_athletics_measure[i] += 0.01f;
          spawn_star(head_x(f), head_y(f));
          spawn_star(head_x(f), head_y(f));
        }
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      // Before there is a leader a height must beat 0, afterwards the leader's. The comparison is
      // strict, so a tie leaves the earlier leader in place.
      const float top = g_athletics_best == ATHLETICS_NONE ? 0.0f : g_athletics_bonus;
      if (g_athletics_measure[i] > top) {
        g_athletics_best = i;
        g_athletics_bonus = g_athletics_measure[i];
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      const Fighter& f = g_fighters[i];
      const bool outside = f.body_x < 0 || f.body_x > g_level_width;
      // Strikes whoever is beyond either side of the level with the head above y = -330, which is
      // 3.4 m. The test repeats each step for as long as that lasts.
      if (alive(f) && outside && head_y(f) < STRIKE_HEAD_Y) strike(f);
    }
    party_regenerate_health();
    if (g_athletics_clock[0] <= 0.0f) {
      show_result();
      for (int32_t i = 0; i < n; ++i) g_athletics_result[i] = athletics_distance_score(g_athletics_measure[i]);
    }
    return;
  }
  if (g_athletics_phase == ATHLETICS_RESULT && g_athletics_timer > 50 && g_athletics_best != ATHLETICS_NONE) {
    frame(g_athletics_best);
    g_local_fighter = athletics_index(g_athletics_best);
  }
}

// The stored slot may have been emptied or given to something else, so the type is checked;
// callers must handle null.
Entity* live_rock() {
  Entity* r = ent_at(g_athletics_rock);
  return r && r->type == ENT_ROCK ? r : nullptr;
}

bool any_rock() {
  for (const Entity& e : g_entities) {
    if (e.type == ENT_ROCK) return true;
  }
  return false;
}

void spawn_rock() {
  g_athletics_rock = ent_spawn(ENT_ROCK, 0.0f, 270.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  // The shadow is handed the rock's slot, so the rock has to be spawned first. A failed spawn is
  // stored as 0, the value for no rock.
  if (g_athletics_rock >= 0) {
    ent_spawn(ENT_SHADOW, 0.0f, FLOOR_Y, 1.0f, ent_word_i(g_athletics_rock), 0, 0, 0, 0, 0, 0, 0, -1);
  } else {
    g_athletics_rock = 0;
  }
}

// Looks through all fighter slots, not just the competitors, so a rock in any fighter's hands
// counts as held.
bool held_by_anyone(int32_t slot) {
  for (int32_t i = 0; i < FIGHTER_SLOTS; ++i) {
    if (g_fighters[i].held_ent == slot) return true;
  }
  return false;
}

// The thrower has g_time_bonus steps to get the rock away, and what is left when it lands becomes
// extra distance. The count runs through the ready, running and foul phases; the result phase
// returns before it is reached, which freezes it.
void update_throwing() {
  const int32_t c = current();
  Fighter& f = g_fighters[c];
  // A lost rock is replaced once the count has run out. The pointer is fetched after this, so a
  // new rock is already used in the same step.
  if (!any_rock() && g_time_bonus == 0) spawn_rock();
  const Entity* rock = live_rock();
  if (rock) g_crowd_focus_x = static_cast<int32_t>(rock->x.cur);
  // Lifts the thrower's health back to at least half on every step, whatever the phase.
  if (f.health < 0.5f) f.health = 0.5f;
  if (g_athletics_phase == ATHLETICS_RESULT) {
    if (g_athletics_timer > 50 && rock) frame_at(rock->x.cur, rock->y.cur, 1.0f);
    return;
  }
  if (g_athletics_phase == ATHLETICS_READY || g_athletics_phase == ATHLETICS_RUNNING ||
      g_athletics_phase == ATHLETICS_FOUL) {
    if (g_time_bonus > 0) --g_time_bonus;
  }
  if (g_athletics_phase == ATHLETICS_READY) {
    if (g_athletics_timer == 0) g_athletics_phase = ATHLETICS_RUNNING;
    return;
  }
  if (g_athletics_phase != ATHLETICS_RUNNING) return;
  if (rock) {
    const float r = rock->x.cur;
    const bool held = held_by_anyone(rock->slot);
    // Beyond x = 5000 the camera aims twenty steps of velocity ahead of the rock; between the line
    // and there it only zooms out. A held rock is not measured, so carrying it over the line gains
    // nothing.
    if (!held && r > 5000.0f) {
      g_athletics_measure[c] = (r - LINE_X) * 0.005f;
      util_curve_move_to(&g_camera.zoom, 2.0f, 4.0f);
      util_curve_move_to(&g_camera.x, r + rock->velocity.dx * 20.0f, 1.0f);
      util_curve_move_to(&g_camera.y, rock->y.cur + rock->velocity.dy * 20.0f, 1.0f);
    } else if (!held && r > LINE_X) {
      g_athletics_measure[c] = (r - LINE_X) * 0.005f;
      util_curve_move_to(&g_camera.zoom, 15.0f, 2.0f);
    }
  }
  // The foul is tested first and wins when both happen in one step. A throw counts when the rock
  // is past x = 1100, has been on the ground for more than one step and the thrower's hands are
  // empty.
  if (f.body_x > LINE_X && f.planted_feet >= 2) {
    foul(c);
  } else if (rock && rock->x.cur > 1100.0f && f.held_ent == 0 && rock->ground_steps > 1) {
    show_result();
    // Each step left is worth a centimetre: 600 steps add 6 m. This must come before the score is
    // computed.
    g_athletics_measure[c] += static_cast<float>(g_time_bonus) * 0.01f;
    g_athletics_result[c] = athletics_distance_score(g_athletics_measure[c]);
    g_athletics_best = c;
  }
}

void update_kicking() {
  const int32_t c = current();
  // The ball is a fighter body, and its head entity supplies the position and velocity measured
  // here. The slot is checked against the range before it is used as an index.
  const Fighter* ball = g_ball_slot >= 0 && g_ball_slot < FIGHTER_SLOTS ? &g_fighters[g_ball_slot] : nullptr;
  const Entity* head = ball ? head_of(*ball) : nullptr;
  if (g_athletics_phase == ATHLETICS_READY) {
    if (g_athletics_timer == 0) g_athletics_phase = ATHLETICS_RUNNING;
    return;
  }
  if (!head) return;
  const float bx = head->x.cur;
  const float by = head->y.cur;
  const float dx = head->velocity.dx;
  const float dy = head->velocity.dy;
  if (g_athletics_phase == ATHLETICS_RUNNING && bx > LINE_X) {
    g_athletics_measure[c] = (bx - LINE_X) * 0.005f;
    util_curve_move_to(&g_camera.x, bx + dx * 10.0f, 0.5f);
    util_curve_move_to(&g_camera.y, by + dy * 10.0f + 2000.0f, 0.5f);
    util_curve_move_to(&g_camera.zoom, 7.0f, 2.0f);
    // Past the line, a ball lower than y = 540 counts as landed. The measure was refreshed just
    // above, so it includes this step: landing at x = 3000 gives 10 m.
    if (by > 540.0f) {
      show_result();
      g_athletics_result[c] = athletics_distance_score(g_athletics_measure[c]);
      g_athletics_best = c;
    }
  } else if (g_athletics_phase == ATHLETICS_RESULT && g_athletics_timer > 50) {
    frame_at(bx + dx * 10.0f, by + dy * 10.0f, 1.0f);
  }
}

// ---------------------------------------------------------------- the final results

void update_results() {
  const int32_t n = competitors();
  g_crowd_focus_x = g_level_width / 2;
  --g_athletics_reveal_timer;
  if (g_athletics_phase == ATHLETICS_COMPLETE) {
    g_athletics_waiting = 1;
    if (athletics_is_continue_click() && g_party_open_dojo_pages) g_party_open_dojo_pages();
    return;
  }
  if (g_athletics_reveal < 1) {
    g_athletics_reveal = 0;
    ent_spawn_star_pair(static_cast<float>(g_level_width / 2), -1330.0f);
  }
  if (g_athletics_reveal < n) {
    const int32_t shown = athletics_index(g_athletics_ranking[athletics_index(g_athletics_reveal)]);
    frame(shown, 0.6f);
    g_cam_min_zoom = 0.5f;
    // The turn number is borrowed here to name the competitor on show; athletics_start_dojo_games
    // puts it back to 0 for new games.
    g_athletics_current = shown;
  } else {
    g_cam_min_zoom = 2.0f;
  }
  if (g_athletics_reveal_timer < 1) {
    if (g_athletics_reveal <= n) g_game_play_sample(CH_EFFECT_1, SAMPLE_CHEER);
    g_athletics_reveal_timer = 300;
    --g_athletics_reveal;
    if (g_athletics_reveal < 0) {
      // Going below 0 means the winner has had its time; the index returns to 0 so that it stays
      // valid for the ranking.
      g_athletics_reveal = 0;
      g_athletics_phase = ATHLETICS_COMPLETE;
    }
  }
}

// ---------------------------------------------------------------- the end of an attempt

// The competitor's name as the dojo knows it, bounded: names come from peers and files.
void competitor_name(int32_t competitor, char out[32]) {
  const char* src = g_player_names[athletics_index(competitor)];
  size_t n = 0;
  while (n < 31 && src[n] != '\0') ++n;
  for (size_t i = 0; i < n; ++i) out[i] = src[i];
  out[n] = '\0';
}

// Offers a score to the event's table in local play; true when it took a row (its name is then
// to be entered). The single player types the name, a dojo row takes the competitor's.
bool offer_hiscore(int32_t score, int32_t competitor, int32_t* row) {
  if (g_net_game || !g_athletics_offer_hiscore) return false;
  char name[32];
  competitor_name(competitor, name);
  const int32_t got = g_athletics_offer_hiscore(score, g_mode_dojo ? name : nullptr);
  // The row is written even when the score took no place, and is then negative.
  if (row) *row = got;
  return got >= 0;
}

// Carries a finished attempt on to its restart. A foul restarts by itself when its timer ends; a
// result waits for the timer and then a click. On that click the score may enter the table, the
// points are added, and the phase either goes to name entry or restarts.
void end_attempt() {
  const int32_t n = competitors();
  if (g_athletics_phase == ATHLETICS_FOUL) {
    if (g_athletics_timer > 50 && g_athletics_fouler != ATHLETICS_NONE) frame(g_athletics_fouler);
    if (g_athletics_timer == 0) restart_event();
    return;
  }
  if (g_athletics_phase == ATHLETICS_RESULT && g_athletics_timer == 0) {
    g_athletics_waiting = 1;
    if (!athletics_is_continue_click()) return;
    // No winner (nobody over the line) scores nothing and offers nothing to the table.
    const int32_t best = athletics_best_index();
    const int32_t score = best >= 0 ? g_athletics_result[best] : 0;
    if (g_local_fighter >= 0 && g_local_fighter < FIGHTER_SLOTS) {
      util_curve_snap(&g_fighters[g_local_fighter].score_curve, static_cast<float>(score));
    }
    // The phase set here is what holds back the restart below while a name is entered.
    if (best >= 0 && offer_hiscore(score, best, nullptr)) g_athletics_phase = ATHLETICS_NAME_ENTRY;
    const bool everyone = g_athletics_event == EVENT_SPRINT || g_athletics_event == EVENT_HIGH_JUMP;
    // Points are added once, on the continue click, before any name entry. In the sprint and the
    // high jump everybody has a result; in the other events just the one whose turn it was, so
    // earlier competitors are not paid twice.
    if (everyone) {
      for (int32_t i = 0; i < n; ++i) g_athletics_points[i] += g_athletics_result[i];
    } else {
      g_athletics_points[current()] += g_athletics_result[current()];
    }
    if (g_athletics_phase != ATHLETICS_NAME_ENTRY) restart_event();
    return;
  }
  if (g_athletics_phase == ATHLETICS_NAME_ENTRY) {
    // Without the program (a restored snapshot headless) there is nothing to type.
    if (g_athletics_step_name_entry && !g_athletics_step_name_entry()) return;
    // The dojo keeps the table up for 100 steps and then waits for a click; the single player goes
    // straight on to the next attempt.
    if (g_mode_dojo) {
      g_athletics_phase = ATHLETICS_HISCORE_SHOWN;
      g_athletics_timer = 100;
    } else {
      restart_event();
    }
    return;
  }
  if (g_athletics_phase == ATHLETICS_HISCORE_SHOWN) {
    frame(g_local_fighter);
    g_athletics_waiting = 1;
    if (g_athletics_timer == 0 && athletics_is_continue_click()) restart_event();
  }
}

bool seat_taken(int32_t seat) {
  for (const SessionPlayer& p : g_session_players) {
    if (p.seat == seat) return true;
  }
  return false;
}

bool one_at_a_time(int32_t event) {
  return event == EVENT_LONG_JUMP || event == EVENT_THROWING || event == EVENT_KICKING;
}

// After an attempt in the dojo: a fouler tries again until its third foul; then the turn moves
// to the next seated competitor, and after the last one to the next event.
void rotate_turn() {
  const int32_t n = competitors();
  if (g_athletics_phase == ATHLETICS_FOUL) {
    if (g_athletics_fouler < ATHLETICS_MAX) {
      int32_t& fouls = g_athletics_fouls[g_athletics_fouler];
      fouls = fouls < ATHLETICS_MAX_FOULS ? fouls + 1 : ATHLETICS_MAX_FOULS;
      // In a one-at-a-time event the third foul ends this competitor's event with nothing.
      if (one_at_a_time(g_athletics_event) && fouls >= ATHLETICS_MAX_FOULS) {
        g_athletics_result[g_athletics_fouler] = 0;
        g_athletics_measure[g_athletics_fouler] = 0.0f;
        // Leaving the foul phase is the signal that lets the code below move the turn on; while
        // the phase is still a foul, the function returns and the same competitor tries again.
        g_athletics_phase = ATHLETICS_READY;
      }
    }
    bool all_out = true;
    // In the events run together, one competitor's third foul is not enough: the event is repeated
    // without that one until all are out, and then it is skipped.
    for (int32_t i = 0; i < n; ++i) all_out = all_out && g_athletics_fouls[i] >= ATHLETICS_MAX_FOULS;
    if (all_out) g_athletics_phase = ATHLETICS_READY;
    if (g_athletics_phase == ATHLETICS_FOUL) return;
  }
  int32_t next = current() + 1;
  while (next < ATHLETICS_MAX && !seat_taken(next)) ++next;
  g_athletics_current = next < ATHLETICS_MAX ? next : 0;
  // When everybody competes at once there is no next turn, so the event advances even if another
  // seat was found.
  if (next < ATHLETICS_MAX && one_at_a_time(g_athletics_event)) return;
  // Fouls are counted per event and start afresh with the next one.
  for (int32_t& fouls : g_athletics_fouls) fouls = 0;
  g_athletics_current = 0;
  if (g_athletics_event == EVENT_KICKING) {
    // The kicking closes a round. With two rounds the count goes to 1 and the sprint follows, then
    // to 2 and the results follow.
    ++g_athletics_rounds_done;
    g_athletics_event = g_athletics_rounds_done < g_athletics_rounds ? EVENT_SPRINT : EVENT_RESULTS;
  } else if (g_athletics_event < EVENT_KICKING) {
    ++g_athletics_event;
  }
}

}  // namespace


int32_t athletics_time_score(float seconds) {
  // Written as a negated comparison so that a NaN also scores 0. Otherwise 12.5 seconds gives (100
  // - 12.5) * 100 = 8750.
  if (!(seconds < 100.0f)) return 0;
  return static_cast<int32_t>((100.0f - seconds) * 100.0f);
}

int32_t athletics_distance_score(float metres) {
  // The conversion cuts off the fraction, so part of a unit scores nothing.
  return static_cast<int32_t>(metres * ATHLETICS_UNITS_PER_METRE);
}

// Turns any number outside the arrays into 0, so the result can index them directly. Where
// "nobody" must stay distinct, use athletics_best_index, which gives -1.
int32_t athletics_index(int32_t competitor) {
  return competitor >= 0 && competitor < ATHLETICS_MAX ? competitor : 0;
}

int32_t athletics_competitor_count(int32_t players) {
  return players < 1 ? 1 : (players > ATHLETICS_MAX ? ATHLETICS_MAX : players);
}

// The final results: competitors ranked by their average points, best first. The exchange sort
// runs ascending and stable, then the order is reversed, so on equal averages the higher
// competitor number comes first.
void athletics_rank_results() {
  const int32_t n = competitors();
  const int32_t rounds = g_athletics_rounds < 1 ? 1 : g_athletics_rounds;
  int32_t order[ATHLETICS_MAX] = {};
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  for (int32_t pass = 0; pass < n; ++pass) {
    for (int32_t i = 0; i + 1 < n; ++i) {
      // Compares whole-number averages: with two rounds, 1001 and 1000 points are both 500 and
      // count as a tie.
      if (g_athletics_points[order[i]] / rounds > g_athletics_points[order[i + 1]] / rounds) {
        const int32_t t = order[i];
        order[i] = order[i + 1];
        order[i + 1] = t;
      }
    }
  }
  // Averages of 50, 70 and 50 sort to 0, 2, 1 and are reversed to 1, 2, 0. Places past the last
  // competitor are filled with 0, a valid index.
  for (int32_t i = 0; i < ATHLETICS_MAX; ++i) g_athletics_ranking[i] = i < n ? order[n - 1 - i] : 0;
  g_athletics_reveal = n;
  g_athletics_reveal_timer = 100;
  g_games_won[g_athletics_ranking[0]] += 1;
  for (int32_t& rank : g_athletics_hiscore_rank) rank = ATHLETICS_NO_RANK;
  // Each competitor's average goes into the overall table under its own name. Best first: a
  // later row then lands below the earlier ones (a tie goes below) and no rank kept moves.
  for (int32_t place = 0; place < n; ++place) {
    const int32_t who = g_athletics_ranking[place];
    int32_t row = -1;
    if (offer_hiscore(g_athletics_points[who] / rounds, who, &row)) g_athletics_hiscore_rank[who] = row;
  }
}

int32_t athletics_best_index() {
  return g_athletics_best >= 0 && g_athletics_best < ATHLETICS_MAX ? g_athletics_best : -1;
}

namespace {

constexpr int32_t STADIUM_MAP = 256;
constexpr int32_t MIX_ATHLETICS = 18;
constexpr int32_t MIX_EVENT_START = 21;
constexpr int32_t FIRST_HISCORE_TABLE = 4;  // sprint 4 .. kicking 8, final results 9
constexpr int32_t MIDDLE_START = INT32_MIN;

// Per event: the stadium's track, the help scrolls (x, topic; refused in the dojo), the start x
// (MIDDLE_START the middle of the level), the countdown and the camera's lowest zoom (0 unchanged).
struct EventSetup {
  int32_t track;
  int32_t scrolls;
  int32_t scroll_x[3];
  int32_t scroll_topic[3];
  int32_t start_x;
  int32_t timer;
  float min_zoom;
};
// Indexed by event_index, so the rows must stay in the order of the event numbers, with the
// results last.
constexpr EventSetup EVENT_SETUPS[6] = {
    {0, 1, {-100, 0, 0}, {10, 0, 0}, -150, 300, 2.0f},
    {2, 3, {150, 450, 750}, {11, 12, 13}, 200, 100, 6.0f},
    {0, 1, {1000, 0, 0}, {14, 0, 0}, MIDDLE_START, 100, 4.0f},
    {2, 1, {-100, 0, 0}, {15, 0, 0}, 200, 100, 3.0f},
    {2, 1, {-100, 0, 0}, {16, 0, 0}, 200, 100, 3.0f},
    {0, 0, {0, 0, 0}, {0, 0, 0}, MIDDLE_START, 300, 0.0f},
};

int32_t event_index() { return g_athletics_event >= EVENT_SPRINT && g_athletics_event <= EVENT_RESULTS ? g_athletics_event : 0; }

// Sets up the current event on a level that init_build_form has just cleared. It must run before
// the fighters are spawned, as they are placed at the start x worked out here.
void start_event() {
  g_cam_tracking = 1;
  g_athletics_phase = ATHLETICS_READY;
  g_athletics_timer = 0;
  g_cam_min_zoom = 0.5f;
  g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
  g_fade_alpha = 255;
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_EVENT_START, 0.0f, 0.0f);
  for (int32_t& done : g_athletics_finished) done = 0;
  // In a one-at-a-time event the results are cleared for the first competitor alone, so later
  // turns keep what the earlier ones achieved.
  if (g_athletics_current == 0 || g_athletics_event == EVENT_SPRINT || g_athletics_event == EVENT_HIGH_JUMP) {
    for (int32_t i = 0; i < ATHLETICS_MAX; ++i) {
      g_athletics_result[i] = 0;
      g_athletics_measure[i] = 0.0f;
    }
  }
  g_athletics_bonus = 0.0f;
  // The seat count may come from a snapshot or a movie file: the arrays hold eight.
  g_athletics_competitors = g_mode_dojo ? athletics_competitor_count(g_local_players) : 1;
  g_athletics_best = g_athletics_fouler = ATHLETICS_NONE;

  const EventSetup& e = EVENT_SETUPS[event_index()];
  // Set before the scenery is spawned, because athletics_build_stadium takes the stadium's length
  // from it.
  g_athletics_track = e.track;
  world_spawn_scenery_map(STADIUM_MAP);
  ent_spawn_outdoor_backdrop();
  if (!g_mode_dojo) {
    for (int32_t i = 0; i < e.scrolls; ++i) {
      ent_spawn(ENT_HELP_SCROLL, static_cast<float>(e.scroll_x[i]), 606.0f, 1.5f, ent_word_i(e.scroll_topic[i]), 0,
                0, 0, 0, 0, 0, 0, -1);
    }
  }
  g_athletics_start_x = e.start_x == MIDDLE_START ? g_level_width / 2 : e.start_x;
  g_athletics_timer = e.timer;
  g_hiscore_table = FIRST_HISCORE_TABLE + event_index();
  if (e.min_zoom > 0.0f) g_cam_min_zoom = e.min_zoom;
  if (g_athletics_event == EVENT_LONG_JUMP || g_athletics_event == EVENT_THROWING ||
      g_athletics_event == EVENT_KICKING) {
    g_cam_force_auto = 0;
  }
  // Cleared for all events, so a count left from the throwing does not carry over. In the throwing
  // the rock is spawned here, since update_throwing makes one only when this count is 0.
  g_time_bonus = 0;
  if (g_athletics_event == EVENT_THROWING) {
    spawn_rock();
    g_time_bonus = THROW_CLOCK;
  }
  if (g_athletics_event == EVENT_KICKING) cam_follow_living_fighters();
  g_crowd_focus_x = 1000;
  party_spawn_crowd(32);
  // Not repeatable: each call adds a win and offers the averages to the table, so it belongs to
  // the start of the event and not to its steps.
  if (g_athletics_event == EVENT_RESULTS) athletics_rank_results();
}

void name_fighter(Fighter& f, const char* name) {
  size_t i = 0;
  // Stops one short of the array, leaving room for the terminator; longer names are cut.
  for (; name[i] && i + 1 < sizeof f.display_name; ++i) f.display_name[i] = name[i];
  f.display_name[i] = 0;
}

// A competitor's fighter as every event starts it.
void spawn_competitor(int32_t competitor, int32_t x, float depth, int32_t character, int32_t team) {
  const int32_t slot = fighter_spawn(BODY_HUMANOID, x, static_cast<int32_t>(FLOOR_Y), competitor, depth);
  // When no fighter could be made the function gives up and g_local_fighter keeps its old value.
  // Otherwise the last fighter spawned becomes the local one.
  if (slot < 0 || slot >= FIGHTER_SLOTS) return;
  Fighter& f = g_fighters[slot];
  f.health = 1.0f;
  f.mushroom = 0;
  f.butterflies = 0;
  f.held_ent = 0;
  fighter_set_character(&f, character < 0 ? 0 : (character > 15 ? 15 : character));
  f.team = team;
  g_local_fighter = slot;
}

// The form used when the fade phase is 0: it empties the level and clears the score display
// without building an event.
void init_reset_form() {
  sim_event_push(SIM_EVENT_SOUND_VOLUME, CH_CINEMA, 255, 0.0f, 0.0f);
  ent_remove_all();
  fighter_reset_all();
  g_fade_alpha = 0;
  util_curve_snap(&g_fighters[current()].score_curve, 0.0f);
  g_soccer_score1 = g_soccer_score2 = 0;
  g_soccer_phase = SOCCER_PLAY;
  g_soccer_timer = 300;
  g_athletics_timer = 0;
}

// Builds the event in a fixed order: clear the level, spawn the pointers, let start_event set the
// scenery and start x, then place the fighters. The camera is told to follow them last, when they
// exist.
void init_build_form() {
  g_cinema_fade = 0;
  ent_remove_all();
  fighter_reset_all();
  const int32_t players = athletics_competitor_count(g_local_players);
  const float step = 1.0f / static_cast<float>(players + 1);
  float depths[ATHLETICS_MAX] = {};
  if (!g_mode_dojo) {
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.0f), 0);
  } else {
    for (int32_t i = 0; i < players; ++i) {
      if (!seat_taken(i)) continue;
      // Three players give a step of 0.25 and depths of 0.99, 1.24 and 1.49. The depths are kept
      // so that each fighter later stands 0.01 from its pointer's depth.
      float depth = 0.99f + static_cast<float>(i) * step;
      if (one_at_a_time(g_athletics_event)) depth = 1.0f;
      if (g_athletics_event == EVENT_HIGH_JUMP) depth = 0.99f + static_cast<float>(i) * 0.4f / static_cast<float>(players + 1);
      if (g_athletics_event == EVENT_RESULTS) depth = 0.99f + static_cast<float>(i) * 0.1f;
      depths[i] = depth;
      ent_spawn(ENT_POINTER, 800.0f, 400.0f, depth, ent_word_i(i), 0, 0, 0, 0, 0, 0, ent_word_f(1.0f), i);
    }
  }
  start_event();
  if (!g_mode_dojo) {
    spawn_competitor(0, g_athletics_start_x, 1.0f, g_player_character, 0);
    if (g_local_fighter == 0) name_fighter(g_fighters[0], "PLAYER");
  } else if (one_at_a_time(g_athletics_event)) {
    const int32_t c = current();
    spawn_competitor(c, g_athletics_start_x, 1.0f, g_seat_characters[c], g_seat_teams[c]);
  } else {
    int32_t spacing = 0;
    if (g_athletics_event != EVENT_SPRINT) {
      // Spreads the competitors evenly, clear of both edges: three players on a level 4000 wide
      // stand at 1000, 2000 and 3000. Sprinters share one x and differ in depth alone. An empty
      // seat leaves its place open.
      spacing = g_level_width / (players + 1);
      g_athletics_start_x = spacing;
    }
    for (int32_t i = 0; i < players; ++i) {
      if (!seat_taken(i)) continue;
      spawn_competitor(i, g_athletics_start_x + i * spacing, depths[i] + 0.01f, g_seat_characters[i], g_seat_teams[i]);
    }
  }
  if (g_athletics_event == EVENT_KICKING) {
    g_ball_gravity = 0.4f;
    // The ball drops in from high above x = 500, short of the line. Its slot is recorded for
    // update_kicking, which finds the ball through it.
    const int32_t ball = fighter_spawn(BODY_SOCCER_BALL, 500, -4330, -1, 1.0f);
    if (ball >= 0 && ball < FIGHTER_SLOTS) {
      g_fighters[ball].health = 1.0f;
      g_fighters[ball].team = 255;
      g_ball_slot = ball;
    }
  }
  voice_start_loops();
  cam_follow_living_fighters();
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_ATHLETICS, 0.0f, 0.0f);
}

}  // namespace

void athletics_build_stadium() {
  stadium_build(stadium_length_factor(g_athletics_track));
  constexpr int32_t POST_KIND = 31;
  auto post = [](float x, float y, float depth) {
    ent_spawn(ENT_SCENERY, x, y, depth, ent_word_i(POST_KIND), ent_word_i(96), ent_word_f(1.0f), 0, 0, 0, 0,
              ent_word_f(1.3f), -1);
  };
  const bool line = one_at_a_time(g_athletics_event);
  // Each row has twenty posts, from depth 2.0 down to -0.85, at both ends of the level and, where
  // one competitor performs at a time, at the take-off line too.
  for (int32_t k = 0; k < 20; ++k) {
    const float depth = 2.0f - 0.15f * static_cast<float>(k);
    post(0.0f, 786.0f, depth);
    post(static_cast<float>(g_level_width), 770.0f, depth);
    if (line) post(LINE_X, 786.0f, depth);
  }
}

void athletics_start_game(AthleticsEvent event) {
  game_start_session();
  g_mode_athletics = 1;
  g_mode_dojo = g_mode_ninja = g_mode_chuchu = g_mode_soccer = 0;
  // The results page cannot be started this way; any number outside the five events becomes the
  // sprint.
  g_athletics_event = event >= EVENT_SPRINT && event <= EVENT_KICKING ? event : EVENT_SPRINT;
  g_athletics_current = 0;
  g_local_fighter = 0;
  g_seat_characters[0] = g_player_character;
  g_hiscore_back_state = STATE_SINGLE_PLAYER_MENU;
  g_game_state = STATE_PLAYING;
}

void athletics_start_dojo_games() {
  g_mode_athletics = 0;  // the dojo's frame runs the events
  g_athletics_event = EVENT_SPRINT;
  g_athletics_current = 0;
  g_athletics_rounds_done = 0;
  // Clears all the places, not just the seated ones. Points gather across rounds, so this is where
  // they must return to 0 before new games.
  for (int32_t i = 0; i < ATHLETICS_MAX; ++i) {
    g_athletics_points[i] = 0;
    g_athletics_fouls[i] = 0;
    g_athletics_hiscore_rank[i] = ATHLETICS_NO_RANK;
  }
}

void athletics_init() {
  voice_stop_channels();
  g_world_frozen = 0;
  g_paused = 0;
  g_cam_tracking = 1;
  // A restart arrives here with the phase at 1 and so gets the full build.
  if (g_mode_fade_phase == 0) {
    init_reset_form();
  } else {
    init_build_form();
  }
}

void athletics_update() {
  if (g_mode_init_pending) {
    athletics_init();
    // Cleared after the init has run, so one request builds the event once.
    g_mode_init_pending = 0;
  }
  // While the fade step returns false the event stands still: no timer, input or rule advances.
  if (!game_fade_step()) {
    if (g_mode_fade_phase == 0) g_athletics_phase = ATHLETICS_READY;
    return;
  }
  g_local_fighter = 0;
  // The cursor reads the inputs before buttons are held back, so the countdown does not affect
  // pointing and clicking.
  cursor_update(0, g_player_inputs);
  athletics_hold_buttons(&g_player_inputs[0]);
  athletics_update_event();
}

void athletics_hold_buttons(PlayerInput* in) {
  if (!in) return;
  const bool sprint = g_athletics_event == EVENT_SPRINT;
  // In the sprint the right button is blocked throughout, and the left one while more than 150
  // steps remain. It is thus free in the second half of the 300-step countdown, which is what
  // makes a false start possible. Elsewhere both wait for the timer. The previous state is cleared
  // with the present one, so no press or release shows.
  if (sprint || g_athletics_timer > 0) in->right = in->prev_right = 0;
  if ((sprint && g_athletics_timer > 150) || (!sprint && g_athletics_timer > 0)) in->left = in->prev_left = 0;
}

void athletics_update_event() {
  // Counted down before the rules run, so a timer of 100 is seen as 0 on the hundredth step.
  if (g_athletics_timer > 0) --g_athletics_timer;
  g_cam_force_auto = 1;
  // Dropped each step and raised again by the phases that wait for a click, so it cannot outlast
  // them.
  g_athletics_waiting = 0;
  if (!g_mode_dojo) g_athletics_current = 0;
  switch (g_athletics_event) {
    case EVENT_SPRINT: update_sprint(); break;
    case EVENT_LONG_JUMP: update_long_jump(); break;
    case EVENT_HIGH_JUMP: update_high_jump(); break;
    case EVENT_THROWING: update_throwing(); break;
    case EVENT_KICKING: update_kicking(); break;
    // Returns early: the results page has its own ending and must not pass through the attempt and
    // turn logic.
    case EVENT_RESULTS: update_results(); return;
    default: return;
  }
  end_attempt();
  if (g_mode_dojo && g_mode_init_pending) rotate_turn();
}

bool athletics_is_continue_click() {
  // In a net game a click counts only on step 0 of a turn of a running session, and any joined
  // seat may give it.
  if (g_net_game) return g_session_running && g_turn_step == 0 && any_joined_seat_clicks();
  if (g_mode_dojo) return any_joined_seat_clicks();
  return cursor_fresh_left_click(0);
}

// Repeats the start values from the top of the file, so a new global needs a line here too. The
// two callbacks go back to null and have to be installed again afterwards.
void athletics_reset_state() {
  g_athletics_event = EVENT_SPRINT;
  g_athletics_phase = ATHLETICS_READY;
  g_athletics_timer = 0;
  g_athletics_competitors = 1;
  g_athletics_current = 0;
  for (int32_t i = 0; i < ATHLETICS_MAX; ++i) {
    g_athletics_finished[i] = 0;
    g_athletics_clock[i] = 0.0f;
    g_athletics_measure[i] = 0.0f;
    g_athletics_result[i] = 0;
    g_athletics_points[i] = 0;
    g_athletics_fouls[i] = 0;
    g_athletics_ranking[i] = 0;
    g_athletics_hiscore_rank[i] = ATHLETICS_NO_RANK;
  }
  g_athletics_best = ATHLETICS_NONE;
  g_athletics_fouler = ATHLETICS_NONE;
  g_athletics_bonus = 0.0f;
  g_athletics_rounds = 1;
  g_athletics_rounds_done = 0;
  g_athletics_track = 0;
  g_athletics_start_x = 0;
  g_athletics_rock = 0;
  g_athletics_reveal = 0;
  g_athletics_reveal_timer = 0;
  g_athletics_waiting = 0;
  g_athletics_offer_hiscore = nullptr;
  g_athletics_step_name_entry = nullptr;
}
