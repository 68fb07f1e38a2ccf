// The character data the simulation reads: the sprite sets (which texture slots each animation
// row shows; rows 44-53 are the ten body parts of each character, entry = character, and row 0
// words 0-15 each character's own texture), the characters' stat words and the poses.
#pragma once
#include <cstdint>

constexpr int32_t SPRITE_SET_COUNT = 136;
constexpr int32_t SPRITE_SET_LENGTH = 32;
constexpr int32_t SPRITE_SET_END = 999;  // ends an animation
constexpr int32_t SPRITE_SET_FIRST_BODY_PART = 44;
constexpr int32_t SPRITE_SET_BODY_PARTS = 10;
constexpr int32_t CHARACTER_ROWS = 16;
constexpr int32_t CHARACTER_STAT_WORDS = 24;
constexpr int32_t POSE_COUNT = 7;

// One attribute word: some are integers, some floats. 4 bytes.
union StatWord {
  int32_t i;
  float f;
};
static_assert(sizeof(StatWord) == 4, "StatWord is one 32-bit word");

// The stat words of a fighter (Fighter::stats, the first words of its character's row), by
// what each means. The four thresholds are per mille: a computer opponent makes the choice
// when a draw of 0-999 is above it, so the higher the threshold, the rarer the choice.
enum StatIndex : int32_t {
  STAT_STRIDE = 0,              // int: the length of a walking step; a carried foot lifts beyond half of it
  STAT_LIFT_DIVISOR = 1,        // f32: a carried foot rises by its distance to go over this
  STAT_AIM_TIME = 2,            // f32: seconds the opponent's cursor takes to reach an aim
  STAT_ACTION_THRESHOLD = 3,    // int: swinging a weapon, taking rocks and shuriken, the butterfly pose,
                                // the chi and head-first strike of a flying attack
  STAT_LEAP_THRESHOLD = 4,      // int: leaping at a distant enemy
  STAT_BALL_THRESHOLD = 5,      // int: attacking a ball on its own side
  STAT_MUSHROOM_THRESHOLD = 6,  // int: fetching a mushroom
};

// A pose: wrists relative to the chest, the left ankle relative to the right. 24 bytes.
struct Pose {
  int32_t left_wrist_x, left_wrist_y;
  int32_t right_wrist_x, right_wrist_y;
  int32_t left_ankle_x, left_ankle_y;
};
static_assert(sizeof(Pose) == 24, "Pose is six words");

extern int32_t g_sprite_sets[SPRITE_SET_COUNT][SPRITE_SET_LENGTH];
// Per character 0-15: words 0-6 by StatIndex; the rest are 0.
extern StatWord g_character_stats[CHARACTER_ROWS][CHARACTER_STAT_WORDS];
extern Pose g_poses[POSE_COUNT];

// Writes the character and pose tables from the program's own (they also start out filled).
void character_fill_tables();
// Every table back to its start: the sprite-set rows, then the character and pose tables.
void character_reset_state();
