// The pool: free list, fixed slots, full pool and recycling, the common set-up, shadows'
// links, the previous-state copies, the pass order and the body builder's entities.
#include <cmath>
#include <cstring>
#include <memory>

#include "entity_fixture.h"

namespace {

using Pool = EntityTest;

// A byte copy of the whole pool and its head, to show that nothing changed.
struct PoolImage {
  Entity entities[MAX_ENTITIES];
  int32_t head;
};

std::unique_ptr<PoolImage> take_image() {
  auto image = std::make_unique<PoolImage>();
  std::memcpy(image->entities, g_entities, sizeof(g_entities));
  image->head = g_entity_free_head;
  return image;
}

bool same_as(const PoolImage& image) {
  return std::memcmp(image.entities, g_entities, sizeof(g_entities)) == 0 &&
         image.head == g_entity_free_head;
}

// Fills every free-list slot with a type that is never recycled.
void fill_pool() {
  while (g_entity_free_head >= 0) ASSERT_GE(spawn(ENT_SCENERY), 8);
}

// A platform's top line written after its spawn, exactly as given.
void put_line(int32_t slot, float x0, float y0, float x1, float y1) {
  Entity& e = g_entities[slot];
  e.p3 = ent_word_f(x0);
  e.p4 = ent_word_f(y0);
  e.p5 = ent_word_f(x1);
  e.p6 = ent_word_f(y1);
}

int32_t free_list_length() {
  int32_t n = 0;
  for (int32_t s = g_entity_free_head; ent_slot_valid(s) && n <= MAX_ENTITIES; s = g_entities[s].free_link) ++n;
  return n;
}

TEST_F(Pool, StartUpAndResetBuildTheListFromSlot8) {
  ent_init_pool();
  EXPECT_EQ(g_entity_free_head, 8);
  for (int32_t s = 8; s < MAX_ENTITIES - 1; ++s) ASSERT_EQ(g_entities[s].free_link, s + 1) << s;
  EXPECT_EQ(g_entities[MAX_ENTITIES - 1].free_link, -1);
  EXPECT_EQ(free_list_length(), MAX_ENTITIES - 8);
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    ASSERT_EQ(g_entities[s].grid_link, -1) << s;
    ASSERT_EQ(g_entity_draw_order[s], s);
  }
  // Nothing without a fixed slot ever lands in a seat's slot.
  for (int32_t i = 0; i < 10; ++i) EXPECT_GE(spawn(ENT_SCENERY), 8);
}

TEST_F(Pool, FreeListIsLastInFirstOut) {
  EXPECT_EQ(spawn(ENT_SCENERY), 8);
  EXPECT_EQ(spawn(ENT_SCENERY), 9);
  for (int32_t s = 10; s <= 12; ++s) ASSERT_EQ(spawn(ENT_SCENERY), s);
  ent_remove(g_entities[9]);
  ent_remove(g_entities[12]);
  EXPECT_EQ(spawn(ENT_SCENERY), 12);
  EXPECT_EQ(spawn(ENT_SCENERY), 9);
  EXPECT_EQ(spawn(ENT_SCENERY), 13);
}

TEST_F(Pool, FixedSlots) {
  const int32_t head = g_entity_free_head;
  EXPECT_EQ(spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, 3), 3);
  EXPECT_EQ(g_entity_free_head, head);
  EXPECT_EQ(g_entities[3].free_link, ENT_LINK_IN_USE);
  // Occupied: refused, the entity left byte for byte.
  g_entities[3].health = 0.25f;
  Entity before;
  std::memcpy(&before, &g_entities[3], sizeof before);
  EXPECT_EQ(spawn(ENT_SCENERY, 5, 5, 2.0f, 0, 0, 3), -1);
  EXPECT_EQ(std::memcmp(&before, &g_entities[3], sizeof before), 0);
  // Slots outside the pool are refused.
  EXPECT_EQ(spawn(ENT_SCENERY, 0, 0, 1.0f, 0, 0, MAX_ENTITIES), -1);
  EXPECT_EQ(spawn(ENT_SCENERY, 0, 0, 1.0f, 0, 0, -7), -1);
  // Removing a seat's entity never puts its slot on the list.
  ent_remove(g_entities[3]);
  EXPECT_EQ(g_entity_free_head, head);
  EXPECT_EQ(g_entities[3].type, ENT_NONE);
}

