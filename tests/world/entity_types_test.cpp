// The per-step preamble and the types every fighter carries: pointer, limb sprites, shadows,
// the particle sprite, the strike and grab lines and the objective hand.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "entity_fixture.h"
#include "util/util_math.h"

namespace {

// Puts single entities through ent_update, and in a few cases the whole pool through
// ent_run_passes, then compares the fields they leave with figures worked out by hand. A pointer
// in slot 0 turns a seat's input into a charge kept in p5 and its level in p4; limb sprites and
// lines read that entity's charge or colour, so it must be in its slot before they update. Between
// updates the tests write fighters, inputs and mode flags straight into the shared globals, which
// the fixture resets before and after a test. The last part replays one script under two view
// seeds and compares the simulated bytes.
constexpr float PI = 3.14159265f;

using Preamble = EntityTest;

// The blur is asked of a local Entity that never enters the pool, so the type, depth and user_a
// set here, with the camera zoom, are what tell the cases apart. Both halves of the zoom and depth
// pairs get the same value, so the result cannot depend on which half is read.
TEST_F(Preamble, DepthBlur) {
  struct Case {
    const char* what;
    int32_t type;
    float zoom, depth, offset, bias;
  };
  // The expected values stay written as sums so that the adjustment shows: at zoom 0.8 a depth of
  // 2 gives 0.88, the sun at the same depth 0.88 - 2 = -1.12, and depth 1.1 gives 0.11 - 0.5 =
  // -0.39. The skies and the space backdrop stay at -1 despite their different depths and zooms.
  const Case cases[] = {
      {"zoom 0.8, depth 2", ENT_SCENERY, 0.8f, 2.0f, 0.0f, 0.88f},
      {"zoom 2, depth 2", ENT_SCENERY, 2.0f, 2.0f, 0.0f, 0.88f / 1.72f - 0.4f},
      {"near the plane: sharper", ENT_SCENERY, 0.8f, 1.1f, 0.0f, 0.11f - 0.5f},
      {"in front of the plane", ENT_SCENERY, 0.8f, 0.5f, 0.0f, 1.5f},
      {"limb sprite at depth 1", ENT_LIMB, 1.0f, 1.0f, -6.0f, -2.0f},
      {"sky", ENT_SKY_1, 0.8f, 30.0f, 0.0f, -1.0f},
      {"second sky", ENT_SKY_2, 0.8f, 30.0f, 0.0f, -1.0f},
      {"space backdrop", ENT_SPACE_BACKDROP, 2.0f, 3.0f, 0.0f, -1.0f},
      {"sun: 2 lower", ENT_SUN, 0.8f, 2.0f, 0.0f, 0.88f - 2.0f},
  };
  for (const Case& c : cases) {
    g_cam_zoom = {c.zoom, c.zoom};
    Entity e{};
    e.type = c.type;
    e.depth = {c.depth, c.depth};
    // The offset matters for the limb case, whose -6 is the user_a that a limb sprite's set-up
    // gives it.
    e.user_a = c.offset;
    EXPECT_NEAR(ent_depth_blur(e), c.bias, 1e-5f) << c.what;
  }
  // The pass stores it and truncates a faded alpha to 0.
  g_cam_zoom = {0.8f, 0.8f};
  const int32_t s = spawn(ENT_SCENERY, 0, 0, 2.0f);
  // An alpha of 0.9 has a whole part of 0, so a nearly faded sprite ends at exactly 0 rather than
  // at a fraction.
  g_entities[s].alpha.cur = 0.9f;
  ent_update(g_entities[s]);
  EXPECT_NEAR(g_entities[s].mip_bias, 0.88f, 1e-6f);
  EXPECT_EQ(g_entities[s].alpha.cur, 0.0f);
}

// ---------------------------------------------------------------- pointer

class Pointer : public EntityTest {
 protected:
  // The seat's input has to be in place before the spawn, because the pointer's set-up takes its
  // position from there: it is spawned at (800, 400) but starts at (500, 300).
  void SetUp() override {
    EntityTest::SetUp();
    Fighter& f = g_fighters[0];
    f.body_type = BODY_HUMANOID;
    f.health = 1.0f;
    f.team = 1;
    f.character = 3;
    f.controller = 0;
    g_player_inputs[0].x = g_player_inputs[0].x_copy = 500.0f;
    g_player_inputs[0].y = g_player_inputs[0].y_copy = 300.0f;
    ASSERT_EQ(spawn(ENT_POINTER, 800, 400, 1.0f, 0, 0, 0), 0);
  }
  static Entity& e() { return g_entities[0]; }
  static float p4() { return ent_float(e().p4); }
  static float p5() { return ent_float(e().p5); }
  // One update in which the pointer moved 10 units in the middle of `sector`, having been in
  // `prev_sector` before; `sector` -1 means it did not move.
  static void step(int32_t prev_sector, int32_t sector, float charge) {
    // Starts the update from a chosen state rather than from what the last one left: p0 is the
    // previous sector, p5 the signed charge and p4 its size. The current position equals the
    // input, so the update finds exactly the movement that is set up through prev.
    Entity& p = e();
    p.p0 = ent_word_i(prev_sector);
    p.p5 = ent_word_f(charge);
    p.p4 = ent_word_f(std::fabs(charge));
    p.x.prev = p.x.cur = g_player_inputs[0].x_copy;
    p.y.prev = p.y.cur = g_player_inputs[0].y_copy;
    if (sector >= 0) {
      // Sectors are 45 degrees wide and run clockwise from straight up, with y growing downwards.
      // Sector 2 gives 90 degrees, so prev lies 10 to the left and the pointer moved right; sector
      // 3 gives 135 degrees, a move of about 7.07 right and 7.07 down.
      const float a = static_cast<float>(sector) * PI / 4.0f;
      p.x.prev -= std::sin(a) * 10.0f;
      p.y.prev += std::cos(a) * 10.0f;
    }
    ent_update(p);
  }
};

// Prev equals cur after the set-up, so the first drawn frame does not slide in from the spawn
// position.
TEST_F(Pointer, SetUpFollowsTheSeatsInput) {
  const Entity& p = e();
  EXPECT_EQ(ent_int(p.p1), 0);
  EXPECT_EQ(p.x.cur, 500.0f);
  EXPECT_EQ(p.y.cur, 300.0f);
  EXPECT_EQ(p.x.prev, 500.0f);
  EXPECT_EQ(p.width.cur, 16.0f);
  EXPECT_EQ(p.alpha.cur, 64.0f);
  EXPECT_EQ(p.blend, 1);
  EXPECT_EQ(p.unlit, 1);
  EXPECT_EQ(p.tex_v0, 0.75f);
  EXPECT_EQ(p.tex_u1, 0.125f);
  // A computer seat's pointer takes its seat from p0, whatever its slot.
  const int32_t s = spawn(ENT_POINTER, 0, 0, 1.0f, ent_word_i(9));
  EXPECT_EQ(ent_int(g_entities[s].p1), 9);
}

// A turn to the neighbouring sector adds 0.08 clockwise or takes 0.08 off counter-clockwise.
// Another change of sector pushes the charge 0.007 further from zero on the side it is already on,
// and a charge of 0 counts as positive. The crossing between 7 and 0 falls under this second rule,
// although the sectors touch.
TEST_F(Pointer, ChargeBySectorSequence) {
  struct Case {
    const char* what;
    int32_t prev, now;
    float start, want;
  };
  // The factor 0.998 is the decay, applied last. In the clamp case 0.99 + 0.08 = 1.07 is first cut
  // to 1 and then decays to 0.998; decaying before the clamp would leave 1.
  const Case cases[] = {
      {"one sector clockwise", 2, 3, 0.0f, 0.08f * 0.998f},
      {"one sector counter-clockwise", 4, 3, 0.0f, -0.08f * 0.998f},
      {"two-sector jump, positive", 1, 3, 0.5f, 0.507f * 0.998f},
      {"two-sector jump, negative", 1, 3, -0.5f, -0.507f * 0.998f},
      {"across the 7/0 seam", 7, 0, 0.0f, 0.007f * 0.998f},
      {"across the 0/7 seam", 0, 7, -0.2f, -0.207f * 0.998f},
      {"same sector: decay only", 5, 5, 0.5f, 0.5f * 0.998f},
      {"at rest reads sector 4", 4, -1, 0.5f, 0.5f * 0.998f},
      {"clamped to 1 first", 2, 3, 0.99f, 0.998f},
  };
  for (const Case& c : cases) {
    step(c.prev, c.now, c.start);
    EXPECT_FLOAT_EQ(p5(), c.want) << c.what;
    EXPECT_FLOAT_EQ(p4(), std::fabs(c.want)) << c.what;
    // A pointer at rest stores sector 4, so the next move is judged as a turn from sector 4
    // whatever the direction was before the rest. The sector it came from is kept in aux_i.
    EXPECT_EQ(ent_int(e().p0), c.now < 0 ? 4 : c.now) << c.what;
    EXPECT_EQ(e().aux_i, c.prev) << c.what;
  }
}

// The signed charge may reach 0, but its level in p4 stops at 0.001. Without movement p2 is 0 and
// the direction in p3 is PI, which is sector 4 at 45 degrees each.
TEST_F(Pointer, AtRestTheLevelNeverFallsBelow0001) {
  step(4, -1, 0.0f);
  EXPECT_EQ(p4(), 0.001f);
  EXPECT_EQ(ent_float(e().p2), 0.0f);
  EXPECT_FLOAT_EQ(ent_float(e().p3), PI);
  // Feeds the decayed charge back in ten times, which brings 0.6 down to about 0.588: decay is a
  // factor per update, not a fixed amount.
  float charge = 0.6f;
  for (int i = 0; i < 10; ++i) {
    step(4, -1, charge);
    charge = p5();
  }
  EXPECT_FLOAT_EQ(charge, 0.6f * std::pow(0.998f, 10.0f));
}

// Growth, scale and spin use the level as it stood before this update's decay: 0.3 and not 0.2994.
// That gives a growth of 0.3 * 0.025 = 0.0075, a scale of 0.3 * 8 + 1.5 = 3.9 and a turn of 0.2.
// The distance moved goes to p2 and its direction to p3.
TEST_F(Pointer, PipsScaleSpinAndDirection) {
  e().aux_f = 1.0f;
  step(3, 3, 0.3f);
  EXPECT_FLOAT_EQ(e().aux_f, 1.0f + 0.3f * 0.025f);
  EXPECT_FLOAT_EQ(e().scale.cur, 0.3f * 8.0f + 1.5f);
  EXPECT_FLOAT_EQ(e().angle.cur, 0.3f * 0.6666667f);
  EXPECT_NEAR(ent_float(e().p2), 10.0f, 1e-4f);
  EXPECT_NEAR(ent_float(e().p3), 3.0f * PI / 4.0f, 1e-5f);
  // No growth at 0.2 or below; clamped at 8.
  e().aux_f = 1.0f;
  step(3, 3, 0.2f);
  EXPECT_EQ(e().aux_f, 1.0f);
  // One update at full level adds 0.025, which would make 8.024, so the limit has to cut it to 8.
  e().aux_f = 7.999f;
  step(3, 3, 1.0f);
  EXPECT_EQ(e().aux_f, 8.0f);
  // Texture by level.
  step(3, 3, 0.6f);
  EXPECT_EQ(e().tex_u0, 0.0f);
  EXPECT_EQ(e().tex_v0, 0.875f);
}

// Flight adds a second 0.08 in the direction the charge already has after the turn, so both signs
// end at a size of 0.16 before the decay.
TEST_F(Pointer, MushroomFlightWindsTheChargeFurther) {
  g_fighters[0].flying = 1;
  step(2, 3, 0.0f);
  EXPECT_FLOAT_EQ(p5(), 0.16f * 0.998f);
  step(4, 3, 0.0f);  // counter-clockwise: -0.08, then a further 0.08 away from zero
  EXPECT_FLOAT_EQ(p5(), -0.16f * 0.998f);
}

// With mouse_update_speed at 2, the turn's first step changes the charge by 2 * 0.08 = 0.16. The
// later steps leave position and sector alone, yet decay, growth and spin go on at the normal rate
// per step.
TEST_F(Pointer, NetworkTurnsMoveItOnlyOnTheirFirstStep) {
  g_net_game = 1;
  g_options.mouse_update_speed = 2;
  g_turn_step = 0;
  step(2, 3, 0.0f);
  EXPECT_FLOAT_EQ(p5(), 0.16f * 0.998f);
  // A later step of the turn: no new position, no sector change, but decay, pips and spin.
  g_turn_step = 1;
  Entity& p = e();
  p.p0 = ent_word_i(2);
  p.p5 = p.p4 = ent_word_f(0.5f);
  // Position 123 differs from the seat's input of 500, so a step that wrongly read the input would
  // show up in x.cur.
  p.x.prev = 0.0f;
  p.x.cur = 123.0f;
  p.aux_f = 0.0f;
  p.angle.cur = 0.0f;
  ent_update(p);
  EXPECT_EQ(p.x.cur, 123.0f);
  EXPECT_EQ(ent_int(p.p0), 2);
  EXPECT_FLOAT_EQ(p5(), 0.5f * 0.998f);
  EXPECT_FLOAT_EQ(p.aux_f, 0.5f * 0.025f);
  EXPECT_FLOAT_EQ(p.angle.cur, 0.5f * 0.6666667f);
}

// The state carries over from one step to the next. The fighter's health stays 0 from the second
// step on, so the 64 that follows comes from the dojo flag alone; once the body is gone, that flag
// no longer helps and alpha is 1 again.
TEST_F(Pointer, ColourFrameAndVisibility) {
  g_fighters[0].team = 5;
  step(3, 3, 0.0f);
  EXPECT_EQ(e().team, 5);
  EXPECT_EQ(e().red.cur, 255.0f);
  EXPECT_EQ(e().green.cur, 246.0f);
  EXPECT_EQ(e().blue.cur, 0.0f);
  EXPECT_EQ(e().frame, 3.0f);
  EXPECT_EQ(ent_float(e().p6), 1.0f);
  EXPECT_EQ(e().alpha.cur, 64.0f);
  g_fighters[0].health = 0.0f;
  step(3, 3, 0.0f);
  EXPECT_EQ(e().alpha.cur, 1.0f);  // practically hidden, not 0
  g_mode_dojo = 1;
  step(3, 3, 0.0f);
  EXPECT_EQ(e().alpha.cur, 64.0f);
  // Without a humanoid the frame is the player's character, and a bad one becomes 0.
  g_fighters[0].body_type = BODY_NONE;
  g_player_character = 7;
  step(3, 3, 0.0f);
  EXPECT_EQ(e().frame, 7.0f);
  EXPECT_EQ(e().alpha.cur, 1.0f);
  // 16 is out of range as a character, so the frame falls back to 0 instead of naming a missing
  // picture.
  g_player_character = 16;
  step(3, 3, 0.0f);
  EXPECT_EQ(e().frame, 0.0f);
}

// ---------------------------------------------------------------- limb sprites and shadows

class Body : public EntityTest {
 protected:
  // The pointer takes seat slot 0, outside the free list, so the fighter's own entities still
  // start at slot 8. Fighter 0 then finds its charge and colour in g_entities[0].
  void SetUp() override {
    EntityTest::SetUp();
    ASSERT_EQ(spawn(ENT_POINTER, 800, 400, 1.0f, 0, 0, 0), 0);
    ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 600, 0, 1.0f), 0);
  }
  static Fighter& f() { return g_fighters[0]; }
  // The limb sprite of humanoid stick `stick`.
  static Entity& limb(int32_t stick) {
    // The table turns a stick number into its place in limb_ents, whose order differs in the
    // middle: sticks 7 to 9 sit at places 10 to 12, and sticks 10 to 12 at places 7 to 9. Stick
    // 10, for example, is limb_ents[7].
    static constexpr int32_t PLACE[16] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 9, 13, 14, 15};
    return g_entities[f().limb_ents[PLACE[stick]]];
  }
};

