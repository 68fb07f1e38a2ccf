// The projectile and blast types: the fireball's flight and burst, the shot's and the fire
// puff's lives, the explosion's push, hurt and reach over the world's other entities, and the
// lightning bolt's zig-zags with their segments.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "entity_fixture.h"
#include "world/events.h"
#include "world/motion.h"
#include "world/projectiles.h"
#include "world/sound.h"

namespace {

// Each test spawns entities through make, whose parameter words carry raw ints or float bits, then
// calls update on chosen slots and reads back the fields, the spawned entities, the queued events
// and the number of random draws. Entities, fighters, events and the seed are globals that the
// helpers share, so a loop over a case table calls SetUp again for each case. Fields that a spawn
// may fill itself are written after it and before the update. Only the test of the fireball's
// flight also runs the motion step.
constexpr float PI = 3.1415927f;

uint32_t wi(int32_t v) { return ent_word_i(v); }
uint32_t wf(float v) { return ent_word_f(v); }

// Each word must be packed with wi or wf to match how the type reads it: an explosion's team is an
// int word, its owner a float one. The -1 at the end asks for no particular slot.
int32_t make(int32_t type, float x, float y, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0,
             uint32_t p4 = 0, uint32_t p5 = 0, uint32_t p6 = 0) {
  return ent_spawn(type, x, y, 1.0f, p0, p1, p2, p3, p4, p5, p6, wf(1.3f), -1);
}

int32_t count_type(int32_t type) { return static_cast<int32_t>(of_type(type).size()); }


// Returns the first match in queue order, or null when the fighter had no flash. The pointer goes
// into the global queue, so it is good only until the events are cleared or rewritten.
const SimEvent* flash_of(int32_t fighter) {
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& ev = g_sim_events.events[i];
    if (ev.type == SIM_EVENT_DAMAGE_FLASH && ev.value == fighter) return &ev;
  }
  return nullptr;
}

class Projectiles : public InStepEntityTest<777u> {
 protected:
  // Updates until the entity is gone; the number of updates, at most `limit`.
  static int32_t life(int32_t slot, int32_t limit) {
    // The type is read first because removal overwrites it. Counting starts at 1, so an entity
    // that goes in its first update has a life of 1; -1 means it was still there after the limit.
    const int32_t type = g_entities[slot].type;
    for (int32_t k = 1; k <= limit; ++k) {
      update(slot);
      if (g_entities[slot].type != type) return k;
    }
    return -1;
  }
};

// ---------------------------------------------------------------- fireball

TEST_F(Projectiles, AFireballSetsOutAgainstItsDirectionAndTrailsFlames) {
  // Here even team and owner are float words. The 80 in p4 is halved into the radius of 40, and
  // the direction 1.0 is turned by PI for the impulse and the sprite alike.
  const int32_t slot = make(ENT_FIREBALL, 300, 200, 0, 0, wf(1.0f), wf(12.0f), wf(80.0f), wf(3.0f), wf(5.0f));
  Entity& e = g_entities[slot];
  EXPECT_EQ(e.width.cur, 256.0f);
  EXPECT_EQ(e.height.cur, 64.0f);
  EXPECT_EQ(e.impulse.length, 12.0f);
  EXPECT_EQ(e.impulse.angle, 1.0f - PI);
  EXPECT_EQ(e.angle.cur, 1.0f - PI);
  EXPECT_EQ(e.gravity.length, 0.5f);
  // Angle 0 points up and y grows downwards, so gravity at PI pulls down: dy = -0.5 x cos(PI) =
  // 0.5.
  EXPECT_EQ(e.gravity.angle, PI);
  EXPECT_EQ(e.team, 3);
  EXPECT_EQ(e.owner, 5);
  EXPECT_EQ(e.radius, 40);
  EXPECT_EQ(e.mass, 10.0f);
  EXPECT_EQ(e.max_speed, 64.0f);

  // Components (3, -4) give a length of 5, so the width below is 5 x 8 + 64 = 104.
  e.velocity = world_polar_make(3.0f, -4.0f);
  update(slot);
  EXPECT_EQ(e.width.cur, 5.0f * 8.0f + 64.0f);
  EXPECT_FLOAT_EQ(e.angle.cur, e.velocity.angle + PI / 2.0f);
  EXPECT_GE(e.green.cur, 128.0f);
  EXPECT_EQ(e.blue.cur, 0.0f);
  ASSERT_EQ(count_type(ENT_FLAME), 1);
  EXPECT_EQ(of_type(ENT_FLAME)[0]->depth.cur, 0.99f);
  ASSERT_EQ(count_type(ENT_TRAIL), 1);
  const Entity& trail = *of_type(ENT_TRAIL)[0];
  EXPECT_EQ(ent_int(trail.p0), slot);
  EXPECT_EQ(ent_int(trail.p1), 64);
  EXPECT_EQ(count_type(ENT_EXPLOSION), 0);
}

