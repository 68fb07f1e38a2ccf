// Computer opponents with weapons, through the real app_step in a duel of seat 0 against
// opponent 8: a sword swung lands a weapon hit, a sword pickup is fetched and arms the opponent,
// a flame power lobs a fireball that bursts near the enemy, the head cannon's shots fly across
// to the enemy and hurt it; and the armed ninjas of an odd stage keep and swing their weapons as
// the stage plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "duel_fixture.h"
#include "ninja_fixture.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "world/geometry.h"
#include "world/ninja.h"

namespace {

// The opponent put `gap` to the right of its enemy.
void beside_enemy(float gap) {
  Fighter& f = g_fighters[DUEL_AI];
  duel_shift_body(f, static_cast<float>(g_fighters[DUEL_PLAYER].body_x) + gap - static_cast<float>(f.body_x), 0.0f);
}

// `take` runs as inside a step, with the fighter's right wrist selected, as the fighter code
// equips a weapon or takes a pickup.
template <class Take>
void with_right_wrist(Fighter& f, Take take) {
  g_in_sim_step = 1;
  f.selected_limb = POINT_RIGHT_WRIST;
  take();
  f.selected_limb = LIMB_NONE;
  g_in_sim_step = 0;
}

void arm(Fighter& f, int32_t weapon) {
  with_right_wrist(f, [&] { fighter_equip_weapon(&f, weapon); });
}

// A head-cannon pickup at the right wrist, taken.
void mount_cannon(Fighter& f) {
  with_right_wrist(f, [&] {
    const BodyParticle& wrist = f.particles[POINT_RIGHT_WRIST];
    ent_spawn(ENT_WEAPON_PICKUP, wrist.x, wrist.y, f.depth, ent_word_i(5), ent_word_i(600), 0, 0, 0, 0, 0,
              ent_word_f(1.3f), -1);
    ent_rebuild_grid();
    fighter_take_pickup(&f);
  });
}

TEST(AiWeaponsDuel, AnOpponentWithASwordSwingsItAndLandsAHit) {
  start_duel(1234);
  Fighter& f = g_fighters[DUEL_AI];
  Fighter& enemy = g_fighters[DUEL_PLAYER];
  beside_enemy(350.0f);
  arm(f, WEAPON_SHORT_SWORD);
  ASSERT_EQ(f.weapon, WEAPON_SHORT_SWORD);
  const int32_t strike = f.weapon_ent;
  bool swung = false, hit = false;
  float health = enemy.health;
  for (int32_t k = 0; k < 8000 && !hit; ++k) {
    health = enemy.health;
    duel_step();
    swung = swung || g_ai_controllers[DUEL_AI].action == AI_SWING_WEAPON;
    hit = g_entities[strike].type == ENT_WEAPON_STRIKE && ent_float(g_entities[strike].p3) < 1.0f;
  }
  EXPECT_TRUE(swung);
  ASSERT_TRUE(hit);
  EXPECT_EQ(ent_float(g_entities[strike].p3), 0.75f);
  EXPECT_LT(enemy.health, health) << "the hit's step hurt the enemy";
}

TEST(AiWeaponsDuel, AnUnarmedOpponentFetchesASwordPickupAndEndsArmed) {
  start_duel(555);
  Fighter& f = g_fighters[DUEL_AI];
  bool fetched = false;
  int32_t pickup = -1;
  for (int32_t k = 0; k < 20000 && f.weapon == WEAPON_NONE; ++k) {
    // A sword pickup kept at the opponent's feet until it goes for it.
    const AiAction action = g_ai_controllers[DUEL_AI].action;
    if (pickup < 0 || g_entities[pickup].type != ENT_WEAPON_PICKUP) {
      pickup = duel_item_beside(ENT_WEAPON_PICKUP, 60.0f);
      g_entities[pickup].p0 = ent_word_i(WEAPON_SHORT_SWORD);
      g_entities[pickup].p1 = ent_word_i(600);
    } else if (action != AI_FETCH_ITEM) {
      const float x = f.particles[POINT_PELVIS].x + 60.0f;
      g_entities[pickup].x = {x, x};
    }
    duel_step();
    fetched = fetched || g_ai_controllers[DUEL_AI].action == AI_FETCH_ITEM;
  }
  EXPECT_TRUE(fetched);
  EXPECT_EQ(f.weapon, WEAPON_SHORT_SWORD);
  ASSERT_TRUE(ent_slot_valid(f.weapon_ent));
  EXPECT_EQ(g_entities[f.weapon_ent].type, ENT_WEAPON_STRIKE);
}

TEST(AiWeaponsDuel, AnOpponentWithTheFlamePowerLobsAFireballThatBurstsNearItsEnemy) {
  start_duel(31337);
  Fighter& f = g_fighters[DUEL_AI];
  Fighter& enemy = g_fighters[DUEL_PLAYER];
  beside_enemy(900.0f);
  g_in_sim_step = 1;
  fighter_start_butterfly_power(&f, POWER_FLAME);
  g_in_sim_step = 0;
  bool lobbed = false, burst_near = false;
  for (int32_t k = 0; k < 20000 && !burst_near; ++k) {
    if (f.power == POWER_NONE) {
      g_in_sim_step = 1;
      fighter_start_butterfly_power(&f, POWER_FLAME);  // a spent power comes back: the test waits for a good lob
      g_in_sim_step = 0;
    }
    duel_step();
    for (const Entity& e : g_entities) {
      lobbed = lobbed || (e.type == ENT_FIREBALL && e.owner == DUEL_AI);
      if (e.type == ENT_EXPLOSION && e.owner == DUEL_AI && e.alpha.cur >= 241.0f) {
        const BodyParticle& head = enemy.particles[POINT_HEAD];
        burst_near = burst_near || world_distance(e.x.cur, e.y.cur, head.x, head.y) < 600.0f;
      }
    }
  }
  EXPECT_TRUE(lobbed);
  EXPECT_TRUE(burst_near);
}

TEST(AiWeaponsDuel, TheArmedNinjasOfAnOddStageKeepAndSwingTheirWeapons) {
  ninja_fresh_world();
  ninja_start_game();
  ninja_step();  // the game's form is reset at stage 1
  g_stage_number = 9;  // the first stage whose odd ninjas come armed
  g_opponent_count = 4;
  ninja_run_to_build();
  ASSERT_EQ(g_stage_number, 9);
  std::vector<int32_t> armed;
  for (int32_t s = 8; s < FIGHTER_SLOTS; ++s) {
    const Fighter& n = g_fighters[s];
    if (n.body_type == BODY_HUMANOID && n.weapon >= WEAPON_BENDY_POLE && n.weapon <= WEAPON_SHORT_SWORD) armed.push_back(s);
  }
  ASSERT_EQ(armed, (std::vector<int32_t>{9, 11}));
  bool swung = false;
  for (int32_t k = 0; k < 600; ++k) {
    ninja_step();
    for (int32_t s : armed) swung = swung || g_ai_controllers[s].action == AI_SWING_WEAPON;
  }
  EXPECT_TRUE(swung);
  // Each armed ninja still standing holds its weapon, with its strike naming it; a broken one
  // has its plain body back.
  for (int32_t s : armed) {
    const Fighter& n = g_fighters[s];
    if (n.body_type != BODY_HUMANOID) continue;
    if (n.weapon == WEAPON_NONE) {
      EXPECT_EQ(n.particle_count, 19) << s;
      continue;
    }
    ASSERT_TRUE(ent_slot_valid(n.weapon_ent)) << s;
    EXPECT_EQ(g_entities[n.weapon_ent].type, ENT_WEAPON_STRIKE) << s;
    EXPECT_EQ(ent_int(g_entities[n.weapon_ent].p0), s) << s;
    EXPECT_GT(n.particle_count, 19) << s;
  }
}

TEST(AiWeaponsDuel, AnOpponentWearingTheCannonFiresShotsThatReachAndHurtItsEnemy) {
  start_duel(1234);
  Fighter& f = g_fighters[DUEL_AI];
  Fighter& enemy = g_fighters[DUEL_PLAYER];
  beside_enemy(900.0f);
  mount_cannon(f);
  ASSERT_GE(f.cannon_ent, 1);
  ASSERT_EQ(g_entities[f.cannon_ent].type, ENT_HEAD_CANNON);
  // A hit is a step in which one of the opponent's shots loses the health a limb takes from it
  // (row 5: 1) while the enemy's health falls, the shot far from where it was fired.
  bool used = false, fired = false, hit = false;
  float reach = 0.0f;
  std::vector<float> born_x(MAX_ENTITIES, 0.0f), health(MAX_ENTITIES, 0.0f);
  for (int32_t k = 0; k < 8000 && !hit; ++k) {
    for (const Entity& e : g_entities) {
      if (e.type == ENT_SHOT && ent_int(e.p1) == DUEL_AI) health[e.slot] = e.health;
    }
    const float before = enemy.health;
    duel_step();
    used = used || g_ai_controllers[DUEL_AI].action == AI_USE_HEAD_ITEM;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_SHOT || ent_int(e.p1) != DUEL_AI) continue;
      if (health[e.slot] == 0.0f) {  // fired in this step
        fired = true;
        born_x[e.slot] = e.x.cur;
        health[e.slot] = e.health;
      } else if (health[e.slot] - e.health > 0.9f && enemy.health < before) {
        hit = true;
        reach = std::fabs(e.x.cur - born_x[e.slot]);
      }
    }
    for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
      if (g_entities[s].type != ENT_SHOT) health[s] = 0.0f;
    }
  }
  EXPECT_TRUE(used);
  EXPECT_TRUE(fired);
  ASSERT_TRUE(hit) << "no shot of the opponent's reached its enemy";
  EXPECT_GT(reach, 300.0f) << "the shot flew from the cannon to the enemy";
  EXPECT_EQ(enemy.last_attacker, DUEL_AI);
}

}  // namespace
