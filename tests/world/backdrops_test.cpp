// The setting's entity types: the skies and the sun and moon with the day phase, clouds and the
// layers of space, scenery objects (size, colour, tiling, animation, sway), platforms, grass, the
// screen overlay, water drops and stadium pieces.
#include <cmath>
#include <vector>

#include "entity_fixture.h"
#include "sim/body.h"
#include "sim/sim_fixture.h"
#include "util/util_math.h"
#include "world/game.h"
#include "world/motion.h"
#include "world/pulses.h"
#include "world/spawners.h"

namespace {

// Each test spawns entities through the static helpers, steps them one at a time and reads the
// result from g_entities by the slot the helper returned. Nothing moves unless a test steps it, so
// an entity's state straight after spawning is what its set-up left there.
class Backdrops : public InStepEntityTest<4242> {
 protected:
  // An entity of `type` with its words, as the spawners make them.
  static int32_t make(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
                      uint32_t p3 = 0, uint32_t p4 = 0, uint32_t p5 = 0, uint32_t p6 = 0) {
    // The words are raw 32-bit values, so a float has to go through ent_word_f and an integer
    // through ent_word_i. Words left out are 0.
    return ent_spawn(type, x, y, depth, p0, p1, p2, p3, p4, p5, p6, ent_word_f(1.3f), -1);
  }
  // Packs a scenery object's words in the order kind, shade, angle, width added, height added,
  // sway, flip. The sway comes from the kind's row in g_scenery_kinds, so a test picks a sway by
  // picking a kind.
  static int32_t scenery(int32_t kind, float x = 500.0f, int32_t shade = 0, float angle = 0.0f, float width_add = 0.0f,
                         float height_add = 0.0f, float flip = 0.0f) {
    return make(ENT_SCENERY, x, 400.0f, 1.5f, ent_word_i(kind), ent_word_i(shade), ent_word_f(angle),
                ent_word_f(width_add), ent_word_f(height_add),
                ent_word_f(static_cast<float>(g_scenery_kinds[kind].sway)), ent_word_f(flip));
  }
  // One step of one entity, as the pass runs it (the previous halves copied first).
  static void step(int32_t slot) {
    ent_store_prev_state(g_entities[slot]);
    // With the store done first, prev holds the value from before the step and cur the one after
    // it, unless the update writes both halves itself.
    update(slot);
  }
  static void at_phase(float phase) {
    // Moves the present light and dark levels into the previous halves before game_step_light runs
    // for the new phase. The entities must be stepped afterwards to pick the phase up.
    g_day_phase = phase;
    g_light_level[0] = g_light_level[1];
    g_dark_level[0] = g_dark_level[1];
    game_step_light();
  }
};

TEST_F(Backdrops, TheSkiesSunAndMoonFollowTheDayPhase) {
  g_level_width = 4000;
  const int32_t sky_2 = make(ENT_SKY_2, 2000.0f, -3950.0f, 20.0000992f);
  const int32_t sky_1 = make(ENT_SKY_1, 2000.0f, -3950.0f, 20.0f);
  const int32_t sun = make(ENT_SUN, 1000.0f, 500.0f, 19.5f);
  const int32_t moon = make(ENT_MOON, 1000.0f, 500.0f, 19.5f);
  // Sun and moon swing 12000 either side of y 670: 670 - 12000 = -11330 and 670 + 12000 = 12670. A
  // smaller y is higher up, so at phase 0.75 the sun is at its top and both skies are opaque, and
  // at 0.25 the moon is up and both are clear. Both stay at x 2000, the middle of the 4000 wide
  // level.
  struct Case {
    float phase;
    float sun_y, moon_y, alpha;
  } cases[] = {{0.75f, -11330.0f, 12670.0f, 255.0f}, {0.25f, 12670.0f, -11330.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    at_phase(c.phase);
    for (int32_t s : {sky_2, sky_1, sun, moon}) step(s);
    EXPECT_NEAR(g_entities[sun].x.cur, 2000.0f, 0.01f);
    EXPECT_NEAR(g_entities[sun].y.cur, c.sun_y, 0.01f);
    EXPECT_NEAR(g_entities[moon].y.cur, c.moon_y, 0.01f);
    EXPECT_EQ(g_entities[sky_1].alpha.cur, c.alpha) << "the day sky";
    EXPECT_EQ(g_entities[sky_2].alpha.cur, c.alpha) << "the evening sky";
  }
  // All day long the moon stands at the sun's x; the evening sky's red and green are its alpha.
  for (int32_t k = 0; k < 200; ++k) {
    at_phase(static_cast<float>(k) * 0.005f);
    for (int32_t s : {sky_2, sun, moon}) step(s);
    ASSERT_EQ(g_entities[moon].x.cur, g_entities[sun].x.cur) << k;
    ASSERT_EQ(g_entities[moon].y.cur, 670.0f - (g_entities[sun].y.cur - 670.0f)) << k;  // mirrored
    const Entity& e = g_entities[sky_2];
    ASSERT_EQ(e.red.prev, e.alpha.prev) << k;
    ASSERT_EQ(e.red.cur, e.alpha.cur) << k;
    ASSERT_EQ(e.green.cur, e.alpha.cur) << k;
  }
  // They turn slowly.
  const float sun_angle = g_entities[sun].angle.cur;
  const float moon_angle = g_entities[moon].angle.cur;
  step(sun);
  step(moon);
  EXPECT_NEAR(g_entities[sun].angle.cur - sun_angle, 0.01f, 1e-5f);
  EXPECT_NEAR(g_entities[moon].angle.cur - moon_angle, 0.001f, 1e-5f);
}

TEST_F(Backdrops, TheSetUpsSizeTheBackdropsByTheLevel) {
  g_level_width = 4900;
  // The two skies, the space backdrop, the aerial and matte 3 scale with the level, for example
  // 4900 x 16 = 78400 for a sky, while the other widths are fixed. Since the size is read right
  // after spawning, g_level_width has to be set before the spawn.
  struct Case {
    int32_t type;
    float width, height;
    int32_t sprite_set;
    float mip_offset;
    uint8_t reflect, unlit;
  } cases[] = {
      {ENT_SKY_2, 4900.0f * 16, 9600.0f, 64, -6.0f, 1, 1},   {ENT_SKY_1, 4900.0f * 16, 9600.0f, 65, -6.0f, 1, 1},
      {ENT_SPACE_BACKDROP, 4900.0f * 7, 9600.0f, 67, -5.0f, 0, 1},
      {ENT_BACKDROP_AERIAL, 4900.0f * 15, 7200.0f, 66, -4.0f, 0, 0},
      {ENT_BACKDROP_MATTE_3, 4900.0f * 3, 2400.0f, 68, 0.0f, 0, 0},
      {ENT_BACKDROP_MATTE_1, 4096.0f, 2048.0f, 69, 0.0f, 1, 0},
      {ENT_SUN, 3000.0f, 3000.0f, 88, -5.0f, 0, 1},          {ENT_MOON, 4000.0f, 4000.0f, 87, -5.0f, 0, 1},
      {ENT_PATH, 800.0f, 800.0f, 71, 0.0f, 0, 0},            {ENT_GOLD_BUDDHA, 700.0f, 1000.0f, 72, 0.0f, 0, 0},
      {ENT_EGG_NEST, 650.0f, 350.0f, 123, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Entity& e = g_entities[make(c.type, 100.0f, 100.0f, 5.0f)];
    EXPECT_EQ(e.width.cur, c.width);
    EXPECT_EQ(e.height.cur, c.height);
    EXPECT_EQ(e.sprite_set, c.sprite_set);
    EXPECT_EQ(e.user_a, c.mip_offset);
    EXPECT_EQ(e.reflect, c.reflect);
    EXPECT_EQ(e.unlit, c.unlit);
  }
  // The space backdrop places itself high over the level's middle.
  const Entity& space = g_entities[make(ENT_SPACE_BACKDROP, 800.0f, -8000.0f, 20.0f)];
  // The 800 and -8000 given to the spawn are ignored: x becomes 4900 / 2 = 2450.
  EXPECT_EQ(space.x.cur, 2450.0f);
  EXPECT_EQ(space.y.cur, -19000.0f);
  // Rocks take their angle and scale from their words and a random tint.
  const Entity& rocks = g_entities[make(ENT_ROCKS, 0, 0, 1.0f, ent_word_f(0.5f), ent_word_f(2.0f))];
  EXPECT_EQ(rocks.angle.cur, 0.5f);
  EXPECT_EQ(rocks.scale.cur, 2.0f);
  EXPECT_GE(rocks.red.cur, 100.0f);
  EXPECT_GE(rocks.green.cur, 200.0f);
}

TEST_F(Backdrops, CloudsApproachFasterInSlowMotionAndComeBackFarOff) {
  const int32_t c = make(ENT_CLOUD, 300.0f, -4000.0f, 10.0f, ent_word_i(700));
  const Entity& e = g_entities[c];
  EXPECT_EQ(e.width.cur, 700.0f);
  // The spawn passed 0 for this word, so the 0.01 was written by the cloud's own set-up.
  EXPECT_EQ(ent_float(e.p3), 0.01f);
  EXPECT_EQ(e.alpha.cur, 96.0f);
  g_game_speed = 1.0f;
  step(c);
  const float normal = 10.0f - g_entities[c].depth.cur;
  // Floats just below 10 lie about 0.00000095 apart, so a difference of depths is only good to
  // about 1e-6. That is also why the ratio below gets a tolerance of a whole unit.
  EXPECT_NEAR(normal, 0.00275f, 1e-6f);
  g_game_speed = 0.3f;
  const float before = g_entities[c].depth.cur;
  step(c);
  const float slow = before - g_entities[c].depth.cur;
  // A slow step therefore covers about 0.00275 x 83 = 0.228 of depth.
  EXPECT_NEAR(slow / normal, 83.0f, 1.0f);
  g_game_speed = 1.0f;

  // Past the viewer a new cloud starts at depth 18 where it was, sized by one draw.
  g_entities[c].depth.cur = -3.999f;
  // The expected size is drawn from a copy of the seed, which leaves the simulation's stream
  // untouched for the step. The prediction holds only while the size is the first draw the step
  // takes from that stream. Sizes run from 128 to 128 + 2047 = 2175.
  uint32_t stream = g_sim_seed;
  const int32_t size = 128 + util_rng_next(&stream) % 2048;
  step(c);
  const std::vector<const Entity*> clouds = of_type(ENT_CLOUD);
  ASSERT_EQ(clouds.size(), 1u);
  // The replacement sits in another slot, so a slot number kept from before the step no longer
  // leads to the cloud. It has to be looked up by type.
  EXPECT_NE(clouds[0]->slot, c);
  EXPECT_EQ(clouds[0]->depth.cur, 18.0f);
  EXPECT_EQ(clouds[0]->x.cur, 300.0f);
  EXPECT_EQ(clouds[0]->y.cur, -4000.0f);
  EXPECT_EQ(ent_int(clouds[0]->p0), size);
}

TEST_F(Backdrops, SpaceLayersFadeInFlyByAndStartOver) {
  g_level_width = 3600;
  const int32_t s = make(ENT_SPACE_LAYER, 1800.0f, -16000.0f, 0.0f, ent_word_i(8192), ent_word_i(1));
  EXPECT_EQ(g_entities[s].width.cur, 8192.0f);
  EXPECT_EQ(g_entities[s].alpha.cur, 0.0f);
  for (int32_t k = 1; k <= 3; ++k) {
    step(s);
    EXPECT_EQ(g_entities[s].alpha.cur, static_cast<float>(k)) << "fading in";
  }
  // One step from here is enough to start the layer over. Unlike a cloud, the new layer keeps the
  // old one's size as well as its place, and it returns to depth 10 with alpha 0 to fade in again.
  g_entities[s].depth.cur = -9.95f;
  step(s);
  const std::vector<const Entity*> layers = of_type(ENT_SPACE_LAYER);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0]->x.cur, 1800.0f);
  EXPECT_EQ(layers[0]->y.cur, -16000.0f);
  EXPECT_EQ(layers[0]->depth.cur, 10.0f);
  EXPECT_EQ(ent_int(layers[0]->p0), 8192);
  EXPECT_EQ(layers[0]->alpha.cur, 0.0f) << "a new layer";
}

TEST_F(Backdrops, SceneryIsSizedColouredAndMirroredFromItsKind) {
  // The additions go on top of the kind's template: 512 + 10 = 522 wide and 512 - 12 = 500 high.
  // The colour is 255 less the shade, held to 0..255, so 40 gives 215, 300 gives 0 and -50 gives
  // 255. INT32_MIN is there because 255 - INT32_MIN does not fit an int32. Kind 60 has no size of
  // its own, so the additions are the whole size. A flip of 0.5 does not mirror, 1 does.
  struct Case {
    const char* what;
    int32_t kind, shade;
    float width_add, height_add, flip;
    float width, height, colour;
    uint8_t flip_x;
  } cases[] = {
      {"rocks", 6, 40, 10.0f, -12.0f, 1.0f, 522.0f, 500.0f, 215.0f, 1},
      {"a shade past 255", 6, 300, 0.0f, 0.0f, 0.5f, 512.0f, 512.0f, 0.0f, 0},
      {"a negative shade", 6, -50, 0.0f, 0.0f, 0.0f, 512.0f, 512.0f, 255.0f, 0},
      {"the lowest shade", 6, INT32_MIN, 0.0f, 0.0f, 0.0f, 512.0f, 512.0f, 255.0f, 0},
      {"an empty template", 60, 0, 30.0f, 40.0f, 0.0f, 30.0f, 40.0f, 255.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Entity& e = g_entities[scenery(c.kind, 500.0f, c.shade, 0.3f, c.width_add, c.height_add, c.flip)];
    EXPECT_EQ(e.width.cur, c.width);
    EXPECT_EQ(e.height.cur, c.height);
    EXPECT_EQ(e.red.cur, c.colour);
    EXPECT_EQ(e.blue.cur, c.colour);
    EXPECT_EQ(e.flip_x, c.flip_x);
    EXPECT_EQ(e.angle.cur, 0.3f);
    EXPECT_EQ(e.sprite_set, g_scenery_kinds[c.kind].sprite_set);
  }
  // Kind 14's decal (set 81) lies flat, upside down, half seen.
  const Entity& decal = g_entities[scenery(14)];
  EXPECT_EQ(decal.flat, 1);
  EXPECT_EQ(decal.flip_y, 1);
  EXPECT_EQ(decal.alpha.cur, 128.0f);
}

TEST_F(Backdrops, WideAndTallSceneryTiles) {
  // The repeat count is the size over the template's size with the fraction dropped: 1600 / 500 =
  // 3.2 gives 3, and 1400 / 400 = 3.5 also gives 3, not 4. A ratio of exactly 2 stays a single
  // stretched picture, while 1500 / 600 = 2.5 tiles twice. Each axis is judged alone, and wrap is
  // set as soon as one of them tiles.
  struct Case {
    const char* what;
    int32_t kind;
    float width_add, height_add;
    uint8_t wrap;
    float u1, v1;
  } cases[] = {
      {"grass three wide", 3, 1100.0f, 0.0f, 1, 3.0f, 1.0f},     // 1600 / 500
      {"grass just twice as wide", 3, 500.0f, 0.0f, 0, 1.0f, 1.0f},
      {"a path across", 4, 900.0f, 0.0f, 1, 2.0f, 1.0f},        // 1500 / 600
      {"a statue never tiles", 5, 3000.0f, 3000.0f, 0, 1.0f, 1.0f},
      {"a wall both ways", 12, 700.0f, 1000.0f, 1, 3.0f, 4.0f},  // 1000 / 300, 1300 / 300
      {"tall only", 16, 0.0f, 1000.0f, 1, 1.0f, 3.0f},          // 1400 / 400
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Entity& e = g_entities[scenery(c.kind, 500.0f, 0, 0.0f, c.width_add, c.height_add)];
    EXPECT_EQ(e.wrap, c.wrap);
    EXPECT_EQ(e.tex_u1, c.u1);
    EXPECT_EQ(e.tex_v1, c.v1);
    EXPECT_EQ(e.tex_u0, 0.0f);
    EXPECT_EQ(e.tex_v0, 0.0f);
  }
  // Tiled grass stands still; grass of its own width sways.
  EXPECT_EQ(ent_float(g_entities[scenery(3, 500.0f, 0, 0.0f, 1100.0f)].p5), 0.0f);
  EXPECT_EQ(ent_float(g_entities[scenery(3, 500.0f)].p5), 2.0f);
}

TEST_F(Backdrops, SceneryAnimatesInALoopAndSwaysOutOfStep) {
  // Kind 17: sprite set 84 holds one frame, then 999; 0.3 frames a step.
  const int32_t s = scenery(17, 500.0f);
  std::vector<float> frames;
  for (int32_t k = 0; k < 5; ++k) {
    step(s);
    frames.push_back(g_entities[s].frame);
  }
  // The fourth step would reach 1.2, past the only frame, and the counter restarts at exactly 0
  // rather than carrying the 0.2 over. 0.90000004 is what adding 0.3 three times gives in f32.
  EXPECT_EQ(frames, (std::vector<float>{0.3f, 0.6f, 0.90000004f, 0.0f, 0.3f}));
  EXPECT_EQ(g_entities[s].ground_x, -10000000.0f) << "scenery never asks for the ground";

  // Every entry gets a different value, so the resulting angle shows which one was used.
  for (int32_t i = 0; i < 8; ++i) g_pulse_sines[i] = 0.1f * static_cast<float>(i + 1);
  // The entry depends on x with its fraction dropped, so 6.9 picks 6, and a negative x picks entry
  // 0 instead of indexing before the table. At x 703 entry 3 holds 0.4, which turns the angle from
  // 0.2 to 0.2 + 0.4 x 0.01 = 0.204.
  struct Case {
    float x;
    int32_t entry;
  } cases[] = {{703.0f, 3}, {700.0f, 0}, {6.9f, 6}, {-5.0f, 0}, {-701.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const int32_t o = scenery(31, c.x, 0, 0.2f);  // sway 1
    step(o);
    EXPECT_EQ(g_entities[o].angle.cur, 0.2f + g_pulse_sines[c.entry] * 1.0f * 0.01f);
  }
  // Without a sway amount the angle stays as set.
  const int32_t still = scenery(6, 703.0f, 0, 0.2f);
  step(still);
  EXPECT_EQ(g_entities[still].angle.cur, 0.2f);
}

TEST_F(Backdrops, GrassWavesAndTheOverlayFollowsTheCamera) {
  const int32_t g = make(ENT_GRASS, 0, 0, 1.0f);
  g_entities[g].frame = 7.8f;
  step(g);
  // Grass keeps the remainder when it wraps: 7.8 + 0.3 = 8.1 becomes 0.1, unlike the scenery
  // animation, which restarts at 0.
  EXPECT_NEAR(g_entities[g].frame, 0.1f, 1e-5f);
  step(g);
  EXPECT_NEAR(g_entities[g].frame, 0.4f, 1e-5f);

  const int32_t o = make(ENT_SCREEN_OVERLAY, 50.0f, 50.0f, 1.0f);
  EXPECT_EQ(g_entities[o].x.cur, 0.0f);
  g_cam_x = {10.0f, 20.0f};
  g_cam_y = {30.0f, 40.0f};
  g_cam_zoom = {1.5f, 2.0f};
  for (const float frame : {1.0f, 2.0f, 3.0f, 0.0f}) {
    step(o);
    EXPECT_EQ(g_entities[o].frame, frame);
  }
  // The overlay copies both halves of the camera, with the zoom as its depth. The step helper had
  // stored the last cur, 20, as prev, so reading 10 here shows that the update overwrites prev
  // too. Without that, drawing between two steps would part the overlay from the camera.
  EXPECT_EQ(g_entities[o].x.prev, 10.0f);
  EXPECT_EQ(g_entities[o].x.cur, 20.0f);
  EXPECT_EQ(g_entities[o].y.cur, 40.0f);
  EXPECT_EQ(g_entities[o].depth.prev, 1.5f);
  EXPECT_EQ(g_entities[o].depth.cur, 2.0f);
}

TEST_F(Backdrops, ADropStretchesAsItFallsAndSplashesAtItsHeight) {
  const int32_t d = make(ENT_WATER_DROP, 4310.0f, 150.0f, 2.4f, 0, 0, ent_word_f(-UTIL_PI / 2.0f), ent_word_f(3.0f),
                         ent_word_f(32.0f), ent_word_f(798.0f));
  const Entity& e = g_entities[d];
  EXPECT_EQ(e.impulse.length, 3.0f);
  EXPECT_EQ(e.gravity.length, 0.5f);
  EXPECT_EQ(e.gravity.angle, UTIL_PI);
  EXPECT_EQ(e.no_ground, 1);
  bool splashed = false;
  // The limit of 400 steps ends the loop if the drop never lands; the assertion after it then
  // fails.
  for (int32_t k = 0; k < 400 && !splashed; ++k) {
    g_ent_updating = d;
    ent_store_prev_state(g_entities[d]);
    ent_update(g_entities[d]);
    g_ent_updating = -1;
    // The splash removes the drop during its own update, so the type is checked before any other
    // field is read or the slot is moved.
    if (g_entities[d].type != ENT_WATER_DROP) {
      splashed = true;
      break;
    }
    const float speed = g_entities[d].velocity.length;
    // The size has to be compared between the update and the move, while the velocity is still the
    // one the update used. At speed 3 the drop is 3 x 8 + 64 = 88 high and 3 x 4 + 64 = 76 wide.
    ASSERT_EQ(g_entities[d].height.cur, speed * 8.0f + 64.0f);
    ASSERT_EQ(g_entities[d].width.cur, speed * 4.0f + 64.0f);
    ent_move(g_entities[d]);
  }
  ASSERT_TRUE(splashed);
  const std::vector<const Entity*> dust = of_type(ENT_DUST_PUFF);
  ASSERT_EQ(dust.size(), 1u);
  // Falling increases y, so the puff appears at the splash height given in the last word or just
  // below it.
  EXPECT_GE(dust[0]->y.cur, 798.0f);
  EXPECT_EQ(dust[0]->alpha.cur, 128.0f);
  EXPECT_EQ(dust[0]->green.cur, 255.0f);
}

TEST_F(Backdrops, AStadiumPieceTakesItsRectangle) {
  // The words are width, height, repeats across, repeats down and sprite set. The sprite set also
  // travels as a float, 100.0, and becomes the integer 100.
  const Entity& e = g_entities[make(ENT_STADIUM_PIECE, 0, 0, 6.0f, ent_word_f(7296.0f), ent_word_f(3000.0f),
                                    ent_word_f(3.0f), ent_word_f(1.0f), ent_word_f(100.0f))];
  EXPECT_EQ(e.width.cur, 7296.0f);
  EXPECT_EQ(e.height.cur, 3000.0f);
  EXPECT_EQ(e.sprite_set, 100);
  EXPECT_EQ(e.wrap, 1);
  EXPECT_EQ(e.tex_u1, 3.0f);
  EXPECT_EQ(e.tex_v1, 1.0f);
}

TEST_F(Backdrops, APlatformTurnedRoundKeepsItsLeftEndFirstAndIsSeenOnlyInTheEditor) {
  for (const float angle : {0.0f, UTIL_PI}) {
    SCOPED_TRACE(angle);
    // The position is the platform's middle and the first word its length: 500 - 200 = 300 and 500
    // + 200 = 700. At an angle of pi the cosine is -1, which would put the right end first, so the
    // line has to be put back in left to right order.
    const int32_t p = make(ENT_PLATFORM, 500.0f, 500.0f, 1.0f, ent_word_i(400), 0, ent_word_f(angle));
    float x0, y0, x1, y1;
    ASSERT_TRUE(ent_platform_line(p, &x0, &y0, &x1, &y1));
    EXPECT_NEAR(x0, 300.0f, 1e-3f);
    EXPECT_NEAR(x1, 700.0f, 1e-3f);
    EXPECT_NEAR(y0, 500.0f, 1e-3f);
    EXPECT_NEAR(y1, 500.0f, 1e-3f);
    EXPECT_EQ(g_entities[p].width.cur, 400.0f);
    g_game_state = STATE_PLAYING;
    step(p);
    EXPECT_EQ(g_entities[p].alpha.cur, 0.0f);
    g_game_state = STATE_WORLD_EDITOR;
    step(p);
    EXPECT_EQ(g_entities[p].alpha.cur, 255.0f);
    g_game_state = STATE_PLAYING;
    ent_remove(g_entities[p]);
  }
  // A slope: the ends follow the angle.
  const int32_t s = make(ENT_PLATFORM, 0.0f, 0.0f, 1.0f, ent_word_i(200), 0, ent_word_f(0.5f));
  float x0, y0, x1, y1;
  ASSERT_TRUE(ent_platform_line(s, &x0, &y0, &x1, &y1));
  // Half the length along the angle: 100 x cos 0.5 is about 87.8 and 100 x sin 0.5 about 47.9. The
  // middle lies at 0, so the left end is the exact opposite.
  EXPECT_FLOAT_EQ(x1, util_cosf(0.5f) * 200.0f / 2.0f);
  EXPECT_FLOAT_EQ(y1, util_sinf(0.5f) * 200.0f / 2.0f);
  EXPECT_FLOAT_EQ(x0, -x1);
}

// Follows a platform from its map record through the map's spawn to the fighter's floor check. It
// does not use the fixture, so it clears the world itself before and after.
TEST(BackdropsPlatform, AFighterStandsOnAPlatformTheMapBuilt) {
  sim_clear_world();
  // This is a reference into the global map table, so the record is blanked at the end to keep the
  // platform out of later tests.
  SceneryMapRecord& r = g_scenery_maps[0][0];
  r = SceneryMapRecord{};
  r.kind = SCENERY_KIND_PLATFORM;
  r.x = 500;
  r.y = 500;
  r.depth = 1.0f;
  // The record holds only what is added to the 256 wide template, so 144 makes a platform 400
  // long, from x 300 to 700 with the fighter over its middle.
  r.width_add = 400 - 256;
  r.angle = UTIL_PI;
  world_spawn_scenery_map(0);
  ASSERT_TRUE(ent_slot_valid(g_platforms[0]));
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 500, 600, 0, 1.0f), 0);  // ankles at y 500
  Fighter* f = &g_fighters[0];
  for (int32_t i = 0; i < 50; ++i) sim_step(f);
  // The floor is recorded as an index into g_platforms, so 0 is the platform checked above.
  EXPECT_EQ(f->floor_platform, 0);
  EXPECT_NEAR(f->particles[POINT_LEFT_ANKLE].y, 500.0f, 1e-3f);
  r = SceneryMapRecord{};
  sim_clear_world();
}

}  // namespace
