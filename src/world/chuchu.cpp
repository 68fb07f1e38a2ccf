// The falling-objects game. Its counts of dragons and nest limbs are recounted at the end of a
// stage build: the in-game step counts after the mode update, so without it the first step of a
// stage would see the last stage's world (no nest: a false clear, or no dragon either: game over).
#include "world/chuchu.h"

#include <cstdio>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/voice.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/scenery.h"
#include "world/sound.h"
#include "world/spawners.h"
#include "world/stage.h"

// Runs the falling-objects game from its start through each stage's set-up, play and growth. When
// g_mode_init_pending is set, chuchu_update calls chuchu_setup_stage, where the fade phase decides
// between resetting the run and building the stage; play is stepped only when game_fade_step
// allows it. The build places spawners whose entity code calls back into
// chuchu_spawn_falling_object for each wave. g_stage_dragons and g_nest_bodies carry the
// difficulty from one build to the next: step_running raises them on a clear, and the spawn
// functions limit them. The code takes the player to be fighter 0.
uint8_t g_head_cannon_drops = 0;
int32_t g_stage_dragons = 1;
int32_t g_nest_bodies = 1;

namespace {

// An emitter's words: the flyers' script, how many it releases, the steps between them, the
// spawn point's move per flyer and the flyers' sprite set.
struct Wave {
  int32_t script, count;
  float interval, step_x, step_y, sprite_set;
};
// The emitter counts steps up to the interval, releases a flyer and starts again, removing itself
// after the last: variant 1 lets out its eight flyers over 8 * 16 = 128 steps.
constexpr Wave WAVES[4] = {
    {1, 4, 16.0f, 0.0f, 0.0f, 117.0f},
    {2, 8, 16.0f, 0.0f, 0.0f, 117.0f},
    {3, 8, 16.0f, 0.0f, 0.0f, 116.0f},
    {4, 8, 8.0f, 0.0f, 0.0f, 116.0f},
};
// Variant 4: three emitters stacked 300 apart, their flyers stepping 300 to the right.
constexpr Wave SWARM = {0, 8, 4.0f, 300.0f, 0.0f, 107.0f};
constexpr int32_t SWARM_ROWS = 3;
constexpr float SWARM_ROW_GAP = 300.0f;

void spawn_wave(const Wave& w, float x, float y) {
  // The order and kind of these words must match update_flyer_wave: script and count are read as
  // integers, the interval, moves and sprite set as floats.
  ent_spawn(ENT_FLYER_WAVE, x, y, 1.0f, ent_word_i(w.script), ent_word_i(w.count), ent_word_f(w.interval),
            ent_word_f(w.step_x), ent_word_f(w.step_y), ent_word_f(w.sprite_set), 0, ent_word_f(1.3f), -1);
}

}  // namespace

void chuchu_spawn_falling_object(int32_t variant, int32_t x, int32_t y) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (variant >= 0 && variant < 4) {
    spawn_wave(WAVES[variant], fx, fy);
  } else if (variant == 4) {
    // Smaller y is higher, so the rows stand at y, y - 300 and y - 600. Together they release 24
    // flyers in 32 steps, the last of each row 2100 to the right of the first.
    for (int32_t i = 0; i < SWARM_ROWS; ++i) spawn_wave(SWARM, fx, fy - SWARM_ROW_GAP * static_cast<float>(i));
  }
}

