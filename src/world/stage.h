// The stage games' shared state and steps: the stage counters, the fade-and-build protocol every
// single-player game starts through, the stage-clear sequence with its time bonus, the
// high-score routing of a finished game and the crowd values the stadium games share.
#pragma once
#include <cstdint>

extern int32_t g_stage_number;       // stage (ninja, falling objects), match (soccer), round (dojo)
extern int32_t g_opponent_count;     // computer opponents of the next stage, 0..7
extern int32_t g_stage_intro_timer;  // steps of the stage introduction left (200 at each stage)
extern int32_t g_time_bonus;         // the stage's time bonus, counting down
extern int32_t g_bonus_awarded;      // the bonus frozen when the stage was cleared
extern int32_t g_stage_clear_timer;  // steps since the stage was cleared, 0 while it runs
extern int32_t g_stage_spare;        // the build form writes 998; nothing reads it

extern int32_t g_crowd_focus_x;       // the x the spectators face

extern int32_t g_hiscore_table;       // the high-score table the finished game's score goes to
extern int32_t g_hiscore_back_state;  // the state the high-score screen returns to

constexpr int32_t STAGE_INTRO_STEPS = 200;
constexpr int32_t STAGE_MAX_OPPONENTS = 7;
constexpr int32_t STAGE_FADE_STEP = 8;

// The sample player the modes use; tests install a recorder. Defaults to raising the sound event.
extern void (*g_game_play_sample)(int32_t channel, int32_t sample);

// g_opponent_count held to 0..7: the count may come from a host's snapshot.
int32_t stage_opponents();

// The fade half of a single-player game's update, after its pending set-up: phase 0 fades out
// by 8 and, at 255 or more, asks for the build form (phase 1, init pending); phase 1 fades in by
// 8 (not below 0). True only in the running phase, when the game's own step is to follow.
bool game_fade_step();

// The opening of a single-player game's reset form: no entity, no fighter, no fade, the film's
// sound back up and the camera let go of its tracking.
void stage_clear_world();

// Steps 1 and 2 of the stage clock: the intro timer falls to 0, then the time bonus falls while
// neither the intro nor the clear timer runs (not below 0 when keep_bonus_positive).
void stage_step_clock(bool keep_bonus_positive);

// One step of the stage-clear sequence, in a step in which the win holds. True when the next
// stage has begun (stage + 1, intro 200, clear 0, phase 1 with init pending); the game then
// adds its own growth. The clear timer counts up before the fanfare (1) and the bonus (100) are
// tested, or with test_first after, so that they come one step later.
bool stage_step_clear(bool test_first = false);

// The end of a single-player game: the game-over screen is to be built (an event) and the state
// goes there.
void stage_end_game();

// Every global of this module back to its start value (a fresh program's); tests call it.
void stage_reset_state();
