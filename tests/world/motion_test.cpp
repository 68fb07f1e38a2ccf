// The spatial grid, the motion step and the collision pass: cells and chains, removal from a
// chain, impulse, gravity, damping and landing, touching and reach, the elastic bounce once per
// pair, keep-other, the contact limit, walks cut by removals, and the dog's jaw.
#include <cmath>
#include <vector>

#include "app/sim_link.h"
#include "audio/sound.h"
#include "entity_fixture.h"
#include "support/sample_probe.h"
#include "util/util_math.h"
#include "world/events.h"
#include "world/motion.h"

namespace {

using Grid = EntityTest;

TEST_F(Grid, Cells) {
  struct Case {
    int32_t width, x, column;
  };
  const Case columns[] = {
      {3200, -1200, 0}, {3200, -1000, 0}, {3200, -919, 1}, {3200, -920, 0}, {3200, 4500, 64}, {3200, 1600, 32},
      // 2800 / 64 = 43 wide: x 1800 gives 65 by the plain formula, clamped to the last column
      {800, 1800, 64}, {800, 1794, 64}, {800, -1000, 0},
      // margins wider than the level: the divisor stays at least 1
      {-1936, 0, 64}, {-1937, 0, 63}, {-5000, 0, 0}, {3200, INT32_MAX, 64}, {3200, INT32_MIN, 0},
  };
  for (const Case& c : columns) {
    g_level_width = c.width;
    EXPECT_EQ(ent_grid_cell_x(c.x), c.column) << c.width << " " << c.x;
  }
  g_level_width = 3200;
  struct Row {
    int32_t y, row;
  };
  for (const Row& r : {Row{-20000, 0}, Row{-17000, 0}, Row{-16724, 1}, Row{900, 64}, Row{670, 64}, Row{0, 61},
                       Row{INT32_MAX, 64}, Row{INT32_MIN, 0}}) {
    EXPECT_EQ(ent_grid_cell_y(r.y), r.row) << r.y;
  }
}

TEST_F(Grid, RebuildChainsFromTheHighestSlotDown) {
  const int32_t a = spawn(ENT_ROCK, 100.0f, 200.0f);
  const int32_t b = spawn(ENT_ROCK, 110.0f, 210.0f);
  const int32_t c = spawn(ENT_ROCK, 2000.0f, 200.0f);
  ent_rebuild_grid();
  const int32_t col = ent_grid_cell_x(100);
  const int32_t row = ent_grid_cell_y(200);
  EXPECT_EQ(ent_grid_cell_head(col, row), std::max(a, b));
  EXPECT_EQ(g_entities[std::max(a, b)].grid_link, std::min(a, b));
  EXPECT_EQ(g_entities[std::min(a, b)].grid_link, -1);
  EXPECT_EQ(ent_grid_cell_head(ent_grid_cell_x(2000), row), c);
  // Free slots sit in the cell of (0, 0), highest first.
  EXPECT_EQ(ent_grid_cell_head(ent_grid_cell_x(0), ent_grid_cell_y(0)), MAX_ENTITIES - 1);
  EXPECT_EQ(ent_grid_cell_head(-1, 0), -1);
  EXPECT_EQ(ent_grid_cell_head(0, 65), -1);
  EXPECT_EQ(ent_grid_cell_head(65, 0), -1);
  g_first_grid_entity = MAX_ENTITIES;
  ent_rebuild_grid();
  for (int32_t i = 0; i < ENTITY_GRID_CELLS; ++i) ASSERT_EQ(g_entity_grid[i], -1) << i;
  g_first_grid_entity = 0;
}

TEST_F(Grid, RemovalUnlinksAtOnce) {
  const int32_t s1 = spawn(ENT_ROCK, 100.0f, 200.0f);
  const int32_t s2 = spawn(ENT_ROCK, 100.0f, 200.0f);
  const int32_t s3 = spawn(ENT_ROCK, 100.0f, 200.0f);
  ent_rebuild_grid();
  const int32_t col = ent_grid_cell_x(100);
  const int32_t row = ent_grid_cell_y(200);
  std::vector<int32_t> chain;
  auto walk = [&] {
    chain.clear();
    for (int32_t at = ent_grid_cell_head(col, row); at >= 0 && chain.size() < 10; at = g_entities[at].grid_link) {
      chain.push_back(at);
    }
  };
  walk();
  ASSERT_EQ(chain.size(), 3u);
  ent_remove(g_entities[chain[1]]);  // the middle
  walk();
  EXPECT_EQ(chain.size(), 2u);
  ent_remove(g_entities[chain[0]]);  // the head
  walk();
  ASSERT_EQ(chain.size(), 1u);
  (void)s1, (void)s2, (void)s3;
  // A chain that loops (a corrupt restore) does not hang the removal.
  const int32_t x = spawn(ENT_ROCK, 100.0f, 200.0f);
  const int32_t y = spawn(ENT_ROCK, 100.0f, 200.0f);
  g_entity_grid[col * ENTITY_GRID_SIZE + row] = x;
  g_entities[x].grid_link = y;
  g_entities[y].grid_link = x;
  ent_remove(g_entities[chain[0]]);
  EXPECT_EQ(g_entities[chain[0]].type, ENT_NONE);
}

// ---------------------------------------------------------------- motion

class Motion : public EntityTest {
 protected:
  Entity& make(float gravity) {
    Entity& e = g_entities[spawn(ENT_ROCK, 0.0f, 0.0f)];
    e.velocity = PolarVec{};  // a rock's set-up throws it up
    e.radius = 0;
    e.height = {256.0f, 256.0f};
    e.max_speed = 100.0f;
    e.gravity = {gravity, UTIL_PI, 0.0f, 0.0f};
    return e;
  }
};

TEST_F(Motion, GravityFallsAndDampingActsAtTheNextAddition) {
  Entity& e = make(1.0f);
  ent_move(e);
  EXPECT_FLOAT_EQ(e.y.cur, 1.0f);
  EXPECT_FLOAT_EQ(e.velocity.length, 0.999f);
  EXPECT_FLOAT_EQ(e.velocity.dy, 1.0f);  // the component of the addition, before the damping
  ent_move(e);
  EXPECT_FLOAT_EQ(e.y.cur, 2.999f);
  EXPECT_EQ(e.ground_steps, 0);
}

TEST_F(Motion, NoGravityNeverLands) {
  Entity& e = make(0.0f);
  e.velocity = world_polar_make(0.0f, 100.0f);
  e.y.cur = 500.0f;
  for (int32_t k = 0; k < 5; ++k) ent_move(e);
  EXPECT_GT(e.y.cur, 900.0f);  // straight through the ground at 670
  EXPECT_FLOAT_EQ(e.velocity.length, 100.0f * std::pow(0.999f, 5.0f));
  EXPECT_EQ(e.ground_steps, 0);
}

TEST_F(Motion, LandingAndResting) {
  Entity& e = make(1.0f);
  e.bounce = 0.5f;
  e.y.cur = 530.0f;  // b = 128: 12 above the ground
  e.velocity = world_polar_make(3.0f, 20.0f);
  ent_move(e);
  EXPECT_EQ(e.y.cur, FLOOR_Y - 128.0f);
  EXPECT_EQ(e.ground_steps, 1);
  const float landed = e.velocity.length;
  EXPECT_FLOAT_EQ(landed, std::sqrt(3.0f * 3.0f + 21.0f * 21.0f) * 0.999f * 0.5f);
  // At rest on the ground: no damping, and the landings count on.
  ent_move(e);
  EXPECT_EQ(e.ground_steps, 2);
  EXPECT_FLOAT_EQ(e.velocity.length, landed * 0.5f);
  // The impulse is spent once, keeping its angle.
  e.impulse = {5.0f, 0.25f, 0.0f, 0.0f};
  ent_move(e);
  EXPECT_EQ(e.impulse.length, 0.0f);
  EXPECT_EQ(e.impulse.angle, 0.25f);
  // The speed cap.
  e.max_speed = 2.0f;
  e.y.cur = -1000.0f;
  e.velocity = world_polar_make(0.0f, 50.0f);
  ent_move(e);
  EXPECT_EQ(e.velocity.length, 2.0f);
}

// ---------------------------------------------------------------- collisions

class Collide : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    probe_samples_load();
    sim_events_reset_state();
    g_in_sim_step = 1;
  }
  void TearDown() override {
    g_in_sim_step = 0;
    probe_samples_clear();
    EntityTest::TearDown();
  }
  Entity& make(int32_t type, float x, float y, int32_t radius, float vx = 0.0f, float vy = 0.0f) {
    Entity& e = g_entities[spawn(type, x, y)];
    e.x = {x, x};  // a limb sprite's set-up places it on its body's stick
    e.y = {y, y};
    e.radius = radius;
    e.velocity = world_polar_make(vx, vy);
    return e;
  }
  // The rebuild and the pass over every slot, as one step runs them.
  void pass() {
    ent_rebuild_grid();
    for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_collide(g_entities[s]);
  }
  bool touched(const Entity& q, const Entity& o) {
    for (int32_t k = 0; k < q.contact_count; ++k) {
      if (q.contacts[k] == o.slot) return true;
    }
    return false;
  }
};

