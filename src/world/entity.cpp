// The entity pool: free list, recycling, spawn and removal, the previous-state copies, the
// pass order and the depth sort the drawing follows.
//
// The free list is a last-in-first-out chain threaded through free_link. Slots 0-7 are the
// seats' fixed slots and never join it. A full pool takes over the first short-lived effect
// from slot 8 up; that slot is unlinked from wherever it sits in the list, because the removal
// may have pushed a shadow after it.
#include "world/entity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/character.h"
#include "sim/cursor.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/motion.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/session.h"
#include "world/view.h"

Entity g_entities[MAX_ENTITIES] = {};
int32_t g_entity_free_head = -1;
int32_t g_entity_draw_order[MAX_ENTITIES] = {};
int32_t g_first_grid_entity = 0;
int32_t g_ent_updating = -1;
uint64_t g_ent_busy[ENT_BUSY_WORDS] = {};
uint64_t g_ent_view_stale[ENT_BUSY_WORDS] = {};
uint64_t g_ent_grid_stale[ENT_BUSY_WORDS] = {};

namespace {

// The program's start-up state of the pool, before main.
[[maybe_unused]] const bool g_pool_ready = (ent_init_pool(), true);

void build_free_list() {
  for (int32_t s = ENT_FIXED_SLOTS; s < MAX_ENTITIES; ++s) {
    g_entities[s].free_link = (s + 1 < MAX_ENTITIES) ? s + 1 : -1;
  }
  g_entity_free_head = ENT_FIXED_SLOTS;
}

// Takes `slot` out of the free list wherever it sits. The walk is bounded: a list restored from
// outside may hold a cycle.
void unlink_free(int32_t slot) {
  if (g_entity_free_head == slot) {
    g_entity_free_head = g_entities[slot].free_link;
    return;
  }
  int32_t at = g_entity_free_head;
  for (int32_t n = 0; n < MAX_ENTITIES && ent_slot_valid(at); ++n) {
    const int32_t next = g_entities[at].free_link;
    if (next == slot) {
      g_entities[at].free_link = g_entities[slot].free_link;
      return;
    }
    at = next;
  }
}

// The first recyclable entity from slot 8 up, never the one whose update is running (its
// update would go on writing into the new record). -1 when there is none.
int32_t find_recyclable() {
  // Only busy slots can hold a type: the others are free.
  for (int32_t s = ent_next_busy(ENT_FIXED_SLOTS - 1); s < MAX_ENTITIES; s = ent_next_busy(s)) {
    if (s == g_ent_updating) continue;
    if (ent_is_recyclable(g_entities[s].type)) return s;
  }
  return -1;
}

inline void copy_prev(InterpPair& p) { p.prev = p.cur; }

inline bool zero_bits(float v) { return std::bit_cast<uint32_t>(v) == 0; }
inline bool zero_bits(const InterpPair& p) { return zero_bits(p.prev) && zero_bits(p.cur); }

// ---------------------------------------------------------------- clean free slots in the update

// The update pass gives a clean free slot its preamble (ent_update_common) and nothing else, as
// no type-0 behaviour exists. On a clean record the preamble reads only the camera and view
// globals below, and writes only the view fields; every clean free slot it passes before those
// globals change gets the same values. The pass works them out once on a cleared template and
// writes them only into the slots that do not hold them yet (g_ent_view_stale).
struct FreeViewInputs {
  InterpPair cam_x, cam_y, cam_zoom;
  float fraction, cam_depth, depth_scale, depth_scale_inv, screen_shape;
  float matrix[16];
};

struct FreeView {
  float mip_bias, proj_x, proj_y;
};

FreeViewInputs free_view_inputs() {
  FreeViewInputs in = {g_cam_x, g_cam_y, g_cam_zoom, g_render_fraction, g_cam_depth, g_depth_scale,
                       g_depth_scale_inv, g_screen_shape, {}};
  std::memcpy(in.matrix, g_view_matrix, sizeof in.matrix);
  return in;
}

bool same_bits(const FreeView& a, const FreeView& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What every view-fresh clean free slot holds; a rescan marks them all stale, so its start value
// is never read.
FreeView g_free_view = {};

// The update pass's knowledge of the clean free slots, refreshed whenever the view globals differ
// from those it was worked out with.
struct FreeSlotPass {
  bool known = false;
  bool inert = false;  // the preamble of a clean free slot writes only its view fields
  FreeViewInputs inputs = {};
  FreeView view = {};

  void refresh() {
    const FreeViewInputs now = free_view_inputs();
    if (known && std::memcmp(&now, &inputs, sizeof now) == 0) return;
    known = true;
    inputs = now;
    Entity t = {};
    ent_update_common(t);
    view = {t.mip_bias, t.proj_x, t.proj_y};
    // Anything written but the view fields (a fraction that makes the ground move, say), or a
    // behaviour for type 0: clean free slots get the whole update, one by one.
    Entity expect = {};
    expect.mip_bias = t.mip_bias;
    expect.proj_x = t.proj_x;
    expect.proj_y = t.proj_y;
    expect.screen_x.cur = t.proj_x;
    expect.screen_y.cur = t.proj_y;
    inert = std::memcmp(&t, &expect, sizeof t) == 0 && ent_free_update_is_preamble();
  }
};

// The update pass over the clean free slots a to b - 1, between two busy slots.
void update_free_run(FreeSlotPass& pass, int32_t a, int32_t b) {
  pass.refresh();
  if (!pass.inert) {
    for (int32_t s = a; s < b; ++s) {
      g_ent_updating = s;
      ent_update(g_entities[s]);
      if (!ent_is_clean_free(g_entities[s])) ent_mark_bit(g_ent_busy, s);
      ent_mark_bit(g_ent_view_stale, s);
    }
    return;
  }
  if (!same_bits(pass.view, g_free_view)) {
    // New values: no clean free slot holds them yet.
    g_free_view = pass.view;
    for (int32_t w = 0; w < ENT_BUSY_WORDS; ++w) g_ent_view_stale[w] |= ~g_ent_busy[w];
  }
  for (int32_t w = a >> 6; w <= (b - 1) >> 6; ++w) {
    uint64_t bits = g_ent_view_stale[w];
    if (bits == 0) continue;
    const int32_t lo = w << 6;
    if (a > lo) bits &= ~uint64_t{0} << (a - lo);
    if (b - lo < 64) bits &= (uint64_t{1} << (b - lo)) - 1;
    g_ent_view_stale[w] &= ~bits;
    while (bits != 0) {
      Entity& e = g_entities[lo + std::countr_zero(bits)];
      bits &= bits - 1;
      e.mip_bias = g_free_view.mip_bias;
      e.proj_x = g_free_view.proj_x;
      e.proj_y = g_free_view.proj_y;
      e.screen_x.cur = g_free_view.proj_x;
      e.screen_y.cur = g_free_view.proj_y;
    }
  }
}

// The update pass: every slot in order, the clean free ones as runs between the busy ones.
void update_pass() {
  FreeSlotPass pass;
  int32_t s = -1;
  for (;;) {
    const int32_t next = ent_next_busy(s);
    if (next > s + 1) update_free_run(pass, s + 1, next);
    if (next >= MAX_ENTITIES) break;
    g_ent_updating = next;
    ent_update(g_entities[next]);
    s = next;
  }
  g_ent_updating = -1;
}

}  // namespace

bool ent_is_clean_free(const Entity& e) {
  return e.type == ENT_NONE && e.radius == 0 && e.snap_type == 0 && e.snap_pending == 0 && zero_bits(e.x) &&
         zero_bits(e.y) && zero_bits(e.depth) && zero_bits(e.alpha.cur) && zero_bits(e.user_a) &&
         zero_bits(e.ground_x);
}

void ent_pool_rescan() {
  for (int32_t w = 0; w < ENT_BUSY_WORDS; ++w) {
    g_ent_busy[w] = 0;
    g_ent_view_stale[w] = ~uint64_t{0};
    g_ent_grid_stale[w] = ~uint64_t{0};
  }
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (s < ENT_FIXED_SLOTS || !ent_is_clean_free(g_entities[s])) ent_mark_bit(g_ent_busy, s);
  }
}