namespace {

constexpr int32_t MAP = 5;
constexpr int32_t FLOOR_Y = 670;
constexpr int32_t NEST_TEAM = 3;
constexpr int32_t HELP_TOPIC = 28;
constexpr int32_t BONUS_PER_STAGE = 3000;
constexpr int32_t MIX_STAGE = 18;
constexpr int32_t MIX_PLAY = 19;
constexpr int32_t DRAGON_GROWTH_BELOW = 16;

// A stage's egg nest and its nest spawners: x from the left end, the middle or the right end
// of the level, y, the wave variant and the interval in steps.
enum From : int32_t { LEFT = 0, MIDDLE = 1, RIGHT = 2 };
struct Spawner {
  From from;
  int32_t x, y, variant, interval;
};
// Only the first entries of s, as many as the spawners count says, are real; the rest are
// zero-filled and must not be spawned.
struct StageSetup {
  int32_t egg_x, egg_y;
  int32_t spawners;
  Spawner s[3];
};
constexpr StageSetup STAGES[8] = {
    {500, -700, 1, {{LEFT, 2704, -1350, 1, 2000}}},
    {3280, -1808, 2, {{LEFT, 2704, -1350, 1, 2000}, {LEFT, 1104, -2250, 0, 2500}}},
    {453, -3041, 2, {{LEFT, 1104, -2250, 1, 1500}, {LEFT, 2384, -3552, 1, 2000}}},
    {2400, -3889, 3, {{LEFT, 1104, -2250, 1, 1500}, {LEFT, 2384, -3552, 1, 2000}, {LEFT, 2416, -4544, 0, 2500}}},
    {2400, -4880, 3, {{LEFT, 1104, -2250, 2, 1500}, {LEFT, 2384, -3552, 1, 2000}, {LEFT, 2416, -4544, 2, 2000}}},
    {2400, -5840, 2, {{MIDDLE, 400, -5644, 3, 2000}, {RIGHT, -500, -5644, 3, 3000}}},
    {2320, -7072, 2, {{MIDDLE, 400, -6844, 3, 1500}, {RIGHT, -500, -6844, 3, 1500}}},
    {2320, -7072, 1, {{MIDDLE, 0, -12544, 4, 1500}}},  // stage 8 and every later one
};

// In a level 4800 wide, stage 6's two spawners land at 2400 + 400 = 2800 and 4800 - 500 = 4300.
// The width is read at the call, so setup_build_form lays the map first.
int32_t spawner_x(const Spawner& sp) {
  switch (sp.from) {
    case MIDDLE: return g_level_width / 2 + sp.x;
    case RIGHT: return g_level_width + sp.x;
    default: return sp.x;
  }
}

// The shadow is tied to its caster by the slot in its first word, so when the caster could not be
// spawned there is no shadow either.
void spawn_with_shadow(int32_t type, float x, float y, float depth, uint32_t p0) {
  const int32_t slot = ent_spawn(type, x, y, depth, p0, 0, 0, 0, 0, 0, 0, 0, -1);
  if (slot >= 0) ent_spawn(ENT_SHADOW, x, static_cast<float>(FLOOR_Y), depth, ent_word_i(slot), 0, 0, 0, 0, 0, 0, 0, -1);
}

// Falls back to the body's x and the head particle's y when the fighter has no head sprite.
void player_head(float* x, float* y) {
  const Fighter& p = g_fighters[0];
  const Entity* head = ent_at(p.head_ent);
  *x = head ? head->x.cur : static_cast<float>(p.body_x);
  *y = head ? head->y.cur : p.particles[POINT_HEAD].y;
}

// Puts the run back to stage 1 with one nest and no score. The dragon count is not touched here;
// chuchu_start_game sets it.
void setup_reset_form() {
  stage_clear_world();
  g_stage_intro_timer = STAGE_INTRO_STEPS;
  g_stage_clear_timer = 0;
  util_curve_snap(&g_fighters[0].score_curve, 0.0f);
  g_nest_bodies = 1;
  g_opponent_count = 1;
  g_stage_number = 1;
}

void spawn_stage_nests() {
  const int32_t half = g_level_width / 2;
  const int32_t nests = g_nest_bodies < 1 ? 1 : (g_nest_bodies > CHUCHU_MAX_NESTS ? CHUCHU_MAX_NESTS : g_nest_bodies);
  for (int32_t i = 0; i < nests; ++i) {
    // Nests hang 400 apart, centred on the level's middle: one at the middle, two at -200 and +200
    // from it, three at -400, 0 and +400.
    Fighter* nest = fighter_at(fighter_spawn(BODY_WASPS_NEST, half + 400 * i - (400 * nests) / 2 + 200, 370, -1, 1.0f));
    if (!nest) continue;
    nest->team = NEST_TEAM;
    nest->health = 1.0f;
  }
  voice_start_loops();
  const int32_t s = g_stage_number;
  // Stage numbers start at 1 and rows at 0. Below 1 the first row is used, above 8 the last.
  const StageSetup& st = STAGES[s < 1 ? 0 : (s > 8 ? 7 : s - 1)];
  const int32_t egg = ent_spawn(ENT_EGG_NEST, static_cast<float>(st.egg_x), static_cast<float>(st.egg_y), 1.01f, 0, 0,
                                0, 0, 0, 0, 0, 0, -1);
  if (egg >= 0) g_egg_nest_slot = egg;
  for (int32_t i = 0; i < st.spawners; ++i) {
    const Spawner& sp = st.s[i];
    // The nest reads its interval as a float word; an integer word would read as almost 0.
    ent_spawn(ENT_WASP_NEST, static_cast<float>(spawner_x(sp)), static_cast<float>(sp.y), 1.1f, ent_word_i(sp.variant),
              ent_word_f(static_cast<float>(sp.interval)), 0, 0, 0, 0, 0, 0, -1);
  }
}

// Each dragon is a chain: the body's word names the head's slot and each wing's word the body's.
// The parts are therefore spawned in that order, and a failed spawn skips the parts that would
// follow it.
void spawn_dragons() {
  const float x = static_cast<float>(g_level_width / 2);
  const int32_t n = g_stage_dragons < 0 ? 0 : (g_stage_dragons > CHUCHU_MAX_DRAGONS ? CHUCHU_MAX_DRAGONS : g_stage_dragons);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t head = ent_spawn(ENT_DRAGON_HEAD, x, 570.0f, 0.9f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
    if (head < 0) continue;
    ent_spawn(ENT_SHADOW, x, static_cast<float>(FLOOR_Y), 0.9f, ent_word_i(head), 0, 0, 0, 0, 0, 0, 0, -1);
    const int32_t body = ent_spawn(ENT_DRAGON_BODY, x, 570.0f, 0.9f, 0, ent_word_i(head), 0, 0, 0, 0, 0, 0, -1);
    if (body < 0) continue;
    // The third word tells the two wings apart: update_dragon_wing mirrors the one that holds 1.0.
    ent_spawn(ENT_DRAGON_WING, x, 570.0f, 0.9f, 0, ent_word_i(body), ent_word_f(0.0f), 0, 0, 0, 0, 0, -1);
    ent_spawn(ENT_DRAGON_WING, x, 570.0f, 0.9f, 0, ent_word_i(body), ent_word_f(1.0f), 0, 0, 0, 0, 0, -1);
  }
}

void place_camera() {
  float x = 0.0f, y = 0.0f;
  player_head(&x, &y);
  // The view starts on the player's head at zoom -0.6 and pulls back to 2.0. As x and y are sent
  // to where they already are, cam_is_settled waits for the zoom alone.
  util_curve_snap(&g_camera.x, x);
  util_curve_snap(&g_camera.y, y);
  util_curve_snap(&g_camera.zoom, -0.6f);
  util_curve_move_to(&g_camera.x, x, 1.5f);
  util_curve_move_to(&g_camera.y, y, 1.5f);
  util_curve_move_to(&g_camera.zoom, 2.0f, 0.5f);
  // With tracking on, cam_update would replace the zoom target just set with its own framing.
  g_cam_tracking = 0;
  // Zero-filled means slot 0 in every entry, not empty, which would be -1; the box shrinks to one
  // fighter.
  const int32_t follow[CAM_FOLLOW_SLOTS] = {};  // the player only
  cam_set_follow_list(follow);
}

// The counts the step's tests read, as the world now stands.
void recount() {
  // Clearing first matters: set-up code such as init_dragon_head adds to the counts itself, and
  // those would be counted twice.
  game_clear_counts();
  for (const Entity& e : g_entities) {
    if (e.type != ENT_NONE) game_count_entity(e);
  }
}

void setup_build_form() {
  g_cinema_fade = 0;
  ent_remove_all();
  fighter_reset_all();
  // In local play the camera reads the cursor from entity 0, so the pointer goes in before
  // anything else is spawned.
  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
  world_spawn_scenery_map(MAP);
  ent_spawn_outdoor_backdrop();
  // Spawned before the nests, which are fighters too: player_head and step_running read the player
  // from fighter 0.
  const int32_t player = fighter_spawn(BODY_HUMANOID, 700, FLOOR_Y, 0, 1.0f);
  if (Fighter* p = fighter_at(player)) {
    std::snprintf(p->display_name, sizeof p->display_name, "%s", "PLAYER");
    p->mushroom = 0;
    p->butterflies = 0;
    p->held_ent = 0;
    p->health = 1.0f;
    p->team = 1;
    fighter_set_character(p, g_player_character);
    g_local_fighter = player;
  }
  spawn_stage_nests();
  spawn_dragons();
  ent_spawn(ENT_HELP_SCROLL, 300.0f, 606.0f, 1.5f, ent_word_i(HELP_TOPIC), 0, 0, 0, 0, 0, 0, 0, -1);
  // Stage 3, for example, starts with 9000.
  g_time_bonus = g_stage_number * BONUS_PER_STAGE;
  place_camera();
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_STAGE, 0.0f, 0.0f);
  g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
  // A staircase of pots, one more each stage up to eight.
  for (int32_t i = 0; i < g_stage_number && -100 - 100 * i > -900; ++i) {
    spawn_with_shadow(ENT_POT, static_cast<float>(300 + 100 * i), static_cast<float>(-100 - 100 * i), 0.9f,
                      ent_word_i(6));
  }
  sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_PLAY, 0.0f, 0.0f);
  // Has to come last, when every dragon and nest of the stage has been spawned.
  recount();
}

