// The prop and pickup types: pots and what they hold, bombs, fruit, boulders, rocks and shuriken,
// the head cannon and its helmet, butterflies, mushrooms, weapon pickups, secret stars, and the
// counts their set-ups keep.
#include <cmath>
#include <vector>

#include "entity_fixture.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/props.h"
#include "world/pulses.h"
#include "world/sound.h"
#include "world/spawners.h"

namespace {

// Each test spawns props or pickups, forces a condition by writing health, position, velocity,
// ground steps or a parameter word, and calls update on chosen slots to see what changes, what is
// spawned and which sounds are queued. The cannon and butterfly tests have set-ups of their own,
// because there several entities depend on each other. All state is global, so a loop over cases
// either rebuilds the world or removes its entity itself. Random branches are checked by
// predicting the draws from a copy of the seed. The last test runs the full passes instead of
// single updates.
constexpr float PI = 3.1415927f;

uint32_t wi(int32_t v) { return ent_word_i(v); }
uint32_t wf(float v) { return ent_word_f(v); }

// The last argument, -1, leaves the slot to the pool; a test that needs a fixed slot calls
// ent_spawn with its number.
int32_t make(int32_t type, float x = 0.0f, float y = 0.0f, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0) {
  return ent_spawn(type, x, y, 1.0f, p0, p1, p2, 0, 0, 0, 0, wf(1.3f), -1);
}

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// Counts the sounds of every channel since the queue was last cleared, so a zero proves that
// nothing at all was played.
int32_t sounds_played() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_sim_events.count; ++i) n += g_sim_events.events[i].type == SIM_EVENT_SOUND_PLAY ? 1 : 0;
  return n;
}

class Props : public InStepEntityTest<4321u> {};

// ---------------------------------------------------------------- pot

TEST_F(Props, PotFadesInAndThudsOnlyOnItsFirstGroundStep) {
  const int32_t pot = make(ENT_POT, 100, 500);
  EXPECT_EQ(g_pot_count, 1);
  EXPECT_EQ(g_entities[pot].alpha.cur, 0.0f);
  EXPECT_EQ(g_entities[pot].radius, 80);
  // Alpha rises by 8 an update: 31 updates reach 248, and the 32nd is held at 255 instead of 256.
  for (int32_t k = 1; k <= 40; ++k) {
    update(pot);
    ASSERT_EQ(g_entities[pot].alpha.cur, std::fmin(8.0f * static_cast<float>(k), 255.0f)) << k;
  }
  EXPECT_EQ(count_type(ENT_DUST_PUFF), 0);
  sim_events_clear();
  // The motion step is not run here, so the ground contact is written by hand. 1 is the landing
  // step, which gives dust and a thud; at 2 neither comes again.
  g_entities[pot].ground_steps = 1;
  update(pot);
  ASSERT_EQ(count_type(ENT_DUST_PUFF), 1);
  const Entity& dust = *of_type(ENT_DUST_PUFF)[0];
  EXPECT_EQ(dust.y.cur, g_entities[pot].ground_y);
  EXPECT_EQ(dust.alpha.cur, 128.0f);
  EXPECT_EQ(dust.red.cur, 87.0f);
  EXPECT_EQ(dust.green.cur, 100.0f);
  EXPECT_EQ(dust.blue.cur, 14.0f);
  EXPECT_TRUE(played(CH_UI, 26));
  sim_events_clear();
  g_entities[pot].ground_steps = 2;  // resting
  update(pot);
  EXPECT_EQ(count_type(ENT_DUST_PUFF), 1);
  EXPECT_EQ(sounds_played(), 0);
}

