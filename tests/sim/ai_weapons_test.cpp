// Computer opponents with weapons, in whole steps: one with a sword swings it and lands a hit,
// an unarmed one fetches a sword pickup and ends armed, one wearing the head cannon fires it
// and its shots hurt, one with the flame power lobs a fireball that bursts near its enemy.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "sim/ai.h"
#include "sim/fighter.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "support/sim_reset.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/motion.h"

namespace {

// One number serves as pointer entity, controller index and fighter slot: build_pair asserts that
// both spawns return the number they were given, so the tests index g_fighters and
// g_ai_controllers with it directly.
constexpr int32_t A = 8;
constexpr int32_t B = 9;

// Opponent A at 1000 and its enemy B (also an opponent) at `bx`.
void build_pair(uint32_t seed, int32_t bx) {
  sim_reset_all_state();
  ai_clear_world(seed);
  ASSERT_EQ(ai_spawn_pointer(A), A);
  ASSERT_EQ(ai_spawn_pointer(B), B);
  const int32_t xs[2] = {1000, bx};
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_EQ(fighter_spawn(BODY_HUMANOID, xs[i], 670, A + i, 1.0f), A + i);
    g_fighters[A + i].team = 1 + i;
    ai_duel_stats(g_fighters[A + i]);
  }
}

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

TEST(AiWeapons, AnOpponentWithASwordSwingsItAndLandsAHit) {
  build_pair(1234, 1350);
  g_fighters[A].selected_limb = POINT_RIGHT_WRIST;
  fighter_equip_weapon(&g_fighters[A], WEAPON_SHORT_SWORD);
  // The limb is selected only around the equip call, so the fight starts with none selected.
  g_fighters[A].selected_limb = LIMB_NONE;
  const int32_t strike = g_fighters[A].weapon_ent;
  bool swung = false;
  bool hit = false;
  for (int32_t step = 0; step < 6000 && !hit; ++step) {
    ai_step_two_seats(A, B);
    swung = swung || g_ai_controllers[A].action == AI_SWING_WEAPON;
    // Wear on the strike entity is the sign of a hit. The type is checked too, since a freed
    // entity slot can hold something else, and swung is updated first so a swing and hit in one
    // step count.
    hit = swung && g_entities[strike].type == ENT_WEAPON_STRIKE && ent_float(g_entities[strike].p3) < 1.0f;
  }
  EXPECT_TRUE(swung);
  ASSERT_TRUE(hit);
  // The loop stops on the step of the first hit, so exactly one hit's wear shows: 1 - 0.25.
  EXPECT_EQ(ent_float(g_entities[strike].p3), 0.75f);
  EXPECT_LT(g_fighters[B].health, 1.0f);
  EXPECT_EQ(g_fighters[B].last_attacker, A);
}

TEST(AiWeapons, AnUnarmedOpponentFetchesASwordAndEndsArmed) {
  build_pair(1234, 2900);
  // 250 from A but 1650 from B, so A is by far the nearer of the two.
  ent_spawn(ENT_WEAPON_PICKUP, 1250.0f, 600.0f, 1.0f, ent_word_i(WEAPON_SHORT_SWORD), ent_word_i(6000), 0, 0, 0,
            0, 0, ent_word_f(1.3f), -1);
  bool fetching = false;
  for (int32_t step = 0; step < 3000 && g_fighters[A].weapon == WEAPON_NONE; ++step) {
    ai_step_two_seats(A, B);
    fetching = fetching || g_ai_controllers[A].action == AI_FETCH_ITEM;
  }
  EXPECT_TRUE(fetching);
  EXPECT_EQ(g_fighters[A].weapon, WEAPON_SHORT_SWORD);
  EXPECT_EQ(count_type(ENT_WEAPON_PICKUP), 0);
}

TEST(AiWeapons, AnOpponentWearingTheCannonFiresItAndItsShotsHurt) {
  build_pair(1234, 1700);
  Fighter& a = g_fighters[A];
  a.selected_limb = POINT_RIGHT_WRIST;
  ent_spawn(ENT_WEAPON_PICKUP, a.particles[POINT_RIGHT_WRIST].x, a.particles[POINT_RIGHT_WRIST].y, 1.0f,
            ent_word_i(5), ent_word_i(6000), 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  // No step runs between the spawn and the take, so the grid is rebuilt by hand to include the new
  // pickup.
  ent_rebuild_grid();
  fighter_take_pickup(&a);
  a.selected_limb = LIMB_NONE;
  ASSERT_GE(a.cannon_ent, 1);
  bool used = false;
  bool shot = false;
  for (int32_t step = 0; step < 8000 && g_fighters[B].health >= 1.0f; ++step) {
    ai_step_two_seats(A, B);
    used = used || g_ai_controllers[A].action == AI_USE_HEAD_ITEM;
    // Looked at after every step, because a shot may be gone again by the time the loop ends.
    shot = shot || count_type(ENT_SHOT) > 0;
  }
  EXPECT_TRUE(used);
  EXPECT_TRUE(shot);
  EXPECT_LT(g_fighters[B].health, 1.0f);
}

TEST(AiWeapons, AnOpponentWithTheFlamePowerLobsAFireballThatBurstsNearItsEnemy) {
  build_pair(1234, 2000);
  g_fighters[A].power = POWER_FLAME;
  g_fighters[A].charges = 3;
  bool burst_near = false;
  for (int32_t step = 0; step < 8000 && !burst_near; ++step) {
    ai_step_two_seats(A, B);
    const Entity* head = ent_at(g_fighters[B].head_ent);
    for (const Entity& e : g_entities) {
      // An explosion's p1 holds the team it belongs to; only A's count, and a missing head entity
      // skips the test for that step.
      if (e.type != ENT_EXPLOSION || !head || ent_int(e.p1) != g_fighters[A].team) continue;
      burst_near = burst_near || world_distance(e.x.cur, e.y.cur, head->x.cur, head->y.cur) < 600.0f;
    }
  }
  EXPECT_TRUE(burst_near);
  EXPECT_LT(g_fighters[A].charges, 3);
}

}  // namespace