void step_running() {
  stage_step_clock(false);  // the bonus may run below 0: it then awards nothing
  // Hands the view from the opening zoom to the automatic framing.
  if (cam_is_settled()) g_cam_tracking = 1;
  g_local_fighter = 0;
  cursor_update(0, g_player_inputs);
  voice_update_loops();
  ent_spawn_mushrooms_maybe();
  ent_spawn_pot_maybe();
  // Holds on every step while the stage stands cleared; the difficulty rises only on the step
  // where stage_step_clear returns true.
  if (g_dragon_count > 0 && g_nest_limb_count == 0) {
    const bool next = stage_step_clear(true);
    sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_PLAY, 0.0f, 0.0f);
    if (next) {
      if (g_opponent_count < STAGE_MAX_OPPONENTS) g_opponent_count = stage_opponents() + 1;
      // Dragons grow by the nest count before it is raised below. The limit is tested before
      // adding, so 15 dragons and 3 nests still become 18, while 16 grow no further.
      if (g_stage_dragons < DRAGON_GROWTH_BELOW) g_stage_dragons += g_nest_bodies;
      if (g_stage_number % 2 == 0 && g_nest_bodies < CHUCHU_MAX_NESTS) g_nest_bodies += 1;
    }
  }
  // Losing the last dragon does not end the game while a nest remains; destroying the last nest
  // then ends it instead of clearing the stage.
  const bool nothing_left = g_nest_limb_count == 0 && g_dragon_count == 0;
  if (nothing_left || g_fighters[0].health <= 0.0f) stage_end_game();
  // Replaces the 2.5 from the set-up on the first running step; while cannon_ent is set the view
  // stays at 3.0 or wider.
  g_cam_min_zoom = g_fighters[0].cannon_ent != 0 ? 3.0f : 0.5f;
}

}  // namespace