TEST_F(Body, LimbSpriteFollowsItsStick) {
  Entity& neck = limb(1);  // sticks 1-2 (neck to chest), set 45, width 96
  EXPECT_EQ(neck.wrap, 1);
  EXPECT_EQ(neck.tex_u0, 0.25f);
  EXPECT_EQ(neck.tex_v0, 0.75f);
  EXPECT_EQ(neck.user_a, -6.0f);
  EXPECT_EQ(neck.no_ground, 1);
  EXPECT_EQ(neck.mass, 100.0f);
  const BodyParticle& a = f().particles[1];
  const BodyParticle& b = f().particles[2];
  EXPECT_EQ(neck.x.cur, (a.x + b.x) * 0.5f);  // placed at the set-up already
  // The width is read from p3 again at each update, so a new value takes effect at once. The
  // radius of 16 is the whole part of 33 / 2, and a smoke of 0.5 darkens the colour to 127, the
  // whole part of 127.5.
  neck.p3 = ent_word_f(33.0f);
  f().smoke = 0.5f;
  ent_update(neck);
  EXPECT_EQ(neck.radius, 16);
  EXPECT_EQ(neck.width.cur, 33.0f);
  EXPECT_EQ(neck.red.cur, 127.0f);
  EXPECT_EQ(neck.blue.cur, 127.0f);
  EXPECT_FLOAT_EQ(neck.height.cur, world_distance(a.x, a.y, b.x, b.y) * 2.0f);
  // The sprite points from the chest end to the neck end.
  EXPECT_NEAR(neck.angle.cur, world_angle_to(b.x, b.y, a.x, a.y) + PI, 1e-6f);
  EXPECT_EQ(neck.sprite_set, 45);
}

