// Soccer. A match runs in the shared stadium with goals at both ends: team 1 (fighter team 0)
// scores past x = level width, team 2 past x 0. A foul (a strike far on the wrong side of the
// ball) gives the other team a free kick at the ball, a penalty when that is 1500 from the goal.
// Single-player plays a series: each won match adds a stronger opponent and grows the pitch.
#include "world/soccer.h"

#include <cstdio>

#include "sim/combat.h"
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
#include "world/sound.h"
#include "world/spawners.h"
#include "world/stadium.h"
#include "world/stage.h"

// Drives a match as a phase machine: soccer_update_rules counts g_soccer_timer down, tests the
// ball's x against the goal lines and the two foul flags, and moves g_soccer_phase on. A new
// kick-off or free kick does not move the pieces in place: restart() sets the fade and init flags,
// and the next soccer_update rebuilds the world from the phase, the scores and the stored spot.
// Those globals therefore have to be right before that rebuild runs. Strikes reach the rules
// through soccer_note_strike, which raises a flag for a later rules step to pick up.
int32_t g_soccer_phase = SOCCER_PLAY;
int32_t g_soccer_score1 = 0;
int32_t g_soccer_score2 = 0;
int32_t g_soccer_timer = 0;
int32_t g_goals_to_win = 3;
int32_t g_ball_kind = BODY_SOCCER_BALL;
int32_t g_pitch_size = 0;
int32_t g_soccer_foul1 = 0;
int32_t g_soccer_foul2 = 0;
int32_t g_free_kick_x = 0;
int32_t g_free_kick_y = 0;
float g_crowd_excitement = 0.0f;

namespace {

constexpr int32_t SAMPLE_CHEER = 14;
constexpr int32_t SAMPLE_BOO = 15;
constexpr int32_t PITCH_MAP = 255;
// y grows downward: KICK_OFF_Y -3330 is 4000 above this floor and FREE_KICK_Y -330 is 1000 above
// it.
constexpr int32_t FLOOR_Y = 670;
constexpr int32_t KICK_OFF_Y = -3330;
constexpr int32_t FREE_KICK_Y = -330;
constexpr int32_t FREE_KICK_GAP = 2000;  // the other team lines up this far from the spot
constexpr int32_t LINE_OFFSET = 800;     // each team's line from the middle at a kick-off
constexpr int32_t FOUL_DISTANCE = 800;
constexpr int32_t SCORED_STEPS = 150;
constexpr int32_t PHASE_STEPS = 100;
constexpr int32_t BALL_TEAM = 3;
constexpr int32_t NINJA_CHARACTER = 5;
constexpr int32_t MIX_MATCH = 18;
constexpr int32_t MIX_RESET = 21;
constexpr int32_t MIX_CROWD = 22;
constexpr float MATCH_BALL_GRAVITY = 0.8f;

void scenery(float x, float y, float depth, int32_t kind, int32_t size, float p3) {
  ent_spawn(ENT_SCENERY, x, y, depth, ent_word_i(kind), ent_word_i(size), ent_word_f(1.0f), ent_word_f(p3), 0, 0,
            0, ent_word_f(1.3f), -1);
}

// The body type is checked as well as the slot, because g_ball_slot may name a slot that holds no
// ball. Callers must handle nullptr.
const Fighter* ball() {
  const Fighter* b = fighter_at(g_ball_slot);
  return b && (b->body_type == BODY_SOCCER_BALL || b->body_type == BODY_RUGBY_BALL) ? b : nullptr;
}

// The ball's head sprite now (the step's interpolation reads the current place); false without
// a ball.
bool ball_position(float* x, float* y) {
  const Fighter* b = ball();
  const Entity* head = b ? ent_at(b->head_ent) : nullptr;
  if (!head) return false;
  *x = head->x.cur;
  *y = head->y.cur;
  return true;
}

// The head sprite's position, or the head particle's while the fighter has no sprite.
void head_of(const Fighter& f, float* x, float* y) {
  const Entity* head = ent_at(f.head_ent);
  *x = head ? head->x.cur : f.particles[POINT_HEAD].x;
  *y = head ? head->y.cur : f.particles[POINT_HEAD].y;
}

// Asks for a rebuild and does no spawning itself. Fade phase 1 makes soccer_setup_match take the
// build form, which leaves the goals alone, so scores survive a kick-off. The phase given here
// decides where both teams and the ball are placed.
void restart(int32_t phase, int32_t timer) {
  g_mode_fade_phase = 1;
  g_mode_init_pending = 1;
  g_soccer_phase = phase;
  g_soccer_timer = timer;
}

void prime(Fighter& f, const char* name, int32_t team) {
  std::snprintf(f.display_name, sizeof f.display_name, "%s", name);
  f.mushroom = 0;
  f.butterflies = 0;
  f.held_ent = 0;
  f.health = 1.0f;
  f.team = team;
}

void spawn_pointer(int32_t seat, int32_t slot) {
  // A slot of -1 leaves the choice to ent_spawn, so the result is compared with the seat. A
  // mismatch is reported and the match goes on.
  const int32_t got = ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0,
                                ent_word_f(1.3f), slot);
  // The opponents find their cursors by slot: a pointer elsewhere would steer nothing.
  if (got != seat) std::fprintf(stderr, "soccer: pointer of seat %d landed in slot %d\n", seat, got);
}