void chuchu_start_game() {
  game_start_session();
  g_mode_chuchu = 1;
  g_mode_dojo = g_mode_athletics = g_mode_soccer = g_mode_ninja = 0;
  // Set here because the reset form leaves it alone; a count grown in an earlier game would
  // otherwise carry over.
  g_stage_dragons = 1;
  g_game_state = STATE_PLAYING;
}

void chuchu_setup_stage() {
  voice_stop_channels();
  g_world_frozen = 0;
  g_paused = 0;
  g_hiscore_table = CHUCHU_HISCORE_TABLE;
  g_cam_min_zoom = 2.5f;
  g_head_cannon_drops = 1;
  // The settings above apply in both phases; only the world's part differs.
  if (g_mode_fade_phase == 0) {
    setup_reset_form();
  } else {
    setup_build_form();
  }
}

void chuchu_update() {
  g_hiscore_back_state = STATE_SINGLE_PLAYER_MENU;
  if (g_mode_init_pending) {
    chuchu_setup_stage();
    g_mode_init_pending = 0;
  }
  // Comes after the set-up, so that the list names the fighters just spawned. It replaces the list
  // place_camera made.
  cam_follow_living_fighters();
  if (game_fade_step()) step_running();
}

void chuchu_reset_state() {
  g_head_cannon_drops = 0;
  g_stage_dragons = 1;
  g_nest_bodies = 1;
}
