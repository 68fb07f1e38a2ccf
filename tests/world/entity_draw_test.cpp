// Drawing one entity through the world-sprite sink, and the depth order of the scene.
#include <cmath>
#include <limits>

#include "entity_fixture.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/entity_draw.h"
#include "sim/character.h"
#include "sim/devices.h"

namespace {

class Draw : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    g_sprite_sets[5][2] = 40;
    g_mouse_dx = g_mouse_dy = 0;
  }
  void TearDown() override {
    g_sprite_sets[5][2] = 0;
    EntityTest::TearDown();
  }
  // A white, plain entity at (300, 200) and `depth`, textured by set 5, frame 2: the common
  // start values of a spawn without a set-up, under a type that has one (a limb shadow).
  static Entity& plain(float depth, int32_t slot = -1) {
    const int32_t s = spawn(ENT_SCENERY, 300.0f, 200.0f, depth, 0, 0, slot);
    Entity& e = g_entities[s];
    e.type = ENT_LIMB_SHADOW;
    e.sprite_set = 5;
    e.frame = 2.0f;
    return e;
  }
};

TEST_F(Draw, LightAndDistanceDarkenTheColour) {
  Entity& e = plain(2.0f);
  e.angle = {0.5f, 0.5f};
  e.mip_bias = 0.7f;
  e.frame_offset = 3;
  e.flip_x = 1;
  e.wrap = 1;
  e.flat = 1;
  e.tex_u1 = 0.5f;
  ent_draw(e);
  ASSERT_EQ(g_sprite_calls.size(), 1u);
  const SpriteCall& c = g_sprite_calls[0];
  EXPECT_EQ(c.red, 109);
  EXPECT_EQ(c.green, 72);
  EXPECT_EQ(c.blue, 72);
  EXPECT_EQ(c.alpha, 255);
  EXPECT_EQ(c.slot, 43);
  EXPECT_EQ(c.x, 300.0f);
  EXPECT_EQ(c.y, 200.0f);
  EXPECT_EQ(c.depth, 2.0f);
  EXPECT_EQ(c.width, 256.0f);
  EXPECT_EQ(c.height, 256.0f);
  EXPECT_EQ(c.angle, 0.5f);
  EXPECT_EQ(c.mip_bias, 0.7f);
  EXPECT_TRUE(c.mirror_u);
  EXPECT_FALSE(c.mirror_v);
  EXPECT_TRUE(c.wrap);
  EXPECT_TRUE(c.flat);
  EXPECT_EQ(c.u1, 0.5f);
  // Full light on the fighters' plane: full colour.
  g_sprite_calls.clear();
  g_light_level[0] = g_light_level[1] = 1.0f;
  e.depth = {1.0f, 1.0f};
  ent_draw(e);
  ASSERT_EQ(g_sprite_calls.size(), 1u);
  EXPECT_EQ(g_sprite_calls[0].red, 255);
  EXPECT_EQ(g_sprite_calls[0].blue, 255);
}

TEST_F(Draw, ReflectionComesFirst) {
  Entity& e = plain(2.0f);
  e.angle = {0.5f, 0.5f};
  e.reflect = 1;
  e.mip_bias = 0.7f;
  ent_draw(e);
  ASSERT_EQ(g_sprite_calls.size(), 2u);
  const SpriteCall& r = g_sprite_calls[0];
  EXPECT_EQ(r.x, 300.0f);
  EXPECT_EQ(r.y, 1500.0f);
  EXPECT_EQ(r.angle, -0.5f);
  EXPECT_TRUE(r.mirror_v);
  EXPECT_EQ(r.red, 26);
  EXPECT_EQ(r.green, 17);
  EXPECT_EQ(r.blue, 36);
  EXPECT_EQ(r.mip_bias, 2.0f);
  EXPECT_EQ(r.alpha, 255);
  const SpriteCall& m = g_sprite_calls[1];
  EXPECT_EQ(m.y, 200.0f);
  EXPECT_FALSE(m.mirror_v);
  EXPECT_EQ(m.mip_bias, 0.7f);
}