TEST_F(Projectiles, AFireballBurstsOnLandingFallingOrOnItsFifthGroundStep) {
  struct Case {
    int32_t ground_steps;
    float dy;
    bool bursts;
  };
  // One ground step is enough only with a downward dy: 5 bursts, 0 and -5 do not. Without a ground
  // step even a fall of 5 goes on. From the fifth ground step the direction no longer matters,
  // which the rows with 4 and 5 steps at dy -5 pin down.
  const Case cases[] = {{0, 5.0f, false}, {1, 5.0f, true}, {1, -5.0f, false}, {1, 0.0f, false},
                        {4, -5.0f, false}, {5, -5.0f, true}, {6, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ground_steps << " ground steps, dy " << c.dy);
    // A burst leaves its explosion and sound event behind, so without a fresh world the counts
    // would carry over into the next case.
    SetUp();
    const int32_t slot = make(ENT_FIREBALL, 300, 600, 0, 0, 0, 0, 0, wf(2.0f), wf(7.0f));
    Entity& e = g_entities[slot];
    e.ground_steps = c.ground_steps;
    e.velocity = world_polar_make(1.0f, c.dy);
    update(slot);
    EXPECT_EQ(e.type == ENT_NONE, c.bursts);
    ASSERT_EQ(count_type(ENT_EXPLOSION), c.bursts ? 1 : 0);
    EXPECT_EQ(played(CH_EFFECT_1, 30), c.bursts);
    if (!c.bursts) continue;
    const Entity& blast = *of_type(ENT_EXPLOSION)[0];
    // The blast wants its team as an int, so the fireball's 2.0 becomes 2, while the owner stays a
    // float in p2.
    EXPECT_EQ(ent_int(blast.p0), 0);
    EXPECT_EQ(ent_int(blast.p1), 2);
    EXPECT_EQ(ent_float(blast.p2), 7.0f);
    EXPECT_EQ(blast.owner, 7);
  }
}

// The direction PI + 0.5 becomes 0.5 once it is turned by PI: of the speed 20, about 9.6 goes
// right and 17.6 up.
TEST_F(Projectiles, AFireballThrownUpRisesAndBurstsWhereItFalls) {
  // Through the real motion step: up and to the right, then down onto the floor.
  const int32_t slot = make(ENT_FIREBALL, 300, 500, 0, 0, wf(PI + 0.5f), wf(20.0f), 0, wf(1.0f), wf(0.0f));
  int32_t steps = 0;
  float top = 500.0f;
  for (; steps < 400 && g_entities[slot].type == ENT_FIREBALL; ++steps) {
    update(slot);
    // A burst frees the slot inside update, so the loop must stop before ent_move works on an
    // entity that is gone.
    if (g_entities[slot].type != ENT_FIREBALL) break;
    ent_move(g_entities[slot]);
    top = std::fmin(top, g_entities[slot].y.cur);
  }
  EXPECT_LT(top, 450.0f);
  ASSERT_EQ(count_type(ENT_EXPLOSION), 1);
  EXPECT_GT(of_type(ENT_EXPLOSION)[0]->x.cur, 300.0f);
  EXPECT_GT(of_type(ENT_EXPLOSION)[0]->y.cur, 600.0f);
}

// ---------------------------------------------------------------- shot and dragon fire