TEST_F(Body, SetRectanglesAndFootFlips) {
  EXPECT_EQ(limb(0).sprite_set, 44);
  EXPECT_EQ(limb(0).tex_u1, 0.25f);
  EXPECT_EQ(limb(0).tex_v1, 0.25f);
  Entity& foot = limb(15);  // right ankle to right foot, set 53
  EXPECT_EQ(foot.sprite_set, 53);
  EXPECT_EQ(foot.tex_u0, 0.75f);
  EXPECT_EQ(foot.tex_v0, 0.75f);
  EXPECT_EQ(foot.tex_u1, 1.0f);
  EXPECT_EQ(foot.tex_v1, 1.0f);
  EXPECT_EQ(foot.wrap, 1);
  // A foot is mirrored by the x order of its two ends: ankle at 100 and foot at 200 gives a flip,
  // foot at 50 gives none.
  f().particles[16].x = 100.0f;
  f().particles[17].x = 200.0f;
  ent_update(foot);
  EXPECT_EQ(foot.flip_x, 1);
  f().particles[17].x = 50.0f;
  ent_update(foot);
  EXPECT_EQ(foot.flip_x, 0);
  // A non-foot stick keeps the flip of its parameter.
  Entity& thigh = limb(10);
  f().particles[4].x = 0.0f;
  f().particles[12].x = 500.0f;
  ent_update(thigh);
  EXPECT_EQ(thigh.flip_x, 1);
}