TEST_F(Collide, TouchingIsStrictAndReachGrowsWithSpeed) {
  struct Case {
    const char* what;
    int32_t r1, r2;
    float v1, distance;
    bool touch;
  };
  const Case cases[] = {
      {"just inside", 5, 5, 0.0f, 9.99f, true},
      {"exactly the sum", 5, 5, 0.0f, 10.0f, false},
      {"radius 4 at speed 30 reaches 31", 4, 1, 30.0f, 31.9f, true},
      {"but not 32", 4, 1, 30.0f, 32.0f, false},
      {"radius above the speed", 40, 1, 30.0f, 40.9f, true},
      {"radius 0 never", 0, 50, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Entity& q = make(ENT_BUTTERFLY, 0.0f, 0.0f, c.r1, c.v1, 0.0f);
    Entity& o = make(ENT_BUTTERFLY, 0.0f, c.distance, c.r2);
    ent_rebuild_grid();
    ent_collide(q);
    ent_collide(o);
    EXPECT_EQ(touched(q, o) || touched(o, q), c.touch) << c.what;
  }
}

TEST_F(Collide, SameSpotCountsAsTheDiagonal) {
  Entity& q = make(ENT_BUTTERFLY, 300.0f, 300.0f, 8);
  Entity& o = make(ENT_BUTTERFLY, 300.0f, 300.0f, 8, 3.0f, 3.0f);
  ent_rebuild_grid();
  ent_collide(q);
  // Along the normal (1, 1) / sqrt 2 the two swap: q takes o's whole motion, times 0.9.
  EXPECT_FLOAT_EQ(q.velocity.length, 0.9f * std::sqrt(18.0f));
  EXPECT_FLOAT_EQ(q.velocity.angle, UTIL_PI - util_atan2f(2.7f, 2.7f));
  EXPECT_NEAR(o.velocity.length, 0.0f, 1e-5f);
}

TEST_F(Collide, HeadOnEqualMassesSwapOncePerStep) {
  Entity& q = make(ENT_BUTTERFLY, 0.0f, 0.0f, 10, 5.0f, 0.0f);
  Entity& o = make(ENT_BUTTERFLY, 15.0f, 0.0f, 10, -2.0f, 0.0f);
  pass();
  // Had the second of the pair bounced again, the speeds would have swapped back.
  EXPECT_FLOAT_EQ(q.velocity.length, 1.8f);
  EXPECT_FLOAT_EQ(o.velocity.length, 4.5f);
  EXPECT_TRUE(touched(q, o) != touched(o, q));
  // Only the length and the angle are written; the components wait for the motion step.
  EXPECT_EQ(q.velocity.dx, 5.0f);
  EXPECT_EQ(o.velocity.dx, -2.0f);
}

TEST_F(Collide, SeparatingPairsKeepTheirVelocities) {
  Entity& q = make(ENT_BUTTERFLY, 0.0f, 0.0f, 10, -5.0f, 0.0f);
  Entity& o = make(ENT_BUTTERFLY, 15.0f, 0.0f, 10, 2.0f, 0.0f);
  pass();
  EXPECT_FLOAT_EQ(q.velocity.length, 5.0f);
  EXPECT_FLOAT_EQ(o.velocity.length, 2.0f);
}

TEST_F(Collide, KeepOtherLeavesTheLimbAlone) {
  Entity& q = make(ENT_SHOT, 0.0f, 0.0f, 10, 5.0f, 0.0f);
  Entity& o = make(ENT_LIMB, 15.0f, 0.0f, 10, -2.0f, 0.0f);
  o.p6 = ent_word_f(-1.0f);  // no fighter behind it: only the bounce acts
  o.mass = 1.0f;
  ent_rebuild_grid();
  ent_collide(q);
  // Along n = (-1, 0): u1 = -5, u2 = 2; equal masses give q u2, times 0.9.
  EXPECT_FLOAT_EQ(q.velocity.length, 1.8f);
  EXPECT_FLOAT_EQ(o.velocity.length, 2.0f);
  EXPECT_EQ(o.velocity.angle, world_polar_make(-2.0f, 0.0f).angle);
}

// A shot or a puff of dragon fire is born inside what fired it, its speed not yet in components
// (the cannon on its wearer's head, a flyer's shot at the flyer): its own side's limbs and flyers
// let it through at full speed, and only another team's turn it. A rock keeps bouncing off a
// limb whatever the teams.
TEST_F(Collide, AProjectileLeavesItsOwnSideAndBouncesOffTheOther) {
  const struct {
    int32_t q_type, o_type;
    bool same_team, bounces;
  } cases[] = {
      {ENT_SHOT, ENT_LIMB, true, false},         {ENT_SHOT, ENT_LIMB, false, true},
      {ENT_DRAGON_FIRE, ENT_LIMB, true, false},  {ENT_DRAGON_FIRE, ENT_LIMB, false, true},
      {ENT_SHOT, ENT_FLYER, true, false},        {ENT_SHOT, ENT_FLYER, false, true},
      {ENT_ROCK, ENT_LIMB, true, true},
  };
  for (const auto& c : cases) {
    SetUp();
    Entity& q = make(c.q_type, 0.0f, 0.0f, 10);
    // As a set-up leaves it: the length and angle only, the components still 0.
    q.velocity = PolarVec{30.0f, UTIL_PI / 2.0f, 0.0f, 0.0f};
    Entity& o = make(c.o_type, 15.0f, 0.0f, 10);
    o.p6 = ent_word_f(-1.0f);  // a limb of no fighter: nothing but the bounce could act
    o.velocity = PolarVec{};
    o.team = c.same_team ? q.team : q.team + 1;
    const float health = q.health;
    ent_rebuild_grid();
    ent_collide(q);
    ASSERT_EQ(q.type, c.q_type) << c.q_type << " on " << c.o_type;
    if (c.same_team) {
      EXPECT_EQ(q.health, health) << c.q_type << " on " << c.o_type;  // and nothing hit
    }
    EXPECT_EQ(q.velocity.length == 30.0f, !c.bounces) << c.q_type << " on " << c.o_type << " same " << c.same_team;
  }
}

TEST_F(Collide, AtMostEightContacts) {
  Entity& q = make(ENT_BUTTERFLY, 0.0f, 0.0f, 30);
  for (int32_t k = 0; k < 10; ++k) make(ENT_BUTTERFLY, static_cast<float>(k), 1.0f, 30);
  ent_rebuild_grid();
  ent_collide(q);
  EXPECT_EQ(q.contact_count, 8);
}

TEST_F(Collide, SlowShurikenOnlyBouncesOffAPot) {
  for (float speed : {60.0f, 61.0f}) {
    SetUp();
    Entity& q = make(ENT_SHURIKEN, 0.0f, 0.0f, 10, speed, 0.0f);
    Entity& o = make(ENT_POT, 15.0f, 0.0f, 20);
    const float start = q.health;  // a shuriken starts with 3
    ent_rebuild_grid();
    ent_collide(q);
    EXPECT_EQ(o.health, speed > 60.0f ? 0.0f : 1.0f) << speed;
    EXPECT_EQ(q.health, speed > 60.0f ? start - 8.0f : start) << speed;
    EXPECT_LT(q.velocity.length, speed) << speed;  // bounced either way
  }
}

TEST_F(Collide, ARemovalEndsThatChainsWalk) {
  // Two strikes in one cell: the pot meets the higher slot first, which it removes, and the
  // chain ends there for this pot.
  Entity& pot = make(ENT_POT, 100.0f, 100.0f, 20);
  Entity& low = make(ENT_CHI_STRIKE, 100.0f, 110.0f, 20);
  Entity& high = make(ENT_CHI_STRIKE, 100.0f, 90.0f, 20);
  const int32_t low_slot = low.slot;
  g_fighters[0].pot_bonus = 5;
  ent_rebuild_grid();
  ent_collide(pot);
  EXPECT_EQ(high.type, ENT_NONE);
  EXPECT_EQ(g_entities[low_slot].type, ENT_CHI_STRIKE);
  EXPECT_EQ(pot.health, 0.0f);
  EXPECT_EQ(g_fighters[0].pot_bonus, 200);
  EXPECT_EQ(util_curve_target(&g_fighters[0].score_curve), 5.0f);
}

TEST_F(Collide, ARemovedEntityStopsItsOwnWalk) {
  Entity& ball = make(ENT_FIREBALL, 100.0f, 100.0f, 20);
  ball.team = 1;
  for (float y : {95.0f, 105.0f}) make(ENT_LIMB, 100.0f, y, 20).team = 0;
  ent_rebuild_grid();
  ent_collide(ball);
  EXPECT_EQ(ball.type, ENT_NONE);
  int32_t blasts = 0;
  for (const Entity& e : g_entities) blasts += e.type == ENT_EXPLOSION ? 1 : 0;
  EXPECT_EQ(blasts, 1);
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_1), 30);
}

