// The passes over the busy set against the walk over all 2000 slots they replace: the same
// world stepped both ways holds the same bytes after every step (the whole table with its free
// slots, the grid, the free list and the random stream), over mixed scenes whose entities spawn,
// die, recycle and collide during the passes, with free slots near the origin's grid cell and a
// scenery entity moving the grid's first slot. Also the busy set's upkeep by spawn, removal,
// rescan and restore.
#include <cstring>
#include <memory>
#include <vector>

#include "entity_fixture.h"
#include "world/motion.h"
#include "world/snapshot.h"

namespace {

using BusySet = InStepEntityTest<4242>;

// ---------------------------------------------------------------- the walk over every slot

void reference_rebuild_grid() {
  ent_grid_clear();
  const int32_t first = g_first_grid_entity < 0 ? 0 : g_first_grid_entity;
  for (int32_t s = first; s < MAX_ENTITIES; ++s) {
    Entity& e = g_entities[s];
    const int32_t c = ent_grid_cell_x(util_float_to_int(util_lerp(&e.x)));
    const int32_t r = ent_grid_cell_y(util_float_to_int(util_lerp(&e.y)));
    int32_t& head = g_entity_grid[c * ENTITY_GRID_SIZE + r];
    e.grid_link = head;
    head = s;
  }
}

void reference_step() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (g_entities[s].type != ENT_NONE) ent_store_prev_state(g_entities[s]);
  }
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    g_ent_updating = s;
    ent_update(g_entities[s]);
  }
  g_ent_updating = -1;
  reference_rebuild_grid();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_collide(g_entities[s]);
  g_first_grid_entity = 0;
  game_clear_counts();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    Entity& e = g_entities[s];
    if (e.type == ENT_NONE) continue;
    ent_move(e);
    if (e.type != ENT_NONE) game_count_entity(e);
  }
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_snap_prev_state(g_entities[s]);
}

void busy_set_step() {
  ent_store_prev_state_all();
  ent_run_passes();
  ent_snap_prev_state_all();
}

// Everything the passes write that a later step or a hash reads.
uint32_t world_hash() {
  uint32_t h = util_hash(g_entities, sizeof g_entities, 0);
  h = util_hash(g_entity_grid, sizeof g_entity_grid, h);
  h = util_hash(&g_entity_free_head, sizeof g_entity_free_head, h);
  h = util_hash(&g_sim_seed, sizeof g_sim_seed, h);
  h = util_hash(&g_first_grid_entity, sizeof g_first_grid_entity, h);
  return h;
}

// ---------------------------------------------------------------- scenes

constexpr int32_t TYPES[] = {ENT_POT,        ENT_ROCK,       ENT_SHURIKEN,  ENT_BOULDER,    ENT_BUTTERFLY,
                             ENT_MUSHROOM,   ENT_FRUIT,      ENT_DUST_PUFF, ENT_BLOOD,      ENT_FLAME,
                             ENT_TWINKLE,    ENT_SMOKE,      ENT_POT_SHARD, ENT_BOMB_SHARD, ENT_IMPACT_SPARK,
                             ENT_ROCK_SHARD, ENT_SCORE_POPUP, ENT_TRAIL,    ENT_STAR,       ENT_SHOT};

// Four humanoids, a scenery entity, and `n` entities of mixed types with a push each, a third of
// them within 200 of the origin (beside the clean free slots' grid cell) and the rest over the
// level; removals leave gaps in the slot order.
void build_scene(int32_t n, uint32_t seed) {
  g_level_width = 3200;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t slot = fighter_spawn(BODY_HUMANOID, 300 + 400 * i, 670, -1, 1.0f);
    if (slot != FIGHTER_NO_SLOT) g_fighters[slot].team = i % 2;
  }
  std::vector<int32_t> spawned;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t type = TYPES[util_rng_next(&seed) % (sizeof TYPES / sizeof TYPES[0])];
    const bool near = i % 3 == 0;
    const float x = near ? static_cast<float>(util_rng_next(&seed) % 400) - 200.0f
                         : static_cast<float>(util_rng_next(&seed) % 3200);
    const float y = near ? static_cast<float>(util_rng_next(&seed) % 400) - 200.0f
                         : 670.0f - static_cast<float>(util_rng_next(&seed) % 800);
    const int32_t s = spawn(type, x, y, 1.0f + static_cast<float>(util_rng_next(&seed) % 100) * 0.001f);
    if (s < 0) continue;
    spawned.push_back(s);
    Entity& e = g_entities[s];
    e.impulse.length = static_cast<float>(util_rng_next(&seed) % 40);
    e.impulse.angle = static_cast<float>(util_rng_next(&seed) % 628) * 0.01f;
    if (i == n / 2) spawn(ENT_SCENERY, 1600.0f, 400.0f);
  }
  // Every fifth one goes again: the runs of free slots start and end all over the table.
  for (size_t k = 0; k < spawned.size(); k += 5) ent_remove(g_entities[spawned[k]]);
}