TEST_F(Pool, FixedSlotOnTheListIsTakenOffIt) {
  // Slot 9 is second on the list; spawned into directly, it must leave the list, or the
  // list's head would later name a live slot and the pool would look full.
  EXPECT_EQ(spawn(ENT_SCENERY, 0, 0, 1.0f, 0, 0, 9), 9);
  EXPECT_EQ(free_list_length(), MAX_ENTITIES - 9);
  EXPECT_EQ(spawn(ENT_SCENERY), 8);
  EXPECT_EQ(spawn(ENT_SCENERY), 10);
}

TEST_F(Pool, FullPoolChangesNothing) {
  fill_pool();
  for (int32_t s = 0; s < 8; ++s) ASSERT_EQ(spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, s), s);
  auto image = take_image();
  EXPECT_EQ(spawn(ENT_TRAIL), -1);
  EXPECT_EQ(spawn(ENT_DUST_PUFF, 0, 0, 1.0f, 0, 0, 5), -1);
  EXPECT_TRUE(same_as(*image));
}

TEST_F(Pool, FullPoolRecyclesTheFirstEffectFromSlot8) {
  ASSERT_EQ(spawn(ENT_BLOOD), 8);
  fill_pool();
  ent_remove(g_entities[500]);
  ASSERT_EQ(spawn(ENT_FLAME), 500);
  EXPECT_EQ(spawn(ENT_LIMB), 8);
  EXPECT_EQ(g_entities[8].type, ENT_LIMB);
  EXPECT_EQ(g_entities[8].free_link, ENT_LINK_IN_USE);
  EXPECT_EQ(spawn(ENT_LIMB), 500);
  EXPECT_EQ(spawn(ENT_LIMB), -1);
}

TEST_F(Pool, RecyclableSetIsTheThirteenEffects) {
  const int32_t expected[] = {ENT_DUST_PUFF, ENT_BLOOD,        ENT_FLAME,       ENT_TWINKLE, ENT_POT_SHARD,
                              ENT_FUSE_SPARK, ENT_BOMB_SHARD,  ENT_PUKE,        ENT_SCORE_POPUP,
                              ENT_POSE_DROP, ENT_TRAIL,        ENT_IMPACT_SPARK, ENT_ROCK_SHARD};
  int32_t count = 0;
  for (int32_t t = -1; t <= 90; ++t) {
    bool listed = false;
    for (int32_t e : expected) listed = listed || e == t;
    EXPECT_EQ(ent_is_recyclable(t), listed) << t;
    count += ent_is_recyclable(t) ? 1 : 0;
  }
  EXPECT_EQ(count, 13);
}

TEST_F(Pool, RecyclingNeverTakesTheEntityBeingUpdated) {
  // The only recyclable entity spawns while the pool is full during its own update: the scan
  // must not hand it its own slot.
  ASSERT_EQ(spawn(ENT_PUKE), 8);
  fill_pool();
  g_ent_updating = 8;
  EXPECT_EQ(spawn(ENT_PUKE), -1);
  EXPECT_EQ(g_entities[8].type, ENT_PUKE);
  g_ent_updating = -1;
  EXPECT_EQ(spawn(ENT_PUKE), 8);
}

TEST_F(Pool, RecyclingAnEntityWithAShadowKeepsTheShadowsSlot) {
  ASSERT_EQ(spawn(ENT_TRAIL), 8);
  ASSERT_EQ(spawn(ENT_SHADOW, 0, 0, 1.0f, ent_word_i(8)), 9);
  fill_pool();
  ASSERT_EQ(g_entities[8].shadow, 9);
  // The removal frees both 8 and its shadow 9; the new entity takes 8 and 9 stays free.
  EXPECT_EQ(spawn(ENT_LIMB), 8);
  EXPECT_EQ(g_entities[9].type, ENT_NONE);
  EXPECT_EQ(g_entity_free_head, 9);
  EXPECT_EQ(spawn(ENT_LIMB), 9);
  EXPECT_EQ(spawn(ENT_LIMB), -1);
}