TEST_F(Projectiles, ShotsAndFirePuffsGoAtTheir41stUpdate) {
  // 2 - 40 x 0.05 in f32 is 7.8e-7: still alive after 40 updates.
  for (int32_t type : {ENT_SHOT, ENT_DRAGON_FIRE}) {
    SCOPED_TRACE(type);
    const int32_t slot = make(type, 100, 100, wi(1), wi(4), 0, wf(0.5f), wf(10.0f));
    EXPECT_EQ(g_entities[slot].health, 2.0f);
    EXPECT_EQ(g_entities[slot].velocity.length, 10.0f);
    EXPECT_EQ(g_entities[slot].velocity.angle, 0.5f);
    EXPECT_EQ(g_entities[slot].team, 1);
    EXPECT_EQ(life(slot, 100), 41);
    // Trails are not updated here and would otherwise stay through the next type's run.
    for (Entity& e : g_entities) {
      if (e.type == ENT_TRAIL) ent_remove(e);
    }
  }
}

TEST_F(Projectiles, AShotFlickersStretchesAndEndsAtTheFloor) {
  const int32_t slot = make(ENT_SHOT, 100, 100, wi(1), wi(4), 0, wf(0.5f), wf(10.0f));
  Entity& e = g_entities[slot];
  EXPECT_EQ(e.owner, 4);
  EXPECT_EQ(e.no_ground, 1);
  // Components (6, 8) give a length of 10, so the expected width is 40 + 128 + 16 = 184. With the
  // health after the burn, 1.95, it would be 180.8.
  e.velocity = world_polar_make(6.0f, 8.0f);
  update(slot);
  EXPECT_EQ(e.alpha.cur, 255.0f);
  EXPECT_EQ(e.blue.cur, 255.0f);
  EXPECT_FLOAT_EQ(e.width.cur, 10.0f * 4.0f + 2.0f * 64.0f + 16.0f);  // the health before the burn
  EXPECT_EQ(e.height.cur, 64.0f);
  ASSERT_EQ(count_type(ENT_TRAIL), 1);
  EXPECT_EQ(ent_int(of_type(ENT_TRAIL)[0]->p1), 255);
  e.y.cur = 670.0f;
  update(slot);
  EXPECT_EQ(e.type, ENT_NONE);

  // A shot of nobody (owner 255, as the flyers fire) credits no slot.
  const int32_t stray = make(ENT_SHOT, 100, 100, wi(255), wi(255));
  EXPECT_EQ(g_entities[stray].owner, -1);
}

TEST_F(Projectiles, AFirePuffFadesWithItsHealthAndBouncesAtTheFloor) {
  const int32_t slot = make(ENT_DRAGON_FIRE, 100, 100, wi(255), 0, 0, wf(PI), wf(10.0f));
  Entity& e = g_entities[slot];
  EXPECT_EQ(e.alpha.cur, 64.0f);
  EXPECT_EQ(e.blue.cur, 128.0f);
  update(slot);
  EXPECT_EQ(e.alpha.cur, 64.0f);  // (int) (2 x 32), before the burn
  update(slot);
  EXPECT_EQ(e.alpha.cur, 62.0f);  // (int) (1.95 x 32)
  EXPECT_FLOAT_EQ(e.scale.cur, 1.4f);
  // A downward 9 below the floor turns into an upward 9 while the sideways 2 stays. The tolerance
  // covers the rounding between components and polar form.
  e.velocity = world_polar_make(2.0f, 9.0f);
  e.y.cur = 671.0f;
  update(slot);
  EXPECT_NEAR(e.velocity.dy, -9.0f, 1e-5f);
  EXPECT_NEAR(e.velocity.dx, 2.0f, 1e-5f);
}

// ---------------------------------------------------------------- explosion

TEST_F(Projectiles, AnExplosionLives32UpdatesAndPuffsFor15) {
  // Only the explosion is updated, so what it spawns stays and can be counted at the end: 30 puffs
  // are two for each of 15 updates, 15 flares one for each. The kind chooses the sort of puff, and
  // the other sort must not appear.
  struct Case {
    int32_t kind;
    int32_t puff;
  };
  for (const Case& c : {Case{0, ENT_SMOKE}, Case{1, ENT_LIGHTNING_FLASH}}) {
    SCOPED_TRACE(c.kind);
    SetUp();
    const int32_t slot = make(ENT_EXPLOSION, 100, 100, wi(c.kind), wi(2), wf(3.0f));
    EXPECT_EQ(g_entities[slot].owner, 3);
    EXPECT_EQ(g_entities[slot].team, 2);
    EXPECT_EQ(life(slot, 100), 32);
    EXPECT_EQ(count_type(c.puff), 30);
    EXPECT_EQ(count_type(ENT_FLARE), 15);
    EXPECT_EQ(count_type(c.kind == 0 ? ENT_LIGHTNING_FLASH : ENT_SMOKE), 0);
  }
}

