// Weapons: the body each one adds, the sword in either hand, removal, breaking, a full pool,
// taking pickups (reach, sounds, the head cannon, several at once) and the dog on its leash
// (following, chasing, biting, the gait).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai_fixture.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/weapon.h"
#include "support/sim_reset.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/events.h"
#include "world/motion.h"
#include "world/sound.h"

namespace {

// Serves as both the pointer slot and the fighter slot; SetUp asserts that both spawns return it.
// The tests then expect the next fighters, spawned with controller -1, in 9, 10 and 11.
constexpr int32_t ME = 8;

uint32_t wi(int32_t v) { return ent_word_i(v); }
uint32_t wf(float v) { return ent_word_f(v); }

// Given ENT_NONE it counts the free slots, so MAX_ENTITIES minus that result is the number of live
// entities.
int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// The sprites of fighter `slot` that join a particle beyond the body's own, or the two hands.
int32_t weapon_sprites(int32_t slot) {
  int32_t n = 0;
  for (const Entity& e : g_entities) {
    // The type is tested first because p6 holds the owner's slot, stored as a float, only where
    // the entity is a limb.
    if (e.type != ENT_LIMB || util_float_to_int(ent_float(e.p6)) != slot) continue;
    const int32_t a = ent_int(e.p0), b = ent_int(e.p1);
    // The body's own particles are 0 to 18, so a sprite joining 11 and 19 counts and one joining 9
    // and 10 does not. The pair of hands, 8 and 11, needs its own test because both indices are
    // below 19.
    n += (a > 18 || b > 18 || (a == 8 && b == 11) || (a == 11 && b == 8)) ? 1 : 0;
  }
  return n;
}

// Scans everything queued since the last sim_events_clear, so callers clear the queue just before
// the call under test; otherwise an earlier sound could satisfy the check.
bool played(int32_t channel, int32_t sample) {
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& ev = g_sim_events.events[i];
    if (ev.type == SIM_EVENT_SOUND_PLAY && ev.channel == channel && ev.value == sample) return true;
  }
  return false;
}

bool joint_is(const AngleJoint& j, int32_t a, int32_t b, int32_t c) { return j.a == a && j.b == b && j.c == c; }
bool joint_empty(const AngleJoint& j) { return j.a == 0 && j.b == 0 && j.c == 0; }

// One humanoid with a pointer, alone in a fresh world. Tests with a table of cases call SetUp
// again for each row, without a TearDown between, so SetUp has to reset all the state itself.
class Weapons : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_reset_all_state();
    ai_clear_world(4321);
    g_in_sim_step = 1;
    // The pointer comes before the fighter, which is spawned with ME as its controller.
    ASSERT_EQ(ai_spawn_pointer(ME), ME);
    ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 670, ME, 1.0f), ME);
    f = &g_fighters[ME];
    f->team = 1;
    // Pickup and dog sounds are expected two channels above this one, on 5.
    f->voice_channel = 3;
    // The chest position is kept from before any weapon is equipped; the expected places of the
    // arms and the sword are measured from it.
    cx = f->particles[POINT_CHEST].x;
    cy = f->particles[POINT_CHEST].y;
  }
  void TearDown() override {
    g_in_sim_step = 0;
    sim_reset_all_state();
  }
  // Looks the entity up through weapon_ent at every call, so it follows a change of weapon.
  const Entity& strike() const { return g_entities[f->weapon_ent]; }
  Fighter* f = nullptr;
  float cx = 0.0f, cy = 0.0f;
};