TEST_F(Body, OtherBodiesKeepTheWholeTexture) {
  ASSERT_EQ(fighter_spawn(BODY_PUNCH_BAG, 500, 0, -1, 1.0f), 8);
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    const Entity& e = g_entities[s];
    // A limb sprite keeps its fighter's index as a float in p6. The punch bag has no seat and
    // became fighter 8, so this test skips the humanoid's sprites.
    if (e.type != ENT_LIMB || util_float_to_int(ent_float(e.p6)) != 8) continue;
    EXPECT_EQ(e.wrap, 0);
    EXPECT_EQ(e.tex_u1, 1.0f);
  }
}

TEST_F(Body, MushroomFlightLeavesTrails) {
  f().flying = 1;
  // The free list's head names the slot that the next spawn will get, so reading it before the
  // update tells where the trail will be.
  const int32_t before = g_entity_free_head;
  Entity& head = limb(0);
  ent_update(head);
  const Entity& trail = g_entities[before];
  ASSERT_EQ(trail.type, ENT_TRAIL);
  EXPECT_EQ(ent_int(trail.p0), head.slot);
  EXPECT_EQ(ent_int(trail.p1), 128);
  EXPECT_EQ(ent_float(trail.p2), 8.0f);
  EXPECT_EQ(trail.x.cur, head.x.cur);
  // Spawned at depth - 0.01; its set-up then takes the source's depth + 0.01.
  EXPECT_FLOAT_EQ(trail.depth.cur, head.depth.cur + 0.01f);
  // One per limb sprite.
  for (int32_t stick = 1; stick < 16; ++stick) ent_update(limb(stick));
  int32_t trails = 0;
  for (const Entity& e : g_entities) trails += e.type == ENT_TRAIL ? 1 : 0;
  EXPECT_EQ(trails, 16);
  // A whole pass: the 16 trails fade by 8 and each limb leaves one more.
  ent_run_passes();
  trails = 0;
  int32_t faded = 0;
  for (const Entity& e : g_entities) {
    trails += e.type == ENT_TRAIL ? 1 : 0;
    faded += e.type == ENT_TRAIL && e.alpha.cur < 128.0f ? 1 : 0;
  }
  EXPECT_EQ(trails, 32);
  // The bound is a minimum because new trails can land in slots behind their limb; the same pass
  // then still reaches them and fades them as well.
  EXPECT_GE(faded, 16);
}

