// Prints the final hashes of the in-game scenario and of the scripted fight, so that builds at
// different optimisation levels can be compared.
#include <cstdio>

#include "../fight.h"
#include "../scenario.h"

int main() {
  const uint32_t scenario = scenario_run(nullptr, nullptr);
  std::printf("%08x-%08x\n", scenario, fight_run());
  return 0;
}