TEST_F(Weapons, EachWeaponAddsItsBody) {
  struct Case {
    int32_t weapon;
    int32_t particles, sticks, tip, sprites;
    std::vector<std::vector<int32_t>> joints;  // index, a, b, c, stiffness x 1000
  };
  // A bare body has 19 particles and 17 sticks. The pole's 25 and 24 therefore mean 6 new
  // particles and 7 new sticks, with one sprite per stick. The sword's 19 sticks include an unused
  // one, which leaves one real stick and one sprite.
  const Case cases[] = {
      {WEAPON_BENDY_POLE, 25, 24, 24, 7, {}},
      {WEAPON_NUNCHUKA, 22, 21, 21, 4, {{2, 11, 8, 19, 10}, {3, 8, 19, 20, 10}, {4, 19, 20, 21, 10}}},
      {WEAPON_BALL_AND_CHAIN, 24, 22, 23, 5, {}},
      {WEAPON_SHORT_SWORD, 20, 19, 19, 1, {{2, 10, 11, 19, 5}}},
      {WEAPON_DOG_ON_A_LEASH, 32, 30, 27, 13, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    SetUp();
    fighter_equip_weapon(f, c.weapon);
    EXPECT_EQ(f->weapon, c.weapon);
    EXPECT_EQ(f->particle_count, c.particles);
    EXPECT_EQ(f->stick_count, c.sticks);
    ASSERT_EQ(strike().type, ENT_WEAPON_STRIKE);
    EXPECT_EQ(ent_int(strike().p0), ME);
    EXPECT_EQ(ent_int(strike().p1), c.tip);
    EXPECT_EQ(ent_float(strike().p3), 1.0f);
    EXPECT_EQ(weapon_sprites(ME), c.sprites);
    // The wrist joints as the builder makes them, then the weapon's own; the rest empty.
    EXPECT_TRUE(joint_is(f->joints[0], 9, 10, 11));
    EXPECT_TRUE(joint_is(f->joints[1], 6, 7, 8));
    // Goes through every remaining joint, not just the listed ones, so a joint that the weapon
    // should not have made is caught too.
    for (int32_t j = 2; j < BODY_JOINTS; ++j) {
      bool listed = false;
      for (const std::vector<int32_t>& w : c.joints) {
        if (w[0] != j) continue;
        listed = true;
        EXPECT_TRUE(joint_is(f->joints[j], w[1], w[2], w[3])) << j;
        EXPECT_FLOAT_EQ(f->joints[j].stiffness, static_cast<float>(w[4]) / 1000.0f) << j;
      }
      if (!listed) {
        EXPECT_TRUE(joint_empty(f->joints[j])) << j;
      }
    }
    // Every weapon stick is made, at its built length; the sword's stick 18 is left empty.
    for (int32_t s = 17; s < c.sticks; ++s) {
      if (c.weapon == WEAPON_SHORT_SWORD && s == 18) {
        EXPECT_EQ(f->sticks[s].enable, 0.0f);
        continue;
      }
      const BodyStick& st = f->sticks[s];
      // A stick left zeroed would join particle 0 to itself with length 0 and pass the length
      // check below; this line catches it.
      EXPECT_NE(st.a, st.b) << s;
      EXPECT_FLOAT_EQ(st.rest, std::hypot(f->particles[st.a].x - f->particles[st.b].x,
                                          f->particles[st.a].y - f->particles[st.b].y)) << s;
    }
    // The arms lie straight at chest height.
    const float xs[6] = {cx - 64, cx - 120, cx - 50, cx + 64, cx + 120, cx + 50};
    for (int32_t k = 0; k < 6; ++k) {
      const BodyParticle& p = f->particles[POINT_LEFT_ELBOW + k];
      EXPECT_EQ(p.x, xs[k]) << k;
      EXPECT_EQ(p.y, cy) << k;
      // Equal current and previous positions mean that moving the arm into this pose gives it no
      // speed.
      EXPECT_EQ(p.prev_x, p.x);
    }
  }
}

// With no limb selected the sword goes to the right hand. The blade's particle 19 shares the
// hand's x and lies 120 below chest height.
TEST_F(Weapons, TheSwordHangsFromTheHandOfTheSelectedWrist) {
  struct Case {
    int32_t wrist;
    float side;
    int32_t hand;
  };
  for (const Case& c : {Case{POINT_RIGHT_WRIST, 50.0f, POINT_RIGHT_HAND}, Case{POINT_LEFT_WRIST, -50.0f, POINT_LEFT_HAND},
                        Case{LIMB_NONE, 50.0f, POINT_RIGHT_HAND}}) {
    SCOPED_TRACE(c.wrist);
    SetUp();
    // Has to be set before equipping, which reads it to choose the hand.
    f->selected_limb = c.wrist;
    fighter_equip_weapon(f, WEAPON_SHORT_SWORD);
    EXPECT_EQ(f->particles[19].x, cx + c.side);
    EXPECT_EQ(f->particles[19].y, cy + 120.0f);
    EXPECT_EQ(f->particles[19].mass, 3.0f);
    // Derived from the hand and not taken from c.wrist, which is LIMB_NONE in the last case and
    // names no particle.
    const int32_t wrist = c.hand == POINT_LEFT_HAND ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
    EXPECT_TRUE(joint_is(f->joints[2], wrist, c.hand, 19));
    EXPECT_EQ(f->sticks[17].a, c.hand);
    EXPECT_EQ(f->sticks[17].b, 19);
  }
}

TEST_F(Weapons, UnarmingRemovesTheWeaponsEntitiesAndTheWristJoints) {
  const int32_t before = MAX_ENTITIES - count_type(ENT_NONE);
  fighter_equip_weapon(f, WEAPON_DOG_ON_A_LEASH);
  // The dog's 13 sprites alone would give exactly 13 more; the strike entity and the sprites'
  // shadows take it above that.
  EXPECT_GT(MAX_ENTITIES - count_type(ENT_NONE), before + 13);
  fighter_equip_weapon(f, WEAPON_NONE);
  EXPECT_EQ(f->weapon, WEAPON_NONE);
  EXPECT_EQ(f->particle_count, 19);
  EXPECT_EQ(f->stick_count, 17);
  EXPECT_TRUE(joint_empty(f->joints[0]));
  EXPECT_TRUE(joint_empty(f->joints[1]));
  EXPECT_EQ(weapon_sprites(ME), 0);
  EXPECT_EQ(count_type(ENT_WEAPON_STRIKE), 0);
  // The sprites' ground shadows go with them: nothing is left behind in the pool.
  EXPECT_EQ(MAX_ENTITIES - count_type(ENT_NONE), before);
  for (int32_t i = 19; i < BODY_PARTICLES; ++i) {
    // Weapon particles must go back to neutral values: the sword, for one, gives particle 19 a
    // mass of 3.
    EXPECT_EQ(f->particles[i].radius, 0) << i;
    EXPECT_EQ(f->particles[i].mass, 1.0f) << i;
  }
  // Re-arming replaces: one strike, one weapon's sprites.
  fighter_equip_weapon(f, WEAPON_BENDY_POLE);
  fighter_equip_weapon(f, WEAPON_NUNCHUKA);
  EXPECT_EQ(count_type(ENT_WEAPON_STRIKE), 1);
  // Had the pole's sprites stayed, this would be 7 + 4 = 11.
  EXPECT_EQ(weapon_sprites(ME), 4);
}

// No physics runs here. Each round writes the contact into the blade's particle by hand, runs the
// strike entity's update to deal the damage and wear the sword, then runs the fighter's update,
// which drops a worn-out one.
TEST_F(Weapons, ASwordBreaksAfterFourHits) {
  f->selected_limb = POINT_RIGHT_WRIST;
  fighter_equip_weapon(f, WEAPON_SHORT_SWORD);
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1300, 670, -1, 1.0f), 9);
  g_fighters[9].team = 2;
  Entity& s = g_entities[f->weapon_ent];
  for (int32_t hit = 1; hit <= 4; ++hit) {
    // The blade, moving fast, has hit the other's belly.
    BodyParticle& tip = f->particles[19];
    tip.prev_x = tip.x - 300.0f;
    tip.hit_state = 2;
    tip.hit_by_fighter = 9;
    tip.hit_by_particle = POINT_BELLY;
    s.p2 = wf(0.0f);
    const float health = g_fighters[9].health;
    // ent_update is called directly, so the test itself names the entity being updated and puts
    // back -1 afterwards.
    g_ent_updating = s.slot;
    ent_update(s);
    g_ent_updating = -1;
    EXPECT_LT(g_fighters[9].health, health) << hit;
    // Goes 0.75, 0.5, 0.25, 0. It is read before fighter_update, because on the fourth round that
    // call takes the weapon away.
    EXPECT_FLOAT_EQ(ent_float(s.p3), 1.0f - 0.25f * static_cast<float>(hit));
    fighter_update(f);
    EXPECT_EQ(f->weapon, hit < 4 ? WEAPON_SHORT_SWORD : WEAPON_NONE) << hit;
  }
  EXPECT_EQ(f->particle_count, 19);
  EXPECT_EQ(f->stick_count, 17);
  EXPECT_TRUE(joint_empty(f->joints[0]));
}

