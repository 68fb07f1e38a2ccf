// The two ways to run the scripted ninja game that must agree: the simulation alone, and the
// whole program's fixed step. Each program prints the steps played, the stage reached and the
// compact snapshot's hash.
#pragma once
#include <cstdio>

#include "../ninja_script.h"
#include "world/snapshot.h"

constexpr int32_t NINJA_PROGRAM_STEPS = 3000;

template <class Step>
inline int ninja_program_main(Step step) {
  const int32_t played = ninja_script_play(NINJA_PROGRAM_STEPS, step);
  static uint8_t scratch[SNAPSHOT_BYTES];
  std::printf("steps %d stage %d hash %08x\n", played, g_stage_number, world_state_hash(scratch));
  return played == NINJA_PROGRAM_STEPS ? 0 : 1;
}