class Blast : public Projectiles {
 protected:
  // A humanoid of team 1 whose head sprite stands `h` right of the blast at (1000, 300), its
  // particles spread around the head and moving.
  Fighter& victim(int32_t slot, float h, int32_t team = 1, int32_t body = BODY_HUMANOID) {
    // The blast reads two places: the head entity decides how near the victim is, the particles
    // take the push. Both are therefore set by hand.
    Fighter& f = g_fighters[slot];
    f.slot = slot;
    f.body_type = body;
    f.team = team;
    f.health = 1.0f;
    f.last_attacker = SLOT_NONE;
    f.head_ent = make(ENT_SHADOW, 0, 0, wi(-1));
    g_entities[f.head_ent].x.cur = 1000.0f + h;
    g_entities[f.head_ent].y.cur = 300.0f;
    // The multiples of 7 and 11 scatter the particles the same way on every run, so they lie at
    // different angles from the blast. A previous place 2 to the left and 1.5 below means a motion
    // of (2, -1.5).
    for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
      BodyParticle& p = f.particles[i];
      p.x = 1000.0f + h + static_cast<float>(i * 7 % 40);
      p.y = 250.0f + static_cast<float>(i * 11 % 90);
      p.prev_x = p.x - 2.0f;
      p.prev_y = p.y + 1.5f;
      // 99 is a marker above any push expected here, so finding it again shows that the blast left
      // the particle alone.
      p.force_x = 99.0f;
      p.force_y = 99.0f;
    }
    return f;
  }
  // The blast is of team 0, which makes a victim of the default team 1 a target.
  int32_t blast(int32_t owner = 5, int32_t kind = 0) {
    return make(ENT_EXPLOSION, 1000, 300, wi(kind), wi(0), wf(static_cast<float>(owner)));
  }
};