// The cap keeps the seats that the spawn and cursor loops derive from this count within 8 to 12.
int32_t opponents() {
  const int32_t n = stage_opponents();
  return n > SOCCER_MAX_OPPONENTS ? SOCCER_MAX_OPPONENTS : n;
}

void setup_reset_form() {
  stage_clear_world();
  util_curve_snap(&g_fighters[0].score_curve, 0.0f);
  g_soccer_score1 = g_soccer_score2 = 0;
  g_soccer_phase = SOCCER_PLAY;
  g_soccer_timer = 300;
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_RESET, 0.0f, 0.0f);
}

// On a 6400 pitch the kick-off place is 3200 - 800 = 2400. At team 1's free kick the player stands
// at the ball's x. At team 2's he stands 2000 to the left of it, so a spot at 1500 gives -500,
// which is raised to 0.
void spawn_player() {
  const int32_t half = g_level_width / 2;
  int32_t x = half - LINE_OFFSET;
  if (g_soccer_phase == SOCCER_TEAM1_FREE_KICK) x = g_free_kick_x;
  if (g_soccer_phase == SOCCER_TEAM2_FREE_KICK) x = g_free_kick_x - FREE_KICK_GAP;
  if (x < 0) x = 0;
  // The player has to land in slot 0: the scoring, the win camera and g_local_fighter address
  // fighter 0 directly.
  if (fighter_spawn(BODY_HUMANOID, x, FLOOR_Y, 0, 1.0f) == 0) {
    prime(g_fighters[0], "PLAYER", 0);
    fighter_set_character(&g_fighters[0], g_player_character);
  }
  g_local_fighter = 0;
}

void spawn_opponents() {
  const int32_t m = g_stage_number;
  int32_t x0 = g_level_width / 2 + LINE_OFFSET;
  if (g_soccer_phase == SOCCER_TEAM2_FREE_KICK) x0 = g_free_kick_x;
  if (g_soccer_phase == SOCCER_TEAM1_FREE_KICK) x0 = g_free_kick_x + FREE_KICK_GAP;
  // Mirrors the player's limit: on a 6400 pitch a team 1 free kick at 4900 would put the first
  // ninja at 6900, so the line starts at 6400 instead.
  if (x0 > g_level_width) x0 = g_level_width;
  for (int32_t i = 0; i < opponents(); ++i) {
    // Fighter slot 8 + i matches the seat of the pointer spawned for the same opponent, which is
    // how the two are paired.
    Fighter* f = fighter_at(fighter_spawn(BODY_HUMANOID, x0 + 80 * i, FLOOR_Y, SOCCER_FIRST_OPPONENT + i, 1.01f));
    if (!f) continue;
    prime(*f, "NINJA!", 1);
    fighter_set_character(f, NINJA_CHARACTER);
    f->stats[STAT_AIM_TIME].f = soccer_stat_aim_time(m);
    f->stats[STAT_ACTION_THRESHOLD].i = soccer_stat_threshold(m);
    f->stats[STAT_LEAP_THRESHOLD].i = 300;
    f->stats[5].i = soccer_stat_threshold(m);
  }
}