TEST_F(Pool, HelpScrollsAreRefusedInDojoGames) {
  g_mode_dojo = 1;
  EXPECT_EQ(spawn(ENT_HELP_SCROLL), -1);
  EXPECT_EQ(g_entity_free_head, 8);
  g_mode_dojo = 0;
  EXPECT_EQ(spawn(ENT_HELP_SCROLL), 8);
}

// Type 4's set-up does nothing: what the spawn leaves is the common set-up alone.
TEST_F(Pool, CommonSetUp) {
  const int32_t s = ent_spawn(4, 120.0f, -40.0f, 1.5f, 1, 2, 3, 4, 5, 6, 7, 8, -1);
  ASSERT_EQ(s, 8);
  const Entity& e = g_entities[s];
  struct Case {
    const char* what;
    float got, want;
  };
  const Case cases[] = {
      {"team", static_cast<float>(e.team), 256},       {"health", e.health, 1.0f},
      {"max speed", e.max_speed, 20},                  {"bounce", e.bounce, 0.8f},
      {"width", e.width.cur, 256},                     {"height", e.height.cur, 256},
      {"ground y", e.ground_y, 670},                   {"ground x", e.ground_x, -10000000.0f},
      {"u0", e.tex_u0, 0},                             {"v0", e.tex_v0, 0},
      {"u1", e.tex_u1, 1},                             {"v1", e.tex_v1, 1},
      {"owner", static_cast<float>(e.owner), -1},      {"shadow", static_cast<float>(e.shadow), -1},
      {"free link", static_cast<float>(e.free_link), -2},
      {"grid link", static_cast<float>(e.grid_link), -1},
      {"snap pending", static_cast<float>(e.snap_pending), 1},
      {"alpha", e.alpha.cur, 255},                     {"red", e.red.cur, 255},
      {"scale", e.scale.cur, 1},                       {"mass", e.mass, 1},
      {"x", e.x.cur, 120},                             {"y", e.y.cur, -40},
      {"depth", e.depth.cur, 1.5f},                    {"slot", static_cast<float>(e.slot), 8},
      {"type", static_cast<float>(e.type), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  const uint32_t words[8] = {e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6, e.p7};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(words[i], i + 1);
  const InterpPair* snapped[] = {&e.x, &e.y, &e.depth, &e.angle, &e.width, &e.height, &e.scale, &e.alpha};
  for (const InterpPair* p : snapped) EXPECT_EQ(p->prev, p->cur);
}

TEST_F(Pool, FloatParametersKeepTheirBits) {
  const float nan_bits = std::bit_cast<float>(0x7fc01234u);
  const int32_t s = ent_spawn(ENT_SCENERY, 0, 0, 1, ent_word_f(-0.0f), ent_word_f(nan_bits), 0, 0, 0,
                              0, 0, 0, -1);
  EXPECT_EQ(g_entities[s].p0, 0x80000000u);
  EXPECT_EQ(g_entities[s].p1, 0x7fc01234u);
}

TEST_F(Pool, ShadowsFollowAndDieWithTheirParent) {
  const int32_t parent = spawn(ENT_SCENERY, 300.0f, 200.0f);
  const int32_t shadow = spawn(ENT_SHADOW, 0, 0, 1.0f, ent_word_i(parent));
  ASSERT_EQ(g_entities[parent].shadow, shadow);
  EXPECT_EQ(g_entities[shadow].x.cur, 300.0f);
  // A shadow naming a different parent survives that entity's removal.
  const int32_t other = spawn(ENT_SCENERY);
  const int32_t foreign = spawn(ENT_SHADOW, 0, 0, 1.0f, ent_word_i(parent));
  g_entities[other].shadow = foreign;
  ent_remove(g_entities[other]);
  EXPECT_EQ(g_entities[foreign].type, ENT_SHADOW);
  // The parent's link now names the later shadow; removing the parent removes that one.
  ASSERT_EQ(g_entities[parent].shadow, foreign);
  ent_remove(g_entities[parent]);
  EXPECT_EQ(g_entities[foreign].type, ENT_NONE);
  EXPECT_EQ(g_entities[shadow].type, ENT_SHADOW);
  // A shadow of itself, or of a slot outside the pool, links nothing.
  const int32_t odd = spawn(ENT_SHADOW, 0, 0, 1.0f, ent_word_i(-1));
  EXPECT_EQ(g_entities[odd].shadow, -1);
}

TEST_F(Pool, RemovalClearsAllButTheLink) {
  const int32_t s = spawn(ENT_SCENERY, 5, 5);
  g_entities[s].grid_link = 77;
  ent_remove(g_entities[s]);
  Entity want;
  std::memset(&want, 0, sizeof want);
  want.free_link = g_entities[s].free_link;
  want.grid_link = -1;
  EXPECT_EQ(std::memcmp(&want, &g_entities[s], sizeof want), 0);
  EXPECT_EQ(g_entity_free_head, s);
}

TEST_F(Pool, StorePrevStateCopiesAllThirteenPairs) {
  const int32_t s = spawn(ENT_SCENERY);
  Entity& e = g_entities[s];
  InterpPair* pairs[] = {&e.x,     &e.y,   &e.depth, &e.angle, &e.width,    &e.height,  &e.scale,
                         &e.alpha, &e.red, &e.green, &e.blue,  &e.screen_x, &e.screen_y};
  for (int i = 0; i < 13; ++i) *pairs[i] = {static_cast<float>(i), static_cast<float>(100 + i)};
  g_turn_step = 1;
  ent_store_prev_state(e);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(pairs[i]->prev, static_cast<float>(i)) << i;
  EXPECT_EQ(e.snap_pending, 1);
  g_turn_step = 0;
  ent_store_prev_state(e);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(pairs[i]->prev, static_cast<float>(100 + i)) << i;
  EXPECT_EQ(e.snap_pending, 0);
  EXPECT_EQ(e.snap_type, ENT_SCENERY);
}

TEST_F(Pool, SnapPrevStateCopiesEightPairsOnlyWhenDue) {
  const int32_t s = spawn(ENT_SCENERY);
  Entity& e = g_entities[s];
  ent_store_prev_state(e);  // snap_type set, pending cleared
  InterpPair* eight[] = {&e.x, &e.y, &e.depth, &e.angle, &e.width, &e.height, &e.scale, &e.alpha};
  InterpPair* rest[] = {&e.red, &e.green, &e.blue, &e.screen_x, &e.screen_y};
  auto scramble = [&] {
    for (InterpPair* p : eight) *p = {1.0f, 2.0f};
    for (InterpPair* p : rest) *p = {1.0f, 2.0f};
  };
  scramble();
  ent_snap_prev_state(e);
  for (InterpPair* p : eight) EXPECT_EQ(p->prev, 1.0f);
  for (int32_t how = 0; how < 2; ++how) {
    scramble();
    if (how == 0) e.type = ENT_ROCK;  // the type changed since the last copy
    if (how == 1) e.snap_pending = 1;
    ent_snap_prev_state(e);
    for (InterpPair* p : eight) EXPECT_EQ(p->prev, 2.0f) << how;
    for (InterpPair* p : rest) EXPECT_EQ(p->prev, 1.0f) << how;
  }
}

// Records which slots the update pass reached, by watching mip_bias, which the preamble writes
// on every slot.
TEST_F(Pool, UpdatePassReachesEverySlot) {
  const int32_t live = spawn(ENT_SCENERY, 10.0f, 20.0f);
  for (Entity& e : g_entities) e.mip_bias = 99.0f;
  ent_run_passes();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ASSERT_NE(g_entities[s].mip_bias, 99.0f) << s;
  // Free slots get the preamble and stay free.
  EXPECT_EQ(g_entities[1500].type, ENT_NONE);
  EXPECT_EQ(g_entities[1500].screen_x.cur, 400.0f);
  EXPECT_EQ(g_entities[live].proj_x, g_entities[live].screen_x.cur);
  EXPECT_EQ(g_entity_free_head, 9);
}

TEST_F(Pool, SpawnsDuringThePassAreReachedOnlyAfterTheSpawner) {
  // A limb sprite of a flying fighter spawns a trail each update; a trail fades by its p2 (8)
  // at each update. Slot 20 is the spawner; 10 and 30 are the free slots it may get.
  Fighter& f = g_fighters[0];
  f.body_type = BODY_SHORT_CHAIN;
  f.particle_count = 2;
  f.flying = 1;
  for (int32_t s = 8; s <= 31; ++s) ASSERT_EQ(spawn(ENT_SCENERY), s);
  ent_remove(g_entities[20]);
  ASSERT_EQ(ent_spawn(ENT_LIMB, 0, 0, 1.0f, 0, 1, 0, 0, 0, 0, ent_word_f(0.0f), ent_word_f(1.3f), 20), 20);
  ent_remove(g_entities[30]);
  ASSERT_EQ(g_entity_free_head, 30);
  ent_run_passes();
  ASSERT_EQ(g_entities[30].type, ENT_TRAIL);  // spawned at 30, updated in the same pass
  EXPECT_EQ(g_entities[30].alpha.cur, 120.0f);
  ent_remove(g_entities[10]);
  ASSERT_EQ(g_entity_free_head, 10);
  ent_run_passes();
  ASSERT_EQ(g_entities[10].type, ENT_TRAIL);  // spawned at 10, before the spawner: not yet
  EXPECT_EQ(g_entities[10].alpha.cur, 128.0f);
  EXPECT_EQ(g_entities[30].alpha.cur, 112.0f);
  EXPECT_EQ(ent_int(g_entities[10].p0), 20);
  EXPECT_EQ(ent_int(g_entities[10].p1), 128);
  EXPECT_EQ(ent_float(g_entities[10].p2), 8.0f);
}

TEST_F(Pool, EntitiesRemovedEarlierInThePassAreSkipped) {
  // The attack line in slot 8 belongs to a freed fighter: it removes itself. A pointer in
  // slot 12 has its update skipped once removed by an earlier entity's removal of its parent.
  const int32_t parent = spawn(ENT_TRAIL);         // 8: removes itself at its first update
  const int32_t shadow = spawn(ENT_SHADOW, 0, 0, 1.0f, ent_word_i(parent));  // 9
  ASSERT_EQ(g_entities[parent].shadow, shadow);
  g_entities[shadow].alpha.cur = 42.0f;
  ent_run_passes();
  // Removed with its parent before its turn: no behaviour ran (it would have set alpha 200).
  EXPECT_EQ(g_entities[shadow].type, ENT_NONE);
  EXPECT_EQ(g_entities[shadow].alpha.cur, 0.0f);
  EXPECT_EQ(g_entities[shadow].snap_type, 0);
}

TEST_F(Pool, PlatformLineReadsItsEntity) {
  const int32_t s = ent_spawn(ENT_PLATFORM, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  put_line(s, 10.0f, 20.0f, 30.0f, 40.0f);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(ent_platform_line(s, &x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 10.0f);
  EXPECT_EQ(y0, 20.0f);
  EXPECT_EQ(x1, 30.0f);
  EXPECT_EQ(y1, 40.0f);
  g_entities[s].type = ENT_ROCK;
  EXPECT_FALSE(ent_platform_line(s, &x0, &y0, &x1, &y1));
  g_entities[0] = g_entities[s];
  g_entities[0].type = ENT_PLATFORM;
  EXPECT_FALSE(ent_platform_line(0, &x0, &y0, &x1, &y1));
  EXPECT_FALSE(ent_platform_line(MAX_ENTITIES, &x0, &y0, &x1, &y1));
  EXPECT_FALSE(ent_platform_line(-1, &x0, &y0, &x1, &y1));
}

TEST_F(Pool, GroundAndVelocityHelpers) {
  const int32_t p = ent_spawn(ENT_PLATFORM, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  put_line(p, 0.0f, 500.0f, 1000.0f, 500.0f);
  g_platforms[0] = p;
  const int32_t s = spawn(ENT_ROCK, 400.0f, 100.0f);
  Entity& e = g_entities[s];
  ent_update_ground(e);
  EXPECT_EQ(e.ground_y, 500.0f);
  EXPECT_EQ(e.ground_x, 400.0f);
  e.x.cur = 2000.0f;
  ent_update(e);  // the preamble refreshes the ground once x moved
  EXPECT_EQ(e.ground_y, FLOOR_Y);
  EXPECT_EQ(e.ground_x, 2000.0f);
  e.velocity = world_polar_make(3.0f, -4.0f);
  const float angle = e.velocity.angle;
  ent_scale_velocity(e, 0.5f);
  EXPECT_EQ(e.velocity.length, 2.5f);
  EXPECT_EQ(e.velocity.dx, 1.5f);
  EXPECT_EQ(e.velocity.dy, -2.0f);
  EXPECT_EQ(e.velocity.angle, angle);
}

TEST_F(Pool, HumanoidFillsSlots8To41) {
  ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 600, 0, 1.0f), 0);
  const Fighter& f = g_fighters[0];
  EXPECT_EQ(f.attack_line_ent, 8);
  EXPECT_EQ(f.highlight_ent, 9);
  EXPECT_EQ(f.hand_ent, 10);
  EXPECT_EQ(f.head_ent, 11);
  EXPECT_EQ(g_entities[8].type, ENT_ATTACK_LINE);
  EXPECT_EQ(g_entities[9].type, ENT_LIMB_HIGHLIGHT);
  EXPECT_EQ(g_entities[10].type, ENT_OBJECTIVE_HAND);
  int32_t s = 11;
  for (int32_t stick = 0; stick < 16; ++stick) {
    ASSERT_EQ(g_entities[s].type, ENT_LIMB) << stick;
    EXPECT_EQ(ent_int(g_entities[s].p0), f.sticks[stick].a) << stick;
    EXPECT_EQ(ent_int(g_entities[s].p1), f.sticks[stick].b) << stick;
    ++s;
    if (stick == 1) continue;  // neck to chest has no shadow
    ASSERT_EQ(g_entities[s].type, ENT_LIMB_SHADOW) << stick;
    EXPECT_EQ(ent_int(g_entities[s].p0), s - 1);
    ++s;
  }
  EXPECT_EQ(s, 42);
  EXPECT_EQ(g_entities[42].type, ENT_NONE);
  // The character's frame goes to every limb sprite.
  fighter_set_character(&g_fighters[0], 6);
  for (int32_t e : f.limb_ents) EXPECT_EQ(g_entities[e].frame, 6.0f);
  ent_set_frame(MAX_ENTITIES, 3);  // ignored
  ent_set_frame(-1, 3);
}

TEST_F(Pool, DepthReadsAndPointerCounts) {
  EXPECT_EQ(ent_lerp_depth(-1), 1.0f);
  EXPECT_EQ(ent_lerp_depth(MAX_ENTITIES), 1.0f);
  spawn(ENT_POINTER, 0, 0, 0.99f, 0, 0, 0);
  spawn(ENT_POINTER, 0, 0, 0.99f, ent_word_i(8));  // a computer seat's pointer in slot 8
  spawn(ENT_POINTER, 0, 0, 0.99f, 0, 0, 16);
  EXPECT_EQ(ent_lerp_depth(0), 0.99f);
  EXPECT_EQ(ent_count_pointers(), 2);
  EXPECT_EQ(ent_count_player_pointers(), 1);
  g_entities[0].p2 = ent_word_f(3.5f);
  EXPECT_EQ(ent_pointer_speed(0), 3.5f);
  EXPECT_EQ(ent_pointer_speed(1), 0.0f);
  EXPECT_EQ(ent_pointer_speed(-1), 0.0f);
}

// The pool's slot guards at their edges: a slot reference is the pool, a "none or a slot"
// reference adds -1 and nothing else.
TEST(EntityGuards, SlotEdges) {
  struct Case { int32_t slot; bool in_pool, or_none; } cases[] = {
      {INT32_MIN, false, false}, {-2, false, false}, {-1, false, true},          {0, true, true},
      {MAX_ENTITIES - 1, true, true}, {MAX_ENTITIES, false, false}, {INT32_MAX, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ent_at(c.slot), c.in_pool ? &g_entities[c.slot] : nullptr) << c.slot;
    EXPECT_EQ(ent_slot_or_none(c.slot), c.or_none) << c.slot;
  }
}

}  // namespace
