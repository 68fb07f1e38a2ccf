// One physics step (the floor pass, then the solver) of 16 touching humanoids on alternating
// teams over 8 platforms: settled, dragged by a hand as a player's cursor drags a limb, held
// stretched so that every pass solves sticks, and settled with every humanoid armed, 8 of them
// walking dogs.
#include <benchmark/benchmark.h>

#include <cstring>

#include "sim/fighter.h"
#include "sim/weapon.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/scenery.h"

namespace {

void build_scene() {
  std::memset(g_fighters, 0, sizeof(g_fighters));
  std::memset(g_platforms, 0, sizeof(g_platforms));
  ent_remove_all();
  g_level_width = 3200;
  for (int32_t i = 0; i < 8; ++i) {
    const float x = 200.0f + 350.0f * static_cast<float>(i);
    const int32_t slot = ent_spawn(ENT_PLATFORM, x, 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    g_platforms[i] = slot;
    Entity& e = g_entities[slot];  // the line as given, not from a length and an angle
    e.p3 = ent_word_f(x);
    e.p4 = ent_word_f(300.0f + 20.0f * static_cast<float>(i));
    e.p5 = ent_word_f(x + 300.0f);
    e.p6 = ent_word_f(320.0f);
  }
  for (int32_t i = 0; i < FIGHTER_SLOTS; ++i) {
    // Ankles on the floor, 60 apart: every body overlaps its neighbours.
    const int32_t slot = fighter_spawn(BODY_HUMANOID, 1000 + 60 * i, 770, i < 8 ? i : -1, 1.0f);
    g_fighters[slot].team = i % 2;
    g_fighters[slot].particles[POINT_LEFT_WRIST].hit_state = 2;  // contacts get listed
  }
}

void step_all() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    body_update_floors(&g_fighters[s]);
    body_simulate(&g_fighters[s]);
  }
}

// Holds the head pinned 800 above the left ankle: further than the body reaches, so the
// stick error never falls below the switch-off threshold.
void stretch_all() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& f = g_fighters[s];
    BodyParticle& head = f.particles[POINT_HEAD];
    BodyParticle& ankle = f.particles[POINT_LEFT_ANKLE];
    ankle.pinned = 1;
    head.pinned = 1;
    head.x = head.prev_x = ankle.x;
    head.y = head.prev_y = ankle.y - 800.0f;
  }
}

// Each fighter's right wrist is pulled a quarter of the way (at most 32) toward a point that
// circles above its body, as the control code moves a selected limb toward the cursor: the
// bodies keep swinging and the sticks stay on for a share of the passes.
void drag_all(int32_t step) {
  static constexpr float kDx[8] = {0.0f, 140.0f, 200.0f, 140.0f, 0.0f, -140.0f, -200.0f, -140.0f};
  static constexpr float kDy[8] = {-200.0f, -140.0f, 0.0f, 140.0f, 200.0f, 140.0f, 0.0f, -140.0f};
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& f = g_fighters[s];
    const BodyParticle& pelvis = f.particles[POINT_PELVIS];
    BodyParticle& hand = f.particles[POINT_RIGHT_WRIST];
    const int32_t phase = (step / 6 + s) % 8;
    const float tx = pelvis.x + kDx[phase];
    const float ty = pelvis.y - 150.0f + kDy[phase];
    hand.y = fighter_step_toward(hand.y, ty, 4.0f, 32.0f);
    hand.x = fighter_step_toward(hand.x, tx, 4.0f, 32.0f);
  }
}

int32_t stick_passes_of_slot_0() {
  static Fighter copy;
  std::memcpy(&copy, &g_fighters[0], sizeof(copy));
  body_update_floors(&copy);
  body_apply_gravity(&copy);
  for (int32_t i = 0; i < copy.particle_count; ++i) body_step_particle(&copy.particles[i]);
  return body_relax(&copy);
}

void report(benchmark::State& state, int32_t passes) {
  state.counters["per_fighter"] = benchmark::Counter(
      FIGHTER_SLOTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["stick_passes"] = static_cast<double>(passes);
}

// 500 steps to settle the scene as built, then the measured steps.
void measure_settled(benchmark::State& state) {
  for (int i = 0; i < 500; ++i) step_all();
  const int32_t passes = stick_passes_of_slot_0();
  for (auto _ : state) {
    step_all();
    benchmark::ClobberMemory();
  }
  report(state, passes);
}

void BM_BodyStepSettled(benchmark::State& state) {
  build_scene();
  measure_settled(state);
}
BENCHMARK(BM_BodyStepSettled);

void BM_BodyStepDragged(benchmark::State& state) {
  build_scene();
  for (int i = 0; i < 200; ++i) step_all();
  int32_t step = 0;
  for (auto _ : state) {
    drag_all(step++);
    step_all();
    benchmark::ClobberMemory();
  }
  // Stick passes of one fighter, averaged over a full turn of the circle after the run.
  int32_t passes = 0;
  for (int32_t i = 0; i < 48; ++i) {
    drag_all(step++);
    passes += stick_passes_of_slot_0();
    step_all();
  }
  report(state, passes / 48);
}
BENCHMARK(BM_BodyStepDragged);

void BM_BodyStepPushed(benchmark::State& state) {
  build_scene();
  stretch_all();
  step_all();
  stretch_all();
  const int32_t passes = stick_passes_of_slot_0();
  for (auto _ : state) {
    stretch_all();
    step_all();
    benchmark::ClobberMemory();
  }
  report(state, passes);
}
BENCHMARK(BM_BodyStepPushed);

// The settled scene with weapons: the even slots walk dogs (32 particles each), the odd ones
// carry the four hand weapons in turn. A body's contact sweep grows with the product of two
// bodies' particle counts.
void BM_BodyStepSettledArmed(benchmark::State& state) {
  build_scene();
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    fighter_equip_weapon(&g_fighters[s], s % 2 == 0 ? WEAPON_DOG_ON_A_LEASH : WEAPON_BENDY_POLE + (s / 2) % 4);
  }
  measure_settled(state);
}
BENCHMARK(BM_BodyStepSettledArmed);

}  // namespace
