// The pool of world entities and its update passes.
#pragma once
#include <bit>
#include <cstdint>

constexpr int32_t MAX_ENTITIES = 2000;

// Live entities copy their interpolated pairs at the start of a step (first step of a turn only).
void ent_store_prev_state_all();
// After the step's update: pairs of entities created during the step start without a jump.
void ent_snap_prev_state_all();
void ent_remove_all();
// The interpolated depth of an entity (1.0 = the fighters' plane; larger is further away).
float ent_lerp_depth(int32_t slot);
// The third parameter of a seat's pointer entity (its chi charge while above 0).
float ent_pointer_charge(int32_t seat);

// The entity types the body builder and the ground query name.
constexpr int32_t ENT_SHADOW = 8;
constexpr int32_t ENT_PLATFORM = 14;
constexpr int32_t ENT_LIMB = 23;
constexpr int32_t ENT_LIMB_SHADOW = 24;
constexpr int32_t ENT_ATTACK_LINE = 31;
constexpr int32_t ENT_OBJECTIVE_HAND = 46;
constexpr int32_t ENT_LIMB_HIGHLIGHT = 49;

// Spawn parameters are 32-bit words that each type reads as an integer or a float.
inline uint32_t ent_word_i(int32_t v) { return static_cast<uint32_t>(v); }
inline uint32_t ent_word_f(float v) { return std::bit_cast<uint32_t>(v); }

// Spawns an entity; slot -1 takes any free slot. Returns its slot, or -1 when nothing was
// spawned (callers then write nothing into it).
int32_t ent_spawn(int32_t type, float x, float y, float depth, uint32_t p0, uint32_t p1,
                  uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6, uint32_t p7,
                  int32_t slot);
// Sets the animation frame of an entity; slots outside the pool are ignored.
void ent_set_frame(int32_t slot, int32_t frame);
// The top line of the platform in entity slot `slot`, left end first. False unless the slot
// lies in 1-1999 and holds an ENT_PLATFORM.
bool ent_platform_line(int32_t slot, float* x0, float* y0, float* x1, float* y1);

// Until the pool holds ENT_PLATFORM entities, their top lines live here (tests fill it).
struct EntPlatformLine {
  float x0, y0, x1, y1;
  uint8_t is_platform;
  uint8_t pad[3];
};
extern EntPlatformLine g_ent_platform_lines[MAX_ENTITIES];
