// Snapshot, restore into a world that ran something else, continue: every later step gives the
// compact hash of the run that was never interrupted. Real app_step on scripted inputs: seat 0's
// scripted mouse, two humanoids of computer opponents and a punch bag (also with a bomb, a flock,
// mushrooms and a firing head cannon; with weapons and blasts; with creatures); a ninja stage
// with a wasps' nest over an egg nest; and a ninja stage dressed from its scenery map.
#include <gtest/gtest.h>

#include <vector>

#include "modes/ninja_fixture.h"
#include "modes/scenario.h"
#include "sim/ai.h"
#include "sim/weapon.h"
#include "support/shipped_maps.h"
#include "world/chuchu.h"
#include "world/game.h"
#include "world/scenery.h"
#include "world/snapshot.h"
#include "world/spawners.h"
#include "world/world.h"

namespace {

constexpr int32_t STEPS = 600;
constexpr int32_t SAVE_AT = 300;

void build_fight() {
  scenario_build();
  std::memset(g_ai_controllers, 0, sizeof g_ai_controllers);
  const int32_t a = fighter_spawn(BODY_HUMANOID, 1500, 670, 8, 1.0f);
  const int32_t b = fighter_spawn(BODY_HUMANOID, 2100, 670, 9, 1.0f);
  fighter_spawn(BODY_PUNCH_BAG, 1250, 400, -1, 1.0f);
  g_fighters[a].team = 2;
  g_fighters[b].team = 3;
  // Each opponent holds its button down with its cursor above its fighter: it takes hold of
  // the nearest limb and pulls the body about.
  const float aims[2][2] = {{1450.0f, 300.0f}, {2200.0f, 350.0f}};
  for (int32_t i = 0; i < 2; ++i) {
    AiController& ai = g_ai_controllers[8 + i];
    util_curve_snap(&ai.aim_curve_x, aims[i][0]);
    util_curve_snap(&ai.aim_curve_y, aims[i][1]);
    ai.left_button = 1;
    PlayerInput& in = g_player_inputs[8 + i];
    in.x = in.x_copy = aims[i][0];
    in.y = in.y_copy = aims[i][1];
    in.left = 1;
  }
}

void run_step(int32_t step) { scenario_script_step(scenario_phase(step % SCENARIO_STEPS)); }

uint32_t hash_now(std::vector<uint8_t>& scratch) { return world_state_hash(scratch.data()); }

// A ninja stage, built, with a wasps' nest hanging above an egg nest. The nest's update reads
// the egg nest's slot as the previous step's count left it, and the stage reads the step's
// per-type counts at the start of the next: a restore must bring both back.
void build_ninja_nests() {
  ninja_fresh_world();
  ninja_start_game();
  ninja_run_to_build();
  fighter_spawn(BODY_WASPS_NEST, 2600, 300, -1, 1.0f);
  ent_spawn(ENT_EGG_NEST, 2600.0f, 560.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
}

// From the world built: STEPS steps of `step` with the compact hash after each and the full block
// saved after SAVE_AT (when `at_save` looks at the world); then `other` builds and runs another
// world; the restore and every later step must give the hashes of the run never interrupted.
template <class Step, class AtSave, class Other>
void expect_restored_run_agrees(Step step, AtSave at_save, Other other) {
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  std::vector<uint8_t> saved(SNAPSHOT_BYTES);
  int32_t saved_length = 0;
  std::vector<uint32_t> expected(STEPS, 0);
  for (int32_t n = 0; n < STEPS; ++n) {
    step(n);
    expected[n] = hash_now(scratch);
    if (n + 1 == SAVE_AT) {
      at_save();
      ASSERT_TRUE(world_serialize(saved.data(), &saved_length, false, false));
    }
  }
  ASSERT_NE(expected[SAVE_AT - 1], expected[STEPS - 1]) << "the scene must move";

  other();
  ASSERT_NE(hash_now(scratch), expected[SAVE_AT - 1]);

  ASSERT_TRUE(world_serialize(saved.data(), &saved_length, true, false));
  EXPECT_EQ(hash_now(scratch), expected[SAVE_AT - 1]);
  for (int32_t n = SAVE_AT; n < STEPS; ++n) {
    step(n);
    ASSERT_EQ(hash_now(scratch), expected[n]) << "step " << n + 1;
  }
}

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// The fight, with props about: a bomb whose fuse still burns at the save, a flock of
// butterflies, mushrooms growing to 1.5 and opponent 8 firing a head cannon at the sky.
void build_fight_with_props() {
  build_fight();
  g_mushroom_size = 1.5f;
  const int32_t bomb = ent_spawn(ENT_BOMB, 1800.0f, 500.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  ent_spawn(ENT_SHADOW, 1800.0f, 500.0f, 1.0f, ent_word_i(bomb), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  g_entities[bomb].p0 = ent_word_i(720);  // it goes off about 335 steps in
  for (int32_t k = 0; k < 6; ++k) {
    const float x = 900.0f + 150.0f * static_cast<float>(k);
    ent_spawn(ENT_BUTTERFLY, x, 300.0f - 20.0f * static_cast<float>(k), 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  }
  for (int32_t k = 0; k < 3; ++k) {
    ent_spawn(ENT_MUSHROOM, 1200.0f + 300.0f * static_cast<float>(k), 654.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0,
              ent_word_f(1.3f), -1);
  }
  // A cannon that has taken a second pickup (cooldown 8 - 3): its shots fly off or are spent on
  // fighter 0 beside it, and at this rate some are always in flight, at the save too.
  Fighter& f = g_fighters[8];
  f.cannon_ent = ent_spawn(ENT_HEAD_CANNON, 0.0f, 0.0f, f.depth - 0.01f, ent_word_i(8), ent_word_i(POINT_HEAD),
                           ent_word_f(5.0f), 0, 0, 0, 0, 0, -1);
  f.helmet_ent = ent_spawn(ENT_HELMET, 0.0f, 0.0f, 1.0f, ent_word_i(f.head_ent), ent_word_i(104), 0, 0, 0, 0, 0,
                           ent_word_f(1.3f), -1);
  // Far above the body with the right button held: the head strikes and the cannon fires.
  AiController& ai = g_ai_controllers[8];
  util_curve_snap(&ai.aim_curve_y, -600.0f);
  ai.right_button = 1;
  g_player_inputs[8].right = 1;
}

}  // namespace

TEST(SnapshotContinue, ARestoredWorldWithPropsGoesOnAsTheOneNeverInterrupted) {
  build_fight_with_props();
  expect_restored_run_agrees(run_step,
                             [] {
                               ASSERT_EQ(count_type(ENT_BOMB), 1) << "saved mid-fuse";
                               ASSERT_GE(count_type(ENT_BUTTERFLY), 1);
                               ASSERT_GE(count_type(ENT_MUSHROOM), 1);
                               ASSERT_EQ(count_type(ENT_HEAD_CANNON), 1);
                               ASSERT_GE(count_type(ENT_SHOT), 1) << "the cannon must have fired";
                             },
                             [] {
                               world_reset();
                               scenario_build();
                               g_mushroom_size = 0.5f;
                               ent_spawn(ENT_POT, 700.0f, 300.0f, 1.0f, ent_word_i(8), 0, 0, 0, 0, 0, 0,
                                         ent_word_f(1.3f), -1);
                               for (int32_t step = 0; step < 80; ++step) run_step(step + 100);
                             });
  EXPECT_EQ(count_type(ENT_BOMB), 0) << "the bomb went off after the save";
}

// The fight with weapons: opponent 8 walks a dog, opponent 9 holds a sword. Ten steps before
// the save a fireball is thrown high, a lightning bolt starts, the dog bites and 9's head
// cannon starts to cool down: at the save each is mid-way.
void build_fight_with_weapons() {
  build_fight();
  fighter_equip_weapon(&g_fighters[8], WEAPON_DOG_ON_A_LEASH);
  g_fighters[9].selected_limb = POINT_RIGHT_WRIST;
  fighter_equip_weapon(&g_fighters[9], WEAPON_SHORT_SWORD);
  g_fighters[9].selected_limb = LIMB_NONE;
}

void arm_the_save() {
  Fighter& dog = g_fighters[8];
  Fighter& other = g_fighters[9];
  const BodyParticle& hand = dog.particles[POINT_RIGHT_HAND];
  ent_spawn(ENT_FIREBALL, hand.x, hand.y - 300.0f, 0.95f, 0, 0, ent_word_f(2.5f), ent_word_f(18.0f), 0,
            ent_word_f(2.0f), ent_word_f(8.0f), ent_word_f(1.3f), -1);
  ent_spawn(ENT_LIGHTNING_BOLT, hand.x, hand.y, 0.95f, ent_word_i(dog.limb_ents[12]), ent_word_i(2100),
            ent_word_f(300.0f), 0, 0, 0, 0, ent_word_f(1.3f), -1);
  dog.dog_bite_target = 9;
  dog.dog_bite_particle = POINT_BELLY;
  dog.dog_bite_ticks = 30;
  other.cannon_ent = ent_spawn(ENT_HEAD_CANNON, 0.0f, 0.0f, other.depth - 0.01f, ent_word_i(9), 0,
                               ent_word_f(8.0f), 0, 0, 0, 0, ent_word_f(1.3f), -1);
  g_entities[other.cannon_ent].p7 = ent_word_f(16.0f);  // still cooling at the save
}

TEST(SnapshotContinue, ARestoredWorldWithWeaponsAndBlastsGoesOnAsTheOneNeverInterrupted) {
  build_fight_with_weapons();
  expect_restored_run_agrees([](int32_t n) {
                               if (n == SAVE_AT - 10) arm_the_save();
                               run_step(n);
                             },
                             [] {
                               ASSERT_EQ(g_fighters[8].weapon, WEAPON_DOG_ON_A_LEASH);
                               ASSERT_EQ(g_fighters[9].weapon, WEAPON_SHORT_SWORD);
                               ASSERT_EQ(count_type(ENT_FIREBALL), 1);
                               ASSERT_EQ(count_type(ENT_LIGHTNING_BOLT), 1);
                               ASSERT_GE(count_type(ENT_LIGHTNING_SEGMENT), 1);
                               ASSERT_EQ(g_fighters[8].dog_bite_target, 9) << "mid-bite";
                               ASSERT_EQ(count_type(ENT_HEAD_CANNON), 1);
                               ASSERT_GT(ent_float(g_entities[g_fighters[9].cannon_ent].p7), 0.0f);
                             },
                             [] {
                               world_reset();
                               scenario_build();
                               for (int32_t step = 0; step < 80; ++step) run_step(step + 100);
                             });
  EXPECT_EQ(count_type(ENT_FIREBALL), 0) << "the fireball came down after the save";
  EXPECT_EQ(count_type(ENT_LIGHTNING_BOLT), 0);
}

// The fight with creatures: a wave of flyers on script 1 (500 steps of life), a nest burning at
// level 1 that releases waves of its own, a dragon by opponent 8, and (ten steps before the
// save) opponent 9 starting to puke. The script index is static data: every world has it.
void build_fight_with_creatures() {
  build_fight();
  ent_index_motion_scripts();
  const uint32_t p7 = ent_word_f(1.3f);
  chuchu_spawn_falling_object(0, 1700, 100);
  const int32_t nest = ent_spawn(ENT_WASP_NEST, 2500.0f, 150.0f, 1.0f, ent_word_i(1), ent_word_f(170.0f), 0, 0, 0,
                                 0, 0, p7, -1);
  g_entities[nest].p3 = ent_word_f(1.0f);
  const int32_t head = ent_spawn(ENT_DRAGON_HEAD, 1400.0f, 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_SHADOW, 1400.0f, 300.0f, 1.0f, ent_word_i(head), 0, 0, 0, 0, 0, 0, p7, -1);
  const int32_t body = ent_spawn(ENT_DRAGON_BODY, 1400.0f, 300.0f, 1.0f, 0, ent_word_i(head), 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_DRAGON_WING, 1400.0f, 300.0f, 1.0f, 0, ent_word_i(body), 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_DRAGON_WING, 1400.0f, 300.0f, 1.0f, 0, ent_word_i(body), ent_word_f(1.0f), 0, 0, 0, 0, p7, -1);
}

TEST(SnapshotContinue, ARestoredWorldWithCreaturesGoesOnAsTheOneNeverInterrupted) {
  build_fight_with_creatures();
  expect_restored_run_agrees([](int32_t n) {
                               if (n == SAVE_AT - 10) {
                                 g_fighters[9].mushroom = 480;
                                 g_fighters[9].puke_ticks = 40;
                               }
                               run_step(n);
                             },
                             [] {
                               int32_t scripted = 0;
                               for (const Entity& e : g_entities) {
                                 scripted += e.type == ENT_FLYER && ent_int(e.p1) > 6 ? 1 : 0;
                               }
                               ASSERT_GE(scripted, 1) << "flyers mid-script";
                               ASSERT_EQ(count_type(ENT_WASP_NEST), 1);
                               ASSERT_GE(count_type(ENT_FLAME), 1) << "the nest burns";
                               const Entity* head = nullptr;
                               for (const Entity& e : g_entities) head = e.type == ENT_DRAGON_HEAD ? &e : head;
                               ASSERT_NE(head, nullptr);
                               ASSERT_NE(ent_int(head->p0), 255) << "the dragon has its owner";
                               ASSERT_GT(g_fighters[9].puke_ticks, 0) << "mid-puke";
                             },
                             [] {
                               world_reset();
                               scenario_build();
                               ent_index_motion_scripts();
                               chuchu_spawn_falling_object(4, 800, 0);
                               for (int32_t step = 0; step < 80; ++step) run_step(step + 100);
                             });
}

TEST(SnapshotContinue, ARestoredWorldGoesOnAsTheOneNeverInterrupted) {
  build_fight();
  expect_restored_run_agrees(run_step, [] {}, [] {
    // A reset world with another scene, run for a while.
    world_reset();
    scenario_build();
    fighter_spawn(BODY_LONG_CHAIN, 600, 200, -1, 1.0f);
    for (int32_t step = 0; step < 120; ++step) run_step(step + 100);
  });
}

TEST(SnapshotContinue, ANinjaStageWithNestsGoesOnAsTheOneNeverInterrupted) {
  build_ninja_nests();
  expect_restored_run_agrees([](int32_t) { ninja_step(); },
                             [] {
                               ASSERT_NE(g_egg_nest_slot, 0) << "the egg nest must be counted";
                               ASSERT_GT(g_nest_limb_count, 0);
                             },
                             [] {
                               // Another stage without nests: no egg nest slot, no nest counted.
                               ninja_fresh_world();
                               ninja_start_game();
                               ninja_run_to_build();
                               for (int32_t step = 0; step < 50; ++step) ninja_step();
                               ASSERT_EQ(g_egg_nest_slot, 0);
                               ASSERT_EQ(g_nest_limb_count, 0);
                             });
}

// Stage 1 of the ninja game dressed from the shipped map 2: its platforms and scenery, the
// backdrop with its drifting clouds and turning sun and moon, and a mushroom patch growing.
TEST(SnapshotContinue, ARestoredNinjaLevelWithItsSceneryGoesOnAsTheOneNeverInterrupted) {
  ninja_fresh_world();
  ASSERT_TRUE(load_shipped_maps());
  ninja_start_game();
  ninja_run_to_build();
  ASSERT_EQ(g_scenery_map_number, 2);
  for (int32_t k = 0; k < 4; ++k) {
    ent_spawn(ENT_MUSHROOM, 1000.0f + 40.0f * static_cast<float>(k), 654.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0,
              ent_word_f(1.3f), -1);
  }
  int32_t moon = -1;
  expect_restored_run_agrees([](int32_t) { ninja_step(); },
                             [&] {
                               ASSERT_GT(count_type(ENT_SCENERY), 0);
                               ASSERT_GT(count_type(ENT_PLATFORM), 0);
                               ASSERT_GE(count_type(ENT_CLOUD), 40);
                               ASSERT_GE(count_type(ENT_MUSHROOM), 1);
                               ASSERT_EQ(g_entities[g_moon_entity].type, ENT_MOON);
                               moon = g_moon_entity;
                             },
                             [] {
                               // Another level: map 0 at another seed, its own backdrop.
                               world_reset();
                               g_sim_seed = 99;
                               g_in_sim_step = 1;
                               ent_spawn(ENT_POT, 700.0f, 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
                               world_spawn_scenery_map(0);
                               ent_spawn_outdoor_backdrop();
                               g_in_sim_step = 0;
                               ASSERT_EQ(g_scenery_map_number, 0);
                             });
  EXPECT_EQ(g_moon_entity, moon);
  EXPECT_EQ(g_entities[g_moon_entity].type, ENT_MOON);
  EXPECT_EQ(g_scenery_map_number, 2);
  std::memset(&g_scenery_maps, 0, sizeof g_scenery_maps);
}