bool ent_pool_consistent() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (!ent_slot_busy(s) && !ent_is_clean_free(g_entities[s])) return false;
    if (s < ENT_FIXED_SLOTS && !ent_slot_busy(s)) return false;
  }
  return true;
}

bool ent_is_recyclable(int32_t type) {
  switch (type) {
    case ENT_DUST_PUFF:
    case ENT_BLOOD:
    case ENT_FLAME:
    case ENT_TWINKLE:
    case ENT_POT_SHARD:
    case ENT_FUSE_SPARK:
    case ENT_BOMB_SHARD:
    case ENT_PUKE:
    case ENT_SCORE_POPUP:
    case ENT_POSE_DROP:
    case ENT_TRAIL:
    case ENT_IMPACT_SPARK:
    case ENT_ROCK_SHARD:
      return true;
    default:
      return false;
  }
}

void ent_construct(Entity& e) {
  std::memset(&e, 0, sizeof e);
  e.free_link = -1;
  // A zero would name slot 0 and send the grid unlink round in a loop.
  e.grid_link = -1;
}

void ent_init_pool() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    ent_construct(g_entities[s]);
    g_entity_draw_order[s] = s;
  }
  build_free_list();
  g_first_grid_entity = 0;
  g_ent_updating = -1;
  ent_pool_rescan();
}

