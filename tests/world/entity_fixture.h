// A fresh world for entity tests: an empty pool with its free list, no fighters, idle inputs,
// an unmoved camera at zoom 1, local play, and a recording world-sprite sink.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "modes/game.h"
#include "modes/movie.h"
#include "modes/party.h"
#include "render/world_sprite.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/view.h"

// One recorded world-sprite call.
struct SpriteCall {
  float x, y, depth, width, height, scale, angle;
  int32_t red, green, blue, alpha, slot;
  bool mirror_u, mirror_v;
  float u0, v0, u1, v1;
  bool no_mip, wrap;
  float mip_bias;
  int32_t blend;
  bool flat;
};

inline std::vector<SpriteCall> g_sprite_calls;

inline bool record_sprite(float x, float y, float depth, float width, float height, float scale,
                          float angle, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                          int32_t slot, bool mirror_u, bool mirror_v, float u0, float v0, float u1,
                          float v1, bool no_mip, bool wrap, float mip_bias, int32_t blend,
                          bool flat) {
  g_sprite_calls.push_back({x, y, depth, width, height, scale, angle, red, green, blue, alpha, slot,
                            mirror_u, mirror_v, u0, v0, u1, v1, no_mip, wrap, mip_bias, blend, flat});
  return true;
}

inline void reset_world() {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  std::memset(g_platforms, 0, sizeof(g_platforms));
  for (PlayerInput& in : g_player_inputs) {
    in = PlayerInput{};
    in.raw_mouse = RAW_MOUSE_NONE;
  }
  g_net_input = PlayerInput{};
  ent_init_pool();
  ent_remove_all();
  g_cam_x = {0.0f, 0.0f};
  g_cam_y = {0.0f, 0.0f};
  g_cam_zoom = {1.0f, 1.0f};
  g_render_fraction = 1.0f;
  g_screen_shape = 1.0f;
  g_light_level[0] = g_light_level[1] = 0.0f;
  g_level_width = 3200;
  g_mode_dojo = 0;
  g_party_game = 0;
  g_movie_mode = MOVIE_OFF;
  g_paused = 0;
  g_game_state = STATE_PLAYING;
  g_net_game = 0;
  g_session_running = 0;
  g_turn_step = 0;
  g_local_seat = 0;
  g_local_fighter = 0;
  g_player_character = 0;
  g_options.mouse_update_speed = 2;
  g_in_sim_step = 0;
  g_body_spawn = ent_spawn;
  g_body_set_frame = ent_set_frame;
  g_world_sprite_sink = record_sprite;
  g_sprite_calls.clear();
}

inline int32_t spawn(int32_t type, float x = 0.0f, float y = 0.0f, float depth = 1.0f,
                     uint32_t p0 = 0, uint32_t p1 = 0, int32_t slot = -1) {
  return ent_spawn(type, x, y, depth, p0, p1, 0, 0, 0, 0, 0, ent_word_f(1.3f), slot);
}

class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_world(); }
  void TearDown() override {
    reset_world();
    g_world_sprite_sink = nullptr;
  }
};