void spawn_ball() {
  // A kick-off overwrites the spot with the middle of the pitch. In a free-kick phase the spot
  // stored by fouled() is used as it stands.
  if (g_soccer_phase == SOCCER_PLAY) {
    g_free_kick_x = g_level_width / 2;
    g_free_kick_y = KICK_OFF_Y;
  }
  Fighter* b = fighter_at(fighter_spawn(g_ball_kind, g_free_kick_x, g_free_kick_y, -1, 0.8f));
  if (!b) return;
  b->health = 1.0f;
  b->team = BALL_TEAM;
  // The slot was left to fighter_spawn (-1), so it is recorded here; ball() finds the ball through
  // it.
  g_ball_slot = b->slot;
}

// Starts on the ball and eases to a point 1500 below it. Needs the ball already spawned, otherwise
// the camera stays where it was.
void place_camera() {
  const Fighter* b = ball();
  if (!b) return;
  float x = 0.0f, y = 0.0f;
  head_of(*b, &x, &y);
  util_curve_snap(&g_camera.x, x);
  util_curve_snap(&g_camera.y, y);
  util_curve_snap(&g_camera.zoom, -0.6f);
  util_curve_move_to(&g_camera.x, x, 1.5f);
  util_curve_move_to(&g_camera.y, y + 1500.0f, 1.5f);
  util_curve_move_to(&g_camera.zoom, 2.0f, 1.5f);
}

void setup_build_form() {
  g_cinema_fade = 0;
  ent_remove_all();
  fighter_reset_all();
  // The pointers come straight after the clearing and before any scenery, since the opponents'
  // pointers ask for no slot and still have to land in the one equal to their seat.
  spawn_pointer(0, 0);
  for (int32_t i = 0; i < opponents(); ++i) spawn_pointer(SOCCER_FIRST_OPPONENT + i, -1);
  // The pitch is laid before the fighters because their places and the ball's are worked out from
  // g_level_width.
  world_spawn_scenery_map(PITCH_MAP);
  ent_spawn_outdoor_backdrop();
  spawn_player();
  spawn_opponents();
  spawn_ball();
  const float half = static_cast<float>(g_level_width / 2);
  // The help scrolls belong to the first match while it is goalless, so a free kick at 0-0 shows
  // them again.
  if (g_stage_number == 1 && g_soccer_score1 == 0 && g_soccer_score2 == 0) {
    ent_spawn(ENT_HELP_SCROLL, half - 500.0f, 606.0f, 1.5f, ent_word_i(30), 0, 0, 0, 0, 0, 0, 0, -1);
    ent_spawn(ENT_HELP_SCROLL, half + 500.0f, 606.0f, 1.5f, ent_word_i(31), 0, 0, 0, 0, 0, 0, 0, -1);
  }
  g_crowd_focus_x = g_level_width / 2;
  party_spawn_crowd(32);
  voice_start_loops();
  ent_spawn_butterflies(32);
  place_camera();
  g_cam_tracking = 0;
  cam_follow_living_fighters();
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_MATCH, 0.0f, 0.0f);
  g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
  // The flag that led to a free kick is still set at this point. Left standing, it would call the
  // same foul again as soon as the free kick's steps run out and play resumes.
  g_soccer_foul1 = g_soccer_foul2 = 0;
}