// An afterimage needs a living fighter and a charge above 0.1 in the pointer's p4, and outside
// dojo games the fighter must be the local one. It takes over the pointer's colour as a whole
// pair, prev included, so its colour blends between steps as the pointer's does.
TEST_F(Body, ChiLeavesAfterimagesOfTheLocalFighter) {
  g_entities[0].p4 = ent_word_f(0.5f);
  g_entities[0].red = {10.0f, 20.0f};
  Entity& chest = limb(2);
  const int32_t at = g_entity_free_head;
  ent_update(chest);
  const Entity& image = g_entities[at];
  ASSERT_EQ(image.type, ENT_AFTERIMAGE);
  EXPECT_EQ(ent_int(image.p0), chest.slot);
  EXPECT_EQ(ent_int(image.p1), 96);
  EXPECT_EQ(ent_float(image.p2), 32.0f);
  EXPECT_EQ(ent_float(image.p3), 0.2f);
  EXPECT_EQ(image.red.prev, 10.0f);
  EXPECT_EQ(image.red.cur, 20.0f);
  // Not for another fighter outside a dojo game, not at 0.1 chi, not when dead.
  const int32_t next = g_entity_free_head;
  g_local_fighter = 1;
  ent_update(chest);
  g_local_fighter = 0;
  g_entities[0].p4 = ent_word_f(0.1f);
  ent_update(chest);
  g_entities[0].p4 = ent_word_f(0.5f);
  f().health = 0.0f;
  ent_update(chest);
  EXPECT_EQ(g_entities[next].type, ENT_NONE);
  g_mode_dojo = 1;
  f().health = 1.0f;
  g_local_fighter = 1;
  ent_update(chest);
  EXPECT_EQ(g_entities[next].type, ENT_AFTERIMAGE);
}

