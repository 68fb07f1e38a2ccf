// The modules' own resets: after a whole scripted ninja game has run, resetting every simulation
// module leaves the same compact snapshot as the program had before anything ran, so no fixture
// needs to list globals by hand. ctest runs each test in a process of its own, so the first hash
// is the program's start.
#include <gtest/gtest.h>

#include <vector>

#include "modes/ninja_fixture.h"
#include "support/sim_reset.h"
#include "world/snapshot.h"

namespace {

TEST(ResetState, EveryModuleResetAfterANinjaGameGivesTheFreshStart) {
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  const uint32_t fresh = world_state_hash(scratch.data());

  ninja_fresh_world();
  NinjaGameRun run;
  ninja_play_game(&run, nullptr);
  ASSERT_GE(run.steps, 1000);  // the game ran its stages: the state is far from the start
  const uint32_t played = world_state_hash(scratch.data());
  ASSERT_NE(played, fresh);

  sim_reset_all_state();
  EXPECT_EQ(world_state_hash(scratch.data()), fresh);
}

}  // namespace