// A won match: the camera on the player under its stars; seat 0's click starts the next one.
void update_won() {
  g_crowd_excitement = 1.0f;
  float x = 0.0f, y = 0.0f;
  head_of(g_fighters[0], &x, &y);
  util_curve_move_to(&g_camera.zoom, 2.0f, 2.0f);
  util_curve_snap(&g_camera.x, x);
  util_curve_move_to(&g_camera.y, y - 50.0f, 0.1f);
  g_cam_tracking = 0;
  ent_spawn_star_pair(x, y - 1000.0f);
  // The timer holds back clicks for the 100 steps that goal() set, so a click made in play does
  // not skip the win.
  if (g_soccer_timer >= 1 || !cursor_fresh_left_click(0)) return;
  g_stage_number += 1;
  if (g_opponent_count < SOCCER_MAX_OPPONENTS) g_opponent_count = opponents() + 1;
  // The size must be set before the rebuild that restart() asks for, as soccer_build_pitch reads
  // it. Winning match 2 makes this match 3 and the pitch size 1.
  g_pitch_size = soccer_match_pitch(g_stage_number);
  restart(SOCCER_PLAY, PHASE_STEPS);
  g_soccer_score1 = g_soccer_score2 = 0;
}

void goal(int32_t* score, int32_t scored_phase, int32_t wins_phase) {
  *score += 1;
  g_soccer_phase = scored_phase;
  g_soccer_timer = SCORED_STEPS;
  g_game_play_sample(CH_EFFECT_1, SAMPLE_CHEER);
  g_crowd_excitement = 1.0f;
  // The winning goal replaces the scored phase, so no kick-off follows it. With three goals to
  // win, the third sets the wins phase and 100 steps in place of 150.
  if (*score >= g_goals_to_win) {
    g_soccer_phase = wins_phase;
    g_soccer_timer = PHASE_STEPS;
  }
}

// Stores the spot now, while the ball's place is known; the rebuild 100 steps later puts the ball
// there.
void fouled(int32_t phase, float spot_x) {
  g_soccer_phase = phase;
  g_soccer_timer = PHASE_STEPS;
  g_game_play_sample(CH_EFFECT_1, SAMPLE_BOO);
  g_crowd_excitement = 1.0f;
  g_free_kick_x = util_float_to_int(spot_x);
  g_free_kick_y = FREE_KICK_Y;
}

}  // namespace

bool soccer_running() { return g_mode_soccer != 0 || (g_mode_dojo != 0 && g_party_game == PARTY_SOCCER); }

int32_t soccer_pitch_factor(int32_t pitch_size) {
  switch (pitch_size) {
    case 1: return 4;
    case 2: return 6;
    default: return 2;
  }
}

int32_t soccer_match_pitch(int32_t match) { return match >= 5 ? 2 : (match >= 3 ? 1 : 0); }

// Falls by 0.1 a match down to a floor of 0.1: match 1 gives 0.4, match 3 gives 0.2, and match 5
// would give 0 but gets 0.1.
float soccer_stat_aim_time(int32_t match) {
  const float v = 0.5f - 0.1f * static_cast<float>(match);
  return v < 0.1f ? 0.1f : v;
}

// 5 x (199 - m) falls below 450 at match 110: the floor holds from there on.
int32_t soccer_stat_threshold(int32_t match) {
  const int32_t v = 5 * (199 - match);
  return v < 450 ? 450 : v;
}

void soccer_build_pitch() {
  const int32_t f = soccer_pitch_factor(g_pitch_size);
  stadium_build(f);
  // Read after stadium_build, so that the posts and the far goal fit the pitch just built.
  const float w = static_cast<float>(g_level_width);
  constexpr int32_t POST_KIND = 31;
  constexpr int32_t GOAL_KIND = 34;
  const float posts[5][2] = {{0.0f, 786.0f}, {1500.0f, 786.0f}, {w / 2.0f, 770.0f}, {w - 1500.0f, 786.0f}, {w, 770.0f}};
  // Twenty rows of five posts run from depth 2.0 to 2.0 - 0.15 x 19 = -0.85.
  for (int32_t k = 0; k < 20; ++k) {
    const float depth = 2.0f - 0.15f * static_cast<float>(k);
    for (const auto& p : posts) scenery(p[0], p[1], depth, POST_KIND, 96, 0.0f);
  }
  const float goal_y[3] = {280.0f, -620.0f, -1520.0f};
  const float goal_p3[3] = {0.0f, -32.0f, -64.0f};
  // Each goal is three pieces stacked 900 apart in y, drawn at two depths: twelve pieces for both
  // ends.
  for (const float x : {0.0f, w}) {
    for (int32_t i = 0; i < 3; ++i) {
      for (const float depth : {1.5f, 0.5f}) scenery(x, goal_y[i], depth, GOAL_KIND, 96, goal_p3[i]);
    }
  }
}