TEST_F(Collide, FastRocksDrawOncePerOrder) {
  // Still above 10 after the bounce (x 0.9), so the second order draws as well.
  make(ENT_ROCK, 0.0f, 0.0f, 10, 20.0f, 0.0f);
  make(ENT_ROCK, 15.0f, 0.0f, 10, -20.0f, 0.0f);
  uint32_t seed = g_sim_seed;
  util_rng_next(&seed);
  util_rng_next(&seed);
  pass();
  EXPECT_EQ(g_sim_seed, seed);
  // Slow rocks draw nothing.
  SetUp();
  make(ENT_ROCK, 0.0f, 0.0f, 10, 10.0f, 0.0f);
  make(ENT_ROCK, 15.0f, 0.0f, 10, -10.0f, 0.0f);
  const uint32_t before = g_sim_seed;
  pass();
  EXPECT_EQ(g_sim_seed, before);
}

// The dog's jaw (a limb sprite of set 112) on another team's limb.
class Jaw : public Collide {
 public:
  Fighter* dog_owner = &g_fighters[2];
  Fighter* victim = &g_fighters[3];
  Entity* jaw = nullptr;
  Entity* limb = nullptr;
  void SetUp() override {
    Collide::SetUp();
    for (Fighter* f : {dog_owner, victim}) {
      f->slot = static_cast<int32_t>(f - g_fighters);
      f->body_type = BODY_HUMANOID;
      f->health = 1.0f;
      f->damage_factor = 1.0f;
      f->particle_count = 26;
      f->last_attacker = SLOT_NONE;
      f->dog_bite_target = SLOT_NONE;
    }
    jaw = &make(ENT_LIMB, 0.0f, 0.0f, 10, 4.0f, 0.0f);
    jaw->sprite_set = 112;
    jaw->p6 = ent_word_f(2.0f);
    jaw->team = 1;
    limb = &make(ENT_LIMB, 15.0f, 0.0f, 10, -4.0f, 0.0f);
    limb->p0 = ent_word_i(POINT_CHEST);
    limb->p1 = ent_word_i(POINT_BELLY);
    limb->p6 = ent_word_f(3.0f);
    limb->team = 0;
  }
  void bite() {
    ent_rebuild_grid();
    ent_collide(*jaw);
  }
};

