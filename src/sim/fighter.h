// The Fighter record and the table g_fighters, the body kinds and the humanoid's point names,
// and the operations that fill a slot: spawning, building each kind of body, chains, the
// character, resets, finding the ball, and the check of a record from outside.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sim/body.h"
#include "sim/character.h"
#include "util/util.h"

constexpr int32_t FIGHTER_COUNT = 18;   // 0-15 live slots, 16-17 spare
constexpr int32_t FIGHTER_SLOTS = 16;
constexpr int32_t FIGHTER_NO_SLOT = 16; // a failed spawn; callers may write into it
constexpr int32_t LIMB_NONE = 255;
constexpr int32_t SLOT_NONE = 255;      // "nobody" in last_attacker, dog targets
constexpr int32_t CHARACTER_NONE = 255;
constexpr int32_t LIMB_SPRITES = 16;
constexpr int32_t FIGHTER_STATS = 7;

enum BodyType : int32_t {
  BODY_NONE = 0,
  BODY_HUMANOID = 1,
  BODY_PUNCH_BAG = 2,
  BODY_SHORT_CHAIN = 3,
  BODY_LONG_CHAIN = 4,
  BODY_SOCCER_BALL = 5,
  BODY_RUGBY_BALL = 6,
  BODY_WASPS_NEST = 7,
};
constexpr int32_t BODY_TYPE_COUNT = 8;

// The humanoid's particles; "left" is the side built at -x.
enum BodyPoint : int32_t {
  POINT_HEAD = 0,
  POINT_NECK = 1,
  POINT_CHEST = 2,
  POINT_BELLY = 3,
  POINT_PELVIS = 4,
  POINT_SPARE_5 = 5,
  POINT_LEFT_ELBOW = 6,
  POINT_LEFT_WRIST = 7,
  POINT_LEFT_HAND = 8,
  POINT_RIGHT_ELBOW = 9,
  POINT_RIGHT_WRIST = 10,
  POINT_RIGHT_HAND = 11,
  POINT_LEFT_KNEE = 12,
  POINT_LEFT_ANKLE = 13,
  POINT_LEFT_FOOT = 14,
  POINT_RIGHT_KNEE = 15,
  POINT_RIGHT_ANKLE = 16,
  POINT_RIGHT_FOOT = 17,
  POINT_SPARE_18 = 18,
};

// One simulated body with its control, combat, score and speech state. Fields in the game's
// order with natural alignment; padding is explicit so that a cleared record hashes the same
// everywhere. Entity fields are g_entities slots (-1 none once set; 0 after a reset).
struct Fighter {
  char speech[256];
  char speech_prev[256];
  int32_t speech_timer;
  MotionCurve label_curve;   // the speech bubble's screen x
  MotionCurve bubble_curve;  // the speech bubble's screen y
  int32_t sound_state;
  float sound_x, sound_y;
  int32_t character;        // 0-15, CHARACTER_NONE until set
  int32_t voice_channel;
  int32_t body_x;
  uint8_t no_floor;         // balls and nests: their floor is handled before integration
  uint8_t pad_no_floor[3];
  int32_t stun_ticks;
  uint8_t flying, striking, meditating, posing, puking;
  uint8_t pad_flags[3];
  float damage_factor;
  int32_t round_wins;
  int32_t floor_platform;   // g_platforms entry stood on, -1 the floor
  int32_t lowest_particle;
  float lowest_y;
  float hurt;
  int32_t mouth_timer;
  float floor_pelvis, floor_left, floor_right;
  int32_t body_type;        // BodyType
  char display_name[16];
  MotionCurve score_curve;
  float smoke;
  int32_t slot;             // own index in g_fighters
  BodyParticle particles[BODY_PARTICLES];
  int32_t contact_particle[BODY_PARTICLES][BODY_CONTACTS];  // -1 = empty
  int32_t contact_fighter[BODY_PARTICLES][BODY_CONTACTS];   // -1 = empty
  BodyStick sticks[BODY_STICKS];
  AngleJoint joints[BODY_JOINTS];
  int32_t particle_count;
  int32_t stick_count;
  float spawn_x, spawn_y, depth;
  int32_t standing;
  int32_t last_strike_limb, last_limb, strike_clicks, selected_limb, strike_limb;  // LIMB_NONE
  int32_t attack_line_ent, highlight_ent, hover_limb, hand_ent;
  int32_t bleed_ticks, bleed_particle, puke_ticks;
  float nest_meter;
  int32_t hold_ticks_left, hold_ticks_right;
  int32_t hold_left_x, hold_left_y, hold_right_x, hold_right_y;
  // head, neck, chest, belly, left upper arm, forearm, hand, left thigh, shin, foot, then the
  // right arm and leg likewise
  int32_t limb_ents[LIMB_SPRITES];
  StatWord stats[FIGHTER_STATS];
  int32_t controller;       // PlayerInput seat 0-15, -1 none
  int32_t head_ent;
  int32_t team;
  int32_t weapon;           // WeaponType
  int32_t weapon_ent, cannon_ent, helmet_ent;
  int32_t dog_body_ent, dog_head_ent, dog_tail_shadow_ent;
  int32_t dog_leg_ents[2];
  int32_t dog_mode;
  int32_t dog_gait_ticks;
  int32_t dog_target;       // SLOT_NONE none
  int32_t dog_bite_target, dog_bite_particle, dog_bite_ticks;
  int32_t dog_bite_cooldown;
  uint8_t linked;           // own link_own_particle sits on link_fighter's link_particle
  uint8_t pad_linked[3];
  int32_t link_fighter, link_particle, link_own_particle;
  float health;             // 1.0 full, 0 or less dead
  int32_t death_ticks;
  int32_t mushroom, mushrooms_eaten, lift_energy, butterflies;
  int32_t held_ent;         // 0 none
  int32_t planted_feet;
  int32_t power;            // ButterflyPower
  int32_t charges;
  int32_t pot_bonus, combo_ticks, combo;
  int32_t last_attacker;    // SLOT_NONE none
  uint8_t blocked;
  uint8_t hit_by_throw;       // a thrown rock or shuriken struck the body since the last update
  uint8_t pad_blocked[2];
};
static_assert(offsetof(Fighter, character) == 632, "character sits at offset 632");
// 7676 bytes, every one a field or an explicit pad.
static_assert(sizeof(Fighter) == 7676, "Fighter is a 7676-byte record");