TEST_F(Props, ABrokenPotReleasesItsContent) {
  struct Case {
    int32_t content;
    int32_t type;  // ENT_NONE: nothing
    int32_t kind;  // p0 of what is released, -1 unchecked
  };
  // The content number is not the pickup kind: 4 gives kind 1, 6 gives 5, 7 gives 6 and 9 gives 4,
  // while 2 and 3 happen to match. Both 0 and 10 release nothing, 10 being just past the last
  // content.
  const Case cases[] = {{0, ENT_NONE, -1},          {1, ENT_FRUIT, -1},         {2, ENT_WEAPON_PICKUP, 2},
                        {3, ENT_WEAPON_PICKUP, 3},  {4, ENT_WEAPON_PICKUP, 1},  {5, ENT_SHURIKEN, -1},
                        {6, ENT_WEAPON_PICKUP, 5},  {7, ENT_WEAPON_PICKUP, 6},  {8, ENT_BOMB, -1},
                        {9, ENT_WEAPON_PICKUP, 4},  {10, ENT_NONE, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // The reset wipes the shards and dust of the case before. The step flag is set after it, so
    // that the spawns below still count as made within a simulation step.
    reset_world();
    g_in_sim_step = 1;
    const int32_t pot = make(ENT_POT, 300, 400, wi(c.content));
    g_entities[pot].health = 0.0f;
    sim_events_clear();
    update(pot);
    EXPECT_EQ(g_entities[pot].type, ENT_NONE);
    EXPECT_EQ(count_type(ENT_POT_SHARD), 64);
    ASSERT_EQ(count_type(ENT_DUST_PUFF), 1);
    const Entity& dust = *of_type(ENT_DUST_PUFF)[0];
    EXPECT_EQ(dust.alpha.cur, 200.0f);
    EXPECT_EQ(dust.red.cur, 208.0f);
    EXPECT_EQ(dust.green.cur, 202.0f);
    EXPECT_EQ(dust.blue.cur, 184.0f);
    EXPECT_EQ(ent_float(dust.p4), -4.0f);
    EXPECT_TRUE(played(CH_EFFECT_2, 33));
    const int32_t released[] = {ENT_FRUIT, ENT_WEAPON_PICKUP, ENT_SHURIKEN, ENT_BOMB};
    // All four types are counted each time, so a pot that released a second thing would be caught
    // as well as one that released the wrong thing.
    for (int32_t t : released) {
      SCOPED_TRACE(t);
      ASSERT_EQ(count_type(t), t == c.type ? 1 : 0);
    }
    if (c.type == ENT_NONE) continue;
    const Entity& out = *of_type(c.type)[0];
    EXPECT_EQ(out.depth.cur, 1.0f);
    if (c.kind >= 0) {
      EXPECT_EQ(ent_int(out.p0), c.kind);
    }
    // Both types count down in p1 the steps they have left, and a pot gives them 600.
    if (c.type == ENT_WEAPON_PICKUP || c.type == ENT_FRUIT) {
      EXPECT_EQ(ent_int(out.p1), 600);
    }
    if (c.type == ENT_FRUIT) {
      // As unsigned, a negative kind becomes huge, so this one comparison allows just 0 and 1.
      EXPECT_LT(static_cast<uint32_t>(ent_int(out.p0)), 2u);
    }
    if (c.type == ENT_BOMB) {
      ASSERT_EQ(count_type(ENT_SHADOW), 1);
      EXPECT_EQ(ent_int(of_type(ENT_SHADOW)[0]->p0), out.slot);
    }
  }
}

// ---------------------------------------------------------------- bomb

TEST_F(Props, ABombBurnsItsFuseAndGoesOffAtIts175thUpdate) {
  const int32_t bomb = make(ENT_BOMB, 200, 300);
  // The owner is written on the bomb so that the blast can be seen to carry it on, as 3.0 in its
  // p2.
  g_entities[bomb].owner = 3;
  EXPECT_EQ(ent_int(g_entities[bomb].p0), 400);
  EXPECT_EQ(g_entities[bomb].velocity.length, 25.0f);
  for (int32_t k = 1; k < 175; ++k) {
    const int32_t fuse = ent_int(g_entities[bomb].p0);
    // The head of the free list is the slot the next spawn takes. Reading it before the update
    // tells where the spark will be, provided the spark is the first thing the update spawns.
    const int32_t spark = g_entity_free_head;
    update(bomb);
    ASSERT_EQ(g_entities[bomb].type, ENT_BOMB) << k;
    ASSERT_EQ(ent_int(g_entities[bomb].p0), fuse - 2);
    ASSERT_EQ(g_entities[spark].type, ENT_FUSE_SPARK);
    ASSERT_EQ(ent_int(g_entities[spark].p0), fuse);
    // The spark uses the fuse value before the burn and sinks with it: 400 puts it 400 / 4 + 36 =
    // 136 above the bomb, at 164, and 54 puts it 13 + 36 = 49 above, the integer division dropping
    // the fraction.
    ASSERT_EQ(g_entities[spark].y.cur, 300.0f - static_cast<float>(fuse / 4 + 36));
    ASSERT_FLOAT_EQ(g_entities[spark].depth.cur, 1.0f - 0.00001f);
  }
  // 174 updates of 2 leave 400 - 348 = 52, and the next one sets the bomb off.
  EXPECT_EQ(ent_int(g_entities[bomb].p0), 52);
  sim_events_clear();
  update(bomb);
  EXPECT_EQ(g_entities[bomb].type, ENT_NONE);
  ASSERT_EQ(count_type(ENT_EXPLOSION), 1);
  const Entity& blast = *of_type(ENT_EXPLOSION)[0];
  EXPECT_EQ(ent_int(blast.p0), 0);
  EXPECT_EQ(ent_int(blast.p1), 255);
  EXPECT_EQ(ent_float(blast.p2), 3.0f);
  EXPECT_EQ(count_type(ENT_BOMB_SHARD), 32);
  EXPECT_TRUE(played(CH_EFFECT_1, 30));
}

// ---------------------------------------------------------------- fruit, boulder, rocks, shuriken

TEST_F(Props, FruitPopsUpRestsAlternatelyAndFadesAfterItsSteps) {
  // p0 is the frame and p1 the steps until the fade, only 3 here so that the fade is soon reached.
  const int32_t fruit = make(ENT_FRUIT, 0, 0, wi(1), wi(3));
  Entity& e = g_entities[fruit];
  EXPECT_EQ(e.velocity.length, 25.0f);
  EXPECT_EQ(e.velocity.angle, 0.0f);
  EXPECT_EQ(e.frame, 1.0f);
  e.y.cur = 700.0f;  // below its line
  // From below its line the fruit is put back on it and max_speed goes to 0; the next update,
  // which finds it on the line, gives 32 again. A resting fruit therefore shows the two values in
  // turn.
  update(fruit);
  EXPECT_EQ(e.y.cur, FLOOR_Y - 50.0f);
  EXPECT_EQ(e.max_speed, 0.0f);
  update(fruit);
  EXPECT_EQ(e.max_speed, 32.0f);
  EXPECT_EQ(e.y.cur, FLOOR_Y - 50.0f);
  EXPECT_EQ(ent_int(e.p1), 1);
  EXPECT_EQ(e.alpha.cur, 255.0f);
  // p1 goes 3, 2, 1, 0. The update that reaches 0 already takes 4 from alpha, and p1 then stays at
  // 0 instead of going negative.
  update(fruit);  // p1 reaches 0: the fade starts
  EXPECT_EQ(e.max_speed, 0.0f);
  EXPECT_EQ(e.alpha.cur, 251.0f);
  update(fruit);
  EXPECT_EQ(ent_int(e.p1), 0);
  EXPECT_EQ(e.alpha.cur, 247.0f);
}

TEST_F(Props, ABoulderRollsShrinksAndBreaksIntoFourRocks) {
  const int32_t boulder = make(ENT_BOULDER, 1000, 200);
  EXPECT_EQ(g_boulder_count, 1);
  Entity& e = g_entities[boulder];
  // A dx of 32 turns the boulder by 0.5 in one update, and its scale follows the health set below.
  e.velocity.dx = 32.0f;
  e.health = 0.5f;
  update(boulder);
  EXPECT_FLOAT_EQ(e.angle.cur, 0.5f);
  EXPECT_FLOAT_EQ(e.scale.cur, 0.85f);
  e.health = 0.0f;
  update(boulder);
  EXPECT_EQ(e.type, ENT_NONE);
  const std::vector<const Entity*> rocks = of_type(ENT_ROCK);
  ASSERT_EQ(rocks.size(), 4u);
  // The rocks go 128 to either side of the centre, two of them 128 above it and two 32 below: 1000
  // - 128 = 872, 200 - 128 = 72, 200 + 32 = 232.
  const float at[4][2] = {{872, 72}, {1128, 72}, {872, 232}, {1128, 232}};
  for (int32_t k = 0; k < 4; ++k) {
    bool found = false;
    // The rocks may come in any order, so each expected place is searched for among all four.
    for (const Entity* r : rocks) found = found || (r->x.cur == at[k][0] && r->y.cur == at[k][1]);
    EXPECT_TRUE(found) << k;
  }
  // No recount has run in this test, so the 4 comes from the rocks' own set-ups.
  EXPECT_EQ(g_rock_count, 4);
  EXPECT_EQ(count_type(ENT_ROCK_SHARD), 64);
}

TEST_F(Props, RocksAndShurikenComeBackFromTheSides) {
  struct Case {
    int32_t type;
    float x, back;
  };
  const float w = static_cast<float>(g_level_width);
  // Each row gives the start and the place the thing is put back to: 400 beyond a side for rocks,
  // 449 for shuriken. The velocity of 10 comes back as -8, turned round with a fifth lost.
  const Case cases[] = {{ENT_ROCK, w + 400.0f, w + 400.0f}, {ENT_ROCK, -401.0f, -400.0f},
                        {ENT_SHURIKEN, w + 450.0f, w + 449.0f}, {ENT_SHURIKEN, -451.0f, -449.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const int32_t s = make(c.type, c.x, 0);
    Entity& e = g_entities[s];
    e.p0 = wi(255);
    e.velocity = world_polar_make(10.0f, 0.0f);
    update(s);
    EXPECT_EQ(e.x.cur, c.back);
    EXPECT_NEAR(e.velocity.dx, -8.0f, 1e-5f);
    EXPECT_NEAR(e.velocity.length, 8.0f, 1e-5f);
    // The world is not rebuilt between these cases, so the entity is freed by hand.
    ent_remove(e);
  }
  // Just inside the limit nothing happens.
  const int32_t s = make(ENT_SHURIKEN, w + 449.0f, 0);
  g_entities[s].velocity = world_polar_make(10.0f, 0.0f);
  update(s);
  EXPECT_EQ(g_entities[s].x.cur, w + 449.0f);
}

TEST_F(Props, AFreeRockSparesFighter0sTeamAndSpinsItsSpeed) {
  g_fighters[0].team = 4;
  const int32_t s = make(ENT_ROCK, 100, 100);
  Entity& e = g_entities[s];
  EXPECT_EQ(g_rock_count, 1);
  EXPECT_EQ(ent_int(e.p1), 64);
  e.p3 = wf(0.5f);
  for (int32_t k = 0; k < 3; ++k) {
    // p1 is refilled to 12 and loses 1 in the same update, so it reads 11 each time instead of
    // counting down from its first 64.
    update(s);
    EXPECT_EQ(e.team, 4);
    EXPECT_EQ(ent_int(e.p1), 11);  // 12, then the step's - 1
  }
  // The limit follows the spin as the update leaves it, so the current p3 is read here. A spin of
  // 0.5 would give 0.5 x 128 + 40 = 104.
  EXPECT_FLOAT_EQ(e.max_speed, std::fabs(ent_float(e.p3) * 128.0f) + 40.0f);
  // Thrown: it counts down its spare steps and keeps its team.
  e.p0 = wi(255);
  update(s);
  EXPECT_EQ(ent_int(e.p1), 10);
  // On the ground its spin rolls it.
  e.ground_steps = 1;
  e.velocity = PolarVec{};
  // The order of the steps matters: the spin is first damped by 0.993, that value times 5 becomes
  // the roll, and then the ground takes another 5 percent. The velocity was cleared so that dx
  // shows the roll alone.
  const float spin = ent_float(e.p3) * 0.993f;
  update(s);
  EXPECT_NEAR(e.velocity.dx, spin * 5.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ent_float(e.p3), spin * 0.95f);
  // Broken: 16 shards.
  e.health = 0.0f;
  update(s);
  EXPECT_EQ(e.type, ENT_NONE);
  EXPECT_EQ(count_type(ENT_ROCK_SHARD), 16);
}

TEST_F(Props, AFreeFastShurikenLeavesAfterimagesAndBreaksIntoRedDust) {
  const int32_t s = make(ENT_SHURIKEN, 100, 100);
  Entity& e = g_entities[s];
  EXPECT_EQ(e.health, 3.0f);
  e.p0 = wi(255);
  // Only the length is set, as the speed decides whether an afterimage is left: 9 leaves one,
  // exactly 8 does not.
  e.velocity.length = 9.0f;
  update(s);
  EXPECT_EQ(count_type(ENT_AFTERIMAGE), 1);
  e.velocity.length = 8.0f;
  update(s);
  EXPECT_EQ(count_type(ENT_AFTERIMAGE), 1);
  e.health = 0.0f;
  update(s);
  ASSERT_EQ(count_type(ENT_DUST_PUFF), 1);
  EXPECT_EQ(of_type(ENT_DUST_PUFF)[0]->red.cur, 255.0f);
  EXPECT_EQ(of_type(ENT_DUST_PUFF)[0]->green.cur, 0.0f);
}

// ---------------------------------------------------------------- head cannon

class Cannon : public Props {
 protected:
  // Everything is arranged so that the very first update fires, and the tests then spoil one part.
  // The striking limb is the one the cannon is mounted on, the right byte is 1, the fighter is
  // alive and no cooldown runs. The pointer entity takes slot 2, the number of the fighter and its
  // inputs. Head (100, 200) and pointer (100, 40) are 160 apart, one straight above the other.
  void SetUp() override {
    Props::SetUp();
    Fighter& f = g_fighters[2];
    f.body_type = BODY_HUMANOID;
    f.particle_count = 20;
    f.health = 1.0f;
    f.team = 3;
    f.controller = 2;
    f.slot = 2;
    f.strike_limb = POINT_HEAD;
    f.particles[POINT_HEAD].x = 100.0f;
    f.particles[POINT_HEAD].y = 200.0f;
    g_player_inputs[2].right = 1;
    g_player_inputs[2].x = g_player_inputs[2].x_copy = 100.0f;
    g_player_inputs[2].y = g_player_inputs[2].y_copy = 40.0f;
    ASSERT_EQ(ent_spawn(ENT_POINTER, 0, 0, 1.0f, wi(2), 0, 0, 0, 0, 0, 0, 0, 2), 2);
    const int32_t head = make(ENT_LIMB, 100, 200);
    f.head_ent = head;
    // make would put 1.3 into p7, the running cooldown, so the cannon is spawned directly with 0
    // there. The 8.0 in p2 is the value that p7 takes after a shot.
    cannon = ent_spawn(ENT_HEAD_CANNON, 0, 0, 0.99f, wi(2), wi(POINT_HEAD), wf(8.0f), 0, 0, 0, 0, 0, -1);
    helmet = make(ENT_HELMET, 0, 0, wi(head), wi(104));
    // The links go both ways: the cannon knows its fighter by p0, and it stays only while that
    // fighter names it in cannon_ent.
    f.cannon_ent = cannon;
    f.helmet_ent = helmet;
  }
  int32_t cannon = -1;
  int32_t helmet = -1;
};

TEST_F(Cannon, RidesTheHeadAndPointsAtThePointer) {
  // With the button up the cannon still rides and aims, so both can be read without a shot.
  g_player_inputs[2].right = 0;
  update(cannon);
  const Entity& e = g_entities[cannon];
  EXPECT_EQ(e.x.cur, 100.0f);
  EXPECT_EQ(e.y.cur, 200.0f);
  EXPECT_FLOAT_EQ(e.angle.cur, world_angle_to(100.0f, 200.0f, 100.0f, 40.0f));
  EXPECT_EQ(count_type(ENT_SHOT), 0);
}

TEST_F(Cannon, FiresOnlyWithEveryConditionMet) {
  struct Case {
    const char* what;
    void (*spoil)(Fighter&, Entity&);
  };
  // Each row breaks one condition of a set-up that would otherwise fire. A right byte of 2 does
  // not count as pressed, and a strike by another limb keeps the cannon quiet even with the byte
  // at 1. The lambdas capture nothing, which lets them convert to plain function pointers.
  const Case cases[] = {
      {"right byte 2", [](Fighter&, Entity&) { g_player_inputs[2].right = 2; }},
      {"dead fighter", [](Fighter& f, Entity&) { f.health = 0.0f; }},
      {"another limb strikes", [](Fighter& f, Entity&) { f.strike_limb = POINT_LEFT_WRIST; }},
      {"cooling down", [](Fighter&, Entity& e) { e.p7 = wf(2.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.spoil(g_fighters[2], g_entities[cannon]);
    update(cannon);
    EXPECT_EQ(count_type(ENT_SHOT), 0);
  }
}

TEST_F(Cannon, AShotRecoilsSpawnsAndSounds) {
  sim_events_clear();
  update(cannon);
  const Entity& e = g_entities[cannon];
  ASSERT_EQ(count_type(ENT_SHOT), 1);
  const Entity& shot = *of_type(ENT_SHOT)[0];
  const float a = e.angle.cur;
  EXPECT_EQ(ent_int(shot.p0), 3);
  EXPECT_EQ(ent_int(shot.p1), 2);
  EXPECT_EQ(ent_float(shot.p3), a);
  // The shot's speed is an eighth of the distance to the pointer, 160 / 8 = 20, so a farther
  // pointer means a faster shot.
  EXPECT_FLOAT_EQ(ent_float(shot.p4), 160.0f / 8.0f);
  const BodyParticle& head = g_fighters[2].particles[POINT_HEAD];
  // The recoil is the shot's direction reversed, 100 strong: (sin a, -cos a) becomes (-sin a, cos
  // a). With the pointer straight above, the head is pushed down.
  EXPECT_FLOAT_EQ(head.force_x, -std::sin(a) * 100.0f);
  EXPECT_FLOAT_EQ(head.force_y, std::cos(a) * 100.0f);
  EXPECT_TRUE(played(CH_EFFECT_2, 42));
  EXPECT_EQ(count_type(ENT_IMPACT_SPARK), 1);
  EXPECT_EQ(ent_float(e.p7), 8.0f);
  EXPECT_FLOAT_EQ(e.health, 0.8f);
}

TEST_F(Cannon, FiftyFourShotsFromCooldown8ThenItBreaksWithItsHelmet) {
  int32_t shots = 0;
  // Six shots make a level, and 54 shots are nine of them. Rounding keeps the health a trace above
  // 0 after five shots, so each level needs a sixth; otherwise the total would be 45. The helmet
  // is updated after the cannon, so both are gone once the loop ends. The 2000 only stops a cannon
  // that never breaks.
  for (int32_t step = 0; step < 2000 && g_entities[cannon].type == ENT_HEAD_CANNON; ++step) {
    const int32_t before = count_type(ENT_SHOT);
    update(cannon);
    update(helmet);
    // Shots are removed at the end of each round of the loop, so the number fired is the
    // difference within one step and not the count itself.
    const int32_t fired = count_type(ENT_SHOT) - before;
    shots += fired;
    if (fired && g_entities[cannon].type == ENT_HEAD_CANNON && shots % 6 == 5) {
      // The fifth shot of a level: 1 - 5 x 0.2 in double, stored as f32, is just above 0.
      EXPECT_GT(g_entities[cannon].health, 0.0f) << shots;
      EXPECT_LT(g_entities[cannon].health, 1e-7f) << shots;
    }
    // Clean up the shots so that the pool never fills.
    for (Entity& o : g_entities) {
      if (o.type == ENT_SHOT || o.type == ENT_IMPACT_SPARK) ent_remove(o);
    }
  }
  EXPECT_EQ(shots, 54);
  EXPECT_EQ(g_entities[cannon].type, ENT_NONE);
  EXPECT_EQ(g_entities[helmet].type, ENT_NONE);
  // 0 stands for no cannon. A broken one has to take its number out, or the fighter would go on
  // naming a freed slot.
  EXPECT_EQ(g_fighters[2].cannon_ent, 0);
}

TEST_F(Cannon, AStaleFighterOrParticleRemovesIt) {
  // Particle 40 is past the fighter's 20, and the fighter number 77 used further down is past the
  // last slot. In both cases the cannon has to go instead of following the number.
  g_entities[cannon].p1 = wi(40);
  update(cannon);
  EXPECT_EQ(g_entities[cannon].type, ENT_NONE);
  const int32_t again = ent_spawn(ENT_HEAD_CANNON, 0, 0, 1.0f, wi(77), 0, wf(8.0f), 0, 0, 0, 0, 0, -1);
  update(again);
  EXPECT_EQ(g_entities[again].type, ENT_NONE);
}

TEST_F(Cannon, OneItsFighterNoLongerNamesGoesWithItsHelmet) {
  // A rebuilt body has cannon_ent 0: the old cannon must not stay mounted beside a new one.
  g_fighters[2].cannon_ent = 0;
  // Only the cannon is updated, so it is the cannon that takes the helmet along.
  update(cannon);
  EXPECT_EQ(g_entities[cannon].type, ENT_NONE);
  EXPECT_EQ(g_entities[helmet].type, ENT_NONE);
  // Replaced by another cannon: the helmet now belongs to that one and stays.
  SetUp();
  // This second cannon is never updated; it only gives the fighter a different one to name.
  g_fighters[2].cannon_ent = make(ENT_HEAD_CANNON, 0, 0, wi(2));
  update(cannon);
  EXPECT_EQ(g_entities[cannon].type, ENT_NONE);
  EXPECT_EQ(g_entities[helmet].type, ENT_HELMET);
}

TEST_F(Cannon, TheHelmetFollowsItsEntityAndGoesWithIt) {
  Entity& head = g_entities[g_fighters[2].head_ent];
  head.x.cur = 321.0f;
  head.angle.cur = 0.7f;
  head.flip_x = 1;
  // The helmet copies place, angle and flip from the entity in its p0, and keeps its depth 0.001
  // below that entity's. The sprite set comes from its own p1.
  update(helmet);
  const Entity& h = g_entities[helmet];
  EXPECT_EQ(h.x.cur, 321.0f);
  EXPECT_EQ(h.angle.cur, 0.7f);
  EXPECT_EQ(h.sprite_set, 104);
  EXPECT_EQ(h.flip_x, 1);
  EXPECT_FLOAT_EQ(h.depth.cur, head.depth.cur - 0.001f);
  // The helmet holds just a slot number, so it must notice in its own update that the entity there
  // is gone.
  ent_remove(head);
  update(helmet);
  EXPECT_EQ(g_entities[helmet].type, ENT_NONE);
}

// ---------------------------------------------------------------- butterflies

class Butterflies : public Props {
 protected:
  void SetUp() override {
    Props::SetUp();
    // The two stand 1000 apart, far enough for the other to steer towards the leader. Both are
    // spawned alike, and g_followed_entity alone makes one of them the leader.
    leader = make(ENT_BUTTERFLY, 1000, 100);
    other = make(ENT_BUTTERFLY, 2000, 100);
    g_followed_entity = leader;
  }
  int32_t leader = -1;
  int32_t other = -1;
};

TEST_F(Butterflies, TheFollowedOneGrowsAndLeavesAfterimagesTheOthersShrink) {
  // Starting at 1.5, the other has to shrink to 1 while the followed one grows to 2. The updates
  // do not move either of them, so the angle at the end is still the one between the starting
  // places.
  g_entities[other].scale.cur = 1.5f;
  for (int32_t k = 0; k < 60; ++k) {
    update(leader);
    update(other);
  }
  EXPECT_FLOAT_EQ(g_entities[leader].scale.cur, 2.0f);
  EXPECT_FLOAT_EQ(g_entities[other].scale.cur, 1.0f);
  EXPECT_GE(count_type(ENT_AFTERIMAGE), 1);
  // The far one heads for the leader.
  EXPECT_FLOAT_EQ(g_entities[other].impulse.angle, world_angle_to(2000, 100, 1000, 100));
}

// The draws the simulation stream will give next.
std::vector<int32_t> next_draws(int32_t n) {
  // Works on a copy of the seed, so looking ahead does not use up the draws that the update under
  // test will take.
  uint32_t seed = g_sim_seed;
  std::vector<int32_t> out;
  for (int32_t k = 0; k < n; ++k) out.push_back(util_rng_next(&seed));
  return out;
}

TEST_F(Butterflies, EachBranchTakesItsDraws) {
  // Each branch draws only where it is reached: the heading (rand % 100 >= 81, then an angle),
  // the landing test (a draw only for the followed one), the take-off (rand % 10000 >= 9997,
  // unless the pointer already decided, then an angle).
  struct Case {
    const char* what;
    bool followed;
    float x, dy_to_line;  // the height relative to its ground line (positive: below it)
    float max_speed, leader_speed;
    bool pointer_near;
    // Takes the upcoming draws and returns how many the update should use, since the number
    // depends on the values drawn.
    int32_t (*expected)(const std::vector<int32_t>& d);
  };
  // The columns pick the branch: followed or not, near the leader or far, above or below the
  // ground line, and a max_speed of 0 for a butterfly at rest. A far one steers to the leader
  // without a draw, and lands without one when the leader rests.
  const Case cases[] = {
      {"followed, flying", true, 1000, -200, 12, 12, false,
       [](const std::vector<int32_t>& d) { return d[0] % 100 >= 81 ? 2 : 1; }},
      {"far from the leader, flying", false, 1500, -200, 12, 12, false,
       [](const std::vector<int32_t>&) { return 0; }},
      {"near the leader, flying", false, 1100, -200, 12, 12, false,
       [](const std::vector<int32_t>& d) { return d[0] % 100 >= 81 ? 2 : 1; }},
      {"followed, on its line: it lands on rand % 100 >= 71, then tests the take-off", true, 1000, 1, 12, 12, false,
       [](const std::vector<int32_t>& d) {
         // Draws 40, 50 return 2: 40 keeps the heading, and 50 is below 71 and bounces. Draws 85,
         // 12, 90, 5 return 4: a new heading takes two, 90 lands, and 5 fails the take-off test.
         int32_t i = d[0] % 100 >= 81 ? 2 : 1;
         if (d[i++] % 100 < 71) return i;  // bounced
         return d[i] % 10000 >= 9997 ? i + 2 : i + 1;
       }},
      {"far, on its line, the leader resting: lands, then the take-off test", false, 1500, 1, 12, 0, false,
       [](const std::vector<int32_t>& d) { return d[0] % 10000 >= 9997 ? 2 : 1; }},
      {"far, resting, pointer away", false, 1500, 0, 0, 12, false,
       [](const std::vector<int32_t>& d) { return d[0] % 10000 >= 9997 ? 2 : 1; }},
      {"far, resting, the pointer near and moving: only the take-off angle", false, 1500, 0, 0, 12, true,
       [](const std::vector<int32_t>&) { return 1; }},
  };
  for (uint32_t seed : {1u, 77u, 4321u, 99999u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(seed);
      SetUp();
      // The seed is set after SetUp, so that nothing done there shifts the stream under test.
      g_sim_seed = seed;
      const int32_t s = c.followed ? leader : other;
      Entity& e = g_entities[s];
      e.x.cur = c.x;
      // The ground line lies half the scaled height above the floor, so it depends on the scale.
      // An offset of 1 puts the butterfly just below it, where a downward velocity brings it to
      // the landing test.
      e.y.cur = FLOOR_Y - e.scale.cur * e.height.cur / 2.0f + c.dy_to_line;
      e.velocity = world_polar_make(0.0f, 2.0f);  // moving down
      e.max_speed = c.max_speed;
      if (!c.followed) g_entities[leader].max_speed = c.leader_speed;
      if (c.pointer_near) {
        // Slot 0 belongs to player 1's pointer. The 5.0 written to p2 below is its speed, above
        // the 3 that makes a butterfly take off.
        ASSERT_EQ(ent_spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
        g_entities[0].x.cur = e.x.cur;
        g_entities[0].y.cur = e.y.cur;
        g_entities[0].p2 = wf(5.0f);
      }
      // Four values are enough even where five draws are expected, because the last one is the
      // take-off angle and no branch depends on it.
      const std::vector<int32_t> d = next_draws(4);
      const uint32_t before = g_sim_seed;
      update(s);
      EXPECT_EQ(draws_between(before, g_sim_seed), c.expected(d));
    }
  }
}

TEST_F(Butterflies, SidesAndCeiling) {
  Entity& e = g_entities[other];
  // From 5 outside, the butterfly is set on the border with dx turned and dy kept. The right side
  // then starts from the 3 that the left one left behind, and gives -3.
  e.x.cur = -5.0f;
  e.velocity = world_polar_make(-3.0f, 1.0f);
  update(other);
  EXPECT_EQ(e.x.cur, 0.0f);
  EXPECT_NEAR(e.velocity.dx, 3.0f, 1e-5f);
  EXPECT_NEAR(e.velocity.dy, 1.0f, 1e-5f);
  e.x.cur = static_cast<float>(g_level_width) + 5.0f;
  update(other);
  EXPECT_EQ(e.x.cur, static_cast<float>(g_level_width));
  EXPECT_NEAR(e.velocity.dx, -3.0f, 1e-5f);
  e.x.cur = 1500.0f;
  e.y.cur = -4001.0f;
  update(other);
  EXPECT_EQ(e.impulse.angle, PI);
}

TEST_F(Butterflies, LandingAndTakingOff) {
  // The leader at rest: the others land when moving down onto their ground line.
  g_entities[leader].max_speed = 0.0f;
  Entity& e = g_entities[other];
  const float line = FLOOR_Y - e.scale.cur * e.height.cur / 2.0f;
  // Landing snaps to the line: a butterfly 2 below it and moving down ends exactly on it, with
  // velocity and max_speed at 0.
  e.y.cur = line + 2.0f;
  e.velocity = world_polar_make(0.0f, 2.0f);
  update(other);
  EXPECT_EQ(e.max_speed, 0.0f);
  EXPECT_EQ(e.velocity.length, 0.0f);
  EXPECT_EQ(e.y.cur, line);
  // Moving up on the line with the test failing (leader flying): bounced down.
  g_entities[leader].max_speed = 12.0f;
  const int32_t third = make(ENT_BUTTERFLY, 1500, line + 1.0f);
  // A dy of 2 points down, since y grows downwards. With the leader in flight the butterfly is
  // turned to -2, upwards, instead of landing.
  g_entities[third].velocity = world_polar_make(0.0f, 2.0f);
  update(third);
  EXPECT_NEAR(g_entities[third].velocity.dy, -2.0f, 1e-5f);
  // Player 1's pointer comes within 100, moving more than 3: it takes off.
  ASSERT_EQ(ent_spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  // 50 across and 50 up is about 70.7 away, within the 100.
  g_entities[0].x.cur = e.x.cur + 50.0f;
  g_entities[0].y.cur = e.y.cur - 50.0f;
  g_entities[0].p2 = wf(2.0f);
  update(other);
  EXPECT_EQ(e.max_speed, 0.0f) << "a slow pointer leaves it (unless 3 in 10,000)";
  g_entities[0].p2 = wf(3.5f);
  update(other);
  EXPECT_EQ(e.max_speed, 12.0f);
  // Straight up is angle 0, so the take-off goes at most PI / 4 to either side of it.
  EXPECT_GE(e.impulse.angle, -0.7853982f);
  EXPECT_LT(e.impulse.angle, 0.7853982f);
}

TEST_F(Butterflies, ACaughtOneIsRemoved) {
  g_entities[other].health = 0.0f;
  update(other);
  EXPECT_EQ(g_entities[other].type, ENT_NONE);
}

// ---------------------------------------------------------------- mushroom, pickup, star

TEST_F(Props, MushroomsGrowExactlyToTheSizeAndFlashWhenRipe) {
  for (float size : {0.5f, 1.0f, 1.5f, 3.0f}) {
    SCOPED_TRACE(size);
    reset_world();
    g_in_sim_step = 1;
    // The size is set before the spawn so that it holds for the mushroom's whole growth. It is a
    // global, so it is put back to 1 after the loop for later tests.
    g_mushroom_size = size;
    const int32_t s = make(ENT_MUSHROOM, 500, 654);
    Entity& e = g_entities[s];
    EXPECT_EQ(e.scale.cur, 0.01f);
    EXPECT_EQ(e.width.cur, e.height.cur / 2.0f);
    const float growth = ent_float(e.p2);
    update(s);
    // The comparison is exact, so the order of the additions counts: the spawn scale, the growth
    // kept in p2, then 0.01 more.
    EXPECT_EQ(e.scale.cur, 0.01f + growth + 0.01f);
    float last = e.scale.cur;
    // The scale has to rise in each update until it meets the size and may never pass it, so the
    // last step is cut short to end on the size exactly. 400 updates are enough even for a size of
    // 3.
    for (int32_t k = 0; k < 400; ++k) {
      update(s);
      ASSERT_EQ(e.type, ENT_MUSHROOM);
      ASSERT_LE(e.scale.cur, size);
      if (last < size) {
        ASSERT_GT(e.scale.cur, last);
      }
      last = e.scale.cur;
    }
    EXPECT_EQ(e.scale.cur, size);
    EXPECT_EQ(ent_int(e.p1), static_cast<int32_t>(FLOOR_Y - 654.0f));
    // Once ripe every update draws once for the flash: 1 in 200 leaves an afterimage.
    const uint32_t before = g_sim_seed;
    // Draws from a copy of the seed, so the update gets the same value and its flash can be
    // foretold.
    uint32_t probe = before;
    const bool flash = util_rng_next(&probe) % 200 == 199;
    const int32_t images = count_type(ENT_AFTERIMAGE);
    update(s);
    EXPECT_EQ(draws_between(before, g_sim_seed), 1);
    EXPECT_EQ(count_type(ENT_AFTERIMAGE), images + (flash ? 1 : 0));
  }
  g_mushroom_size = 1.0f;
}

TEST_F(Props, AMushroomKeepsItsGreatestHeightAndGoesWhenEaten) {
  const int32_t s = make(ENT_MUSHROOM, 500, 600);
  Entity& e = g_entities[s];
  update(s);
  // This is the height above the floor, 670 - 600 = 70. At 650 it would be 20, but p1 keeps the
  // larger value.
  EXPECT_EQ(ent_int(e.p1), 70);
  e.y.cur = 650.0f;
  update(s);
  EXPECT_EQ(ent_int(e.p1), 70);
  e.health = 0.0f;
  update(s);
  EXPECT_EQ(e.type, ENT_NONE);
  ASSERT_EQ(count_type(ENT_TWINKLE), 1);
  EXPECT_EQ(of_type(ENT_TWINKLE)[0]->depth.cur, 1.0f);
}

TEST_F(Props, AWeaponPickupFlickersAndBlinks) {
  const int32_t s = make(ENT_WEAPON_PICKUP, 0, 0, wi(3), wi(600));
  EXPECT_EQ(g_weapon_pickup_count, 1);
  Entity& e = g_entities[s];
  int32_t blinking = 0;
  // The counter in p2 passes 8 with the ninth update, which starts the blinking, and at 17 it is
  // over 16 and returns to 0. Updates 9 to 17 make the nine blinks, while the flicker takes its
  // two draws in every update.
  for (int32_t k = 1; k <= 17; ++k) {
    const uint32_t before = g_sim_seed;
    const int32_t images = count_type(ENT_AFTERIMAGE);
    update(s);
    ASSERT_EQ(draws_between(before, g_sim_seed), 2) << k;
    EXPECT_EQ(e.frame, 3.0f);
    const bool blinked = count_type(ENT_AFTERIMAGE) > images;
    EXPECT_EQ(blinked, k > 8) << k;
    blinking += blinked ? 1 : 0;
  }
  EXPECT_EQ(blinking, 9);
  EXPECT_EQ(ent_float(e.p2), 0.0f);  // above 16 it starts again
  // One step goes with each update: 600 - 17 = 583.
  EXPECT_EQ(ent_int(e.p1), 583);
}

TEST_F(Props, SecretStarsCountOnlyTheBonusOnes) {
  make(ENT_SECRET_STAR, 0, 0, wi(3));
  EXPECT_EQ(g_star_count, 0);
  // 255 in p0 is what makes a star count; the one with 3 above left the count at 0.
  const int32_t s = make(ENT_SECRET_STAR, 10, 0, wi(255));
  EXPECT_EQ(g_star_count, 1);
  // The pulse is written by hand so that its effect can be read exactly: 0.5 takes x from 10 to 18
  // and turns the star by 0.0625.
  g_pulse_sines[1] = 0.5f;
  update(s);
  EXPECT_EQ(g_entities[s].x.cur, 18.0f);
  EXPECT_FLOAT_EQ(g_entities[s].angle.cur, 0.0625f);
  EXPECT_EQ(count_type(ENT_AFTERIMAGE), 1);
}

// ---------------------------------------------------------------- counts

TEST_F(Props, SetUpsAddToTheCountsAndTheStepRecountsOnce) {
  // A step in which a boulder breaks into rocks and a pot releases a pickup: the counts equal
  // the live entities afterwards, not twice the new ones.
  const int32_t boulder = make(ENT_BOULDER, 1000, 100);
  // Content 4 releases a weapon pickup once the pot breaks. Of the two stars below, only the one
  // with 255 counts.
  const int32_t pot = make(ENT_POT, 2000, 100, wi(4));
  make(ENT_SECRET_STAR, 0, 0, wi(255));
  make(ENT_SECRET_STAR, 0, 0, wi(1));
  // With nothing broken yet, the recount has to agree with what the set-ups already added.
  ent_run_passes();
  EXPECT_EQ(g_boulder_count, 1);
  EXPECT_EQ(g_pot_count, 1);
  EXPECT_EQ(g_star_count, 1);
  g_entities[boulder].health = 0.0f;
  g_entities[pot].health = 0.0f;
  // The rocks and the pickup are spawned during these passes, and their set-ups add to the counts
  // at once. A recount that went on from there instead of starting at zero would show 8 rocks.
  ent_run_passes();
  // The count is compared with a walk over the pool and with a fixed number, because two equally
  // wrong counts could agree with each other.
  EXPECT_EQ(g_boulder_count, count_type(ENT_BOULDER));
  EXPECT_EQ(g_boulder_count, 0);
  EXPECT_EQ(g_rock_count, 4);
  EXPECT_EQ(g_rock_count, count_type(ENT_ROCK));
  EXPECT_EQ(g_pot_count, 0);
  EXPECT_EQ(g_weapon_pickup_count, 1);
  EXPECT_EQ(g_star_count, 1);
}

}  // namespace