void soccer_start_game() {
  game_start_session();
  g_mode_soccer = 1;
  g_mode_dojo = g_mode_athletics = g_mode_chuchu = g_mode_ninja = 0;
  g_stage_number = 1;
  g_pitch_size = 0;
  g_opponent_count = 1;
  g_goals_to_win = 3;
  g_soccer_score1 = g_soccer_score2 = 0;
  g_soccer_phase = SOCCER_PLAY;
  // The dojo's choices and the kicking event's light ball serve only themselves.
  g_ball_kind = BODY_SOCCER_BALL;
  g_ball_gravity = MATCH_BALL_GRAVITY;
  g_game_state = STATE_PLAYING;
}

void soccer_setup_match() {
  g_hiscore_back_state = STATE_SINGLE_PLAYER_MENU;
  voice_stop_channels();
  g_world_frozen = 0;
  g_paused = 0;
  g_cam_min_zoom = 0.5f;
  g_crowd_excitement = 0.5f;
  g_hiscore_table = SOCCER_HISCORE_TABLE;
  // restart() sets fade phase 1 and so comes straight to the build form; the reset form, which
  // zeroes the scores, is for phase 0.
  if (g_mode_fade_phase == 0) {
    setup_reset_form();
  } else {
    setup_build_form();
  }
}

void soccer_update() {
  if (g_mode_init_pending) {
    soccer_setup_match();
    g_mode_init_pending = 0;
  }
  // While the fade holds the step back, the rules do not run and the phase timer keeps its value.
  if (!game_fade_step()) return;
  cam_follow_living_fighters();
  // The set-up and the goal and win views switch tracking off to steer the camera themselves; it
  // comes back once the camera has settled.
  if (cam_is_settled()) g_cam_tracking = 1;
  g_local_fighter = 0;
  cursor_update(0, g_player_inputs);
  for (int32_t i = 0; i < opponents(); ++i) cursor_update(SOCCER_FIRST_OPPONENT + i, g_player_inputs);
  party_regenerate_health();
  voice_update_loops();
  ent_spawn_mushrooms_maybe();
  ent_spawn_pot_maybe();
  // Runs before the win tests, so the step that scores the winning goal already shows the win
  // view.
  soccer_update_rules();
  if (g_soccer_phase == SOCCER_TEAM1_WINS) {
    update_won();
  } else if (g_soccer_phase == SOCCER_TEAM2_WINS && g_soccer_timer < 1 && cursor_fresh_left_click(0)) {
    stage_end_game();  // fighter 0's score goes to the soccer table
  }
}

