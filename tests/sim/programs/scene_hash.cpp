// Prints the hash of the fighter table after the determinism scene's 500 steps, then after the
// same scene with weapons and a blast among the bodies, then of the whole world after the scene
// with creatures flying, burning, hatching and hopping among the bodies, so that builds at
// different optimisation levels can be compared.
#include <cstdio>

#include "../scene.h"
#include "sim/weapon.h"
#include "world/chuchu.h"
#include "world/creatures.h"
#include "world/entity_types.h"
#include "world/projectiles.h"
#include "world/scenery.h"
#include "world/soccer.h"
#include "world/stage.h"

int main() {
  scene_build();
  for (int i = 0; i < 500; ++i) scene_step();
  std::printf("%08x\n", scene_hash());

  // Every third humanoid armed (the dog among them), and an explosion's push through them.
  scene_build();
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type == BODY_HUMANOID && s % 3 == 1) fighter_equip_weapon(&g_fighters[s], 1 + s % 5);
  }
  for (int i = 0; i < 100; ++i) scene_step();
  const int32_t blast = ent_spawn(ENT_EXPLOSION, 1400.0f, 300.0f, 1.0f, 0, ent_word_i(7), ent_word_f(-1.0f), 0, 0, 0,
                                  0, ent_word_f(1.3f), -1);
  if (blast >= 0) ent_projectile_update(ENT_EXPLOSION)(g_entities[blast]);
  for (int i = 0; i < 400; ++i) scene_step();
  std::printf("%08x\n", scene_hash());

  // Creatures: waves of flyers on their scripts, a burning nest, a warm egg about to hatch, a
  // dragon and a crowd, each entity's behaviour run in the step's stream beside the bodies.
  scene_build();
  ent_index_motion_scripts();
  g_in_sim_step = 1;
  const uint32_t p7 = ent_word_f(1.3f);
  chuchu_spawn_falling_object(4, 400, 100);
  chuchu_spawn_falling_object(2, 2400, 0);
  const int32_t nest = ent_spawn(ENT_WASP_NEST, 1800.0f, 100.0f, 1.0f, 0, ent_word_f(90.0f), 0, 0, 0, 0, 0, p7, -1);
  if (nest >= 0) g_entities[nest].p3 = ent_word_f(1.5f);
  const int32_t egg = ent_spawn(ENT_DRAGON_EGG, 1200.0f, 500.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, p7, -1);
  if (egg >= 0) {
    g_entities[egg].p6 = ent_word_f(1.0f);  // warm: it hatches some 50 steps in
    g_entities[egg].p7 = ent_word_f(0.05f);
  }
  const int32_t head = ent_spawn(ENT_DRAGON_HEAD, 900.0f, 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, p7, -1);
  const int32_t body = ent_spawn(ENT_DRAGON_BODY, 900.0f, 300.0f, 1.0f, 0, ent_word_i(head), 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_DRAGON_WING, 900.0f, 300.0f, 1.0f, 0, ent_word_i(body), 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_DRAGON_WING, 900.0f, 300.0f, 1.0f, 0, ent_word_i(body), ent_word_f(1.0f), 0, 0, 0, 0, p7, -1);
  g_crowd_focus_x = 1500;
  g_crowd_excitement = 0.8f;
  party_spawn_crowd(16);
  for (int i = 0; i < 400; ++i) {
    scene_step();
    g_fighters[8].striking = static_cast<uint8_t>(i % 50 == 0);
    ent_run_passes();
  }
  uint32_t h = scene_hash();
  h = util_hash(g_entities, static_cast<uint32_t>(sizeof(g_entities)), h);
  std::printf("%08x\n", util_hash(&g_sim_seed, sizeof g_sim_seed, h));
  if (!ent_creature_update(ENT_FLYER)) return 1;  // takes this build's creature module
  return 0;
}
