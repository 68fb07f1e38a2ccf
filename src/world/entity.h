// The pool of world entities: the Entity record, the 2000-slot table with its free list and
// recycling, spawning and removal, the per-step previous-state copies, the order of the
// per-step passes and the depth-sorted draw order (the drawing is in render/entity_draw.h).
//
// Every reference between entities is a slot index with -1 for none. All pool state lives in
// fixed, zero-initialised tables without pointers so that the world snapshot can copy it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "util/util.h"
#include "world/geometry.h"

constexpr int32_t MAX_ENTITIES = 2000;
constexpr int32_t ENT_FIXED_SLOTS = 8;     // seats' pointers; never on the free list
constexpr int32_t ENT_LINK_IN_USE = -2;    // free_link of a slot in use
constexpr int32_t ENT_CONTACTS = 8;

// The entity types. 4, 10, 45 and 83 have no name and are never spawned.
enum EntityType : int32_t {
  ENT_NONE = 0,  // a free slot
  ENT_POINTER = 1,
  ENT_SKY_2 = 2,
  ENT_SKY_1 = 3,
  ENT_GRASS = 5,
  ENT_DUST_PUFF = 6,
  ENT_BLOOD = 7,
  ENT_SHADOW = 8,
  ENT_PATH = 9,
  ENT_SCREEN_OVERLAY = 11,
  ENT_BUTTERFLY = 12,
  ENT_BACKDROP_AERIAL = 13,
  ENT_PLATFORM = 14,
  ENT_GOLD_BUDDHA = 15,
  ENT_ROCKS = 16,
  ENT_SPACE_BACKDROP = 17,
  ENT_CLOUD = 18,
  ENT_MUSHROOM = 19,
  ENT_FLAME = 20,
  ENT_TWINKLE = 21,
  ENT_SCENERY = 22,
  ENT_LIMB = 23,
  ENT_LIMB_SHADOW = 24,
  ENT_CHI_STRIKE = 25,
  ENT_PARTICLE_SPRITE = 26,
  ENT_SMACK = 27,
  ENT_BACKDROP_MATTE_3 = 28,
  ENT_BACKDROP_MATTE_1 = 29,
  ENT_FIREBALL = 30,
  ENT_ATTACK_LINE = 31,
  ENT_WATER_DROP = 32,
  ENT_SUN = 33,
  ENT_MOON = 34,
  ENT_POT = 35,
  ENT_POT_SHARD = 36,
  ENT_BOMB = 37,
  ENT_FUSE_SPARK = 38,
  ENT_SMOKE = 39,
  ENT_EXPLOSION = 40,
  ENT_BOMB_SHARD = 41,
  ENT_WEAPON_STRIKE = 42,
  ENT_WEAPON_PICKUP = 43,
  ENT_FLARE = 44,
  ENT_OBJECTIVE_HAND = 46,
  ENT_STAR = 47,
  ENT_STAR_BURST = 48,
  ENT_LIMB_HIGHLIGHT = 49,
  ENT_HELP_SCROLL = 50,
  ENT_AFTERIMAGE = 51,
  ENT_PUKE = 52,
  ENT_SCORE_POPUP = 53,
  ENT_POSE_DROP = 54,
  ENT_TRAIL = 55,
  ENT_HEAD_CANNON = 56,
  ENT_SHOT = 57,
  ENT_DRAGON_FIRE = 58,
  ENT_IMPACT_SPARK = 59,
  ENT_HELMET = 60,
  ENT_FLYER = 61,
  ENT_FLYER_WAVE = 62,
  ENT_DRAGON_EGG = 63,
  ENT_DRAGON_HEAD = 64,
  ENT_DRAGON_BODY = 65,
  ENT_DRAGON_WING = 66,
  ENT_FRUIT = 67,
  ENT_EGG_NEST = 68,
  ENT_WASP_NEST = 69,
  ENT_BOULDER = 70,
  ENT_ROCK = 71,
  ENT_SHURIKEN = 72,
  ENT_LIGHTNING_BOLT = 73,
  ENT_LIGHTNING_SEGMENT = 74,
  ENT_LIGHTNING_FLASH = 75,
  ENT_HAND_LIGHTNING = 76,
  ENT_SECRET_STAR = 77,
  ENT_STADIUM_PIECE = 78,
  ENT_SPECTATOR = 79,
  ENT_ROCK_SHARD = 80,
  ENT_RISING_STAR = 81,
  ENT_SPACE_LAYER = 82,
  ENT_SPIRIT = 84,
};
constexpr int32_t ENT_TYPE_LAST = 84;

