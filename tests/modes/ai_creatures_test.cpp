// Computer opponents with items, butterflies, powers and a dragon, through the real app_step: a
// local death match of seat 0 against opponent 8, past its round introduction. An opponent
// takes a rock and throws it at a far enemy, eats a grown mushroom and flies at an enemy high
// above, catches the followed butterfly, takes the butterfly pose for a power, and a dragon
// hatched beside it adopts it and breathes fire when it strikes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "duel_fixture.h"
#include "sim/items.h"

namespace {

TEST(AiCreatures, AnOpponentThrowsARockThatLeavesWithoutItsHolderAndHurtsAFarEnemy) {
  start_duel(1234);
  Fighter& f = g_fighters[DUEL_AI];
  Fighter& enemy = g_fighters[DUEL_PLAYER];
  bool threw = false, hit = false, left_free = false;
  int32_t rocks = 0, rock = -1, since = 0;
  for (int32_t k = 0; k < 30000 && !hit; ++k) {
    // Once the last rock has been thrown and lies still (or lay untouched for long), it goes, and
    // the opponent is put 800 from its enemy with a new one at its feet.
    const Entity* r = rock >= 0 && g_entities[rock].type == ENT_ROCK ? &g_entities[rock] : nullptr;
    const bool done = !r || (f.held_ent == 0 && ent_int(r->p0) == 255 && r->velocity.length < 0.5f) || since > 1500;
    if (done && f.held_ent == 0 && rocks < 60) {
      if (r) ent_remove(g_entities[rock]);
      duel_shift_body(f, static_cast<float>(enemy.body_x + 800 - f.body_x), 0.0f);
      rock = duel_item_beside(ENT_ROCK, 40.0f);
      since = 0;
      ++rocks;
    }
    ++since;
    const int32_t held = f.held_ent;
    const int32_t bleed = enemy.bleed_ticks;
    duel_step();
    if (g_ai_controllers[DUEL_AI].action == AI_THROW_OBJECT) threw = true;
    if (held != 0 && f.held_ent == 0 && g_entities[held].type == ENT_ROCK) {
      left_free = left_free || ent_int(g_entities[held].p0) == 255;
    }
    // A rock's hit makes its victim bleed 64 steps more; a strike sets 16, a shuriken adds 128.
    hit = enemy.bleed_ticks - bleed >= 64 && enemy.bleed_ticks - bleed < 128 && enemy.last_attacker == DUEL_AI;
  }
  EXPECT_TRUE(threw);
  EXPECT_TRUE(left_free) << "a thrown rock belongs to nobody";
  EXPECT_TRUE(hit) << "after " << rocks << " rocks";
}

TEST(AiCreatures, AnOpponentEatsAGrownMushroomThenFliesAtAnEnemyHighAbove) {
  start_duel(777);
  Fighter& f = g_fighters[DUEL_AI];
  Fighter& enemy = g_fighters[DUEL_PLAYER];
  bool eating = false;
  int32_t mushroom = -1;
  for (int32_t k = 0; k < 20000 && f.mushroom == 0; ++k) {
    // A grown mushroom kept at the opponent's feet until it goes for it.
    const AiAction action = g_ai_controllers[DUEL_AI].action;
    if (mushroom < 0 || g_entities[mushroom].type != ENT_MUSHROOM) {
      mushroom = duel_item_beside(ENT_MUSHROOM, 40.0f);
    } else if (f.held_ent == 0 && action != AI_FETCH_ITEM && action != AI_EAT_HELD_ITEM) {
      const float x = f.particles[POINT_PELVIS].x + 40.0f;
      g_entities[mushroom].x = {x, x};
    }
    duel_step();
    eating = eating || g_ai_controllers[DUEL_AI].action == AI_EAT_HELD_ITEM;
  }
  ASSERT_TRUE(eating);
  ASSERT_GT(f.mushroom, 0);
  EXPECT_GE(f.mushrooms_eaten, 1);

  // The enemy held 900 above the floor and 500 aside: the opponent flies at it on its power.
  duel_shift_body(enemy, static_cast<float>(f.body_x + 500 - enemy.body_x), -900.0f);
  std::vector<BodyParticle> pinned(enemy.particles, enemy.particles + BODY_PARTICLES);
  const int32_t power = f.mushroom;
  bool flew = false;
  for (int32_t k = 0; k < 3000 && !flew; ++k) {
    for (int32_t i = 0; i < BODY_PARTICLES; ++i) enemy.particles[i] = pinned[static_cast<size_t>(i)];
    enemy.health = 1.0f;
    duel_step();
    flew = g_ai_controllers[DUEL_AI].action == AI_FLY_AT_ENEMY && f.flying;
  }
  ASSERT_TRUE(flew);
  for (int32_t k = 0; k < 20; ++k) duel_step();
  EXPECT_LT(f.mushroom, power) << "flight spends the power";
}

TEST(AiCreatures, AnOpponentNearTheFollowedButterflyCatchesIt) {
  start_duel(4321);
  Fighter& f = g_fighters[DUEL_AI];
  bool chased = false;
  int32_t k = 0;
  for (; k < 30000 && f.butterflies == 0; ++k) {
    // The followed butterfly kept beside the opponent's head until it goes for it.
    Entity* b = ent_at(g_followed_entity);
    const float x = f.particles[POINT_HEAD].x + 100.0f;
    const float y = f.particles[POINT_HEAD].y - 100.0f;
    if (!b || b->type != ENT_BUTTERFLY) {
      ent_spawn(ENT_BUTTERFLY, x, y, f.depth, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    } else if (g_ai_controllers[DUEL_AI].action != AI_CATCH_BUTTERFLY) {
      b->x = {x, x};
      b->y = {y, y};
    }
    duel_step();
    chased = chased || g_ai_controllers[DUEL_AI].action == AI_CATCH_BUTTERFLY;
  }
  EXPECT_TRUE(chased);
  EXPECT_GE(f.butterflies, 1) << k << " steps";
}

TEST(AiCreatures, WithThreeButterfliesAnOpponentTakesThePoseAndGainsAPower) {
  start_duel(99);
  Fighter& f = g_fighters[DUEL_AI];
  bool posed = false;
  for (int32_t k = 0; k < 20000 && f.power == POWER_NONE; ++k) {
    if (f.power == POWER_NONE && f.butterflies < 3) f.butterflies = 3;
    duel_step();
    posed = posed || g_ai_controllers[DUEL_AI].action == AI_BUTTERFLY_POSE;
  }
  EXPECT_TRUE(posed);
  EXPECT_NE(f.power, POWER_NONE);
  EXPECT_EQ(f.charges, POWER_CHARGES);
}

TEST(AiCreatures, ADragonHatchedBesideAnOpponentAdoptsItAndBreathesFireWhenItStrikes) {
  start_duel(2024);
  Fighter& f = g_fighters[DUEL_AI];
  Fighter& enemy = g_fighters[DUEL_PLAYER];
  // The enemy kept far off, so that the opponent is the humanoid nearest the egg.
  duel_shift_body(enemy, static_cast<float>(f.body_x - 1500 - enemy.body_x), 0.0f);
  const BodyParticle& head = f.particles[POINT_HEAD];
  const int32_t egg = ent_spawn(ENT_DRAGON_EGG, head.x + 150.0f, head.y - 150.0f, f.depth, 0, 0, 0, 0, 0, 0, 0,
                                ent_word_f(0.0001f), -1);
  ASSERT_GE(egg, 0);
  g_entities[egg].p6 = ent_word_f(1.0f);  // warm: it hatches at its first update
  int32_t dragon = -1;
  bool adopted = false, fired = false, struck = false;
  for (int32_t k = 0; k < 20000 && !fired; ++k) {
    duel_step();
    if (dragon < 0) {
      for (const Entity& e : g_entities) dragon = e.type == ENT_DRAGON_HEAD ? e.slot : dragon;
      continue;
    }
    const Entity& d = g_entities[dragon];
    ASSERT_EQ(d.type, ENT_DRAGON_HEAD);
    adopted = adopted || ent_int(d.p0) == DUEL_AI;
    struck = struck || (f.striking && ent_int(d.p0) == DUEL_AI);
    for (const Entity& e : g_entities) {
      fired = fired || (e.type == ENT_DRAGON_FIRE && e.team == f.team && ent_int(d.p0) == DUEL_AI);
    }
  }
  ASSERT_GE(dragon, 0) << "the egg hatched";
  EXPECT_TRUE(adopted);
  EXPECT_TRUE(struck);
  EXPECT_TRUE(fired);
}

}  // namespace
