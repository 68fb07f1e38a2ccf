// Athletics events: sprint, long jump, high jump, distance throwing and distance kicking on the
// stadium, plus the dojo's final results. The state below is the world snapshot's; the step
// raises its sounds as events and reaches the high-score table only through the hooks.
#pragma once
#include <cstdint>

struct PlayerInput;

enum AthleticsEvent : int32_t {
  EVENT_SPRINT = 0,
  EVENT_LONG_JUMP = 1,
  EVENT_HIGH_JUMP = 2,
  EVENT_THROWING = 3,
  EVENT_KICKING = 4,
  EVENT_RESULTS = 5,  // dojo only
};

// Phases of an event.
constexpr int32_t ATHLETICS_READY = 0;     // the countdown
constexpr int32_t ATHLETICS_RUNNING = 1;
constexpr int32_t ATHLETICS_RESULT = 2;    // the result shown
constexpr int32_t ATHLETICS_FOUL = 3;
constexpr int32_t ATHLETICS_NAME_ENTRY = 4;
constexpr int32_t ATHLETICS_HISCORE_SHOWN = 5;  // dojo
constexpr int32_t ATHLETICS_COMPLETE = 255;     // the final results are all shown

constexpr int32_t ATHLETICS_MAX = 8;        // competitors: seats 0-7
constexpr int32_t ATHLETICS_NONE = 255;     // no best competitor, no fouler
constexpr int32_t ATHLETICS_MAX_FOULS = 3;
constexpr int32_t ATHLETICS_MAX_ROUNDS = 16;
constexpr int32_t ATHLETICS_NO_RANK = 16;   // not in the overall high-score table
constexpr float ATHLETICS_UNITS_PER_METRE = 200.0f;
constexpr float ATHLETICS_SECOND = 0.01f;   // an athletics second is 100 steps

extern int32_t g_athletics_event;        // AthleticsEvent
extern int32_t g_athletics_phase;
extern int32_t g_athletics_timer;        // steps, lowered at the start of every event step
extern int32_t g_athletics_competitors;  // 1 in single-player, the seated players in the dojo
extern int32_t g_athletics_current;      // the competitor whose turn it is; 0 in single-player
extern int32_t g_athletics_finished[ATHLETICS_MAX];  // sprint: crossed the line
extern float g_athletics_clock[ATHLETICS_MAX];       // sprint: elapsed; high jump: left
extern float g_athletics_measure[ATHLETICS_MAX];     // metres of the current event
extern int32_t g_athletics_result[ATHLETICS_MAX];    // the event's score per competitor
extern int32_t g_athletics_points[ATHLETICS_MAX];    // collected over all events
extern int32_t g_athletics_fouls[ATHLETICS_MAX];     // in the current event, 0-3
extern int32_t g_athletics_best;                     // 0-7, or ATHLETICS_NONE
extern int32_t g_athletics_fouler;                   // 0-7, or ATHLETICS_NONE
extern float g_athletics_bonus;     // long jump: height bonus; high jump: best height so far
extern int32_t g_athletics_rounds;  // dojo: rounds of the five events, 1-16
extern int32_t g_athletics_rounds_done;
extern int32_t g_athletics_track;   // the stadium's length selector
extern int32_t g_athletics_start_x;
extern int32_t g_athletics_rock;    // entity slot of the throwing rock
extern int32_t g_athletics_ranking[ATHLETICS_MAX];  // final results: best first
extern int32_t g_athletics_reveal;                  // final results: the place shown
extern int32_t g_athletics_reveal_timer;
extern int32_t g_athletics_hiscore_rank[ATHLETICS_MAX];  // ATHLETICS_NO_RANK none
extern uint8_t g_athletics_waiting;  // waits for a continue click

// The score of a time in seconds: (100 - t) x 100 truncated, 0 from 100 on.
int32_t athletics_time_score(float seconds);
// The score of a distance or height in metres: d x 200 truncated.
int32_t athletics_distance_score(float metres);
// A competitor number the arrays may be indexed with: 0-7 as it is, anything else 0.
int32_t athletics_index(int32_t competitor);
// The competitor count the arrays hold: the value held to 1-8.
int32_t athletics_competitor_count(int32_t players);

// The final results' set-up: the ranking by average points (on a tie the higher competitor number
// first), the reveal from last place, the winner's game won, no high-score ranks yet.
void athletics_rank_results();

// The stadium (map 256): the shared stands for the event's track, the end posts at 0 and the
// level width and, in the long jump, throwing and kicking, the line posts at 1000.
void athletics_build_stadium();

// One event from the games menu: session start, the athletics flag alone, the event, the
// player's character, STATE_PLAYING. Not built yet.
void athletics_start_game(AthleticsEvent event);
void athletics_update();
// The buttons an event holds back, after the seat's cursor update: in the sprint the right one
// always and the left one while the timer is above 150 (no grab before "GET SET"); in the
// other events both while the timer runs.
void athletics_hold_buttons(PlayerInput* in);
// A dojo athletics game from its first sprint: no points, no fouls, no rounds done.
void athletics_start_dojo_games();
// The dojo's athletics: its round start and its per-step event rules.
void athletics_init();
void athletics_update_event();
// A fresh left click that moves an event on: any joined seat in a network game (only while the
// session runs, on a turn's first step) and in a local dojo; otherwise seat 0's.
bool athletics_is_continue_click();

// The program's high-score tables as the events reach them, installed at start-up and null
// headless (no score enters a table then). `offer` puts a score into g_hiscore_table under a
// competitor's name (null: the player types it) and returns the row it took, -1 when it beats
// none; `step_name_entry` runs the typing for one step and is true once the name is in.
extern int32_t (*g_athletics_offer_hiscore)(int32_t score, const char* name);
extern bool (*g_athletics_step_name_entry)();

// The competitor whose colour B is and whose result the attempt scores: the best, or -1 while
// there is none (ATHLETICS_NONE, or a number from outside the seats).
int32_t athletics_best_index();

// Every global of this module back to its start value (a fresh program's); tests call it.
void athletics_reset_state();