TEST_F(Jaw, BitesWithoutABounce) {
  bite();
  EXPECT_NEAR(victim->health, 0.95f, 1e-6f);
  EXPECT_EQ(victim->bleed_ticks, 32);
  EXPECT_EQ(victim->bleed_particle, POINT_CHEST);
  EXPECT_EQ(victim->last_attacker, 2);
  EXPECT_EQ(dog_owner->dog_bite_target, 3);
  EXPECT_EQ(dog_owner->dog_bite_particle, POINT_CHEST);
  EXPECT_EQ(dog_owner->dog_bite_ticks, 32);
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(CH_UI), 46);
  EXPECT_FLOAT_EQ(jaw->velocity.length, 4.0f);
  EXPECT_FLOAT_EQ(limb->velocity.length, 4.0f);
}

TEST_F(Jaw, NothingWhileBitingCoolingOrOnAWeapon) {
  struct Case {
    const char* what;
    void (*spoil)(Jaw&);
  };
  const Case cases[] = {
      {"bite running", [](Jaw& t) { t.dog_owner->dog_bite_ticks = 1; }},
      {"cooling down", [](Jaw& t) { t.dog_owner->dog_bite_cooldown = 1; }},
      {"a weapon's particle", [](Jaw& t) { t.limb->p1 = ent_word_i(18); }},
      {"same team", [](Jaw& t) { t.limb->team = 1; }},
      {"the dog's owner is dead", [](Jaw& t) { t.dog_owner->health = 0.0f; }},
      {"another sprite set", [](Jaw& t) { t.jaw->sprite_set = 111; }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.spoil(*this);
    bite();
    EXPECT_EQ(victim->health, 1.0f) << c.what;
    EXPECT_EQ(victim->bleed_ticks, 0) << c.what;
    EXPECT_EQ(dog_owner->dog_bite_target, SLOT_NONE) << c.what;
    EXPECT_FLOAT_EQ(jaw->velocity.length, 4.0f) << c.what;
  }
}

}  // namespace