TEST_F(Weapons, AWeaponWithoutItsStrikeIsDroppedAtOnce) {
  // A pool with no free slot and nothing to recycle.
  while (ent_spawn(ENT_POT, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, wf(1.3f), -1) >= 0) {
  }
  // The strike entity can get no slot, so equipping has to undo itself: the particle and stick
  // counts must be back at the bare body's 19 and 17.
  fighter_equip_weapon(f, WEAPON_SHORT_SWORD);
  EXPECT_EQ(f->weapon, WEAPON_NONE);
  EXPECT_EQ(f->particle_count, 19);
  EXPECT_EQ(f->stick_count, 17);
}

// ---------------------------------------------------------------- pickups

class Pickups : public Weapons {
 protected:
  // The offset is from the selected limb's particle, so selected_limb must name a real particle
  // before this is called.
  int32_t pickup(int32_t kind, float dx, float dy) {
    const BodyParticle& w = f->particles[f->selected_limb];
    const int32_t s = ent_spawn(ENT_WEAPON_PICKUP, w.x + dx, w.y + dy, 1.0f, wi(kind), wi(600), 0, 0, 0, 0, 0,
                                wf(1.3f), -1);
    // fighter_take_pickup finds pickups through the grid, so one spawned after the last rebuild
    // would be missed.
    ent_rebuild_grid();
    return s;
  }
};