TEST_F(Draw, UnlitAndAddColourDrawAtFullBrightness) {
  for (int32_t how = 0; how < 2; ++how) {
    g_sprite_calls.clear();
    Entity& e = plain(6.0f);
    if (how == 0) e.unlit = 1;
    if (how == 1) e.blend = 4;
    ent_draw(e);
    ASSERT_EQ(g_sprite_calls.size(), 1u);
    EXPECT_EQ(g_sprite_calls[0].red, 255) << how;
    EXPECT_EQ(g_sprite_calls[0].green, 255) << how;
    EXPECT_EQ(g_sprite_calls[0].blue, 255) << how;
    ent_remove(e);
  }
}

TEST_F(Draw, WhatIsNotDrawn) {
  struct Case {
    const char* what;
    void (*spoil)(Entity&);
  };
  const Case cases[] = {
      {"alpha 0.9 truncates to 0", [](Entity& e) { e.alpha = {0.9f, 0.9f}; }},
      {"negative alpha", [](Entity& e) { e.alpha = {-5.0f, -5.0f}; }},
      {"NaN alpha", [](Entity& e) { e.alpha.cur = std::numeric_limits<float>::quiet_NaN(); }},
      {"behind the camera", [](Entity& e) { e.depth = {-1.0f, -1.0f}; }},
      {"frame 32", [](Entity& e) { e.frame = 32.0f; }},
      {"negative frame", [](Entity& e) { e.frame = -1.0f; }},
      {"NaN frame", [](Entity& e) { e.frame = std::numeric_limits<float>::quiet_NaN(); }},
      {"row beyond the sets", [](Entity& e) { e.sprite_set = SPRITE_SET_COUNT; }},
      {"negative row", [](Entity& e) { e.sprite_set = -1; }},
      {"a type without a set-up (the particle sprite)", [](Entity& e) { e.type = ENT_PARTICLE_SPRITE; }},
      {"a type outside the catalogue", [](Entity& e) { e.type = 85; }},
  };
  for (const Case& c : cases) {
    g_sprite_calls.clear();
    Entity& e = plain(1.0f);
    c.spoil(e);
    ent_draw(e);
    EXPECT_TRUE(g_sprite_calls.empty()) << c.what;
    ent_remove(e);
  }
  // Just in front of the camera it still draws.
  Entity& e = plain(-0.998f);
  ent_draw(e);
  EXPECT_EQ(g_sprite_calls.size(), 1u);
  // With no sink installed nothing is drawn and nothing fails.
  g_world_sprite_sink = nullptr;
  ent_draw(e);
}

TEST_F(Draw, CursorsHideWhileADojoMovieIsPlayedBack) {
  spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, 0);
  Entity& p = g_entities[0];
  p.sprite_set = 5;
  p.frame = 2.0f;
  Entity& other = plain(1.0f);
  g_mode_dojo = 1;
  g_party_game = 0;
  g_movie_mode = MOVIE_PLAY;
  ent_draw(p);
  ent_draw(other);
  EXPECT_EQ(g_sprite_calls.size(), 1u);
  g_paused = 1;  // paused: the cursor shows
  ent_draw(p);
  EXPECT_EQ(g_sprite_calls.size(), 2u);
}