// A fast rock or shuriken on a body limb marks the fighter as hit by a throw whatever its
// health (a knocked-out fighter feels it too); only a living one blames the thrower.
TEST_F(Collide, AThrownRockOrShurikenMarksTheBodyItHitsAtAnyHealth) {
  struct Case {
    int32_t type;
    float health;
  } cases[] = {{ENT_ROCK, 1.0f}, {ENT_ROCK, 0.0f}, {ENT_SHURIKEN, 1.0f}, {ENT_SHURIKEN, -0.5f}};
  for (const Case& c : cases) {
    SetUp();
    Fighter& f = g_fighters[3];
    f.slot = 3;
    f.body_type = BODY_HUMANOID;
    f.particle_count = 26;
    f.health = c.health;
    f.damage_factor = 1.0f;
    f.last_attacker = SLOT_NONE;
    f.hit_by_throw = 0;
    f.selected_limb = LIMB_NONE;
    Entity& limb = make(ENT_LIMB, 15.0f, 0.0f, 10);
    limb.p0 = ent_word_i(POINT_CHEST);
    limb.p1 = ent_word_i(POINT_BELLY);
    limb.p6 = ent_word_f(3.0f);
    limb.team = 0;
    Entity& q = make(c.type, 0.0f, 0.0f, 10, 90.0f, 0.0f);
    q.owner = 2;
    q.team = 1;
    ent_rebuild_grid();
    ent_collide(q);
    EXPECT_EQ(f.hit_by_throw, 1) << c.type << " at " << c.health;
    EXPECT_EQ(f.last_attacker, c.health > 0.0f ? 2 : SLOT_NONE) << c.type << " at " << c.health;
    TearDown();
  }
  SetUp();
}