// Width grows from one to five times the parent's over a height of 2550, while alpha falls from
// 200 to 0. At 1275, halfway, a parent 40 wide gives 40 * 3 = 120 and alpha 100; the height is a
// quarter of the width. Beyond 2550 both stay at their end values, so 9000 still gives 200 and 0.
TEST_F(Body, ShadowsGrowAndFadeWithHeight) {
  // A free shadow on a sprite 1275 above its ground, then 2550 and more.
  const int32_t parent = spawn(ENT_SCENERY, 100.0f, 0.0f);
  const int32_t shadow = spawn(ENT_SHADOW, 0, 0, 1.0f, ent_word_i(parent));
  Entity& p = g_entities[parent];
  Entity& s = g_entities[shadow];
  p.width.cur = 40.0f;
  p.ground_y = 1275.0f;
  p.depth.cur = 2.0f;
  ent_update(s);
  EXPECT_EQ(s.width.cur, 120.0f);
  EXPECT_EQ(s.height.cur, 30.0f);
  EXPECT_EQ(s.alpha.cur, 100.0f);
  EXPECT_FLOAT_EQ(s.depth.cur, 2.01f);
  EXPECT_EQ(s.y.cur, s.ground_y);
  EXPECT_EQ(s.x.cur, 100.0f);
  for (float ground : {2550.0f, 9000.0f}) {
    p.ground_y = ground;
    ent_update(s);
    EXPECT_EQ(s.width.cur, 200.0f) << ground;
    EXPECT_EQ(s.alpha.cur, 0.0f) << ground;
  }
  // The limb shadow measures from its own ground.
  Entity& chest = limb(2);
  // A limb's shadow is spawned directly after its sprite and so has the next slot. Stick 1 has no
  // shadow, so this step would not work for it.
  Entity& ls = g_entities[chest.slot + 1];
  ASSERT_EQ(ls.type, ENT_LIMB_SHADOW);
  chest.width.cur = 10.0f;
  chest.y.cur = ls.ground_y - 1275.0f;
  ent_update(ls);
  EXPECT_EQ(ls.width.cur, 40.0f);
  EXPECT_EQ(ls.alpha.cur, 48.0f);
  EXPECT_EQ(ls.y.cur, ls.ground_y + 10.0f);
  EXPECT_FLOAT_EQ(ls.depth.cur, chest.depth.cur + 0.001f);
}

TEST_F(Body, ParticleSprite) {
  const int32_t s = spawn(ENT_PARTICLE_SPRITE, 0, 0, 1.0f, ent_word_i(0), ent_word_i(POINT_HEAD));
  Entity& e = g_entities[s];
  EXPECT_EQ(e.width.cur, 256.0f);  // no set-up of its own
  ent_update(e);
  EXPECT_EQ(e.sprite_set, 35);
  // Prev is written along with cur, so the sprite does not shrink on screen from the common 256 to
  // 48 during its first step.
  EXPECT_EQ(e.width.prev, 48.0f);
  EXPECT_EQ(e.height.cur, 48.0f);
  EXPECT_EQ(e.x.cur, f().particles[POINT_HEAD].x);
  // A particle index outside the body does nothing.
  e.p1 = ent_word_i(BODY_PARTICLES);
  e.x.cur = 5.0f;
  ent_update(e);
  EXPECT_EQ(e.x.cur, 5.0f);
}

// ---------------------------------------------------------------- lines and the hand

TEST_F(Body, AttackLineFadesInWhileAStrikeIsChosen) {
  // Alpha moves by 16 per update. Twelve updates give 192 and the thirteenth 208, the first above
  // 200; after twenty it is held at 255, and one update without a strike leaves 239.
  Entity& line = g_entities[f().attack_line_ent];
  EXPECT_FLOAT_EQ(line.depth.cur, 0.99f);
  f().strike_limb = POINT_RIGHT_WRIST;
  int32_t first_above_200 = 0;
  for (int32_t step = 1; step <= 20; ++step) {
    ent_update(line);
    if (first_above_200 == 0 && line.alpha.cur > 200.0f) first_above_200 = step;
  }
  EXPECT_EQ(first_above_200, 13);
  EXPECT_EQ(line.alpha.cur, 255.0f);
  EXPECT_EQ(ent_float(line.p2), static_cast<float>(POINT_RIGHT_WRIST));
  f().strike_limb = LIMB_NONE;
  ent_update(line);
  EXPECT_EQ(line.alpha.cur, 239.0f);
  EXPECT_EQ(ent_int(line.p1), LIMB_NONE);
  EXPECT_EQ(ent_float(line.p2), static_cast<float>(POINT_RIGHT_WRIST));  // the last one kept
  // A head strike under a head cannon does not show the line.
  f().strike_limb = POINT_HEAD;
  // With the cannon on, a chosen head strike neither raises nor lowers alpha, so it stays at 239.
  // Death clears it in one update instead of fading it.
  f().cannon_ent = 40;
  ent_update(line);
  EXPECT_EQ(line.alpha.cur, 239.0f);
  f().health = 0.0f;
  ent_update(line);
  EXPECT_EQ(line.alpha.cur, 0.0f);
}