// One world object. Fields in the game's order with natural alignment; the pads are explicit
// so that a cleared record hashes alike everywhere. 364 bytes.
struct Entity {
  InterpPair screen_x;  // the projected position in the 800 x 600 screen
  InterpPair screen_y;
  float proj_x;         // the screen position projected in the current step
  float proj_y;
  float mip_bias;       // mip bias plus one for the sprite (the depth blur)
  float user_a;         // added to the depth blur every step
  float user_b;         // per-type work value (the limb sprite's face timer)
  float tex_u0, tex_v0, tex_u1, tex_v1;  // texture rectangle, (0, 0, 1, 1) by default
  int32_t owner;        // owning fighter slot, -1 none
  int32_t free_link;    // next free slot, -1 the end; ENT_LINK_IN_USE while in use
  InterpPair x, y;      // world position of the sprite's centre
  InterpPair depth;     // 1.0 = the fighters' plane; larger is further away
  InterpPair angle;     // radians
  InterpPair width, height;
  InterpPair scale;
  InterpPair alpha;     // 0-255
  int32_t snap_type;    // the type at the last previous-state copy
  uint8_t snap_pending; // set by the spawn, cleared by the next previous-state copy
  uint8_t pad_snap[3];
  InterpPair red, green, blue;  // 0-255
  int32_t type;         // EntityType; 0 = free slot
  float health;
  int32_t team;         // 0-7 players' teams, 255 enemies, 256 nobody
  float ground_y;       // the ground under the entity
  float ground_x;       // the x at which ground_y was computed
  PolarVec impulse;     // added to the velocity in the next motion step
  PolarVec velocity;
  PolarVec gravity;
  float max_speed;
  float bounce;         // factor on the speed at each landing
  int32_t radius;       // collision radius; 0 = no collisions
  float mass;
  int32_t contacts[ENT_CONTACTS];  // slots bounced off in the current step
  int32_t contact_count;
  uint8_t no_ground;    // the ground neither stops nor damps it
  uint8_t pad_no_ground[3];
  int32_t grid_link;    // next slot in the same grid cell, -1 the end
  uint8_t flat;         // drawn lying in the ground plane
  uint8_t flat_spare;   // the byte after the flat flag; cleared by the set-up, read by nobody
  uint8_t pad_flat[2];
  int32_t sprite_set;   // row of g_sprite_sets
  float frame;          // entry of the row, truncated for the lookup
  int32_t frame_offset; // added to the texture slot found
  int32_t ground_steps; // consecutive steps on the ground
  uint8_t flip_x, flip_y;
  uint8_t reflect;      // also draw a mirrored reflection
  uint8_t pad_reflect;
  int32_t blend;        // BlendMode
  uint8_t unlit;        // full brightness whatever the light and distance
  uint8_t no_mip;
  uint8_t wrap;
  uint8_t pad_wrap;
  uint32_t p0, p1, p2, p3, p4, p5, p6, p7;  // spawn parameters: raw words, read per type
  int32_t slot;         // own index
  int32_t shadow;       // the ENT_SHADOW following this entity, -1 none
  float aux_f;          // the pointer's attack pips (0-8)
  int32_t aux_i;        // the pointer's previous direction sector
};
static_assert(offsetof(Entity, p0) == 316, "p0 sits at offset 316");
static_assert(sizeof(Entity) == 364, "Entity is a 364-byte record");

extern Entity g_entities[MAX_ENTITIES];
extern int32_t g_entity_free_head;                  // first free slot, -1 none
extern int32_t g_entity_draw_order[MAX_ENTITIES];   // slots, re-sorted by depth every frame
extern int32_t g_first_grid_entity;                 // the slot the spatial grid is filled from
// The slot whose update is running, -1 outside the update pass. A full pool never recycles it.
extern int32_t g_ent_updating;