extern Fighter g_fighters[FIGHTER_COUNT];
extern int32_t g_nest_count;  // wasps' nests built; read and reset by the modes

// The record in `slot`, spare slots 16-17 included; null outside 0-17. For slots read from
// entity words and particles, which may hold anything after a bad restore.
inline Fighter* fighter_at(int32_t slot) {
  return (slot >= 0 && slot < FIGHTER_COUNT) ? &g_fighters[slot] : nullptr;
}
// The record of a live slot 0-15; null for the spare slots and outside, where no player sits.
inline Fighter* fighter_live_at(int32_t slot) {
  return (slot >= 0 && slot < FIGHTER_SLOTS) ? &g_fighters[slot] : nullptr;
}
// True when particle `i` exists in this body: inside the array and below its particle count.
inline bool fighter_particle_valid(const Fighter& f, int32_t i) {
  return i >= 0 && i < BODY_PARTICLES && i < f.particle_count;
}
// True for either wrist, the points that hold weapons and strike with the fist.
inline bool fighter_is_wrist(int32_t point) { return point == POINT_LEFT_WRIST || point == POINT_RIGHT_WRIST; }

// Takes the controller's own slot (0-7) or the first free of 8-15 and builds the body there.
// Returns the slot, or FIGHTER_NO_SLOT.
int32_t fighter_spawn(int32_t type, int32_t x, int32_t y, int32_t controller, float depth);
// Builds a body of the given kind into an existing record.
void body_build(int32_t slot, int32_t type, float x, float y, float depth);
// Kind 0 hangs a short chain, kind 3 a long chain, from the owner's neck.
void body_attach_chain(int32_t owner, int32_t kind);
void fighter_set_character(Fighter* f, int32_t index);
// Clears the record except round_wins; the score rests on the integer part of its target.
void fighter_reset(Fighter* f);
void fighter_reset_all();
// g_ball_slot := the highest slot holding a soccer or rugby ball.
void fighter_find_ball();

// Checks a record that came from outside (a restored snapshot): counts within their arrays,
// indices in range or at their "none" value. Forces a NUL into the last byte of every text.
// False when anything is out of range; the caller then rejects the record.
bool fighter_check_record(Fighter* f);

// The spawner the builder calls: ent_spawn in play; tests record spawns through it.
using BodySpawnFn = int32_t (*)(int32_t type, float x, float y, float depth, uint32_t p0,
                                uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5,
                                uint32_t p6, uint32_t p7, int32_t slot);
extern BodySpawnFn g_body_spawn;
// The frame writer fighter_set_character calls: ent_set_frame in play.
extern void (*g_body_set_frame)(int32_t slot, int32_t frame);

// Every global of this module back to its start value (a fresh program's); tests call it.
void body_build_reset_state();

// Every global of this module back to its start value (a fresh program's); tests call it.
void fighter_reset_state();