TEST_F(Body, AttackLineJoinsTheCursorAndTheLimb) {
  Entity& line = g_entities[f().attack_line_ent];
  g_player_inputs[0].x_copy = 1000.0f;
  g_player_inputs[0].y_copy = 0.0f;
  g_entities[0].red = {1.0f, 2.0f};
  g_entities[0].p4 = ent_word_f(0.5f);
  f().strike_limb = POINT_RIGHT_WRIST;
  const BodyParticle& w = f().particles[POINT_RIGHT_WRIST];
  for (int i = 0; i < 7; ++i) ent_update(line);  // alpha 112: still thin
  EXPECT_EQ(line.width.cur, 3.0f);
  ent_update(line);  // 128
  EXPECT_EQ(line.width.cur, 64.0f);
  EXPECT_EQ(line.x.cur, (1000.0f + w.x) * 0.5f);
  EXPECT_EQ(line.y.cur, (0.0f + w.y) * 0.5f);
  EXPECT_FLOAT_EQ(line.height.cur, world_distance(1000.0f, 0.0f, w.x, w.y));
  EXPECT_EQ(line.red.prev, 1.0f);
  EXPECT_EQ(line.red.cur, 2.0f);
  EXPECT_EQ(line.sprite_set, 31);
  EXPECT_GE(line.tex_v1, 0.0f);
  EXPECT_LE(line.tex_v1, 1.0f);
  EXPECT_FLOAT_EQ(line.tex_v0, line.tex_v1 - line.height.cur / (0.6f * 256.0f));
}

TEST_F(Body, LinesRemoveThemselvesWithTheirFighter) {
  // The slot numbers are copied first because the fighter's record is about to be marked as having
  // no body.
  const int32_t line = f().attack_line_ent;
  const int32_t highlight = f().highlight_ent;
  const int32_t hand = f().hand_ent;
  f().body_type = BODY_NONE;
  ent_run_passes();
  EXPECT_EQ(g_entities[line].type, ENT_NONE);
  EXPECT_EQ(g_entities[highlight].type, ENT_NONE);
  EXPECT_EQ(g_entities[hand].type, ENT_OBJECTIVE_HAND);  // the body code removes the hand
}

TEST_F(Body, HighlightShowsTheHeldOrHoveredLimbAndHidesOtherwise) {
  Entity& h = g_entities[f().highlight_ent];
  EXPECT_FLOAT_EQ(h.depth.cur, 1.00001f);
  struct Case {
    const char* what;
    int32_t selected, hovered;
    float alpha;
  };
  // A held limb wins over a hovered one, which is why the first case sets both and expects the
  // left wrist at 255. Index 19 lies past the humanoid's particles and has to count as no limb at
  // all.
  const Case cases[] = {
      {"held", POINT_LEFT_WRIST, POINT_HEAD, 255.0f},
      {"hovered", LIMB_NONE, POINT_HEAD, 96.0f},
      {"neither", LIMB_NONE, LIMB_NONE, 0.0f},
      {"beyond the body's particles", LIMB_NONE, 19, 0.0f},
  };
  for (const Case& c : cases) {
    f().selected_limb = c.selected;
    f().hover_limb = c.hovered;
    // The marker value shows whether the update placed the sprite: a shown highlight moves to the
    // midpoint of cursor and limb, a hidden one stays at -5.
    h.x.cur = -5.0f;
    ent_update(h);
    EXPECT_EQ(h.alpha.cur, c.alpha) << c.what;
    if (c.alpha > 0.0f) {
      const int32_t limb = c.selected != LIMB_NONE ? c.selected : c.hovered;
      EXPECT_EQ(h.x.cur, (g_player_inputs[0].x_copy + f().particles[limb].x) * 0.5f) << c.what;
    } else {
      EXPECT_EQ(h.x.cur, -5.0f) << c.what;  // no geometry from a missing particle
    }
  }
  // Hidden for other fighters outside dojo games and for dead ones.
  f().hover_limb = POINT_HEAD;
  f().health = 0.0f;
  ent_update(h);
  EXPECT_EQ(h.alpha.cur, 0.0f);
}

// The distance of body_x decides how the hand behaves. At 1500 it shows frame 0 and health rises
// by 0.01 to 0.51. At 1050 it shows frame 1, and five updates take 5 * 0.02 off health, leaving
// 0.41, while p6 gains 5 * 0.1 and reaches 0.56. Clearing p1 sets p6 back to 0.
TEST_F(Body, ObjectiveHandPointsAndBlinks) {
  Entity& hand = g_entities[f().hand_ent];
  EXPECT_EQ(ent_float(hand.p2), 1000.0f);
  EXPECT_EQ(ent_float(hand.p3), 270.0f);
  EXPECT_EQ(hand.alpha.cur, 256.0f);
  f().body_x = 1500;
  hand.p1 = ent_word_i(1);
  hand.p4 = ent_word_f(100.0f);
  hand.health = 0.5f;
  ent_update(hand);
  EXPECT_EQ(hand.x.cur, 1500.0f);
  EXPECT_EQ(hand.y.cur, g_entities[f().head_ent].y.cur - 100.0f);
  EXPECT_EQ(hand.flip_x, 1);
  EXPECT_EQ(hand.frame, 0.0f);
  EXPECT_FLOAT_EQ(hand.health, 0.51f);
  EXPECT_FLOAT_EQ(ent_float(hand.p6), 0.06f);
  EXPECT_EQ(ent_float(hand.p7), 0.0f);
  EXPECT_EQ(hand.alpha.cur, 0.0f);
  f().body_x = 1050;
  for (int i = 0; i < 5; ++i) ent_update(hand);
  EXPECT_EQ(hand.frame, 1.0f);
  EXPECT_FLOAT_EQ(hand.health, 0.41f);
  EXPECT_FLOAT_EQ(ent_float(hand.p6), 0.56f);
  EXPECT_EQ(ent_float(hand.p7), 128.0f);
  hand.p1 = ent_word_i(0);
  ent_update(hand);
  EXPECT_EQ(ent_float(hand.p6), 0.0f);
}

