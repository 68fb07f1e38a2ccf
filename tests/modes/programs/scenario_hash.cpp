// Prints the final hash of the in-game scenario, so that builds at different optimisation
// levels can be compared.
#include <cstdio>

#include "../scenario.h"

int main() {
  std::printf("%08x\n", scenario_run(nullptr, nullptr));
  return 0;
}