TEST_F(Draw, DeeperFirstThenLowerSlot) {
  plain(1.0f, 3);       // slot 3
  plain(5.0f);          // slot 8
  plain(1.0f);          // slot 9
  Entity& nan = plain(1.0f);  // slot 10
  nan.depth = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  plain(2.0f, 1);       // slot 1
  g_cam_zoom = {10.0f, 10.0f};  // keep everything in front of the camera
  ent_draw_all();
  // The NaN depth sorts as the deepest; equal depths go by slot.
  const int32_t order[] = {10, 8, 1, 3, 9, 0, 2, 4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_entity_draw_order[i], order[i]) << i;
  ASSERT_EQ(g_sprite_calls.size(), 5u);
  EXPECT_TRUE(std::isnan(g_sprite_calls[0].depth));
  const float depths[] = {5.0f, 2.0f, 1.0f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_sprite_calls[i + 1].depth, depths[i]) << i;
  // The comparator is a strict order.
  EXPECT_EQ(ent_compare_draw_depth(9, 9), 0);
  EXPECT_LT(ent_compare_draw_depth(3, 9), 0);
  EXPECT_GT(ent_compare_draw_depth(9, 3), 0);
  EXPECT_LT(ent_compare_draw_depth(10, 8), 0);
  EXPECT_GT(ent_compare_draw_depth(8, 10), 0);
}

TEST_F(Draw, NetworkGameDrawsTheLocalCursorAhead) {
  g_net_game = 1;
  g_local_seat = 0;
  g_net_input.x = 100.0f;
  g_net_input.y = 50.0f;
  spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, 0);
  Entity& p = g_entities[0];
  p.x = {400.0f, 400.0f};
  p.y = {300.0f, 300.0f};
  p.alpha = {64.0f, 64.0f};
  ent_draw(p);
  ASSERT_EQ(g_sprite_calls.size(), 1u);
  EXPECT_EQ(g_sprite_calls[0].x, 100.0f);
  EXPECT_EQ(g_sprite_calls[0].y, 50.0f);
  // A line of the local seat is redrawn from its limb end to the local cursor.
  g_sprite_calls.clear();
  const int32_t s = spawn(ENT_ATTACK_LINE, 0, 0, 1.0f, ent_word_i(0));
  Entity& line = g_entities[s];
  line.alpha = {255.0f, 255.0f};
  line.x = {200.0f, 200.0f};  // from the limb at (200, 300) to a cursor at (200, 100)
  line.y = {200.0f, 200.0f};
  line.height = {200.0f, 200.0f};
  line.angle = {0.0f, 0.0f};
  g_net_input.x = 400.0f;
  g_net_input.y = 300.0f;
  ent_draw(line);
  ASSERT_EQ(g_sprite_calls.size(), 1u);
  const SpriteCall& c = g_sprite_calls[0];
  EXPECT_NEAR(c.x, 300.0f, 1e-3f);
  EXPECT_NEAR(c.y, 300.0f, 1e-3f);
  EXPECT_NEAR(c.height, 200.0f, 1e-3f);
  EXPECT_NEAR(c.angle, world_angle_to(400.0f, 300.0f, 200.0f, 300.0f) + 3.14159265f, 1e-5f);
  // Another seat's pointer stays where the turns put it.
  g_sprite_calls.clear();
  spawn(ENT_POINTER, 0, 0, 1.0f, ent_word_i(1), 0, 1);
  g_entities[1].x = {700.0f, 700.0f};
  g_entities[1].alpha = {64.0f, 64.0f};
  ent_draw(g_entities[1]);
  ASSERT_EQ(g_sprite_calls.size(), 1u);
  EXPECT_EQ(g_sprite_calls[0].x, 700.0f);
}

TEST_F(Draw, InterpolatesBetweenSteps) {
  Entity& e = plain(1.0f);
  e.x = {100.0f, 200.0f};
  e.alpha = {100.0f, 200.0f};
  e.angle = {3.0f, -3.0f};
  g_render_fraction = 0.5f;
  ent_draw(e);
  ASSERT_EQ(g_sprite_calls.size(), 1u);
  EXPECT_EQ(g_sprite_calls[0].x, 150.0f);
  EXPECT_EQ(g_sprite_calls[0].alpha, 150);
  EXPECT_NEAR(g_sprite_calls[0].angle, 3.1416f, 1e-3f);  // the shorter way round
}

}  // namespace
