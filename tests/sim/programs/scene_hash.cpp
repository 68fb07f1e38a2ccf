// Prints the hash of the fighter table after the determinism scene's 500 steps, so that
// builds at different optimisation levels can be compared.
#include <cstdio>

#include "../scene.h"

int main() {
  scene_build();
  for (int i = 0; i < 500; ++i) scene_step();
  std::printf("%08x\n", scene_hash());
  return 0;
}