// ---------------------------------------------------------------- faces

// The bytes of every entity from `owner` on, and the simulation seed.
struct SimImage {
  // The copy starts at `owner`, so the place of a field in Entity decides whether it is compared.
  // The face's texture corner lies before `owner` and may differ between runs; a simulated field
  // placed there would escape the check.
  uint8_t bytes[MAX_ENTITIES][sizeof(Entity) - offsetof(Entity, owner)];
  uint32_t sim_seed;
};

// Starts from a fresh world with a fixed simulation seed, so two calls differ in the view seed
// alone. The inputs come from the step number by periods of 40, 25, 60 and 97 steps, which overlap
// speech, mouth, strike and stun in changing combinations.
void run_face_script(uint32_t view_seed, SimImage* out, std::vector<float>* faces) {
  reset_world();
  spawn(ENT_POINTER, 800, 400, 1.0f, 0, 0, 0);
  fighter_spawn(BODY_HUMANOID, 1000, 600, 0, 1.0f);
  Fighter& f = g_fighters[0];
  g_sim_seed = 777;
  g_view_seed = view_seed;
  for (int32_t step = 0; step < 300; ++step) {
    f.speech_timer = (step / 40) % 2;
    f.mouth_timer = (step / 25) % 2;
    f.strike_limb = (step / 60) % 2 ? POINT_LEFT_WRIST : LIMB_NONE;
    f.stun_ticks = step % 97 == 0 ? 1 : 0;
    // Sweeps the cursor between 800 and 1199, on both sides of the fighter at 1000.
    g_player_inputs[0].x_copy = 1000.0f + static_cast<float>((step * 37) % 400) - 200.0f;
    g_in_sim_step = 1;
    // The previous state has to be stored before the pass changes the current values. The snap
    // comes last, so entities spawned or retyped during the pass get a matching prev.
    ent_store_prev_state_all();
    ent_run_passes();
    ent_snap_prev_state_all();
    g_in_sim_step = 0;
    // Packs the face's cell into one number: u0 stays below 1 and v0 comes in quarters, so the two
    // parts cannot mix. A corner at (0.25, 0.5) becomes 2.25.
    faces->push_back(g_entities[f.head_ent].tex_u0 + 4.0f * g_entities[f.head_ent].tex_v0);
  }
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    std::memcpy(out->bytes[s], reinterpret_cast<const uint8_t*>(&g_entities[s]) + offsetof(Entity, owner),
                sizeof out->bytes[s]);
  }
  out->sim_seed = g_sim_seed;
}

// The faces must differ first, or equal bytes would prove nothing. A seed still at 777 after 300
// steps shows that no draw was taken from the simulation stream. The images hold the whole pool
// and are kept on the heap because of their size.
TEST_F(Body, FacesStayOutOfTheSimulation) {
  auto a = std::make_unique<SimImage>();
  auto b = std::make_unique<SimImage>();
  std::vector<float> faces_a, faces_b;
  run_face_script(1234, a.get(), &faces_a);
  run_face_script(98765, b.get(), &faces_b);
  EXPECT_NE(faces_a, faces_b);  // the faces did take different draws
  EXPECT_EQ(a->sim_seed, 777u);
  EXPECT_EQ(b->sim_seed, 777u);
  EXPECT_EQ(std::memcmp(a->bytes, b->bytes, sizeof a->bytes), 0);
}

TEST_F(Body, FaceRules) {
  Entity& head = limb(0);
  f().meditating = 1;
  ent_update(head);
  EXPECT_EQ(head.tex_u0, 0.25f);  // eyes closed
  EXPECT_EQ(head.tex_v0, 0.0f);
  f().bleed_ticks = 3;
  ent_update(head);
  EXPECT_EQ(head.tex_u0, 0.25f);  // pained wins
  EXPECT_EQ(head.tex_v0, 0.5f);
  // Meditation and bleeding are cleared first: the pained face outranks closed eyes, and either
  // flag left on could hide what the stun does by itself.
  f().meditating = 0;
  f().bleed_ticks = 0;
  f().stun_ticks = 4;
  ent_update(head);
  EXPECT_EQ(head.tex_u0, 0.0f);  // mouth open
  EXPECT_EQ(head.tex_v0, 0.5f);
  EXPECT_EQ(head.sprite_set, 44);  // the head keeps its set
}

}  // namespace