void soccer_update_rules() {
  // At 0.002 a step, full excitement takes about 500 steps to die away.
  g_crowd_excitement -= 0.002f;
  if (g_crowd_excitement < 0.0f) g_crowd_excitement = 0.0f;
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_CROWD, 0.0f, 0.0f);
  if (g_soccer_timer > 0) g_soccer_timer -= 1;
  if (g_soccer_timer <= 0) {
    g_soccer_timer = 0;
    // Goals and fouls are judged in SOCCER_PLAY alone, so neither is called during a free kick's
    // 100 steps. A foul flag raised in that time waits and is taken up when play resumes.
    if (g_soccer_phase == SOCCER_TEAM1_FREE_KICK || g_soccer_phase == SOCCER_TEAM2_FREE_KICK) {
      g_soccer_phase = SOCCER_PLAY;
    }
  }
  float bx = 0.0f, by = 0.0f;
  // Without a ball head sprite the step ends here, with the timer and the end of a free kick
  // already dealt with.
  if (!ball_position(&bx, &by)) return;
  g_crowd_focus_x = util_float_to_int(bx);
  const float w = static_cast<float>(g_level_width);

  if (g_soccer_phase == SOCCER_PLAY && bx > w) {
    // The points are the ball's height above the floor as it crosses: at y -330 they are 670 + 330
    // = 1000. They go to fighter 0, whoever struck the ball.
    const int32_t points = util_float_to_int(670.0f - by);
    fighter_add_score(&g_fighters[0], static_cast<float>(points), 2.0f);
    ent_spawn(ENT_SCORE_POPUP, bx, by, 1.0f, ent_word_i(0), ent_word_i(points), ent_word_f(1.0f), ent_word_f(0.002f),
              0, 0, 0, 0, -1);
    goal(&g_soccer_score1, SOCCER_TEAM1_SCORED, SOCCER_TEAM1_WINS);
  }
  if (g_soccer_phase == SOCCER_TEAM1_SCORED || g_soccer_phase == SOCCER_TEAM2_SCORED) {
    util_curve_move_to(&g_camera.zoom, 0.4f, 2.0f);
    util_curve_move_to(&g_camera.x, bx, 0.5f);
    util_curve_move_to(&g_camera.y, by - 50.0f, 0.5f);
    g_cam_tracking = 0;
    g_crowd_excitement = 1.0f;
    // Drops fouls noted around the goal, so that they do not turn into a free kick after the
    // kick-off.
    g_soccer_foul1 = g_soccer_foul2 = 0;
    if (g_soccer_timer < 1) restart(SOCCER_PLAY, PHASE_STEPS);  // the kick-off
  }
  if (g_soccer_phase == SOCCER_PLAY && bx < 0.0f) goal(&g_soccer_score2, SOCCER_TEAM2_SCORED, SOCCER_TEAM2_WINS);

  const float spot_lo = static_cast<float>(SOCCER_PENALTY_DISTANCE);
  // Team 1 defends x 0, so its foul is never placed nearer than 1500: a ball at 900 gives a spot
  // at 1500. When both flags are up this one is taken, because the phase is no longer SOCCER_PLAY
  // when team 2's is tested.
  if (g_soccer_phase == SOCCER_PLAY && g_soccer_foul1) {
    fouled(SOCCER_TEAM1_FOULED, bx > spot_lo ? bx : spot_lo);
  } else if (g_soccer_phase == SOCCER_TEAM1_FOULED && g_soccer_timer < 1) {
    restart(SOCCER_TEAM2_FREE_KICK, PHASE_STEPS);
  }
  // The same limit at the far end: on a 6400 pitch it is 4900, so a ball at 6000 is brought back
  // to 4900.
  const float spot_hi = w - spot_lo;
  if (g_soccer_phase == SOCCER_PLAY && g_soccer_foul2) {
    fouled(SOCCER_TEAM2_FOULED, bx < spot_hi ? bx : spot_hi);
  } else if (g_soccer_phase == SOCCER_TEAM2_FOULED && g_soccer_timer < 1) {
    restart(SOCCER_TEAM1_FREE_KICK, PHASE_STEPS);
  }
}

// Raises a flag and leaves the phase alone; the rules act on it when in play. The distance must
// exceed 800: with the ball at 3000, a team 0 striker at 3800 is in order and one at 3801 fouls.
// Other team numbers never foul.
void soccer_note_strike(int32_t striker_team, int32_t striker_x) {
  if (!soccer_running()) return;
  float bx = 0.0f, by = 0.0f;
  if (!ball_position(&bx, &by)) return;
  const float x = static_cast<float>(striker_x);
  if (striker_team == 0 && x - bx > static_cast<float>(FOUL_DISTANCE)) g_soccer_foul1 = 1;
  if (striker_team == 1 && bx - x > static_cast<float>(FOUL_DISTANCE)) g_soccer_foul2 = 1;
}

void soccer_clear_rules() {
  g_soccer_phase = SOCCER_PLAY;
  g_soccer_score1 = g_soccer_score2 = 0;
  g_soccer_timer = 0;
  g_soccer_foul1 = g_soccer_foul2 = 0;
  g_free_kick_x = g_free_kick_y = 0;
}

void soccer_reset_state() {
  soccer_clear_rules();
  g_goals_to_win = 3;
  g_ball_kind = BODY_SOCCER_BALL;
  g_pitch_size = 0;
  g_crowd_excitement = 0.0f;
}