TEST_F(Blast, ItPushesEachParticleByItsReachAndReplacesItsMotion) {
  struct Case {
    float h;
    float push;
  };
  // With 10 left of the 600 reach the push is 30; with 30 left and with 500 left it is 64 both
  // times, so it is capped there.
  for (const Case& c : {Case{590.0f, 30.0f}, Case{570.0f, 64.0f}, Case{100.0f, 64.0f}}) {
    SCOPED_TRACE(c.h);
    SetUp();
    Fighter& f = victim(3, c.h, 1, BODY_PUNCH_BAG);
    update(blast());
    for (int32_t i = 0; i < BODY_PARTICLES; ++i) {
      const BodyParticle& p = f.particles[i];
      // The strength comes from the head's distance, the direction from the blast to the single
      // particle. The particle's own motion of (2, -1.5) is subtracted, hence -2 and +1.5.
      const float a = world_angle_to(1000.0f, 300.0f, p.x, p.y);
      EXPECT_NEAR(p.force_x, c.push * std::sin(a) - 2.0f, 1e-3f) << i;
      EXPECT_NEAR(p.force_y, -c.push * std::cos(a) + 1.5f, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(f.smoke, (600.0f - c.h) / 600.0f);
    EXPECT_EQ(f.health, 1.0f) << "only a humanoid is hurt";
  }
}

TEST_F(Blast, AHumanoidWithin400BleedsAndLosesHealth) {
  // The four victims cover the outcomes: 200 away is hurt, 450 is pushed but not hurt, 100 on the
  // blast's own team is ignored, and exactly 600 is already outside.
  Fighter& near = victim(3, 200.0f);
  Fighter& far = victim(4, 450.0f);
  Fighter& own = victim(6, 100.0f, 0);
  Fighter& out = victim(7, 600.0f);
  sim_events_clear();
  const int32_t slot = blast();
  update(slot);
  EXPECT_NEAR(near.health, 1.0f - 0.4667f, 1e-4f);
  EXPECT_EQ(near.bleed_ticks, 3);
  EXPECT_EQ(near.last_attacker, 5);
  ASSERT_NE(flash_of(3), nullptr);
  // The flash carries the victim's smoke value in x: (600 - 200) / 600 = 0.667.
  EXPECT_FLOAT_EQ(flash_of(3)->x, near.smoke);
  EXPECT_EQ(far.health, 1.0f);
  EXPECT_EQ(far.bleed_ticks, 0);
  EXPECT_GT(far.smoke, 0.0f);
  EXPECT_EQ(flash_of(4), nullptr);
  EXPECT_EQ(own.smoke, 0.0f) << "its own team is untouched";
  EXPECT_EQ(own.particles[0].force_x, 99.0f);
  EXPECT_EQ(out.smoke, 0.0f) << "600 is out of reach";
  // Only the first update pushes and hurts.
  near.particles[0].force_x = 99.0f;
  update(slot);
  EXPECT_NEAR(near.health, 1.0f - 0.4667f, 1e-4f);
  EXPECT_EQ(near.particles[0].force_x, 99.0f);
}

TEST_F(Blast, TheOwnerIsCreditedOnlyAsASlotAndByALivingVictim) {
  struct Case {
    int32_t owner;
    float health;
    int32_t credited;
  };
  // 15 is the last owner taken as a slot and 16 the first refused. The last row has a valid owner
  // but a victim already at zero health.
  const Case cases[] = {{5, 1.0f, 5}, {15, 1.0f, 15}, {16, 1.0f, SLOT_NONE}, {-1, 1.0f, SLOT_NONE},
                        {5, 0.0f, SLOT_NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.owner << " health " << c.health);
    SetUp();
    Fighter& f = victim(3, 200.0f);
    f.health = c.health;
    update(blast(c.owner));
    EXPECT_EQ(f.last_attacker, c.credited);
    EXPECT_EQ(f.bleed_ticks, 3) << "the hurt does not depend on the owner";
  }
}

TEST_F(Blast, ItKillsOrBlowsAwayFlyingThingsOnlyOnItsFirstUpdate) {
  // Seen from the blast at (1000, 300), 200 kills, 500 only blows away and 1000 is out of reach.
  // The mushrooms stand at 300 and 301 and show that 300 itself still kills.
  const int32_t near = make(ENT_BUTTERFLY, 1200, 300);
  const int32_t away = make(ENT_FLYER, 1500, 300);
  const int32_t beyond = make(ENT_BUTTERFLY, 2000, 300);
  const int32_t shroom = make(ENT_MUSHROOM, 1000, 600);
  const int32_t shroom_far = make(ENT_MUSHROOM, 1000, 601);
  // Flying things may move from their spawn on, so their velocity is cleared and what is read
  // later is the blast's work alone.
  for (int32_t s : {near, away, beyond}) g_entities[s].velocity = PolarVec{};
  const int32_t slot = blast();
  update(slot);
  EXPECT_EQ(g_entities[near].health, 0.0f);
  EXPECT_EQ(g_entities[shroom].health, 0.0f);
  EXPECT_EQ(g_entities[shroom_far].health, 1.0f);
  EXPECT_EQ(count_type(ENT_DUST_PUFF), 2);
  EXPECT_FLOAT_EQ(g_entities[away].velocity.dx, 16.0f);
  EXPECT_EQ(g_entities[away].health, 1.0f);
  EXPECT_EQ(g_entities[beyond].velocity.length, 0.0f);
  // A butterfly that flies in later is spared.
  const int32_t late = make(ENT_BUTTERFLY, 1100, 300);
  update(slot);
  EXPECT_EQ(g_entities[late].health, 1.0f);
}

TEST_F(Blast, PotsAndBouldersBreakOnAnyUpdateNestsBurnByLightning) {
  // The first update is spent before anything stands there, so whatever breaks below is broken by
  // a later one.
  const int32_t slot = blast();
  update(slot);
  // These limits are exclusive, unlike the mushroom's: a pot breaks at 299 but not at 300, a
  // boulder at 199 but not at 200.
  const int32_t pot = make(ENT_POT, 1299, 300);
  const int32_t pot_far = make(ENT_POT, 1300, 300);
  const int32_t boulder = make(ENT_BOULDER, 1000, 499);
  const int32_t boulder_far = make(ENT_BOULDER, 1000, 500);
  update(slot);
  EXPECT_EQ(g_entities[pot].health, 0.0f);
  EXPECT_EQ(g_entities[pot_far].health, 1.0f);
  EXPECT_EQ(g_entities[boulder].health, 0.0f);
  EXPECT_EQ(g_entities[boulder_far].health, 1.0f);

  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    SetUp();
    const int32_t nest = make(ENT_WASP_NEST, 1000, 600);
    g_entities[nest].p3 = wf(0.25f);  // its set-up starts it unburnt
    const int32_t b = blast(5, kind);
    // Two updates of lightning add 0.5 in all to the nest's p3; the other kind adds nothing.
    update(b);
    update(b);
    EXPECT_EQ(ent_float(g_entities[nest].p3), kind == 1 ? 0.75f : 0.25f);
  }
}

// ---------------------------------------------------------------- lightning

class Lightning : public Projectiles {
 protected:
  // The bolt names its source by slot, so the source is spawned and placed first. The target is an
  // int x beside a float y, which is why the two parameters differ in type.
  int32_t bolt(float sx, float sy, int32_t tx, float ty) {
    source = make(ENT_SHADOW, 0, 0, wi(-1));
    g_entities[source].x.cur = sx;
    g_entities[source].y.cur = sy;
    return make(ENT_LIGHTNING_BOLT, sx, sy, wi(source), wi(tx), wf(ty));
  }
  int32_t source = -1;
};

TEST_F(Lightning, ABoltDraws8ATickAndLaysAZigZagEveryFourth) {
  const int32_t slot = bolt(100.0f, 200.0f, 900, 250.0f);
  int32_t draws = 0;
  std::vector<int32_t> laid;
  // The loop may run 40 times, so the size of laid also proves the lifetime of 32. The 8 draws
  // come even in updates that lay nothing: 32 x 8 = 256.
  for (int32_t k = 1; k <= 40 && g_entities[slot].type == ENT_LIGHTNING_BOLT; ++k) {
    const int32_t before = count_type(ENT_LIGHTNING_SEGMENT);
    const uint32_t seed = g_sim_seed;
    update(slot);
    draws += draws_between(seed, g_sim_seed);
    laid.push_back(count_type(ENT_LIGHTNING_SEGMENT) - before);
  }
  EXPECT_EQ(g_entities[slot].type, ENT_NONE);
  ASSERT_EQ(laid.size(), 32u);
  EXPECT_EQ(draws, 256);
  for (size_t k = 0; k < laid.size(); ++k) EXPECT_EQ(laid[k], k % 4 == 0 ? 4 : 0) << k;

  // Each zig-zag runs from the source to within 8 of the target, its segments end to end.
  const std::vector<const Entity*> segs = of_type(ENT_LIGHTNING_SEGMENT);
  ASSERT_EQ(segs.size(), 32u);
  std::vector<const Entity*> ordered(segs.begin(), segs.end());
  // Slot order stands for laying order here, which relies on the pool handing out rising slots
  // while no segment is removed.
  std::sort(ordered.begin(), ordered.end(), [](const Entity* a, const Entity* b) { return a->slot < b->slot; });
  for (size_t z = 0; z < 8; ++z) {
    const Entity* const* s = &ordered[z * 4];
    EXPECT_EQ(ent_float(s[0]->p2), 100.0f);
    EXPECT_EQ(ent_float(s[0]->p3), 200.0f);
    // A segment keeps its end as ints in p0 and p1 and its start as floats in p2 and p3. The next
    // one has to start at the truncated end, or a gap would open.
    for (int32_t i = 1; i < 4; ++i) {
      EXPECT_EQ(ent_float(s[i]->p2), static_cast<float>(ent_int(s[i - 1]->p0)));
      EXPECT_EQ(ent_float(s[i]->p3), static_cast<float>(ent_int(s[i - 1]->p1)));
    }
    EXPECT_LE(std::abs(ent_int(s[3]->p0) - 900), 8);
    EXPECT_LE(std::abs(ent_int(s[3]->p1) - 250), 8);
    // The bends scatter within a quarter of the distance.
    EXPECT_LE(std::abs(ent_int(s[0]->p0) - 300), 101);
  }
}

TEST_F(Lightning, AShortBoltStillDrawsButHasNoJitter) {
  const int32_t slot = bolt(100.0f, 200.0f, 102, 201.0f);
  const uint32_t seed = g_sim_seed;
  update(slot);
  // The draws are made whatever the distance, so the bolt's length does not change how far the
  // random stream moves on.
  EXPECT_EQ(draws_between(seed, g_sim_seed), 8);
  std::vector<const Entity*> segs = of_type(ENT_LIGHTNING_SEGMENT);
  ASSERT_EQ(segs.size(), 4u);
  std::sort(segs.begin(), segs.end(), [](const Entity* a, const Entity* b) { return a->slot < b->slot; });
  // Each bend is the last one plus a quarter of (0.5, 0.25), truncated: it never leaves the
  // source's whole units.
  for (int32_t i = 0; i < 3; ++i) {
    // 100 + 0.5 is cut to 100 and 200 + 0.25 to 200, and the next bend starts again from those
    // whole units. The fourth end is left out because it belongs to the target.
    EXPECT_EQ(ent_int(segs[i]->p0), 100) << i;
    EXPECT_EQ(ent_int(segs[i]->p1), 200) << i;
  }
}

TEST_F(Lightning, ASegmentSpansItsEndsScrollsAndLasts16Updates) {
  // The ends (100, 100) and (100, 400) make a vertical line of 300 with its middle at y 250. The
  // 3.0 in p4 is there to show that the set-up replaces it.
  const int32_t slot = make(ENT_LIGHTNING_SEGMENT, 0, 0, wi(100), wi(100), wf(100.0f), wf(400.0f), wf(3.0f));
  Entity& e = g_entities[slot];
  EXPECT_EQ(ent_float(e.p4), 16.0f) << "whatever the spawner passed";
  update(slot);
  EXPECT_EQ(e.x.cur, 100.0f);
  EXPECT_EQ(e.y.cur, 250.0f);
  EXPECT_EQ(e.height.cur, 300.0f);
  EXPECT_EQ(e.width.cur, 128.0f);
  EXPECT_EQ(e.alpha.cur, 255.0f);
  EXPECT_GE(e.green.cur, 128.0f);
  EXPECT_FLOAT_EQ(e.angle.cur, world_angle_to(100, 100, 100, 400) + PI);
  EXPECT_NEAR(e.tex_v1, 0.05f, 1e-6f);  // 1 + 0.05, wrapped
  // The texture repeats every 256 units: 0.05 - 300 / 256 is about -1.12, so a longer segment
  // repeats the pattern instead of stretching it.
  EXPECT_NEAR(e.tex_v0, 0.05f - 300.0f / 256.0f, 1e-6f);
  // One update was already spent above, so 15 more make up the 16.
  EXPECT_EQ(life(slot, 100), 15);
}

TEST_F(Lightning, ABoltWithoutItsSourceLeavesFromWhereItWasSpawned) {
  const int32_t slot = make(ENT_LIGHTNING_BOLT, 300, 300, wi(-1), wi(700), wf(300.0f));
  update(slot);
  std::vector<const Entity*> segs = of_type(ENT_LIGHTNING_SEGMENT);
  ASSERT_EQ(segs.size(), 4u);
  std::sort(segs.begin(), segs.end(), [](const Entity* a, const Entity* b) { return a->slot < b->slot; });
  EXPECT_EQ(ent_float(segs[0]->p2), 300.0f);
  // A target at the end of the 32-bit range bends without overflow.
  const int32_t wild = make(ENT_LIGHTNING_BOLT, 300, 300, wi(-1), wi(INT32_MIN), wf(-3e38f));
  // INT32_MIN - 300 does not fit in 32 bits and the square of -3e38 does not fit in a float, so
  // this update drives the arithmetic past both ranges and the bolt must still be there
  // afterwards.
  update(wild);
  EXPECT_EQ(g_entities[wild].type, ENT_LIGHTNING_BOLT);
}

}  // namespace