// The busy set: the slots the per-step passes visit, one bit per slot, in slot order. It holds
// slots 0-7 (the seats' fixed slots: their free records are read, the camera reads their
// screen position), every live slot, and any free slot whose record is not clean. A clean free
// slot is one as ent_remove leaves it: type, radius, snap_type and snap_pending 0 and the
// position, depth, alpha, user_a and ground_x all zero bits. Every pass gives a clean free slot
// the same treatment, so the passes handle the clean free slots between two busy ones as a run
// and skip them where that treatment changes nothing: the empty slots cost nothing, and the
// results and their order are those of a walk over all 2000 slots.
//
// ent_spawn and ent_remove keep the set. Code that writes g_entities wholesale (a restore, a
// test's copy of the table) calls ent_pool_rescan afterwards; writing into a free slot through
// a stale reference is a bug (ent_pool_consistent finds it).
constexpr int32_t ENT_BUSY_WORDS = (MAX_ENTITIES + 63) / 64;
extern uint64_t g_ent_busy[ENT_BUSY_WORDS];
// Clean free slots whose view fields (mip_bias, proj_x, proj_y, screen_x.cur, screen_y.cur) may
// not hold what the update pass last gave every clean free slot: set by ent_remove (the record
// was cleared) and by a rescan; the update pass writes and clears them.
extern uint64_t g_ent_view_stale[ENT_BUSY_WORDS];
// Clean free slots whose grid_link may not be their slot minus one, the link the grid rebuild
// gives a clean free slot that follows another: set by ent_remove for the slot and the one after
// it and by a rescan; the rebuild writes and clears them.
extern uint64_t g_ent_grid_stale[ENT_BUSY_WORDS];

// The first busy slot after `after` (-1 for the first of all); MAX_ENTITIES when there is none.
// Read afresh after each entity's turn, so a pass reaches a slot spawned ahead of it.
inline int32_t ent_next_busy(int32_t after) {
  int32_t s = after + 1;
  if (s < 0) s = 0;
  if (s >= MAX_ENTITIES) return MAX_ENTITIES;
  int32_t w = s >> 6;
  uint64_t bits = g_ent_busy[w] & (~uint64_t{0} << (s & 63));
  while (bits == 0) {
    if (++w >= ENT_BUSY_WORDS) return MAX_ENTITIES;
    bits = g_ent_busy[w];
  }
  const int32_t found = (w << 6) + std::countr_zero(bits);
  return found < MAX_ENTITIES ? found : MAX_ENTITIES;
}
inline bool ent_slot_busy(int32_t slot) { return (g_ent_busy[slot >> 6] >> (slot & 63)) & 1u; }
inline void ent_mark_bit(uint64_t* bits, int32_t slot) { bits[slot >> 6] |= uint64_t{1} << (slot & 63); }
inline void ent_clear_bit(uint64_t* bits, int32_t slot) { bits[slot >> 6] &= ~(uint64_t{1} << (slot & 63)); }
inline bool ent_test_bit(const uint64_t* bits, int32_t slot) { return (bits[slot >> 6] >> (slot & 63)) & 1u; }
// True for a free slot as ent_remove leaves it (see the busy set).
bool ent_is_clean_free(const Entity& e);
// The busy set from the table as it stands; every view and grid field of the clean free slots
// marked stale.
void ent_pool_rescan();
// True when every slot outside the busy set is a clean free slot: the tests' check that nothing
// wrote into a free slot.
bool ent_pool_consistent();

// Spawn parameters are 32-bit words that each type reads as an integer or a float.
inline uint32_t ent_word_i(int32_t v) { return static_cast<uint32_t>(v); }
inline uint32_t ent_word_f(float v) { return std::bit_cast<uint32_t>(v); }
inline int32_t ent_int(uint32_t w) { return static_cast<int32_t>(w); }
inline float ent_float(uint32_t w) { return std::bit_cast<float>(w); }

