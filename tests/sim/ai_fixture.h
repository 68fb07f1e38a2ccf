// Computer-opponent tests: bodies laid out by hand with a head sprite each, the seat pointers,
// known random draws and draw counting.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "scene.h"
#include "sim/ai.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/party.h"
#include "world/soccer.h"

// The seed that, drawn once, leaves `after` behind: the generator run backwards.
inline uint32_t ai_seed_before(uint32_t after) {
  constexpr uint32_t A = 1103515245u;
  uint32_t inv = A;  // Newton's iteration for the inverse modulo 2^32
  for (int32_t i = 0; i < 5; ++i) inv *= 2u - A * inv;
  return (after - 12345u) * inv;
}

// Seeds the simulation stream so that the next util_random () returns `raw` (0-32767).
inline void ai_seed_next(int32_t raw) { g_sim_seed = ai_seed_before(static_cast<uint32_t>(raw) << 16); }

// Seeds the stream so that the next draws satisfy want(i, raw) for i = 0..n-1. False when none
// was found.
inline bool ai_seed_draws(int32_t n, const std::function<bool(int32_t, int32_t)>& want) {
  for (uint32_t first = 0; first < 32768u; ++first) {
    if (!want(0, static_cast<int32_t>(first))) continue;
    for (uint32_t rest = 0; rest < 131072u; ++rest) {
      const uint32_t after = ((rest >> 16) << 31) | (first << 16) | (rest & 0xffffu);
      uint32_t s = after;
      bool ok = true;
      for (int32_t i = 1; i < n && ok; ++i) ok = want(i, util_rng_next(&s));
      if (ok) {
        g_sim_seed = ai_seed_before(after);
        return true;
      }
    }
  }
  return false;
}

// Draws made since the stream stood at `before` (up to 100,000).
inline int32_t ai_draws_since(uint32_t before) {
  uint32_t s = before;
  for (int32_t n = 0; n < 100000; ++n) {
    if (s == g_sim_seed) return n;
    util_rng_next(&s);
  }
  return -1;
}

// An empty world for opponents: no fighters, entities, inputs or controllers; no soccer, no
// butterfly; both random streams from `seed`.
inline void ai_clear_world(uint32_t seed = 1234) {
  sim_clear_world();
  std::memset(g_ai_controllers, 0, sizeof g_ai_controllers);
  for (PlayerInput& in : g_player_inputs) {
    in = PlayerInput{};
    in.raw_mouse = RAW_MOUSE_NONE;
  }
  g_mode_soccer = g_mode_dojo = 0;
  g_party_game = PARTY_MOVIE_MAKER;
  g_soccer_phase = SOCCER_PLAY;
  g_butterfly_count = 0;
  g_followed_entity = 0;
  g_local_fighter = 0;
  g_render_fraction = 1.0f;
  g_game_speed = 1.0f;
  g_world_frozen = 0;
  g_sim_seed = seed;
  g_view_seed = 1234;  // the faces draw from it, and they are entities
}

// The duel's skill words: stride 128, lift 2.0, aim 0.2 s, thresholds 900, 990, 700, 990.
inline void ai_duel_stats(Fighter& f) {
  f.stats[STAT_STRIDE].i = 128;
  f.stats[STAT_LIFT_DIVISOR].f = 2.0f;
  f.stats[STAT_AIM_TIME].f = 0.2f;
  f.stats[STAT_ACTION_THRESHOLD].i = 900;
  f.stats[STAT_LEAP_THRESHOLD].i = 990;
  f.stats[STAT_BALL_THRESHOLD].i = 700;
  f.stats[STAT_MUSHROOM_THRESHOLD].i = 990;
}

// Spawns a computer seat's pointer into the first free entity slot; returns the slot.
inline int32_t ai_spawn_pointer(int32_t seat) {
  return ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
}

// One fixed step of the in-game world for two computer seats: their cursors, then the fighters
// in slot order and the entity passes.
inline void ai_step_two_seats(int32_t a, int32_t b) {
  g_in_sim_step = 1;
  ent_store_prev_state_all();
  cursor_update(a, g_player_inputs);
  cursor_update(b, g_player_inputs);
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type != BODY_NONE) fighter_update(&g_fighters[s]);
  }
  ent_run_passes();
  ent_snap_prev_state_all();
  g_in_sim_step = 0;
}

class AiTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    reset();
    g_in_sim_step = 0;
  }

  void reset() {
    ai_clear_world();
    g_in_sim_step = 1;
    // The opponents' pointers first, as the modes spawn them: entity slots 8-15.
    for (int32_t seat = 8; seat < AI_CONTROLLERS; ++seat) ai_spawn_pointer(seat);
  }

  // A standing humanoid laid out by hand around its head at (x, y), its head sprite there too,
  // the feet on the floor 120 apart, the skill words of the duel.
  Fighter& body(int32_t slot, int32_t team, float x, float y = 300.0f, int32_t type = BODY_HUMANOID) {
    Fighter& f = g_fighters[slot];
    std::memset(&f, 0, sizeof f);
    f.slot = slot;
    f.controller = slot;
    f.body_type = type;
    f.team = team;
    f.health = 1.0f;
    f.standing = 1;
    f.selected_limb = f.strike_limb = LIMB_NONE;
    f.particle_count = type == BODY_HUMANOID ? 19 : 8;
    for (int32_t i = 0; i < BODY_PARTICLES; ++i) f.particles[i].floor_y = FLOOR_Y;
    place(f, POINT_HEAD, x, y);
    place(f, POINT_NECK, x, y + 50.0f);
    place(f, POINT_CHEST, x, y + 100.0f);
    place(f, POINT_PELVIS, x, y + 200.0f);
    place(f, POINT_LEFT_WRIST, x - 100.0f, y + 150.0f);
    place(f, POINT_RIGHT_WRIST, x + 100.0f, y + 150.0f);
    place(f, POINT_LEFT_ANKLE, x - 60.0f, FLOOR_Y);
    place(f, POINT_RIGHT_ANKLE, x + 60.0f, FLOOR_Y);
    f.body_x = static_cast<int32_t>(x);
    f.head_ent = sprite(ENT_LIMB, x, y);
    f.attack_line_ent = -1;
    ai_duel_stats(f);
    return f;
  }

  static void place(Fighter& f, int32_t i, float x, float y) {
    BodyParticle& p = f.particles[i];
    p.x = p.prev_x = x;
    p.y = p.prev_y = y;
  }

  // An entity of `type` at (x, y) that nothing updates.
  static int32_t sprite(int32_t type, float x, float y) {
    const int32_t s = ent_spawn(type, x, y, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    EXPECT_GE(s, 0);
    if (s < 0) return -1;
    Entity& e = g_entities[s];
    e.x = {x, x};
    e.y = {y, y};
    return s;
  }

  static void move_head(Fighter& f, float x) {
    g_entities[f.head_ent].x = {x, x};
  }

  // The seat's pointer in entity slot `seat` with chi level p4.
  static Entity& pointer(int32_t seat, float chi) {
    Entity& e = g_entities[seat];
    if (e.type != ENT_POINTER) {
      ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, ent_word_i(seat), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), seat);
    }
    e.p4 = ent_word_f(chi);
    return e;
  }

  // The controller of seat `slot`, its cursor resting at (x, y) and aimed there.
  static AiController& controller(int32_t slot, float x = 0.0f, float y = 0.0f) {
    AiController& ai = g_ai_controllers[slot];
    ai.controller = slot;
    util_curve_snap(&ai.aim_curve_x, x);
    util_curve_snap(&ai.aim_curve_y, y);
    ai.aim_x = x;
    ai.aim_y = y;
    return ai;
  }

  // The cursor on its way somewhere far: neither arrived nor near.
  static void cursor_moving(AiController& ai) {
    util_curve_snap(&ai.aim_curve_x, -5000.0f);
    util_curve_snap(&ai.aim_curve_y, -5000.0f);
    util_curve_move_to(&ai.aim_curve_x, 9000.0f, 10.0f);
    util_curve_move_to(&ai.aim_curve_y, 9000.0f, 10.0f);
  }

  // ai_think and the number of draws it made.
  static int32_t think(AiController& ai) {
    const uint32_t before = g_sim_seed;
    ai_think(ai);
    return ai_draws_since(before);
  }
};
