// The fighter's step: bookkeeping, the humanoid's behaviours in their fixed order, the limb the
// player holds with the left button, the standing and walking controller, lift and mushroom
// flight, poses, wrist rest positions and meditation; then the body's physics.
#pragma once
#include <cstdint>

struct Fighter;

constexpr float LIMB_NEAR_RANGE = 400.0f;  // beyond this the cursor's angle picks the limb
constexpr float LIMB_FAR_RANGE = 800.0f;
constexpr int32_t LIMB_CLICK_BLOCK_STEPS = 20;
constexpr int32_t HOLD_TICKS = 10000;
constexpr int32_t SAMPLE_LIGHTNING_POSE = 50;

// Steps during which limb selection stays blocked after a click on a menu item.
extern int32_t g_limb_click_block;

// What a fighter reads of its controller this step: the cursor (its pointer entity's
// position), the pointer's speed, direction and chi, and the left button.
struct FighterControl {
  uint8_t has_input;  // the controller is a seat 0-15
  uint8_t left, prev_left;
  uint8_t pad;
  float x, y;
  float speed;      // pointer p2
  float direction;  // pointer p3
  float chi;        // pointer p4
  int32_t pointer;  // entity slot of the ENT_POINTER, -1 none
};
FighterControl fighter_read_control(const Fighter* f);

// The whole step of one fighter; the in-game frame calls it for slots 0-15 in order.
void fighter_update(Fighter* f);

void fighter_select_limb(Fighter* f);
int32_t fighter_pick_limb_by_angle(Fighter* f);
void fighter_hover_limb(Fighter* f);
// The angle rule by itself: a in [0, 2 pi) clockwise from straight up, far = beyond 800.
int32_t fighter_limb_for_angle(float a, bool far, int32_t wrist, int32_t ankle);
// The click guard of slot 0 outside play. True when selection is blocked this step (and the
// selection is then cleared); updates *block.
bool fighter_click_guard(int32_t state, bool menu_hovered, uint8_t left, uint8_t prev_left,
                         int32_t* block);

void fighter_sense_ground(Fighter* f);
void fighter_steer_body(Fighter* f);
// The controller's pelvis height for an ankle gap: max(20, trunc(215 - gap / 2)).
int32_t fighter_pelvis_height(float ankle_gap);

bool fighter_check_pose(const Fighter* f, int32_t pose, int32_t tolerance, int32_t hints);
void fighter_update_hand_holds(Fighter* f);
void fighter_meditate(Fighter* f);

// Every global of this module back to its start value (a fresh program's); tests call it.
void fighter_control_reset_state();