TEST_F(Pickups, TakenStrictlyWithin70OfTheSelectedWrist) {
  struct Case {
    float dx, dy;
    bool taken;
  };
  // Reach is tested on each axis separately: (-69.9, 69.9) is about 98.9 away in a straight line
  // and is still taken, while 70.0 on either axis alone is too far.
  const Case cases[] = {{69.9f, 0, true}, {0, -69.9f, true}, {-69.9f, 69.9f, true}, {70.0f, 0, false}, {0, 70.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    SetUp();
    f->selected_limb = POINT_LEFT_WRIST;
    const int32_t s = pickup(WEAPON_SHORT_SWORD, c.dx, c.dy);
    fighter_take_pickup(f);
    EXPECT_EQ(g_entities[s].type != ENT_WEAPON_PICKUP, c.taken);  // a taken one's slot is reused
    EXPECT_EQ(f->weapon, c.taken ? WEAPON_SHORT_SWORD : WEAPON_NONE);
  }
  // No wrist selected: nothing is taken.
  SetUp();
  // The wrist is selected only to place the pickup right on it; the head is then selected for the
  // attempt itself.
  f->selected_limb = POINT_LEFT_WRIST;
  const int32_t s = pickup(WEAPON_SHORT_SWORD, 0, 0);
  f->selected_limb = POINT_HEAD;
  fighter_take_pickup(f);
  EXPECT_EQ(g_entities[s].type, ENT_WEAPON_PICKUP);
}

TEST_F(Pickups, EachKindSoundsAndArms) {
  struct Case {
    int32_t kind;
    int32_t sample;  // -1 none
    int32_t weapon;
  };
  // Being taken does not imply being armed: kind 5 sounds but sets no weapon because it mounts the
  // cannon, and kinds 7 and 0 vanish with neither sound nor weapon.
  const Case cases[] = {{1, 49, WEAPON_BENDY_POLE}, {2, 48, WEAPON_NUNCHUKA},      {3, 49, WEAPON_BALL_AND_CHAIN},
                        {4, 53, WEAPON_SHORT_SWORD}, {5, 54, WEAPON_NONE},         {6, -1, WEAPON_DOG_ON_A_LEASH},
                        {7, -1, WEAPON_NONE},        {0, -1, WEAPON_NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    f->selected_limb = POINT_RIGHT_WRIST;
    const int32_t s = pickup(c.kind, 10, 10);
    sim_events_clear();
    fighter_take_pickup(f);
    EXPECT_EQ(g_entities[s].type == ENT_WEAPON_PICKUP, false) << "every kind is taken";
    EXPECT_EQ(f->weapon, c.weapon);
    int32_t sounds = 0;
    for (int32_t i = 0; i < g_sim_events.count; ++i) sounds += g_sim_events.events[i].type == SIM_EVENT_SOUND_PLAY;
    EXPECT_EQ(sounds, c.sample < 0 ? 0 : 1);
    if (c.sample >= 0) {
      EXPECT_TRUE(played(3 + 2, c.sample));
    }
  }
}

TEST_F(Pickups, TheCannonPickupMountsThenQuickensTheCannon) {
  f->selected_limb = POINT_RIGHT_WRIST;
  pickup(5, 0, 0);
  fighter_take_pickup(f);
  ASSERT_GE(f->cannon_ent, 1);
  const Entity& cannon = g_entities[f->cannon_ent];
  ASSERT_EQ(cannon.type, ENT_HEAD_CANNON);
  EXPECT_EQ(ent_int(cannon.p0), ME);
  EXPECT_EQ(ent_float(cannon.p2), 8.0f);
  EXPECT_FLOAT_EQ(cannon.depth.cur, f->depth - 0.01f);
  const Entity& helmet = g_entities[f->helmet_ent];
  ASSERT_EQ(helmet.type, ENT_HELMET);
  EXPECT_EQ(ent_int(helmet.p0), f->limb_ents[0]);
  EXPECT_EQ(ent_int(helmet.p1), 104);

  // Worn down on purpose, so that the return to 1.0 below shows that the second pickup restores
  // the mounted cannon. The same pickup lowers p2 from 8 to 5.
  g_entities[f->cannon_ent].health = 0.4f;
  const int32_t mounted = f->cannon_ent;
  pickup(5, 0, 0);
  fighter_take_pickup(f);
  EXPECT_EQ(f->cannon_ent, mounted);
  EXPECT_EQ(count_type(ENT_HEAD_CANNON), 1);
  EXPECT_EQ(count_type(ENT_HELMET), 1);
  EXPECT_EQ(ent_float(g_entities[mounted].p2), 5.0f);
  EXPECT_EQ(g_entities[mounted].health, 1.0f);
}

TEST_F(Pickups, TwoInReachAreBothTakenInOneStepInGridOrder) {
  f->selected_limb = POINT_RIGHT_WRIST;
  const int32_t dog = pickup(6, 5, 5);
  const int32_t sword = pickup(4, -5, 5);
  fighter_take_pickup(f);
  EXPECT_EQ(count_type(ENT_WEAPON_PICKUP), 0);
  // A chain runs from its highest slot down: the sword (spawned later) first, then the dog.
  EXPECT_GT(sword, dog);
  // The pickup taken last wins: the dog replaces the sword, whose strike goes with it, leaving
  // one.
  EXPECT_EQ(f->weapon, WEAPON_DOG_ON_A_LEASH);
  EXPECT_EQ(count_type(ENT_WEAPON_STRIKE), 1);
}

// ---------------------------------------------------------------- the dog

class Dog : public Weapons {
 protected:
  void SetUp() override {
    Weapons::SetUp();
    fighter_equip_weapon(f, WEAPON_DOG_ON_A_LEASH);
    // Set by hand because no step has run to work it out. The dog measures its distance from its
    // owner against this value.
    f->body_x = 1000;
    // The dog standing on the floor.
    for (int32_t i = 26; i < 32; ++i) {
      f->particles[i].y = f->particles[i].prev_y = 600.0f;
    }
    f->particles[28].y = f->particles[28].prev_y = 660.0f;
  }
  // Previous positions match, so the dog has no speed. Particle 28, the head, goes 40 to the
  // right; tests that need the head not to lead move it afterwards.
  void put_dog_at(float x) {
    for (int32_t i = 26; i < 32; ++i) f->particles[i].x = f->particles[i].prev_x = x;
    f->particles[28].x = f->particles[28].prev_x = x + 40.0f;
  }
  // An enemy humanoid whose head sprite stands `d` right of the dog's body.
  Fighter& enemy(int32_t slot, float d, int32_t team = 2) {
    EXPECT_EQ(fighter_spawn(BODY_HUMANOID, 3000, 670, -1, 1.0f), slot);
    Fighter& e = g_fighters[slot];
    e.team = team;
    Entity& head = g_entities[e.head_ent];
    head.x.cur = head.x.prev = f->particles[27].x + d;
    head.y.cur = head.y.prev = f->particles[27].y;
    return e;
  }
};

// A zeroed field would name fighter 0 as the target, so equipping has to write SLOT_NONE.
TEST_F(Dog, EquipSetsNoTargetRatherThanSlot0) {
  EXPECT_EQ(f->dog_target, SLOT_NONE);
  EXPECT_EQ(f->dog_bite_target, SLOT_NONE);
  ASSERT_EQ(g_entities[f->dog_body_ent].type, ENT_LIMB);
  EXPECT_EQ(g_entities[f->dog_body_ent].sprite_set, 112);
  EXPECT_EQ(ent_int(g_entities[f->dog_body_ent].p0), 27);
  EXPECT_EQ(ent_int(g_entities[f->dog_head_ent].p0), 28);
  EXPECT_EQ(g_entities[f->dog_tail_shadow_ent].type, ENT_LIMB_SHADOW);
  EXPECT_EQ(g_entities[f->dog_leg_ents[0]].sprite_set, 115);
  fighter_update_dog(f);
  EXPECT_EQ(f->dog_target, SLOT_NONE) << "nobody to chase";
  EXPECT_EQ(f->dog_mode, 0);
}

TEST_F(Dog, FollowingItPushesBeyond300AndHopsOnHighDraws) {
  struct Case {
    float x;
    float push;  // on the head's force_x
  };
  // With the owner at 1000, 1400 is 400 too far right and is pushed left, 1250 is within 300 and
  // gets nothing, and 500 is pushed right.
  for (const Case& c : {Case{1400.0f, -10.0f}, Case{1250.0f, 0.0f}, Case{500.0f, 10.0f}}) {
    SCOPED_TRACE(c.x);
    SetUp();
    put_dog_at(c.x);
    f->particles[28].x = c.x + 40.0f;
    // A draw of 0 is far below the 91 that a hop needs.
    ai_seed_next(91 * 300);  // % 100 = 0
    fighter_update_dog(f);
    EXPECT_EQ(f->particles[28].force_x, c.push);
  }
  // Heading left with the head in front: a draw of 91 or more hops and pants.
  for (int32_t draw : {90, 91}) {
    SCOPED_TRACE(draw);
    SetUp();
    put_dog_at(1500.0f);
    f->particles[28].x = 1520.0f;  // right of the body: the head does not lead
    ai_seed_next(draw);
    sim_events_clear();
    fighter_update_dog(f);
    // y grows downward, so a negative force lifts the dog.
    EXPECT_EQ(f->particles[26].force_y, draw >= 91 ? -20.0f : 0.0f);
    EXPECT_EQ(played(5, 45), draw >= 91);
    EXPECT_EQ(ent_float(g_entities[f->dog_body_ent].p4), 1.0f) << "it faces left";
  }
}

TEST_F(Dog, ItChasesAnEnemyWithin800) {
  struct Case {
    float d;
    int32_t mode;
  };
  // At exactly 800 the enemy is still recorded as the target, but the mode stays 0: choosing a
  // target reaches further than chasing one. The enemy at 8000 below is not even chosen.
  for (const Case& c : {Case{799.9f, 2}, Case{800.0f, 0}, Case{-799.0f, 2}}) {
    SCOPED_TRACE(c.d);
    SetUp();
    put_dog_at(1000.0f);
    enemy(9, c.d);
    fighter_update_dog(f);
    EXPECT_EQ(f->dog_target, 9);
    EXPECT_EQ(f->dog_mode, c.mode);
  }
  // Its own team, the dead and the far are never chased.
  SetUp();
  put_dog_at(1000.0f);
  enemy(9, 100.0f, 1);
  enemy(10, 200.0f).health = 0.0f;
  enemy(11, 8000.0f);
  fighter_update_dog(f);
  EXPECT_EQ(f->dog_target, SLOT_NONE);
  // Chasing: a push of 12 toward the enemy, and a hop at a draw of 81.
  SetUp();
  put_dog_at(1000.0f);
  Fighter& e = enemy(9, 500.0f);
  // The enemy's body is still at its spawn point, so body_x is set to agree with the head sprite,
  // 500 to the right of the dog.
  e.body_x = 1500;
  f->dog_mode = 2;
  f->dog_target = 9;
  f->particles[28].x = 990.0f;  // the head does not lead
  ai_seed_next(81);
  sim_events_clear();
  fighter_update_dog(f);
  EXPECT_EQ(f->particles[28].force_x, 12.0f);
  EXPECT_EQ(f->particles[26].force_y, -20.0f);
  EXPECT_TRUE(played(5, 44));
}

TEST_F(Dog, ABiteHolds32StepsThen100OfCooldownAndAStunDropsIt) {
  put_dog_at(1000.0f);
  Fighter& e = enemy(9, 300.0f);
  f->dog_bite_target = 9;
  f->dog_bite_particle = POINT_BELLY;
  f->dog_bite_ticks = 32;
  for (int32_t k = 1; k <= 32; ++k) {
    // The belly moves by 1 every step, so the check on particle 26 proves that the jaws follow it
    // and are not just left where they were.
    e.particles[POINT_BELLY].x = 1200.0f + static_cast<float>(k);
    fighter_update_dog(f);
    // The 32nd update uses up the last tick and lets go, so the hold can be checked only through
    // the 31st.
    if (k < 32) {
      ASSERT_EQ(f->particles[26].x, e.particles[POINT_BELLY].x) << k;
      ASSERT_EQ(f->particles[26].pinned, 1) << k;
      ASSERT_EQ(f->dog_bite_target, 9) << k;
    }
  }
  EXPECT_EQ(f->dog_bite_target, SLOT_NONE);
  EXPECT_EQ(f->particles[26].pinned, 0);
  EXPECT_EQ(f->dog_bite_cooldown, 100);
  for (int32_t k = 0; k < 100; ++k) fighter_update_dog(f);
  EXPECT_EQ(f->dog_bite_cooldown, 0);

  f->dog_bite_target = 9;
  f->dog_bite_ticks = 32;
  // The bite has all 32 ticks left, so only the stun can explain its ending in a single update.
  f->stun_ticks = 3;
  fighter_update_dog(f);
  EXPECT_EQ(f->dog_bite_target, SLOT_NONE);
  EXPECT_EQ(f->dog_bite_ticks, 0);
}

TEST_F(Dog, GaitFramesTurnEvery8FollowingAndEvery5Chasing) {
  put_dog_at(1000.0f);
  Entity& body = g_entities[f->dog_body_ent];
  std::vector<int32_t> frames;
  f->dog_gait_ticks = 8;
  for (int32_t k = 0; k < 32; ++k) {
    fighter_update_dog(f);
    frames.push_back(static_cast<int32_t>(body.frame));
  }
  // The counter starts at 8, so the frame first turns on the eighth update: k = 0 to 6 give 0, 7
  // to 14 give 1, 15 to 22 give 0 again.
  for (int32_t k = 0; k < 32; ++k) EXPECT_EQ(frames[k], (k + 1) / 8 % 2) << k;

  enemy(9, 300.0f);
  // One update to find the enemy and switch to chasing; the frame and counter are then set to a
  // known start.
  fighter_update_dog(f);
  ASSERT_EQ(f->dog_mode, 2);
  body.frame = 1.0f;
  f->dog_gait_ticks = 5;
  frames.clear();
  sim_events_clear();
  int32_t barks = 0;
  for (int32_t k = 0; k < 25; ++k) {
    // The queue is not cleared inside the loop, so only events added by this update are looked at;
    // otherwise a bark would be counted again on every later pass.
    const int32_t before = g_sim_events.count;
    fighter_update_dog(f);
    frames.push_back(static_cast<int32_t>(body.frame));
    for (int32_t i = before; i < g_sim_events.count; ++i) {
      barks += g_sim_events.events[i].type == SIM_EVENT_SOUND_PLAY && g_sim_events.events[i].value == 44;
    }
  }
  // 2, 3, 4, 5, then back to 2 with a bark.
  EXPECT_EQ(frames[4], 2);
  EXPECT_EQ(frames[9], 3);
  EXPECT_EQ(frames[19], 5);
  EXPECT_EQ(frames[24], 2);
  // Not an exact count, because a chasing hop on a high draw plays the same sample.
  EXPECT_GE(barks, 1);
}

// The cooldown serves as a probe: an update that did its work would lower it from 5 to 4.
TEST_F(Dog, NothingWithoutTheDogOrWithTheOwnerDead) {
  f->health = 0.0f;
  f->dog_bite_cooldown = 5;
  fighter_update_dog(f);
  EXPECT_EQ(f->dog_bite_cooldown, 5);
  fighter_equip_weapon(f, WEAPON_SHORT_SWORD);
  // The owner is alive again, so in the second half only the missing dog can stop the update.
  f->health = 1.0f;
  fighter_update_dog(f);
  EXPECT_EQ(f->dog_bite_cooldown, 5);
}

}  // namespace
