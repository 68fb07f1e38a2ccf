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

#include "modes/game.h"
#include "modes/movie.h"
#include "modes/party.h"
#include "sim/character.h"
#include "sim/cursor.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity_types.h"
#include "world/game_state.h"
#include "world/motion.h"
#include "world/session.h"

Entity g_entities[MAX_ENTITIES] = {};
int32_t g_entity_free_head = -1;
int32_t g_entity_draw_order[MAX_ENTITIES] = {};
int32_t g_first_grid_entity = 0;
int32_t g_ent_updating = -1;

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
  for (int32_t s = ENT_FIXED_SLOTS; s < MAX_ENTITIES; ++s) {
    if (s == g_ent_updating) continue;
    if (ent_is_recyclable(g_entities[s].type)) return s;
  }
  return -1;
}

inline void copy_prev(InterpPair& p) { p.prev = p.cur; }

}  // namespace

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
}

void ent_remove_all() {
  // Every slot goes: unlinking each from its chain would only walk the chains.
  ent_grid_clear();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_remove(g_entities[s]);
  build_free_list();
}

void ent_store_prev_state(Entity& e) {
  if (g_turn_step != 0) return;
  e.snap_type = e.type;
  e.snap_pending = 0;
  InterpPair* pairs[] = {&e.x,     &e.y,   &e.depth, &e.angle, &e.width,    &e.height,  &e.scale,
                         &e.alpha, &e.red, &e.green, &e.blue,  &e.screen_x, &e.screen_y};
  for (InterpPair* p : pairs) copy_prev(*p);
}

void ent_snap_prev_state(Entity& e) {
  if (e.snap_type == e.type && !e.snap_pending) return;
  InterpPair* pairs[] = {&e.x, &e.y, &e.depth, &e.angle, &e.width, &e.height, &e.scale, &e.alpha};
  for (InterpPair* p : pairs) copy_prev(*p);
}

void ent_store_prev_state_all() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (g_entities[s].type != ENT_NONE) ent_store_prev_state(g_entities[s]);
  }
}

void ent_snap_prev_state_all() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_snap_prev_state(g_entities[s]);
}

void ent_run_passes() {
  // A removed entity reads type 0, so later passes skip it; a spawned one is reached by every
  // pass that has not yet passed its slot.
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    g_ent_updating = s;
    ent_update(g_entities[s]);
  }
  g_ent_updating = -1;
  ent_rebuild_grid();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) ent_collide(g_entities[s]);
  g_first_grid_entity = 0;
  // The set-ups of the passes above added their spawns to the counts so that later spawns in
  // the step saw them; the motion pass counts the pool afresh.
  game_clear_counts();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    Entity& e = g_entities[s];
    if (e.type == ENT_NONE) continue;
    ent_move(e);
    if (e.type != ENT_NONE) game_count_entity(e);
  }
}

void ent_run_passes_one_at_a_time() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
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

bool ent_platform_line(int32_t slot, float* x0, float* y0, float* x1, float* y1) {
  if (slot < 1 || slot >= MAX_ENTITIES) return false;
  const Entity& e = g_entities[slot];
  if (e.type != ENT_PLATFORM) return false;
  *x0 = ent_float(e.p3);
  *y0 = ent_float(e.p4);
  *x1 = ent_float(e.p5);
  *y1 = ent_float(e.p6);
  return true;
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
