// The fighter body model: particles, sticks and angle joints, the Verlet integration with 30
// relaxation passes per step, the per-particle floor heights and the contacts between
// fighters of different teams.
//
// Hot data is the particle array; everything the solver touches lives inside the Fighter
// record so that the lockstep checksum and the world snapshot see the whole body state.
#pragma once
#include <cstdint>

constexpr int32_t BODY_PARTICLES = 32;
constexpr int32_t BODY_STICKS = 50;
constexpr int32_t BODY_JOINTS = 50;
constexpr int32_t BODY_SOLVED_JOINTS = 8;   // only joints 0-7 are ever solved
constexpr int32_t BODY_CONTACTS = 8;        // contacts listed per particle
constexpr int32_t BODY_PASSES = 30;
constexpr int32_t BODY_STICK_MIN_PASSES = 5;       // sticks may switch off from this pass on
constexpr float BODY_SETTLED_ERROR = 350.0f;       // below this stick error sum they do
constexpr float BODY_DAMPING = 0.995f;

// One point mass. 72 bytes.
struct BodyParticle {
  int32_t owner;        // slot of the Fighter whose body this is
  uint8_t pinned;       // 1 = held at its previous position for this step
  uint8_t pad[3];
  float damping;        // share of the last displacement carried on
  float x, y;
  float prev_x, prev_y;
  float step_x, step_y;    // the displacement the last integration started from
  float force_x, force_y;  // added by the next integration, which clears them
  float mass;
  float gravity;
  int32_t radius;       // contact radius; 0 = no contacts
  int32_t hit_state;    // 0 inert, 1 armed, 2 hit
  int32_t hit_by_fighter;
  int32_t hit_by_particle;
  float floor_y;        // the floor under this particle, fresh during an update
};
static_assert(sizeof(BodyParticle) == 72, "BodyParticle is a 72-byte record");

// A distance constraint between particles a and b. 24 bytes.
struct BodyStick {
  int32_t a, b;
  float rest;
  float rest_sq;
  uint8_t always;  // 1 = both ways; 0 = only when stretched (a rope)
  uint8_t pad[3];
  float enable;    // 0.0 = skipped
};
static_assert(sizeof(BodyStick) == 24, "BodyStick is a 24-byte record");

// An angle constraint over a-b-c with b the pivot; a == b is an empty joint. 20 bytes.
struct AngleJoint {
  int32_t a, b, c;
  float rest_angle;
  float stiffness;  // share of the bend error removed per pass
};
static_assert(sizeof(AngleJoint) == 20, "AngleJoint is a 20-byte record");

struct Fighter;

// The floor pass at the start of a fighter's update: the lowest particle, the platform it
// stands on and every particle's floor_y.
void body_update_floors(Fighter* f);
// The physics step at the end of a fighter's update.
void body_simulate(Fighter* f);
// Steps 1-2 of the physics step: particle 5 of a humanoid to the origin, the no_floor bodies'
// floor, and gravity.
void body_apply_gravity(Fighter* f);
// The 30 relaxation passes; returns how many of them solved sticks.
int32_t body_relax(Fighter* f);
void body_step_particle(BodyParticle* p);
void body_find_contacts(Fighter* f);

// A stick whose rest length is the present distance of particles a and b of fighter `slot`
// times factor.
BodyStick body_make_stick(int32_t a, int32_t b, uint8_t always, float factor, int32_t slot);
// The floor under a particle within a margin of 40.
float body_probe_floor(const Fighter* f, int32_t particle);
// The height at x of the platform the fighter stands on (the line extended past its ends).
float body_floor_on_segment(const Fighter* f, float x);

// Into [-pi, pi) by whole turns; 0 for |angle| > 3141.5928 (and so for infinities).
float body_wrap_angle(float angle);
// value + clamp((target - value) / rate, -max_step, max_step).
float fighter_step_toward(float value, float target, float rate, float max_step);
float util_hypot(float dx, float dy);