int32_t ent_spawn(int32_t type, float x, float y, float depth, uint32_t p0, uint32_t p1,
                  uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6, uint32_t p7,
                  int32_t slot) {
  if (type == ENT_HELP_SCROLL && g_mode_dojo) return -1;
  int32_t s = -1;
  if (slot != -1) {
    if (!ent_slot_valid(slot) || g_entities[slot].type != ENT_NONE) return -1;
    // A fixed slot above 7 may be on the free list; left there, the list's head would one day
    // name a live slot and the pool would look full.
    if (slot >= ENT_FIXED_SLOTS) unlink_free(slot);
    s = slot;
  } else if (g_entity_free_head >= ENT_FIXED_SLOTS && g_entity_free_head < MAX_ENTITIES &&
             g_entities[g_entity_free_head].type == ENT_NONE) {
    s = g_entity_free_head;
    g_entity_free_head = g_entities[s].free_link;
  } else {
    s = find_recyclable();
    if (s < 0) return -1;
    ent_remove(g_entities[s]);
    unlink_free(s);
  }
  Entity& e = g_entities[s];
  ent_mark_bit(g_ent_busy, s);
  ent_grid_touched();  // a new radius and link
  e.free_link = ENT_LINK_IN_USE;
  ent_init_type(s, type, x, y, depth, p0, p1, p2, p3, p4, p5, p6, p7);
  e.snap_pending = 1;
  ent_snap_prev_state(e);
  e.grid_link = -1;
  return s;
}

void ent_remove(Entity& e) {
  if (&e < g_entities || &e >= g_entities + MAX_ENTITIES) return;
  const int32_t slot = static_cast<int32_t>(&e - g_entities);
  if (slot >= ENT_FIXED_SLOTS && e.free_link == ENT_LINK_IN_USE) {
    e.free_link = g_entity_free_head;
    g_entity_free_head = slot;
  }
  if (e.type != ENT_SHADOW && ent_slot_valid(e.shadow) && e.shadow != slot) {
    Entity& s = g_entities[e.shadow];
    if (s.type == ENT_SHADOW && ent_int(s.p0) == slot) ent_remove(s);
  }
  ent_grid_unlink(e);
  const int32_t link = e.free_link;
  std::memset(&e, 0, sizeof e);
  e.free_link = link;
  e.grid_link = -1;
  // A clean free slot now (the fixed slots stay busy), with cleared view fields and link; the
  // slot after it may no longer start a run of free slots in the grid.
  if (slot >= ENT_FIXED_SLOTS) ent_clear_bit(g_ent_busy, slot);
  ent_mark_bit(g_ent_view_stale, slot);
  ent_mark_bit(g_ent_grid_stale, slot);
  if (slot + 1 < MAX_ENTITIES) ent_mark_bit(g_ent_grid_stale, slot + 1);
}

void ent_remove_all() {
  // Every slot goes: unlinking each from its chain would only walk the chains.
  ent_grid_clear();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_remove(g_entities[s]);
  build_free_list();
  ent_pool_rescan();
}

namespace {

// The eight pairs a snap copies; the store copies these and five more. Written out pair by
// pair: a table of pointers to them cost more than the copies themselves.
inline void copy_motion_pairs(Entity& e) {
  copy_prev(e.x);
  copy_prev(e.y);
  copy_prev(e.depth);
  copy_prev(e.angle);
  copy_prev(e.width);
  copy_prev(e.height);
  copy_prev(e.scale);
  copy_prev(e.alpha);
}

inline void store_prev_state(Entity& e) {
  e.snap_type = e.type;
  e.snap_pending = 0;
  copy_motion_pairs(e);
  copy_prev(e.red);
  copy_prev(e.green);
  copy_prev(e.blue);
  copy_prev(e.screen_x);
  copy_prev(e.screen_y);
}

inline void snap_prev_state(Entity& e) {
  if (e.snap_type == e.type && !e.snap_pending) return;
  copy_motion_pairs(e);
}

}  // namespace

void ent_store_prev_state(Entity& e) {
  if (g_turn_step != 0) return;
  store_prev_state(e);
}