// True for the 13 short-lived effect types a full pool may take over.
bool ent_is_recyclable(int32_t type);
// True when `slot` lies in the pool.
inline bool ent_slot_valid(int32_t slot) { return slot >= 0 && slot < MAX_ENTITIES; }
// The entity in `slot`, whatever its type (ENT_NONE included); null outside the pool.
inline Entity* ent_at(int32_t slot) { return ent_slot_valid(slot) ? &g_entities[slot] : nullptr; }
// True for a slot reference that may be -1 ("none") but otherwise lies in the pool.
inline bool ent_slot_or_none(int32_t slot) { return slot >= -1 && slot < MAX_ENTITIES; }

// All fields zero, free_link -1, grid_link -1.
void ent_construct(Entity& e);
// Constructs every record, rebuilds the free list (8 -> 9 -> ... -> 1999 -> -1) and makes the
// draw order the identity: the pool's start-up state.
void ent_init_pool();

// Spawns an entity; slot -1 takes any free slot, 0-7 a seat's fixed slot. Returns its slot, or
// -1 when nothing was spawned (callers then write nothing into it).
int32_t ent_spawn(int32_t type, float x, float y, float depth, uint32_t p0, uint32_t p1,
                  uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6, uint32_t p7,
                  int32_t slot);
// Removes one entity (and the ENT_SHADOW that follows it). Safe on any slot of the pool.
void ent_remove(Entity& e);
void ent_remove_all();

// The per-step previous-state copy of all 13 pairs (only on the first step of a turn).
void ent_store_prev_state(Entity& e);
// A freshly spawned entity, or one whose type changed, starts without interpolation.
void ent_snap_prev_state(Entity& e);
// ent_store_prev_state over every live slot: the fixed step's opening.
void ent_store_prev_state_all();
// ent_snap_prev_state over every slot, after the step's update.
void ent_snap_prev_state_all();

// The four entity passes of one in-game step, in order: behaviour, grid rebuild, collisions,
// motion with the in-game counting.
void ent_run_passes();
// The front end's step of the world: behaviour, motion and collisions of each live entity in turn,
// in slot order, with no grid rebuild and no counting.
void ent_run_passes_one_at_a_time();

int32_t ent_count_pointers();         // ENT_POINTERs in slots 0-15
int32_t ent_count_player_pointers();  // ENT_POINTERs in slots 0-7

// The interpolated depth of an entity; 1.0 (the fighters' plane) for a slot outside the pool.
float ent_lerp_depth(int32_t slot);
// The distance the seat's pointer moved in its last turn step (p2); 0 without a pointer.
float ent_pointer_speed(int32_t seat);

// Sets the animation frame of an entity; slots outside the pool are ignored.
void ent_set_frame(int32_t slot, int32_t frame);
// The top line of the platform in entity slot `slot` (p3, p4 to p5, p6), left end first.
// False unless the slot lies in 1-1999 and holds an ENT_PLATFORM. Inline: every entity's ground
// query reads all 32 platform entries through it each step it moves.
inline bool ent_platform_line(int32_t slot, float* x0, float* y0, float* x1, float* y1) {
  if (slot < 1 || slot >= MAX_ENTITIES) return false;
  const Entity& e = g_entities[slot];
  if (e.type != ENT_PLATFORM) return false;
  *x0 = ent_float(e.p3);
  *y0 = ent_float(e.p4);
  *x1 = ent_float(e.p5);
  *y1 = ent_float(e.p6);
  return true;
}
// ground_y := the ground under the entity's interpolated position, ground_x := that x.
void ent_update_ground(Entity& e);
// Scales the velocity's length, dx and dy, keeping its angle.
void ent_scale_velocity(Entity& e, float factor);

// Draw-order comparator of two slots: deeper (larger interpolated depth) first, then the lower
// slot; a NaN depth counts as the deepest. Negative when a draws before b, 0 only for a == b.
int32_t ent_compare_draw_depth(int32_t a, int32_t b);
// Sorts g_entity_draw_order in place with ent_compare_draw_depth.
void ent_sort_draw_order();

// Every global of this module back to its start value: the pool as the program starts it
// (ent_init_pool before main); tests call it.
void ent_reset_state();
