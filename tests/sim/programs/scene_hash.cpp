// Prints the hash of the fighter table after the determinism scene's 500 steps, then after the
// same scene with weapons and a blast among the bodies, so that builds at different
// optimisation levels can be compared.
#include <cstdio>

#include "../scene.h"
#include "sim/weapon.h"
#include "world/projectiles.h"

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
  return 0;
}