template <class Step>
std::vector<uint32_t> run(int32_t n, uint32_t seed, int32_t steps, Step step) {
  reset_world();
  g_in_sim_step = 1;
  g_sim_seed = 4242;
  build_scene(n, seed);
  std::vector<uint32_t> hashes;
  for (int32_t k = 0; k < steps; ++k) {
    step();
    hashes.push_back(world_hash());
  }
  return hashes;
}

void expect_same_steps(int32_t n, uint32_t seed, int32_t steps) {
  const std::vector<uint32_t> want = run(n, seed, steps, reference_step);
  const std::vector<uint32_t> got = run(n, seed, steps, busy_set_step);
  ASSERT_EQ(want.size(), got.size());
  for (size_t k = 0; k < want.size(); ++k) ASSERT_EQ(got[k], want[k]) << "step " << k << " of a scene of " << n;
  EXPECT_TRUE(ent_pool_consistent());
}

TEST_F(BusySet, AFewEntitiesStepAsTheWalkOverEverySlot) { expect_same_steps(120, 7, 150); }

TEST_F(BusySet, AHalfFullPoolStepsAsTheWalkOverEverySlot) { expect_same_steps(900, 11, 100); }

// A full pool: the effects recycle one another during the passes.
TEST_F(BusySet, AFullPoolStepsAsTheWalkOverEverySlot) { expect_same_steps(2400, 13, 60); }

TEST_F(BusySet, AnEmptyPoolStepsAsTheWalkOverEverySlot) { expect_same_steps(0, 1, 20); }

// The camera moves between steps: the free slots' projected positions follow it.
TEST_F(BusySet, FreeSlotsFollowAMovingCamera) {
  auto moving = [](auto step) {
    return [step] {
      g_cam_x.cur += 7.0f;
      g_cam_zoom.cur += 0.01f;
      step();
    };
  };
  const std::vector<uint32_t> want = run(200, 3, 40, moving(reference_step));
  const std::vector<uint32_t> got = run(200, 3, 40, moving(busy_set_step));
  EXPECT_EQ(got, want);
}

// ---------------------------------------------------------------- upkeep

TEST_F(BusySet, SpawnAndRemovalKeepTheSet) {
  for (int32_t s = 0; s < ENT_FIXED_SLOTS; ++s) EXPECT_TRUE(ent_slot_busy(s)) << s;
  EXPECT_EQ(ent_next_busy(ENT_FIXED_SLOTS - 1), MAX_ENTITIES);
  const int32_t a = spawn(ENT_ROCK, 10.0f, 10.0f);
  const int32_t b = spawn(ENT_POT, 20.0f, 10.0f);
  EXPECT_EQ(ent_next_busy(ENT_FIXED_SLOTS - 1), a);
  EXPECT_EQ(ent_next_busy(a), b);
  ent_remove(g_entities[a]);
  EXPECT_FALSE(ent_slot_busy(a));
  EXPECT_EQ(ent_next_busy(ENT_FIXED_SLOTS - 1), b);
  EXPECT_TRUE(ent_pool_consistent());
}

TEST_F(BusySet, AWriteIntoAFreeSlotIsFoundAndARescanTakesItIn) {
  const int32_t s = spawn(ENT_ROCK, 10.0f, 10.0f);
  ent_remove(g_entities[s]);
  g_entities[s].x.cur = 5.0f;  // through a stale reference
  EXPECT_FALSE(ent_pool_consistent());
  ent_pool_rescan();
  EXPECT_TRUE(ent_slot_busy(s));
  EXPECT_TRUE(ent_pool_consistent());
}

// A restore writes the table wholesale; the set follows it, and the next steps are those of the
// walk over every slot from the same block.
TEST_F(BusySet, ARestoreRebuildsTheSet) {
  build_scene(300, 5);
  for (int32_t k = 0; k < 5; ++k) busy_set_step();
  auto block = std::make_unique<uint8_t[]>(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(block.get(), &length, false, false));
  const uint32_t view_seed = g_view_seed;  // the faces' stream, which a snapshot leaves alone
  std::vector<uint32_t> want;
  for (int32_t k = 0; k < 20; ++k) {
    reference_step();
    want.push_back(world_hash());
  }
  // A different pool in between, so that the set has to change.
  ent_remove_all();
  build_scene(50, 9);
  int32_t n = length;
  ASSERT_TRUE(world_serialize(block.get(), &n, true, false));
  g_view_seed = view_seed;
  EXPECT_TRUE(ent_pool_consistent());
  std::vector<uint32_t> got;
  for (int32_t k = 0; k < 20; ++k) {
    busy_set_step();
    got.push_back(world_hash());
  }
  EXPECT_EQ(got, want);
}

}  // namespace