void ent_snap_prev_state(Entity& e) { snap_prev_state(e); }

// The passes below walk the busy set (see entity.h): a clean free slot is skipped where its turn
// would change nothing (the copies, the collision pass, the motion pass), and the update pass
// and the grid rebuild treat the clean free slots between two busy ones as a run.

void ent_store_prev_state_all() {
  if (g_turn_step != 0) return;
  for (int32_t s = ent_next_busy(-1); s < MAX_ENTITIES; s = ent_next_busy(s)) {
    if (g_entities[s].type != ENT_NONE) store_prev_state(g_entities[s]);
  }
}

void ent_snap_prev_state_all() {
  // A clean free slot has snap_type 0 == type and no pending snap: its copy does nothing.
  for (int32_t s = ent_next_busy(-1); s < MAX_ENTITIES; s = ent_next_busy(s)) snap_prev_state(g_entities[s]);
}

void ent_run_passes() {
  // A removed entity reads type 0, so later passes skip it; a spawned one is reached by every
  // pass that has not yet passed its slot.
  update_pass();
  ent_rebuild_grid();
  ent_collide_all();
  g_first_grid_entity = 0;
  // The set-ups of the passes above added their spawns to the counts so that later spawns in
  // the step saw them; the motion pass counts the pool afresh.
  game_clear_counts();
  for (int32_t s = ent_next_busy(-1); s < MAX_ENTITIES; s = ent_next_busy(s)) {
    Entity& e = g_entities[s];
    if (e.type == ENT_NONE) continue;
    ent_move(e);
    if (e.type != ENT_NONE) game_count_entity(e);
  }
}

void ent_run_passes_one_at_a_time() {
  for (int32_t s = ent_next_busy(-1); s < MAX_ENTITIES; s = ent_next_busy(s)) {
    Entity& e = g_entities[s];
    if (e.type == ENT_NONE) continue;
    g_ent_updating = s;  // a full pool must not recycle the entity being updated
    ent_update(e);
    g_ent_updating = -1;
    if (e.type == ENT_NONE) continue;  // it removed itself
    ent_move(e);
    if (e.type != ENT_NONE) ent_collide(e);
  }
}

int32_t ent_count_pointers() {
  int32_t n = 0;
  for (int32_t s = 0; s < 16; ++s) n += g_entities[s].type == ENT_POINTER ? 1 : 0;
  return n;
}

int32_t ent_count_player_pointers() {
  int32_t n = 0;
  for (int32_t s = 0; s < ENT_FIXED_SLOTS; ++s) n += g_entities[s].type == ENT_POINTER ? 1 : 0;
  return n;
}

float ent_lerp_depth(int32_t slot) {
  if (!ent_slot_valid(slot)) return 1.0f;
  return util_lerp(&g_entities[slot].depth);
}

float ent_pointer_speed(int32_t seat) {
  if (!ent_slot_valid(seat) || g_entities[seat].type != ENT_POINTER) return 0.0f;
  return ent_float(g_entities[seat].p2);
}

void ent_set_frame(int32_t slot, int32_t frame) {
  if (!ent_slot_valid(slot)) return;
  g_entities[slot].frame = static_cast<float>(frame);
}

void ent_update_ground(Entity& e) {
  const float x = util_lerp(&e.x);
  e.ground_y = world_ground_height(x, util_lerp(&e.y), 32.0f, WORLD_TOP_Y, -1, nullptr);
  e.ground_x = x;
}

void ent_scale_velocity(Entity& e, float factor) {
  e.velocity.length = e.velocity.length * factor;
  e.velocity.dx = e.velocity.dx * factor;
  e.velocity.dy = e.velocity.dy * factor;
}

// ---------------------------------------------------------------- draw order

int32_t ent_compare_draw_depth(int32_t a, int32_t b) {
  if (a == b) return 0;
  const float da = ent_slot_valid(a) ? util_lerp(&g_entities[a].depth) : 0.0f;
  const float db = ent_slot_valid(b) ? util_lerp(&g_entities[b].depth) : 0.0f;
  const bool na = std::isnan(da);
  const bool nb = std::isnan(db);
  if (na != nb) return na ? -1 : 1;
  if (!na && da != db) return da > db ? -1 : 1;
  return a < b ? -1 : 1;
}

void ent_sort_draw_order() {
  std::sort(g_entity_draw_order, g_entity_draw_order + MAX_ENTITIES,
            [](int32_t a, int32_t b) { return ent_compare_draw_depth(a, b) < 0; });
}

void ent_reset_state() { ent_init_pool(); }
